#include "transfer/KivUploadFileItem.h"

#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "transfer/KivFileDb.h"
#include "transfer/TransferState.h"

std::shared_ptr<KivUploadFileItem>
KivUploadFileItem::initWithUploadRecord(const KivFileUploadRecordPtr& record) {
    if (!record)
        return nullptr;
    const QString source = record->fullPathInPhone();
    if (!KivFileUtils::fileExistsAtPath(source)) {
        WELOG("the upload file not exist");
        record->setFileStatus(TransferState::Failed);
        KivFileDb::saveRecord(record);
        return nullptr;
    }
    const quint64 size = KivFileUtils::getFileSize(source);
    if (record->fileStatus() != TransferState::Finished && record->uploadedSize() > 0 &&
        size != record->fileSize()) {
        // What the router holds was sent for a file of another length (a
        // partial file of that size, or every block but the notice): those
        // bytes belong to another file, so the upload starts over. A file cut
        // to exactly what was sent is no finished one.
        WELOG("initWithUploadRecord %1 changed from %2 to %3 after %4: starting over",
              record->pathInPhone(), record->fileSize(), size, record->uploadedSize());
        record->setUploadedSize(0);
        record->setSqNum(0);
        record->setTempPathInRouter(QStringLiteral(""));
        record->setBlockInDoubt(false);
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

void KivUploadFileItem::pauseIfStillHeld(const KivFileUploadRecordPtr& record) {
    // Under the lock clean() takes: a task that a newer one for the same
    // upload replaced has let the record go, and its state is the newer one's.
    std::lock_guard lock(m_mutex);
    if (m_fileRecord == record)
        record->setFileStatus(TransferState::Paused);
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
    KivFileDb::saveRecord(record);

    if (record->isRemoteMode() != 0) {
        WeLog::writeSystemLog(
            QString::fromUtf8("远程上传文件 %1 %2/%3 %4/%5")
                .arg(record->pathInPhone(),
                     KivFileUtils::handTransferFileSizeValue(record->uploadedSize()),
                     KivFileUtils::handTransferFileSizeValue(record->fileSize()),
                     QString::number(record->sqNum()), QString::number(record->sqMax())));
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
                pauseIfStillHeld(record);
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
    record->setBlockInDoubt(!done && routerMustBeAsked(*record));
    record->setEndDate(KivFileUtils::currDatatime());
    KivFileDb::saveRecord(record);
    end();
}

void KivUploadFileItem::keepBlockInDoubt(const KivFileUploadRecordPtr&) {
    const KivFileUploadRecordPtr record = fileRecord();
    if (!record)
        return;
    KivFileDb::saveRecord(record);
    // A record without a row (the album backup's) is kept by its owner.
    if (const auto receiver = callback().lock())
        receiver->kivFileUploadBlockInDoubt(record);
}

void KivUploadFileItem::finishDone(const KivFileUploadRecordPtr& record) {
    record->setUploadedSize(record->fileSize());
    record->setBlockInDoubt(false);
    record->setFileStatus(TransferState::Finished);
    record->setEndDate(KivFileUtils::currDatatime());
    KivFileDb::saveRecord(record);
    // One result per task reaches the callback.
    if (!m_resultTold.exchange(true)) {
        if (const auto receiver = callback().lock())
            receiver->kivFileUploadSuccess(record);
    }
    WeLog::writeSystemLog(QStringLiteral("uploadBlockSuccess FileUploadComplete %1 %2/%3")
                              .arg(record->pathInPhone(),
                                   KivFileUtils::handTransferFileSizeValue(record->uploadedSize()),
                                   KivFileUtils::handTransferFileSizeValue(record->fileSize())));
}

void KivUploadFileItem::finishFailed(const KivFileUploadRecordPtr& record) {
    // A failure whose last block went unanswered leaves the router to be asked.
    record->setBlockInDoubt(routerMustBeAsked(*record));
    record->setFileStatus(TransferState::Failed);
    record->setEndDate(KivFileUtils::currDatatime());
    KivFileDb::saveRecord(record);
    if (!m_resultTold.exchange(true)) {
        if (const auto receiver = callback().lock())
            receiver->kivFileUploadFail(record);
    }
    WeLog::writeSystemLog(QStringLiteral("uploadBlockFail %1 %2/%3")
                              .arg(record->pathInPhone(),
                                   KivFileUtils::handTransferFileSizeValue(record->uploadedSize()),
                                   KivFileUtils::handTransferFileSizeValue(record->fileSize())));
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
        KivFileDb::saveRecord(record);
        WeLog::writeSystemLog(
            QStringLiteral("uploadBlockSuccess %1,  %2/%3 %4/%5")
                .arg(record->pathInPhone(),
                     KivFileUtils::handTransferFileSizeValue(record->uploadedSize()),
                     KivFileUtils::handTransferFileSizeValue(record->fileSize()),
                     QString::number(record->sqNum()), QString::number(record->sqMax())));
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
