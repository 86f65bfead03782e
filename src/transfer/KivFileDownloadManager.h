#pragma once

#include "platform/system/OperationQueue.h"
#include "transfer/KivFileDownloadRecord.h"

#include <QString>
#include <memory>

class KivDownloadUtil;
class KivFileListResp;

// The one download queue of the application: every download task runs on its
// operation queue, at most two at a time. It turns download requests into
// records and tasks, refuses a second task for a transfer already queued,
// takes the screens' ready-made preview tasks and cancels tasks by router path.
//
// Any thread. Adding (with or without the duplicate test) happens under the
// queue's monitor; the cancels look at the queue's present tasks without it.
class KivFileDownloadManager {
public:
    static constexpr int kMaxConcurrentDownloads = 2;
    // Tasks made here; the screens' preview tasks come with 8.
    static constexpr int kQueuedDownloadPriority = platform::Operation::High;

    // Made on first use, once even under concurrent first calls; kept for the process.
    static KivFileDownloadManager& shared();

    platform::OperationQueue& operationQueue() { return m_operationQueue; }
    // Every queued task leaves without running; running ones stop at their
    // next look at their cancelled flag. Records and local files stay.
    void cancelAllOperations();

    // A record kept in the transfer database for a listing entry (a folder
    // when its "isdir" reads as 1), queued unless an equal one is; nothing
    // while no router is known.
    void startDownloadFileWithTarget(const KivFileListResp& entry);
    // Queues the record unless an equal one is (null: nothing).
    void startDownloadRecord(const KivFileDownloadRecordPtr& record);
    // Queues a task its maker built, with its priority and callback, without
    // the duplicate test (null: nothing).
    void startDownloadItem(const std::shared_ptr<KivDownloadUtil>& item);
    // False when a file or folder task, waiting or running and not
    // cancelled, already carries the same phone and router paths; otherwise
    // queues a new task (a folder task when the record's isDir is not 0) at
    // priority 4 and says true. A new task that replaces a cancelled one
    // starts moving bytes only once that one has ended.
    bool addIfNotInQueue(const KivFileDownloadRecordPtr& record);

    // Each file task of that router path is cancelled, its local file
    // removed when asked; folder tasks are passed over.
    void cancelDownloadFile(const QString& routerPath, bool removeFile);
    // Each folder task of that router path is cancelled, its local folder
    // removed when asked; file tasks are passed over.
    void cancelDownloadFolder(const QString& routerPath, bool removeFolder);

private:
    KivFileDownloadManager() = default;
    platform::OperationQueue m_operationQueue{kMaxConcurrentDownloads};
};
