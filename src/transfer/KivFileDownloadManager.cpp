#include "transfer/KivFileDownloadManager.h"

KivFileDownloadManager& KivFileDownloadManager::shared() {
    // Never destroyed: at exit a task may still wait inside a blocking request,
    // and destroying the queue would wait for it.
    static KivFileDownloadManager* manager = new KivFileDownloadManager;
    return *manager;
}

void KivFileDownloadManager::cancelAllOperations() {
    m_operationQueue.cancelAllOperations();
}
