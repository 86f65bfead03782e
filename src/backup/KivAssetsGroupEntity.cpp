#include "backup/KivAssetsGroupEntity.h"

void addAlbumEntry(QList<KivAssetsGroupEntityPtr>& albums, const platform::AssetsGroupPtr& group) {
    auto entry = std::make_shared<KivAssetsGroupEntity>(group, false);
    if (group->type() == platform::GroupType::SavedPhotos)
        albums.prepend(entry);
    else
        albums.append(entry);
}
