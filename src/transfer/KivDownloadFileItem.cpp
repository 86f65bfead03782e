/*
 * Takes a file record from Waiting through Running to Finished or Failed. main() prepares the
 * phone file and then either leaves the transfer to remoteDownloadFile() or asks for block after
 * block, while downloadBlockSuccess() and downloadBlockFail() settle the state, save the record,
 * tell the callback and stop the task. That order matters, because stop() drops the callback. The
 * mutex guards only the two pointers, not the fields of the record they lead to.
 */
#include "transfer/KivDownloadFileItem.h"

#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "transfer/KivFileDb.h"
#include "transfer/TransferState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// With its folders: the whole download folder may have been cleared away.
bool makeLocalFile(const QString& full) {
    // A file already there is left as it is, since it may hold the part that a resumed download
    // goes on from.
    if (KivFileUtils::fileExistsAtPath(full))
        return true;
    QDir().mkpath(QFileInfo(full).absolutePath());
    return KivDownloadFileItem::makeEmptyFile(full);
}

} // namespace

// The constructor reads the record at once, so null is turned away here and callers must check the
// result.
std::shared_ptr<KivDownloadFileItem>
KivDownloadFileItem::initWithDownloadRecord(const KivFileDownloadRecordPtr& record) {
    if (!record) {
        WELOG("initWithDownloadRecord record nil error");
        return nullptr;
    }
    return std::shared_ptr<KivDownloadFileItem>(new KivDownloadFileItem(record));
}

KivDownloadFileItem::KivDownloadFileItem(const KivFileDownloadRecordPtr& record)
    : m_fileRecord(record) {
    const QString full = record->fullPathInPhone();
    if (!makeLocalFile(full))
        WELOG("initWithDownloadRecord cannot create %1", full);
    WELOG("initWithDownloadRecord:%1 toRouterPath:%2 %3 %4", record->pathInPhone(),
          record->pathInRouter(), KivFileUtils::handTransferFileSizeValue(record->fileSize()),
          record->fileStatus());
}

KivDownloadFileItem::~KivDownloadFileItem() {
    std::lock_guard lock(m_mutex);
    m_callback.reset();
}

KivFileDownloadRecordPtr KivDownloadFileItem::fileRecord() const {
    std::lock_guard lock(m_mutex);
    return m_fileRecord;
}

void KivDownloadFileItem::setFileRecord(const KivFileDownloadRecordPtr& record) {
    std::lock_guard lock(m_mutex);
    m_fileRecord = record;
}

std::weak_ptr<KivDownloadFileDelegate> KivDownloadFileItem::callback() const {
    std::lock_guard lock(m_mutex);
    return m_callback;
}

void KivDownloadFileItem::setCallback(const std::weak_ptr<KivDownloadFileDelegate>& callback) {
    std::lock_guard lock(m_mutex);
    m_callback = callback;
}

template <typename Call> void KivDownloadFileItem::tell(Call call) {
    // Held only for the call, so the receiver outlives it even when its
    // owner lets it go meanwhile.
    if (const auto receiver = callback().lock())
        call(*receiver);
}

bool KivDownloadFileItem::getIsFileSizeOk() const {
    const KivFileDownloadRecordPtr record = fileRecord();
    if (!record)
        return false;
    const QFileInfo info(record->fullPathInPhone());
    if (!info.exists()) {
        WELOG("isFileSizeOk %1 %2 ", record->pathInPhone(), QStringLiteral("no such file"));
        return false;
    }
    return quint64(info.size()) == record->fileSize();
}

void KivDownloadFileItem::stop() {
    cancelDownloadAndRemoveFile(fileRecord(), false);
    clean();
}

void KivDownloadFileItem::clean() {
    // The lock is taken only after cancel(): the mutex is not recursive, and anything run by
    // cancel() that asks for fileRecord() or callback() would block on it.
    if (!isCancelled())
        cancel();
    std::lock_guard lock(m_mutex);
    m_callback.reset();
}

void KivDownloadFileItem::main() {
    waitForReplacedTask();
    WELOG("operation begin.");
    const KivFileDownloadRecordPtr record = fileRecord();
    if (isCancelled()) {
        WELOG("cancel stoped.");
        stop();
        return;
    }
    if (isFileSizeOk()) {
        WELOG("fileSizeOk stoped.");
        // Told before stop(), which clears the callback.
        tell([&](KivDownloadFileDelegate& d) {
            d.KivFileDownloadSuccess(record->fullPathInPhone());
        });
        stop();
        return;
    }
    const int state = record->fileStatus();
    // A record paused or ended while the task sat in the queue is left untouched, and nothing is
    // reported.
    if (state != TransferState::Running && state != TransferState::Waiting) {
        WELOG("fileStatus %1 stoped.", state);
        return;
    }
    record->setFileStatus(TransferState::Running);
    // The file made by the constructor may be gone by the time a worker starts the task.
    makeLocalFile(record->fullPathInPhone());
    const bool ready = startFromPhoneFile(record);
    if (record->isSaveToDb())
        KivFileDb::saveRecord(record);

    if (!ready) {
        downloadBlockFail();
    } else if (record->isRemote() != 0) {
        remoteDownloadFile(record);
    } else {
        // A failed block ends the loop through downloadBlockFail(), whose stop() cancels the task;
        // an emptied token ends it too, as no further block could be asked for.
        while (record->downloadedSize() < record->fileSize() && !isCancelled() &&
               !Env::sharedEnv().token().isEmpty())
            downloadFileBlock(record);
    }
    closePhoneFile();

    KivFileDb::saveRecord(record);
    WELOG("operation exit.");
}

void KivDownloadFileItem::downloadBlockSuccess() {
    const KivFileDownloadRecordPtr record = fileRecord();
    const quint64 done = record->downloadedSize();
    const quint64 size = record->fileSize();
    // With 100 bytes expected, 60 done leaves the state alone, while 100 sets Finished and the end
    // date. More than 100 is logged and still counts as finished.
    if (done >= size) {
        if (done > size)
            WELOG("size:%1/%2 FileDownloadComplete file size error!!!!!", done, size);
        record->setFileStatus(TransferState::Finished);
        record->setEndDate(KivFileUtils::currDatatime());
    }
    if (record->isSaveToDb()) {
        // The last block is saved whether or not a progress save is due, so the finished state
        // reaches the store at once.
        if (done >= size || progressSaveDue()) {
            KivFileDb::saveRecord(record);
            // One pass over the format: a router name holding "%1" stays as it is.
            WeLog::writeSystemLog(QStringLiteral("%1 %2 %3 size:%4/%5 sq:%6 downloadBlockSuccess")
                                      .arg(record->pathInRouter(), record->pathInPhone(),
                                           QString::number(record->fileStatus()),
                                           KivFileUtils::handTransferFileSizeValue(done),
                                           KivFileUtils::handTransferFileSizeValue(size),
                                           QString::number(record->sqNum())));
        } else if (KivFileDb* store = KivFileDb::shared()) {
            // The transfer list shows the record's own progress.
            store->setIsDownloadRecordChanged(true);
        }
    }
    // While bytes are still to come nothing is reported; a task cancelled meanwhile is stopped
    // here, with its partial file kept.
    if (done < size) {
        if (isCancelled())
            stop();
        return;
    }
    tell([&](KivDownloadFileDelegate& d) { d.KivFileDownloadSuccess(record->fullPathInPhone()); });
    stop();
}

void KivDownloadFileItem::downloadBlockFail() {
    const KivFileDownloadRecordPtr record = fileRecord();
    // A cancelled task's last answer may well be a failure (a request cut
    // off); the record belongs to whoever cancelled it, or to the task that
    // replaces this one.
    if (isCancelled()) {
        stop();
        return;
    }
    // 40 of 100 bytes gives Failed; a record that already has all its bytes stays Finished.
    record->setFileStatus(record->downloadedSize() < record->fileSize() ? TransferState::Failed
                                                                        : TransferState::Finished);
    record->setEndDate(KivFileUtils::currDatatime());
    if (record->isSaveToDb())
        KivFileDb::saveRecord(record);
    tell([&](KivDownloadFileDelegate& d) { d.KivFileDownloadFail(record->pathInRouter()); });
    stop();
}
