#include "transfer/KivDownloadUtil.h"

#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "platform/system/Timing.h"
#include "transfer/KivFileDb.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

namespace {

void saveKept(const KivFileDownloadRecordPtr& record) {
    if (!record->isSaveToDb())
        return;
    KivFileDb::saveRecord(record);
}

} // namespace

KivDownloadUtil::KivDownloadUtil() = default;
KivDownloadUtil::~KivDownloadUtil() = default;

bool KivDownloadUtil::openPhoneFile(const QString& path) {
    if (m_phoneFile.isOpen() && m_phoneFile.path() == path)
        return true;
    // Never made here: a file removed while its block was on the way stays removed.
    return m_phoneFile.openExisting(path);
}

bool KivDownloadUtil::writeAt(const QString& path, quint64 offset, const char* data,
                              qint64 length) {
    if (openPhoneFile(path) && m_phoneFile.writeAt(offset, data, length))
        return true;
    // The file kept open may have been replaced by a new one at that path
    // since: the bytes belong in the file the path names now, if any.
    m_phoneFile.close();
    return openPhoneFile(path) && m_phoneFile.writeAt(offset, data, length);
}

bool KivDownloadUtil::truncateFile(const QString& path) {
    m_phoneFile.close();
    return openPhoneFile(path) && m_phoneFile.resize(0);
}

void KivDownloadUtil::waitForReplacedTask() {
    if (const platform::OperationPtr replaced = std::exchange(m_replaced, nullptr))
        replaced->waitUntilFinished();
}

bool KivDownloadUtil::makeEmptyFile(const QString& path) {
    QFile empty(path);
    return empty.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

bool KivDownloadUtil::startFromPhoneFile(const KivFileDownloadRecordPtr& record) {
    // Under the record's monitor: a block still landing for the record waits
    // until this has looked, or is seen whole.
    std::lock_guard hold(record->monitor());
    const QString path = record->fullPathInPhone();
    if (!QFileInfo::exists(path))
        makeEmptyFile(path);
    const QFileInfo phone(path);
    const bool usable = phone.isFile();
    const bool relayed = record->isRemote() != 0;
    const quint64 held = usable ? quint64(phone.size()) : 0;
    const quint64 claimed =
        relayed ? std::min(BlockFileProtocol::blockOffset(record->sqNum(), kRelayBlockSize),
                           record->fileSize())
                : record->downloadedSize();
    if (held < claimed) {
        WELOG("%1 holds %2 of the %3 its record counts: starts again from 0", path, held, claimed);
        record->setDownloadedSize(0);
        if (relayed)
            record->setSqNum(0); // the relay's own start over empties the file
    }
    if (!usable) {
        WELOG("cannot make %1", path);
        return false;
    }
    if (!relayed && record->downloadedSize() == 0 && held > 0 && !truncateFile(path)) {
        WELOG("cannot empty %1", path);
        return false;
    }
    return true;
}

bool KivDownloadUtil::progressSaveDue() {
    if (m_sinceProgressSave.isValid() && !m_sinceProgressSave.hasExpired(kProgressSaveIntervalMs))
        return false;
    m_sinceProgressSave.start();
    return true;
}

// ---- local ----

void KivDownloadUtil::downloadFileBlock(const KivFileDownloadRecordPtr& record) {
    if (!record || record->pathInRouter().isEmpty()) {
        WeLog::writeSystemLog(QStringLiteral("file path error return"));
        return;
    }
    std::lock_guard hold(record->monitor());
    const quint64 offset = record->downloadedSize();
    const quint64 fileSize = record->fileSize();
    if (offset >= fileSize) {
        WeLog::writeSystemLog(QStringLiteral("downloadFileBlock download finished return !!!!"));
        return;
    }
    if (isCancelled())
        return;
    const auto session = BlockFileProtocol::currentSession();
    if (!session.hasToken())
        return;
    // No block may carry the record past its file's size.
    const quint64 wanted = fileSize - offset;
    platform::HttpRequest request =
        BlockFileProtocol::downloadRequest(session, record->pathInRouter(), offset, wanted);
    const QString path = record->fullPathInPhone();
    // The payload goes into the file as it arrives, so the bytes are on their
    // way to the disk while the link still carries the rest; the record moves
    // only once the whole block is in. A block cut short leaves genuine bytes
    // past the record, which the next try at that offset writes over.
    ArrivingPayload arriving;
    request.bodyArriving = [&](int status, qint64 length, QByteArrayView arrived) {
        if (status == 200)
            storeArriving(arriving, path, offset, wanted, length, arrived);
    };
    if (isCancelled())
        return;
    const platform::HttpRequest answered = BlockFileProtocol::send(request, cancellation());
    if (answered.cancelled)
        return;

    if (answered.statusCode != 200 || answered.responseData.isEmpty()) {
        WELOG("downloadFileBlock failed status:%1 %2", answered.statusCode, answered.errorString);
        downloadBlockFail();
        return;
    }
    const auto frame = BlockFileProtocol::readDownloadFrame(answered.responseData, wanted);
    if (!frame.ok()) {
        WELOG("downloadFileBlock failed: %1 (block_size %2, payload %3)",
              BlockFileProtocol::problemText(frame.problem), frame.blockSize,
              qint64(frame.payloadLength));
        downloadBlockFail();
        return;
    }
    if (record->downloadedSize() >= record->fileSize()) {
        WeLog::writeSystemLog(QStringLiteral("downloadFileBlock download finished return !! !!"));
        return;
    }
    // What did not go in on the way (all of it on a road that does not show
    // the body arriving, or after a write that failed) goes in now.
    const qint64 written = arriving.failed ? 0 : arriving.written;
    if (written < qint64(frame.payloadLength) &&
        !writeAt(path, offset + quint64(written),
                 answered.responseData.constData() + frame.payloadOffset + written,
                 qint64(frame.payloadLength) - written)) {
        // A write that did not happen must not count as a stored block.
        WELOG("downloadFileBlock cannot write %1", path);
        if (!isCancelled())
            downloadBlockFail();
        return;
    }
    record->setDownloadedSize(offset + quint64(frame.payloadLength));
    downloadBlockSuccess();
}

void KivDownloadUtil::storeArriving(ArrivingPayload& state, const QString& path, quint64 offset,
                                    quint64 wanted, qint64 answerLength, QByteArrayView arrived) {
    if (state.failed)
        return;
    if (!state.frame.ok()) {
        state.frame = BlockFileProtocol::readDownloadFrame(arrived, answerLength, wanted);
        if (state.frame.problem == BlockFileProtocol::DownloadFrame::Problem::HeaderIncomplete)
            return;
        // A frame that will not count is left to the finished answer to report.
        if (!state.frame.ok()) {
            state.failed = true;
            return;
        }
    }
    const qint64 payloadLength = qint64(state.frame.payloadLength);
    const qint64 here = std::min<qint64>(arrived.size() - state.frame.payloadOffset, payloadLength);
    const qint64 pending = here - state.written;
    // Small pieces wait for more, so the disk sees writes of a useful size.
    if (pending <= 0 || (pending < kArrivingWriteBytes && here < payloadLength))
        return;
    if (!writeAt(path, offset + quint64(state.written),
                 arrived.data() + state.frame.payloadOffset + state.written, pending)) {
        state.failed = true;
        return;
    }
    state.written = here;
}

// ---- relay ----

void KivDownloadUtil::remoteDownloadFile(const KivFileDownloadRecordPtr& record) {
    if (!record || isCancelled())
        return;
    const quint64 fileSize = record->fileSize();
    // An empty file has no block: announcing a block size of 0 only earns
    // refusals until the start gives up.
    if (fileSize == 0)
        return;
    const qint32 blockSize = BlockFileProtocol::blockSizeFor(fileSize, kRelayBlockSize);
    record->setSqMax(BlockFileProtocol::blockCount(fileSize, blockSize));
    WELOG("start sq:%1/%2, offset:%3 remoteDownloadFile", record->sqNum(), record->sqMax(),
          KivFileUtils::handTransferFileSizeValue(record->downloadedSize()));
    if (record->sqNum() == 0 || record->download_ip().isEmpty()) {
        // Starting over: the bytes already in the file belong to an earlier
        // run and are fetched again, so none of them may stay counted.
        if (!truncateFile(record->fullPathInPhone()))
            WELOG("remoteDownloadFile cannot empty %1", record->fullPathInPhone());
        record->setDownloadedSize(0);
        record->setSqNum(1);
        m_relayResumed = false;
        remoteRequestDownloadFile(record, blockSize);
        return;
    }
    m_relayResumed = true;
    relayBlockLoop(record);
}

void KivDownloadUtil::relayBlockLoop(const KivFileDownloadRecordPtr& record) {
    while (record->sqNum() <= record->sqMax()) {
        if (isCancelled()) {
            WELOG("canceled");
            return;
        }
        if (!BlockFileProtocol::currentSession().hasToken())
            return;
        const BlockTry result = relayBlockTry(record);
        if (result == BlockTry::GaveUp || result == BlockTry::Stopped)
            return;
    }
}

void KivDownloadUtil::remoteRequestDownloadFile(const KivFileDownloadRecordPtr& record,
                                                qint32 blockSize) {
    for (;;) {
        if (!record || isCancelled())
            return;
        WeLog::writeSystemLog(
            QStringLiteral("remoteRequestDownloadFile routerFilePath:%1 %2")
                .arg(record->pathInRouter(),
                     KivFileUtils::handTransferFileSizeValue(quint64(blockSize))));
        const auto session = BlockFileProtocol::currentSession();
        if (!session.hasToken())
            return;
        const platform::HttpRequest request = BlockFileProtocol::relayMessageRequest(
            session, QStringLiteral("download_file_info"),
            BlockFileProtocol::downloadFileInfoArguments(record->resid(), record->pathInRouter(),
                                                         blockSize));
        if (isCancelled())
            return;
        const platform::HttpRequest answered = BlockFileProtocol::send(request, cancellation());
        const auto routerAnswer =
            BlockFileProtocol::readRelayAnswer(answered, session.secretKey, false);
        if (routerAnswer && BlockFileProtocol::isAccepted(*routerAnswer)) {
            if (isCancelled()) {
                WELOG("canceled");
                return;
            }
            if (remoteGetDownloadServerIP(record)) {
                m_cloundReqCount = 0;
                relayBlockLoop(record);
                return;
            }
            WELOG("getDownload Ip error");
        } else {
            WELOG("error_code error status:%1", answered.statusCode);
        }
        if (isCancelled())
            return;
        if (++m_cloundReqCount >= kRelayStartTries) {
            downloadBlockFail();
            return;
        }
    }
}

void KivDownloadUtil::remoteDownloadFileBlockFromCloudByResid(
    const KivFileDownloadRecordPtr& record) {
    if (record)
        relayBlockTry(record);
}

KivDownloadUtil::BlockTry KivDownloadUtil::relayBlockTry(const KivFileDownloadRecordPtr& record) {
    if (isCancelled())
        return BlockTry::Stopped;
    ++m_cloundReqCount;
    if (record->sqNum() == 0)
        record->setSqNum(1);
    const qint32 sq = record->sqNum();
    const qint32 sqMax = record->sqMax();
    const quint64 fileSize = record->fileSize();
    const qint32 blockSize = BlockFileProtocol::blockSizeFor(fileSize, kRelayBlockSize);
    const auto session = BlockFileProtocol::currentSession();
    const quint64 expected = BlockFileProtocol::blockLength(sq, fileSize, blockSize);
    const platform::HttpRequest request = BlockFileProtocol::dataBlockDownloadRequest(
        session, record->download_ip(), record->resid(), sq, expected);
    if (isCancelled())
        return BlockTry::Stopped;
    const platform::HttpRequest answered = BlockFileProtocol::send(request, cancellation());

    const QByteArray& body = answered.responseData;
    const quint64 offset = BlockFileProtocol::blockOffset(sq, kRelayBlockSize);
    bool delivered =
        answered.statusCode == 200 && !body.isEmpty() && quint64(body.size()) == expected;
    if (answered.statusCode == 200 && isCancelled()) {
        WELOG("canceled");
        return BlockTry::Stopped;
    }
    if (delivered && !writeAt(record->fullPathInPhone(), offset, body.constData(), body.size())) {
        WELOG("FromCloudByResid cannot write %1", record->fullPathInPhone());
        delivered = false;
    }
    if (!delivered) {
        if (answered.statusCode == 200)
            WELOG("FromCloudByResid sq:%1/%2 resid:%3 data failed:%4/%5 length:%6 of %7 sleep %8 "
                  "seconds",
                  sq, sqMax, record->resid(), m_cloundReqCount, kRelayBlockTries,
                  qint64(body.size()), expected, kRelayBlockPauseMs / 1000);
        else
            WELOG("FromCloudByResid sq:%1/%2 resid:%3 error:%4/%5 code:%6 %7 sleep %8 seconds", sq,
                  sqMax, record->resid(), m_cloundReqCount, kRelayBlockTries, answered.statusCode,
                  WeLog::maskAnswer(answered.responseString(), 200), kRelayBlockPauseMs / 1000);
        if (isCancelled())
            return BlockTry::Stopped;
        if (m_cloundReqCount < kRelayBlockTries) {
            platform::Timing::pauseWorker(kRelayBlockPauseMs, [this] { return isCancelled(); });
            return BlockTry::Failed;
        }
        if (m_relayResumed) {
            // Going on at the saved point brought nothing: the relay may have
            // forgotten the transfer, so the next start asks for it afresh
            // instead of trying the same point for ever.
            record->setSqNum(0);
            record->setDownload_ip(QStringLiteral(""));
        }
        downloadBlockFail();
        return BlockTry::GaveUp;
    }
    m_cloundReqCount = 0;
    m_relayResumed = false; // the relay knows the transfer
    // The block number moves with the bytes, so that whatever the hook saves
    // names the next block beside the bytes that precede it.
    record->setDownloadedSize(offset + quint64(body.size()));
    record->setSqNum(sq + 1);
    downloadBlockSuccess();
    return BlockTry::Delivered;
}

bool KivDownloadUtil::remoteGetDownloadServerIP(const KivFileDownloadRecordPtr& record) {
    if (!record || isCancelled())
        return false;
    WeLog::writeSystemLog(
        QStringLiteral("remoteGetDownloadServerIP routerFilePath:%1").arg(record->pathInRouter()));
    const auto session = BlockFileProtocol::currentSession();
    if (!session.hasToken())
        return false;
    const platform::HttpRequest request =
        BlockFileProtocol::downloadLookupRequest(session, record->resid());
    if (isCancelled())
        return false;
    const auto address =
        BlockFileProtocol::readLookupAnswer(BlockFileProtocol::send(request, cancellation()));
    if (!address)
        return false;
    if (isCancelled()) {
        WELOG("canceled");
        return false;
    }
    record->setDownload_ip(*address);
    saveKept(record);
    return true;
}

void KivDownloadUtil::cancelDownloadAndRemoveFile(const KivFileDownloadRecordPtr& record,
                                                  bool isRemove) {
    if (!isCancelled())
        cancel();
    if (isRemove && record)
        KivFileUtils::removeFileAtPath(record->fullPathInPhone());
}
