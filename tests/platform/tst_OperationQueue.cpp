/*
 * Runs platform::OperationQueue with operations whose main() reports into a Journal shared between
 * the test and the queue's workers. A holding Probe keeps its worker busy until the journal's gate
 * opens or it is cancelled, so a test can look at the queue while it is known to be full. The
 * usual course is to queue a holder, wait for its start, act on the queue, open the gate, wait for
 * the queue to empty and compare what started. Sleeper stands apart: it can only be woken through
 * a cancellation hook.
 */
#include "support/TestMain.h"

#include "platform/system/OperationQueue.h"

#include <atomic>
#include <thread>
#include <vector>

using platform::Operation;
using platform::OperationPtr;
using platform::OperationQueue;

namespace {

// What the probes did, and the gate that holds the holding ones.
struct Journal {
    // Guards the other fields while probes may run. The tests read started and peak without it
    // only once the queue has finished or is gone.
    std::mutex mutex;
    std::condition_variable cv;
    QStringList started;
    int running = 0;
    int peak = 0;
    // Nothing closes the gate again, so a holding probe that starts after release() runs straight
    // through.
    bool open = false;

    void release() {
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
    // Gives false after ten seconds instead of hanging. The test is for at least count starts, so
    // one start too many does not go unnoticed by a caller that compares the list afterwards.
    bool waitForStarts(qsizetype count) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return started.size() >= count; });
    }
    QStringList startedNow() {
        std::lock_guard lock(mutex);
        return started;
    }
};

// Keeps a reference to the journal, so the journal must outlive the probe. The tests declare it
// before the queue, which is therefore destroyed first.
class Probe : public Operation {
public:
    Probe(Journal& journal, QString name, bool holds = false, int priority = Normal)
        : m_journal(journal)
        , m_name(std::move(name))
        , m_holds(holds) {
        setQueuePriority(priority);
    }
    QString name() const { return m_name; }

protected:
    void main() override {
        // The lock is given up only inside wait_for, so a probe that does not hold counts itself
        // in and out in one step. An overlap shows in peak only through probes that are waiting at
        // the gate.
        std::unique_lock lock(m_journal.mutex);
        m_journal.started << m_name;
        m_journal.peak = std::max(m_journal.peak, ++m_journal.running);
        // Wakes waitForStarts(); other holding probes wake as well, find the gate still closed and
        // wait on.
        m_journal.cv.notify_all();
        // A holding probe looks at the flag now and then.
        while (m_holds && !m_journal.open && !isCancelled())
            m_journal.cv.wait_for(lock, std::chrono::milliseconds(2));
        --m_journal.running;
    }

private:
    Journal& m_journal;
    QString m_name;
    bool m_holds;
};

std::shared_ptr<Probe> probe(Journal& journal, const QString& name, bool holds = false,
                             int priority = Operation::Normal) {
    return std::make_shared<Probe>(journal, name, holds, priority);
}

// Blocks in main() with no look at the flag until its cancellation's hook
// wakes it, as a request in flight does.
class Sleeper : public Operation {
public:
    // Atomic because the test thread reads them while the worker may be writing.
    std::atomic<bool> started{false};
    std::atomic<bool> woken{false};

protected:
    void main() override {
        std::mutex mutex;
        std::condition_variable cv;
        bool wake = false;
        // The hook writes to the three locals above by reference. Declared after them, it is
        // destroyed before them.
        const platform::Cancellation::Hook hook(cancellation(), [&] {
            std::lock_guard lock(mutex);
            wake = true;
            cv.notify_all();
        });
        // Set only once the hook is in place, so a test that has seen it cancels an operation that
        // can be woken.
        started = true;
        std::unique_lock lock(mutex);
        // True when the hook ran, false when ten seconds passed without it. A hook that ran before
        // this line is not lost, because the predicate is tested before waiting.
        woken = cv.wait_for(lock, std::chrono::seconds(10), [&] { return wake; });
    }
};

// The cast is unchecked, so this may only be given operations that are probes, never a Sleeper.
QStringList names(const QList<OperationPtr>& ops) {
    QStringList out;
    for (const OperationPtr& op : ops)
        out << static_cast<Probe*>(op.get())->name();
    return out;
}

} // namespace

class TestOperationQueue : public QObject {
    Q_OBJECT

private slots:
    void runsAtMostItsWidthAtOnce() {
        Journal journal;
        OperationQueue queue(2);
        for (const char* name : {"a", "b", "c", "d"})
            queue.addOperation(probe(journal, name, true));

        QVERIFY(journal.waitForStarts(2));
        // Two workers begin in either order.
        QStringList first = journal.startedNow();
        first.sort();
        QCOMPARE(first, QStringList({"a", "b"}));
        QCOMPARE(names(queue.operations()), QStringList({"a", "b", "c", "d"}));
        // Must come before the wait: nobody cancels these probes, so with the gate closed they
        // would never leave main().
        journal.release();
        queue.waitUntilAllOperationsAreFinished();

        QCOMPARE(journal.peak, 2);
        QCOMPARE(journal.started.size(), 4);
        QCOMPARE(queue.operationCount(), 0);
    }

    // The busy probe occupies the only worker until all five others are queued; otherwise the
    // first one added could start before a more urgent one arrived. VeryHigh then gives 8a, 8b,
    // High gives 4a, 4b, and Normal comes last although it was added third.
    void higherPriorityFirstThenAddingOrder() {
        Journal journal;
        OperationQueue queue(1);
        queue.addOperation(probe(journal, "busy", true));
        QVERIFY(journal.waitForStarts(1));
        queue.addOperation(probe(journal, "4a", false, Operation::High));
        queue.addOperation(probe(journal, "8a", false, Operation::VeryHigh));
        queue.addOperation(probe(journal, "0", false, Operation::Normal));
        queue.addOperation(probe(journal, "4b", false, Operation::High));
        queue.addOperation(probe(journal, "8b", false, Operation::VeryHigh));
        journal.release();
        queue.waitUntilAllOperationsAreFinished();

        QCOMPARE(journal.started, QStringList({"busy", "8a", "8b", "4a", "4b", "0"}));
    }

    void cancelledBeforeStartingNeverRuns() {
        Journal journal;
        OperationQueue queue(1);
        auto busy = probe(journal, "busy", true);
        auto early = probe(journal, "early");
        auto waiting = probe(journal, "waiting");
        auto later = probe(journal, "later");
        queue.addOperation(busy);
        QVERIFY(journal.waitForStarts(1));
        early->cancel();
        queue.addOperation(early);
        queue.addOperation(waiting);
        queue.addOperation(later);

        // A waiting operation leaves the queue as soon as it is cancelled, so
        // a test for an equal queued one no longer finds it.
        waiting->cancel();
        // Cancelling finishes a waiting operation at once, with the worker still busy and main()
        // never entered.
        QVERIFY(waiting->isFinished());
        QCOMPARE(names(queue.operations()), QStringList({"busy", "later"}));

        queue.cancelAllOperations();
        QVERIFY(busy->isCancelled());
        QCOMPARE(names(queue.operations()), QStringList({"busy"}));
        journal.release();
        queue.waitUntilAllOperationsAreFinished();

        // All four end up finished, but only the one that was already running has entered main().
        QCOMPARE(journal.started, QStringList({"busy"}));
        for (const auto& op : {busy, early, waiting, later})
            QVERIFY(op->isFinished());
        queue.cancelAllOperations(); // on an empty queue: nothing happens
    }

    // Looking for an equal operation and adding one must be a single step, so each thread holds
    // the monitor across both. The busy probe keeps the first "same" queued; if it could finish in
    // between, a later thread would rightly add another.
    void addWithTestUnderTheMonitorAddsOnce() {
        Journal journal;
        OperationQueue queue(1);
        queue.addOperation(probe(journal, "busy", true));
        QVERIFY(journal.waitForStarts(1));

        std::vector<std::thread> callers;
        for (int i = 0; i < 8; ++i) {
            callers.emplace_back([&] {
                std::lock_guard hold(queue.monitor());
                if (!names(queue.operations()).contains("same"))
                    queue.addOperation(probe(journal, "same"));
            });
        }
        for (auto& caller : callers)
            caller.join();

        QCOMPARE(names(queue.operations()), QStringList({"busy", "same"}));
        journal.release();
        queue.waitUntilAllOperationsAreFinished();
    }

    // However an operation is cancelled, the cancel reaches what its main()
    // blocks in.
    void everyCancelReachesTheWorkInFlight_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("cancel") << 0;
        QTest::newRow("cancel all") << 1;
        QTest::newRow("queue destroyed") << 2;
    }
    void everyCancelReachesTheWorkInFlight() {
        QFETCH(int, way);
        auto sleeper = std::make_shared<Sleeper>();
        {
            OperationQueue queue(1);
            queue.addOperation(sleeper);
            // Cancelling any earlier could meet a queued operation, whose main() never runs and so
            // never sets woken.
            QTRY_VERIFY(sleeper->started);
            if (way == 0)
                sleeper->cancel();
            else if (way == 1)
                queue.cancelAllOperations();
            // For the third way nothing has cancelled the sleeper yet. Waiting here would let its
            // ten seconds run out and leave woken false; the queue's destructor at the end of the
            // scope has to cancel it.
            if (way != 2)
                queue.waitUntilAllOperationsAreFinished();
        }
        QVERIFY(sleeper->woken);
        QVERIFY(sleeper->isCancelled());
    }

    void destroyingTheQueueCancelsAndWaits() {
        Journal journal;
        auto running = probe(journal, "running", true);
        auto waiting = probe(journal, "waiting");
        {
            // The gate is never opened in this test, so the running probe can leave main() only
            // because the destructor cancels it. The checks after the scope hold only if the
            // destructor also waited.
            OperationQueue queue(1);
            queue.addOperation(running);
            queue.addOperation(waiting);
            QVERIFY(journal.waitForStarts(1));
        }
        QVERIFY(running->isFinished());
        QVERIFY(waiting->isFinished());
        QCOMPARE(journal.started, QStringList({"running"}));
    }
};

VUZ_TEST_MAIN(TestOperationQueue)
#include "tst_OperationQueue.moc"
