#pragma once

#include "platform/PhotoLibrary.h"

#include <QList>
#include <memory>

// One album of a list of albums, with its mark (chosen for backup, or marked
// for upload).
class KivAssetsGroupEntity {
public:
    explicit KivAssetsGroupEntity(platform::AssetsGroupPtr group = nullptr, bool isSelect = false)
        : group(std::move(group))
        , isSelect(isSelect) {}

    platform::AssetsGroupPtr group;
    bool isSelect = false;
};

using KivAssetsGroupEntityPtr = std::shared_ptr<KivAssetsGroupEntity>;

// Adds the album unmarked to a list of albums: the saved photos first, the
// others in the order the library gives them.
void addAlbumEntry(QList<KivAssetsGroupEntityPtr>& albums, const platform::AssetsGroupPtr& group);
