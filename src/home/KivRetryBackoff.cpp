/*
 * Two flags hold requests back, one for a request that is out and one for a running wait;
 * shouldAsk() agrees only when both are clear.
 */
#include "home/KivRetryBackoff.h"

#include <algorithm>

bool KivRetryBackoff::shouldAsk(const QString& key) {
    if (key != m_key) {
        m_key = key;
        m_out = false;
        m_waiting = false;
        m_failures = 0;
        // m_turn goes on counting: a wait of the old key ends nothing now.
        ++m_turn;
    }
    if (m_out || m_waiting)
        return false;
    m_out = true;
    return true;
}

void KivRetryBackoff::succeeded() {
    m_out = false;
    m_failures = 0;
}

KivRetryBackoff::Wait KivRetryBackoff::failed() {
    m_out = false;
    m_waiting = true;
    const int shift = std::min(m_failures, 16);
    ++m_failures;
    ++m_turn;
    // Failures in a row wait 4000, 8000, 16000 ms and so on; the eighth would reach 512000 and is
    // cut to 300000.
    return {int(std::min<qint64>(qint64(kFirstWaitMs) << shift, kLongestWaitMs)), m_turn};
}

void KivRetryBackoff::waited(int turn) {
    if (turn == m_turn)
        m_waiting = false;
}

void KivRetryBackoff::withdrawn() {
    m_out = false;
}
