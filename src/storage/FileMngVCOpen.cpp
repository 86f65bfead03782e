// The folder browser's thumbnails and the opening of its entries.

#include "storage/FileMngVC.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/KivBigImgReq.h"
#include "core/Env.h"
#include "core/WeLog.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TableView.h"
#include "storage/ThumbnailListAnswer.h"

#include <QImage>

namespace {

bool hasCachedImage(platform::ImageCache& cache, const QString& key) {
    return !cache.imageFromMemoryCache(key).isNull() || cache.diskImageExists(key);
}

} // namespace

// ---- thumbnails ----

void FileMngVC::requestThumbnails(const QList<KivFileListResp>& pageEntries) {
    platform::ImageCache& cache = platform::ImageCache::shared();
    KivBigImgReq request;
    for (const KivFileListResp& entry : pageEntries) {
        if (!Env::isPictureFile(entry) && !Env::isVideoFile(entry))
            continue;
        if (hasCachedImage(cache, entry.path + FileListCell::kThumbSuffix))
            continue;
        request.listArray.append(QVariantMap{{QStringLiteral("path"), entry.path}});
        m_thumbImgPathArray.append(entry.path);
    }
    if (request.listArray.isEmpty())
        return;
    request.quality = QStringLiteral("60");
    request.height = QStringLiteral("36");
    request.width = QStringLiteral("36");
    m_api->getThumbnailList(request);
}

void FileMngVC::thumbnailListAnswer(const platform::HttpRequest& request) {
    if (request.statusCode != 200)
        return;
    WELOG("GetThumbnailList");
    if (request.responseData.isEmpty())
        return;
    // Several pages may be waiting for their thumbnails: each answer's
    // indexes point into the list its own request sent.
    const QStringList asked = ThumbnailListAnswer::pathsOfRequest(request.body);
    const ThumbnailListAnswer::Reading reading = ThumbnailListAnswer::read(
        request.responseData, asked.size(), ThumbnailListAnswer::EmptyRecord::Ends);
    platform::ImageCache& cache = platform::ImageCache::shared();
    for (const ThumbnailListAnswer::Record& record : reading.records) {
        WELOG("the uid: %1", record.index);
        QImage image;
        if (!image.loadFromData(record.data))
            continue;
        const QString key = asked.at(record.index) + FileListCell::kThumbSuffix;
        if (!hasCachedImage(cache, key))
            cache.storeImage(image, key, record.data);
    }
    m_fileListTable->reloadData();
}
