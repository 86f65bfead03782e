#pragma once

#include <optional>

namespace platform {

// What an opener may ask of the media player beyond the address; a value left
// unset keeps the player's own default.
struct MediaPlayerOptions {
    std::optional<double> minBufferedSeconds;
    std::optional<bool> deinterlace;

    bool operator==(const MediaPlayerOptions&) const = default;
};

} // namespace platform
