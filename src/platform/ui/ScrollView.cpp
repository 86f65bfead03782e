#include "platform/ui/ScrollView.h"

#include "platform/system/Timing.h"
#include "platform/ui/Animation.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

namespace platform {

// The scroll view's own drag recogniser: a touch going down stops a glide.
class ScrollPan : public PanGestureRecognizer {
public:
    explicit ScrollPan(ScrollView* owner)
        : PanGestureRecognizer(owner)
        , m_owner(owner) {}

protected:
    void touchBegan(const QPointF& global, qint64 ts) override {
        m_owner->touchDown();
        PanGestureRecognizer::touchBegan(global, ts);
    }
    void touchEnded(const QPointF& global, qint64 ts) override {
        PanGestureRecognizer::touchEnded(global, ts);
        m_owner->m_tracking = false;
    }

private:
    ScrollView* m_owner;
};

namespace {
class Indicators : public QWidget {
public:
    Indicators(ScrollView* owner)
        : QWidget(owner)
        , m_owner(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_hide.setSingleShot(true);
        connect(&m_hide, &QTimer::timeout, this, [this] {
            shown = false;
            update();
        });
    }
    void flash(bool showV, bool showH) {
        m_showV = showV;
        m_showH = showH;
        shown = true;
        raise();
        update();
        m_hide.start(Timing::ms(ScrollView::kIndicatorHideMs));
    }
    bool shown = false;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!shown)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        const QSizeF content = m_owner->contentSize();
        const QPointF offset = m_owner->contentOffset();
        const double w = width(), h = height();
        if (m_showV && content.height() > h) {
            const double len = std::max(20.0, h * h / content.height());
            const double y = (h - len) * std::clamp(offset.y() / (content.height() - h), 0.0, 1.0);
            p.drawRoundedRect(QRectF(w - 4.5, y + 2, 2.5, len - 4), 1.25, 1.25);
        }
        if (m_showH && content.width() > w) {
            const double len = std::max(20.0, w * w / content.width());
            const double x = (w - len) * std::clamp(offset.x() / (content.width() - w), 0.0, 1.0);
            p.drawRoundedRect(QRectF(x + 2, h - 4.5, len - 4, 2.5), 1.25, 1.25);
        }
    }

private:
    ScrollView* m_owner;
    QTimer m_hide;
    bool m_showV = true;
    bool m_showH = true;
};
} // namespace

ScrollView::ScrollView(QWidget* parent)
    : View(parent) {
    setClipsToBounds(false);
    m_content = new QWidget(this);
    m_content->move(0, 0);
    m_indicators = new Indicators(this);
    m_pan = new ScrollPan(this);
    m_pan->setDelegate(this);
    m_pan->setAction([this](GestureRecognizer* r) { panned(r); });
    m_pan->addToView(this);
}

ScrollView::~ScrollView() = default;

void ScrollView::setContentSize(const QSizeF& size) {
    m_contentSize = size;
    m_content->resize(int(std::ceil(std::max(size.width(), width() * 1.0))),
                      int(std::ceil(std::max(size.height(), height() * 1.0))));
    emit contentSizeChanged();
}

QPointF ScrollView::minimumContentOffset() const {
    return {-m_inset.left(), -m_inset.top()};
}

QPointF ScrollView::maximumContentOffset() const {
    const QPointF min = minimumContentOffset();
    return {std::max(min.x(), m_contentSize.width() + m_inset.right() - width()),
            std::max(min.y(), m_contentSize.height() + m_inset.bottom() - height())};
}

QPointF ScrollView::clamp(const QPointF& offset) const {
    const QPointF min = minimumContentOffset();
    const QPointF max = maximumContentOffset();
    return {std::clamp(offset.x(), min.x(), max.x()), std::clamp(offset.y(), min.y(), max.y())};
}

bool ScrollView::canScrollH() const {
    return m_alwaysBounceH || m_contentSize.width() + m_inset.left() + m_inset.right() > width();
}

bool ScrollView::canScrollV() const {
    return m_alwaysBounceV || m_contentSize.height() + m_inset.top() + m_inset.bottom() > height();
}

void ScrollView::setContentInset(const QMarginsF& inset) {
    m_inset = inset;
    if (!m_dragging && !m_decelerating)
        applyOffset(clamp(m_offset));
}

void ScrollView::setScrollEnabled(bool enabled) {
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

void ScrollView::applyOffset(const QPointF& offset) {
    m_offset = offset;
    m_content->move(int(std::lround(-offset.x())), int(std::lround(-offset.y())));
    QPointer<ScrollView> guard(this);
    contentOffsetChanged();
    if (!guard)
        return;
    if (ScrollViewDelegate* d = m_delegate.get())
        d->scrollViewDidScroll(this);
    if (guard)
        emit didScroll();
}

void ScrollView::setContentOffset(const QPointF& offset, bool animated) {
    removeAnimations(this);
    m_decelerating = false;
    if (!animated) {
        m_animatingScroll = false;
        applyOffset(offset);
        return;
    }
    animateOffsetTo(offset, kAnimationSeconds, false);
}

void ScrollView::scrollRectToVisible(const QRectF& rect, bool animated) {
    QPointF target = m_offset;
    const QRectF visible(m_offset, size());
    if (rect.bottom() > visible.bottom())
        target.setY(rect.bottom() - height());
    if (rect.top() < target.y())
        target.setY(rect.top());
    if (rect.right() > visible.right())
        target.setX(rect.right() - width());
    if (rect.left() < target.x())
        target.setX(rect.left());
    setContentOffset(clamp(target), animated);
}

void ScrollView::animateOffsetTo(const QPointF& target, double seconds, bool deceleration) {
    const QPointF from = m_offset;
    m_decelerating = deceleration;
    m_animatingScroll = !deceleration;
    QPointer<ScrollView> guard(this);
    animate(
        this, QStringLiteral("scroll"), seconds,
        [this, from, target](double t) {
            applyOffset(t >= 1.0 ? target : from + (target - from) * t);
            flashIndicators();
        },
        [this, guard, deceleration](bool finished) {
            if (!guard || !finished)
                return;
            if (deceleration) {
                m_decelerating = false;
                if (ScrollViewDelegate* d = m_delegate.get())
                    d->scrollViewDidEndDecelerating(this);
            } else {
                m_animatingScroll = false;
                if (ScrollViewDelegate* d = m_delegate.get())
                    d->scrollViewDidEndScrollingAnimation(this);
            }
        },
        deceleration ? AnimationCurve::EaseOut : AnimationCurve::EaseInOut);
}

void ScrollView::touchDown() {
    m_tracking = true;
    if (m_decelerating || m_animatingScroll) {
        removeAnimations(this);
        m_decelerating = false;
        m_animatingScroll = false;
    }
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer* recognizer) {
    if (recognizer != m_pan || !m_scrollEnabled)
        return recognizer != m_pan;
    const QPointF t = m_pan->translationInView(this);
    if (std::abs(t.x()) > std::abs(t.y()))
        return canScrollH();
    return canScrollV();
}

void ScrollView::panned(GestureRecognizer*) {
    const QPointF t = m_pan->translationInView(this);
    switch (m_pan->state()) {
    case GestureRecognizer::State::Began:
        removeAnimations(this);
        m_decelerating = false;
        m_dragging = true;
        m_dragStart = m_offset;
        if (ScrollViewDelegate* d = m_delegate.get())
            d->scrollViewWillBeginDragging(this);
        [[fallthrough]];
    case GestureRecognizer::State::Changed: {
        QPointF target = m_dragStart - t;
        if (!canScrollH())
            target.setX(m_dragStart.x());
        if (!canScrollV())
            target.setY(m_dragStart.y());
        const QPointF inside = clamp(target);
        if (m_bounces)
            target = inside + (target - inside) * 0.5; // rubber band past the edges
        else
            target = inside;
        applyOffset(target);
        flashIndicators();
        break;
    }
    case GestureRecognizer::State::Ended:
        m_dragging = false;
        settle(m_pan->velocityInView(this));
        break;
    case GestureRecognizer::State::Cancelled:
        m_dragging = false;
        settle({});
        break;
    default:
        break;
    }
}

void ScrollView::settle(const QPointF& velocity) {
    QPointF target = clamp(m_offset);
    const bool bounceBack = !m_paging && target != m_offset;
    double seconds = kAnimationSeconds;
    if (m_paging) {
        const double pw = std::max(1, width());
        const double ph = std::max(1, height());
        auto pageFor = [](double start, double now, double v, double size) {
            const double startPage = std::round(start / size);
            if (v < -kPagingFlickVelocity)
                return startPage + 1;
            if (v > kPagingFlickVelocity)
                return startPage - 1;
            return std::round(now / size);
        };
        if (canScrollH())
            target.setX(pageFor(m_dragStart.x(), m_offset.x(), velocity.x(), pw) * pw);
        if (canScrollV())
            target.setY(pageFor(m_dragStart.y(), m_offset.y(), velocity.y(), ph) * ph);
        target = clamp(target);
    } else if (target == m_offset) {
        const double speed = std::hypot(velocity.x(), velocity.y());
        if (speed > kMinFlickVelocity) {
            // A glide that slows down like a finger flick on the phone.
            QPointF glide = -velocity * 0.35;
            if (!canScrollH())
                glide.setX(0);
            if (!canScrollV())
                glide.setY(0);
            target = clamp(m_offset + glide);
            seconds = std::clamp(speed / 2500.0, 0.35, 1.6);
        }
    }
    const bool willDecelerate = target != m_offset;
    QPointer<ScrollView> guard(this);
    if (ScrollViewDelegate* d = m_delegate.get())
        d->scrollViewDidEndDragging(this, willDecelerate);
    if (!guard)
        return;
    emit didEndDragging(willDecelerate);
    if (!guard || !willDecelerate)
        return;
    // The drag's end may have moved the edges (a refresh header growing the inset).
    target = bounceBack ? clamp(m_offset) : m_paging ? target : clamp(target);
    if (ScrollViewDelegate* d = m_delegate.get())
        d->scrollViewWillBeginDecelerating(this);
    if (guard)
        animateOffsetTo(target, seconds, true);
}

void ScrollView::wheelEvent(QWheelEvent* event) {
    QPointF delta = event->pixelDelta();
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 120.0 * kWheelStep;
    if (!m_scrollEnabled || delta.isNull()) {
        event->ignore();
        return;
    }
    // A vertical wheel turns a sideways-only view sideways, unless it was
    // meant for a list inside it that could not go further.
    if (!canScrollV() && canScrollH() && delta.x() == 0 &&
        !overInnerScroller(event->position().toPoint()))
        delta = QPointF(delta.y(), 0);
    QPointF target = m_offset - delta;
    if (!canScrollH())
        target.setX(m_offset.x());
    if (!canScrollV())
        target.setY(m_offset.y());
    if (m_paging) {
        const QPointF step(delta.x() > 0   ? -width()
                           : delta.x() < 0 ? width()
                                           : 0,
                           delta.y() > 0   ? -height()
                           : delta.y() < 0 ? height()
                                           : 0);
        target = m_offset + QPointF(canScrollH() ? step.x() : 0, canScrollV() ? step.y() : 0);
        target = QPointF(std::round(target.x() / std::max(1, width())) * width(),
                         std::round(target.y() / std::max(1, height())) * height());
    }
    target = clamp(target);
    if (target == m_offset) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_paging) {
        // A page turned by the wheel comes to rest as one turned by a swipe,
        // and tells the delegate so.
        removeAnimations(this);
        animateOffsetTo(target, kAnimationSeconds, true);
    } else {
        applyOffset(target);
    }
    flashIndicators();
}

bool ScrollView::overInnerScroller(const QPoint& position) const {
    for (QWidget* w = childAt(position); w && w != this; w = w->parentWidget()) {
        if (qobject_cast<ScrollView*>(w))
            return true;
    }
    return false;
}

void ScrollView::flashIndicators() {
    static_cast<Indicators*>(m_indicators)->flash(m_showV, m_showH);
}

void ScrollView::layoutSubviews() {
    m_indicators->setGeometry(rect());
    m_content->resize(int(std::ceil(std::max(m_contentSize.width(), width() * 1.0))),
                      int(std::ceil(std::max(m_contentSize.height(), height() * 1.0))));
    if (!m_dragging && !m_decelerating && !m_animatingScroll)
        applyOffset(clamp(m_offset));
}

void ScrollView::applyZoom(double scale, const QPointF& anchorInView) {
    ScrollViewDelegate* d = m_delegate.get();
    QWidget* zoomed = d ? d->viewForZooming(this) : nullptr;
    if (!zoomed)
        return;
    if (m_zoomBase.isEmpty())
        m_zoomBase = frame(zoomed).size() / std::max(m_zoom, 1e-6);
    const double old = m_zoom;
    m_zoom = scale;
    const QSizeF size = m_zoomBase * scale;
    // Keep the content point under the anchor where it is.
    const QPointF anchorContent = m_offset + anchorInView;
    const QPointF newAnchor = anchorContent * (scale / old);
    setFrame(zoomed, QRectF(QPointF(0, 0), size));
    setContentSize(size);
    applyOffset(clamp(newAnchor - anchorInView));
    if (d)
        d->scrollViewDidZoom(this);
}

void ScrollView::captureZoomBase() {
    // The zooming view may have been replaced or resized since the last zoom.
    ScrollViewDelegate* d = m_delegate.get();
    if (QWidget* zoomed = d ? d->viewForZooming(this) : nullptr)
        m_zoomBase = frame(zoomed).size() / std::max(m_zoom, 1e-6);
}

void ScrollView::setZoomScale(double scale, bool animated) {
    scale = std::clamp(scale, m_minZoom, std::max(m_minZoom, m_maxZoom));
    if (std::abs(scale - m_zoom) < 1e-9)
        return;
    captureZoomBase();
    const QPointF anchor(width() / 2.0, height() / 2.0);
    const double from = m_zoom;
    animate(this, QStringLiteral("zoom"), animated ? kAnimationSeconds : 0.0,
            [this, from, scale, anchor](double t) {
                applyZoom(t >= 1.0 ? scale : from + (scale - from) * t, anchor);
            });
}

void ScrollView::zoomToRect(const QRectF& rect, bool animated) {
    if (rect.isEmpty())
        return;
    double scale = std::min(width() / rect.width(), height() / rect.height());
    scale = std::clamp(scale, m_minZoom, std::max(m_minZoom, m_maxZoom));
    captureZoomBase();
    const double from = m_zoom;
    animate(this, QStringLiteral("zoom"), animated ? kAnimationSeconds : 0.0,
            [this, from, scale, rect](double t) {
                const double s = t >= 1.0 ? scale : from + (scale - from) * t;
                applyZoom(s, QPointF(0, 0));
                const QPointF c = rect.center() * s;
                applyOffset(clamp(c - QPointF(width() / 2.0, height() / 2.0)));
            });
}

} // namespace platform
