#pragma once

#include <QString>

// The result of one file download task, heard on the task's worker thread;
// a receiver that touches the screen moves to the main thread itself. At most
// one of the two arrives per task.
class KivDownloadFileDelegate {
public:
    virtual ~KivDownloadFileDelegate() = default;
    // The file is complete at that local path.
    virtual void KivFileDownloadSuccess(const QString& fullPathInPhone) = 0;
    // A block of the router file at that path failed for good.
    virtual void KivFileDownloadFail(const QString& pathInRouter) = 0;
};
