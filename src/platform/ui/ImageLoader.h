#pragma once

#include <QImage>
#include <QUrl>

// Puts a picture from the network into an image view: the placeholder at once,
// the picture once it has arrived. Pictures are kept in ImageCache::shared()
// under the URL's text, so a picture loaded once shows at once afterwards.
// Only http(s) URLs are fetched. A view that is given another picture since
// (a reused cell's) is left alone when the earlier one arrives; views that
// wait for one URL share one request. Main thread only.

namespace platform {

class ImageView;

class ImageLoader {
public:
    // The defaults are the cap on every picture a peer sends (logos,
    // portraits, the captcha): what a picture there can need, and no more.
    struct Limits {
        // Inactivity limit of the request.
        int timeoutMs = 15000;
        // Larger answers are dropped; the placeholder stays.
        qint64 maxBytes = 512 * 1024;
        // Pictures with more pixels on a side are dropped before decoding.
        int maxSide = 1024;
    };

    ImageLoader() = delete;

    // An empty or non-http(s) URL only shows the placeholder.
    static void setImage(ImageView* view, const QUrl& url, const QImage& placeholder,
                         const Limits& limits);
    // Requests still running (tests).
    static int pendingCount();
    // The URL the view shows or waits for; empty when none.
    static QUrl urlOf(const ImageView* view);
    // The picture from an answer's bytes; null when it is no picture within the limits.
    static QImage decode(const QByteArray& data, const Limits& limits);
    // The same within the default limits, the cap on a peer's picture.
    static QImage decode(const QByteArray& data);
};

} // namespace platform
