#pragma once

#include "platform/media/PhotoLibrary.h"

#include <memory>

// One photo or video of a picker's list, with its upload mark.
class KivAssetEntity {
public:
    explicit KivAssetEntity(platform::AssetPtr asset = nullptr)
        : asset(std::move(asset)) {}

    platform::AssetPtr asset;
    bool isSelect = false;
};

using KivAssetEntityPtr = std::shared_ptr<KivAssetEntity>;
