#include "support/TestMain.h"

#include "platform/system/Timing.h"

#include <QPointer>
#include <QTimer>

using namespace platform;

// The test clock that the app's delayed calls and repeating timers obey.
class TestTiming : public QObject {
    Q_OBJECT
private slots:
    void init() { Timing::setManualClock(true); }
    void cleanup() { Timing::setManualClock(false); }

    void delayedCallsRunInTimeOrderWhenDue() {
        QStringList ran;
        runAfter(300, nullptr, [&] { ran << "b"; });
        runAfter(100, nullptr, [&] {
            ran << "a";
            // Scheduled while advancing: due at 100 + 150, still within this advance.
            runAfter(150, nullptr, [&] { ran << "a+150"; });
        });
        runAfter(300, nullptr, [&] { ran << "c"; });
        Timing::advance(99);
        QCoreApplication::processEvents();
        QVERIFY(ran.isEmpty());
        Timing::advance(201);
        QCOMPARE(ran, (QStringList{"a", "a+150", "b", "c"}));
    }

    void callOfAGoneContextIsDropped() {
        int runs = 0;
        auto* context = new QObject;
        runAfter(50, context, [&] { ++runs; });
        runAfter(50, nullptr, [&] { ++runs; });
        delete context;
        Timing::advance(50);
        QCOMPARE(runs, 1);
    }

    void repeatingTimerTicksFromItsStartWhileRunning() {
        QObject owner;
        QList<int> ticks;
        int elapsed = 0;
        QTimer* timer = makeRepeatingTimer(300, &owner, [&] { ticks << elapsed; });
        Timing::advance(1000);
        QVERIFY(ticks.isEmpty()); // not started yet
        timer->start();
        for (elapsed = 100; elapsed <= 900; elapsed += 100)
            Timing::advance(100);
        QCOMPARE(ticks, (QList<int>{300, 600, 900}));
        timer->stop();
        Timing::advance(1000);
        QCOMPARE(ticks.size(), 3);
        // Nothing ticks on real time while the clock stands still.
        QTest::qWait(5);
        QCOMPARE(ticks.size(), 3);
    }

    // A tick may end its own timer.
    void tickThatDeletesItsTimer() {
        int ticks = 0;
        QPointer<QTimer> timer;
        timer = makeRepeatingTimer(100, nullptr, [&] {
            ++ticks;
            delete timer.data();
        });
        timer->start();
        Timing::advance(500);
        QCOMPARE(ticks, 1);
        QVERIFY(timer.isNull());
    }

    void offTheClockDropsWhatItHeld() {
        int runs = 0;
        runAfter(100, nullptr, [&] { ++runs; });
        Timing::setManualClock(false);
        Timing::setManualClock(true);
        Timing::advance(1000);
        QCOMPARE(runs, 0);
    }
};

VUZ_TEST_MAIN(TestTiming)
#include "tst_Timing.moc"
