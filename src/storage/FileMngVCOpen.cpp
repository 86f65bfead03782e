// The folder browser's thumbnails and the opening of its entries.

#include "storage/FileMngVC.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/KivBigImgReq.h"
#include "core/CFormat.h"
#include "core/Env.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/media/MediaPlayer.h"
#include "platform/system/DeviceInfo.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TableView.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"
#include "storage/FileOpenRules.h"
#include "storage/FilePhotoBrowserVC.h"
#include "storage/KivFilePreViewController.h"
#include "storage/ThumbnailListAnswer.h"
#include "transfer/KivDownloadMainHop.h"
#include "transfer/KivFileDb.h"
#include "transfer/KivFileDownloadManager.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Asks the router for missing thumbnails and opens a tapped entry in the way FileOpenRules chooses
// for its kind. Thumbnails meet the rows in the shared image cache, under the entry's path plus
// FileListCell::kThumbSuffix. A tap runs from fileCellPress to openEntry, which lists a folder in
// place, pushes the picture viewer, asks for a stream address or starts a document fetch. The last
// two end later: streamUrlAnswer presents the player, and fileDidFinish or fileDidFail takes the
// document's progress overlay down. The screen holds one document item and one player, and the
// next replaces each.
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
        // A thumbnail held in memory or on disk is not asked for again: a page with 40 pictures of
        // which 30 are cached asks for 10.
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
    // The records' indexes are used with asked.at() below, which needs them inside the list, so
    // the reading is given the number of paths asked for.
    const ThumbnailListAnswer::Reading reading = ThumbnailListAnswer::read(
        request.responseData, asked.size(), ThumbnailListAnswer::EmptyRecord::Ends);
    platform::ImageCache& cache = platform::ImageCache::shared();
    for (const ThumbnailListAnswer::Record& record : reading.records) {
        WELOG("the uid: %1", record.index);
        // A router's picture is decoded within the cap on every peer picture.
        const QImage image = platform::ImageLoader::decode(record.data);
        // A picture that does not decode is passed over alone; the other records of the answer are
        // still stored.
        if (image.isNull())
            continue;
        // The key must be built just as in requestThumbnails, or the cache lookup there would miss
        // and ask for the same picture at each listing.
        const QString key = asked.at(record.index) + FileListCell::kThumbSuffix;
        if (!hasCachedImage(cache, key))
            cache.storeImage(image, key, record.data);
    }
    m_fileListTable->reloadData();
}

// ---- opening entries ----

void FileMngVC::fileCellPress(FileListCell* cell) {
    // When m_opsType is 1 or 2 the chosen entries outlive the tap, so walking into another folder
    // does not lose them.
    if (m_opsType != 1 && m_opsType != 2)
        m_selectedFileArray.clear();
    cancelSelectStatus();
    // A cell that has left the table, or a row past the end of a list that has shrunk since, opens
    // nothing.
    const platform::IndexPath row = m_fileListTable->indexPathForCell(cell);
    if (!row.isValid() || row.row >= m_fileListArray.size())
        return;
    openEntry(m_fileListArray.at(row.row));
}

void FileMngVC::openEntry(const KivFileListResp& entry) {
    switch (FileOpenRules::openByKind(entry, Env::sharedEnv().isRemoteMode())) {
    case FileOpenRules::Kind::Folder:
        // The path is set before the listing, which is of the current folder. entry may refer into
        // m_fileListArray, so it is not read again once a new listing has begun.
        m_fpathString = entry.path;
        if (!m_fpathString.isEmpty())
            loadFirstNetData();
        break;
    case FileOpenRules::Kind::Stream:
        // The overlay goes up only when a request is on its way; otherwise no answer would come
        // and the toast is all that follows.
        if (m_api->getStreamUrlWithPath(entry.path))
            m_popView->showProgress(this);
        else
            KivRazAvIvUIOps::showToastMessage(platform::localized("error_network_error"), this);
        break;
    case FileOpenRules::Kind::Picture:
        openPicture(entry);
        break;
    case FileOpenRules::Kind::Document:
        openDocument(entry);
        break;
    case FileOpenRules::Kind::AtHomeOnly:
        KivRazAvIvUIOps::showToastMessage(platform::localized("file_open_at_home_only"), this);
        break;
    case FileOpenRules::Kind::Nothing:
        break;
    }
}

void FileMngVC::openPicture(const KivFileListResp& entry) {
    auto* viewer = new FilePhotoBrowserVC;
    viewer->setPhotoDataSource(m_photoArray, entry);
    KivRazAvIvUIOps::pushToViewController(viewer);
}

void FileMngVC::openDocument(const KivFileListResp& entry) {
    // Tested before anything changes, so a document over the limit leaves an earlier fetch running
    // and shows no overlay.
    if (FileOpenRules::isDocumentTooBig(entry.size)) {
        auto* alert =
            new platform::AlertView(platform::localized("prompt_warm_text"),
                                    core::withInt(platform::localized("prompt_file_too_big"),
                                                  FileOpenRules::kDocumentLimitShown),
                                    nullptr, platform::localized("prompt_confirm_text"));
        alert->show();
        return;
    }
    // Shown before the early ends below, because fileDidFinish and fileDidFail both begin by
    // hiding it.
    m_popView->showProgress(this);
    stopDocumentFetch();
    KivFileDb* store = KivFileDb::shared();
    // record may be null when there is no store; it is read only after item has been found to
    // exist.
    const KivFileDownloadRecordPtr record =
        store ? store->makeDownlodFile(entry, false, false) : nullptr;
    KivDownloadFileItemPtr item = KivDownloadFileItem::initWithDownloadRecord(record);
    if (!item) {
        // Nothing will report: the overlay must not stay, and the tap must
        // not seem to have gone unheard.
        fileDidFail(entry.path);
        return;
    }
    if (record->fileSize() == 0) {
        // An empty file is complete once made; its task would end without a word.
        fileDidFinish(record->fullPathInPhone());
        return;
    }
    m_dloadItem = item;
    // The copy an earlier view left complete opens without a fetch.
    m_dloadItem->setIsFileSizeOk(m_dloadItem->getIsFileSizeOk());
    m_dloadItem->setQueuePriority(FileOpenRules::kViewFetchPriority);
    m_dloadHop = std::make_shared<KivDownloadMainHop>(
        this, [this](const QString& path) { fileDidFinish(path); },
        [this](const QString& path) { fileDidFail(path); });
    // Priority and callback are in place before the start, so even a fetch that ends at once has
    // somewhere to report.
    m_dloadItem->setCallback(m_dloadHop);
    KivFileDownloadManager::shared().startDownloadItem(m_dloadItem);
}

// May be called with no fetch held. It lets go of the item only; m_dloadHop stays until the next
// fetch replaces it.
void FileMngVC::stopDocumentFetch() {
    if (m_dloadItem)
        m_dloadItem->stop();
    m_dloadItem.reset();
}

void FileMngVC::fileDidFinish(const QString& localPath) {
    m_popView->hideProgress();
    auto* preview = new KivFilePreViewController;
    preview->setFileAbsolutePath(QUrl::fromLocalFile(localPath));
    KivRazAvIvUIOps::pushToViewController(preview);
}

void FileMngVC::fileDidFail(const QString&) {
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastMessage(platform::localized("file_fetch_failed"), this);
}

void FileMngVC::streamUrlAnswer(const platform::HttpRequest& request) {
    // An answer that names no address the player may be given ends in the
    // same words the player has for a file it cannot play.
    const auto cannotPlay = [this] {
        KivRazAvIvUIOps::showToastMessage(platform::localized("player_cannot_play"), this);
    };
    if (request.statusCode != 200) {
        cannotPlay();
        return;
    }
    // A body that is not a JSON object reads as an empty object, so a missing url is an empty
    // string before decoding and the check below decides on the result.
    const QJsonObject answer = QJsonDocument::fromJson(request.responseData).object();
    const QString url = XolUtils::urlDecodedString(answer.value(QStringLiteral("url")).toString());
    WELOG("the stream url: %1", WeLog::maskAnswer(url));
    // The address comes from the router: only its own file service may be
    // played, so a file on the phone or another host never reaches the player.
    const QString fileHost = QUrl(VuzAvuruzApi::urlNotRemoteFile()).host();
    if (!FileOpenRules::isPlayableStream(url, fileHost)) {
        WELOG("stream url refused");
        cannotPlay();
        return;
    }
    const platform::MediaPlayerOptions options =
        FileOpenRules::playerParams(url, platform::DeviceInfo::isPhone());
    // The earlier player leaves without animation before the new one is presented. deleteLater
    // puts its end off until control is back in the event loop, as it may still have work in
    // progress.
    if (m_movieVC) {
        platform::MediaPlayer* held = m_movieVC;
        if (held->presentingViewController())
            held->dismissViewController(false);
        held->deleteLater();
    }
    auto* player = new platform::MediaPlayer(QUrl(url), options, this);
    player->setFromOtherApp(false);
    m_movieVC = player;
    presentViewController(player, true);
}
