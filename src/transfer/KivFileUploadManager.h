#pragma once

#include "platform/OperationQueue.h"

// The one upload queue of the application: every user-started upload task
// runs on its operation queue, at most two at a time.
class KivFileUploadManager {
public:
    static constexpr int kMaxConcurrentUploads = 2;

    // Made on first use, once even under concurrent first calls; kept for the process.
    static KivFileUploadManager& shared();

    platform::OperationQueue& operationQueue() { return m_operationQueue; }
    // Every queued task leaves without running; running ones stop at their
    // next look at their cancelled flag. Records stay as they are.
    void cancelAllOperations();

private:
    KivFileUploadManager() = default;
    platform::OperationQueue m_operationQueue{kMaxConcurrentUploads};
};
