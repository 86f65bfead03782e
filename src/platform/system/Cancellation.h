#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

// A cancel that reaches blocking work in flight. Raising a flag alone leaves a
// worker inside a request until the peer answers or a time limit fires; work
// that blocks registers, for as long as it blocks, how to end its wait (shut
// its connection, wake its loop), and cancel() runs that at once.
//
// Any thread may cancel and look at the flag.
class Cancellation {
public:
    Cancellation() = default;
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    // Raises the flag (once) and runs every registered action on the calling
    // thread.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }

    // While a hook lives, cancel() runs its action once. When the cancel came
    // already, the action runs in the constructor. Destroying the hook waits
    // for its action if it is running, so what the action touches may go
    // right after. A hook made on a null cancellation does nothing.
    class Hook {
    public:
        Hook(std::shared_ptr<Cancellation> cancellation, std::function<void()> action);
        ~Hook();
        Hook(const Hook&) = delete;
        Hook& operator=(const Hook&) = delete;

    private:
        std::shared_ptr<Cancellation> m_cancellation;
        quint64 m_id = 0;
    };

private:
    std::atomic<bool> m_cancelled{false};
    // Held while actions run, so a hook never goes away under its own action.
    std::mutex m_mutex;
    std::map<quint64, std::function<void()>> m_actions;
    quint64 m_nextId = 1;
};

} // namespace platform
