#include "transfer/KivUploadUtil.h"

#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/Timing.h"
#include "transfer/KivFileDb.h"
#include "transfer/RouterUploadProbe.h"

namespace {

// The router accepted a relayed message only when its own answer could be
// read and says so with a code of 0: a missing or unreadable answer proves
// nothing was done.
bool relayAccepted(const std::optional<QVariantMap>& answer) {
    return answer && answer->contains(QStringLiteral("error_code")) &&
           BlockFileProtocol::isAccepted(*answer);
}

qint64 blockLengthAt(quint64 offset, quint64 fileSize) {
    return offset < fileSize
               ? qint64(std::min<quint64>(KivUploadUtil::kBlockSize, fileSize - offset))
               : 0;
}

} // namespace

KivUploadUtil::KivUploadUtil() {
    setIUploadBlockFailedCount(0);
}

KivUploadUtil::~KivUploadUtil() = default;

void KivUploadUtil::uploadBlockSuccess(const KivFileUploadRecordPtr&) {}
void KivUploadUtil::uploadBlockFail(const KivFileUploadRecordPtr&) {}
void KivUploadUtil::keepBlockInDoubt(const KivFileUploadRecordPtr&) {}

bool KivUploadUtil::routerMustBeAsked(const KivFileUploadRecord& record) const {
    const QString target = record.pathInRouter();
    if (target != m_lastTarget)
        return record.blockInDoubt();
    return m_unsureOf == target;
}

void KivUploadUtil::cancelUploadOperation() {
    if (!isCancelled())
        cancel();
}

void KivUploadUtil::postFinished(const KivFileUploadRecordPtr& record) {
    platform::NotificationCenter::defaultCenter().post(kFinishNotification, record->pathInRouter());
}

// ---- block reads ----

KivUploadUtil::Block KivUploadUtil::takeBlock(const QString& path, quint64 offset, qint64 length,
                                              bool withMd5) {
    if (m_ahead) {
        Block ahead = m_ahead->get();
        m_ahead.reset();
        if (ahead.path == path && ahead.offset == offset && ahead.length == length &&
            (!withMd5 || !ahead.md5.isEmpty()))
            return ahead;
    }
    Block block{path, offset, length, QByteArray(), QString()};
    if (length > 0)
        block.bytes = KivFileUtils::getFileBlock(path, offset, quint64(length));
    if (withMd5)
        block.md5 = KivFileUtils::makeFileBlockMd5(block.bytes);
    return block;
}

void KivUploadUtil::readAhead(const QString& path, quint64 offset, qint64 length, bool withMd5) {
    if (length <= 0)
        return;
    m_ahead = std::async(std::launch::async, [path, offset, length, withMd5] {
        Block block{path, offset, length, KivFileUtils::getFileBlock(path, offset, quint64(length)),
                    QString()};
        if (withMd5)
            block.md5 = KivFileUtils::makeFileBlockMd5(block.bytes);
        return block;
    });
}

// ---- local ----

void KivUploadUtil::uploadFileBlock(const KivFileUploadRecordPtr& record) {
    if (!record) {
        uploadBlockFail(nullptr);
        return;
    }
    std::lock_guard hold(record->monitor());
    if (isCancelled())
        return;
    const auto session = BlockFileProtocol::currentSession();
    if (!session.hasToken())
        return;
    m_confirmed = false;
    if (record->pathInRouter() != m_lastTarget) {
        m_lastTarget = record->pathInRouter();
        m_unsureOf.clear();
        // An earlier run ended while a block of this file was on its way,
        // or (a row from before that was kept) it had begun the file: what
        // the router did with the block is not in the row.
        if (record->blockInDoubt() || !record->tempPathInRouter().isEmpty())
            m_unsureOf = m_lastTarget;
    }
    if (!m_unsureOf.isEmpty() && m_unsureOf == m_lastTarget && !settleWithRouter(record, session))
        return;
    const auto f = record->values();
    const qint64 length = blockLengthAt(f.uploadedSize, f.fileSize);
    const QString source = record->fullPathInPhone();
    const Block block = takeBlock(source, f.uploadedSize, length, true);
    if (block.bytes.size() != length) {
        // The file shrank or cannot be read: a block of other bytes than it
        // claims would corrupt the router's copy, so nothing is sent.
        WELOG("uploadFileBlock short read %1 at %2: %3 of %4", f.pathInPhone, f.uploadedSize,
              qint64(block.bytes.size()), length);
        ++m_failedCount;
        uploadBlockFail(record);
        return;
    }
    BlockFileProtocol::UploadMeta meta;
    meta.path = f.tempPathInRouter.isEmpty() ? f.pathInRouter : f.tempPathInRouter;
    meta.offset = f.uploadedSize;
    meta.fileSize = f.fileSize;
    meta.blockMd5 = block.md5;
    const platform::HttpRequest request =
        BlockFileProtocol::uploadMetaRequest(session, meta, block.bytes);
    const quint32 metaLength =
        request.body.size() >= 4
            ? (quint32(quint8(request.body[0])) << 24 | quint32(quint8(request.body[1])) << 16 |
               quint32(quint8(request.body[2])) << 8 | quint32(quint8(request.body[3])))
            : 0;
    WELOG("%1", QString::fromUtf8(request.body.mid(4, metaLength)));
    const quint64 next = f.uploadedSize + quint64(length);
    readAhead(source, next, blockLengthAt(next, f.fileSize), true);
    if (isCancelled())
        return;
    if (!record->blockInDoubt()) {
        record->setBlockInDoubt(true);
        keepBlockInDoubt(record);
    }
    const platform::HttpRequest answered = BlockFileProtocol::send(request, cancellation());
    if (answered.cancelled) {
        // The block may be at the router, stored or even finishing the file.
        m_unsureOf = f.pathInRouter;
        return;
    }
    WeLog::writeSystemLog(QStringLiteral("uploadFileBlock responseStr:%1 %2/%3 %4 con_len:%5 %6")
                              .arg(WeLog::maskAnswer(answered.responseString(), 300),
                                   KivFileUtils::handTransferFileSizeValue(next),
                                   KivFileUtils::handTransferFileSizeValue(f.fileSize),
                                   KivFileUtils::handTransferFileSizeValue(quint64(length)),
                                   QString::number(metaLength), block.md5));
    const auto answer = BlockFileProtocol::readUploadMetaAnswer(answered);
    if (!answer.filename.isNull())
        record->setTempPathInRouter(answer.filename);
    if (!answer.stored) {
        // A lost answer may hide a stored block, or a finished file.
        m_unsureOf = f.pathInRouter;
        ++m_failedCount;
        uploadBlockFail(record);
        return;
    }
    localBlockTaken(record, next);
}

void KivUploadUtil::localBlockTaken(const KivFileUploadRecordPtr& record, quint64 next) {
    const quint64 fileSize = record->fileSize();
    record->setUploadedSize(next);
    m_failedCount = 0;
    m_unsureOf.clear();
    m_confirmed = next >= fileSize;
    // Kept set while another block follows at once, so that the save of
    // this one also keeps that one's doubt; the end of a run clears it.
    record->setBlockInDoubt(!m_confirmed && !isCancelled());
    uploadBlockSuccess(record);
    record->setSqNum(record->sqNum() + 1);
    if (next >= fileSize)
        postFinished(record);
}

bool KivUploadUtil::settleWithRouter(const KivFileUploadRecordPtr& record,
                                     const BlockFileProtocol::Session& session) {
    const auto f = record->values();
    const qint64 length = blockLengthAt(f.uploadedSize, f.fileSize);
    const Block block = takeBlock(record->fullPathInPhone(), f.uploadedSize, length, false);
    const auto found = RouterUploadProbe::inspect(session, f, block.bytes, cancellation());
    // A pause cut the questions short: what they found says nothing.
    if (isCancelled())
        return false;
    WELOG("settleWithRouter %1 kind:%2 held:%3 name:%4", f.pathInRouter, int(found.kind),
          found.held, found.partName);
    using Kind = RouterUploadProbe::Finding::Kind;
    if (found.kind == Kind::Unknown) {
        ++m_failedCount;
        uploadBlockFail(record);
        return false;
    }
    if (found.kind == Kind::Whole || (length > 0 && !found.partName.isEmpty() &&
                                      found.held == f.uploadedSize + quint64(length))) {
        localBlockTaken(record, found.held);
        return false;
    }
    // Sending goes on from what the router holds, under its name for it;
    // without one, from the start with the target's name. The next block
    // goes from that point: it is what a restart must know now.
    m_unsureOf.clear();
    record->setTempPathInRouter(found.partName.isEmpty() ? QStringLiteral("") : found.partName);
    record->setUploadedSize(found.held);
    record->setSqNum(qint32((found.held + kBlockSize - 1) / kBlockSize));
    record->setBlockInDoubt(true);
    keepBlockInDoubt(record);
    return true;
}

// ---- relay ----

bool KivUploadUtil::relayStepFailed(const KivFileUploadRecordPtr& record) {
    ++m_failedCount;
    if (m_failedCount > kFailureLimit + 1) {
        if (!m_relayKnowsUpload) {
            // Going on at the saved data server took nothing: the relay may
            // have forgotten the upload, so the next start announces it afresh
            // instead of trying the same point for ever.
            record->setSqNum(0);
            record->setUpload_ip(QStringLiteral(""));
            record->setUploadedSize(0);
        }
        uploadBlockFail(record);
        return true;
    }
    return false;
}

void KivUploadUtil::remoteUploadFile(const KivFileUploadRecordPtr& record) {
    if (!record || isCancelled())
        return;
    m_confirmed = false;
    m_relayKnowsUpload = false;
    const quint64 fileSize = record->fileSize();
    const qint32 blockSize = BlockFileProtocol::blockSizeFor(fileSize, kBlockSize);
    record->setSqMax(BlockFileProtocol::blockCount(fileSize, kBlockSize));
    WeLog::writeSystemLog(
        QStringLiteral("remoteUploadFile start %1 sq:%2/%3, offset:%4")
            .arg(record->pathInPhone(), QString::number(record->sqNum()),
                 QString::number(record->sqMax()),
                 KivFileUtils::handTransferFileSizeValue(record->uploadedSize())));
    if (record->sqNum() <= 1 || record->upload_ip().isEmpty()) {
        // A new announcement starts the relay's copy over, so nothing sent
        // before may stay counted.
        record->setSqNum(1);
        record->setUploadedSize(0);
        remoteRequestUploadFile(record, blockSize);
        return;
    }
    // The relay holds the blocks before sqNum, and nothing else counts.
    record->setUploadedSize(
        std::min(fileSize, BlockFileProtocol::blockOffset(record->sqNum(), kBlockSize)));
    remoteDoUploadFile(record);
}

void KivUploadUtil::remoteRequestUploadFile(const KivFileUploadRecordPtr& record,
                                            qint32 blockSize) {
    if (!record)
        return;
    const auto session = BlockFileProtocol::currentSession();
    if (!session.hasToken() || record->pathInRouter().isEmpty())
        return;
    const platform::HttpRequest request = BlockFileProtocol::relayMessageRequest(
        session, QStringLiteral("upload_file_info"),
        BlockFileProtocol::uploadFileInfoArguments(record->resid(), record->pathInRouter(),
                                                   record->fileSize(), blockSize));
    const platform::HttpRequest answered =
        isCancelled() ? platform::HttpRequest() : BlockFileProtocol::send(request, cancellation());
    WeLog::writeSystemLog(QStringLiteral("remoteRequestUploadFile %1 try:%2/%3")
                              .arg(record->pathInPhone(), QString::number(m_failedCount),
                                   QString::number(kFailureLimit)));
    if (answered.statusCode == 200) {
        const auto routerAnswer =
            BlockFileProtocol::readRelayAnswer(answered, session.secretKey, true);
        if (isCancelled())
            return;
        if (relayAccepted(routerAnswer)) {
            m_relayKnowsUpload = true;
            if (remoteGetUploadServerIP(record)) {
                m_failedCount = 0;
                remoteDoUploadFile(record);
                return;
            }
            WELOG("remoteRequestUploadFile lookup failed");
        } else {
            WELOG("remoteRequestUploadFile refused");
        }
    } else {
        WELOG("remoteRequestUploadFile status:%1 %2", answered.statusCode, answered.errorString);
    }
    relayStepFailed(record);
}

bool KivUploadUtil::remoteGetUploadServerIP(const KivFileUploadRecordPtr& record) {
    if (!record || isCancelled())
        return false;
    WeLog::writeSystemLog(
        QStringLiteral("remoteGetUploadServerIP routerFilePath:%1").arg(record->pathInRouter()));
    const auto session = BlockFileProtocol::currentSession();
    if (!session.hasToken())
        return false;
    const platform::HttpRequest request = BlockFileProtocol::uploadLookupRequest(session);
    if (isCancelled())
        return false;
    // Only the answer's JSON counts, whatever its status.
    const auto address =
        BlockFileProtocol::readLookupAnswer(BlockFileProtocol::send(request, cancellation()));
    if (isCancelled()) {
        WELOG("canceled");
        return false;
    }
    if (!address)
        return false;
    record->setUpload_ip(*address);
    KivFileDb::saveRecord(record);
    return true;
}

void KivUploadUtil::remoteDoUploadFile(const KivFileUploadRecordPtr& record) {
    if (!record)
        return;
    WeLog::writeSystemLog(QStringLiteral("remoteDoUploadFile %1 sq:%2/%3")
                              .arg(record->pathInPhone(), QString::number(record->sqNum()),
                                   QString::number(record->sqMax())));
    std::lock_guard hold(record->monitor());
    while (record->sqNum() <= record->sqMax()) {
        if (isCancelled() || m_failedCount > kFailureLimit + 1 ||
            !BlockFileProtocol::currentSession().hasToken())
            break;
        remoteUploadFileBlockFromCloudByResid(record);
        if (record->sqNum() > record->sqMax()) {
            remoteNoticeRouterUploadFileEnd(record);
            break;
        }
    }
}

void KivUploadUtil::remoteUploadFileBlockFromCloudByResid(const KivFileUploadRecordPtr& record) {
    if (!record || isCancelled())
        return;
    if (record->sqNum() == 0)
        record->setSqNum(1);
    const qint32 sq = record->sqNum();
    const qint32 sqMax = record->sqMax();
    const quint64 fileSize = record->fileSize();
    const quint64 offset = BlockFileProtocol::blockOffset(sq, kBlockSize);
    if (offset > fileSize) {
        uploadBlockFail(record);
        return;
    }
    const qint64 length = blockLengthAt(offset, fileSize);
    const auto session = BlockFileProtocol::currentSession();
    WeLog::writeSystemLog(QStringLiteral("seekToFileOffset %1 %2/%3 sq:%4/%5")
                              .arg(record->pathInRouter(),
                                   KivFileUtils::handTransferFileSizeValue(offset),
                                   KivFileUtils::handTransferFileSizeValue(fileSize),
                                   QString::number(sq), QString::number(sqMax)));
    const QString source = record->fullPathInPhone();
    const Block block = takeBlock(source, offset, length, false);
    const bool complete = block.bytes.size() == length;
    platform::HttpRequest answered;
    if (complete) {
        const platform::HttpRequest request = BlockFileProtocol::dataBlockUploadRequest(
            session, record->upload_ip(), record->resid(), sq, sqMax, block.bytes);
        const quint64 next = offset + quint64(length);
        readAhead(source, next, blockLengthAt(next, fileSize), false);
        if (isCancelled())
            return;
        answered = BlockFileProtocol::send(request, cancellation());
        if (isCancelled())
            return;
    } else {
        WELOG("remoteUploadFileBlockFromCloudByResid short read %1: %2 of %3",
              record->pathInPhone(), qint64(block.bytes.size()), length);
    }
    if (BlockFileProtocol::dataBlockStored(answered)) {
        m_failedCount = 0;
        m_relayKnowsUpload = true;
        record->setUploadedSize(offset + quint64(length));
        // The block number moves with the bytes, so that whatever the hook
        // saves names the next block beside the bytes before it.
        record->setSqNum(sq + 1);
        uploadBlockSuccess(record);
        WeLog::writeSystemLog(
            QStringLiteral("remoteUploadFileBlockFromCloudByResid %1 %2 %3/%4 sq:%5/%6")
                .arg(record->pathInPhone(), answered.responseString().left(200),
                     KivFileUtils::handTransferFileSizeValue(record->uploadedSize()),
                     KivFileUtils::handTransferFileSizeValue(fileSize),
                     QString::number(record->sqNum()), QString::number(sqMax)));
        return;
    }
    WeLog::writeSystemLog(QStringLiteral("remoteUploadFileBlockFromCloudByResid %1 %2 %3")
                              .arg(QString::number(answered.statusCode),
                                   WeLog::maskAnswer(answered.responseString(), 200),
                                   answered.url.toString()));
    if (!relayStepFailed(record))
        platform::Timing::pauseWorker(kRelayBlockPauseMs, [this] { return isCancelled(); });
}

void KivUploadUtil::remoteNoticeRouterUploadFileEnd(const KivFileUploadRecordPtr& record) {
    if (!record)
        return;
    WeLog::writeSystemLog(QStringLiteral("remoteNoticeRouterUploadFileEnd"));
    m_confirmed = false;
    // A pause may come between tries: the record keeps every byte sent, and
    // the next start sends the notice alone.
    while (!isCancelled()) {
        const auto session = BlockFileProtocol::currentSession();
        // The message is never built without the data server it names.
        if (!session.hasToken() || record->upload_ip().isEmpty())
            return;
        const platform::HttpRequest request = BlockFileProtocol::relayMessageRequest(
            session, QStringLiteral("upload_file_end"),
            BlockFileProtocol::uploadFileEndArguments(record->resid(), record->upload_ip()));
        const platform::HttpRequest answered = BlockFileProtocol::send(request, cancellation());
        if (answered.cancelled)
            return;
        const auto routerAnswer =
            BlockFileProtocol::readRelayAnswer(answered, session.secretKey, true);
        WeLog::writeSystemLog(QStringLiteral("remoteNoticeRouterUploadFileEnd try:%1/%2")
                                  .arg(m_failedCount)
                                  .arg(kFailureLimit));
        if (relayAccepted(routerAnswer)) {
            m_confirmed = true;
            uploadBlockSuccess(record);
            postFinished(record);
            return;
        }
        // A notice that got no readable word back may have put the file in
        // place: announcing the upload afresh could make a second copy.
        if (!routerAnswer || !routerAnswer->contains(QStringLiteral("error_code")))
            m_relayKnowsUpload = true;
        if (relayStepFailed(record))
            return;
        platform::Timing::pauseWorker(kRelayNoticePauseMs, [this] { return isCancelled(); });
    }
}
