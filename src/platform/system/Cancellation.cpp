/*
 * Registering, removing and running actions share one mutex, so an action is either in the map
 * when the cancel comes or finds the flag raised and runs in the constructor.
 */
#include "platform/system/Cancellation.h"

namespace platform {

void Cancellation::cancel() {
    std::lock_guard lock(m_mutex);
    if (m_cancelled.exchange(true))
        return;
    // The mutex is not recursive: an action that makes or destroys a hook on this cancellation
    // would deadlock.
    for (auto& [id, action] : m_actions)
        action();
}

Cancellation::Hook::Hook(std::shared_ptr<Cancellation> cancellation, std::function<void()> action)
    : m_cancellation(std::move(cancellation)) {
    if (!m_cancellation)
        return;
    std::lock_guard lock(m_cancellation->m_mutex);
    if (m_cancellation->isCancelled()) {
        action();
        // m_id stays 0, so the destructor erases nothing.
        return;
    }
    m_id = m_cancellation->m_nextId++;
    m_cancellation->m_actions.emplace(m_id, std::move(action));
}

Cancellation::Hook::~Hook() {
    if (!m_cancellation || m_id == 0)
        return;
    std::lock_guard lock(m_cancellation->m_mutex);
    m_cancellation->m_actions.erase(m_id);
}

} // namespace platform
