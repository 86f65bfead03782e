#pragma once

#include "platform/OperationQueue.h"

// The one download queue of the application: every download task runs on its
// operation queue, at most two at a time.
class KivFileDownloadManager {
public:
    static constexpr int kMaxConcurrentDownloads = 2;

    // Made on first use, once even under concurrent first calls; kept for the process.
    static KivFileDownloadManager& shared();

    platform::OperationQueue& operationQueue() { return m_operationQueue; }
    // Every queued task leaves without running; running ones stop at their
    // next look at their cancelled flag. Records and local files stay.
    void cancelAllOperations();

private:
    KivFileDownloadManager() = default;
    platform::OperationQueue m_operationQueue{kMaxConcurrentDownloads};
};
