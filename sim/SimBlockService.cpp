/*
 * Serves file blocks of a simulated router in two ways: framed blocks through "download" and bare
 * numbered blocks through the relay. Each way finds the host file, takes a matching fault from its
 * own table, lets replacement() answer instead or spoil() alter the stream, and sends the rest
 * straight from the disk. A relay block needs downloadFileInfo() first, since that stores the host
 * path and block size relayBlock() looks up by resid. installBlockCommands() creates the service
 * and attaches it to the router, where of() finds it.
 */
#include "sim/SimBlockService.h"

#include "sim/SimFileCommands.h"
#include "sim/SimValues.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

const QByteArray kOctets = "application/octet-stream";
constexpr const char* kFrom = "zavuzuroruz";

// prefix, then length bytes of the file from fileOffset, read as they are sent.
std::shared_ptr<SimStream> fileStream(const QString& hostPath, qint64 fileOffset, qint64 length,
                                      QByteArray prefix) {
    // Opened before the answer starts, so a file that cannot be read becomes an error answer
    // instead of a broken stream. The reader below shares ownership and keeps the file open after
    // this function returns.
    auto file = std::make_shared<QFile>(hostPath);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    auto stream = std::make_shared<SimStream>();
    stream->length = prefix.size() + length;
    // The offset counts from the start of the answer, prefix included. With a 26-byte prefix and
    // fileOffset 1048576, a read of 10 bytes at offset 20 copies 6 prefix bytes, then seeks to
    // 1048576 + 20 + 6 - 26 = 1048576 and reads 4 from the file.
    stream->read = [file, prefix = std::move(prefix), fileOffset](qint64 offset, char* out,
                                                                  qint64 n) {
        qint64 done = 0;
        if (offset < prefix.size()) {
            done = std::min<qint64>(n, prefix.size() - offset);
            std::memcpy(out, prefix.constData() + offset, size_t(done));
        }
        if (done == n)
            return true;
        // Seeking on each call keeps a read independent of where the previous one ended.
        if (!file->seek(fileOffset + offset + done - prefix.size()))
            return false;
        while (done < n) {
            const qint64 got = file->read(out + done, n - done);
            // Zero means the file ended early, for instance because it shrank after its length was
            // taken; the announced bytes can then not be delivered.
            if (got <= 0)
                return false;
            done += got;
        }
        return true;
    };
    return stream;
}

SimAnswer errorWithStatus(const QString& code, int status) {
    SimAnswer answer = SimAnswer::error(code);
    answer.httpStatus = status;
    return answer;
}

// The fault's answer when it replaces the block; none when the block goes out
// (possibly spoilt on the way, see spoil()).
std::optional<SimAnswer> replacement(const std::optional<BlockFault>& fault) {
    if (!fault)
        return std::nullopt;
    if (fault->kind == BlockFault::Kind::Status)
        return errorWithStatus(QString::fromLatin1(code::kBadFileRequest), fault->status);
    if (fault->kind == BlockFault::Kind::Empty)
        return SimAnswer::bytes(QByteArray(""), kOctets);
    // The remaining kinds let the block go out. Those about the header are handled in download();
    // a relay block has no header, so there they change nothing but still count as used.
    return std::nullopt;
}

// The stream announces extra bytes (zeros) past its own and sends them one
// at a time, as a peer would that wants a long deadline for a trickle.
void lengthen(SimStream& stream, qint64 extra, int trickleMs) {
    // Kept apart because stream.length grows below, while the new reader must know where the real
    // bytes end.
    const qint64 own = stream.length;
    // The old reader moves into the new one, which splits each read at the old end. With own =
    // 100, a read of 20 at offset 90 passes 10 bytes on and fills 10 with zeros; past offset 100
    // the clamp gives 0 and the old reader is not called.
    stream.read = [read = std::move(stream.read), own](qint64 offset, char* out, qint64 n) {
        const qint64 mine = std::clamp<qint64>(own - offset, 0, n);
        if (mine > 0 && !read(offset, out, mine))
            return false;
        std::memset(out + mine, 0, size_t(n - mine));
        return true;
    };
    stream.length = own + extra;
    stream.trickleAt = own;
    stream.trickleMs = trickleMs;
}

// payloadStart is the size of the frame ahead of the payload, so that halfway means half the
// payload. With a start of 26 and a stream of 126 bytes the middle is 26 + 50 = 76.
void spoil(const std::optional<BlockFault>& fault, SimStream& stream, qint64 payloadStart) {
    if (!fault)
        return;
    if (fault->kind == BlockFault::Kind::Overlong) {
        lengthen(stream, fault->overlongBytes, fault->trickleMs);
        return;
    }
    const qint64 middle = payloadStart + (stream.length - payloadStart) / 2;
    if (fault->kind == BlockFault::Kind::Cut)
        stream.cutAt = middle;
    if (fault->kind == BlockFault::Kind::Stall) {
        stream.stallAt = middle;
        stream.stallMs = fault->stallMs;
    }
    if (fault->kind == BlockFault::Kind::Trickle) {
        stream.trickleAt = middle;
        stream.trickleMs = fault->trickleMs;
    }
}

} // namespace

// The block number is worked out from the blockSize in force when the request comes, so changing
// blockSize afterwards moves the fault to other bytes.
void SimBlockService::setLocalFault(int block, const BlockFault& fault) {
    localFaults_.put(block, fault);
}

// Here the number counts blocks of the size the transfer named in "download_file_info", not of
// blockSize.
void SimBlockService::setRelayFault(int sq, const BlockFault& fault) {
    relayFaults_.put(sq, fault);
}

void SimBlockService::clearFaults() {
    localFaults_.clear();
    relayFaults_.clear();
}

// Empty when the router is not set or has no disk attached; the callers turn an empty path into an
// error answer.
QString SimBlockService::hostPathOf(const QString& routerPath) const {
    const auto disk = router_ ? SimDisk::of(*router_) : nullptr;
    return disk ? disk->hostPath(routerPath) : QString();
}

// The request is checked in full before a fault is taken, so a refused request does not use one
// up.
SimAnswer SimBlockService::download(const SimCall& call) {
    const QString routerPath = textOf(call.body.value(QStringLiteral("path")));
    const QString host = hostPathOf(routerPath);
    const qint64 offset = decimalValue(call.body.value(QStringLiteral("offset")));
    if (offset < 0)
        return SimAnswer::error(QString::fromLatin1(code::kBadArgument));
    if (host.isEmpty())
        return SimAnswer::error(QString::fromLatin1(code::kBadPath));
    const QFileInfo info(host);
    if (!info.isFile())
        return SimAnswer::error(QString::fromLatin1(code::kFileNotFound));
    // An offset equal to the size is already past the last byte, so an empty file has no block to
    // download here.
    if (offset >= info.size())
        return SimAnswer::error(QString::fromLatin1(code::kBadFileRequest));
    // Tests can set blockSize freely; at least 1 keeps the division below valid.
    const qint64 step = std::max<qint64>(1, blockSize);
    // The last block is shorter: for a file of 2500000 bytes and the default step, offset 2097152
    // leaves 402848 bytes.
    const qint64 length = std::min(step, info.size() - offset);
    // Blocks count from 1, and an unaligned offset belongs to the block it falls in: with the
    // default step, 0 gives block 1 and 1500000 gives block 2. The cap keeps the number within
    // int.
    const auto fault =
        localFaults_.take(int(std::min<qint64>(offset / step + 1, INT32_MAX)), routerPath);
    if (auto replaced = replacement(fault))
        return *replaced;

    QJsonObject header;
    // Cut is a mere filler when there is no fault; the tests below look at fault as well.
    const auto kind = fault ? fault->kind : BlockFault::Kind::Cut;
    if (!fault || kind != BlockFault::Kind::NoBlockSize) {
        // Overlong announces the extra bytes here too, in step with what lengthen() adds to the
        // stream. Cut, Stall and Trickle announce the true length.
        const qint64 announced = !fault                                     ? length
                                 : kind == BlockFault::Kind::ZeroBlockSize  ? 0
                                 : kind == BlockFault::Kind::WrongBlockSize ? length + 1
                                 : kind == BlockFault::Kind::Overlong
                                     ? length + fault->overlongBytes
                                     : length;
        header.insert(QStringLiteral("block_size"), blockSizeAsText
                                                        ? QJsonValue(QString::number(announced))
                                                        : QJsonValue(double(announced)));
    }
    const QByteArray headerText = QJsonDocument(header).toJson(QJsonDocument::Compact);
    // One more than everything that follows the length field: an 18-byte header and 100 payload
    // bytes announce 119 where 118 follow.
    const quint32 announcedHeader = fault && kind == BlockFault::Kind::HeaderPastEnd
                                        ? quint32(headerText.size() + length + 1)
                                        : quint32(headerText.size());
    // The frame is a 4-byte big-endian header length, the JSON header, then the payload.
    QByteArray prefix(4, '\0');
    qToBigEndian<quint32>(announcedHeader, prefix.data());
    prefix.append(headerText);
    // Must be read before the prefix is moved into the stream.
    const qint64 payloadStart = prefix.size();
    auto stream = fileStream(host, offset, length, std::move(prefix));
    if (!stream)
        return SimAnswer::error(QString::fromLatin1(code::kFileNotFound));
    spoil(fault, *stream, payloadStart);
    return SimAnswer::streamed(stream, kOctets);
}

// Sends no data itself; it records the transfer that lookup() and relayBlock() later find by
// resid.
SimAnswer SimBlockService::downloadFileInfo(const SimCall& call) {
    const QString resid = textOf(call.body.value(QStringLiteral("resid")));
    const QString routerPath = textOf(call.body.value(QStringLiteral("path")));
    const qint64 block = decimalValue(call.body.value(QStringLiteral("block_size")));
    if (resid.isEmpty() || block <= 0 || block > INT32_MAX)
        return SimAnswer::error(QString::fromLatin1(code::kBadArgument));
    const QString host = hostPathOf(routerPath);
    if (host.isEmpty())
        return SimAnswer::error(QString::fromLatin1(code::kBadPath));
    if (!QFileInfo(host).isFile())
        return SimAnswer::error(QString::fromLatin1(code::kFileNotFound));
    // The host path is resolved once, here. A repeated resid replaces the earlier transfer.
    relayTransfers.insert(resid, RelayTransfer{routerPath, host, block});
    return SimAnswer::ok();
}

// A download needs a transfer announced before; an upload gets the address without that check.
SimAnswer SimBlockService::lookup(const QString& resid, bool forDownload) {
    if (forDownload && !relayTransfers.contains(resid))
        return SimAnswer::error(QString::fromLatin1(code::kNoSuchItem));
    SimAnswer answer;
    answer.json = {{QStringLiteral("error_code"), 0}, {QStringLiteral("ip"), lookupAddress}};
    return answer;
}

// Refusals carry an HTTP status: 403 without a session, 404 for an unknown resid, 400 for a bad
// "from" or block number.
SimAnswer SimBlockService::relayBlock(const QString& query, bool liveSession) {
    if (!liveSession)
        return errorWithStatus(QString::fromLatin1(code::kSessionEnded), 403);
    const QUrlQuery q(query);
    if (q.queryItemValue(QStringLiteral("from")) != QLatin1String(kFrom))
        return errorWithStatus(QString::fromLatin1(code::kBadArgument), 400);
    const QString resid = q.queryItemValue(QStringLiteral("resid"), QUrl::FullyDecoded);
    const auto transfer = relayTransfers.constFind(resid);
    if (transfer == relayTransfers.cend())
        return errorWithStatus(QString::fromLatin1(code::kNoSuchItem), 404);
    const qint64 sq = decimalText(q.queryItemValue(QStringLiteral("sq")));
    const qint64 size = QFileInfo(transfer->hostPath).size();
    // Numbers start at 1: with blocks of 65536 bytes, sq 3 starts at 131072. Lower numbers give -1
    // and are refused below.
    const qint64 offset = sq < 1 ? -1 : (sq - 1) * transfer->blockSize;
    // Taking at least 1 as the size lets block 1 of an empty file through, which then goes out
    // with no bytes.
    if (offset < 0 || offset >= std::max<qint64>(size, 1))
        return errorWithStatus(QString::fromLatin1(code::kBadArgument), 400);
    const auto fault = relayFaults_.take(int(sq), transfer->routerPath);
    if (auto replaced = replacement(fault))
        return *replaced;
    auto stream = fileStream(transfer->hostPath, offset,
                             std::min(transfer->blockSize, size - offset), QByteArray());
    if (!stream)
        return errorWithStatus(QString::fromLatin1(code::kFileNotFound), 404);
    // Relay blocks have no frame, so the payload starts at 0.
    spoil(fault, *stream, 0);
    return SimAnswer::streamed(stream, kOctets);
}

// Takes no fault from either table, so peer tools get the file unspoilt.
SimAnswer SimBlockService::wholeFile(const QString& routerPath) {
    const QString host = hostPathOf(routerPath);
    if (host.isEmpty() || !QFileInfo(host).isFile())
        return errorWithStatus(QString::fromLatin1(code::kFileNotFound), 404);
    auto stream = fileStream(host, 0, QFileInfo(host).size(), QByteArray());
    if (!stream)
        return errorWithStatus(QString::fromLatin1(code::kFileNotFound), 404);
    return SimAnswer::streamed(stream, kOctets);
}

std::shared_ptr<SimBlockService> SimBlockService::of(const SimRouter& router) {
    return AttachedData<SimRouter, SimBlockService>::of(router);
}

void installBlockCommands(SimRouter& router) {
    auto service = std::make_shared<SimBlockService>();
    // Set before the commands are installed, because hostPathOf() finds the disk through it.
    service->router_ = &router;
    AttachedData<SimRouter, SimBlockService>::attach(router, service);
    // Both handlers share ownership of the service, so it lives as long as one of them is
    // installed.
    router.setCommand(RouterService::File, QStringLiteral("download"),
                      [service](const SimCall& call) { return service->download(call); });
    router.setCommand(RouterService::File, QStringLiteral("download_file_info"),
                      [service](const SimCall& call) { return service->downloadFileInfo(call); });
}

} // namespace sim
