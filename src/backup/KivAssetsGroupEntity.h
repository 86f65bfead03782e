#pragma once

#include "platform/media/PhotoLibrary.h"

#include <QList>
#include <QObject>
#include <functional>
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

// Reads every album of the library and hands the whole list, in the order
// above, to the main thread in one go, so that a grid is filled once rather
// than once per album; or the library's refusal. Nothing is called once
// context is gone.
void loadAlbumEntries(QObject* context,
                      std::function<void(const QList<KivAssetsGroupEntityPtr>& albums)> loaded,
                      std::function<void(const QString& error)> failed);
