#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>

// Gesture recognisers in the phone's style, over Qt mouse (and synthesised
// touch) events. One application-wide event filter feeds every touch sequence
// to the recognisers attached to the touched view and its ancestors, innermost
// first, so a recogniser on a screen also sees touches on its subviews.
//
// - Discrete recognisers (tap, swipe) go Possible -> Ended ("recognised") or Failed.
// - Continuous ones (pan) go Possible -> Began -> Changed... -> Ended or Cancelled.
// - Only one recogniser wins a sequence unless a delegate allows both
//   (shouldRecognizeSimultaneously); the winner forces the others to fail.
// - requireToFail(other) holds a recognition back until other has failed.
// - cancelsTouchesInView (default on): once a recogniser wins, the touched
//   widget receives a TouchCancel event (see touchCancelEventType) and no more
//   events of that sequence.
// - Tap recognisers ignore touches that land on a control (button, switch, text
//   field...) inside their view, so buttons keep working under a tap recogniser.

namespace platform {

class GestureRecognizer;

// Event type sent to the touched widget when a recogniser takes its touches over.
int touchCancelEventType();

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer*) { return true; }
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer*, GestureRecognizer* other) {
        (void)other;
        return false;
    }
    virtual bool shouldReceiveTouch(GestureRecognizer*, QWidget* touched) {
        (void)touched;
        return true;
    }
};

class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    static constexpr State Recognized = State::Ended;

    explicit GestureRecognizer(QObject* parent = nullptr);
    ~GestureRecognizer() override;

    // Attaches to view (one view at a time). Without a QObject parent the
    // recogniser becomes the view's child and dies with it.
    void addToView(QWidget* view);
    void removeFromView();
    QWidget* view() const { return m_view; }

    // Called on Began/Changed/Ended/Cancelled (continuous) or on recognition (discrete).
    void setAction(std::function<void(GestureRecognizer*)> action) { m_action = std::move(action); }

    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouches; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouches = cancels; }
    void setDelegate(GestureRecognizerDelegate* delegate) { m_delegate = delegate; }
    GestureRecognizerDelegate* delegate() const { return m_delegate; }
    void requireToFail(GestureRecognizer* other);

    // Where the (last) touch is, in view's coordinates (global ones for null).
    QPointF locationInView(const QWidget* view) const;

signals:
    void triggered(platform::GestureRecognizer* recognizer);

protected:
    virtual void touchBegan(const QPointF& global, qint64 timestampMs) = 0;
    virtual void touchMoved(const QPointF& global, qint64 timestampMs) = 0;
    virtual void touchEnded(const QPointF& global, qint64 timestampMs) = 0;
    // The sequence was cut (the view went away, or the system took it).
    virtual void touchCancelled() { setState(State::Cancelled); }
    // Back to Possible after a terminal state; subclasses clear their tracking.
    virtual void reset() {}
    virtual bool ignoresTouchesOnControls() const { return false; }

    void setState(State state);
    void setLocation(const QPointF& global) { m_location = global; }
    bool isPending() const { return m_pending; }

private:
    friend class TouchHub;
    void applyState(State state);
    void fire();
    void dependencyFailed();
    void dependencyRecognized();
    void resetToPossible();

    QPointer<QWidget> m_view;
    std::function<void(GestureRecognizer*)> m_action;
    GestureRecognizerDelegate* m_delegate = nullptr;
    QPointer<GestureRecognizer> m_failRequirement;
    State m_state = State::Possible;
    State m_pendingState = State::Possible;
    bool m_pending = false;
    bool m_enabled = true;
    bool m_cancelsTouches = true;
    QPointF m_location;
};

} // namespace platform
