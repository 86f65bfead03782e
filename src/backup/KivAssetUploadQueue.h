#pragma once

#include "backup/KivAssetEntity.h"
#include "platform/ui/DelegateRef.h"
#include "storage/FileMngVCDelegate.h"

#include <QList>
#include <QString>
#include <functional>

// How the photo and video pickers hand their marked entries to the upload
// manager: each marked entry becomes one file upload named after its stored
// file, into the target folder, queued from a background worker.
class KivAssetUploadQueue {
public:
    KivAssetUploadQueue() = delete;

    struct Upload {
        QString pathInPhone; // the asset's URL
        QString pathInRouter;
        bool operator==(const Upload&) const = default;
    };

    // The uploads of the marked entries, in list order. Skipped: an entry
    // without an asset or without a stored file, and one whose file name
    // cannot be a name in the target folder.
    static QList<Upload> uploadsFor(const QList<KivAssetEntityPtr>& entries,
                                    const QString& uploadTargetPath);

    // Hands the uploads to the upload manager on a background worker; returns at once.
    static void startInBackground(const QList<Upload>& uploads);

    // A picker's confirmed upload: the marked entries queued, then the picker
    // leaves, then the browser is told once. The browser may pop itself in
    // turn, so nothing of the picker is used after leave. When none of the
    // marked entries can be uploaded, the user is told so and the picker
    // stays. True when something was queued.
    static bool startThenLeave(const QList<KivAssetEntityPtr>& entries,
                               const QString& uploadTargetPath,
                               platform::DelegateRef<FileMngVCDelegate> browser,
                               const std::function<void()>& leave);
};
