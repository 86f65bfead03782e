#pragma once

#include "sim/SimBlockFaults.h"
#include "sim/SimRouter.h"

#include <QMap>
#include <QString>
#include <memory>

namespace sim {

// Paths of the file relay: the lookup on the cloud's HTTPS listener, the data
// blocks on the data server.
namespace BlockPaths {
inline constexpr char kLookup[] = "/filesys/res/getServerIp.do";
inline constexpr char kDataDownload[] = "/filesys/res/download.do";
inline constexpr char kDataUpload[] = "/filesys/res/upload.do";
} // namespace BlockPaths

// Something a block answer does instead of being delivered whole; set per
// block number for the router's "download" (block k: the one starting at
// (k - 1) x blockSize) or for the relay's data blocks (block sq).
struct BlockFault {
    enum class Kind {
        Cut,            // the connection closes halfway through the payload
        Stall,          // the answer stands still halfway for stallMs (< 0: until released)
        Trickle,        // from halfway on, the bytes come one at a time, trickleMs apart
        HeaderPastEnd,  // the header length runs past the answer
        NoBlockSize,    // the header has no "block_size"
        ZeroBlockSize,  // "block_size" 0
        WrongBlockSize, // "block_size" one more than the payload
        Status,         // this HTTP status, with an error object as body
        Empty,          // status 200 and no body at all
        Overlong        // announces overlongBytes more payload (zeros) and trickles them
    };
    Kind kind = Kind::Cut;
    int status = 500;
    int stallMs = 3000;
    int trickleMs = 500;
    qint64 overlongBytes = 8 << 20;
    // Requests of that block it spoils; -1: all.
    int times = 1;
    // Only blocks of this router file (empty: of any file).
    QString routerPath;

    static BlockFault of(Kind kind, int times = 1) {
        BlockFault f;
        f.kind = kind;
        f.times = times;
        return f;
    }
};

// The router's block downloads and the file relay's download side: the
// router's "download" command (a framed block read from the disk at any
// 64-bit offset, its length the router's choice) and "download_file_info",
// the relay's data-server lookup and its numbered data blocks. Answers are
// streamed from the disk. Tests set the block length, what the lookup names
// as the data server, and faults per block. Read and changed under the
// simulator's lock.
class SimBlockService {
public:
    static constexpr qint64 kDefaultBlockSize = 1024 * 1024;

    // Payload bytes of each local block (the last one holds the rest).
    qint64 blockSize = kDefaultBlockSize;
    // The header's "block_size" as decimal text rather than a JSON number.
    bool blockSizeAsText = false;
    // The "ip" the lookup answers; by default the simulator's host.
    QString lookupAddress;

    void setLocalFault(int block, const BlockFault& fault);
    void setRelayFault(int sq, const BlockFault& fault);
    void clearFaults();

    // The relay transfers "download_file_info" announced, by resid.
    struct RelayTransfer {
        QString routerPath;
        QString hostPath;
        qint64 blockSize = 0;
    };
    QMap<QString, RelayTransfer> relayTransfers;

    // The router command "download".
    SimAnswer download(const SimCall& call);
    // The router command "download_file_info" (relayed only).
    SimAnswer downloadFileInfo(const SimCall& call);
    // The lookup's answer for a download (resid given) or an upload.
    SimAnswer lookup(const QString& resid, bool forDownload);
    // GET download.do of the data server (its query text; a live session or not).
    SimAnswer relayBlock(const QString& query, bool liveSession);
    // The whole file at a router path as plain bytes, for peer tools.
    SimAnswer wholeFile(const QString& routerPath);

    // The service of a router whose block commands were installed; null otherwise.
    static std::shared_ptr<SimBlockService> of(const SimRouter& router);

private:
    QString hostPathOf(const QString& routerPath) const;

    const SimRouter* router_ = nullptr;
    SimBlockFaults<BlockFault> localFaults_;
    SimBlockFaults<BlockFault> relayFaults_;

    friend void installBlockCommands(SimRouter& router);
};

// Installs "download" and "download_file_info" on the router's file service,
// over the disk installFileCommands() made (call that first).
void installBlockCommands(SimRouter& router);

} // namespace sim
