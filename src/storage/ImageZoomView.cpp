/*
 * Fetches a router picture and shows it fitted in a zoomable page. A request starts on the main
 * thread, a background job prepares the download, and the result comes back through a hop to
 * imageDidFinish or imageDidFail. The job and the page share a locked slot, whose generation
 * number tells a job that a newer request has replaced it. Widgets are touched on the main thread
 * only, and the job reaches the page solely through a guarded pointer inside main-thread calls. A
 * finished picture is scaled once to its fitted size and centred, and zooming then scales the
 * container around it.
 */
#include "storage/ImageZoomView.h"

#include "core/CFormat.h"
#include "core/Env.h"
#include "core/WeLog.h"
#include "platform/system/Background.h"
#include "platform/system/Timing.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/Dialog.h"
#include "storage/FileOpenRules.h"
#include "storage/ImageZoomFit.h"
#include "transfer/KivDownloadMainHop.h"
#include "transfer/KivFileDb.h"
#include "transfer/KivFileDownloadManager.h"

#include <QFileInfo>
#include <QImageReader>
#include <mutex>

// State shared by the page and its preparation jobs, read and written under the mutex. Each
// request raises generation, and a job that finds another number than its own gives up. The
// destructor sets gone, which ends jobs that outlive the page. The item and its hop are stored
// together once the fetch is prepared.
struct ImageZoomView::Slot {
    std::mutex mutex;
    quint64 generation = 0;
    bool gone = false;
    KivDownloadFileItemPtr item;
    std::shared_ptr<KivDownloadMainHop> hop;
};

ImageZoomView::ImageZoomView(const QRectF& frame, QWidget* parent)
    : View(parent)
    , m_slot(std::make_shared<Slot>()) {
    platform::setFrame(this, frame);
    setBackgroundColor(Qt::black);
    setClipsToBounds(true);
    m_scrollView = new platform::ScrollView(this);
    platform::setFrame(m_scrollView, platform::bounds(this));
    m_scrollView->setBackgroundColor(Qt::black);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setBounces(false);
    m_scrollView->setDelegate(this);
    m_scrollView->setMinimumZoomScale(ImageZoomFit::kMinZoom);
    m_scrollView->setMaximumZoomScale(ImageZoomFit::kMaxZoom);
    // The container is the view that zooms, and the image view rides inside it, so the picture's
    // own frame need not change with the zoom.
    m_containerView = new platform::View(m_scrollView->contentView());
    platform::setFrame(m_containerView, platform::bounds(this));
    m_imageView = new platform::ImageView(m_containerView);
    m_imageView->setContentMode(platform::ImageView::ContentMode::ScaleToFill);
    platform::setFrame(m_imageView, platform::bounds(this));

    m_doubleTap = new platform::TapGestureRecognizer(
        m_containerView, [this](platform::GestureRecognizer* r) { TapsAction(r); }, 2);
    m_singleTap = new platform::TapGestureRecognizer(
        m_containerView, [this](platform::GestureRecognizer* r) { TapsAction(r); }, 1);
    // A single tap is reported only after the double tap has failed, so the first half of a double
    // tap does not count as one.
    m_singleTap->requireToFail(m_doubleTap);
    m_popView = new Dialog(this);
}

ImageZoomView::~ImageZoomView() {
    WELOG("dealloc");
    // A job checks gone under this same lock. It either stored its item before this point, and the
    // item is stopped here, or it sees gone afterwards and stores nothing.
    std::lock_guard guard(m_slot->mutex);
    m_slot->gone = true;
    if (m_slot->item)
        m_slot->item->stop();
    m_slot->item.reset();
}

void ImageZoomView::resetViewFrame(const QRectF& frame) {
    platform::setFrame(this, frame);
    platform::setFrame(m_scrollView, platform::bounds(this));
    platform::setFrame(m_containerView, platform::bounds(this));
}

QImage ImageZoomView::image() const {
    return m_imageView->image();
}

KivDownloadFileItemPtr ImageZoomView::dloadItem() const {
    // A background job may be replacing the item at this moment, so the pointer is copied under
    // the lock.
    std::lock_guard guard(m_slot->mutex);
    return m_slot->item;
}

void ImageZoomView::uddateImageWithUrl(const KivFileListResp& entry) {
    // Scrolling stays off while the page is empty; setImageViewWithImg turns it on again once
    // there is a picture.
    m_scrollView->setScrollEnabled(false);
    m_imageView->setImage(QImage());
    quint64 generation = 0;
    {
        std::lock_guard guard(m_slot->mutex);
        // Raising the number outdates the jobs still under way. With 3 in the slot, this request
        // takes 4, and a job holding 3 leaves at its next check.
        generation = ++m_slot->generation;
    }
    const bool remote = Env::sharedEnv().isRemoteMode();
    // Made here, on the main thread: the hop's guarded pointer to the page
    // must be taken where the page lives.
    QPointer<ImageZoomView> page(this);
    auto hop = std::make_shared<KivDownloadMainHop>(
        this,
        [page](const QString& path) {
            if (page)
                page->imageDidFinish(path);
        },
        [page](const QString& path) {
            if (page)
                page->imageDidFail(path);
        });
    // The job holds the slot by shared pointer, so the mutex outlives the page if need be. Of the
    // page itself it has only the guarded pointer, which is tested on the main thread.
    platform::runInBackground([slot = m_slot, generation, entry, remote, page, hop] {
        loadImeWithUrl(slot, generation, entry, remote, page, hop);
    });
}

void ImageZoomView::loadImeWithUrl(const std::shared_ptr<Slot>& slot, quint64 generation,
                                   const KivFileListResp& entry, bool remote,
                                   QPointer<ImageZoomView> page,
                                   const std::shared_ptr<KivDownloadMainHop>& hop) {
    if (ImageZoomFit::isRefused(remote, entry.size)) {
        // This runs on a background thread, so the alert has to be built on the main one, and is
        // dropped when the page has gone by then.
        platform::runOnMain([page] {
            if (!page)
                return;
            auto* alert =
                new platform::AlertView(platform::localized("prompt_warm_text"),
                                        core::withInt(platform::localized("prompt_file_too_big"),
                                                      ImageZoomFit::kRemoteLimitShown),
                                        nullptr, platform::localized("prompt_confirm_text"));
            alert->show();
        });
        return;
    }
    {
        // First check: an outdated job must not stop the item of a newer request. The current one
        // stops and clears the earlier fetch before it prepares its own.
        std::lock_guard guard(slot->mutex);
        if (slot->gone || slot->generation != generation)
            return;
        if (slot->item)
            slot->item->stop();
        slot->item.reset();
    }
    KivFileDb* store = KivFileDb::shared();
    // Preparing the record and the item runs without the lock, so the main thread does not wait
    // for it in uddateImageWithUrl or the destructor.
    const KivFileDownloadRecordPtr record =
        store ? store->makeDownlodFile(entry, false, false) : nullptr;
    KivDownloadFileItemPtr item = KivDownloadFileItem::initWithDownloadRecord(record);
    if (item) {
        // The copy an earlier view left complete opens without a fetch.
        item->setIsFileSizeOk(item->getIsFileSizeOk());
        item->setQueuePriority(FileOpenRules::kViewFetchPriority);
        item->setCallback(hop);
    }
    {
        // Second check: the page may have gone or been given another picture during the
        // preparation. The unstarted item is then simply let go. Otherwise it is stored before it
        // starts, so that a later request or the destructor can find it and stop it.
        std::lock_guard guard(slot->mutex);
        if (slot->gone || slot->generation != generation)
            return;
        slot->item = item;
        slot->hop = hop;
    }
    // Asked for ahead of the start below, so that the overlay is requested before the download can
    // report a result that closes it.
    platform::runOnMain([page] {
        if (page)
            page->m_popView->showProgressInView(page->m_containerView);
    });
    if (!item)
        return;
    WELOG(" 图片墙 开始下载..... %1", record->pathInRouter());
    KivFileDownloadManager::shared().startDownloadItem(item);
}

void ImageZoomView::imageDidFinish(const QString& localPath) {
    m_popView->closeProgress();
    QImageReader reader(localPath);
    // Phone cameras store pictures sideways with a note on how to turn them.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    WELOG("%1 imageDidFinish size: %2x%3 pixel", localPath.mid(localPath.lastIndexOf(u'/')),
          picture.width(), picture.height());
    if (picture.isNull()) {
        // Fetched whole, yet no picture: a damaged file says so, as a failed
        // fetch does.
        auto* alert =
            new platform::AlertView(QString(), platform::localized("preview_cannot_open"), nullptr,
                                    platform::localized("picture_download_failed_ok"));
        alert->show();
        return;
    }
    // On a 400x800 page a 4000x3000 picture is fitted to 400x300, and one of 200x100 keeps its
    // size.
    const QSizeF fit = ImageZoomFit::fitSize(picture.size(), platform::bounds(this).size());
    const QSize pixels = fit.toSize();
    // Rounding to whole pixels can leave a very thin picture without height: 4000x2 on a page 400
    // wide gives 400x0.2, thus 400x0, and there is nothing to draw.
    if (pixels.isEmpty())
        return;
    // The aspect ratio can be ignored because fitSize has already kept it; asking for it again
    // could make the result differ from the rounded size.
    setImageViewWithImg(picture.size() == pixels ? picture
                                                 : picture.scaled(pixels, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation));
}

void ImageZoomView::imageDidFail(const QString&) {
    m_popView->closeProgress();
    auto* alert =
        new platform::AlertView(QString(), platform::localized("picture_download_failed"), nullptr,
                                platform::localized("picture_download_failed_ok"));
    alert->show();
}

void ImageZoomView::setImageViewWithImg(const QImage& image) {
    m_scrollView->setScrollEnabled(true);
    m_imageView->setImage(image);
    // The picture is drawn at its fitted size in the middle of a page-sized
    // view: a view only draws inside itself, so a picture the pager turns a
    // quarter needs the room around it.
    const QSizeF page = platform::bounds(this).size();
    m_imageView->setContentMode(platform::ImageView::ContentMode::Center);
    platform::setFrame(m_imageView, QRectF(QPointF(0, 0), page));
    // The zoom goes back to 1 before the container is sized, so that the page size below is meant
    // at 1x and not at the zoom left by the previous picture.
    m_scrollView->setZoomScale(1.0);
    m_scrollView->setContentOffset(QPointF(0, 0));
    platform::setSize(m_containerView, page);
    m_scrollView->setContentSize(page);
    m_scrollView->setZoomScale(m_scrollView->minimumZoomScale());
    centreContainer();
}

// Places the container in the middle of the scroll view less its insets. On a 400x800 page without
// insets, a container zoomed to 800x1600 would get a negative origin, which centredOrigin holds at
// 0,0 so that its top-left stays reachable by scrolling.
void ImageZoomView::centreContainer() {
    const QMarginsF inset = m_scrollView->contentInset();
    const QSizeF frame = platform::frame(m_scrollView).size();
    const QSizeF free(frame.width() - inset.left() - inset.right(),
                      frame.height() - inset.top() - inset.bottom());
    platform::setOrigin(m_containerView,
                        ImageZoomFit::centredOrigin(free, platform::frame(m_containerView).size()));
}

void ImageZoomView::TapsAction(platform::GestureRecognizer* recognizer) {
    // Both recognizers report here, and the single tap has no action of its own.
    if (recognizer != m_doubleTap)
        return;
    WELOG("双击");
    m_scrollView->setZoomScale(ImageZoomFit::doubleTapZoom(m_scrollView->zoomScale(),
                                                           m_scrollView->minimumZoomScale(),
                                                           m_scrollView->maximumZoomScale()),
                               true);
}

QWidget* ImageZoomView::viewForZooming(platform::ScrollView*) {
    return m_containerView;
}

void ImageZoomView::scrollViewDidZoom(platform::ScrollView*) {
    // Zooming changes the container's frame, so its origin has to be worked out again.
    centreContainer();
}

void ImageZoomView::scrollViewDidEndDecelerating(platform::ScrollView*) {
    m_popView->closeProgress();
}
