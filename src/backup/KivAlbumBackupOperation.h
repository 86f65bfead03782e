#pragma once

#include "platform/media/PhotoLibrary.h"
#include "platform/system/OperationQueue.h"
#include "transfer/KivUploadFileDelegate.h"

#include <memory>

// One backup pass: reads the chosen albums, asks the photo library for its
// albums and queues one upload per photo of a chosen album that its done list
// lacks. It stays in the backup queue until its last upload is queued, so a
// start that looks at the queue meanwhile finds it busy.
class KivAlbumBackupOperation : public platform::Operation {
public:
    // The queue into which the uploads go, and their result callback.
    KivAlbumBackupOperation(platform::OperationQueue* operationQueue,
                            std::weak_ptr<KivUploadFileDelegate> delegate);

    // The uploads a delivered album yields (queued as they are made); album
    // is the chosen name that picked it, which names its done list and its
    // router folder.
    void queueUploadsOf(const platform::AssetsGroupPtr& group, const QString& album,
                        const QString& backupAlbumPath);

protected:
    void main() override;

private:
    platform::OperationQueue* m_operationQueue;
    std::weak_ptr<KivUploadFileDelegate> m_delegate;
};
