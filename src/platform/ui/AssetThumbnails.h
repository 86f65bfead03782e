#pragma once

#include "platform/media/PhotoLibrary.h"

#include <QImage>

// Puts a photo-library asset's thumbnail into an image view, for grids that
// show many pictures at once: a thumbnail decoded before shows at once, others
// show the placeholder until a worker thread has decoded them. Decoded
// thumbnails stay in ImageCache::shared()'s memory; a picture that cannot be
// read is remembered as such and keeps the placeholder. Views that wait for one
// thumbnail share one decode; a view given another asset since (a reused
// cell's) is left alone when the earlier one arrives, and a thumbnail no view
// waits for any more is not decoded at all. The newest request is decoded
// first, so the cells on screen come before those scrolled past. Main thread only.

namespace platform {

class ImageView;

class AssetThumbnails {
public:
    AssetThumbnails() = delete;

    // side: the view's side in points; the thumbnail is decoded at that many
    // of the view's pixels. A null asset only shows the placeholder.
    static void setImage(ImageView* view, const AssetPtr& asset, double side,
                         const QImage& placeholder);
    // Thumbnails asked for and not yet handed over (tests, benchmarks).
    static int pendingCount();
    // Forgets every decoded thumbnail and every unreadable picture (benchmarks).
    static void clear();
};

} // namespace platform
