#include "transfer/KivFileUploadManager.h"

KivFileUploadManager& KivFileUploadManager::shared() {
    // Never destroyed: at exit a task may still wait inside a blocking request,
    // and destroying the queue would wait for it.
    static KivFileUploadManager* manager = new KivFileUploadManager;
    return *manager;
}

void KivFileUploadManager::cancelAllOperations() {
    m_operationQueue.cancelAllOperations();
}
