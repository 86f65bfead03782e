/*
 * Shows a row of pictures as pages in a paging scroll view and turns the current one by quarter
 * turns. m_items maps page indexes to living pages, and layoutPages matches it to the scroll
 * offset after each scroll, jump or new list. The end of a drag or deceleration runs settle, which
 * works out the current page from the offset, updates the label and tells the delegate. BtnClicked
 * turns the current page towards the angle shared in m_roation.
 */
#include "storage/PhotoBrowserView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "storage/ImageZoomView.h"
#include "storage/ZoomImgItem.h"

#include <QtMath>
#include <cmath>

PhotoBrowserView::PhotoBrowserView(const QRectF& frame, QWidget* parent)
    : View(parent) {
    platform::setFrame(this, frame);
    setBackgroundColor(Qt::black);
    const double w = frame.width();
    const double h = frame.height();
    m_tableView = new platform::ScrollView(this);
    platform::setFrame(m_tableView, QRectF(0, 0, w, h));
    m_tableView->setBackgroundColor(Qt::black);
    m_tableView->setPagingEnabled(true);
    m_tableView->setShowsHorizontalScrollIndicator(false);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setDelegate(this);

    m_progressLabel = new platform::Label(this);
    platform::setFrame(m_progressLabel, QRectF(0, h - 40, w, 20));
    m_progressLabel->setTextColor(Qt::white);
    m_progressLabel->setFont(platform::systemFont(15));
    m_progressLabel->setTextAlignment(Qt::AlignCenter);

    // The buttons take the middle and the right third of the top edge; the
    // viewer's back button takes the left third.
    const int t = int(w / 3);
    // Centres a 52 wide button in its third. With w = 375, t is 125 and m is 36, so the buttons
    // start at 161 and 286.
    const int m = (t - 52) / 2;
    struct TurnButton {
        int tag;
        double x;
        double iconY;
        const char* image;
    };
    for (const TurnButton& look : {TurnButton{0, double(t + m), 35, "rotate_left"},
                                   TurnButton{1, double(2 * t + m), 37, "rotate_right"}}) {
        auto* button = new platform::Button(this);
        platform::setFrame(button, QRectF(look.x, 30, 52, 40));
        platform::setTag(button, look.tag);
        connect(button, &platform::Button::touchUpInside, this,
                [this, tag = look.tag] { BtnClicked(tag); });
        auto* icon = new platform::ImageView(platform::imageNamed(QLatin1String(look.image)), this);
        platform::setFrame(icon, QRectF(look.x + 14, look.iconY, 24, 30));
        (look.tag == 0 ? m_leftButton : m_rightButton) = button;
    }
}

void PhotoBrowserView::dropPage(ZoomImgItem* item) {
    // A page may be leaving in the middle of a touch it is handling.
    if (!item)
        return;
    // Hiding takes the page off the screen at once, while its deletion waits for the event loop.
    item->hide();
    item->deleteLater();
}

double PhotoBrowserView::pageWidth() const {
    return platform::frame(this).width();
}

void PhotoBrowserView::updateImageDate(const QList<KivFileListResp>& imgs, int selectIndex) {
    m_imgs = imgs;
    // Pages are keyed by index alone, so one left over from the old list would go on showing its
    // old picture.
    for (const QPointer<ZoomImgItem>& item : std::as_const(m_items))
        dropPage(item);
    m_items.clear();
    m_tableView->setContentSize(
        QSizeF(pageWidth() * m_imgs.size(), platform::frame(this).height()));
    if (selectIndex >= 0 && selectIndex < m_imgs.size()) {
        setCurrent(selectIndex);
        m_tableView->setContentOffset(QPointF(selectIndex * pageWidth(), 0));
    }
    // Needed even when no page was selected, since m_items has just been emptied.
    layoutPages();
    progressLabelText(selectIndex);
}

// The label keeps its text here; only progressLabelText, updateImageDate or the next settle
// changes it.
void PhotoBrowserView::scrollViewSetContentOffset(int index) {
    m_tableView->setContentOffset(QPointF(index * pageWidth(), 0));
    if (index >= 0 && index < m_imgs.size())
        setCurrent(index);
    layoutPages();
}

void PhotoBrowserView::progressLabelText(int index) {
    // The index counts from 0 and the text from 1: index 2 of 12 pictures reads "3/12".
    m_progressLabel->setText(QStringLiteral("%1/%2").arg(index + 1).arg(m_imgs.size()));
}

ZoomImgItem* PhotoBrowserView::itemAt(int index) const {
    // Null both for an index without a page and for a page already destroyed.
    return m_items.value(index).data();
}

void PhotoBrowserView::setCurrent(std::optional<int> page) {
    m_currentPath = page;
}

// The shared angle changes even when there is no page to turn. It is never wrapped: a fourth left
// turn ends at 360 degrees, not 0, so the picture keeps turning the same way.
void PhotoBrowserView::BtnClicked(int tag) {
    if (tag == 0)
        m_roation += M_PI_2;
    else if (tag == 1)
        m_roation -= M_PI_2;
    else
        return;
    if (!m_currentPath)
        return;
    ZoomImgItem* item = itemAt(*m_currentPath);
    if (!item)
        return;
    platform::ImageView* picture = item->zoomImageView()->imageView();
    // Starting from the picture's own angle avoids a jump when a turn is still under way.
    const double from = picture->rotation();
    const double to = qRadiansToDegrees(m_roation);
    platform::animate(picture, QStringLiteral("turn"), kTurnSeconds, [picture, from, to](double p) {
        picture->setRotation(from + (to - from) * p);
    });
}

void PhotoBrowserView::scrollViewDidScroll(platform::ScrollView*) {
    layoutPages();
}

void PhotoBrowserView::scrollViewDidEndDragging(platform::ScrollView*, bool) {
    settle(true);
}

void PhotoBrowserView::scrollViewDidEndDecelerating(platform::ScrollView*) {
    settle(false);
}

void PhotoBrowserView::settle(bool dragEnded) {
    // m_currentPath still names the page the drag began on, so this must run before setCurrent
    // below.
    if (dragEnded && m_currentPath) {
        if (ZoomImgItem* item = itemAt(*m_currentPath)) {
            platform::ImageView* picture = item->zoomImageView()->imageView();
            // A turn still running would overwrite the upright angle at its next step.
            platform::removeAnimations(picture);
            picture->setRotation(0);
        }
    }
    const double x = m_tableView->contentOffset().x();
    int page = 0;
    // Pulled past the first page: none is current, yet label and delegate get page 0.
    if (x < 0) {
        setCurrent(std::nullopt);
    } else {
        // The page under the left edge counts: offset 700 at width 375 gives 1.
        page = int(std::floor(x / pageWidth()));
        setCurrent(page);
    }
    progressLabelText(page);
    // A swipe that decelerates reports twice, at the lift of the finger and at rest, possibly with
    // the same index.
    if (PhotoBrowserViewDelegate* d = m_delegate.get())
        d->PhotoBrowserViewScrolledToIndex(this, page);
}

void PhotoBrowserView::layoutPages() {
    const double w = pageWidth();
    const double h = platform::frame(this).height();
    if (w <= 0)
        return;
    // Only the pages that show any part of themselves are kept alive.
    const double x = m_tableView->contentOffset().x();
    // At width 375, offset 562.5 gives pages 1 to 2, and offset 375 gives page 1 alone. An empty
    // list makes last -1, so all pages go.
    const int first = std::max(0, int(std::floor(x / w)));
    const int last = std::min(int(m_imgs.size()) - 1, int(std::ceil((x + w) / w)) - 1);
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it.key() < first || it.key() > last || !it.value()) {
            dropPage(it.value());
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        if (m_items.contains(i))
            continue;
        auto* item = new ZoomImgItem(m_tableView->contentView());
        platform::setFrame(item, QRectF(i * w, 0, w, h));
        // The size must be set before setImgDataResp, which lays the picture out in it.
        item->setSize(QSizeF(w, h));
        item->show();
        m_items.insert(i, item);
        item->setImgDataResp(m_imgs.at(i));
    }
}
