#include "support/TestMain.h"

#include "SettingsTestKit.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "settings/SettingRouterSysVC.h"
#include "support/ToastRecorder.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

using namespace settingstest;
using Rules = SettingRouterSysRules;
using Action = Rules::Action;

namespace {

// A MAC other than the simulated router's: the cloud user is away from it.
const QString kElsewhere = QStringLiteral("02:00:00:00:00:99");

using Report = sim::SimRouterState::StatusReport;

} // namespace

Q_DECLARE_METATYPE(sim::Fault)
Q_DECLARE_METATYPE(Report)

// The router action screen against the simulated router: the row each action
// shows, what its confirmation sends, what the answer does, and the remote
// wait for the router's new state.
class TestSysActionScreen : public QObject {
    Q_OBJECT
    SettingsHarness h;

    // The screen for the action on top of the home page with these stored
    // router values; remote: a cloud user away from the router.
    SettingRouterSysVC* open(int type, const QVariantMap& stored = {}, bool remote = false,
                             bool english = true) {
        // The router reports what the phone has stored, so that a late status
        // answer of the home page changes nothing.
        h.setRouter([&](sim::SimRouterState& st) {
            st.sleepStatus = stored.value(SettingsKeys::kBeingSleep, "0").toString();
        });
        KivMainViewController* home =
            h.homeReady(remote ? Session::Cloud : Session::Admin, english);
        if (!home)
            return nullptr;
        Env& env = Env::sharedEnv();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            env.updateObject(it.value(), it.key());
        if (remote)
            env.updateObject(kElsewhere, SettingsKeys::kDiscoveryRouter);
        home->updateMainPageInfo();
        if (env.isRemoteMode() != remote)
            return nullptr;
        KivRazAvIvUIOps::pushToViewController(h.screens.makeSettingRouterSysVC(type));
        auto* screen = qobject_cast<SettingRouterSysVC*>(h.top());
        return screen && h.onScreen() ? screen : nullptr;
    }
    // Confirms the action and waits for its answer.
    bool confirm(SettingRouterSysVC* screen) {
        // A success pops the screen: it may be gone once the alert is.
        QPointer<SettingRouterSysVC> alive = screen;
        QTest::mouseClick(screen->button(), Qt::LeftButton);
        if (SettingsHarness::alerts().size() != 1 || !SettingsHarness::pressAndWait(1))
            return false;
        return !alive || idle(alive);
    }
    // Every request of the screen answered (a screen that went counts as idle).
    static bool idle(SettingRouterSysVC* screen) {
        QPointer<SettingRouterSysVC> alive = screen;
        QDeadlineTimer deadline(5000);
        while (alive && alive->api()->requestCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !alive || alive->api()->requestCount() == 0;
    }
    // Runs a remote wait to its end, turn by turn.
    bool pollEnded(SettingRouterSysVC* screen) {
        QPointer<SettingRouterSysVC> alive = screen;
        for (int turn = 0; turn < 10 && alive && alive->isPolling(); ++turn) {
            platform::Timing::advance(Rules::pollOf(alive->laidOutRow()->action)->intervalMs);
            if (!h.answered())
                return false;
            h.page()->updateMainPageInfo();
        }
        return !alive || !alive->isPolling();
    }
    // What the router has been asked for its status, to tell a stray request apart.
    QString statusRequestsSeen(int elapsedMs) {
        QStringList seen;
        for (const sim::ReceivedRequest& r : h.sim.log().withCommand("router_status"))
            seen << QStringLiteral("service %1 %2 %3 (%4)")
                        .arg(int(r.service))
                        .arg(r.verb, r.path, r.openedBody.left(120));
        return QStringLiteral("after %1 ms: ").arg(elapsedMs) + seen.join(QStringLiteral("; "));
    }
    void script(const QList<Report>& reports) {
        h.setRouter([&](sim::SimRouterState& s) { s.statusScript = reports; });
    }
    static QSet<Rules::Panel> shownPanels(SettingRouterSysVC* screen) {
        QSet<Rules::Panel> shown;
        for (Rules::Panel p : {Rules::PanelSleep, Rules::PanelWake, Rules::PanelRestart,
                               Rules::PanelReset, Rules::PanelTurnOff, Rules::PanelFormat})
            if (!screen->panel(p)->isHidden())
                shown << p;
        return shown;
    }

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void cleanup() {
        // A wait still running ends at its limit and lets its screen go.
        if (platform::Timing::isManualClock())
            platform::Timing::advance(100000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::Timing::setManualClock(false);
        h.setRouter([](sim::SimRouterState& s) { s.sleepStatus = "0"; });
        {
            std::lock_guard guard(h.sim.stateLock());
            h.sim.router().hasConfig = true;
        }
        SettingsHarness::closeAlerts();
        h.sim.faults().clear();
        script({});
    }
    void cleanupTestCase() { h.finish(); }

    // Every layout in both languages.
    void screenshots_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("sleep");
        QTest::addColumn<bool>("english");
        for (bool english : {true, false}) {
            const char* lang = english ? "en" : "zh";
            auto row = [&](const char* name, int type, const char* sleep) {
                QTest::addRow("%s_%s", name, lang) << type << sleep << english;
            };
            row("shutdown", Rules::kShutDown, "0");
            row("reset", Rules::kFactoryReset, "0");
            row("restart", Rules::kRestart, "0");
            row("sleep", Rules::kSleepOrWake, "0");
            row("wake", Rules::kSleepOrWake, "1");
            row("format", Rules::kFormat, "0");
        }
    }
    void screenshots() {
        QFETCH(int, type);
        QFETCH(QString, sleep);
        QFETCH(bool, english);
        SettingRouterSysVC* screen =
            open(type, {{SettingsKeys::kBeingSleep, sleep}}, false, english);
        QVERIFY(screen);
        // Every shown label holds its whole text.
        for (Rules::Panel p : shownPanels(screen))
            for (platform::Label* label : screen->panelLabels(p))
                QVERIFY2(platform::frame(label).height() >= XolUtils::getLabelHeight(label),
                         qPrintable(label->text()));
        h.shoot(QStringLiteral("sysaction_%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    // Action code and status code choose the row: title, picture, panels,
    // button; its alert; the command it sends, locally or through the relay.
    void actionRow_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("command");
        const QVariantMap awake{{SettingsKeys::kBeingSleep, "0"}};
        auto row = [](const char* name, int type, QVariantMap stored, bool remote, Action a,
                      const char* command) {
            QTest::newRow(name) << type << stored << remote << int(a) << command;
        };
        row("shut down", 0, awake, false, Action::ShutDown, "shutdown");
        row("factory reset", 1, awake, false, Action::FactoryReset, "restore");
        row("restart", 2, awake, false, Action::Restart, "restart");
        row("format", 5, awake, false, Action::Format, "format_router_disk");
        row("asleep (5): wake", 3, {{SettingsKeys::kBeingSleep, "1"}}, false, Action::Wake,
            "router_wake");
        row("asleep by schedule (5): wake", 3, {{SettingsKeys::kBeingSleep, "3"}}, false,
            Action::Wake, "router_wake");
        row("awake: sleep", 3, awake, false, Action::Sleep, "router_sleep");
        row("waking (1): sleep", 3, {{SettingsKeys::kBeingSleep, "2"}}, false, Action::Sleep,
            "router_sleep");
        row("unconfigured (7): sleep", 3,
            {{SettingsKeys::kBeingSleep, "0"}, {SettingsKeys::kConfigError, "0"}}, true,
            Action::Sleep, "router_sleep");
        row("remote shut down", 0, awake, true, Action::ShutDown, "shutdown");
        row("remote wake", 3, {{SettingsKeys::kBeingSleep, "1"}}, true, Action::Wake,
            "router_wake");
    }
    void actionRow() {
        QFETCH(int, type);
        QFETCH(QVariantMap, stored);
        QFETCH(bool, remote);
        QFETCH(int, action);
        QFETCH(QString, command);
        // A real reset would leave the simulated router unconfigured for the tests after.
        hometest::ScriptedCommand keep(h.sim, "restore", sim::SimAnswer::ok());
        SettingRouterSysVC* screen = open(type, stored, remote);
        QVERIFY(screen);
        const Rules::Row& row = Rules::rowOf(Action(action));
        QCOMPARE(screen->laidOutRow(), &row);
        QCOMPARE(screen->settingTitleLbl()->text(), Rules::title(row));
        QCOMPARE(screen->button()->title(), Rules::title(row));
        QVERIFY(!screen->contentImage()->image().isNull());
        QCOMPARE(screen->button()->backgroundImage(platform::Button::Normal),
                 platform::imageNamed(QString::fromUtf8(row.buttonImage)));
        QVERIFY(!screen->button()->backgroundImage(platform::Button::Normal).isNull());
        QSet<Rules::Panel> expected;
        for (int bit = 1; bit <= Rules::PanelFormat; bit <<= 1)
            if (row.panels & bit)
                expected << Rules::Panel(bit);
        QCOMPARE(shownPanels(screen), expected);

        // Cancelling sends nothing.
        QTest::mouseClick(screen->button(), Qt::LeftButton);
        QCOMPARE(SettingsHarness::alertTags(), QList<int>{row.alertTag});
        platform::AlertView* alert = SettingsHarness::alerts().constFirst();
        QCOMPARE(alert->title(), platform::localized(row.alertTitleKey));
        QCOMPARE(alert->message(), platform::localized(row.alertMessageKey));
        QVERIFY(SettingsHarness::pressAndWait(0));
        QCOMPARE(h.count(command), 0);

        QVERIFY(confirm(screen));
        const QList<sim::ReceivedRequest> sent = h.sim.log().withCommand(command);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().service == sim::Service::RouterLocal, !remote);
    }

    // Sleep or wake follows the status code at each moment: a wake laid out
    // earlier confirms a sleep once the router reads awake.
    void confirmationReadsTheStatusAgain() {
        SettingRouterSysVC* screen = open(3, {{SettingsKeys::kBeingSleep, "1"}});
        QVERIFY(screen);
        QCOMPARE(screen->laidOutRow()->action, Action::Wake);
        Env::sharedEnv().updateObject(QStringLiteral("0"), SettingsKeys::kBeingSleep);
        h.page()->updateMainPageInfo();
        QTest::mouseClick(screen->button(), Qt::LeftButton);
        QCOMPARE(SettingsHarness::alertTags(), QList<int>{1003});
        // The success pops the screen: it may be gone once the alert is.
        QPointer<SettingRouterSysVC> alive = screen;
        QVERIFY(SettingsHarness::pressAndWait(1));
        QVERIFY(!alive || idle(alive));
        QCOMPARE(h.count("router_sleep"), 1);
    }

    // An HTTP 200 answer: stored keys, the toast and back; remote factory
    // reset, sleep and wake wait for the status instead.
    void answer_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("sleep");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("toast");
        const QString reset = "response_Restore_factory_settings_success";
        // Not a key of the default table: the storage code's own text.
        const QString formatted = "#31026";
        QTest::newRow("local reset")
            << 1 << "0" << false << SettingsKeys::kConfigError << "0" << reset;
        QTest::newRow("local sleep") << 3 << "0" << false << SettingsKeys::kBeingSleep << "1"
                                     << QString("response_router_sleep_success");
        QTest::newRow("local wake") << 3 << "1" << false << SettingsKeys::kBeingSleep << "0"
                                    << QString("response_router_wakeup_success");
        QTest::newRow("local format") << 5 << "0" << false << ""
                                      << "" << formatted;
        QTest::newRow("remote format") << 5 << "0" << true << ""
                                       << "" << formatted;
        QTest::newRow("remote restart") << 2 << "0" << true << ""
                                        << "" << QString("response_Reboot_router_success");
        QTest::newRow("remote shut down") << 0 << "0" << true << ""
                                          << "" << QString("response_shutdown_router_success");
        QTest::newRow("remote reset polls") << 1 << "0" << true << ""
                                            << ""
                                            << "";
        QTest::newRow("remote sleep polls") << 3 << "0" << true << ""
                                            << ""
                                            << "";
        QTest::newRow("remote wake polls") << 3 << "1" << true << ""
                                           << ""
                                           << "";
    }
    void answer() {
        QFETCH(int, type);
        QFETCH(QString, sleep);
        QFETCH(bool, remote);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, toast);
        // A real reset would end the session this test goes on with.
        hometest::ScriptedCommand keep(h.sim, "restore", sim::SimAnswer::ok());
        SettingRouterSysVC* screen = open(
            type, {{SettingsKeys::kBeingSleep, sleep}, {SettingsKeys::kConfigError, "1"}}, remote);
        QVERIFY(screen);
        if (key == SettingsKeys::kConfigError) {
            // The page's own status, asked once it is back, agrees with the reset.
            std::lock_guard guard(h.sim.stateLock());
            h.sim.router().hasConfig = false;
        }
        platform::Timing::setManualClock(true);
        // Counted from here, as they show: a toast still fading from before
        // the case is not its answer.
        vuztest::ToastRecorder shown;
        QVERIFY(confirm(screen));
        Env& env = Env::sharedEnv();
        if (toast.isEmpty()) {
            QVERIFY(screen->isPolling());
            QCOMPARE(h.top(), screen);
            QCOMPARE(env.getValueForKey(SettingsKeys::kBeingSleep).toString(), sleep);
            QCOMPARE(env.getValueForKey(SettingsKeys::kConfigError).toString(),
                     QStringLiteral("1"));
            QVERIFY(pollEnded(screen));
            return;
        }
        QVERIFY2(!shown.texts.isEmpty(), "no toast");
        QCOMPARE(shown.texts.first(), expectedText(toast));
        QCOMPARE(h.depth(), 1);
        if (!key.isEmpty()) {
            QCOMPARE(env.getValueForKey(key).toString(), value);
            // The home page has recomputed its status from the new value.
            QCOMPARE(h.page()->getRouterStatusCode() == 5,
                     key == SettingsKeys::kBeingSleep && value == "1");
        } else {
            QCOMPARE(env.getValueForKey(SettingsKeys::kBeingSleep).toString(), sleep);
            QCOMPARE(env.getValueForKey(SettingsKeys::kConfigError).toString(),
                     QStringLiteral("1"));
        }
    }

    // What else an answer can be: the screen stays as it was.
    void failedAnswer_data() {
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<QString>("toast");
        QTest::newRow("HTTP 500 without a code") << sim::Fault::status(500) << QString();
        QTest::newRow("error code") << sim::Fault::code("31005") << QString("#31005");
        QTest::newRow("dropped") << sim::Fault::dropped() << QString("error_network_error");
    }
    void failedAnswer() {
        QFETCH(sim::Fault, fault);
        QFETCH(QString, toast);
        hometest::ScriptedCommand keep(h.sim, "restore", sim::SimAnswer::ok());
        SettingRouterSysVC* screen =
            open(1, {{SettingsKeys::kBeingSleep, "0"}, {SettingsKeys::kConfigError, "1"}}, true);
        QVERIFY(screen);
        h.sim.faults().set("restore", fault);
        QVERIFY(confirm(screen));
        QStringList texts = h.toasts();
        texts.removeAll(QString());
        QCOMPARE(texts, toast.isEmpty() ? QStringList() : QStringList{expectedText(toast)});
        QCOMPARE(h.top(), screen);
        QVERIFY(!screen->isPolling());
        QCOMPARE(Env::sharedEnv().getValueForKey(SettingsKeys::kConfigError).toString(),
                 QStringLiteral("1"));
    }

    // The remote wait: a turn per interval reads the status the home page
    // has before asking for a fresh one; the end comes with the new state or
    // at the limit, which tells the user the router has not confirmed.
    void poll_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("sleep");
        QTest::addColumn<QList<Report>>("reports");
        QTest::addColumn<int>("endMs");
        QTest::addColumn<int>("statusRequests");
        QTest::addColumn<bool>("confirmed");
        const Report awake{"0", true};
        const Report asleep{"1", true};
        const Report unconfigured{"0", false};
        QTest::newRow("sleep: never") << 3 << "0" << QList<Report>{awake} << 24000 << 5 << false;
        QTest::newRow("sleep: at the third answer")
            << 3 << "0" << QList<Report>{awake, awake, asleep} << 16000 << 3 << true;
        QTest::newRow("reset: never") << 1 << "0" << QList<Report>{awake} << 72000 << 8 << false;
        QTest::newRow("reset: at the first answer")
            << 1 << "0" << QList<Report>{unconfigured} << 16000 << 1 << true;
        QTest::newRow("wake: never") << 3 << "1" << QList<Report>{asleep} << 18000 << 5 << false;
        QTest::newRow("wake: at the second answer")
            << 3 << "1" << QList<Report>{asleep, awake} << 9000 << 2 << true;
    }
    void poll() {
        QFETCH(int, type);
        QFETCH(QString, sleep);
        QFETCH(QList<Report>, reports);
        QFETCH(int, endMs);
        QFETCH(int, statusRequests);
        QFETCH(bool, confirmed);
        hometest::ScriptedCommand keep(h.sim, "restore", sim::SimAnswer::ok());
        SettingRouterSysVC* screen = open(
            type, {{SettingsKeys::kBeingSleep, sleep}, {SettingsKeys::kConfigError, "1"}}, true);
        QVERIFY(screen);
        const Action action = screen->laidOutRow()->action;
        const int interval = Rules::pollOf(action)->intervalMs;
        script(reports);
        // The home page's own refresh runs on real time, made before the test
        // clock: on a loaded machine it came due inside the wait and was
        // counted as one of the wait's asks. It rests for the case.
        QPointer<QTimer> homeRefresh = h.page()->statusTimer();
        homeRefresh->stop();
        const auto restart = qScopeGuard([homeRefresh] {
            if (homeRefresh)
                homeRefresh->start();
        });
        platform::Timing::setManualClock(true);
        QVERIFY(confirm(screen));
        QVERIFY(screen->isPolling());
        // What the home page asked before the wait began is not the wait's.
        const int before = h.count("router_status");
        QPointer<SettingRouterSysVC> alive = screen;
        vuztest::ToastRecorder shown;
        int elapsed = 0;
        int asked = 0;
        while (alive && alive->isPolling() && elapsed < 100000) {
            // The turn that ends asks nothing; the page asks for itself once back.
            // Each ask reaches the router, and nothing else asks. An ask still
            // on its way, and the answer that may end the wait, land first.
            QVERIFY(idle(alive));
            if (!alive || !alive->isPolling())
                break;
            asked = alive->statusRequestsMade();
            QCOMPARE(asked, elapsed / interval);
            QVERIFY2(h.count("router_status") - before == asked,
                     qPrintable(statusRequestsSeen(elapsed)));
            platform::Timing::advance(interval - 1);
            QVERIFY(alive->isPolling());
            platform::Timing::advance(1);
            elapsed += interval;
            // The status answer, then the page's own recomputation.
            QVERIFY(h.answered());
            h.page()->updateMainPageInfo();
        }
        QCOMPARE(elapsed, endMs);
        QCOMPARE(asked, statusRequests);
        const QString success = expectedText(Rules::successToast(Rules::rowOf(action)));
        const QString unconfirmed =
            expectedText(platform::localized("response_router_action_unconfirmed"));
        // Recorded as they showed: back on top, the home page may already
        // have said what its own status answer reads over the wait's word.
        QVERIFY2(shown.texts.contains(confirmed ? success : unconfirmed),
                 qPrintable(shown.texts.join(" | ")));
        QVERIFY2(!shown.texts.contains(confirmed ? unconfirmed : success),
                 qPrintable(shown.texts.join(" | ")));
        QCOMPARE(h.depth(), 1);
        // Back on top, the page asks for itself once; its answer is awaited so
        // that the request cannot reach the router during the next case.
        QVERIFY(h.answered());
        QVERIFY2(h.count("router_status") - before == statusRequests + 1,
                 qPrintable(statusRequestsSeen(elapsed)));
    }

    // Remote sleep of a router that already reads asleep: one interval, no request.
    void pollEndsAtOnce() {
        SettingRouterSysVC* screen = open(3, {{SettingsKeys::kBeingSleep, "0"}}, true);
        QVERIFY(screen);
        platform::Timing::setManualClock(true);
        QVERIFY(confirm(screen));
        Env::sharedEnv().updateObject(QStringLiteral("1"), SettingsKeys::kBeingSleep);
        h.page()->updateMainPageInfo();
        QPointer<SettingRouterSysVC> alive = screen;
        platform::Timing::advance(3999);
        QVERIFY(screen->isPolling());
        QCOMPARE(screen->statusRequestsMade(), 0);
        platform::Timing::advance(1);
        QVERIFY(!alive || !alive->isPolling());
        QCOMPARE(h.lastToast(), platform::localized("response_router_sleep_success"));
    }

    // The wait is the sleep's that was answered, also when the screen comes
    // back showing the wake row (the router reads asleep at that moment): an
    // awake reading then is no "woken up", and the sleep's end comes with the
    // sleep's text.
    void pollKeepsTheAnsweredCommand() {
        SettingRouterSysVC* screen = open(3, {{SettingsKeys::kBeingSleep, "0"}}, true);
        QVERIFY(screen);
        QCOMPARE(screen->laidOutRow()->action, Action::Sleep);
        script({{"0", true}});
        platform::Timing::setManualClock(true);
        QVERIFY(confirm(screen));
        QVERIFY(screen->isPolling());
        Env& env = Env::sharedEnv();
        env.updateObject(QStringLiteral("1"), SettingsKeys::kBeingSleep);
        h.page()->updateMainPageInfo();
        screen->viewWillAppear(false);
        QCOMPARE(screen->laidOutRow()->action, Action::Wake);
        env.updateObject(QStringLiteral("0"), SettingsKeys::kBeingSleep);
        h.page()->updateMainPageInfo();

        platform::Timing::advance(Rules::pollOf(Action::Sleep)->intervalMs);
        QVERIFY(h.answered());
        QVERIFY(screen->isPolling());
        QCOMPARE(screen->statusRequestsMade(), 1);
        QVERIFY(h.lastToast() != platform::localized("response_router_wakeup_success"));
        script({{"1", true}});
        QVERIFY(pollEnded(screen));
        QCOMPARE(h.lastToast(), platform::localized("response_router_sleep_success"));
    }

    // The wait goes on after the user has left; its end toasts and lets the
    // screen go without popping the page below.
    void pollOutlivesTheScreen() {
        SettingRouterSysVC* screen = open(3, {{SettingsKeys::kBeingSleep, "1"}}, true);
        QVERIFY(screen);
        script({{"1", true}});
        platform::Timing::setManualClock(true);
        QVERIFY(confirm(screen));
        QPointer<SettingRouterSysVC> alive = screen;
        screen->onSysSettingViewBackBtnClick();
        QCoreApplication::processEvents();
        QCOMPARE(h.depth(), 1);
        QVERIFY(alive && alive->isPolling());
        // A turn that finds the router asleep asks again; then it wakes.
        platform::Timing::advance(3000);
        QVERIFY(h.answered());
        h.page()->updateMainPageInfo();
        QVERIFY(alive && alive->isPolling());
        QCOMPARE(alive->statusRequestsMade(), 1);
        script({{"0", true}});
        platform::Timing::advance(3000);
        QVERIFY(h.answered());
        h.page()->updateMainPageInfo();
        QVERIFY(alive && alive->isPolling());
        QCOMPARE(alive->statusRequestsMade(), 2);
        platform::Timing::advance(3000);
        QCOMPARE(h.lastToast(), platform::localized("response_router_wakeup_success"));
        QCOMPARE(h.depth(), 1);
        QTRY_VERIFY(!alive);
    }
};

VUZ_TEST_MAIN(TestSysActionScreen)
#include "tst_SysActionScreen.moc"
