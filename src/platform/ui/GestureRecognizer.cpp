/*
 * Turns left-button mouse events into touch sequences and settles which gesture recogniser wins.
 * TouchHub, an event filter on the application, collects the recognisers of the touched widget and
 * its ancestors at the press, feeds them moves and the release, then resets the finished ones.
 * Recognisers answer through setState, which checks the delegate, earlier winners and a required
 * failure before applyState changes the state, fails rivals and tells those that wait. Once a
 * winner cancels touches in its view, later moves and the release no longer reach the widgets.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

#include <QApplication>
#include <QMouseEvent>

namespace platform {

int touchCancelEventType() {
    // Registered once, so sender and receivers compare against the same number for the whole run.
    static const int type = QEvent::registerEventType();
    return type;
}

// Feeds touch sequences (left-button mouse presses, moves and releases) to the
// recognisers of the touched view and its ancestors.
class TouchHub : public QObject {
public:
    static TouchHub& instance() {
        // Made on first use as a child of the application, which therefore has to exist by then.
        static TouchHub* hub = [] {
            auto* h = new TouchHub(qApp);
            qApp->installEventFilter(h);
            return h;
        }();
        return *hub;
    }

    void attach(GestureRecognizer* r) {
        if (!m_all.contains(r))
            m_all.append(r);
    }
    void detach(GestureRecognizer* r) {
        m_all.removeAll(r);
        m_participants.removeAll(r);
    }
    bool sequenceActive() const { return m_active; }
    QList<QPointer<GestureRecognizer>> dependentsOf(GestureRecognizer* r) const {
        QList<QPointer<GestureRecognizer>> result;
        // Returns guarded pointers in a list of its own, because the caller runs callbacks that
        // may delete recognisers while it loops.
        for (const auto& other : m_all)
            if (other && other->m_failRequirement == r)
                result.append(other);
        return result;
    }

    // Whether r may win now, given who already won this sequence.
    bool mayWin(GestureRecognizer* r) const {
        // A recogniser in Changed, for example, blocks r unless one of the two delegates allows
        // the pair. One that is still waiting counts as Possible and blocks nothing.
        for (const auto& other : m_participants) {
            if (!other || other == r)
                continue;
            const auto s = other->state();
            const bool won =
                s == GestureRecognizer::State::Began || s == GestureRecognizer::State::Changed ||
                (s == GestureRecognizer::State::Ended && m_wonThisSequence.contains(other));
            if (won && !simultaneous(r, other))
                return false;
        }
        return true;
    }

    void won(GestureRecognizer* r) {
        if (!m_participants.contains(r))
            return;
        m_wonThisSequence.append(r);
        for (const auto& other : m_participants) {
            // Recognisers waiting for another one are still Possible, so they fail here as well.
            if (!other || other == r || other->state() != GestureRecognizer::State::Possible)
                continue;
            if (!simultaneous(r, other))
                other->applyState(GestureRecognizer::State::Failed);
        }
        // The flag makes sure the receiver gets one cancel event per sequence. It may have seen
        // the press already and would otherwise wait for a release that is withheld.
        if (r->cancelsTouchesInView() && !m_swallowing) {
            m_swallowing = true;
            if (m_receiver) {
                QEvent cancel{QEvent::Type(touchCancelEventType())};
                QCoreApplication::sendEvent(m_receiver, &cancel);
            }
        }
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        const auto type = e->type();
        // Qt sends a double click in place of the second press, so without it a quick second tap
        // would start no sequence.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        // The QWindow gets the event before the widget does. It has to be passed over before
        // m_lastKey is set, or the widget's turn would look like a repeat.
        if (!obj->isWidgetType())
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        // Qt offers a propagated mouse event to each ancestor in turn: handle it once.
        const Key key{type, me->timestamp(), me->globalPosition()};
        if (key == m_lastKey)
            return m_lastResult;
        m_lastKey = key;
        m_lastResult = handle(static_cast<QWidget*>(obj), me);
        return m_lastResult;
    }

private:
    struct Key {
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPointF global;
        bool operator==(const Key& o) const {
            return type == o.type && timestamp == o.timestamp && global == o.global;
        }
    };

    explicit TouchHub(QObject* parent)
        : QObject(parent) {}

    static bool simultaneous(GestureRecognizer* a, GestureRecognizer* b) {
        return (a->delegate() && a->delegate()->shouldRecognizeSimultaneously(a, b)) ||
               (b->delegate() && b->delegate()->shouldRecognizeSimultaneously(b, a));
    }

    bool handle(QWidget* receiver, QMouseEvent* me) {
        const QPointF global = me->globalPosition();
        const qint64 ts = qint64(me->timestamp());
        switch (me->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (me->button() != Qt::LeftButton || m_active)
                return false;
            // The press itself goes on to the widget; only moves and the release can be withheld.
            begin(receiver, global, ts);
            return false;
        case QEvent::MouseMove:
            if (!m_active || !(me->buttons() & Qt::LeftButton))
                return false;
            // Loops over a copy, since a handler may detach recognisers and so change the list. A
            // pending one has already made its decision and needs no more input.
            for (const auto& r : QList(m_participants))
                if (r && r->state() != GestureRecognizer::State::Failed && !r->m_pending)
                    r->touchMoved(global, ts);
            return m_swallowing;
        case QEvent::MouseButtonRelease: {
            if (!m_active || me->button() != Qt::LeftButton)
                return false;
            for (const auto& r : QList(m_participants))
                if (r && r->state() != GestureRecognizer::State::Failed && !r->m_pending)
                    r->touchEnded(global, ts);
            // Saved first because end() clears the flag.
            const bool swallow = m_swallowing;
            end();
            return swallow;
        }
        default:
            return false;
        }
    }

    void begin(QWidget* receiver, const QPointF& global, qint64 ts) {
        m_active = true;
        m_swallowing = false;
        m_receiver = receiver;
        m_participants.clear();
        m_wonThisSequence.clear();
        // Walks outwards from the touched widget, so inner recognisers come first in the list and
        // get the first chance to win.
        for (QWidget* w = receiver; w; w = w->parentWidget()) {
            for (const auto& r : m_all) {
                if (!r || r->view() != w || !r->isEnabled() || !w->isVisible())
                    continue;
                if (r->ignoresTouchesOnControls() && controlBetween(receiver, w))
                    continue;
                if (r->delegate() && !r->delegate()->shouldReceiveTouch(r, receiver))
                    continue;
                m_participants.append(r);
            }
        }
        // Starts only when the list is complete, so that a win during touchBegan meets all its
        // rivals.
        for (const auto& r : QList(m_participants))
            if (r && !r->m_pending)
                r->touchBegan(global, ts);
    }

    void end() {
        m_active = false;
        const auto participants = m_participants;
        m_participants.clear();
        m_wonThisSequence.clear();
        m_receiver = nullptr;
        m_swallowing = false;
        // Finished recognisers go back to Possible for the next press. One that is still Possible
        // or pending is left alone and keeps what it has gathered.
        for (const auto& r : participants) {
            if (!r || r->m_pending)
                continue;
            const auto s = r->state();
            if (s == GestureRecognizer::State::Ended || s == GestureRecognizer::State::Cancelled ||
                s == GestureRecognizer::State::Failed)
                r->resetToPossible();
        }
    }

    // A control between the touched widget and the recogniser's view (the view
    // itself excluded) keeps its touches.
    static bool controlBetween(QWidget* touched, QWidget* view) {
        for (QWidget* w = touched; w && w != view; w = w->parentWidget())
            if (isControl(w))
                return true;
        return false;
    }

    QList<QPointer<GestureRecognizer>> m_all;
    QList<QPointer<GestureRecognizer>> m_participants;
    QList<QPointer<GestureRecognizer>> m_wonThisSequence;
    QPointer<QWidget> m_receiver;
    bool m_active = false;
    bool m_swallowing = false;
    Key m_lastKey;
    bool m_lastResult = false;
};

GestureRecognizer::GestureRecognizer(QObject* parent)
    : QObject(parent) {}

GestureRecognizer::~GestureRecognizer() {
    // The hub goes away with the application, so a recogniser that outlives it must not call the
    // hub.
    if (QCoreApplication::instance())
        TouchHub::instance().detach(this);
}

void GestureRecognizer::addToView(QWidget* view) {
    m_view = view;
    // Without a parent, the recogniser becomes the view's child and is deleted with it; an
    // existing owner is kept.
    if (view && !parent())
        setParent(view);
    TouchHub::instance().attach(this);
}

void GestureRecognizer::removeFromView() {
    TouchHub::instance().detach(this);
    m_view = nullptr;
}

void GestureRecognizer::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled && (m_state == State::Began || m_state == State::Changed))
        setState(State::Cancelled);
}

void GestureRecognizer::requireToFail(GestureRecognizer* other) {
    // Holds a single requirement: a second call replaces the first.
    m_failRequirement = other;
}

QPointF GestureRecognizer::locationInView(const QWidget* view) const {
    // Without a view the result is in global coordinates.
    return view ? view->mapFromGlobal(m_location) : m_location;
}

void GestureRecognizer::setState(State state) {
    // Only the step from Possible to Began or Ended has to pass the checks; other changes apply at
    // once. Say a recogniser asks for Ended while the one it requires to fail is still Possible:
    // it stays Possible with Ended stored, and dependencyFailed applies that later.
    const bool starting =
        m_state == State::Possible && (state == State::Began || state == State::Ended);
    if (starting) {
        if (m_pending)
            return;
        if (m_delegate && !m_delegate->gestureRecognizerShouldBegin(this)) {
            applyState(State::Failed);
            return;
        }
        if (!TouchHub::instance().mayWin(this)) {
            applyState(State::Failed);
            return;
        }
        if (m_failRequirement && m_failRequirement->state() == State::Possible) {
            // Wait for the other recogniser to fail (or to win, which fails us).
            m_pending = true;
            m_pendingState = state;
            return;
        }
    }
    applyState(state);
}

void GestureRecognizer::applyState(State state) {
    const bool starting =
        m_state == State::Possible && (state == State::Began || state == State::Ended);
    // Set before won() runs, because the code called from there reads the states of the
    // participants.
    m_state = state;
    m_pending = false;
    if (starting)
        TouchHub::instance().won(this);
    if (state == State::Failed || state == State::Began || state == State::Ended) {
        // Tell the recognisers that wait for this one.
        for (const auto& dep : TouchHub::instance().dependentsOf(this)) {
            if (!dep)
                continue;
            if (state == State::Failed)
                dep->dependencyFailed();
            else
                dep->dependencyRecognized();
        }
    }
    if (state != State::Failed && state != State::Possible)
        fire();
    // During a sequence, end() does the reset. A result that comes later, such as the end of a
    // wait, has no end() ahead of it and resets here.
    if ((state == State::Ended || state == State::Cancelled || state == State::Failed) &&
        !TouchHub::instance().sequenceActive())
        resetToPossible();
}

void GestureRecognizer::fire() {
    // The action may delete this recogniser; the guard then keeps the signal from being sent.
    QPointer<GestureRecognizer> guard(this);
    if (m_action)
        m_action(this);
    if (guard)
        emit triggered(this);
}

void GestureRecognizer::dependencyFailed() {
    if (!m_pending)
        return;
    m_pending = false;
    const State wanted = m_pendingState;
    // Asked again, as the delegate's answer may have changed during the wait.
    if (m_delegate && !m_delegate->gestureRecognizerShouldBegin(this)) {
        applyState(State::Failed);
        return;
    }
    applyState(wanted);
}

void GestureRecognizer::dependencyRecognized() {
    // A recogniser that has already begun carries on; one that is waiting or undecided fails.
    if (m_pending || m_state == State::Possible)
        applyState(State::Failed);
}

void GestureRecognizer::resetToPossible() {
    m_state = State::Possible;
    m_pending = false;
    reset();
}

} // namespace platform
