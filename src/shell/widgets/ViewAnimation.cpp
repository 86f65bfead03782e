/*
 * Drives a step function from 0 to 1 and reports the end through a completion. Every ending,
 * whether natural, interrupted or of zero duration, goes through finish(), which acts once and
 * schedules the object's deletion. The pointer that animate() returns is therefore valid only
 * until shortly after the end, and a caller that keeps it longer needs a guarded pointer.
 */
#include "shell/widgets/ViewAnimation.h"

#include "platform/Timing.h"

#include <QPointF>
#include <QTimer>
#include <QVariantAnimation>

ViewAnimation::ViewAnimation(QObject* owner, Step step, Completion completion)
    : QObject(owner)
    , m_step(std::move(step))
    , m_completion(std::move(completion)) {}

namespace {
QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment starts at (0, 0) by default and must end at (1, 1), so the two arguments are
    // just the control points between.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return curve;
}
} // namespace

QEasingCurve ViewAnimation::easeInEaseOut() {
    return bezier(0.42, 0.0, 0.58, 1.0);
}

QEasingCurve ViewAnimation::easeIn() {
    return bezier(0.42, 0.0, 1.0, 1.0);
}

QEasingCurve ViewAnimation::easeOut() {
    return bezier(0.0, 0.0, 0.58, 1.0);
}

ViewAnimation* ViewAnimation::animate(QObject* owner, int nominalMs, const QEasingCurve& curve,
                                      Step step, Completion completion) {
    auto* self = new ViewAnimation(owner, std::move(step), std::move(completion));
    const int duration = platform::Timing::ms(nominalMs);
    if (duration <= 0) {
        if (self->m_step)
            self->m_step(1.0);
        // Deferred so that the caller holds the returned pointer before the completion runs. With
        // self as context, the call is dropped if the owner deletes the object first.
        QTimer::singleShot(0, self, [self] { self->finish(true); });
        return self;
    }
    self->m_animation = new QVariantAnimation(self);
    self->m_animation->setStartValue(0.0);
    self->m_animation->setEndValue(1.0);
    self->m_animation->setDuration(duration);
    self->m_animation->setEasingCurve(curve);
    connect(self->m_animation, &QVariantAnimation::valueChanged, self, [self](const QVariant& v) {
        if (!self->m_done && self->m_step)
            self->m_step(v.toReal());
    });
    connect(self->m_animation, &QVariantAnimation::finished, self, [self] { self->finish(true); });
    // The first frame shows the start at once, before the animation timer ticks.
    if (self->m_step)
        self->m_step(0.0);
    self->m_animation->start();
    return self;
}

void ViewAnimation::interrupt() {
    // stop() does not emit finished(), so finish() is called by hand. At zero duration there is no
    // animation to stop, and the queued finish(true) does nothing if it still runs.
    if (m_animation)
        m_animation->stop();
    finish(false);
}

void ViewAnimation::pause() {
    if (m_animation && m_animation->state() == QAbstractAnimation::Running)
        m_animation->pause();
}

void ViewAnimation::resume() {
    if (m_animation && m_animation->state() == QAbstractAnimation::Paused)
        m_animation->resume();
}

bool ViewAnimation::isPaused() const {
    return m_animation && m_animation->state() == QAbstractAnimation::Paused;
}

void ViewAnimation::finish(bool finished) {
    if (m_done)
        return;
    m_done = true;
    // The completion may start a new animation or delete the owner; run it last.
    Completion completion = std::move(m_completion);
    // Deletion waits for the event loop, so callers further up the stack can still touch the
    // object. The completion was moved to a local because it may delete the owner, and this object
    // with it; no member may be used after the call.
    deleteLater();
    if (completion)
        completion(finished);
}
