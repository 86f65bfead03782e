#include "transfer/KivUploadFileItem.h"

#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "transfer/KivFileDb.h"
#include "transfer/TransferState.h"

namespace {

void save(const KivFileUploadRecordPtr& record) {
    if (KivFileDb* store = KivFileDb::shared())
        store->updateUploadFileRecord(record);
}

QString sizeText(quint64 bytes) {
    return KivFileUtils::handTransferFileSizeValue(bytes);
}

} // namespace

std::shared_ptr<KivUploadFileItem>
KivUploadFileItem::initWithUploadRecord(const KivFileUploadRecordPtr& record) {
    if (!record)
        return nullptr;
    const QString source = record->fullPathInPhone();
    if (!KivFileUtils::fileExistsAtPath(source)) {
        WELOG("the upload file not exist");
        record->setFileStatus(TransferState::Failed);
        save(record);
        return nullptr;
    }
    const quint64 size = KivFileUtils::getFileSize(source);
    if (size < record->uploadedSize()) {
        // The router holds more than the source now has: those bytes belong
        // to another file, so the upload starts over.
        WELOG("initWithUploadRecord %1 shrank to %2 below %3: starting over", record->pathInPhone(),
              size, record->uploadedSize());
        record->setUploadedSize(0);
        record->setSqNum(0);
        record->setTempPathInRouter(QStringLiteral(""));
    }
    record->setFileSize(size);
    return std::shared_ptr<KivUploadFileItem>(new KivUploadFileItem(record));
}

KivUploadFileItem::KivUploadFileItem(const KivFileUploadRecordPtr& record)
    : m_fileRecord(record) {}

KivUploadFileItem::~KivUploadFileItem() = default;

KivFileUploadRecordPtr KivUploadFileItem::fileRecord() const {
    std::lock_guard lock(m_mutex);
    return m_fileRecord;
}

void KivUploadFileItem::setFileRecord(const KivFileUploadRecordPtr& record) {
    std::lock_guard lock(m_mutex);
    m_fileRecord = record;
}

std::weak_ptr<KivUploadFileDelegate> KivUploadFileItem::callback() const {
    std::lock_guard lock(m_mutex);
    return m_callback;
}

void KivUploadFileItem::setCallback(const std::weak_ptr<KivUploadFileDelegate>& callback) {
    std::lock_guard lock(m_mutex);
    m_callback = callback;
}

void KivUploadFileItem::clean() {
    std::lock_guard lock(m_mutex);
    m_callback.reset();
    m_fileRecord.reset();
}

void KivUploadFileItem::end() {
    cancelUploadOperation();
    clean();
}

void KivUploadFileItem::main() {
    if (isCancelled()) {
        end();
        return;
    }
    KivFileUploadRecordPtr record = fileRecord();
    if (!record)
        return;
    const int state = record->fileStatus();
    if (state != TransferState::Waiting && state != TransferState::Running)
        return;
    record->setFileStatus(TransferState::Running);
    record->setEndDate(KivFileUtils::currDatatime());
    save(record);

    if (record->isRemoteMode() != 0) {
        WeLog::writeSystemLog(QString::fromUtf8("远程上传文件 %1 %2/%3 %4/%5")
                                  .arg(record->pathInPhone(), sizeText(record->uploadedSize()),
                                       sizeText(record->fileSize()))
                                  .arg(record->sqNum())
                                  .arg(record->sqMax()));
        // A file whose bytes are all counted only needs the notice; without
        // a data server to name (an empty file never announced) it takes
        // the whole run.
        if (record->uploadedSize() >= record->fileSize() && !record->upload_ip().isEmpty())
            remoteNoticeRouterUploadFileEnd(record);
        else
            remoteUploadFile(record);
    } else {
        for (;;) {
            record = fileRecord();
            if (!record || record->uploadedSize() >= record->fileSize())
                break;
            if (isCancelled()) {
                record->setFileStatus(TransferState::Paused);
                break;
            }
            if (Env::sharedEnv().token().isEmpty())
                break;
            uploadFileBlock(record);
        }
    }

    record = fileRecord();
    if (!record)
        return;
    // A relayed file is the router's only once the notice was answered;
    // until then its counted bytes are a point to go on from.
    const bool done = record->isRemoteMode() != 0 ? wholeFileConfirmed()
                                                  : record->uploadedSize() >= record->fileSize();
    if (done)
        record->setFileStatus(TransferState::Finished);
    record->setEndDate(KivFileUtils::currDatatime());
    save(record);
    end();
}

void KivUploadFileItem::finishDone(const KivFileUploadRecordPtr& record) {
    record->setUploadedSize(record->fileSize());
    record->setFileStatus(TransferState::Finished);
    record->setEndDate(KivFileUtils::currDatatime());
    save(record);
    // One result per task reaches the callback.
    if (!m_resultTold.exchange(true)) {
        if (const auto receiver = callback().lock())
            receiver->kivFileUploadSuccess(record);
    }
    WeLog::writeSystemLog(QStringLiteral("uploadBlockSuccess FileUploadComplete %1 %2/%3")
                              .arg(record->pathInPhone(), sizeText(record->uploadedSize()),
                                   sizeText(record->fileSize())));
}

void KivUploadFileItem::finishFailed(const KivFileUploadRecordPtr& record) {
    record->setFileStatus(TransferState::Failed);
    record->setEndDate(KivFileUtils::currDatatime());
    save(record);
    if (!m_resultTold.exchange(true)) {
        if (const auto receiver = callback().lock())
            receiver->kivFileUploadFail(record);
    }
    WeLog::writeSystemLog(QStringLiteral("uploadBlockFail %1 %2/%3")
                              .arg(record->pathInPhone(), sizeText(record->uploadedSize()),
                                   sizeText(record->fileSize())));
    end();
}

void KivUploadFileItem::uploadBlockSuccess(const KivFileUploadRecordPtr&) {
    const KivFileUploadRecordPtr record = fileRecord();
    if (!record)
        return;
    if (wholeFileConfirmed()) {
        finishDone(record);
    } else {
        m_reqCount = 0;
        if (!isCancelled())
            record->setFileStatus(TransferState::Running);
        save(record);
        WeLog::writeSystemLog(QStringLiteral("uploadBlockSuccess %1,  %2/%3 %4/%5")
                                  .arg(record->pathInPhone(), sizeText(record->uploadedSize()),
                                       sizeText(record->fileSize()))
                                  .arg(record->sqNum())
                                  .arg(record->sqMax()));
    }
    if (isCancelled())
        clean();
}

void KivUploadFileItem::uploadBlockFail(const KivFileUploadRecordPtr&) {
    const KivFileUploadRecordPtr record = fileRecord();
    if (!record)
        return;
    // Every byte counted does not make a success: a relayed file whose
    // notice was never taken is not on the router. The relay reports a
    // failure only when it has given up.
    if (record->isRemoteMode() != 0 || ++m_reqCount >= kLocalFailureLimit) {
        finishFailed(record);
        return;
    }
    if (isCancelled())
        clean();
}
