/*
 * Loads pictures for image views, with one table entry per URL being fetched. setImage marks the
 * view with the URL's text, tries the cache, and otherwise shows the placeholder and joins or
 * starts a request. When the answer comes, arrived takes the entry out, decodes the bytes within
 * the limits, stores them and hands the picture to the views that still carry the same mark. The
 * table has no lock, so code that touches it must stay on the main thread.
 */
#include "platform/ui/ImageLoader.h"

#include "platform/network/HttpClient.h"
#include "platform/system/MainThread.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QList>
#include <QPointer>
#include <optional>

namespace platform {

namespace {

constexpr const char* kUrlProperty = "vuz_image_url";

// Both pointers are weak: a view may be destroyed while its request runs, and a task that is gone
// reads as null.
struct Waiting {
    QPointer<HttpTask> task;
    QList<QPointer<ImageView>> views;
};

QHash<QString, Waiting>& waiting() {
    static QHash<QString, Waiting> table;
    return table;
}

// The deepest pixels a decoder makes of a peer's picture (16 bits a
// channel), and the unit of the reader's allocation limit.
constexpr qint64 kMaxBytesPerPixel = 8;
constexpr qint64 kMegabyte = 1024 * 1024;

// The logical screen of a GIF, from its header; none for other data.
std::optional<QSize> gifScreenSize(const QByteArray& data) {
    // Six signature bytes and four size bytes are needed. Width and height are little-endian, so
    // bytes 0x40 0x01 give 64 + 256 = 320; the quint8 cast keeps bytes above 127 from turning
    // negative.
    if (data.size() < 10 || !(data.startsWith("GIF87a") || data.startsWith("GIF89a")))
        return std::nullopt;
    const auto byte = [&data](int i) { return int(quint8(data[i])); };
    return QSize(byte(6) | byte(7) << 8, byte(8) | byte(9) << 8);
}

bool isFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void arrived(const QString& key, const HttpRequest& request, const ImageLoader::Limits& limits) {
    // Taken out before any check, so an answer that is dropped below leaves no entry behind and a
    // later setImage can ask again.
    const Waiting entry = waiting().take(key);
    if (request.statusCode != 200 || request.responseData.size() > limits.maxBytes)
        return;
    const QImage image = ImageLoader::decode(request.responseData, limits);
    if (image.isNull())
        return;
    ImageCache::shared().storeImage(image, key, request.responseData);
    for (const QPointer<ImageView>& view : entry.views) {
        // The mark differs once the view has been given another URL, and is empty once it was
        // given an unfetchable one.
        if (view && view->property(kUrlProperty).toString() == key)
            view->setImage(image);
    }
}

} // namespace

QImage ImageLoader::decode(const QByteArray& data, const Limits& limits) {
    if (data.isEmpty() || data.size() > limits.maxBytes || limits.maxSide <= 0)
        return {};
    auto withinCap = [&limits](const QSize& size) {
        return size.isValid() && size.width() <= limits.maxSide && size.height() <= limits.maxSide;
    };
    // A GIF is decoded to its whole screen, whatever size its first frame
    // (the size the reader announces) has.
    const std::optional<QSize> screen = gifScreenSize(data);
    if (screen && !withinCap(*screen))
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Any other header that says less than the decoder makes still leaves the
    // decoder no more room than a picture of the cap takes at its deepest.
    const qint64 capBytes = qint64(limits.maxSide) * limits.maxSide * kMaxBytesPerPixel;
    // Rounded up to whole megabytes, because Qt reads a limit of 0 as no limit: a maxSide of 1024
    // gives exactly 8, and a maxSide of 100 (80000 bytes) gives 1 instead of 0.
    reader.setAllocationLimit(int((capBytes + kMegabyte - 1) / kMegabyte));
    // A format that cannot tell its size beforehand yields an invalid QSize and is refused here
    // too.
    if (!withinCap(reader.size()))
        return {};
    const QImage image = reader.read();
    // Measured again, since the decoded picture can be larger than the header announced.
    return withinCap(image.size()) ? image : QImage();
}

QImage ImageLoader::decode(const QByteArray& data) {
    return decode(data, Limits());
}

void ImageLoader::setImage(ImageView* view, const QUrl& url, const QImage& placeholder,
                           const Limits& limits) {
    platform::assertMainThread("ImageLoader::setImage");
    if (!view)
        return;
    if (!isFetchable(url)) {
        // Clearing the mark makes a request still running for this view pass it by, so the
        // placeholder is not overwritten later.
        view->setProperty(kUrlProperty, QVariant());
        view->setImage(placeholder);
        return;
    }
    const QString key = url.toString(QUrl::FullyEncoded);
    view->setProperty(kUrlProperty, key);
    const QImage cached = ImageCache::shared().imageFromDiskCache(key);
    if (!cached.isNull()) {
        view->setImage(cached);
        return;
    }
    view->setImage(placeholder);
    auto it = waiting().find(key);
    // Only an entry with a live task is joined; otherwise a new request is started below.
    if (it != waiting().end() && it->task) {
        it->views.append(view);
        return;
    }
    HttpRequest request;
    request.url = url;
    request.timeoutMs = limits.timeoutMs;
    auto done = [key, limits](const HttpRequest& answer) { arrived(key, answer, limits); };
    // The whole entry goes, so its views keep their placeholders and the next setImage for this
    // URL starts afresh.
    auto failed = [key](const HttpRequest&) { waiting().remove(key); };
    HttpTask* task = HttpClient::start(request, done, failed);
    if (!task)
        return;
    Waiting& entry = waiting()[key];
    entry.task = task;
    entry.views = {view};
}

int ImageLoader::pendingCount() {
    platform::assertMainThread("ImageLoader::pendingCount");
    return int(waiting().size());
}

QUrl ImageLoader::urlOf(const ImageView* view) {
    platform::assertMainThread("ImageLoader::urlOf");
    return view ? QUrl(view->property(kUrlProperty).toString(), QUrl::StrictMode) : QUrl();
}

} // namespace platform
