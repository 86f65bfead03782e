#pragma once

#include "platform/system/Cancellation.h"

#include <QList>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {

class OperationQueue;
struct OperationQueueCore;

// One unit of work that an OperationQueue runs once on one of its worker
// threads. Subclasses put the work in main(); long work checks isCancelled()
// at its own pace and returns early when it is set.
//
// Contract:
// - cancel() raises the flag and ends at once whatever blocking work main()
//   tied to cancellation() (a request given it, see HttpRequest); it never
//   interrupts main() otherwise. An operation cancelled before it started
//   never runs main(): if it waits in a queue, it leaves the queue at once and
//   counts as finished.
// - An operation runs at most once, whether through a queue or start().
// - Any thread may call the accessors and cancel().
class Operation {
public:
    // The platform's named priorities; any int works, higher starts first.
    enum Priority : int { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };

    Operation() = default;
    virtual ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    void cancel();
    bool isCancelled() const { return m_cancellation->isCancelled(); }
    // Raised by cancel(); blocking work of main() hands it on to end at once.
    const std::shared_ptr<Cancellation>& cancellation() const { return m_cancellation; }
    bool isExecuting() const { return m_state.load() == Executing; }
    bool isFinished() const { return m_state.load() == Finished; }

    // Read by the queue each time it picks the next operation to start, so a
    // change while the operation waits takes effect at the next pick.
    int queuePriority() const { return m_priority.load(); }
    void setQueuePriority(int priority) { m_priority.store(priority); }

    // Runs main() on the calling thread unless the operation is cancelled,
    // already started or owned by a queue; then marks it finished.
    void start();
    // Blocks until the operation has finished (or was dropped cancelled).
    // Never call it from the operation's own main().
    void waitUntilFinished();

protected:
    virtual void main() = 0;

private:
    friend class OperationQueue;
    friend struct OperationQueueCore;
    enum State { Ready, Waiting, Executing, Finished };

    // Marks the end and wakes waiters.
    void markFinished();

    const std::shared_ptr<Cancellation> m_cancellation = std::make_shared<Cancellation>();
    std::atomic<int> m_state{Ready};
    std::atomic<int> m_priority{Normal};
    // Set while the operation waits in a queue, so that cancel() can take it out.
    std::weak_ptr<OperationQueueCore> m_queue;
    std::mutex m_finishMutex;
    std::condition_variable m_finished;
};

using OperationPtr = std::shared_ptr<Operation>;

// Runs operations on worker threads of its own, at most
// maxConcurrentOperationCount at once. Among waiting operations the highest
// queuePriority() starts first; equal priorities start in the order they were
// added. Finished and cancelled-while-waiting operations leave the queue.
//
// For a compound step such as "add unless an equal operation is queued", hold
// monitor() across the look at operations() and the addOperation(): every
// caller that tests before adding takes it, so the test and the addition are
// one step for them. The queue's own bookkeeping does not take the monitor, so
// holding it never stalls the workers.
//
// Destroying the queue cancels every operation and waits for the running ones
// to return from main().
class OperationQueue {
public:
    explicit OperationQueue(int maxConcurrentOperationCount = 1);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // At least 1. Raising it starts waiting operations at once.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;

    // Ignores null, an operation that was already added to a queue or
    // started, and anything added while the queue is being destroyed. An
    // operation already cancelled is dropped at once, finished, without running.
    void addOperation(const OperationPtr& operation);

    // The running and waiting operations, in the order they were added.
    QList<OperationPtr> operations() const;
    int operationCount() const;

    // Cancels every operation in the queue: the waiting ones leave it without
    // running, the running ones see isCancelled() at their next check.
    void cancelAllOperations();
    // Blocks until the queue holds no operation. Not from one of its operations.
    void waitUntilAllOperationsAreFinished();

    std::recursive_mutex& monitor();

private:
    std::shared_ptr<OperationQueueCore> m_core;
};

} // namespace platform
