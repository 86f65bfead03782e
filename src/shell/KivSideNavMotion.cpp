/*
 * Turns the root view's position, the container's state and the finger's movement into target
 * positions, durations and states, as plain arithmetic on a few geometry fields. A slide made by a
 * call needs slideFor() alone. A drag starts with dragBegan(), passes the same Drag to
 * dragChanged() for each movement and ends with settle(), whose result rootXAt() samples during
 * the animation. Drag progress lives in the caller's Drag, not in this object.
 */
#include "shell/KivSideNavMotion.h"

#include <QEasingCurve>
#include <algorithm>
#include <cmath>

namespace {

// The platform's ease-in and ease-out timing curves.
const QEasingCurve& easeIn() {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        // The segment takes two control points and then its end point, which must be (1, 1) for
        // the curve to end at full progress.
        c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve;
}

const QEasingCurve& easeOut() {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve;
}

} // namespace

KivSideNavMotion::KivSideNavMotion(double width)
    : side_r(float(width - kVisibleStripShare * width))
    , containerWidth(width)
    , rootWidth(width) {}

KivSideNavMotion::Slide KivSideNavMotion::slideFor(int state, double x) const {
    Slide slide;
    switch (state) {
    case Left:
        slide.targetX = side_l;
        slide.seconds = std::abs(x - side_l) / kSlideReferenceWidth * kLeftSlideSeconds;
        break;
    case Right:
        slide.targetX = -double(side_r);
        // The target is -side_r, so adding side_r gives the distance: from 0 with side_r 280 it
        // takes 280 / 320 * 0.3, about 0.26 s.
        slide.seconds = std::abs(x + side_r) / kSlideReferenceWidth * kSlideSeconds;
        break;
    default:
        slide.targetX = 0.0;
        slide.seconds = std::abs(x) / kSlideReferenceWidth * kSlideSeconds;
        break;
    }
    return slide;
}

bool KivSideNavMotion::tapShouldBegin(bool hasRoot, int state, const QPointF& point,
                                      const QRectF& rootFrame) {
    return hasRoot && state != Root && rootFrame.contains(point);
}

bool KivSideNavMotion::panShouldBegin(const QPointF& velocity, const QPointF& translation) {
    return velocity.x() < kDragBeginMaxVelocity &&
           std::abs(translation.x()) > std::abs(translation.y());
}

KivSideNavMotion::Drag KivSideNavMotion::dragBegan(int state, double rootX,
                                                   const QPointF& velocity) {
    Drag drag;
    drag.state = state;
    drag.panOriginX = rootX;
    drag.panVelocity = QPointF(0, 0);
    drag.panDirection = velocity.x() > 0 ? Rightward : Leftward;
    return drag;
}

KivSideNavMotion::DragStep KivSideNavMotion::dragChanged(Drag& drag, const QPointF& translation,
                                                         const QPointF& velocity) const {
    // A negative dot product means the velocity turned by more than 90 degrees since the last
    // step. The first step compares with the zero velocity from dragBegan() and so cannot flip the
    // direction.
    const double dot = velocity.x() * drag.panVelocity.x() + velocity.y() * drag.panVelocity.y();
    if (dot < 0)
        drag.panDirection = drag.panDirection == Rightward ? Leftward : Rightward;
    drag.panVelocity = velocity;

    DragStep step;
    double x = drag.panOriginX + translation.x();
    switch (drag.state) {
    // Leaving Root picks a side for the rest of the drag: later steps run the Left or Right case,
    // which stops the root at 0 instead of letting it cross over.
    case Root:
        if (x > 0) {
            if (leftAvailable) {
                drag.state = Left;
                step.placeRoot = true;
            } else {
                x = 0;
            }
        } else if (rightAvailable) {
            drag.state = Right;
            step.insertRightPanel = true;
        } else {
            x = 0;
        }
        break;
    case Left:
        x = std::max(x, 0.0);
        break;
    case Right:
        x = std::min(x, 0.0);
        break;
    default:
        break;
    }
    step.x = x;
    return step;
}

int KivSideNavMotion::restingState(int panDirection, double rootX) const {
    // Direction and side must agree: a root at -100 released while moving rightward goes back to
    // Root.
    if (panDirection == Rightward && leftAvailable && rootX > 0)
        return Left;
    if (panDirection == Leftward && rightAvailable && rootX < 0)
        return Right;
    return Root;
}

KivSideNavMotion::Settle KivSideNavMotion::settle(int panDirection, double rootX,
                                                  double velocityX) const {
    Settle s;
    s.restingState = restingState(panDirection, rootX);
    const double speed = std::abs(velocityX);
    s.fast = speed > kFastReleaseSpeed;
    const double w = rootWidth;
    const double d = w - (containerWidth - std::abs(double(side_l)));
    // With d = 200, a fast release at 1000 points/s takes 0.2 + 0.3 = 0.5 s. A slow one from x =
    // 50 takes 150 / 200 * 0.3 = 0.225 s; testing d > 0 avoids dividing by zero.
    if (s.fast)
        s.seconds = d / speed + kSettleSeconds;
    else
        s.seconds = d > 0 ? std::max(0.0, (d - rootX) / d * kSettleSeconds) : 0.0;

    s.startCenterX = rootX + w / 2;
    switch (s.restingState) {
    case Left:
        s.restCenterX = w / 2 + d;
        s.overshootCenterX = w / 2 + d + kOvershoot;
        break;
    case Right:
        s.restCenterX = (containerWidth - side_r) - w / 2;
        s.overshootCenterX = (containerWidth - std::abs(double(side_r)) - kOvershoot) - w / 2;
        break;
    default:
        s.restCenterX = w / 2;
        s.overshootCenterX = panDirection == Leftward ? w / 2 - kOvershoot : w / 2 + kOvershoot;
        break;
    }
    // Keeps the last kSettleSeconds for the way back: of 0.5 s in all, the overshoot is reached at
    // fraction 0.4.
    if (s.fast)
        s.overshootKeyTime = float(1.0 - kSettleSeconds / s.seconds);
    return s;
}

double KivSideNavMotion::Settle::rootXAt(double t, double width) const {
    t = std::clamp(t, 0.0, 1.0);
    double centre;
    if (!fast) {
        centre = startCenterX + (restCenterX - startCenterX) * easeIn().valueForProgress(t);
    } else {
        const double k = overshootKeyTime;
        if (t <= k && k > 0) {
            centre =
                startCenterX + (overshootCenterX - startCenterX) * easeIn().valueForProgress(t / k);
        } else {
            const double p = k < 1 ? (t - k) / (1 - k) : 1.0;
            centre =
                overshootCenterX + (restCenterX - overshootCenterX) * easeOut().valueForProgress(p);
        }
    }
    // The width must be the rootWidth settle() used, or the left edge comes out shifted.
    return centre - width / 2;
}
