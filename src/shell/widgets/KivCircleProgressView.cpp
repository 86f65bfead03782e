/*
 * Draws a full ring and, over it, a progress arc that can grow by animation. setProgress() only
 * stores the value and posts a layout request; the layout pass rebuilds the arc and, if the
 * progress changed, starts an animation from the old end. Each animation step updates
 * presentedStrokeEnd, the share of the arc that paintEvent() strokes. The colour and width setters
 * store their values without asking for a repaint. A freeze is kept as a layer speed of 0, which
 * also holds back animations added later.
 */
#include "shell/widgets/KivCircleProgressView.h"

#include "platform/system/Timing.h"
#include "platform/ui/Theme.h"
#include "platform/ui/View.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

namespace {
constexpr float kDefaultProgressArcWidth = 1.2f;
constexpr double kDefaultDuration = 0.5;
// Degrees on the painter's dial: 90 is 12 o'clock, negative sweeps run clockwise.
constexpr qreal kTwelveOClock = 90.0;
} // namespace

KivCircleProgressView::KivCircleProgressView(const QRectF& frame, QWidget* parent)
    : QWidget(parent) {
    platform::setFrame(this, frame);
    setUp();
}

void KivCircleProgressView::setUp() {
    // The delegate is cleared along with the rest, so it has to be set again after a call to
    // setUp(). An existing shape layer is left as it is.
    m_delegate = nullptr;
    m_currentProgress = 0.0;
    m_lastProgress = 0.0;
    m_animated = true;
    m_progressColor = platform::theme::barColor();
    m_wrapperColor = m_progressColor;
    m_duration = kDefaultDuration;
    m_progressArcWidth = double(kDefaultProgressArcWidth);
    m_wrapperArcWidth = 1.0;
}

void KivCircleProgressView::setBackgroundColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    // A fully transparent colour turns the fill off, so the parent shows through.
    setAutoFillBackground(color.alpha() > 0);
}

void KivCircleProgressView::setProgress(double progress, bool animated) {
    m_currentProgress = std::max(0.0, std::min(progress, 1.0));
    m_animated = animated;
    // A reset to zero also lifts a freeze, or the next animation would be added paused.
    if (progress == 0.0) {
        ShapeLayer& layer = shapeLayerRef();
        layer.speed = 1.0;
        if (layer.strokeEndAnimation &&
            layer.strokeEndAnimation->state() == QAbstractAnimation::Paused)
            layer.strokeEndAnimation->resume();
    }
    // Several calls before the layout pass make one animation: the last value wins, and the start
    // is still the progress of the previous pass.
    setNeedsLayout();
}

void KivCircleProgressView::setProgressDuration(double progress, double seconds) {
    m_duration = seconds;
    setProgress(progress, true);
}

void KivCircleProgressView::pause() {
    if (m_currentProgress == 0.0)
        return;
    ShapeLayer& layer = shapeLayerRef();
    // The speed is recorded even when no animation runs, as addStrokeEndAnimation() checks it for
    // the next one.
    layer.speed = 0.0;
    if (layer.strokeEndAnimation &&
        layer.strokeEndAnimation->state() == QAbstractAnimation::Running)
        layer.strokeEndAnimation->pause();
}

void KivCircleProgressView::resume() {
    ShapeLayer& layer = shapeLayerRef();
    if (layer.speed != 0.0)
        return;
    layer.speed = 1.0;
    if (layer.strokeEndAnimation && layer.strokeEndAnimation->state() == QAbstractAnimation::Paused)
        layer.strokeEndAnimation->resume();
}

namespace {
QPainterPath arcPath(const QRectF& circle, qreal sweep) {
    QPainterPath path;
    path.arcMoveTo(circle, kTwelveOClock);
    path.arcTo(circle, kTwelveOClock, sweep);
    return path;
}
} // namespace

QRectF KivCircleProgressView::progressCircle() const {
    const QSizeF size = platform::frame(this).size();
    const QPointF centre(size.width() / 2, size.height() / 2);
    // Half the arc's width is taken off to keep the stroke inside the view: a 20 x 20 view with a
    // width of 1.2 gives radius 9.4.
    const qreal radius = std::min(centre.x(), centre.y()) - m_progressArcWidth / 2;
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

QPainterPath KivCircleProgressView::progressPath() const {
    // A progress of 0.25 sweeps -90 degrees, from 12 o'clock to 3 o'clock.
    return arcPath(progressCircle(), -360.0 * m_currentProgress);
}

KivCircleProgressView::ShapeLayer& KivCircleProgressView::shapeLayerRef() {
    if (!m_shapeLayer) {
        m_shapeLayer = std::make_unique<ShapeLayer>();
        m_shapeLayer->lineWidth = m_progressArcWidth;
    }
    // Refreshed on each access, unlike the line width, so a new progress colour reaches an
    // existing layer.
    m_shapeLayer->strokeColor = m_progressColor;
    return *m_shapeLayer;
}

void KivCircleProgressView::refreshShapeLayer() {
    ShapeLayer& layer = shapeLayerRef();
    layer.path = progressPath();
    layer.arcCircle = progressCircle();
    layer.arcSweep = -360.0 * m_currentProgress;
    // The start is a share of the new arc: going from 0.25 to 0.5 starts at 0.5 of a 180-degree
    // sweep, which is the old end. Going from 0.8 to 0.4 starts at 2, which paintEvent() caps at
    // 1, so a shrinking arc shows its new length at once. Zero is left out because it would be the
    // divisor.
    if (m_currentProgress != m_lastProgress && m_animated && m_currentProgress != 0.0)
        addStrokeEndAnimation(m_lastProgress / m_currentProgress);
    m_lastProgress = m_currentProgress;
    update();
}

void KivCircleProgressView::addStrokeEndAnimation(double from) {
    ShapeLayer& layer = shapeLayerRef();
    // The new stroke animation replaces the running one, which stops unfinished.
    if (QVariantAnimation* running = layer.strokeEndAnimation) {
        // stop() does not emit finished(), so the delegate is told by hand that this animation was
        // cut short.
        running->stop();
        strokeEndAnimationStopped(running, false);
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::Linear);
    const int ms = platform::Timing::ms(int(std::lround(m_duration * 1000.0)));
    animation->setDuration(std::max(ms, 1));
    connect(animation, &QVariantAnimation::valueChanged, this, [this, from](const QVariant& v) {
        if (m_shapeLayer)
            m_shapeLayer->presentedStrokeEnd = from + (1.0 - from) * v.toDouble();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this,
            [this, animation] { strokeEndAnimationStopped(animation, true); });
    // The layer must know the animation before it starts, because strokeEndAnimationStopped()
    // ignores any other. The delegate is kept with it, so the object that heard the start also
    // hears the stop, even if setDelegate() is called in between.
    layer.strokeEndAnimation = animation;
    layer.strokeEndDelegate = m_delegate;
    layer.presentedStrokeEnd = from;
    if (m_delegate)
        m_delegate->animationDidStart(animation);
    if (ms <= 0) {
        // Scaled to nothing: the arc shows whole now and the animation ends at the next turn.
        layer.presentedStrokeEnd = 1.0;
        // With the animation as context, the call is dropped if the animation is destroyed first.
        QTimer::singleShot(0, animation,
                           [this, animation] { strokeEndAnimationStopped(animation, true); });
        return;
    }
    animation->start();
    if (layer.speed == 0.0)
        animation->pause();
}

void KivCircleProgressView::strokeEndAnimationStopped(QVariantAnimation* animation, bool finished) {
    // An animation that was already replaced or ended must not clear its successor or be reported
    // twice.
    if (!m_shapeLayer || m_shapeLayer->strokeEndAnimation != animation)
        return;
    AnimationDelegate* delegate = m_shapeLayer->strokeEndDelegate;
    // The layer is cleared before the delegate is called, so the delegate may start a new
    // animation from its callback. deleteLater() keeps the animation alive through that callback
    // and through its own finished signal.
    m_shapeLayer->strokeEndAnimation = nullptr;
    m_shapeLayer->strokeEndDelegate = nullptr;
    m_shapeLayer->presentedStrokeEnd = 1.0;
    animation->deleteLater();
    update();
    if (delegate)
        delegate->animationDidStop(animation, finished);
}

QRectF KivCircleProgressView::wrapperCircleRect(const QRectF& drawn) const {
    const qreal d = m_wrapperArcWidth + 0.5;
    const QRectF inset = drawn.adjusted(d, d, -d, -d);
    // The side is the smaller of the inset's right and bottom coordinates, not its width. For a 20
    // x 20 view and a ring width of 1, the inset runs from 1.5 to 18.5, the side is 18.5, and the
    // centred square runs from 0.75 to 19.25.
    const qreal side = std::min(inset.right(), inset.bottom());
    QRectF square(0, 0, side, side);
    square.moveCenter(inset.center());
    return square;
}

void KivCircleProgressView::setNeedsLayout() {
    if (m_layoutPosted)
        return;
    m_layoutPosted = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void KivCircleProgressView::layoutSubviews() {
    // Cleared first, so a setProgress() made by the delegate during this pass can post another
    // one.
    m_layoutPosted = false;
    refreshShapeLayer();
}

bool KivCircleProgressView::event(QEvent* event) {
    // The flag tells the view's own request from others. If a resize has already done the layout,
    // the request still queued goes to QWidget.
    if (event->type() == QEvent::LayoutRequest && m_layoutPosted) {
        layoutSubviews();
        return true;
    }
    return QWidget::event(event);
}

void KivCircleProgressView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void KivCircleProgressView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), platform::frame(this).size());
    painter.setPen(QPen(m_wrapperColor, m_wrapperArcWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(wrapperCircleRect(bounds));

    if (!m_shapeLayer || m_shapeLayer->arcSweep == 0.0)
        return;
    // Stroke only the presented share of the arc, from its start.
    const QPainterPath shown =
        arcPath(m_shapeLayer->arcCircle,
                m_shapeLayer->arcSweep * std::min(1.0, m_shapeLayer->presentedStrokeEnd));
    QPen pen(m_shapeLayer->strokeColor, m_shapeLayer->lineWidth);
    pen.setJoinStyle(Qt::BevelJoin);
    // Flat caps end the arc exactly at its angle; other caps would run past it.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawPath(shown);
}
