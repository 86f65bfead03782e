#pragma once

#include "platform/PhotoLibrary.h"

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
