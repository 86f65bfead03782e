/*
 * Stores uploaded files on the router's simulated disk, block by block, over two roads that share
 * the same steps: openPart() creates a partial file, writeAt() fills it and finish() renames it
 * into place. On the local road uploadMeta() does all of this, and the partial file's path links
 * one block to the next. On the relayed road uploadFileInfo() has to come first, then relayBlock()
 * for the blocks in any order, then uploadFileEnd(), linked by the resid. Scripted faults are
 * looked up once a request has passed its checks, and either replace the answer or lose it after
 * the work is done.
 */
#include "sim/SimUploadService.h"

#include "sim/SimBlockService.h"
#include "sim/SimFileCommands.h"
#include "sim/SimValues.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtEndian>

namespace sim {

namespace {

// relayBlock() answers 400 when the query's "from" is anything else.
constexpr const char* kFrom = "zavuzuroruz";

// The refusal is told by "error_code"; the HTTP status stays 200 unless the caller passes another.
SimAnswer refused(const char* code, int status = 200) {
    SimAnswer answer = SimAnswer::error(QString::fromLatin1(code));
    answer.httpStatus = status;
    return answer;
}

// No value means the caller carries on: there is no fault, or it is Lost, where the caller must do
// the work first and then set dropConnection itself. For the other kinds the returned answer is
// sent in place of storing anything.
std::optional<SimAnswer> faultAnswer(const std::optional<UploadFault>& fault) {
    if (!fault)
        return std::nullopt;
    switch (fault->kind) {
    case UploadFault::Kind::Refuse:
        return refused(code::kBadFileRequest);
    case UploadFault::Kind::Status:
        return refused(code::kBadFileRequest, fault->status);
    case UploadFault::Kind::NotJson:
        return SimAnswer::bytes("<html>busy</html>", "text/html");
    case UploadFault::Kind::Cut: {
        SimAnswer answer;
        answer.dropConnection = true;
        return answer;
    }
    case UploadFault::Kind::Lost:
        return std::nullopt;
    case UploadFault::Kind::Trickle:
        return SimAnswer::trickled(
            QJsonDocument(QJsonObject::fromVariantMap(refused(code::kBadFileRequest).json))
                .toJson(QJsonDocument::Compact),
            "application/json", fault->trickleMs);
    case UploadFault::Kind::Overlong: {
        const QByteArray refusal =
            QJsonDocument(QJsonObject::fromVariantMap(refused(code::kBadFileRequest).json))
                .toJson(QJsonDocument::Compact);
        SimAnswer answer = SimAnswer::trickled(refusal, "application/json", fault->trickleMs);
        SimStream& stream = *answer.stream;
        // Replaces the reader made by trickled(), which fails past the end of the refusal. Blanks
        // are worked out from the offset, so the extra bytes (8388608 by default) are never held
        // in memory.
        stream.read = [refusal](qint64 offset, char* out, qint64 n) {
            for (qint64 i = 0; i < n; ++i)
                out[i] = offset + i < refusal.size() ? refusal.at(offset + i) : ' ';
            return true;
        };
        stream.length = refusal.size() + fault->overlongBytes;
        // The refusal itself goes out at normal pace and only the blanks trickle, so a reader has
        // the whole JSON early and then waits for the announced rest.
        stream.trickleAt = refusal.size();
        return answer;
    }
    }
    return std::nullopt;
}

// ReadWrite matters here: QFile truncates a file opened with WriteOnly alone, which would wipe the
// blocks stored before. Unbuffered makes the result of write() tell what reached the file, not
// what was put in a buffer.
bool writeAt(const QString& hostPath, qint64 offset, const QByteArray& data) {
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    if (!file.seek(offset))
        return false;
    return file.write(data) == data.size();
}

// Rounds up, and gives at least one block, so an empty file still has a block 1; the guard also
// keeps a block size of 0 out of the division. 600000 bytes in blocks of 262144 make 3: two full
// ones and one of 75712.
qint32 blockCountOf(qint64 fileSize, qint64 blockSize) {
    if (blockSize <= 0 || fileSize <= blockSize)
        return 1;
    return qint32((fileSize + blockSize - 1) / blockSize);
}

// "dir/name.ext" as "dir/name(n).ext".
QString numbered(const QString& routerPath, int n) {
    // Without a slash the index is -1, which leaves the folder empty and takes the whole path as
    // the name.
    const int slash = int(routerPath.lastIndexOf(u'/'));
    const QString folder = routerPath.left(slash + 1);
    const QString name = routerPath.mid(slash + 1);
    const int dot = int(name.lastIndexOf(u'.'));
    // A name without a dot, or with its only dot in front, has no extension to keep: ".cfg"
    // becomes ".cfg(1)", while "a.tar.gz" becomes "a.tar(1).gz".
    if (dot <= 0)
        return folder + name + QStringLiteral("(%1)").arg(n);
    return folder + name.left(dot) + QStringLiteral("(%1)").arg(n) + name.mid(dot);
}

} // namespace

void SimUploadService::setLocalFault(int block, const UploadFault& fault) {
    localFaults_.put(block, fault);
}

void SimUploadService::setRelayFault(int sq, const UploadFault& fault) {
    relayFaults_.put(sq, fault);
}

void SimUploadService::setNoticeFault(const UploadFault& fault) {
    noticeFaults_.put(0, fault);
}

void SimUploadService::clearFaults() {
    localFaults_.clear();
    relayFaults_.clear();
    noticeFaults_.clear();
}

// Empty when there is no router or the router has no disk; openPart(), finish() and the commands
// take an empty host path as a refusal.
QString SimUploadService::hostPathOf(const QString& routerPath) const {
    const auto disk = router_ ? SimDisk::of(*router_) : nullptr;
    return disk ? disk->hostPath(routerPath) : QString();
}

QString SimUploadService::openPart(const QString& routerPath) {
    const QString host = hostPathOf(routerPath);
    const int slash = int(routerPath.lastIndexOf(u'/'));
    if (host.isEmpty() || slash < 0 || QFileInfo(host).isDir())
        return QString();
    // The counter keeps two uploads of the same target apart: the first partial file for
    // "/a/b.txt" may be "/a/.part1-b.txt", the next "/a/.part2-b.txt". Staying in the target's
    // folder lets finish() do with a plain rename. arg() works on the literal alone, so a "%1" in
    // a file name is left as it is.
    const QString part = routerPath.left(slash + 1) + QStringLiteral(".part%1-").arg(nextPart_++) +
                         routerPath.mid(slash + 1);
    const QString partHost = hostPathOf(part);
    if (partHost.isEmpty() || !QDir().mkpath(QFileInfo(partHost).absolutePath()))
        return QString();
    // The file is created at once because an empty relayed upload never writes a block, yet
    // uploadFileEnd() needs a file to rename.
    QFile file(partHost);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    return part;
}

QString SimUploadService::finish(const QString& partRouterPath, const QString& routerPath) {
    QString target = routerPath;
    // Each try numbers the original path, giving "a(1).txt" and then "a(2).txt", not
    // "a(1)(2).txt". The name is chosen on completion, so of two uploads to one free target the
    // first to finish gets the plain name.
    for (int n = 1; QFileInfo::exists(hostPathOf(target)); ++n)
        target = numbered(routerPath, n);
    const QString targetHost = hostPathOf(target);
    if (targetHost.isEmpty() || !QFile::rename(hostPathOf(partRouterPath), targetHost))
        return QString();
    completed.append(target);
    return target;
}

SimAnswer SimUploadService::uploadMeta(const SimCall& call) {
    if (call.verb != QLatin1String("POST"))
        return refused(code::kWrongVerb, 405);
    const QByteArray& body = call.rawBody;
    // The length prefix takes four bytes, and reading it from a shorter body would run past the
    // end.
    if (body.size() < 4)
        return refused(code::kBadFileRequest);
    const quint32 metaLength = qFromBigEndian<quint32>(body.constData());
    // Compared in 64 bits, so a huge announced length cannot wrap. The two views below, of the
    // meta text and of the block, rely on this bound.
    if (metaLength > kMaxMetaBytes || qint64(metaLength) > qint64(body.size()) - 4)
        return refused(code::kBadFileRequest);
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(body.constData() + 4, metaLength), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return refused(code::kUndecipherable);
    const QVariantMap meta = doc.object().toVariantMap();
    // Every field must be a JSON string, numbers included: "offset": "0" passes, while "offset": 0
    // or a missing field is refused.
    for (const char* key :
         {"path", "offset", "file_size", "block_md5", "block_size", "ondup", "is_thumb"}) {
        if (meta.value(QString::fromLatin1(key)).metaType().id() != QMetaType::QString)
            return refused(code::kBadArgument);
    }
    const QString path = meta.value(QStringLiteral("path")).toString();
    const qint64 offset = decimalValue(meta.value(QStringLiteral("offset")));
    const qint64 fileSize = decimalValue(meta.value(QStringLiteral("file_size")));
    const qint64 blockSize = decimalValue(meta.value(QStringLiteral("block_size")));
    // A view: the block is only digested and written.
    const QByteArray block = QByteArray::fromRawData(body.constData() + 4 + qsizetype(metaLength),
                                                     body.size() - 4 - qsizetype(metaLength));
    // The announced block size must match the bytes that came, and the block must end within the
    // file. For a file of 600000 bytes, a block at offset 524288 can hold at most 75712.
    if (offset < 0 || fileSize < 0 || blockSize != block.size() || offset + blockSize > fileSize)
        return refused(code::kBadArgument);
    // toHex() gives lower-case digits and the comparison is exact, so a digest in upper case is
    // refused.
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(block, QCryptographicHash::Md5).toHex());
    if (meta.value(QStringLiteral("block_md5")).toString() != md5)
        return refused(code::kBadFileRequest);

    // The first block names the target and is not found here; later ones name the partial file.
    // Faults are set by target path, so a partial path is turned back into its target before the
    // lookup. Offset 262144 is block 2.
    auto known = localUploads.find(path);
    const QString target = known != localUploads.end() ? known->routerPath : path;
    const auto fault = localFaults_.take(int(offset / kBlockSize + 1), target);
    // Refuse and Status wait until the partial file is open, since their answer names it. The
    // kinds answered at once open nothing, and Lost passes through to be stored.
    const bool refusing = fault && (fault->kind == UploadFault::Kind::Refuse ||
                                    fault->kind == UploadFault::Kind::Status);
    if (!refusing) {
        if (auto answer = faultAnswer(fault))
            return *answer;
    }

    QString part = path;
    if (known == localUploads.end()) {
        // A new upload starts at its beginning and names its target.
        if (offset != 0)
            return refused(code::kBadFileRequest);
        part = openPart(path);
        if (part.isEmpty())
            return refused(code::kBadPath);
        // Entered with nothing held before the block is written, so after a refused first block
        // the sender can go on under the partial name, again from offset 0.
        known = localUploads.insert(part, LocalUpload{path, fileSize, 0});
    } else if (fileSize != known->fileSize || offset > known->held) {
        // A block may be sent again or overlap what is held, but may not leave a gap: with 262144
        // bytes held, offsets 0 and 262144 pass and 262145 does not. The announced file size must
        // stay the same throughout.
        return refused(code::kBadFileRequest);
    }
    if (refusing) {
        // The router named the file before it failed to store the block.
        SimAnswer answer = *faultAnswer(fault);
        answer.json.insert(QStringLiteral("filename"), part);
        return answer;
    }
    if (!writeAt(hostPathOf(part), offset, block))
        return refused(code::kFileNotFound);
    // The larger value is kept so that resending an early block does not shrink the count: with
    // 524288 held, block 1 again leaves 524288.
    known->held = std::max(known->held, offset + blockSize);

    QString named = part;
    // An empty file gets here with its first block, as 0 equals 0. The entry is erased after
    // finish() has read its target, and it goes even if the rename failed, so the upload cannot be
    // continued under that name.
    if (known->held == known->fileSize) {
        named = finish(part, known->routerPath);
        localUploads.erase(known);
        if (named.isEmpty())
            return refused(code::kFileExists);
    }
    SimAnswer answer = SimAnswer::ok({{QStringLiteral("filename"), named}});
    // The block is stored and the maps are up to date by now; only the answer is lost.
    if (fault && fault->kind == UploadFault::Kind::Lost)
        answer.dropConnection = true;
    return answer;
}

bool SimUploadService::openRelayUpload(const QString& resid, const QString& routerPath,
                                       qint64 fileSize, qint32 receivedUpTo) {
    const QString part = openPart(routerPath);
    if (part.isEmpty())
        return false;
    // A file smaller than kBlockSize is one block of its own size, the same rule uploadFileInfo()
    // demands of the sender.
    RelayUpload upload{routerPath,
                       part,
                       fileSize,
                       std::min(kBlockSize, fileSize),
                       blockCountOf(fileSize, std::min(kBlockSize, fileSize)),
                       {}};
    // receivedUpTo must not exceed the block count: uploadFileEnd() wants the set to be exactly
    // that large, and surplus numbers would keep the upload from completing.
    for (qint32 sq = 1; sq <= receivedUpTo; ++sq)
        upload.received.insert(sq);
    relayUploads.insert(resid, upload);
    return true;
}

SimAnswer SimUploadService::uploadFileInfo(const SimCall& call) {
    const QString resid = textOf(call.body.value(QStringLiteral("resid")));
    const QString routerPath = textOf(call.body.value(QStringLiteral("path")));
    const qint64 fileSize = decimalValue(call.body.value(QStringLiteral("file_size")));
    const qint64 blockSize = decimalValue(call.body.value(QStringLiteral("block_size")));
    // The block size is fixed by the file size: 262144 for a file of 600000 bytes, 1000 for one of
    // 1000, and 0 for an empty one.
    if (resid.isEmpty() || fileSize < 0 || blockSize < 0 || blockSize > kBlockSize ||
        blockSize != std::min(kBlockSize, fileSize))
        return refused(code::kBadArgument);
    // Checked before the old upload is dropped, so an announcement with a refused path leaves an
    // earlier upload of the same resid as it was.
    if (hostPathOf(routerPath).isEmpty())
        return refused(code::kBadPath);
    // Announcing a resid again starts its upload over.
    if (const auto old = relayUploads.constFind(resid); old != relayUploads.cend())
        QFile::remove(hostPathOf(old->partRouterPath));
    relayUploads.remove(resid);
    if (!openRelayUpload(resid, routerPath, fileSize, 0))
        return refused(code::kBadPath);
    return SimAnswer::ok();
}

// Refusals here carry an HTTP error status besides the code, unlike those of the relayed router
// commands, which stay at 200.
SimAnswer SimUploadService::relayBlock(const QString& query, const QByteArray& body,
                                       bool liveSession) {
    if (!liveSession)
        return refused(code::kSessionEnded, 403);
    const QUrlQuery q(query);
    if (q.queryItemValue(QStringLiteral("from")) != QLatin1String(kFrom))
        return refused(code::kBadArgument, 400);
    const QString resid = q.queryItemValue(QStringLiteral("resid"), QUrl::FullyDecoded);
    const auto upload = relayUploads.find(resid);
    if (upload == relayUploads.end())
        return refused(code::kNoSuchItem, 404);
    const qint64 sq = decimalText(q.queryItemValue(QStringLiteral("sq")));
    const qint64 mb = decimalText(q.queryItemValue(QStringLiteral("mb")));
    // This range check comes before sq is narrowed to 32 bits below and keeps the offset inside
    // the file. The sender's own block count has to agree with the one worked out at the
    // announcement.
    if (sq < 1 || sq > upload->blockCount || mb != upload->blockCount)
        return refused(code::kBadArgument, 400);
    const qint64 offset = (sq - 1) * upload->blockSize;
    // The last block holds what is left: block 3 of 600000 bytes starts at 524288 and must be
    // 75712 long. The single block of an empty file must have an empty body.
    const qint64 length = std::min(upload->blockSize, upload->fileSize - offset);
    if (body.size() != length)
        return refused(code::kBadArgument, 400);
    const auto fault = relayFaults_.take(int(sq), upload->routerPath);
    if (auto answer = faultAnswer(fault))
        return *answer;
    // An empty body writes nothing but is still counted below, which lets an empty file complete.
    if (!body.isEmpty() && !writeAt(hostPathOf(upload->partRouterPath), offset, body))
        return refused(code::kFileNotFound, 500);
    // A set, so a block sent twice counts once.
    upload->received.insert(qint32(sq));
    SimAnswer answer = SimAnswer::ok();
    if (fault && fault->kind == UploadFault::Kind::Lost)
        answer.dropConnection = true;
    return answer;
}

SimAnswer SimUploadService::uploadFileEnd(const SimCall& call, const QString& dataServerAddress) {
    const QString resid = textOf(call.body.value(QStringLiteral("resid")));
    const QString ip = textOf(call.body.value(QStringLiteral("ip")));
    const auto upload = relayUploads.find(resid);
    // A notice whose answer was lost comes again: the file is in place.
    if (upload == relayUploads.end())
        return endedRelayUploads.contains(resid) ? SimAnswer::ok() : refused(code::kNoSuchItem);
    if (ip != dataServerAddress)
        return refused(code::kBadArgument);
    // Looked up before the completeness check, so a scripted fault shows even while blocks are
    // lacking. When it answers here, the entry and its blocks stay, and the notice can be sent
    // again.
    const auto fault = noticeFaults_.take(0, upload->routerPath);
    if (auto answer = faultAnswer(fault))
        return *answer;
    // Comparing counts is enough, because relayBlock() lets in only numbers from 1 to the block
    // count.
    if (upload->received.size() != upload->blockCount)
        return refused(code::kBadFileRequest);
    // Blocks that openRelayUpload() counted without writing can leave the file short as well;
    // resizing brings it to full size with zeros.
    const QString partHost = hostPathOf(upload->partRouterPath);
    // Blocks are written where they belong; the last one may be short of
    // the end only when it was never written (an empty file).
    if (!QFile(partHost).resize(upload->fileSize))
        return refused(code::kFileNotFound);
    // finish() reads both paths from the entry, so the erase has to follow it. The resid is noted
    // as ended only on success; that note is what lets a repeated notice be answered with ok.
    const QString named = finish(upload->partRouterPath, upload->routerPath);
    relayUploads.erase(upload);
    if (named.isEmpty())
        return refused(code::kFileExists);
    endedRelayUploads.insert(resid);
    SimAnswer answer = SimAnswer::ok();
    if (fault && fault->kind == UploadFault::Kind::Lost)
        answer.dropConnection = true;
    return answer;
}

// Overwrites an existing file instead of making a numbered copy, and neither consults the faults
// nor adds to the completed list.
SimAnswer SimUploadService::putWholeFile(const QString& routerPath, const QByteArray& data) {
    const QString host = hostPathOf(routerPath);
    if (host.isEmpty() || QFileInfo(host).isDir() || !QDir().mkpath(QFileInfo(host).absolutePath()))
        return refused(code::kBadPath, 400);
    QFile file(host);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        return refused(code::kFileNotFound, 500);
    return SimAnswer::ok();
}

std::shared_ptr<SimUploadService> SimUploadService::of(const SimRouter& router) {
    return AttachedData<SimRouter, SimUploadService>::of(router);
}

// The handlers share one service and keep it alive, so the blocks and notices of an upload meet in
// the same maps. The service holds only a plain pointer to the router, which must therefore
// outlive any use of it.
void installUploadCommands(SimRouter& router) {
    auto service = std::make_shared<SimUploadService>();
    service->router_ = &router;
    AttachedData<SimRouter, SimUploadService>::attach(router, service);
    const SimRouter* owner = &router;
    router.setCommand(RouterService::File, QStringLiteral("upload_meta"),
                      [service](const SimCall& call) { return service->uploadMeta(call); });
    router.setCommand(RouterService::File, QStringLiteral("upload_file_info"),
                      [service](const SimCall& call) { return service->uploadFileInfo(call); });
    router.setCommand(RouterService::File, QStringLiteral("upload_file_end"),
                      [service, owner](const SimCall& call) {
                          // Fetched on each call, not at installation, so the block service may be
                          // installed later and a changed lookupAddress takes effect with the next
                          // notice.
                          const auto blocks = SimBlockService::of(*owner);
                          return service->uploadFileEnd(call,
                                                        blocks ? blocks->lookupAddress : QString());
                      });
}

} // namespace sim
