/*
 * Fetches thumbnails on a few worker threads and gives them to image views on the main thread.
 * setImage() marks the view with the key it now wants, answers from the memory cache if it can and
 * otherwise queues the key with the Decoder. startMore() moves queued keys to the pool; arrived()
 * then stores the image, serves the waiting views and starts more work. The Decoder's tables have
 * no lock, because the workers use just their own copies of key, asset and side.
 */
#include "platform/ui/AssetThumbnails.h"

#include "platform/system/MainThread.h"
#include "platform/system/Timing.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QtMath>
#include <algorithm>

namespace platform {

namespace {

// Dynamic property holding the key of the thumbnail the view wants now; a result with another key
// is not shown in it.
constexpr const char* kKeyProperty = "vuz_asset_thumbnail";

// One entry for a key, from the first request until its image arrives or no view wants it.
struct Waiting {
    AssetPtr asset;
    int side = 0;
    QList<QPointer<ImageView>> views;
    bool decoding = false;
};

bool wants(const ImageView* view, const QString& key) {
    return view && view->property(kKeyProperty).toString() == key;
}

// Lives for the whole process; its workers are stopped with the application.
class Decoder {
public:
    static Decoder& instance() {
        static Decoder* self = new Decoder;
        return *self;
    }

    void request(const QString& key, const AssetPtr& asset, int side, ImageView* view) {
        if (m_unreadable.contains(key))
            return;
        Waiting& entry = m_waiting[key];
        if (!entry.asset) {
            entry.asset = asset;
            entry.side = side;
        }
        if (!entry.views.contains(view))
            entry.views.append(view);
        // Asking again moves a queued key to the end: requests for A, B and A leave B, A, so A is
        // decoded first. A key being decoded just gains the view.
        if (!entry.decoding) {
            m_newestLast.removeAll(key);
            m_newestLast.append(key);
        }
        startMore();
    }

    int pendingCount() const { return int(m_waiting.size()); }

    void clear() {
        // Queued and running decodes go on, and their images enter the cache afterwards.
        m_unreadable.clear();
        ImageCache::shared().clearMemory();
    }

private:
    // Half the ideal thread count, kept between 1 and 4: 1 core gives 1 thread, 6 give 3, 16 give
    // 4.
    Decoder() {
        // Leaves cores for the main thread and the transfers.
        m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
        qAddPostRoutine(&Decoder::stopAtExit);
    }

    static void stopAtExit() {
        Decoder& self = instance();
        // The flag comes first so that startMore() starts nothing new; then the decodes already
        // running are waited for.
        self.m_stopped = true;
        self.m_newestLast.clear();
        self.m_pool.waitForDone();
    }

    void startMore() {
        while (!m_stopped && m_running < m_pool.maxThreadCount() && !m_newestLast.isEmpty()) {
            const QString key = m_newestLast.takeLast();
            auto it = m_waiting.find(key);
            if (it == m_waiting.end() || it->decoding)
                continue;
            // Views that were destroyed or have moved on to another key are dropped just before
            // the decode would start.
            it->views.removeIf([&key](const QPointer<ImageView>& v) { return !wants(v, key); });
            if (it->views.isEmpty()) {
                m_waiting.erase(it);
                continue;
            }
            it->decoding = true;
            // Lowered again in arrived(), so a decode holds its slot until its result has been
            // handled.
            ++m_running;
            m_pool.start([key, asset = it->asset, side = it->side] {
                const QImage image = asset->thumbnail(side);
                runOnMain([key, image] { instance().arrived(key, image); });
            });
        }
    }

    void arrived(const QString& key, const QImage& image) {
        --m_running;
        // Taken out before the views are served; views that joined during the decode are in the
        // entry too.
        const Waiting entry = m_waiting.take(key);
        if (image.isNull()) {
            // The views show their placeholder already.
            m_unreadable.insert(key);
        } else {
            ImageCache::shared().storeImage(image, key, {}, false);
            for (const QPointer<ImageView>& view : entry.views)
                if (wants(view, key))
                    view->setImage(image);
        }
        startMore();
    }

    QThreadPool m_pool;
    QHash<QString, Waiting> m_waiting;
    // Keys not being decoded yet, the latest asked for last.
    QList<QString> m_newestLast;
    QSet<QString> m_unreadable;
    int m_running = 0;
    bool m_stopped = false;
};

} // namespace

void AssetThumbnails::setImage(ImageView* view, const AssetPtr& asset, double side,
                               const QImage& placeholder) {
    platform::assertMainThread("AssetThumbnails::setImage");
    if (!view)
        return;
    // Rounded up to whole pixels: 75 points at a ratio of 1.5 make 112.5, so 113. The number is
    // part of the key, so other sizes are decoded separately.
    const int pixels = qCeil(side * view->devicePixelRatioF());
    if (!asset || pixels <= 0) {
        // Without a key the view refuses a decode still under way for its earlier asset.
        view->setProperty(kKeyProperty, QVariant());
        view->setImage(placeholder);
        return;
    }
    const QString key =
        QStringLiteral("asset-thumbnail:%1|%2").arg(asset->cacheKey(), QString::number(pixels));
    // Must come before request(), which may drop at once any view whose property does not hold the
    // key.
    view->setProperty(kKeyProperty, key);
    const QImage cached = ImageCache::shared().imageFromMemoryCache(key);
    if (!cached.isNull()) {
        view->setImage(cached);
        return;
    }
    view->setImage(placeholder);
    Decoder::instance().request(key, asset, pixels, view);
}

int AssetThumbnails::pendingCount() {
    platform::assertMainThread("AssetThumbnails::pendingCount");
    return Decoder::instance().pendingCount();
}

void AssetThumbnails::clear() {
    platform::assertMainThread("AssetThumbnails::clear");
    Decoder::instance().clear();
}

} // namespace platform
