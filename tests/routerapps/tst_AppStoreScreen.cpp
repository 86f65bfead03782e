// The app store screen against the simulated router and cloud: both lists
// and the catalogue request by sign-in, logos, start and stop, the refresh
// tick and its guard, errors and leaving; screenshots of both pages.

#include "core/SettingsKeys.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Images.h"
#include "routerapps/AppMagViewController.h"
#include "shell/WidgetTestKit.h"
#include "sim/SimRouterCommands.h"
#include "storage/StorageTestKit.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace storagetest;

namespace {

// Both paths filter the simulator's request log; the logo path is also the key under which a fault
// is set for the logo requests.
const QString kCataloguePath = QStringLiteral("/appmgt/uclient/app_list.do");
const QString kLogoPath = QStringLiteral("/appmgt/uclient/app_logo_download.do");

// The names a table's rows show, with "+" for a new-version mark.
QStringList rowNames(platform::TableView* table) {
    // A row is named by the type of its cell, so a cell of neither type adds nothing and the list
    // comes out shorter than the table. The mark is read with isHidden(), which tells whether the
    // icon itself was hidden even while its page is off screen.
    QStringList out;
    for (int r = 0; r < table->numberOfRows(0); ++r) {
        platform::TableViewCell* cell = table->cellForRow({0, r});
        if (auto* installed = qobject_cast<AppMagInstalledCell*>(cell))
            out.append(installed->name()->text() + (installed->iconNew()->isHidden() ? "" : "+"));
        else if (auto* cloud = qobject_cast<AppMagCloudCell*>(cell))
            out.append(cloud->name()->text());
    }
    return out;
}

// The opened text is preferred when there is one; otherwise the raw body is parsed. A body that is
// no JSON object gives an empty map, so a comparison fails instead of crashing.
QVariantMap bodyOf(const sim::ReceivedRequest& r) {
    const QByteArray text = r.openedBody.isEmpty() ? r.body : r.openedBody.toUtf8();
    return QJsonDocument::fromJson(text).object().toVariantMap();
}

} // namespace

// Qt's meta-type system must know the type before it can be a data column, and the macro has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(sim::Fault)

class TestAppStoreScreen : public QObject {
    Q_OBJECT

private:
    Harness h;
    QList<QVariantMap> m_demoApps;

    // Sign in and prepare faults before calling this, because the first requests go out as the
    // screen opens. An api that does not settle gives nullptr, which callers check themselves:
    // QVERIFY returns without a value and so cannot stand in this helper.
    AppMagViewController* openStore() {
        h.showMainFrame();
        auto* screen = h.push(new AppMagViewController);
        if (!Harness::settled(screen->api()))
            return nullptr;
        return screen;
    }

    // The list is replaced whole under the state lock, and the guard lets go on return, before a
    // caller waits for an answer.
    void setInstalled(const QList<QVariantMap>& apps) {
        std::lock_guard guard(h.sim.stateLock());
        h.sim.routerState().apps = apps;
    }

private slots:
    void initTestCase() {
        platform::setLanguageEnglish(true);
        h.shotPrefix.clear(); // the shots name their own screens
        QVERIFY(h.start());
        // Kept before a test has changed the list, so that init() can put the same apps back each
        // time.
        m_demoApps = h.sim.routerState().apps;
    }
    void init() {
        h.reset();
        setInstalled(m_demoApps);
        // Memory and disk are both emptied, or a logo fetched by an earlier test would be served
        // from there and the logo requests counted below would not be sent.
        platform::ImageCache::shared().clearMemory();
        platform::ImageCache::shared().clearDisk();
        // The 30 s refresh ticks only when a test moves the clock.
        platform::Timing::setManualClock(true);
    }
    void cleanup() {
        h.finish();
        platform::Timing::setManualClock(false);
    }

    void listsBySignIn_data() {
        QTest::addColumn<bool>("remote");
        QTest::newRow("administrator at home") << false;
        QTest::newRow("cloud user away") << true;
    }
    // The installed list is asked once either way. The catalogue comes through the router's
    // cloud_app_list at home and through the cloud path when away, never both. Four logo requests
    // fit three catalogue rows plus the installed downloader, which has a catalogue entry too.
    void listsBySignIn() {
        QFETCH(bool, remote);
        if (remote)
            vuztest::signInRemote(h.sim, Harness::cloudAccount());
        else
            vuztest::signInLocal(h.sim);
        auto* screen = openStore();
        QVERIFY(screen);
        QCOMPARE(h.sent("app_info").size(), 1);
        QCOMPARE(h.sent("cloud_app_list").size(), remote ? 0 : 1);
        QCOMPARE(h.sim.log().withPath(kCataloguePath).size(), remote ? 1 : 0);
        if (remote)
            QCOMPARE(bodyOf(h.sim.log().withPath(kCataloguePath).first()).value("platform"),
                     QVariant(h.sim.router().model));
        // Opening the screen leaves the router's model in the shared settings with either sign-in.
        QCOMPARE(Env::sharedEnv().getValueForKey(SettingsKeys::kModel).toString(),
                 h.sim.router().model);
        // The periodic refresh belongs to the local sign-in; a remote screen must not start it.
        QCOMPARE(screen->hasRefreshTimer(), !remote);
        QVERIFY(!showsOverlay(screen->view()));

        // The installed downloader carries the catalogue's name and newer
        // version (1.10.2 over 1.9.0); the catalogue page lists only the rest.
        QCOMPARE(rowNames(screen->installedAppTableView()),
                 (QStringList{"Download helper+", "Media server"}));
        QCOMPARE(rowNames(screen->cloudAppTableView()),
                 (QStringList{"Photo album", "Guest portal", "Night light"}));

        // Logos: asked once per catalogue logo shown, then taken from the cache.
        QTRY_COMPARE(h.sim.log().withPath(kLogoPath).size(), 4);
        // The log counts requests, not finished downloads, so the last logo may still be on its
        // way when the count reaches four. The cache is looked at after that has settled.
        QVERIFY(Harness::settled(screen->api()));
        QVERIFY(platform::ImageCache::shared().diskImageExists("logo_album"));
        auto* album =
            qobject_cast<AppMagCloudCell*>(screen->cloudAppTableView()->cellForRow({0, 0}));
        QVERIFY(album);
        // Sizes tell the pictures apart, which works as long as the simulated logo differs in size
        // from the default icon.
        QVERIFY(album->icon()->image().size() != platform::imageNamed("app_default_icon").size());
    }

    // Raw record values become display text here: a cpu of "0" on a running app shows as 0.1%, a
    // memory of "12" as 12.0%, and the button offers to stop the app.
    void rowsShowRecord() {
        vuztest::signInLocal(h.sim);
        QList<QVariantMap> apps = {h.sim.routerState().apps.first()};
        apps[0]["running"] = "1";
        apps[0]["cpu"] = "0";
        apps[0]["memory"] = "12";
        setInstalled(apps);
        auto* screen = openStore();
        QVERIFY(screen);
        auto* row =
            qobject_cast<AppMagInstalledCell*>(screen->installedAppTableView()->cellForRow({0, 0}));
        QVERIFY(row);
        QCOMPARE(row->cpu()->text(), QString("0.1%"));
        QCOMPARE(row->memory()->text(), QString("12.0%"));
        QCOMPARE(row->stopImageName(), QString("app_manage_stop"));

        screen->cloudAppButtonAction();
        // Polled, since the page number need not have changed when the button's action returns.
        QTRY_COMPARE(screen->currentPage(), 1);
        auto* cloud =
            qobject_cast<AppMagCloudCell*>(screen->cloudAppTableView()->cellForRow({0, 0}));
        QVERIFY(cloud);
        QCOMPARE(cloud->version()->text(), QString("2.0.1"));
        QCOMPARE(cloud->size()->text(), QString("1.20MB"));
        // The extra parentheses keep the commas of the array from splitting the macro's arguments.
        QCOMPARE(cloud->starsLit(), (std::array<bool, 5>{true, true, true, true, true}));
    }

    void emptyListsShowTheirText() {
        vuztest::signInLocal(h.sim);
        setInstalled({});
        // The fault must be in place before the screen opens and is used up by the first catalogue
        // request.
        h.sim.faults().set("cloud_app_list", sim::Fault::code("30001").once());
        auto* screen = openStore();
        QVERIFY(screen);
        // The catalogue's error leaves page 1 empty; page 0 tells there is nothing.
        QVERIFY(screen->lists().cloud.isEmpty());
        // isVisibleTo() asks whether the label would show together with the screen's view,
        // whatever the state of the window around it.
        QVERIFY(screen->appIsNull()->isVisibleTo(screen->view()));
        QCOMPARE(screen->appIsNull()->text(), platform::localized("app_install_list_null"));
        // An offset of one screen width is page 1. The move is not animated, so page and text can
        // be compared straight away.
        screen->nibScrollView()->setContentOffset(QPointF(platform::mainScreenSize().width(), 0),
                                                  false);
        QCOMPARE(screen->currentPage(), 1);
        QCOMPARE(screen->appIsNull()->text(), platform::localized("app_uninstall_list_null"));
    }

    // An empty control means that no request may go out; the toast column is not looked at in
    // those rows.
    void startAndStop_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("canStop");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("toast");
        QTest::newRow("stop in English") << true << true << true << "stop"
                                         << "Done successfully";
        QTest::newRow("start in Chinese") << false << false << true << "start"
                                          << "启动应用成功";
        QTest::newRow("stop in Chinese") << false << true << true << "stop"
                                         << "停止应用成功";
        QTest::newRow("cannot stop: nothing sent") << true << true << false << ""
                                                   << "";
        QTest::newRow("cannot stop, stopped: nothing sent") << true << false << false << ""
                                                            << "";
    }
    void startAndStop() {
        QFETCH(bool, english);
        QFETCH(bool, running);
        QFETCH(bool, canStop);
        QFETCH(QString, control);
        QFETCH(QString, toast);
        platform::setLanguageEnglish(english);
        vuztest::signInLocal(h.sim);
        QList<QVariantMap> apps = {h.sim.routerState().apps.last()};
        apps[0]["running"] = running ? "1" : "0";
        apps[0]["can_stop"] = canStop ? "1" : "0";
        setInstalled(apps);
        auto* screen = openStore();
        QVERIFY(screen);
        // Taken after opening, to show at the end that a successful start or stop updates the row
        // without asking for the list again.
        const int listsAsked = h.sent("app_info").size();
        ToastRecorder toasts;
        auto* row =
            qobject_cast<AppMagInstalledCell*>(screen->installedAppTableView()->cellForRow({0, 0}));
        QVERIFY(row);
        QWidget* window = h.app->window();
        // The tap is given in window coordinates, so the centre of the button is mapped up to the
        // window first.
        widgettest::tapAt(window, row->stopBtn()->mapTo(window, row->stopBtn()->rect().center()));
        QVERIFY(Harness::settled(screen->api()));
        // Later tests count on the English set in initTestCase(), and a check below may end this
        // function early, so the language goes back before them.
        platform::setLanguageEnglish(true);
        const auto sent = h.sent("app_control");
        if (control.isEmpty()) {
            QVERIFY(sent.isEmpty());
            return;
        }
        QCOMPARE(sent.size(), 1);
        // The whole map is compared, so an additional field in the request would fail too.
        QCOMPARE(bodyOf(sent.first()),
                 (QVariantMap{{"app_id", apps[0]["app_id"]}, {"control", control}}));
        QTRY_VERIFY(toasts.texts.contains(toast));
        QCOMPARE(screen->currentInstallingApp()->isRunning, control == "start");
        // The cell is asked for again because an update of the table may have replaced the one
        // that was tapped.
        auto* shown =
            qobject_cast<AppMagInstalledCell*>(screen->installedAppTableView()->cellForRow({0, 0}));
        // The icon shows what a tap would do next: after "start" the app runs and the row offers
        // app_manage_stop.
        QCOMPARE(shown->stopImageName(),
                 QString(control == "start" ? "app_manage_stop" : "app_manage_start"));
        QCOMPARE(h.sent("app_info").size(), listsAsked);
    }

    // The tick is called directly instead of moving the clock, so that two ticks can fall within
    // one pending request.
    void refreshTickIsGuarded() {
        vuztest::signInLocal(h.sim);
        auto* screen = openStore();
        QVERIFY(screen);
        h.sim.log().clear();
        // The delay holds the first answer back long enough for the second call to meet the guard.
        h.sim.faults().set("app_info", sim::Fault::delay(300).once());
        screen->timerUpdateStatus();
        QVERIFY(screen->isUpdatingStatus());
        screen->timerUpdateStatus(); // still pending: sends nothing
        QVERIFY(Harness::settled(screen->api()));
        QVERIFY(!screen->isUpdatingStatus());
        QCOMPARE(h.sent("app_info").size(), 1);
        // The catalogue follows the installed list within the same tick, so two calls give one
        // request of each.
        QCOMPARE(h.sent("cloud_app_list").size(), 1);

        // An error in the installed list clears the guard and asks no catalogue.
        h.sim.log().clear();
        // Set after clearing the log, so the zero below speaks for this tick alone.
        h.sim.faults().set("app_info", sim::Fault::code("30001").once());
        screen->timerUpdateStatus();
        QVERIFY(Harness::settled(screen->api()));
        QVERIFY(!screen->isUpdatingStatus());
        QCOMPARE(h.sent("cloud_app_list").size(), 0);
        // A failure clears it too.
        h.sim.faults().set("app_info", sim::Fault::dropped().once());
        screen->timerUpdateStatus();
        QVERIFY(Harness::settled(screen->api()));
        QVERIFY(!screen->isUpdatingStatus());
        QVERIFY(!showsOverlay(screen->view()));
    }

    void badLogosAreIgnored_data() {
        QTest::addColumn<sim::Fault>("fault");
        QTest::newRow("status 500") << sim::Fault::status(500);
        QTest::newRow("no picture") << sim::Fault::rawBody("<html>not a logo</html>");
    }
    void badLogosAreIgnored() {
        QFETCH(sim::Fault, fault);
        vuztest::signInLocal(h.sim);
        // Without once() the fault holds for all logo requests, so no later one can fill the
        // cache.
        h.sim.faults().set(kLogoPath, fault);
        auto* screen = openStore();
        QVERIFY(screen);
        // A lower bound is enough here, as the exact number of requests is checked in
        // listsBySignIn().
        QTRY_VERIFY(h.sim.log().withPath(kLogoPath).size() >= 3);
        QVERIFY(Harness::settled(screen->api()));
        QVERIFY(!platform::ImageCache::shared().diskImageExists("logo_album"));
        auto* album =
            qobject_cast<AppMagCloudCell*>(screen->cloudAppTableView()->cellForRow({0, 0}));
        // A row without a usable logo keeps the default icon, told by its size.
        QCOMPARE(album->icon()->image().size(), platform::imageNamed("app_default_icon").size());
    }

    void backLeaves() {
        vuztest::signInLocal(h.sim);
        auto* screen = openStore();
        QVERIFY(screen);
        QPointer<AppMagViewController> alive = screen;
        screen->onAppMagViewBackPress();
        // Checked without letting the event loop run in between: the timer must be gone by the
        // time the back press returns.
        QVERIFY(!screen->hasRefreshTimer());
        QVERIFY(h.top() != screen);
    }

    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    void screenshots() {
        QFETCH(bool, english);
        platform::setLanguageEnglish(english);
        vuztest::signInLocal(h.sim);
        auto* screen = openStore();
        QVERIFY(screen);
        QTRY_VERIFY(h.sim.log().withPath(kLogoPath).size() >= 2);
        QVERIFY(Harness::settled(screen->api()));
        // Reloaded once the downloads have settled, so that the rows are filled again with the
        // logos now in the cache.
        screen->installedAppTableView()->reloadData();
        const QString lang = english ? "en" : "zh";
        h.screenshot("appstore_installed_" + lang);
        screen->cloudAppButtonAction();
        // Waits for the full scroll offset and not just the page number, or the picture could
        // catch the pages in mid-scroll.
        QTRY_COMPARE(screen->nibScrollView()->contentOffset().x(),
                     platform::mainScreenSize().width());
        screen->cloudAppTableView()->reloadData();
        h.screenshot("appstore_catalogue_" + lang);
        platform::setLanguageEnglish(true);
    }
};

VUZ_TEST_MAIN(TestAppStoreScreen)
#include "tst_AppStoreScreen.moc"
