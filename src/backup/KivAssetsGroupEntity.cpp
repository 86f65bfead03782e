/*
 * Gathers the library's groups first and makes album entries of them afterwards, in a single block
 * on the main thread. A refusal by the library takes the same way to that thread.
 */
#include "backup/KivAssetsGroupEntity.h"

#include "core/Env.h"
#include "platform/system/Timing.h"

#include <QPointer>

void addAlbumEntry(QList<KivAssetsGroupEntityPtr>& albums, const platform::AssetsGroupPtr& group) {
    auto entry = std::make_shared<KivAssetsGroupEntity>(group, false);
    // With A, the saved photos S and B arriving in that order, the list grows as A, then S A, then
    // S A B.
    if (group->type() == platform::GroupType::SavedPhotos)
        albums.prepend(entry);
    else
        albums.append(entry);
}

void loadAlbumEntries(QObject* context,
                      std::function<void(const QList<KivAssetsGroupEntityPtr>& albums)> loaded,
                      std::function<void(const QString& error)> failed) {
    // Filled on the library's thread only, handed over once complete.
    auto groups = std::make_shared<QList<platform::AssetsGroupPtr>>();
    const QPointer<QObject> guard(context);
    Env::defaultAssetsLibrary()->enumerateGroups(
        platform::GroupType::All,
        [groups, guard, loaded = std::move(loaded)](const platform::AssetsGroupPtr& group, bool*) {
            // A null group ends the enumeration. Nothing is appended after it, so the main thread
            // can read the shared list without a lock.
            if (group) {
                groups->append(group);
                return;
            }
            platform::runOnMain([groups, guard, loaded] {
                // Tested inside the posted block, since the context can go between posting and
                // running.
                if (!guard)
                    return;
                QList<KivAssetsGroupEntityPtr> albums;
                for (const platform::AssetsGroupPtr& g : std::as_const(*groups))
                    addAlbumEntry(albums, g);
                loaded(albums);
            });
        },
        [guard, failed = std::move(failed)](const QString& error) {
            platform::runOnMain([guard, failed, error] {
                if (guard)
                    failed(error);
            });
        });
}
