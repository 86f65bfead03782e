/*
 * Turns a picker's marked entries into pairs of phone and router paths and passes them to the
 * shared upload manager. startThenLeave runs the sequence: uploadsFor builds the whole list on the
 * calling thread, startInBackground gives a worker its own copy, and then the picker leaves and
 * the browser is told. The pairs are plain strings, so the worker needs neither the entries nor
 * their assets.
 */
#include "backup/KivAssetUploadQueue.h"

#include "backup/KivUploadTargetPath.h"
#include "core/WeLog.h"
#include "platform/system/Background.h"
#include "transfer/KivFileUploadManager.h"

QList<KivAssetUploadQueue::Upload>
KivAssetUploadQueue::uploadsFor(const QList<KivAssetEntityPtr>& entries,
                                const QString& uploadTargetPath) {
    QList<Upload> uploads;
    for (const KivAssetEntityPtr& entry : entries) {
        if (!entry || !entry->isSelect || !entry->asset)
            continue;
        const platform::AssetRepresentation& representation = entry->asset->defaultRepresentation();
        if (!representation.isValid() || representation.url().isEmpty()) {
            WELOG("upload skipped, no stored file for %1", entry->asset->id());
            continue;
        }
        const QString routerPath =
            KivUploadTargetPath::join(uploadTargetPath, representation.filename());
        // A null path is join's refusal of the name; only this entry is dropped and the loop goes
        // on.
        if (routerPath.isNull())
            continue;
        uploads.append({representation.url().toString(), routerPath});
    }
    return uploads;
}

void KivAssetUploadQueue::startInBackground(const QList<Upload>& uploads) {
    if (uploads.isEmpty())
        return;
    // A photo's existence check waits for the photo library, so the queuing
    // stays off the main thread.
    platform::runInBackground([uploads] {
        for (const Upload& upload : uploads)
            KivFileUploadManager::shared().startUploadFile(upload.pathInPhone, upload.pathInRouter);
    });
}

bool KivAssetUploadQueue::startThenLeave(const QList<KivAssetEntityPtr>& entries,
                                         const QString& uploadTargetPath,
                                         platform::DelegateRef<FileMngVCDelegate> browser,
                                         const std::function<void()>& leave) {
    const QList<Upload> uploads = uploadsFor(entries, uploadTargetPath);
    if (uploads.isEmpty()) {
        // Returning before leave() keeps the picker on screen with its marks.
        KivUploadTargetPath::tellNamesRefused();
        return false;
    }
    startInBackground(uploads);
    leave();
    // Resolved only after leave(), as the delegate may have gone by then.
    if (FileMngVCDelegate* target = browser.get())
        target->onFileUploadAnimation();
    return true;
}
