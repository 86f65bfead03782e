#include "platform/ui/ImageLoader.h"

#include "platform/HttpClient.h"
#include "platform/MainThread.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QList>
#include <QPointer>

namespace platform {

namespace {

constexpr const char* kUrlProperty = "vuz_image_url";

struct Waiting {
    QPointer<HttpTask> task;
    QList<QPointer<ImageView>> views;
};

QHash<QString, Waiting>& waiting() {
    static QHash<QString, Waiting> table;
    return table;
}

bool isFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void arrived(const QString& key, const HttpRequest& request, const ImageLoader::Limits& limits) {
    const Waiting entry = waiting().take(key);
    if (request.statusCode != 200 || request.responseData.size() > limits.maxBytes)
        return;
    const QImage image = ImageLoader::decode(request.responseData, limits);
    if (image.isNull())
        return;
    ImageCache::shared().storeImage(image, key, request.responseData);
    for (const QPointer<ImageView>& view : entry.views) {
        if (view && view->property(kUrlProperty).toString() == key)
            view->setImage(image);
    }
}

} // namespace

QImage ImageLoader::decode(const QByteArray& data, const Limits& limits) {
    if (data.isEmpty() || data.size() > limits.maxBytes)
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > limits.maxSide || size.height() > limits.maxSide)
        return {};
    return reader.read();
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
    if (it != waiting().end() && it->task) {
        it->views.append(view);
        return;
    }
    HttpRequest request;
    request.url = url;
    request.timeoutMs = limits.timeoutMs;
    auto done = [key, limits](const HttpRequest& answer) { arrived(key, answer, limits); };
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
