/*
 * Lays the delegate's views out as a row of squares and brings one of them to rest in the middle
 * of the screen. reload() fills the scroll view and records the views in m_viewArrays, which
 * tapping, clamping and centring then rely on. View i starts at (i + 2) * d, d being the side, so
 * a content offset of i * d leaves two squares' width to its left. A delegate has to be set before
 * reload(), which does nothing without one.
 */
#include "shell/widgets/HorizontalScroller.h"

#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

namespace {
constexpr float kViewsPerScreen = 5.0f;
} // namespace

HorizontalScroller::HorizontalScroller(const QRectF& frame, QWidget* parent)
    : QWidget(parent) {
    platform::setFrame(this, frame);
    // Both sizes come from the screen's width, not the frame's: on a screen 400 points wide each
    // is 80.
    VIEWS_OFFSET = float(platform::kScreenWidth) / kViewsPerScreen;
    VIEW_DIMENSIONS = float(platform::kScreenWidth) / kViewsPerScreen;

    m_scroller = new platform::ScrollView(this);
    platform::setFrame(m_scroller, QRectF(0, 0, frame.width(), frame.height()));
    m_scroller->setShowsHorizontalScrollIndicator(false);
    m_scroller->setDelegate(this);
    new platform::TapGestureRecognizer(
        m_scroller, [this](platform::GestureRecognizer* r) { scrollerTapped(r); });
}

HorizontalScroller::~HorizontalScroller() {
    // The scroll view is a child and outlives this body, so it must stop calling back before the
    // members go.
    m_scroller->setDelegate(nullptr);
    m_delegate = nullptr;
}

bool HorizontalScroller::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Moving to another superview, or out of one, rebuilds the strip.
    if (event->type() == QEvent::ParentChange)
        reload();
    return handled;
}

QList<QWidget*> HorizontalScroller::viewArrays() const {
    QList<QWidget*> views;
    // A view destroyed elsewhere leaves a null entry, so the others keep their positions.
    for (const QPointer<QWidget>& view : m_viewArrays)
        views << view.data();
    return views;
}

void HorizontalScroller::setViewArrays(const QList<QWidget*>& views) {
    m_viewArrays.clear();
    for (QWidget* view : views)
        m_viewArrays << view;
}

void HorizontalScroller::reload() {
    HorizontalScrollerDelegate* delegate = m_delegate.get();
    if (!delegate)
        return;
    QWidget* content = m_scroller->contentView();
    const QList<QWidget*> previous = platform::subviews(content);
    // The old views are detached, not deleted, because the delegate may hand some of them back
    // below.
    for (QWidget* old : previous)
        platform::detachFromSuperview(old);
    m_viewArrays.clear();

    const double d = double(VIEW_DIMENSIONS);
    const double m = double(VIEWS_OFFSET);
    double x = 2 * m;
    for (int i = 0; i < delegate->numberOfViewsForHorizontalScroller(this); ++i) {
        QWidget* view = delegate->horizontalScrollerViewAtIndex(this, i);
        // A null view ends the strip early, whatever count the delegate gave.
        if (!view)
            break;
        platform::setFrame(view, QRectF(x, 0, d, d));
        platform::addSubview(content, view);
        m_viewArrays << view;
        x += d;
    }
    // Views of the last build that the delegate did not hand back are done with.
    for (QWidget* old : previous)
        if (old && !old->parentWidget())
            old->deleteLater();
    m_scroller->setContentSize(QSizeF(x + m, platform::frame(this).height()));

    if (const std::optional<long> initial = delegate->initialViewIndexForHorizontalScroller(this))
        m_scroller->setContentOffset(QPointF(clampedIndex(*initial) * d, 0), true);
}

int HorizontalScroller::clampedIndex(long index) const {
    // An empty strip gives 0. With 4 views, 9 becomes 3 and -2 becomes 0.
    const long last = std::max<long>(0, long(m_viewArrays.size()) - 1);
    return int(std::clamp<long>(index, 0, last));
}

void HorizontalScroller::scrollToIndex(int index) {
    m_scroller->setContentOffset(QPointF(double(float(clampedIndex(index)) * VIEW_DIMENSIONS), 0),
                                 true);
}

void HorizontalScroller::scrollerTapped(platform::GestureRecognizer* recognizer) {
    HorizontalScrollerDelegate* delegate = m_delegate.get();
    if (!delegate)
        return;
    // Content coordinates, like the frames set in reload(), so the scroll position needs no
    // correction.
    const QPointF location = recognizer->locationInView(m_scroller->contentView());
    // The views of the last build, no further: a count that grew since finds none.
    for (int i = 0;
         i < delegate->numberOfViewsForHorizontalScroller(this) && i < m_viewArrays.size(); ++i) {
        QWidget* view = m_viewArrays.at(i);
        if (view && platform::frame(view).contains(location)) {
            delegate->horizontalScrollerClickedViewAtIndex(this, i);
            m_scroller->setContentOffset(QPointF(double(float(i) * VIEW_DIMENSIONS), 0), true);
            return;
        }
    }
}

void HorizontalScroller::scrollViewDidEndDragging(platform::ScrollView*, bool willDecelerate) {
    // A drag that goes on into a glide is left to scrollViewDidEndDecelerating, so the view is not
    // centred and reported twice.
    if (!willDecelerate)
        centerCurrentView();
}

void HorizontalScroller::scrollViewDidEndDecelerating(platform::ScrollView*) {
    centerCurrentView();
}

void HorizontalScroller::centerCurrentView() {
    const double x0 = m_scroller->contentOffset().x();
    // Adding half a side before the division rounds to the nearest view: with a side of 80, offset
    // 130 gives 170 / 80, so index 2 and target 160, while 110 gives 150 / 80, so index 1 and
    // target 80.
    const int a = int(x0 + double(VIEWS_OFFSET) / 2);
    // The view nearest to the middle; the strip holds no view beyond its last one.
    const int index = clampedIndex(long(float(a) / VIEW_DIMENSIONS));
    const int target = int(float(index) * VIEW_DIMENSIONS);
    m_scroller->setContentOffset(QPointF(target, 0), true);
    if (m_viewArrays.isEmpty())
        return;
    if (HorizontalScrollerDelegate* delegate = m_delegate.get())
        delegate->horizontalScrollerClickedViewAtIndex(this, index);
}
