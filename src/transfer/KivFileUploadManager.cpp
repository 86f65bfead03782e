/*
 * Queues uploads from the phone to the router and lets a new task replace one already there for
 * the same kind and paths. The calls for new uploads get a record from the store, prepare it and
 * hand it to addIfNotInQueue; a stored record goes the same way without asking for a row. There a
 * matching task gives up its record to a fresh task, whose class is chosen by isDir. Records are
 * shared pointers, so a status or album handle set here is seen by whoever else holds the record.
 */
#include "transfer/KivFileUploadManager.h"

#include "core/WeLog.h"
#include "transfer/KivFileDb.h"
#include "transfer/KivUploadFileItem.h"
#include "transfer/KivUploadFolderItem.h"
#include "transfer/TransferState.h"

namespace {

// Null never matches, not even another null, so a task without a record is passed over. Both paths
// count: the same photo sent to two router folders makes two separate uploads.
bool samePaths(const KivFileUploadRecordPtr& a, const KivFileUploadRecordPtr& b) {
    return a && b &&
           (a == b ||
            (a->pathInPhone() == b->pathInPhone() && a->pathInRouter() == b->pathInRouter()));
}

} // namespace

KivFileUploadManager& KivFileUploadManager::shared() {
    // Never destroyed: at exit a task may still wait inside a blocking request,
    // and destroying the queue would wait for it.
    static KivFileUploadManager* manager = new KivFileUploadManager;
    return *manager;
}

// Clamped before the cast, because -1 turned straight into quint64 would read as
// 18446744073709551615.
quint64 KivFileUploadManager::downloadCount() const {
    return quint64(std::max(0, m_operationQueue.operationCount()));
}

void KivFileUploadManager::startUploadFile(const QString& pathInPhone,
                                           const QString& pathInRouter) {
    WELOG("startUploadFile filePath:%1 toRouterPath:%2", pathInPhone, pathInRouter);
    KivFileDb* store = KivFileDb::shared();
    if (!store)
        return;
    // Passing true asks for a database row, which addIfNotInQueue inserts only if no matching task
    // brings a record of its own.
    if (const auto record = store->makeUploadFile(pathInPhone, false, pathInRouter))
        addIfNotInQueue(record, true);
}

void KivFileUploadManager::startUploadFolder(const QString& folderPath,
                                             const QString& pathInRouter) {
    WELOG("startUploadFolder folderPath:%1 toRouterPath:%2", folderPath, pathInRouter);
    KivFileDb* store = KivFileDb::shared();
    if (!store)
        return;
    if (const auto record = store->makeUploadFile(folderPath, true, pathInRouter)) {
        // Set before the record is queued, since a worker may pick up the task as soon as the
        // queue has it.
        record->setIsAlbum(false);
        addIfNotInQueue(record, true);
    }
}

void KivFileUploadManager::startUploadAlbum(const QString& albumName, const QString& pathInRouter,
                                            const platform::AssetsGroupPtr& album) {
    WELOG("startUploadFolder folderPath:%1 toRouterPath:%2", albumName, pathInRouter);
    KivFileDb* store = KivFileDb::shared();
    if (!store)
        return;
    if (const auto record = store->makeUploadFile(albumName, true, pathInRouter)) {
        // The handle has to be on the record before the call below, which passes it on to a
        // matching queued record that has none.
        record->setGroup(album);
        record->setIsAlbum(true);
        addIfNotInQueue(record, true);
    }
}

void KivFileUploadManager::startUploadRecord(const KivFileUploadRecordPtr& record) {
    if (record)
        addIfNotInQueue(record, false);
}

// Cancelled tasks can still sit in the queue, so they are skipped here. addIfNotInQueue does not
// skip them: it takes over the record of a cancelled task too.
bool KivFileUploadManager::hasLiveTask(const KivFileUploadRecordPtr& record) const {
    if (!record)
        return false;
    const bool folder = record->isDir() != 0;
    for (const platform::OperationPtr& operation : m_operationQueue.operations()) {
        if (operation->isCancelled() || operation->isFinished())
            continue;
        KivFileUploadRecordPtr queued;
        if (const auto* file = dynamic_cast<KivUploadFileItem*>(operation.get()); file && !folder)
            queued = file->fileRecord();
        else if (const auto* item = dynamic_cast<KivUploadFolderItem*>(operation.get());
                 item && folder)
            queued = item->fileRecord();
        // If the task is of the other kind, queued is still null and samePaths answers false.
        if (samePaths(queued, record))
            return true;
    }
    return false;
}

bool KivFileUploadManager::addIfNotInQueue(const KivFileUploadRecordPtr& given, bool isSaveToDb) {
    if (!given)
        return true;
    // Held from the search to the add. Otherwise two threads queueing the same paths could both
    // find no match and each add a row and a task.
    std::lock_guard hold(m_operationQueue.monitor());
    KivFileUploadRecordPtr record = given;
    const bool folder = given->isDir() != 0;
    for (const platform::OperationPtr& operation : m_operationQueue.operations()) {
        if (auto* file = dynamic_cast<KivUploadFileItem*>(operation.get()); file && !folder) {
            const KivFileUploadRecordPtr queued = file->fileRecord();
            if (!samePaths(queued, given))
                continue;
            isSaveToDb = false;
            // Read before the cancel, which may turn the status to Paused. A record that was
            // running gets its running status back below, while one that was Paused already stays
            // so.
            const int state = queued->fileStatus();
            cancelUploadFile(given);
            // The replaced task lets the record go at once, so that nothing
            // it still finishes touches the record's state under the new task.
            file->clean();
            // The pause it may have taken the cancel for is not the user's.
            if (queued->fileStatus() == TransferState::Paused && state != TransferState::Paused)
                queued->setFileStatus(state);
            // From here on the queued record is used. It has its row already, hence isSaveToDb was
            // cleared; the given file record served only to find it.
            record = queued;
            break;
        }
        if (auto* item = dynamic_cast<KivUploadFolderItem*>(operation.get()); item && folder) {
            const KivFileUploadRecordPtr queued = item->fileRecord();
            if (!samePaths(queued, given))
                continue;
            isSaveToDb = false;
            cancelUploadFolder(given);
            // The album handle lives only on the record the picker made.
            if (given->group() && !queued->group())
                queued->setGroup(given->group());
            record = queued;
            break;
        }
    }
    // The row goes in before the task is made, so an upload whose source turns out to be gone
    // still has one.
    if (isSaveToDb) {
        if (KivFileDb* store = KivFileDb::shared())
            store->addUploadFileRecord(record);
    }
    std::shared_ptr<KivUploadUtil> task;
    if (record->isDir() == 0) {
        task = KivUploadFileItem::initWithUploadRecord(record);
        if (task)
            WELOG("addIfNotInQueue KivUploadFileItem ");
    } else {
        task = KivUploadFolderItem::initWithUploadRecord(record);
        if (task)
            WELOG("addIfNotInQueue KivUploadFolderItem ");
    }
    // No task means nothing to queue; a matching task cancelled above stays cancelled.
    if (!task)
        return true;
    // Set before the add, while no worker can have the task yet.
    task->setQueuePriority(kQueuedUploadPriority);
    m_operationQueue.addOperation(task);
    return true;
}

// Cancels each file task that matches, not just the first. Folder tasks fail the cast and are left
// alone, even with equal paths.
void KivFileUploadManager::cancelUploadFile(const KivFileUploadRecordPtr& record) {
    for (const platform::OperationPtr& operation : m_operationQueue.operations()) {
        auto* file = dynamic_cast<KivUploadFileItem*>(operation.get());
        if (file && samePaths(file->fileRecord(), record))
            file->cancelUploadOperation();
    }
}

void KivFileUploadManager::cancelUploadFolder(const KivFileUploadRecordPtr& record) {
    for (const platform::OperationPtr& operation : m_operationQueue.operations()) {
        auto* folder = dynamic_cast<KivUploadFolderItem*>(operation.get());
        if (folder && samePaths(folder->fileRecord(), record))
            folder->cancelUploadOperation();
    }
}

void KivFileUploadManager::cancelAllOperations() {
    m_operationQueue.cancelAllOperations();
}

// Uses the plain cancel() of each operation, not cancelUploadOperation() as the cancels for a
// single record do.
void KivFileUploadManager::cancelAllFileUpload() {
    for (const platform::OperationPtr& operation : m_operationQueue.operations())
        operation->cancel();
}
