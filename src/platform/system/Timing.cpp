/*
 * Provides scaled delays, pauses for worker threads, hops to the main thread and timers, with a
 * test clock that can replace real time. ms() applies the scale to real waits. While the test
 * clock is on, runAfter() and makeRepeatingTimer() record positive delays unscaled in it, and time
 * moves only when advance() runs what has fallen due. The scale is atomic and the pause observer
 * has a mutex, while the test clock has no lock and relies on staying on the main thread.
 */
#include "platform/system/Timing.h"

#include "platform/system/MainThread.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {
// The environment is read once, at first use. Text that is not a number, or a negative one, gives
// 1.0; zero is accepted and removes the delays.
std::atomic<double>& scaleRef() {
    static std::atomic<double> value = [] {
        bool ok = false;
        const double env = qEnvironmentVariable("VUZ_TIME_SCALE").toDouble(&ok);
        return ok && env >= 0.0 ? env : 1.0;
    }();
    return value;
}

std::mutex& pauseObserverMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(int)>& pauseObserverRef() {
    static std::function<void(int)> observer;
    return observer;
}

// The test clock. Only the main thread reaches it: runAfter hops there first,
// and timers are made and run there.
struct ManualClock {
    struct Call {
        qint64 due;
        QPointer<QObject> context;
        // Tells a call made without a context, which still runs, from one whose context has died,
        // which is skipped.
        bool hasContext;
        std::function<void()> fn;
    };
    struct Ticker {
        QPointer<QTimer> timer;
        qint64 interval;
        qint64 next; // -1 while the timer is stopped
        // Shared so that advance() can hold the function while it runs, even if the tick changes
        // the list of tickers.
        std::shared_ptr<std::function<void()>> onTick;
    };

    bool on = false;
    qint64 now = 0;
    std::vector<Call> calls; // in the order they were made: equal times run in that order
    std::vector<Ticker> tickers;

    // A timer's ticks start when it is first seen running, and stop with it.
    void observeTimers() {
        std::erase_if(tickers, [](const Ticker& t) { return t.timer.isNull(); });
        for (Ticker& t : tickers) {
            if (!t.timer->isActive())
                t.next = -1;
            else if (t.next < 0)
                t.next = now + t.interval;
        }
    }
};

ManualClock& manualClock() {
    static ManualClock clock;
    return clock;
}
} // namespace

int Timing::ms(int nominalMs) {
    if (nominalMs <= 0)
        return 0;
    // At a scale of 0.5, 250 becomes 125; at 0.1, 1 rounds to 0. The product is compared as a
    // double because converting one too large for int would be undefined.
    const double scaled = std::round(double(nominalMs) * scaleRef().load());
    return scaled > double(INT32_MAX) ? INT32_MAX : int(scaled);
}

void Timing::pauseWorker(int nominalMs, const std::function<bool()>& stopEarly) {
    {
        // The observer runs with this mutex held, so it must not call pauseWorker() or
        // setPauseObserver() itself.
        std::lock_guard lock(pauseObserverMutex());
        if (pauseObserverRef())
            pauseObserverRef()(nominalMs);
    }
    // Slices short enough that a cancelled task ends promptly, long enough to
    // cost nothing.
    constexpr int kSliceMs = 20;
    // The end is fixed once, so oversleeping in one slice does not lengthen the whole pause. A
    // pause of 50 ms sleeps about 20, 20 and 10, and stopEarly is asked before each slice.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms(nominalMs));
    while (!(stopEarly && stopEarly())) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(kSliceMs)));
    }
}

void Timing::setPauseObserver(std::function<void(int nominalMs)> observer) {
    std::lock_guard lock(pauseObserverMutex());
    pauseObserverRef() = std::move(observer);
}

void Timing::setScale(double scale) {
    scaleRef().store(scale < 0.0 ? 0.0 : scale);
}

double Timing::scale() {
    return scaleRef().load();
}

// Switching either way starts again from zero and forgets pending calls and tickers without
// running them.
void Timing::setManualClock(bool on) {
    platform::assertMainThread("Timing::setManualClock");
    ManualClock& clock = manualClock();
    clock.on = on;
    clock.now = 0;
    clock.calls.clear();
    clock.tickers.clear();
}

bool Timing::isManualClock() {
    return manualClock().on;
}

void Timing::advance(int nominalMs) {
    platform::assertMainThread("Timing::advance");
    ManualClock& clock = manualClock();
    if (!clock.on)
        return;
    const qint64 target = clock.now + std::max(0, nominalMs);
    // Each pass runs the single earliest event and then looks again, because a callback may add
    // calls or start and stop timers.
    for (;;) {
        clock.observeTimers();
        // One past the target means nothing is due yet. The strict comparisons below let the
        // earliest-made call win a tie, and a call win over a ticker due at the same time.
        qint64 due = target + 1;
        std::size_t call = clock.calls.size();
        for (std::size_t i = 0; i < clock.calls.size(); ++i)
            if (clock.calls[i].due < due) {
                due = clock.calls[i].due;
                call = i;
            }
        std::size_t ticker = clock.tickers.size();
        for (std::size_t i = 0; i < clock.tickers.size(); ++i) {
            const qint64 next = clock.tickers[i].next;
            if (next >= 0 && next < due) {
                due = next;
                ticker = i;
                call = clock.calls.size();
            }
        }
        if (due > target)
            break;
        clock.now = due;
        if (call < clock.calls.size()) {
            // Taken out of the list before it runs, since the function may itself add calls and
            // move the list's storage.
            ManualClock::Call c = std::move(clock.calls[call]);
            clock.calls.erase(clock.calls.begin() + std::ptrdiff_t(call));
            if (!c.hasContext || c.context)
                c.fn();
        } else {
            ManualClock::Ticker& t = clock.tickers[ticker];
            // Moved on before the tick, after which t may no longer be valid. A timer of 100
            // started at time 0 ticks at 100 and 200 during advance(250), leaving next at 300.
            t.next += t.interval;
            const auto onTick = t.onTick; // the tick may destroy the timer
            (*onTick)();
        }
    }
    clock.now = target;
    clock.observeTimers();
}

void runOnMain(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void runOnMainAndWait(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    // Blocks until fn has returned on the main thread, so that thread must be processing events
    // and must not be waiting for the caller.
    QMetaObject::invokeMethod(app, std::move(fn), Qt::BlockingQueuedConnection);
}

void runAfter(int nominalMs, QObject* context, std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QObject* target = context ? context : app;
    // A zero-length single shot posted from a worker must still land on the main thread.
    runOnMain([nominalMs, guard = QPointer<QObject>(target), hasContext = context != nullptr,
               fn = std::move(fn)]() mutable {
        // The context may have died while the call was on its way from a worker.
        if (hasContext && !guard)
            return;
        ManualClock& clock = manualClock();
        // A delay of zero goes to the real event loop even under the test clock, so it needs no
        // advance().
        if (clock.on && nominalMs > 0) {
            clock.calls.push_back({clock.now + nominalMs, guard, hasContext, std::move(fn)});
            return;
        }
        QTimer::singleShot(Timing::ms(nominalMs),
                           guard ? guard.data() : QCoreApplication::instance(), std::move(fn));
    });
}

// The timer comes back stopped; its owner starts it. Under the test clock its first tick counts
// from when observeTimers() first sees it active.
QTimer* makeRepeatingTimer(int nominalMs, QObject* parent, std::function<void()> onTick) {
    auto* timer = new QTimer(parent);
    ManualClock& clock = manualClock();
    if (clock.on && nominalMs > 0) {
        // The timer is the handle its owner starts and stops; the test clock ticks it.
        timer->setInterval(INT_MAX);
        clock.tickers.push_back(
            {timer, nominalMs, -1, std::make_shared<std::function<void()>>(std::move(onTick))});
        return timer;
    }
    timer->setInterval(Timing::ms(nominalMs));
    QObject::connect(timer, &QTimer::timeout, timer, std::move(onTick));
    return timer;
}

} // namespace platform
