/*
 * Shows a list of pictures in a pager, with a thumbnail strip along the bottom; each moves the
 * other. The list arrives through setPhotoDataSource, and the views are built when the screen
 * appears. Building the strip takes thumbnails from the disk cache and gathers the missing paths
 * in m_thumbArray, which are requested together. The answer passes through connectionSucessed to
 * placeThumbnails, which finds each path by its position in m_thumbArray, fills the cells and
 * stores the pictures. The order of that list must therefore not change while an answer is
 * pending.
 */
#include "storage/FilePhotoBrowserVC.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/KivBigImgReq.h"
#include "core/RequestTag.h"
#include "core/WeLog.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/widgets/quzView.h"
#include "storage/ThumbnailListAnswer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

FilePhotoBrowserVC::FilePhotoBrowserVC(QObject* parent)
    : ViewController(parent) {}

void FilePhotoBrowserVC::loadView() {
    auto* root = new platform::View;
    const QSizeF screen = platform::mainScreenSize();
    platform::setFrame(root, QRectF(0, 0, screen.width(), screen.height()));
    setView(root);
}

// Must be called before the screen appears, since the pager and strip are built from m_arr and
// m_currIndex at that point. Without a matching path the first photo is shown.
void FilePhotoBrowserVC::setPhotoDataSource(const QList<KivFileListResp>& photos,
                                            const KivFileListResp& current) {
    m_arr = photos;
    m_currIndex = 0;
    // The browser hands over entries of the same listing: the tapped one is
    // the entry of the same path (the last such, should a path repeat).
    for (int i = 0; i < m_arr.size(); ++i) {
        if (m_arr.at(i).path == current.path)
            m_currIndex = i;
    }
    WELOG("currIndex:%1", m_currIndex);
}

void FilePhotoBrowserVC::viewDidLoad() {
    platform::setBackgroundColor(view(), Qt::black);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    // Five cells span the screen: a width of 375 gives cells of 75. intView and the cells use this
    // value, so it has to be set before they are built.
    m_thumbWidth = platform::mainScreenSize().width() / 5;
}

void FilePhotoBrowserVC::viewDidAppear(bool) {
    // Nothing is presented over this screen, so it appears once.
    if (m_imgZoomView)
        return;
    m_thumbArray.clear();
    intView();
    const double w = platform::mainScreenSize().width();
    // Created after intView so that it is stacked above the pager. It is centred in the left third
    // of the screen: a width of 360 gives x = (120 - 52) / 2 = 34.
    m_backButton = new platform::Button(view());
    m_backButton->setImage(platform::imageNamed(QStringLiteral("player_back")));
    platform::setFrame(m_backButton, QRectF((w / 3 - 52) / 2, 30, 52, 40));
    connect(m_backButton, &platform::Button::touchUpInside, this, [this] { btnAction(); });
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_backButton->show();
}

void FilePhotoBrowserVC::intView() {
    QWidget* root = view();
    const QSizeF screen = platform::mainScreenSize();
    const double w = screen.width();
    const double h = screen.height();
    m_imgZoomView = new PhotoBrowserView(QRectF(0, 0, w, h), root);
    m_imgZoomView->setDelegate(this);
    m_imgZoomView->show();
    m_imgZoomView->updateImageDate(m_arr, m_currIndex);

    auto* strip = new HorizontalScroller(QRectF(0, h - m_thumbWidth, w, m_thumbWidth));
    platform::setBackgroundColor(strip, Qt::black);
    // The strip asks this delegate for its count and cells, so it is set before the reload below.
    strip->setDelegate(this);
    m_scroller = strip;
    platform::addSubview(root, strip);
    reloadScroller();
    // The strip's initial index is answered from m_currentAlbumIndex, which setPhotoDataSource
    // leaves alone; this call brings the tapped photo into place.
    m_scroller->scrollToIndex(m_currIndex);

    // The marker is a child of the root, not of the strip, so it stays over the middle cell's
    // place while the strip scrolls beneath it. At a width of 375 it starts at x = 150.
    m_frameMarker = new quzView(QRectF((platform::frame(root).width() - m_thumbWidth) / 2,
                                       h - m_thumbWidth, m_thumbWidth, m_thumbWidth),
                                root);
    m_frameMarker->show();
}

void FilePhotoBrowserVC::reloadScroller() {
    // Brings an index left from a longer list back into range: with 3 photos, 7 becomes 2.
    if (m_currentAlbumIndex < 0)
        m_currentAlbumIndex = 0;
    else if (m_currentAlbumIndex >= m_arr.size())
        m_currentAlbumIndex = int(m_arr.size()) - 1;
    m_scroller->reload();
}

void FilePhotoBrowserVC::viewWillDisappear(bool) {
    m_thumbArray.clear();
}

void FilePhotoBrowserVC::btnAction() {
    // Both delegates are detached before the pop, so neither view calls back into this object
    // while the screen is being taken down.
    if (m_imgZoomView)
        m_imgZoomView->setDelegate(nullptr);
    if (m_scroller)
        m_scroller->setDelegate(nullptr);
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

// ---- strip ----

long FilePhotoBrowserVC::numberOfViewsForHorizontalScroller(HorizontalScroller*) {
    return long(m_arr.size());
}

QWidget* FilePhotoBrowserVC::horizontalScrollerViewAtIndex(HorizontalScroller*, int index) {
    auto* cell = new platform::ImageView;
    platform::setFrame(cell, QRectF(0, 0, m_thumbWidth, m_thumbWidth));
    cell->setContentMode(platform::ImageView::ContentMode::AspectFill);
    const QString path = m_arr.value(index).path;
    // The key must be built just as placeThumbnails builds it when storing; otherwise stored
    // thumbnails would never be found and would be requested again.
    const QImage cached = platform::ImageCache::shared().imageFromDiskCache(path + kThumbSuffix);
    if (!cached.isNull())
        cell->setImage(cached);
    else
        m_thumbArray.append(path);
    // Every build asks once, at its last cell, for all that is still missing.
    if (index == m_arr.size() - 1 && !m_thumbArray.isEmpty()) {
        KivBigImgReq request;
        // The whole pending list is sent in its own order, including paths from an earlier build,
        // so that positions in the request equal positions in m_thumbArray.
        for (const QString& missing : std::as_const(m_thumbArray))
            request.listArray.append(QVariantMap{{QStringLiteral("path"), missing}});
        request.quality = QStringLiteral("80");
        request.height = QStringLiteral("80");
        request.width = QStringLiteral("80");
        m_api->getThumbnailList(request);
    }
    return cell;
}

void FilePhotoBrowserVC::horizontalScrollerClickedViewAtIndex(HorizontalScroller*, int index) {
    m_currentAlbumIndex = index;
    // The pager is moved and its label updated by separate calls; the index is the same in strip
    // and pager because both are built from m_arr.
    m_imgZoomView->scrollViewSetContentOffset(index);
    m_imgZoomView->progressLabelText(index);
}

std::optional<long> FilePhotoBrowserVC::initialViewIndexForHorizontalScroller(HorizontalScroller*) {
    return m_currentAlbumIndex;
}

// ---- pager ----

void FilePhotoBrowserVC::PhotoBrowserViewScrolledToIndex(PhotoBrowserView*, int index) {
    if (m_scroller)
        m_scroller->scrollToIndex(index);
}

// ---- answers ----

void FilePhotoBrowserVC::connectionSucessed(const platform::HttpRequest& request) {
    if (request.tag != RequestTag::kThumbnailList)
        return;
    if (request.statusCode != 200) {
        // Going through QVariant accepts the code as a number or as text: 1005 and "1005" both
        // give "1005". A body that is not a JSON object gives an empty code, and the message is
        // then null.
        const QString code = QJsonDocument::fromJson(request.responseData)
                                 .object()
                                 .value(QStringLiteral("error_code"))
                                 .toVariant()
                                 .toString();
        const QString message =
            code.isEmpty() ? QString() : platform::localized(code, QStringLiteral("ErrorCodes"));
        KivRazAvIvUIOps::showToastMessage(message);
        return;
    }
    if (request.responseData.isEmpty()) {
        // The strip stays hidden until a later answer brings a picture whose path is in m_arr;
        // placeThumbnails then shows it again.
        platform::setHidden(m_scroller, true);
        return;
    }
    placeThumbnails(request.responseData);
}

void FilePhotoBrowserVC::placeThumbnails(const QByteArray& body) {
    // The answer's indexes point into the pending list, which only grows
    // while the screen is shown and is emptied when it leaves.
    const ThumbnailListAnswer::Reading reading = ThumbnailListAnswer::read(
        body, m_thumbArray.size(), ThumbnailListAnswer::EmptyRecord::Skipped);
    platform::ImageCache& cache = platform::ImageCache::shared();
    // Cells are matched to photos by position, so this list has to be in the order of m_arr. With
    // no strip the list is empty, value(i) gives null and the cast skips the cell.
    const QList<QWidget*> cells = m_scroller ? m_scroller->viewArrays() : QList<QWidget*>();
    const int side = int(m_thumbWidth);
    for (const ThumbnailListAnswer::Record& record : reading.records) {
        // A router's picture is decoded within the cap on every peer picture.
        const QImage picture = platform::ImageLoader::decode(record.data);
        WELOG("thumb img %1 size: %2x%3 pixel", record.position, picture.width(), picture.height());
        // A picture that cannot be decoded leaves its cell as it was and is not stored.
        if (picture.isNull())
            continue;
        const QImage scaled =
            picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QString path = m_thumbArray.at(record.index);
        // The search goes on after a match, so a path that occurs twice fills both of its cells.
        for (int i = 0; i < m_arr.size(); ++i) {
            if (m_arr.at(i).path != path)
                continue;
            platform::setHidden(m_scroller, false);
            if (auto* cell = qobject_cast<platform::ImageView*>(cells.value(i)))
                cell->setImage(scaled);
        }
        const QString key = path + kThumbSuffix;
        // Stored only when neither memory nor disk holds the key. The cache receives the picture
        // and its bytes as they came, not the copy scaled to the cell.
        if (cache.imageFromMemoryCache(key).isNull() && !cache.diskImageExists(key))
            cache.storeImage(picture, key, record.data);
    }
}
