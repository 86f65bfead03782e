/*
 * Judges a stroke by the straight line from its first point to the current one. touchBegan stores
 * the start, touchMoved decides once the finger has gone far enough, and touchEnded fails a touch
 * that is still undecided.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace platform {

SwipeGestureRecognizer::SwipeGestureRecognizer(QObject* parent)
    : GestureRecognizer(parent) {}

SwipeGestureRecognizer::SwipeGestureRecognizer(QWidget* view, int directions,
                                               std::function<void(GestureRecognizer*)> action)
    : GestureRecognizer(nullptr)
    , m_directions(directions) {
    setAction(std::move(action));
    addToView(view);
}

void SwipeGestureRecognizer::touchBegan(const QPointF& global, qint64) {
    m_start = global;
    setLocation(global);
}

void SwipeGestureRecognizer::touchMoved(const QPointF& global, qint64) {
    if (state() != State::Possible)
        return;
    setLocation(global);
    const QPointF d = global - m_start;
    const double ax = std::abs(d.x());
    const double ay = std::abs(d.y());
    if (std::max(ax, ay) < kMinDistance)
        return;
    Direction dir;
    if (ax >= ay) {
        // The minor axis may reach half the major one: (60, 30) passes as Right, (60, 31) fails.
        if (ay > ax / 2) {
            setState(State::Failed);
            return;
        }
        dir = d.x() > 0 ? Right : Left;
    } else {
        if (ax > ay / 2) {
            setState(State::Failed);
            return;
        }
        dir = d.y() > 0 ? Down : Up;
    }
    // m_directions is a bit mask, so 3 admits Left and Right.
    if (!(m_directions & dir)) {
        setState(State::Failed);
        return;
    }
    m_recognized = dir;
    setState(Recognized);
}

void SwipeGestureRecognizer::touchEnded(const QPointF&, qint64) {
    if (state() == State::Possible)
        setState(State::Failed);
}

} // namespace platform
