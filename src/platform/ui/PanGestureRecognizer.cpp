/*
 * Turns raw touch positions into a drag with a translation and a velocity. Each touch event feeds
 * addSample, which keeps the short history the velocity is computed from; then the state moves
 * from Possible to Began, Changed and Ended. A touch that lifts before the drag began ends as
 * Failed.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <QLineF>

namespace platform {

PanGestureRecognizer::PanGestureRecognizer(QObject* parent)
    : GestureRecognizer(parent) {}

PanGestureRecognizer::PanGestureRecognizer(QWidget* view,
                                           std::function<void(GestureRecognizer*)> action)
    : GestureRecognizer(nullptr) {
    setAction(std::move(action));
    addToView(view);
}

QPointF PanGestureRecognizer::translationInView(const QWidget*) const {
    // Views are never scaled against each other here, so every view measures alike.
    return m_current - m_start;
}

void PanGestureRecognizer::setTranslation(const QPointF& translation) {
    // Moves the start instead of storing an offset, so later movement adds to the given value:
    // after setTranslation({0, 0}) a further 5 points read as 5.
    m_start = m_current - translation;
}

QPointF PanGestureRecognizer::velocityInView(const QWidget*) const {
    return m_velocity;
}

void PanGestureRecognizer::addSample(const QPointF& global, qint64 ts) {
    m_current = global;
    m_samples.append({ts, global});
    // Two samples stay even when the older one is outside the window, since a speed needs two
    // points.
    while (m_samples.size() > 2 && ts - m_samples.first().ts > kVelocityWindowMs)
        m_samples.removeFirst();
    const Sample& first = m_samples.first();
    const qint64 dt = ts - first.ts;
    if (dt > 0)
        m_velocity = (global - first.pos) * (1000.0 / double(dt));
    else if (m_samples.size() == 1)
        m_velocity = {};
}

void PanGestureRecognizer::touchBegan(const QPointF& global, qint64 ts) {
    m_start = global;
    m_samples.clear();
    m_velocity = {};
    addSample(global, ts);
    setLocation(global);
}

void PanGestureRecognizer::touchMoved(const QPointF& global, qint64 ts) {
    addSample(global, ts);
    setLocation(global);
    if (state() == State::Possible) {
        if (QLineF(global, m_start).length() > kPanHysteresis)
            setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchEnded(const QPointF& global, qint64 ts) {
    // A finger that rested before lifting has no speed left.
    if (!m_samples.isEmpty() && ts - m_samples.last().ts > kVelocityWindowMs)
        m_velocity = {};
    else if (global != m_current)
        addSample(global, ts);
    setLocation(global);
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else
        setState(State::Failed);
}

void PanGestureRecognizer::reset() {
    m_samples.clear();
}

} // namespace platform
