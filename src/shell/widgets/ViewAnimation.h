#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <functional>

class QVariantAnimation;

// One view animation: a step function fed with the eased progress (0 to 1)
// over a nominal duration that goes through platform::Timing, and a
// completion told whether the animation ran to its end. With a duration that
// scales to zero the last step is applied at once and the completion follows
// at the next turn of the event loop. Owned by its owner object: it dies with
// it, without completion.
class ViewAnimation : public QObject {
    Q_OBJECT
public:
    using Step = std::function<void(qreal progress)>;
    using Completion = std::function<void(bool finished)>;

    // The phone's standard timing curves.
    static QEasingCurve easeInEaseOut();
    static QEasingCurve easeIn();
    static QEasingCurve easeOut();
    static QEasingCurve linear() { return QEasingCurve(QEasingCurve::Linear); }

    static ViewAnimation* animate(QObject* owner, int nominalMs, const QEasingCurve& curve,
                                  Step step, Completion completion = {});

    // Stops where it is; the completion hears finished == false. Deletes itself.
    void interrupt();
    bool isRunning() const { return !m_done; }

    // Freezes and continues a running animation.
    void pause();
    void resume();
    bool isPaused() const;

private:
    ViewAnimation(QObject* owner, Step step, Completion completion);
    void finish(bool finished);

    Step m_step;
    Completion m_completion;
    QVariantAnimation* m_animation = nullptr;
    bool m_done = false;
};
