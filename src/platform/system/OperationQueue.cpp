/*
 * Runs operations on threads that share one core: a list, a count of running operations and two
 * conditions, all under the core's mutex. An operation goes from Ready to Waiting when added, to
 * Executing when a worker picks it and to Finished when it leaves the list; start() takes it from
 * Ready straight to Executing. Where both locks are needed, the core's mutex is taken before the
 * operation's m_finishMutex. Each operation refers back to the core weakly, so that cancel() can
 * reach the queue without keeping it alive.
 */
#include "platform/system/OperationQueue.h"

#include <QThread>
#include <algorithm>
#include <vector>

namespace platform {

// Methods whose names end in Locked expect the caller to hold mutex. workAvailable wakes workers;
// changed wakes those waiting for the list to empty.
struct OperationQueueCore {
    mutable std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable changed;
    QList<OperationPtr> operations; // in the order they were added
    int width = 1;
    int running = 0;
    bool stopping = false;
    std::vector<std::unique_ptr<QThread>> workers;
    std::recursive_mutex monitor;

    bool hasWaitingLocked() const {
        return std::any_of(operations.cbegin(), operations.cend(), [](const OperationPtr& op) {
            return op->m_state.load() == Operation::Waiting;
        });
    }

    // Highest priority first; the scan runs in adding order, so among equal
    // priorities the earliest wins.
    OperationPtr takeNextLocked() {
        OperationPtr best;
        for (const OperationPtr& op : operations) {
            if (op->m_state.load() != Operation::Waiting)
                continue;
            if (!best || op->queuePriority() > best->queuePriority())
                best = op;
        }
        if (best) {
            // Marked while the mutex is still held, so no other worker can pick the same
            // operation.
            best->m_state.store(Operation::Executing);
            ++running;
        }
        return best;
    }

    // op must not refer to an element of operations, because removeOne() would destroy it before
    // markFinished() is called. Callers pass a pointer of their own or walk a copy of the list.
    void dropLocked(const OperationPtr& op) {
        operations.removeOne(op);
        op->markFinished();
        changed.notify_all();
    }

    void dropIfWaiting(const Operation* target) {
        std::lock_guard lock(mutex);
        for (const OperationPtr& op : operations) {
            if (op.get() == target) {
                if (op->m_state.load() == Operation::Waiting)
                    dropLocked(OperationPtr(op));
                return;
            }
        }
    }

    void ensureWorkersLocked() {
        // Threads are added but not taken away when the width drops. With three workers and a
        // width lowered to 1, the running < width test in workLoop() keeps the surplus ones
        // asleep.
        while (int(workers.size()) < width) {
            auto worker = std::unique_ptr<QThread>(QThread::create([this] { workLoop(); }));
            worker->start();
            workers.push_back(std::move(worker));
        }
    }

    void workLoop() {
        std::unique_lock lock(mutex);
        for (;;) {
            workAvailable.wait(
                lock, [this] { return stopping || (running < width && hasWaitingLocked()); });
            if (stopping)
                return;
            const OperationPtr op = takeNextLocked();
            // cancel() raises the flag before it takes the mutex, so a worker can pick the
            // operation in between. It is then dropped here without running main().
            if (op->isCancelled()) {
                --running;
                dropLocked(op);
                continue;
            }
            // main() runs unlocked so that other workers go on and the operation itself may use
            // the queue.
            lock.unlock();
            op->main();
            lock.lock();
            --running;
            dropLocked(op);
            workAvailable.notify_all();
        }
    }
};

Operation::~Operation() = default;

void Operation::cancel() {
    m_cancellation->cancel();
    std::shared_ptr<OperationQueueCore> queue;
    {
        std::lock_guard lock(m_finishMutex);
        // Copied out so that m_finishMutex is free before dropIfWaiting() takes the core's mutex;
        // holding both here would reverse the order addOperation() uses and could deadlock.
        queue = m_queue.lock();
    }
    if (queue)
        queue->dropIfWaiting(this);
}

void Operation::start() {
    int expected = Ready;
    // The exchange succeeds for one caller only, so start() and addOperation() cannot both claim
    // the operation.
    if (!m_state.compare_exchange_strong(expected, Executing))
        return;
    if (!isCancelled())
        main();
    markFinished();
}

void Operation::waitUntilFinished() {
    std::unique_lock lock(m_finishMutex);
    m_finished.wait(lock, [this] { return m_state.load() == Finished; });
}

void Operation::markFinished() {
    std::lock_guard lock(m_finishMutex);
    // Stored under the mutex so that a waiter cannot miss the wake-up between testing the state
    // and going to sleep.
    m_state.store(Finished);
    m_finished.notify_all();
}

OperationQueue::OperationQueue(int maxConcurrentOperationCount)
    : m_core(std::make_shared<OperationQueueCore>()) {
    m_core->width = std::max(1, maxConcurrentOperationCount);
}

// The lock is given up before the workers are waited for, since each needs it to leave workLoop().
OperationQueue::~OperationQueue() {
    {
        std::lock_guard lock(m_core->mutex);
        m_core->stopping = true;
        const QList<OperationPtr> all = m_core->operations;
        for (const OperationPtr& op : all) {
            op->m_cancellation->cancel();
            if (op->m_state.load() == Operation::Waiting)
                m_core->dropLocked(op);
        }
        m_core->workAvailable.notify_all();
    }
    // Running operations return at their next look at the flag; their workers
    // then see the stop.
    for (auto& worker : m_core->workers)
        worker->wait();
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    std::lock_guard lock(m_core->mutex);
    m_core->width = std::max(1, count);
    // An empty queue gets no threads yet; addOperation() creates them when there is work.
    if (!m_core->operations.isEmpty())
        m_core->ensureWorkersLocked();
    m_core->workAvailable.notify_all();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->width;
}

void OperationQueue::addOperation(const OperationPtr& operation) {
    if (!operation)
        return;
    std::lock_guard lock(m_core->mutex);
    if (m_core->stopping)
        return;
    {
        // Held while the queue is recorded because cancel() reads m_queue under the same mutex.
        std::lock_guard claim(operation->m_finishMutex);
        int expected = Operation::Ready;
        if (!operation->m_state.compare_exchange_strong(expected, Operation::Waiting))
            return;
        operation->m_queue = m_core;
    }
    // A cancel() that ran before the queue was recorded could not take the
    // operation out; it has raised the flag, which is seen here.
    if (operation->isCancelled()) {
        // The operation never entered the list, so marking it finished is enough to release its
        // waiters.
        operation->markFinished();
        return;
    }
    m_core->operations.append(operation);
    m_core->ensureWorkersLocked();
    m_core->workAvailable.notify_all();
}

QList<OperationPtr> OperationQueue::operations() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->operations;
}

int OperationQueue::operationCount() const {
    std::lock_guard lock(m_core->mutex);
    return int(m_core->operations.size());
}

void OperationQueue::cancelAllOperations() {
    std::lock_guard lock(m_core->mutex);
    // A copy, because dropLocked() removes from the list during the walk.
    const QList<OperationPtr> all = m_core->operations;
    for (const OperationPtr& op : all) {
        op->m_cancellation->cancel();
        if (op->m_state.load() == Operation::Waiting)
            m_core->dropLocked(op);
    }
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(m_core->mutex);
    m_core->changed.wait(lock, [this] { return m_core->operations.isEmpty(); });
}

std::recursive_mutex& OperationQueue::monitor() {
    return m_core->monitor;
}

} // namespace platform
