#pragma once

#include "sim/SimBlockFaults.h"
#include "sim/SimRouter.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace sim {

// What an upload block answer does instead of storing the block; set per
// block number: for "upload_meta" block k is the one at offset
// (k - 1) x 262144 of the target file, for the relay's upload.do block sq.
// Set on the relay's completion notice ("upload_file_end") it acts on the
// file instead: Refuse, Cut, Status and NotJson leave the file unstored
// (its blocks stay held), Lost stores it and loses the answer.
struct UploadFault {
    enum class Kind {
        Refuse,  // status 200 and an error code; nothing stored
        Cut,     // the connection closes before an answer; nothing stored
        Status,  // this HTTP status with an error object; nothing stored
        NotJson, // status 200 and a body that is no JSON; nothing stored
        Lost,    // the block is stored, then the connection closes unanswered
        Trickle, // nothing stored; the refusal comes one byte at a time, trickleMs apart
        Overlong // nothing stored; the refusal announces overlongBytes more (blanks), trickled
    };
    Kind kind = Kind::Refuse;
    int status = 500;
    int trickleMs = 500;
    qint64 overlongBytes = 8 << 20;
    // Requests of that block it spoils; -1: all.
    int times = 1;
    // Only blocks of this target router path (empty: of any file).
    QString routerPath;

    static UploadFault of(Kind kind, int times = 1) {
        UploadFault f;
        f.kind = kind;
        f.times = times;
        return f;
    }
};

// The upload side of the router's block file service and of the cloud's file
// relay. "upload_meta" takes one block per POST as a raw frame (u32 BE meta
// length, the meta JSON, the block; never parsed as multipart): the first
// block of a file (offset 0, "path" the target) opens a partial file beside
// the target and answers its router path as "filename"; later blocks name
// that partial file and must continue it (an offset not past the bytes
// held), with "block_size" equal to the bytes sent and "block_md5" their
// digest. The block that completes "file_size" moves the partial file to the
// target, or to the first free numbered copy ("name(1).ext") when the target
// exists.
//
// Relayed: "upload_file_info" opens a partial file for a resid, upload.do
// writes block sq at (sq - 1) x block_size (positional, so a file of any size
// stays sparse where nothing was written), and "upload_file_end" with the
// data server's address moves the file into place once every block came.
// Used under the simulator's lock.
class SimUploadService {
public:
    static constexpr qint64 kBlockSize = 262144;
    // A meta text is a few hundred bytes; a longer one is refused unread.
    static constexpr quint32 kMaxMetaBytes = 64 * 1024;

    void setLocalFault(int block, const UploadFault& fault);
    void setRelayFault(int sq, const UploadFault& fault);
    void setNoticeFault(const UploadFault& fault);
    void clearFaults();

    // A relayed upload opened by "upload_file_info".
    struct RelayUpload {
        QString routerPath;
        QString partRouterPath;
        qint64 fileSize = 0;
        qint64 blockSize = 0;
        qint32 blockCount = 1;
        QSet<qint32> received;
    };
    QMap<QString, RelayUpload> relayUploads;
    // Resids whose upload "upload_file_end" completed.
    QSet<QString> endedRelayUploads;
    // Opens a relayed upload as "upload_file_info" would, with blocks 1 to
    // receivedUpTo counted as already received (their bytes are not written:
    // the partial file stays sparse). False when the path is refused.
    bool openRelayUpload(const QString& resid, const QString& routerPath, qint64 fileSize,
                         qint32 receivedUpTo);

    // Partial local uploads by their router path ("filename").
    struct LocalUpload {
        QString routerPath;
        qint64 fileSize = 0;
        qint64 held = 0;
    };
    QMap<QString, LocalUpload> localUploads;

    // Router paths of the files completed so far, in order.
    QStringList completed;

    // The router command "upload_meta" (local only).
    SimAnswer uploadMeta(const SimCall& call);
    // The router commands "upload_file_info" and "upload_file_end" (relayed only).
    SimAnswer uploadFileInfo(const SimCall& call);
    SimAnswer uploadFileEnd(const SimCall& call, const QString& dataServerAddress);
    // POST upload.do of the data server (its query text, the body, a live session or not).
    SimAnswer relayBlock(const QString& query, const QByteArray& body, bool liveSession);
    // Writes a whole file at a router path, for peer tools; folders above it are made.
    SimAnswer putWholeFile(const QString& routerPath, const QByteArray& data);

    // The service of a router whose upload commands were installed; null otherwise.
    static std::shared_ptr<SimUploadService> of(const SimRouter& router);

private:
    QString hostPathOf(const QString& routerPath) const;
    // A new partial file's router path beside the target; null when refused.
    QString openPart(const QString& routerPath);
    // Moves the partial file to the target or its first free numbered copy;
    // the router path it got, null on failure.
    QString finish(const QString& partRouterPath, const QString& routerPath);

    const SimRouter* router_ = nullptr;
    SimBlockFaults<UploadFault> localFaults_;
    SimBlockFaults<UploadFault> relayFaults_;
    // One "block" (0): the notice of each file.
    SimBlockFaults<UploadFault> noticeFaults_;
    int nextPart_ = 1;

    friend void installUploadCommands(SimRouter& router);
};

// Installs "upload_meta", "upload_file_info" and "upload_file_end" on the
// router's file service, over the disk installFileCommands() made.
void installUploadCommands(SimRouter& router);

} // namespace sim
