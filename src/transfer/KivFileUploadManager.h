#pragma once

#include "platform/media/PhotoLibrary.h"
#include "platform/system/OperationQueue.h"
#include "transfer/KivFileUploadRecord.h"

#include <QString>

// The one upload queue of the application: every user-started upload task
// runs on its operation queue, at most two at a time, in the order queued.
// It makes the records of new uploads through the record store, replaces a
// task already queued or running for the same phone and router paths, and
// cancels tasks for the transfer list and the store.
//
// Any thread. Queueing happens under the queue's monitor (the store's locks
// are taken inside it, never the reverse); the cancels look at the queue's
// present tasks without it.
class KivFileUploadManager {
public:
    static constexpr int kMaxConcurrentUploads = 2;
    static constexpr int kQueuedUploadPriority = platform::Operation::High;

    // Made on first use, once even under concurrent first calls; kept for the process.
    static KivFileUploadManager& shared();

    platform::OperationQueue& operationQueue() { return m_operationQueue; }
    // The tasks the queue holds, waiting and running.
    quint64 downloadCount() const;

    // A new record (kept in the transfer database) for a phone file, a
    // local folder or a photo album, queued; nothing while no router is known.
    void startUploadFile(const QString& pathInPhone, const QString& pathInRouter);
    void startUploadFolder(const QString& folderPath, const QString& pathInRouter);
    void startUploadAlbum(const QString& albumName, const QString& pathInRouter,
                          const platform::AssetsGroupPtr& album);
    // Queues a stored record again (null: nothing); no row is inserted.
    void startUploadRecord(const KivFileUploadRecordPtr& record);
    // A task that is not cancelled carries the record, or its phone and
    // router paths, in the queue (waiting or running).
    bool hasLiveTask(const KivFileUploadRecordPtr& record) const;

    // Queues a task for the record at priority 4. When a task of the same
    // kind already carries the same phone and router paths, that task is
    // cancelled and its own record (the one with the row) is queued afresh
    // in its place; the record given is then dropped. Otherwise the record's
    // row is inserted first when isSaveToDb says so. A source that is gone
    // queues nothing (its record was marked failed). Always true.
    bool addIfNotInQueue(const KivFileUploadRecordPtr& record, bool isSaveToDb);

    // Cancel every file (or folder) task whose record is this one or has
    // its phone and router paths. Records stay as they are.
    void cancelUploadFile(const KivFileUploadRecordPtr& record);
    void cancelUploadFolder(const KivFileUploadRecordPtr& record);
    // Every queued task leaves without running; running ones stop at their
    // next look at their cancelled flag. Records stay as they are.
    void cancelAllOperations();
    void cancelAllFileUpload();

private:
    KivFileUploadManager() = default;
    platform::OperationQueue m_operationQueue{kMaxConcurrentUploads};
};
