/*
 * Counts taps until the required number is reached, and fails when a finger moves too far, the
 * next tap lands too far from the first, or it comes too late.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/system/Timing.h"

#include <QLineF>

namespace platform {

TapGestureRecognizer::TapGestureRecognizer(QObject* parent)
    : GestureRecognizer(parent) {
    m_window.setSingleShot(true);
    // The timer runs only between taps, since touchBegan stops it; the time a finger stays down
    // does not count.
    connect(&m_window, &QTimer::timeout, this, [this] {
        if (state() == State::Possible && m_taps > 0)
            setState(State::Failed);
    });
}

TapGestureRecognizer::TapGestureRecognizer(QWidget* view,
                                           std::function<void(GestureRecognizer*)> action, int taps)
    : TapGestureRecognizer(nullptr) {
    setNumberOfTapsRequired(taps);
    setAction(std::move(action));
    addToView(view);
}

void TapGestureRecognizer::touchBegan(const QPointF& global, qint64) {
    m_window.stop();
    // Measured from the first tap, not the previous one, so a series cannot drift away step by
    // step. The slop in touchMoved is measured from the current touch.
    if (m_taps > 0 && QLineF(global, m_first).length() > kMultiTapDistance) {
        setState(State::Failed);
        return;
    }
    if (m_taps == 0)
        m_first = global;
    m_start = global;
    setLocation(global);
}

void TapGestureRecognizer::touchMoved(const QPointF& global, qint64) {
    if (QLineF(global, m_start).length() > kTapSlop)
        setState(State::Failed);
}

void TapGestureRecognizer::touchEnded(const QPointF& global, qint64) {
    if (state() != State::Possible)
        return;
    setLocation(global);
    ++m_taps;
    if (m_taps >= m_required)
        setState(Recognized);
    else
        m_window.start(Timing::ms(kMultiTapWindowMs));
}

void TapGestureRecognizer::reset() {
    m_window.stop();
    m_taps = 0;
}

} // namespace platform
