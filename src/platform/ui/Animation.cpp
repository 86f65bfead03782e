/*
 * Runs keyed animations that feed a progress value from 0 to 1 into a step function and report the
 * end to an optional completion. Each one lives as a child object of its target, so it dies with
 * the target and can be found again through the child list. Frame and alpha changes are thin
 * layers over animate(), and the remaining functions stop, finish or query what running() finds.
 */
#include "platform/ui/Animation.h"

#include "platform/system/Timing.h"
#include "platform/ui/View.h"

#include <QEasingCurve>
#include <QVariantAnimation>

namespace platform {

namespace {
constexpr char kAnimationPrefix[] = "vuzAnimation:";

// Ends in one of three ways: by running out, by stopHere() or by jumpToEnd(). All meet in
// complete(), so the completion is called at most once.
class StepAnimation : public QVariantAnimation {
public:
    StepAnimation(QObject* parent, std::function<void(double)> step, AnimationCompletion done)
        : QVariantAnimation(parent)
        , m_step(std::move(step))
        , m_done(std::move(done)) {
        setStartValue(0.0);
        setEndValue(1.0);
        connect(this, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { m_step(v.toDouble()); });
        connect(this, &QAbstractAnimation::finished, this, [this] { complete(true); });
    }
    void complete(bool finished) {
        if (m_completed)
            return;
        // Set before any callback, so a step or completion that stops this animation again has no
        // effect.
        m_completed = true;
        if (finished)
            m_step(1.0);
        // Moved to a local, and deletion scheduled beforehand, because the completion may delete
        // the target and this object with it; no member is used after the call.
        auto done = std::move(m_done);
        deleteLater();
        if (done)
            done(finished);
    }
    void stopHere() {
        if (m_completed)
            return;
        // Stopping before the end emits no finished signal, so complete() is called directly.
        QAbstractAnimation::stop();
        complete(false);
    }
    void jumpToEnd() {
        if (m_completed)
            return;
        QAbstractAnimation::stop();
        complete(true);
    }
    bool completed() const { return m_completed; }

private:
    std::function<void(double)> m_step;
    AnimationCompletion m_done;
    bool m_completed = false;
};

QEasingCurve easing(AnimationCurve curve) {
    switch (curve) {
    case AnimationCurve::EaseIn:
        return QEasingCurve::InQuad;
    case AnimationCurve::EaseOut:
        return QEasingCurve::OutQuad;
    case AnimationCurve::Linear:
        return QEasingCurve::Linear;
    case AnimationCurve::EaseInOut:
        break;
    }
    return QEasingCurve::InOutQuad;
}

// A null key matches every animation of the target. Completed ones are left out because they
// remain children until their deferred deletion.
QList<StepAnimation*> running(QObject* target, const QString& key) {
    QList<StepAnimation*> result;
    if (!target)
        return result;
    const QString name = kAnimationPrefix + key;
    for (QObject* child : target->children()) {
        auto* anim = dynamic_cast<StepAnimation*>(child);
        if (anim && !anim->completed() && (key.isNull() || anim->objectName() == name))
            result.append(anim);
    }
    return result;
}
} // namespace

void animate(QObject* target, const QString& key, double seconds, std::function<void(double)> step,
             AnimationCompletion done, AnimationCurve curve) {
    if (!target)
        return;
    // Only the same key is replaced, so "frame" and "alpha" can run together on one view. The old
    // completion hears false before the new animation starts; an empty key replaces nothing.
    if (!key.isEmpty())
        for (StepAnimation* old : running(target, key))
            old->stopHere();
    // Rounded to the nearest millisecond, then scaled: 0.3 s is a nominal 300. If nothing remains,
    // the step and the completion run inside this call, so callers must be ready for that.
    const int ms = Timing::ms(int(seconds * 1000.0 + 0.5));
    if (ms <= 0) {
        step(1.0);
        if (done)
            done(true);
        return;
    }
    auto* anim = new StepAnimation(target, std::move(step), std::move(done));
    anim->setObjectName(kAnimationPrefix + key);
    anim->setDuration(ms);
    anim->setEasingCurve(easing(curve));
    anim->start();
}

void animateFrame(QWidget* view, const QRectF& to, double seconds, AnimationCompletion done,
                  AnimationCurve curve) {
    if (!view)
        return;
    // Starts from where the view is now, so a replaced slide carries on without a jump.
    const QRectF from = frame(view);
    animate(
        view, QStringLiteral("frame"), seconds,
        [view, from, to](double t) {
            // Sets the exact target at the end instead of an interpolated value that could be
            // slightly off.
            if (t >= 1.0) {
                setFrame(view, to);
                return;
            }
            setFrame(view,
                     QRectF(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                            from.width() + (to.width() - from.width()) * t,
                            from.height() + (to.height() - from.height()) * t));
        },
        std::move(done), curve);
}

void animateAlpha(QWidget* view, double to, double seconds, AnimationCompletion done,
                  AnimationCurve curve) {
    if (!view)
        return;
    const double from = alpha(view);
    // The step may hold the plain view pointer because the animation is the view's child. Going
    // from 0.2 to 1.0, a progress of 0.5 gives 0.6.
    animate(
        view, QStringLiteral("alpha"), seconds,
        [view, from, to](double t) { setAlpha(view, t >= 1.0 ? to : from + (to - from) * t); },
        std::move(done), curve);
}

// Leaves values where they stand and passes false to the completions.
void removeAnimations(QObject* target) {
    for (StepAnimation* anim : running(target, QString()))
        anim->stopHere();
}

// Applies the final values at once and passes true to the completions.
void finishAnimations(QObject* target) {
    for (StepAnimation* anim : running(target, QString()))
        anim->jumpToEnd();
}

bool isAnimating(QObject* target, const QString& key) {
    return !running(target, key).isEmpty();
}

} // namespace platform
