#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace platform {

// Every fixed interval of the app (timers, delayed calls, polls, retry sleeps)
// goes through here, so a test can run a 60 s timer at once or fast.
class Timing {
public:
    // Milliseconds the app should really wait for a nominal interval.
    static int ms(int nominalMs);
    static int seconds(double nominalSeconds) { return ms(int(nominalSeconds * 1000.0 + 0.5)); }

    // 1.0 by default (or VUZ_TIME_SCALE); 0 makes every interval fire at the next turn of
    // the event loop.
    static void setScale(double scale);
    static double scale();

    // Worker threads only: sleeps the calling thread for a nominal interval
    // (scaled as above), or less when stopEarly, asked every few
    // milliseconds, says so. Never on the main thread.
    static void pauseWorker(int nominalMs, const std::function<bool()>& stopEarly = {});
    // Tests: hears every pauseWorker() call with its nominal interval, before
    // it sleeps; null removes the observer.
    static void setPauseObserver(std::function<void(int nominalMs)> observer);

    // For tests: a clock that stands still until advanced. While it is on, the
    // calls of runAfter and the ticks of makeRepeatingTimer's timers wait for
    // advance() instead of real time, counted in nominal milliseconds (the
    // scale does not apply to them). A timer's ticks count from the moment it
    // is seen running: when a test or a call run by advance() starts it.
    // Turning the clock off drops what it still holds. Main thread only.
    static void setManualClock(bool on);
    static bool isManualClock();
    // Moves the manual clock on by nominalMs, running in time order every call
    // and tick that falls due on the way, also those that they schedule.
    static void advance(int nominalMs);
};

// Calls fn on the main (GUI) thread: at once when already there, else queued.
void runOnMain(std::function<void()> fn);
// The same, but a worker waits until fn has run on the main thread. Never call
// it while the main thread may be waiting for that worker.
void runOnMainAndWait(std::function<void()> fn);

// Calls fn on the main thread after nominalMs (scaled by Timing). When context
// is given and destroyed first, the call is dropped.
void runAfter(int nominalMs, QObject* context, std::function<void()> fn);

// A repeating timer on the main thread with a nominal interval.
QTimer* makeRepeatingTimer(int nominalMs, QObject* parent, std::function<void()> onTick);

} // namespace platform
