// Installing and upgrading router apps from the store screen against the
// simulated router: the exact requests of a new installation and of an
// upgrade, the progress states under the cover, repeated setups, the codes
// the poll ignores or ends on, cancelling, and the timer's reuse; a
// screenshot of the cover.

#include "AppStoreTestKit.h"
#include "core/SettingsKeys.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Label.h"
#include "platform/ui/TitleBar.h"
#include "routerapps/AppMagViewController.h"

using namespace appstoretest;
using platform::Timing;

Q_DECLARE_METATYPE(sim::Fault)

namespace {

const QString kDownloader = QStringLiteral("com.vuzavuruz.downloader");
const QString kAlbum = QStringLiteral("net.vuzavuruz.album");

QString L(const char* key) {
    return platform::localized(QLatin1String(key));
}

} // namespace

class TestAppInstallFlow : public QObject {
    Q_OBJECT

private:
    Harness h;
    QList<QVariantMap> m_demoApps;

    AppMagViewController* openStore() {
        h.showMainFrame();
        auto* screen = h.push(new AppMagViewController);
        if (!Harness::settled(screen->api()))
            return nullptr;
        return screen;
    }

    // One poll of the progress timer, answered.
    void poll(AppMagViewController* screen) {
        Timing::advance(AppMagViewController::kInstallPollMs);
        QVERIFY(Harness::settled(screen->api()));
    }

    // Starts a run: from the installed page as an upgrade, else from the
    // catalogue row's install button.
    void start(AppMagViewController* screen, bool upgrade) {
        if (upgrade) {
            screen->didSelectRow(screen->installedAppTableView(), {0, 0});
            auto* detail = qobject_cast<AppDetailInfoVC*>(h.top());
            QVERIFY(detail);
            tapOn(h, detail->upgradeBtn());
        } else {
            auto* row =
                qobject_cast<AppMagCloudCell*>(screen->cloudAppTableView()->cellForRow({0, 0}));
            QVERIFY(row);
            screen->installBtnClickOnAppInfoCell(row);
        }
        QVERIFY(Harness::settled(screen->api()));
    }

private slots:
    void initTestCase() {
        platform::setLanguageEnglish(true);
        h.shotPrefix.clear(); // the shots name their own screens
        QVERIFY(h.start());
        m_demoApps = h.sim.routerState().apps;
    }
    void init() {
        h.reset();
        {
            std::lock_guard guard(h.sim.stateLock());
            h.sim.routerState().apps = m_demoApps;
            h.sim.routerState().appJobs.clear();
            h.sim.routerState().appSetupDelayPolls = 0;
        }
        vuztest::signInLocal(h.sim);
        Env::sharedEnv().updateObject(true, SettingsKeys::kHasDiskOrUsb);
        Timing::setManualClock(true);
    }
    void cleanup() {
        h.finish();
        Timing::setManualClock(false);
    }

    // A whole run, with every body the router received: an upgrade names the
    // catalogue version everywhere and ends with its own text; a new
    // installation names the catalogue version of an app not installed.
    void wholeRun_data() {
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("upgrade from the installed page") << true;
        QTest::newRow("new installation from the catalogue") << false;
    }
    void wholeRun() {
        QFETCH(bool, upgrade);
        AppMagViewController* screen = openStore();
        QVERIFY(screen);
        h.sim.log().clear();
        ToastRecorder toasts;
        start(screen, upgrade);
        QTRY_COMPARE(h.top(), screen);
        QVERIFY(screen->isInstalling());
        QCOMPARE(screen->installingLbl()->text(), L("file_downloading") + "...0%");
        QVERIFY(!screen->cancelAppDownlBtn()->isHidden());

        const QString id = upgrade ? kDownloader : kAlbum;
        const QString version = upgrade ? "1.10.2" : "2.0.1";
        const QVariantMap job{{"app_id", id}, {"version", version}};
        QCOMPARE(bodiesOf(h.sent("app_download")),
                 (QList<QVariantMap>{
                     {{"app_id", id}, {"app_download_uid", id + ".pkg"}, {"version", version}}}));
        poll(screen); // 50 %
        QCOMPARE(screen->installingLbl()->text(), L("file_downloading") + "... 50%");
        poll(screen); // 100 %: the setup is asked for
        QCOMPARE(screen->installingLbl()->text(), L("file_download_finish") + "... 100%");
        QVERIFY(screen->cancelAppDownlBtn()->isHidden());
        QVERIFY(screen->isInstalling());
        QString pkgPath;
        {
            std::lock_guard guard(h.sim.stateLock());
            pkgPath = h.sim.routerState().appJobs.value(id).pkgPath;
        }
        QCOMPARE(bodiesOf(h.sent("app_setup")), (QList<QVariantMap>{{{"pkgpath", pkgPath}}}));
        poll(screen); // installing, 50 %
        QCOMPARE(screen->installingLbl()->text(), L("installing"));
        const int listsBefore = h.sent("app_info").size();
        poll(screen); // installed
        const QString done = L(upgrade ? "upgrade_complete" : "install_complete");
        QVERIFY(!screen->isInstalling());
        QVERIFY(!screen->hasProgressTimer());
        QTRY_VERIFY(toasts.texts.contains(done));
        for (const QVariantMap& body : bodiesOf(h.sent("app_setup_progress")))
            QCOMPARE(body, job);
        QCOMPARE(h.sent("app_setup_progress").size(), 4);

        // The list is asked for a second later and shows the new version.
        QCOMPARE(h.sent("app_info").size(), listsBefore);
        Timing::advance(AppMagViewController::kListAfterInstallMs);
        QVERIFY(Harness::settled(screen->api()));
        QCOMPARE(h.sent("app_info").size(), listsBefore + 1);
        bool listed = false;
        for (const auto& app : screen->lists().installed)
            listed = listed || (app->app_id == id && app->app_version == version);
        QVERIFY(listed);
    }

    // An installed app whose record carries no catalogue version sends its
    // installed version; one without an app id starts nothing.
    void bodiesWithoutCatalogue() {
        AppMagViewController* screen = openStore();
        QVERIFY(screen);
        h.sim.log().clear();
        auto media = screen->lists().installed.last();
        QCOMPARE(media->app_id, QString("com.vuzavuruz.mediaserver"));
        screen->didSelectRow(screen->installedAppTableView(), {0, 1});
        auto* detail = qobject_cast<AppDetailInfoVC*>(h.top());
        QVERIFY(detail);
        detail->appInfo->isAppInstall = false; // a new installation of a known version
        detail->onInstallBtnPress();
        QVERIFY(Harness::settled(screen->api()));
        QCOMPARE(bodiesOf(h.sent("app_download")),
                 (QList<QVariantMap>{{{"app_id", media->app_id}, {"version", "2.0.1"}}}));
        screen->onCancelDownloadAppPress();
        QVERIFY(Harness::settled(screen->api()));

        h.sim.log().clear();
        media->app_id.clear();
        screen->onDetailInfoVCInstallBtnPress();
        QVERIFY(Harness::settled(screen->api()));
        QVERIFY(h.sent("app_download").isEmpty());
        QCOMPARE(h.sent("app_info").size(), 1);
        QVERIFY(!screen->isInstalling());
    }

    // A router that keeps reporting the finished download is asked for the
    // setup on every such answer.
    void setupAskedOnEveryFinishedAnswer() {
        {
            std::lock_guard guard(h.sim.stateLock());
            h.sim.routerState().appSetupDelayPolls = 2;
        }
        AppMagViewController* screen = openStore();
        QVERIFY(screen);
        start(screen, false);
        poll(screen);
        poll(screen); // 100 %
        poll(screen); // still 100 %
        poll(screen); // still 100 %
        QCOMPARE(h.sent("app_setup").size(), 3);
        poll(screen);
        QCOMPARE(screen->installingLbl()->text(), L("installing"));
    }

    void progressCodesAndStages_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("stage"); // -1: the router's own stage
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("31044 is ignored") << "31044" << -1 << true;
        QTest::newRow("another code ends silently") << "30001" << -1 << false;
        QTest::newRow("stage 2 changes nothing") << "" << 2 << true;
    }
    void progressCodesAndStages() {
        QFETCH(QString, code);
        QFETCH(int, stage);
        QFETCH(bool, goesOn);
        AppMagViewController* screen = openStore();
        QVERIFY(screen);
        start(screen, false);
        poll(screen);
        const QString before = screen->installingLbl()->text();
        if (!code.isEmpty())
            h.sim.faults().set("app_setup_progress", sim::Fault::code(code).once());
        if (stage >= 0) {
            std::lock_guard guard(h.sim.stateLock());
            h.sim.routerState().appJobs[kAlbum].stage = stage;
        }
        ToastRecorder toasts;
        const int polls = h.sent("app_setup_progress").size();
        poll(screen);
        QCOMPARE(h.sent("app_setup_progress").size(), polls + 1);
        QCOMPARE(screen->isInstalling(), goesOn);
        QCOMPARE(screen->hasProgressTimer(), goesOn);
        QCOMPARE(screen->installingLbl()->text(), before);
        QVERIFY(toasts.texts.isEmpty());
        if (goesOn) {
            poll(screen);
            QCOMPARE(h.sent("app_setup_progress").size(), polls + 2);
        }
    }

    // Ticks ask only while the cover shows; a failed download request hides
    // the cover but keeps the timer, which the next run reuses.
    void timerIsReused() {
        AppMagViewController* screen = openStore();
        QVERIFY(screen);
        h.sim.faults().set("app_download", sim::Fault::dropped().once());
        start(screen, false);
        QVERIFY(!screen->isInstalling());
        QVERIFY(screen->hasProgressTimer());
        const QTimer* timer = screen->progressTimer();
        poll(screen);
        QVERIFY(h.sent("app_setup_progress").isEmpty());
        start(screen, false);
        QVERIFY(screen->isInstalling());
        QCOMPARE(screen->progressTimer(), timer);
        poll(screen);
        QCOMPARE(h.sent("app_setup_progress").size(), 1);
    }

    void cancelling_data() {
        QTest::addColumn<bool>("setup");
        QTest::newRow("the download") << false;
        QTest::newRow("the setup") << true;
    }
    void cancelling() {
        QFETCH(bool, setup);
        AppMagViewController* screen = openStore();
        QVERIFY(screen);
        start(screen, false);
        ToastRecorder toasts;
        const int lists = h.sent("app_info").size();
        if (setup) {
            poll(screen);
            poll(screen);
            QVERIFY(!screen->cancelInstallBtn()->isHidden());
            tapOn(h, screen->cancelInstallBtn());
        } else {
            tapOn(h, screen->cancelAppDownlBtn());
        }
        QVERIFY(Harness::settled(screen->api()));
        QVERIFY(!screen->isInstalling());
        QVERIFY(!screen->hasProgressTimer());
        const QVariantMap body{{"app_id", kAlbum}, {"version", "2.0.1"}};
        if (setup) {
            QCOMPARE(bodiesOf(h.sent("cancel_app_setup")), QList<QVariantMap>{body});
            QCOMPARE(h.sent("app_info").size(), lists + 1);
        } else {
            QCOMPARE(bodiesOf(h.sent("cancel_app_download")), QList<QVariantMap>{body});
            QTRY_VERIFY(toasts.texts.contains(L("install_cancel_successfully")));
        }
    }

    // Back stays within reach of a finger during a run: the cover lies under
    // the title bar. Leaving ends the poll; the router goes on by itself.
    void backDuringARun() {
        AppMagViewController* screen = openStore();
        QVERIFY(screen);
        platform::ViewController* below = h.app->nav()->viewControllers().value(0);
        start(screen, false);
        QVERIFY(screen->isInstalling());
        auto* bar = screen->view()->findChild<platform::TitleBar*>();
        QVERIFY(bar && bar->leftButton());
        tapOn(h, bar->leftButton());
        QCOMPARE(h.top(), below);
        const int polls = h.sent("app_setup_progress").size();
        Timing::advance(3 * AppMagViewController::kInstallPollMs);
        QCoreApplication::processEvents();
        QCOMPARE(h.sent("app_setup_progress").size(), polls);
        QVERIFY(h.sent("cancel_app_download").isEmpty());
    }

    void noDiskNoRun() {
        Env::sharedEnv().updateObject(false, SettingsKeys::kHasDiskOrUsb);
        AppMagViewController* screen = openStore();
        QVERIFY(screen);
        ToastRecorder toasts;
        start(screen, false);
        QVERIFY(h.sent("app_download").isEmpty());
        QVERIFY(!screen->isInstalling());
        QTRY_COMPARE(toasts.texts, QStringList{L("totast_no_usb")});
    }

    // Requests that fail while a run is on: those of other things (the 30 s
    // refresh, the catalogue after it, a logo) leave the cover and its poll,
    // and the run ends with its text; a failure of the run's own requests
    // ends it, silently.
    void failuresDuringARun_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<int>("during"); // 0 the refresh, 1 logos drawn again, 2 a poll
        QTest::addColumn<bool>("ends");
        const sim::Fault dropped = sim::Fault::dropped().once();
        const sim::Fault refused = sim::Fault::code("30001").once();
        QTest::newRow("refresh dropped") << "app_info" << dropped << 0 << false;
        QTest::newRow("refresh refused") << "app_info" << refused << 0 << false;
        QTest::newRow("catalogue dropped") << "cloud_app_list" << dropped << 0 << false;
        QTest::newRow("catalogue refused") << "cloud_app_list" << refused << 0 << false;
        QTest::newRow("logo dropped")
            << "/appmgt/uclient/app_logo_download.do" << sim::Fault::dropped() << 1 << false;
        QTest::newRow("progress dropped") << "app_setup_progress" << dropped << 2 << true;
        QTest::newRow("progress refused") << "app_setup_progress" << refused << 2 << true;
    }
    void failuresDuringARun() {
        QFETCH(QString, key);
        QFETCH(sim::Fault, fault);
        QFETCH(int, during);
        QFETCH(bool, ends);
        AppMagViewController* screen = openStore();
        QVERIFY(screen);
        start(screen, false);
        ToastRecorder toasts;
        h.sim.faults().set(key, fault);
        switch (during) {
        case 0:
            screen->timerUpdateStatus();
            break;
        case 1:
            platform::ImageCache::shared().clearMemory();
            platform::ImageCache::shared().clearDisk();
            screen->cloudAppTableView()->reloadData();
            screen->installedAppTableView()->reloadData();
            break;
        default:
            Timing::advance(AppMagViewController::kInstallPollMs);
            break;
        }
        QVERIFY(Harness::settled(screen->api()));
        QVERIFY(h.sim.log().withCommand(key).size() + h.sim.log().withPath(key).size() > 0);
        h.sim.faults().clear();
        QCOMPARE(screen->isInstalling(), !ends);
        QCOMPARE(screen->hasProgressTimer(), !ends);

        const int polls = h.sent("app_setup_progress").size();
        for (int i = 0; i < 4; ++i)
            poll(screen);
        QCOMPARE(h.sent("app_setup_progress").size(), ends ? polls : polls + 4);
        QVERIFY(!screen->isInstalling());
        const QString done = L("install_complete");
        if (ends) {
            QVERIFY(!toasts.texts.contains(done));
        } else {
            QVERIFY(!screen->hasProgressTimer());
            QTRY_VERIFY(toasts.texts.contains(done));
        }
    }

    // The 30 s refresh runs on the local network.
    void refreshTicks() {
        AppMagViewController* screen = openStore();
        QVERIFY(screen);
        const int lists = h.sent("app_info").size();
        Timing::advance(AppMagViewController::kRefreshMs);
        QVERIFY(Harness::settled(screen->api()));
        QCOMPARE(h.sent("app_info").size(), lists + 1);
    }

    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    void screenshots() {
        QFETCH(bool, english);
        platform::setLanguageEnglish(english);
        AppMagViewController* screen = openStore();
        QVERIFY(screen);
        start(screen, false);
        poll(screen);
        h.screenshot(QStringLiteral("appinstall_cover_") + (english ? "en" : "zh"));
        platform::setLanguageEnglish(true);
    }
};

VUZ_TEST_MAIN(TestAppInstallFlow)
#include "tst_AppInstallFlow.moc"
