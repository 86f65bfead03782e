/*
 * Carries out one backup pass: it goes through the chosen albums and queues an upload for each
 * photo that is not in the done list and can be prepared. The library hands over albums on its own
 * thread into a shared Delivery, and main() takes them out in batches on the worker thread. Each
 * chosen album goes to queueUploadsOf, which adds the uploads to the same queue the pass runs in.
 * The pass does not wait for them; their results go to the delegate.
 */
#include "backup/KivAlbumBackupOperation.h"

#include "backup/KivAlbumBackupManager.h"
#include "backup/KivBackupAlbumRules.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "platform/system/Timing.h"
#include "transfer/KivFileDb.h"
#include "transfer/KivUploadFileItem.h"

#include <QSet>
#include <condition_variable>
#include <mutex>

namespace {

// The library's albums, handed from its delivery thread to the pass's worker.
struct Delivery {
    // Guards the two fields below; the condition variable wakes the worker after each change to
    // them.
    std::mutex mutex;
    std::condition_variable changed;
    QList<platform::AssetsGroupPtr> groups;
    // Set by the null group that closes the listing or by the library's failure, so the worker
    // stops waiting in either case.
    bool ended = false;
};

// Drops trailing slashes from the folder first: "/photos//", "Trip" and "1.jpg" give
// "/photos/Trip/1.jpg", and the folder "/" gives "/Trip/1.jpg". Album and file are joined
// unchecked, so the caller tests them beforehand.
QString joinRouterPath(const QString& folder, const QString& album, const QString& file) {
    QString path = folder;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path + QLatin1Char('/') + album + QLatin1Char('/') + file;
}

} // namespace

KivAlbumBackupOperation::KivAlbumBackupOperation(platform::OperationQueue* operationQueue,
                                                 std::weak_ptr<KivUploadFileDelegate> delegate)
    : m_operationQueue(operationQueue)
    , m_delegate(std::move(delegate)) {}

void KivAlbumBackupOperation::main() {
    WeLog::output(__FILE__, __LINE__, QStringLiteral("main begin..."));
    Env& env = Env::sharedEnv();
    const QStringList chosen = env.getBackupArea();
    if (chosen.isEmpty())
        return;
    // Read once, so that all uploads of this pass go under the same folder even if the setting
    // changes meanwhile.
    const QString backupAlbumPath = env.getValueForKey(SettingsKeys::kBackupAlbumPath).toString();

    // Shared with both callbacks, because a cancelled pass may leave main() while the library is
    // still delivering.
    auto delivery = std::make_shared<Delivery>();
    Env::defaultAssetsLibrary()->enumerateGroups(
        platform::GroupType::All,
        [delivery](const platform::AssetsGroupPtr& group, bool*) {
            std::lock_guard lock(delivery->mutex);
            if (group)
                delivery->groups.append(group);
            else
                delivery->ended = true;
            delivery->changed.notify_all();
        },
        [delivery](const QString&) {
            std::lock_guard lock(delivery->mutex);
            delivery->ended = true;
            delivery->changed.notify_all();
        });
    WeLog::output(__FILE__, __LINE__, QStringLiteral("main end..."));

    // The photos are read and their uploads made here, not on the library's
    // thread: making an upload asks the library about the photo and waits.
    int next = 0;
    for (;;) {
        QList<platform::AssetsGroupPtr> ready;
        bool ended = false;
        {
            std::unique_lock lock(delivery->mutex);
            // The 50 ms limit lets the loop notice a cancel even when the library stays silent;
            // after a timeout the batch is simply empty.
            delivery->changed.wait_for(lock, std::chrono::milliseconds(50), [&] {
                return delivery->ended || delivery->groups.size() > next;
            });
            // Takes only the albums not seen yet: with 3 delivered and next at 2, mid(2) yields
            // the third and next becomes 3. The end flag is read under the same lock, so no album
            // delivered before the end is missed. The copy lets the library go on delivering while
            // the uploads are made.
            ready = delivery->groups.mid(next);
            next = int(delivery->groups.size());
            ended = delivery->ended;
        }
        for (const platform::AssetsGroupPtr& group : ready) {
            const QString album = KivBackupAlbumRules::chosenNameOf(*group, chosen);
            if (!album.isNull())
                queueUploadsOf(group, album, backupAlbumPath);
        }
        // A stop, or the end of the process, ends the wait for the library.
        if (ended || isCancelled())
            return;
    }
}

void KivAlbumBackupOperation::queueUploadsOf(const platform::AssetsGroupPtr& group,
                                             const QString& album, const QString& backupAlbumPath) {
    Env& env = Env::sharedEnv();
    if (!KivAlbumBackupManager::isSafePathComponent(album)) {
        WeLog::output(__FILE__, __LINE__, QStringLiteral("album name not usable on the router: %1"),
                      album);
        return;
    }
    // Both lists are read once per album and turned into sets, as each photo is looked up in them.
    const QSet<QString> done = [&] {
        const QStringList list = env.getBackupAreaProgress(album);
        return QSet<QString>(list.begin(), list.end());
    }();
    const QSet<QString> inDoubt = [&] {
        const QStringList list = KivAlbumBackupManager::photosInDoubt(album);
        return QSet<QString>(list.begin(), list.end());
    }();
    group->setAssetsFilter(platform::AssetsFilter::AllPhotos);
    // The photos are collected first, so that uploads are made after the enumeration has ended and
    // not inside its callback.
    QList<platform::AssetPtr> photos;
    group->enumerateAssets(
        [&photos](const platform::AssetPtr& asset, int, bool*) { photos.append(asset); });
    for (const platform::AssetPtr& asset : photos) {
        // After a cancel the remaining photos are passed over and no further upload is queued.
        if (isCancelled())
            continue;
        const platform::AssetRepresentation& representation = asset->defaultRepresentation();
        const QString fileName = representation.filename();
        if (KivBackupAlbumRules::isDone(done, *asset))
            continue;
        // The name becomes the last part of the router path; one that does not fit is logged and
        // skipped, and the rest of the album goes on.
        if (!KivAlbumBackupManager::isSafePathComponent(fileName)) {
            WeLog::output(__FILE__, __LINE__,
                          QStringLiteral("photo name not usable on the router: %1"), fileName);
            continue;
        }
        KivFileDb* store = KivFileDb::shared();
        if (!store)
            continue;
        const auto record = store->makeUploadFile(representation.url().toString(), false,
                                                  joinRouterPath(backupAlbumPath, album, fileName));
        if (!record)
            continue;
        // The engine builds the done and in-doubt entries from this name and files them under the
        // album name, so both must be set before the upload can report.
        record->setFileShortName(fileName);
        record->setAlbumFolderName(album);
        // With the size the upload reads, it names the photo in the done list.
        record->setCreateTime(KivBackupAlbumRules::photoDate(*asset));
        // An earlier upload of it may have reached the router unanswered.
        record->setBlockInDoubt(inDoubt.contains(KivBackupAlbumRules::doneEntryOf(*asset)));
        const KivUploadFileItemPtr item = KivUploadFileItem::initWithUploadRecord(record);
        if (!item)
            continue;
        // Set before the item is queued, since it may start as soon as it is added.
        item->setCallback(m_delegate);
        item->setQueuePriority(platform::Operation::Normal);
        // The items count as queued operations, so the engine starts no new pass until the last of
        // them has left the queue.
        m_operationQueue->addOperation(item);
    }
}
