/*
 * Drives the application's start, sign-in and sign-out against a simulated router and cloud, and
 * checks which screen, stored settings and requests result. One harness serves the whole run: it
 * is started once, reset before a test function or data row and finished after it. A test first
 * prepares the network type, saved account, answers and faults, then calls launch(), because the
 * launch acts on them straight away. After that it waits with settled() or a timed condition and
 * inspects the root screen, the navigation stack, the shared Env and the simulator's request log.
 * Answers can be held back and released, which is how the tests choose the order in which replies
 * arrive.
 */
#include "support/TestMain.h"

#include "AppTestKit.h"
#include "accounts/KivLoginViewController.h"
#include "backup/KivAlbumBackupManager.h"
#include "core/LogCapture.h"
#include "core/SettingsKeys.h"

#include "core/HomeServices.h"
#include "core/ShellServices.h"
#include "home/KivMainViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TextField.h"
#include "settings/KivInitSettingVC.h"
#include "settings/KivSettingViewController.h"
#include "shell/KivFirstGuideViewController.h"
#include "shell/KivInitSettingGuideVC.h"
#include "shell/KivNavigationController.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/KivSideNavController.h"
#include <QRegularExpression>

using apptest::Harness;
using platform::NetworkMonitor;

namespace {
// Notes, at the first paint of an app window, what probe says then.
class FirstPaintWatch : public QObject {
public:
    // Has to be constructed before the launch whose first paint it should catch. The probe is
    // called later, from inside event delivery, so whatever it captures must outlive the watch.
    explicit FirstPaintWatch(std::function<bool()> probe)
        : m_probe(std::move(probe)) {
        // A filter on the application object sees events for other objects in the main thread
        // before they do, so the window need not exist yet when the watch is made.
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool seen = false;
    bool probeAtPaint = false;

protected:
    // Returns false so that the paint still reaches the window; returning true would swallow the
    // event and leave the screen unpainted.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Checking seen first limits the probe to one call: later repaints cannot overwrite the
        // answer taken at the first one. The cast leaves out paints of ordinary child widgets.
        if (!seen && event->type() == QEvent::Paint && qobject_cast<platform::Window*>(watched)) {
            seen = true;
            probeAtPaint = m_probe();
        }
        return false;
    }

private:
    std::function<bool()> m_probe;
};
} // namespace

// Qt Test runs the private slots in the order they are declared, and calls init() and cleanup()
// around a test function, once for a data row. What a test changes outside the harness, such as
// the language, it has to put back itself.
class TestAppDelegate : public QObject {
    Q_OBJECT

    Harness h;

    // Asks the running app afresh on each call, so it follows a relaunch. The result is null if
    // there is no home page or it does not implement HomeServices. h.app itself must exist.
    HomeServices* home() { return dynamic_cast<HomeServices*>(h.app->mainView()); }
    // Before the main frame is built there is no navigation controller, and the list is empty.
    // Check nav() or the size before calling first() or last() on the result.
    QList<platform::ViewController*> stack() {
        return h.app->nav() ? h.app->nav()->viewControllers() : QList<platform::ViewController*>();
    }
    void shoot(const QString& name) {
        platform::Screenshot::save(h.app->window(),
                                   vuztest::screenshotDir() + "/app_" + name + ".png");
    }

private slots:
    // A failure here makes Qt Test skip the test functions, and the simulator's own error text
    // then says why.
    void initTestCase() { QVERIFY2(h.start(), qPrintable(h.sim.error())); }
    void init() { h.reset(); }
    // Qt Test calls this even when a check has failed and returned early, so the app of a failed
    // test is still taken down before the next reset.
    void cleanup() { h.finish(); }

    // Belongs at the head of the list: a library once mapped into the process tends to stay there,
    // so a test that opens a heavy screen earlier could spoil the library check below.
    void launchScreenFirst() {
        // The launch screen is on the screen before the launch's requests begin.
        FirstPaintWatch requestsBegun([this] { return h.app && h.app->api(); });
        // The launch has to paint before it returns, since seen is read straight afterwards
        // without a wait.
        h.launch();
        QVERIFY(requestsBegun.seen);
        // False means that at the first paint there was either no app object yet or one without
        // its api.
        QVERIFY(!requestsBegun.probeAtPaint);
        QCOMPARE(h.rootClass(), QStringLiteral("KivLaunchViewController"));
        QVERIFY(h.app->window()->isKeyWindow());
        // The home page exists, may be skipped, and has not loaded its view.
        QVERIFY(h.app->mainView());
        QVERIFY(!h.app->mainView()->isViewLoaded());
        QVERIFY(home()->getCanSkipMainView());
        // Discovery is the first request; nobody is signed in again.
        QVERIFY(h.settled());
        // The two counts work together: one request in the whole log, and one discovery, so no
        // login can have slipped in.
        QCOMPARE(h.sim.log().count(), 1);
        QCOMPARE(h.sim.log().withCommand("discovery").size(), 1);
        // Before the main frame the forwarders reach nothing.
        QCOMPARE(Env::sharedEnv().routerStatusCode(), 0);
        // The home page itself answered true a few lines above. Env gives false because it asks
        // through the main frame's container, which has not been built.
        QVERIFY(!Env::sharedEnv().getCanSkipMainView());
        // The web page, the media player and the PDF pages wait for their screens.
        QCOMPARE(vuztest::mappedHeavyLibraries(), QStringList());
        shoot("launch");
    }

    // The rows list differences, not whole states: an empty answer map means the default answer,
    // and an invalid QVariant takes that field out. A setting missing from "after" is not checked.
    void discoveryAnswers_data() {
        QTest::addColumn<QVariantMap>("answer"); // changes to the default answer
        QTest::addColumn<QVariantMap>("before"); // stored while the answer is on its way
        QTest::addColumn<QVariantMap>("after");  // expected; "" means removed
        QTest::addColumn<QString>("root");
        const QString launch = QStringLiteral("KivLaunchViewController");
        const QString welcome = QStringLiteral("KivInitSettingGuideVC");
        const QString mac = QStringLiteral("AA:BB:CC:00:11:22");
        // Even for a router that is set up the root stays the launch screen: nobody is signed in,
        // so no login answer starts the app early and the delayed launch has not come yet.
        QTest::newRow("set up") << QVariantMap{} << QVariantMap{}
                                << QVariantMap{{SettingsKeys::kDiscoveryInitName, "VuzRouter"},
                                               {SettingsKeys::kDiscoveryRouterName, "Demo router"},
                                               {SettingsKeys::kDiscoveryHasWan, "1"},
                                               {SettingsKeys::kTerminalMac, "02:00:00:00:00:01"},
                                               {SettingsKeys::kDiscoveryRouter, mac},
                                               {SettingsKeys::kHasConfig, "1"},
                                               {SettingsKeys::kRouterId, "R0001"},
                                               {SettingsKeys::kHasWan, "1"}}
                                << launch;
        // The field may arrive as the number 1 or the string "1"; both are stored as the string
        // "1".
        QTest::newRow("set up, as a number")
            << QVariantMap{{"has_config", 1}} << QVariantMap{}
            << QVariantMap{{SettingsKeys::kHasConfig, "1"}} << launch;
        // The stored address equals the one in the default answer, so the router counts as the
        // same and "/b" survives.
        QTest::newRow("same router keeps the backup folder")
            << QVariantMap{}
            << QVariantMap{{SettingsKeys::kDiscoveryRouter, mac},
                           {SettingsKeys::kBackupAlbumPath, "/b"}}
            << QVariantMap{{SettingsKeys::kBackupAlbumPath, "/b"}} << launch;
        // Stored 11:22:33:44:55:66 against answered AA:BB:CC:00:11:22: the addresses differ, so
        // the folder chosen for the old router goes and the new address takes its place.
        QTest::newRow("another router drops the backup folder")
            << QVariantMap{}
            << QVariantMap{{SettingsKeys::kDiscoveryRouter, "11:22:33:44:55:66"},
                           {SettingsKeys::kBackupAlbumPath, "/b"}}
            << QVariantMap{{SettingsKeys::kBackupAlbumPath, ""},
                           {SettingsKeys::kDiscoveryRouter, mac}}
            << launch;
        // Without an address in the answer there is nothing to compare, so this must not count as
        // a change of router: 11:22:33:44:55:66 and "/b" stay, and so does the terminal address
        // 02:99.
        QTest::newRow("no mac, no terminal mac: both kept")
            << QVariantMap{{"mac", QVariant()}, {"terminal_mac", QVariant()}}
            << QVariantMap{{SettingsKeys::kDiscoveryRouter, "11:22:33:44:55:66"},
                           {SettingsKeys::kBackupAlbumPath, "/b"},
                           {SettingsKeys::kTerminalMac, "02:99"}}
            << QVariantMap{{SettingsKeys::kDiscoveryRouter, "11:22:33:44:55:66"},
                           {SettingsKeys::kBackupAlbumPath, "/b"},
                           {SettingsKeys::kTerminalMac, "02:99"},
                           {SettingsKeys::kRouterName, ""}}
            << launch;
        QTest::newRow("not set up, no WAN port")
            << QVariantMap{{"has_config", "0"}, {"has_wan", "0"}} << QVariantMap{}
            << QVariantMap{{SettingsKeys::kDiscoveryHasWan, "0"},
                           {SettingsKeys::kHasWan, "0"},
                           {SettingsKeys::kHasConfig, "0"}}
            << welcome;
        // A missing has_wan is taken as "1", whereas the explicit "0" of the row before is stored
        // as it came.
        QTest::newRow("not set up, no WAN field")
            << QVariantMap{{"has_config", "0"}, {"has_wan", QVariant()}} << QVariantMap{}
            << QVariantMap{{SettingsKeys::kDiscoveryHasWan, "1"},
                           {SettingsKeys::kHasWan, "1"},
                           {SettingsKeys::kHasConfig, "0"}}
            << welcome;
        // A missing has_config differs from "0": no setup state is stored and the welcome screen
        // does not come up.
        QTest::newRow("no config field: nothing said about the setup")
            << QVariantMap{{"has_config", QVariant()}, {"error_code", "30001"}} << QVariantMap{}
            << QVariantMap{{SettingsKeys::kHasConfig, ""}} << launch;
        // The session is bound to 11:22:33:44:55:66 but AA:BB:CC:00:11:22 answers. The token and
        // its binding are dropped, "0" is stored, and the launch screen stays where an unbound
        // start would show the welcome screen.
        QTest::newRow("not set up, seen from away: only the token goes")
            << QVariantMap{{"has_config", "0"}}
            << QVariantMap{{SettingsKeys::kCurrentLoginAccount, Harness::cloudAccount()},
                           {SettingsKeys::kRidIrurAccessToken, "tok"},
                           {SettingsKeys::kRidIrurBindRouterMac, "11:22:33:44:55:66"}}
            << QVariantMap{{SettingsKeys::kRidIrurAccessToken, ""},
                           {SettingsKeys::kRidIrurBindRouterMac, ""},
                           {SettingsKeys::kHasConfig, "0"}}
            << launch;
    }
    void discoveryAnswers() {
        QFETCH(QVariantMap, answer);
        QFETCH(QVariantMap, before);
        QFETCH(QVariantMap, after);
        QFETCH(QString, root);
        QVariantMap fields = h.defaultDiscovery();
        // Lays the row's changes over the full default answer. A valid value replaces or adds a
        // field, as error_code does in one row; an invalid one removes the field, so the app meets
        // a missing key and not an empty one.
        for (auto it = answer.cbegin(); it != answer.cend(); ++it) {
            if (it->isValid())
                fields.insert(it.key(), *it);
            else
                fields.remove(it.key());
        }
        h.setDiscoveryAnswer(fields);
        // The stored state the answer meets is put in after the launch has
        // cleared its own and before the answer lands.
        h.sim.faults().set(QStringLiteral("discovery"), sim::Fault::held().once());
        // The hold applies to one discovery request, so launch() returns with that request
        // unanswered and its reply waiting for releaseHeld().
        h.launch();
        // updateObject() takes the value first and the key second, the reverse of the map's order.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            Env::sharedEnv().updateObject(*it, it.key());
        h.sim.releaseHeld();
        // Without this wait the comparisons could read the settings before the released answer has
        // been handled.
        QVERIFY(h.settled());
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const QString want = it->toString();
            QCOMPARE(Harness::stored(it.key()), want.isEmpty() ? QString() : want);
        }
        QCOMPARE(h.rootClass(), root);
        // Showing the welcome screen uses up the skip flag, so a launch trigger that comes later
        // finds it clear and cannot put another screen in its place.
        if (root == QLatin1String("KivInitSettingGuideVC")) {
            QVERIFY(!home()->getCanSkipMainView());
            shoot("welcome");
        }
    }

    // The first of the triggers builds the window; the later ones find the
    // flag clear and do nothing.
    void doLaunchRunsOnce() {
        // Must come before the launch. With a network the launch would send discovery and stay on
        // the launch screen, and the checks below would be too early.
        NetworkMonitor::instance().setType(NetworkMonitor::None);
        h.launch(); // discovery is refused: no network starts the app at once
        QCOMPARE(h.rootClass(), QStringLiteral("KivFirstGuideViewController"));
        // The number of database opens shows how often the start-up work ran, which the class of
        // the root screen alone would not reveal.
        QCOMPARE(h.features->databaseOpens, 1);
        QVERIFY(!home()->getCanSkipMainView());
        // Kept for comparing addresses only; it is not dereferenced after the second build.
        platform::Window* window = h.app->window();
        shoot("guide");

        h.app->doLaunch();
        h.app->networkNotAvailable();
        QCOMPARE(h.app->window(), window);
        QCOMPARE(h.rootClass(), QStringLiteral("KivFirstGuideViewController"));
        QCOMPARE(h.features->databaseOpens, 1);

        // Set again (a log-out), the next trigger builds a new window.
        h.app->setCanSkipMainView(true);
        // With the flag set, the same call that did nothing above runs the full build: another
        // window, and the open count goes from 1 to 2.
        h.app->doLaunch();
        QVERIFY(h.app->window() != window);
        QCOMPARE(h.features->databaseOpens, 2);
    }

    // The launch screen stays 6 s at most; a minute after launch the backup
    // engine is asked for its first pass, by a delayed call the engine holds
    // (so that an earlier accepted request cancels it).
    void delayedCallsOfTheLaunch() {
        // Made first, so that its own repeating timer runs on real time.
        auto& backup = KivAlbumBackupManager::shared();
        platform::Timing::setManualClock(true);
        // The engine is shared by the whole process and may already hold delayed calls, so the
        // checks count relative to this number.
        const int before = backup.pendingDelayedCalls();
        h.launch();
        QVERIFY(h.settled());
        QCOMPARE(backup.pendingDelayedCalls(), before + 1);
        // Steps up to the limit from below: 5999 ms leaves the launch screen, and one more makes
        // 6000 and brings the guide.
        platform::Timing::advance(5999);
        QCOMPARE(h.rootClass(), QStringLiteral("KivLaunchViewController"));
        platform::Timing::advance(1);
        QCOMPARE(h.rootClass(), QStringLiteral("KivFirstGuideViewController"));
        // 60000 - 6000 - 1 = 53999, which brings the clock to 59999 ms. The call is still pending
        // there and runs with the next millisecond.
        platform::Timing::advance(60000 - 6000 - 1);
        QCOMPARE(backup.pendingDelayedCalls(), before + 1);
        platform::Timing::advance(1);
        QCOMPARE(backup.pendingDelayedCalls(), before);
    }

    // The running version is 1.2.1. The guide is left out when it was dismissed and the stored
    // version is not older than that; a dismissal alone or a matching version alone is not enough.
    void firstRunGuide_data() {
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<QVariant>("storedVersion");
        QTest::addColumn<bool>("guide");
        QTest::newRow("first start") << false << QVariant() << true;
        QTest::newRow("never dismissed, same version") << false << QVariant("1.2.1") << true;
        QTest::newRow("dismissed, same version") << true << QVariant("1.2.1") << false;
        // An invalid QVariant leaves the key unwritten. A dismissal without a version counts as
        // coming from an older one.
        QTest::newRow("dismissed, no version stored") << true << QVariant() << true;
        // 1.2 and 1.2.1 agree in the parts they share, so the longer one, the running version,
        // counts as newer.
        QTest::newRow("dismissed, more parts is newer") << true << QVariant("1.2") << true;
        // The second part decides: 1 is less than 2, and the 9 after it no longer matters.
        QTest::newRow("dismissed, older version") << true << QVariant("1.1.9") << true;
        // Here too the second part decides: 3 is greater than 2, so 1.3 is the newer one although
        // it has fewer parts.
        QTest::newRow("dismissed, after a downgrade") << true << QVariant("1.3") << false;
        QTest::newRow("dismissed, empty version") << true << QVariant("") << false;
    }
    void firstRunGuide() {
        QFETCH(bool, dismissed);
        QFETCH(QVariant, storedVersion);
        QFETCH(bool, guide);
        auto& defaults = platform::UserDefaults::standard();
        // Both settings have to be in place before the launch, which reads them and then
        // overwrites the version. On a first start neither key exists, so they are written only
        // when the row asks for it.
        if (dismissed)
            defaults.setValue(SettingsKeys::kIgnoreFirstGuide, true);
        if (storedVersion.isValid())
            defaults.setValue(SettingsKeys::kPreAppVersion, storedVersion);
        NetworkMonitor::instance().setType(NetworkMonitor::None);
        h.launch();
        QCOMPARE(h.rootClass(), guide ? QStringLiteral("KivFirstGuideViewController")
                                      : QStringLiteral("KivNavigationController"));
        // The current version is stored whatever the outcome.
        QCOMPARE(defaults.value(SettingsKeys::kPreAppVersion).toString(), QStringLiteral("1.2.1"));
    }

    void guideStartBuildsMainFrameWithLogin() {
        NetworkMonitor::instance().setType(NetworkMonitor::None);
        h.launch();
        auto* guide = qobject_cast<KivFirstGuideViewController*>(h.root());
        QVERIFY(guide);
        // Leaving the guide swaps the root screen inside this window; the wizard's skip, by
        // contrast, opens a new one.
        platform::Window* window = h.app->window();
        guide->guideScl->setContentOffset(QPointF(3 * 320, 0));
        QTest::mouseClick(guide->startBtn, Qt::LeftButton);
        // The main frame in the same window, the login screen on top.
        QCOMPARE(h.app->window(), window);
        QCOMPARE(h.rootClass(), QStringLiteral("KivNavigationController"));
        // Nobody is signed in, so the login screen lies over the side navigation container.
        QCOMPARE(stack().size(), 2);
        QCOMPARE(stack().first(), h.app->sideNavCtl());
        QVERIFY(qobject_cast<KivLoginViewController*>(stack().last()));
        QCOMPARE(h.app->sideNavCtl()->rootVC(), h.app->mainView());
        QVERIFY(h.app->sideNavCtl()->rightVC());
        QVERIFY(platform::UserDefaults::standard().value(SettingsKeys::kIgnoreFirstGuide).toBool());
        shoot("login");
        // Ends the first run without a reset, so the dismissal and the version just stored are
        // still there for the second launch. cleanup() later finishes that second run.
        h.finish();

        // The next start of the same version shows no guide.
        h.launch();
        QCOMPARE(h.rootClass(), QStringLiteral("KivNavigationController"));
    }

    void pictureGuideForChinese() {
        h.launch();
        Env::setIsEnglish(false);
        // The launch screen is still up and the skip flag set, so a direct call chooses the guide
        // at once, under the language just switched.
        h.app->doLaunch();
        // Restored before the comparison, because a failing QCOMPARE returns from the function and
        // would leave the process-wide setting on Chinese for later tests.
        Env::setIsEnglish(true);
        QCOMPARE(h.rootClass(), QStringLiteral("KivFirstGuideForZT3ViewController"));
    }

    void savedAdminSignsInAfterDiscovery() {
        // Without this the start would lead to the first-run guide instead of the home page.
        Harness::guideSeen();
        Harness::saveAccount(QStringLiteral("admin"), h.sim.router().adminPassword);
        h.launch();
        // Nothing but discovery at launch; its answer sends the administrator's login.
        QTRY_VERIFY_WITH_TIMEOUT(h.app->nav(), 5000);
        QCOMPARE(h.sim.log().withCommand("login_p").size(), 1);
        // The saved password is plain text; what travels in the request is its MD5 digest in hex.
        QCOMPARE(h.sim.log().withCommand("login_p").first().json().value("password").toString(),
                 apptest::md5Hex(h.sim.router().adminPassword));
        QVERIFY(!Env::sharedEnv().token().isEmpty());
        // Signed in: the home page shows, with its polls running.
        QCOMPARE(stack().size(), 1);
        QVERIFY(h.app->mainView()->isViewLoaded());
        auto* mainPage = qobject_cast<KivMainViewController*>(h.app->mainView());
        QVERIFY(mainPage->discoveryTimer()->isActive() && mainPage->statusTimer()->isActive());
        // Intervals are in milliseconds: discovery repeats after 2 s, the status request after 5
        // s.
        QCOMPARE(mainPage->discoveryTimer()->interval(), 2000);
        QCOMPARE(mainPage->statusTimer()->interval(), 5000);
        shoot("home");
    }

    // Only an HTTP 200 answer of the administrator's login starts the app early.
    void adminLoginServerErrorLeavesTheDelayedLaunch() {
        Harness::guideSeen();
        Harness::saveAccount(QStringLiteral("admin"), h.sim.router().adminPassword);
        // once() limits the failure to the launch's own login, so the second attempt further down
        // gets the simulator's normal answer.
        h.sim.faults().set(QStringLiteral("login_p"), sim::Fault::status(500).once());
        h.launch();
        // Waits for the request first, since it goes out only after discovery is answered, and
        // then for its reply. Otherwise the checks for "no token, still launching" could pass
        // before the 500 had arrived.
        QTRY_VERIFY_WITH_TIMEOUT(h.sim.log().withCommand("login_p").size() == 1, 5000);
        QVERIFY(h.settled());
        QVERIFY(Env::sharedEnv().token().isEmpty());
        QCOMPARE(h.rootClass(), QStringLiteral("KivLaunchViewController"));

        // Signed in again (an error reaction would do this): the 200 answer launches.
        Env::sharedEnv().doAutoLogin();
        QVERIFY(h.settled());
        QVERIFY(!Env::sharedEnv().token().isEmpty());
        QCOMPARE(h.rootClass(), QStringLiteral("KivNavigationController"));
    }

    void savedCloudAccountSignsInAtLaunch() {
        Harness::guideSeen();
        Harness::saveAccount(Harness::cloudAccount(), Harness::cloudPassword());
        h.launch();
        // Five seconds is less than the six the launch screen may stay, so a main frame within
        // this time comes from the login answer and not from the delayed launch.
        QTRY_VERIFY_WITH_TIMEOUT(h.app->nav(), 5000);
        QCOMPARE(h.sim.log().withPath(Harness::kLoginPath).size(), 1);
        // There was no earlier session, so signing in does not send a sign-out first.
        QCOMPARE(h.sim.log().withPath(Harness::kLogoutPath).size(), 0);
        QVERIFY(!Harness::stored(SettingsKeys::kRidIrurAccessToken).isEmpty());
        QCOMPARE(Harness::stored(SettingsKeys::kRidIrurBindRouterMac), h.sim.router().mac);
        // The login stores the account's name for the router; the router's own
        // answers, which may already have come, replace it with the name it reports.
        const QString routerName = Harness::stored(SettingsKeys::kRouterName);
        QVERIFY2(routerName == h.sim.router().routerName || routerName == h.sim.router().name,
                 qPrintable(routerName));
        QCOMPARE(Harness::stored(SettingsKeys::kRidIrurPortraitId), QStringLiteral("p1"));
        QCOMPARE(Harness::stored(SettingsKeys::kCurrentUserHasLogout), QStringLiteral("0"));
        QCOMPARE(Env::sharedEnv().getValueForKey(SettingsKeys::kSecretKey).toByteArray().isEmpty(),
                 false);
        QCOMPARE(stack().size(), 1);
    }

    void cloudLoginWithoutTokenStoresNothing() {
        Harness::guideSeen();
        Harness::saveAccount(Harness::cloudAccount(), Harness::cloudPassword());
        h.loginWithoutToken = true;
        h.launch();
        // The answer is still a 200, so the app starts early although it brought no session.
        QTRY_VERIFY_WITH_TIMEOUT(h.app->nav(), 5000);
        QVERIFY(Harness::stored(SettingsKeys::kRidIrurTtl).isNull());
        QVERIFY(Env::sharedEnv().token().isEmpty());
        // The container plus the login screen: without a token the user has to sign in by hand.
        QCOMPARE(stack().size(), 2);
    }

    // A sign-out answer that arrives after the new sign-in's answer leaves the
    // new session alone.
    void lateSignOutAnswerKeepsNewSession() {
        Harness::guideSeen();
        Harness::saveAccount(Harness::cloudAccount(), Harness::cloudPassword());
        h.launch();
        QTRY_VERIFY_WITH_TIMEOUT(h.app->nav(), 5000);
        const QString first = Env::sharedEnv().token();
        QVERIFY(!first.isEmpty());

        // Holds the reply to the sign-out that the next call sends, so that the new login is
        // answered first.
        h.sim.faults().set(Harness::kLogoutPath, sim::Fault::held().once());
        // With a session open this sends a sign-out and a login, which gives the one logout and,
        // counting the launch's, the two logins checked below.
        Env::sharedEnv().doAutoLogin();
        // Both conditions are needed: in between, the token may be empty or still the first one,
        // and neither means that the new login has been answered.
        QTRY_VERIFY_WITH_TIMEOUT(
            !Env::sharedEnv().token().isEmpty() && Env::sharedEnv().token() != first, 5000);
        const QString second = Env::sharedEnv().token();
        h.sim.releaseHeld();
        QVERIFY(h.settled());
        QCOMPARE(h.sim.log().withPath(Harness::kLogoutPath).size(), 1);
        QCOMPARE(h.sim.log().withPath(Harness::kLoginPath).size(), 2);
        QCOMPARE(Env::sharedEnv().token(), second);
    }

    void settingsLogOut() {
        Harness::guideSeen();
        Harness::saveAccount(Harness::cloudAccount(), Harness::cloudPassword());
        h.launch();
        QTRY_VERIFY_WITH_TIMEOUT(h.app->nav(), 5000);
        auto* settings = qobject_cast<KivSettingViewController*>(h.app->sideNavCtl()->rightVC());
        QVERIFY(settings);
        // This only opens the confirmation; the session ends when its button 1 is pressed.
        settings->logoutButtonClick();
        // value(0) gives null when no alert is showing, so the test fails at the check below
        // instead of crashing.
        platform::AlertView* confirm = platform::AlertView::visibleAlerts().value(0);
        QVERIFY(confirm);
        confirm->pressButton(1);
        // The local session is gone as soon as the button is pressed, with no wait for the server.
        // The sign-out request is waited for separately at the end.
        QVERIFY(Env::sharedEnv().token().isEmpty());
        QVERIFY(Harness::stored(SettingsKeys::kCurrentLoginAccount).isNull());
        // Set again so that the next launch trigger may build a new window.
        QVERIFY(home()->getCanSkipMainView());
        QVERIFY(qobject_cast<KivLoginViewController*>(stack().last()));
        QTRY_VERIFY_WITH_TIMEOUT(h.sim.log().withPath(Harness::kLogoutPath).size() == 1, 5000);
    }

    void networkChangeForgetsTheRouter() {
        h.launch();
        QVERIFY(h.settled());
        QVERIFY(!Harness::stored(SettingsKeys::kDiscoveryRouter).isEmpty());
        NetworkMonitor::instance().setType(NetworkMonitor::Cellular4G);
        QVERIFY(Harness::stored(SettingsKeys::kDiscoveryRouter).isNull());
        NetworkMonitor::instance().setType(NetworkMonitor::WiFi);
        // Read directly after the change, before a new discovery could be answered: returning to
        // WiFi does not bring the old router back.
        QVERIFY(Harness::stored(SettingsKeys::kDiscoveryRouter).isNull());
    }

    void welcomeScreenWizardSkipBuildsMainFrame() {
        Harness::guideSeen();
        QVariantMap fields = h.defaultDiscovery();
        fields.insert("has_config", "0");
        h.setDiscoveryAnswer(fields);
        h.launch();
        QVERIFY(h.settled());
        auto* welcome = qobject_cast<KivInitSettingGuideVC*>(h.root());
        QVERIFY(welcome);
        platform::Window* window = h.app->window();
        QTest::mouseClick(welcome->startBtn, Qt::LeftButton);
        auto* wizard = qobject_cast<KivInitSettingVC*>(welcome->presentedViewController());
        QVERIFY(wizard);
        // Skipping the wizard goes straight to the main frame, in a new window, and leaves the
        // skip flag clear so that the delayed launch does not build another.
        wizard->jumpGuideBtnClick();
        QVERIFY(h.app->window() != window);
        QCOMPARE(h.rootClass(), QStringLiteral("KivNavigationController"));
        QVERIFY(!home()->getCanSkipMainView());
    }

    // Answers come in any order: a main frame shown first gives way to the
    // welcome screen in the same window, and the wizard's skip brings a new
    // main frame around the same home page.
    void welcomeScreenReplacesAnEarlierMainFrame() {
        Harness::guideSeen();
        Harness::saveAccount(Harness::cloudAccount(), Harness::cloudPassword());
        QVariantMap fields = h.defaultDiscovery();
        fields.insert("has_config", "0");
        h.setDiscoveryAnswer(fields);
        h.sim.faults().set(QStringLiteral("discovery"), sim::Fault::held().once());
        h.launch();
        // Discovery is held, so it is the cloud login's answer that brings up the main frame here.
        QTRY_VERIFY_WITH_TIMEOUT(h.app->nav(), 5000);
        QCOMPARE(h.rootClass(), QStringLiteral("KivNavigationController"));
        platform::Window* window = h.app->window();
        auto* mainPage = qobject_cast<KivMainViewController*>(h.app->mainView());
        QVERIFY(mainPage->isViewLoaded());
        // Remembered to tell a kept page from a reloaded one later.
        VuzAvuruzApi* pageApi = mainPage->api();
        h.sim.releaseHeld();

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<KivInitSettingGuideVC*>(h.root()), 5000);
        QCOMPARE(h.app->window(), window);
        QVERIFY(!home()->getCanSkipMainView());
        // The container stays the delegate's: Env still reaches the home page.
        QCOMPARE(ShellServices::current().homePage(), home());

        auto* welcome = qobject_cast<KivInitSettingGuideVC*>(h.root());
        welcome->onWelcomStartBtnClick();
        auto* wizard = qobject_cast<KivInitSettingVC*>(welcome->presentedViewController());
        QVERIFY(wizard);
        wizard->jumpGuideBtnClick();
        // Carries out pending deleteLater() calls, so the old frame is really gone before the
        // checks. A home page destroyed along with it would otherwise still look alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(h.rootClass(), QStringLiteral("KivNavigationController"));
        QCOMPARE(h.app->sideNavCtl()->rootVC(), mainPage);
        QVERIFY(mainPage->isViewLoaded());
        QCOMPARE(mainPage->api(), pageApi); // the same page, not loaded again
        // The page's view must have moved into the new container; belonging to it as a controller
        // would not be enough to show it.
        QCOMPARE(platform::superview(mainPage->view()), h.app->sideNavCtl()->view());
    }

    // An answer that says nothing of the router's setup (an error body) acts
    // on nothing, whenever it comes: the main frame stays and so does the
    // cloud session.
    void discoveryErrorBodyLeavesTheMainFrame() {
        Harness::guideSeen();
        Harness::saveAccount(Harness::cloudAccount(), Harness::cloudPassword());
        // The error code is the whole answer here, with none of the default fields.
        h.setDiscoveryAnswer({{"error_code", "30001"}});
        h.sim.faults().set(QStringLiteral("discovery"), sim::Fault::held().once());
        h.launch();
        QTRY_VERIFY_WITH_TIMEOUT(h.app->nav(), 5000);
        h.sim.releaseHeld();
        QVERIFY(h.settled());
        // Still one request: the error body does not set off a repeat.
        QCOMPARE(h.sim.log().withCommand("discovery").size(), 1);
        QCOMPARE(h.rootClass(), QStringLiteral("KivNavigationController"));
        QVERIFY(!Env::sharedEnv().token().isEmpty());
    }

    void facadeOnTheMainFrame() {
        Harness::guideSeen();
        NetworkMonitor::instance().setType(NetworkMonitor::None);
        h.launch();
        QCOMPARE(stack().size(), 2);
        // Pops the login screen without animation, so that the container alone is left as the
        // starting point for the checks below.
        h.app->nav()->popViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(KivRazAvIvUIOps::sideNavIsRootView());
        // With a scale of 0 the panel's slide takes no time, and its state can be read right after
        // the call.
        platform::Timing::setScale(0);
        // The same call opens the panel and, made again, closes it.
        KivRazAvIvUIOps::sideNavToRight();
        QVERIFY(!KivRazAvIvUIOps::sideNavIsRootView());
        shoot("settings_panel");
        KivRazAvIvUIOps::sideNavToRight();
        QVERIFY(KivRazAvIvUIOps::sideNavIsRootView());

        // The login screen is pushed whatever the stack holds.
        ShellServices::current().pushToLogInView();
        KivRazAvIvUIOps::pushToLogInView();
        // One container and two login screens, one from each push: the second does not notice the
        // first.
        QCOMPARE(stack().size(), 3);
        QVERIFY(qobject_cast<KivLoginViewController*>(stack().at(1)));
        QVERIFY(qobject_cast<KivLoginViewController*>(stack().at(2)));

        ShellServices::current().showToastMessage(QStringLiteral("hello"));
        const auto toasts = h.app->window()->findChildren<platform::ProgressHud*>();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->labelText(), QStringLiteral("hello"));

        // Env reaches the home page through the container now.
        QCOMPARE(ShellServices::current().homePage(), home());
        // Written through Env and read from the page, which shows that both now meet at the same
        // object.
        Env::sharedEnv().setCanSkipMainView(true);
        QVERIFY(home()->getCanSkipMainView());
    }

    void loginScreen_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("withoutToken");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("cloud") << Harness::cloudAccount() << Harness::cloudPassword() << false
                               << true;
        QTest::newRow("cloud, wrong password")
            << Harness::cloudAccount() << QStringLiteral("x") << false << false;
        QTest::newRow("cloud, 200 without token")
            << Harness::cloudAccount() << Harness::cloudPassword() << true << false;
    }
    void loginScreen() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, withoutToken);
        QFETCH(bool, signedIn);
        Harness::guideSeen();
        // Starting offline brings the login screen up at once, with no discovery to wait for. The
        // network is turned back on afterwards so that the login can be sent.
        NetworkMonitor::instance().setType(NetworkMonitor::None);
        h.launch();
        NetworkMonitor::instance().setType(NetworkMonitor::WiFi);
        Env::sharedEnv().updateObject(h.routerAddress(), SettingsKeys::kSysEntry);
        h.loginWithoutToken = withoutToken;
        // A successful login removes this screen and may delete it during the wait; the guarded
        // pointer then becomes null instead of dangling.
        QPointer<KivLoginViewController> login =
            qobject_cast<KivLoginViewController*>(stack().last());
        QVERIFY(login);
        login->phoneInputField->setText(account);
        login->pwdInputField->setText(password);
        QTest::mouseClick(login->loginBtn, Qt::LeftButton);
        // The request must be under way by the time the click returns. If it were not, the wait
        // for a count of 0 would succeed at once and prove nothing.
        QVERIFY(login->api()->requestCount() == 1);
        // A counted login leaves at once, and the screen goes with it.
        QTRY_VERIFY_WITH_TIMEOUT(!login || login->api()->requestCount() == 0, 5000);
        // Lets work queued by the login's answer run before the token and the stack are checked.
        QCoreApplication::processEvents();
        QCOMPARE(!Env::sharedEnv().token().isEmpty(), signedIn);
        if (signedIn) {
            QCOMPARE(Harness::stored(SettingsKeys::kCurrentLoginAccount), account);
            QCOMPARE(Harness::stored(SettingsKeys::kCurrentLoginPassword), password);
            QCOMPARE(stack().size(), 1);
        } else {
            // A failed login must leave no account behind, or the next start would try to sign in
            // with it.
            QVERIFY(Harness::stored(SettingsKeys::kCurrentLoginAccount).isNull());
            QCOMPARE(stack().last(), login);
            QVERIFY(!h.app->window()->findChildren<platform::ProgressHud*>().isEmpty());
        }
    }

    void foregroundRecountsAndTerminationEndsSession() {
        Harness::guideSeen();
        Harness::saveAccount(Harness::cloudAccount(), Harness::cloudPassword());
        h.launch();
        QTRY_VERIFY_WITH_TIMEOUT(!Env::sharedEnv().token().isEmpty(), 5000);
        // Called for its effect: the shared engine must exist to notice the change of state.
        KivAlbumBackupManager::shared();
        // Begins after the launch, so recounts logged during the start do not add to the numbers
        // below.
        LogCapture log;
        auto recounts = [&log] {
            return log.lines().filter(QRegularExpression("refreshBackupCount$")).size();
        };
        platform::Application::shared().setApplicationState(
            platform::Application::State::Background);
        // Going to the background causes no recount; coming back causes exactly one.
        QCOMPARE(recounts(), 0);
        platform::Application::shared().setApplicationState(platform::Application::State::Active);
        QCOMPARE(recounts(), 1);
        // Termination clears the token within the call, since no event loop can be relied on to
        // finish the work afterwards.
        h.app->willTerminate();
        QVERIFY(Env::sharedEnv().token().isEmpty());
    }
};

VUZ_TEST_MAIN(TestAppDelegate)
#include "tst_AppDelegate.moc"
