/*
 * Turns download requests into file or folder tasks on one shared operation queue. Listing entries
 * become stored records first and then, like ready-made records, pass through addIfNotInQueue,
 * which looks for a duplicate and queues the task under the queue's monitor. The cancels walk the
 * queued operations, pick the file or the folder tasks by type and match them by router path.
 */
#include "transfer/KivFileDownloadManager.h"

#include "api/records/KivFileListResp.h"
#include "api/records/RecordValue.h"
#include "core/WeLog.h"
#include "transfer/KivDownloadFileItem.h"
#include "transfer/KivDownloadFolderItem.h"
#include "transfer/KivFileDb.h"

KivFileDownloadManager& KivFileDownloadManager::shared() {
    // Never destroyed: at exit a task may still wait inside a blocking request,
    // and destroying the queue would wait for it.
    static KivFileDownloadManager* manager = new KivFileDownloadManager;
    return *manager;
}

void KivFileDownloadManager::cancelAllOperations() {
    m_operationQueue.cancelAllOperations();
}

void KivFileDownloadManager::startDownloadFileWithTarget(const KivFileListResp& entry) {
    WELOG("startDownloadFileWithTarget:%1", entry.path);
    const bool isFolder = records::leadingInt64(entry.isdir) == 1;
    KivFileDb* store = KivFileDb::shared();
    if (!store)
        return;
    if (const auto record = store->makeDownlodFile(entry, isFolder, true))
        addIfNotInQueue(record);
}

void KivFileDownloadManager::startDownloadRecord(const KivFileDownloadRecordPtr& record) {
    if (record)
        addIfNotInQueue(record);
}

void KivFileDownloadManager::startDownloadItem(const std::shared_ptr<KivDownloadUtil>& item) {
    if (!item)
        return;
    // Held so that this add cannot fall between another thread's duplicate scan and its own add in
    // addIfNotInQueue.
    std::lock_guard hold(m_operationQueue.monitor());
    m_operationQueue.addOperation(item);
}

bool KivFileDownloadManager::addIfNotInQueue(const KivFileDownloadRecordPtr& record) {
    if (!record)
        return false;
    const QString phone = record->pathInPhone();
    const QString router = record->pathInRouter();
    // One hold covers both the scan and the add; with two separate holds, two callers could each
    // find no match and queue the same transfer twice.
    std::lock_guard hold(m_operationQueue.monitor());
    platform::OperationPtr replaced;
    for (const platform::OperationPtr& operation : m_operationQueue.operations()) {
        KivFileDownloadRecordPtr queued;
        if (const auto* file = dynamic_cast<KivDownloadFileItem*>(operation.get()))
            queued = file->fileRecord();
        else if (const auto* folder = dynamic_cast<KivDownloadFolderItem*>(operation.get()))
            queued = folder->fileRecord();
        // Both paths must match: the same router file going to another phone path is a transfer of
        // its own.
        if (!queued || queued->pathInPhone() != phone || queued->pathInRouter() != router)
            continue;
        // A cancelled task (a pause a moment ago) only finishes its block in
        // flight and moves nothing more: the transfer needs a task of its own.
        if (!operation->isCancelled())
            return false;
        // The scan goes on, since a live match may follow a cancelled one, and that still means
        // false.
        replaced = operation;
    }
    std::shared_ptr<KivDownloadUtil> task;
    if (record->isDir() == 0)
        task = KivDownloadFileItem::initWithDownloadRecord(record);
    else
        task = KivDownloadFolderItem::initWithDownloadRecord(record);
    // Set before the task is queued, because the queue may start it as soon as it is added.
    task->setReplacedTask(replaced);
    task->setQueuePriority(kQueuedDownloadPriority);
    m_operationQueue.addOperation(task);
    return true;
}

void KivFileDownloadManager::cancelDownloadFile(const QString& routerPath, bool removeFile) {
    for (const platform::OperationPtr& operation : m_operationQueue.operations()) {
        auto* file = dynamic_cast<KivDownloadFileItem*>(operation.get());
        if (!file)
            continue;
        const KivFileDownloadRecordPtr record = file->fileRecord();
        // The loop does not stop at a match, as tasks with different phone paths can share this
        // router path.
        if (record && record->pathInRouter() == routerPath)
            file->cancelDownloadAndRemoveFile(record, removeFile);
    }
}

void KivFileDownloadManager::cancelDownloadFolder(const QString& routerPath, bool removeFolder) {
    for (const platform::OperationPtr& operation : m_operationQueue.operations()) {
        auto* folder = dynamic_cast<KivDownloadFolderItem*>(operation.get());
        if (!folder)
            continue;
        const KivFileDownloadRecordPtr record = folder->fileRecord();
        if (record && record->pathInRouter() == routerPath)
            folder->cancelDownloadAndRemoveFolder(removeFolder);
    }
}
