/*
 * Tests the lamp screen against the simulated router, both in a local administrator session and in
 * a cloud session that goes through the relay. A test opens the screen through the harness, clicks
 * a button and waits until the screen's own client has nothing in flight. It then compares what
 * the user sees, the toast and the screen on top, with what the simulator holds, its router state
 * and its request log. The simulator outlives the single test, so faults are cleared between rows.
 */
#include "support/TestMain.h"

#include "SettingsTestKit.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "settings/SettingLedVC.h"

using namespace settingstest;

// Lets a fault travel through a data column and QFETCH.
Q_DECLARE_METATYPE(sim::Fault)

// The indicator lamp against the simulated router.
class TestLampScreen : public QObject {
    Q_OBJECT
    SettingsHarness h;

    // Returns null on failure because QVERIFY can only leave a void function; the callers verify
    // the pointer instead.
    SettingLedVC* open(bool remote = false, bool english = true) {
        KivMainViewController* home =
            h.homeReady(remote ? Session::Cloud : Session::Admin, english);
        if (!home)
            return nullptr;
        if (remote)
            Env::sharedEnv().updateObject(QStringLiteral("02:00:00:00:00:99"),
                                          SettingsKeys::kDiscoveryRouter);
        // Without this check a local session could pass as the remote row.
        if (Env::sharedEnv().isRemoteMode() != remote)
            return nullptr;
        KivRazAvIvUIOps::pushToViewController(h.screens.makeSettingLedVC());
        auto* screen = qobject_cast<SettingLedVC*>(h.top());
        return screen && h.onScreen() ? screen : nullptr;
    }
    bool press(SettingLedVC* screen, platform::Button* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        QPointer<SettingLedVC> alive = screen;
        QDeadlineTimer deadline(5000);
        // Waits for the client to fall idle, for five seconds at the most. A screen deleted while
        // waiting turns the pointer null and counts as done.
        while (alive && alive->api()->requestCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !alive || alive->api()->requestCount() == 0;
    }
    QString ledClosed() {
        // The returned copy is made before the guard lets go of the lock.
        std::lock_guard guard(h.sim.stateLock());
        return h.sim.routerState().ledClosed;
    }

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void cleanup() { h.sim.faults().clear(); }
    void cleanupTestCase() { h.finish(); }

    void screenshots_data() { addLanguageRows(); }
    void screenshots() {
        QFETCH(bool, english);
        SettingLedVC* screen = open(false, english);
        QVERIFY(screen);
        // The label height has to follow the measured text in both languages, with 3 to spare.
        for (platform::Label* label : {screen->info1(), screen->info2()})
            QCOMPARE(platform::frame(label).height(), XolUtils::getLabelHeight(label) + 3.0);
        h.shoot(QStringLiteral("lamp_") + (english ? "en" : "zh"));
    }

    // Opening asks nothing; each button sends its value and the answer's
    // request tells which toast follows, locally and through the relay.
    void switching_data() {
        QTest::addColumn<bool>("remote");
        QTest::newRow("local") << false;
        QTest::newRow("remote") << true;
    }
    void switching() {
        QFETCH(bool, remote);
        SettingLedVC* screen = open(remote);
        QVERIFY(screen);
        QCOMPARE(h.count("led_control"), 0);
        QVERIFY(press(screen, screen->closeButton()));
        QCOMPARE(h.lastToast(), platform::localized("response_lamp_close_success"));
        QCOMPARE(ledClosed(), QStringLiteral("1"));
        QVERIFY(press(screen, screen->openButton()));
        QCOMPARE(h.lastToast(), platform::localized("response_lamp_open_success"));
        QCOMPARE(ledClosed(), QStringLiteral("0"));
        // Close was clicked first, so the first entry must carry "1".
        const QList<sim::ReceivedRequest> sent = h.sim.log().withCommand("led_control");
        QCOMPARE(sent.size(), 2);
        // Through the relay the command's keys travel inside its message.
        const QVariantMap body =
            remote ? sent.first().json().value("message").toMap() : sent.first().json();
        QCOMPARE(body.value("close_led").toString(), QStringLiteral("1"));
        // One comparison covers both rows: local must reach the router's own service, remote must
        // not.
        QCOMPARE(sent.first().service == sim::Service::RouterLocal, !remote);
        QCOMPARE(h.top(), screen);
    }

    void failure_data() {
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<QString>("toast");
        // An empty toast column means that no text may appear.
        QTest::newRow("error code") << sim::Fault::code("31005") << QString("#31005");
        QTest::newRow("HTTP 500 without a code") << sim::Fault::status(500) << QString();
        QTest::newRow("dropped") << sim::Fault::dropped() << QString("error_network_error");
    }
    void failure() {
        QFETCH(sim::Fault, fault);
        QFETCH(QString, toast);
        SettingLedVC* screen = open();
        QVERIFY(screen);
        h.sim.faults().set("led_control", fault);
        QVERIFY(press(screen, screen->openButton()));
        QStringList texts = h.toasts();
        // Empty toasts are dropped, then the whole list is compared, so a second message would
        // fail too.
        texts.removeAll(QString());
        QCOMPARE(texts, toast.isEmpty() ? QStringList() : QStringList{expectedText(toast)});
        QCOMPARE(h.top(), screen);
    }
};

VUZ_TEST_MAIN(TestLampScreen)
#include "tst_LampScreen.moc"
