// The app detail page and the installed-app management page against the
// simulated router: what they show of a record, the partner button following
// the partner phone app, uninstall, the install request, the management
// rows, the limit checks and how the router's answers change the record;
// screenshots of the pages.

#include "AppStoreTestKit.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "routerapps/AppDetailInfoVC.h"
#include "routerapps/AppDetailMagVC.h"
#include "routerapps/AppDetailRules.h"
#include "routerapps/AppDetailShowCell.h"
#include "routerapps/AppMagViewController.h"
#include "routerapps/PartnerAppCheck.h"
#include "routerapps/PartnerAppInstallViewController.h"
#include "shell/KivPlaceholderViewController.h"

using namespace appstoretest;
using AppDetailRules::MagRow;

// Runs the two app pages on top of a simulated router that is started once and put back to the
// same app list before each test row. A test builds a record from the router's downloader entry
// with a few fields changed, pushes a page for it, presses a button or moves the manual clock, and
// then compares widgets, toasts, the recorded requests and the record itself. Page and test share
// that record, so a change made by a router answer can be read from either side. The metatype
// declared here lets a simulator fault be a column of test data.
Q_DECLARE_METATYPE(sim::Fault)

namespace {

const QString kDownloader = QStringLiteral("com.vuzavuruz.downloader");

// Looks the key up in the language set at the moment of the call. Data functions call it too, so
// English has to be set before their rows are built.
QString L(const char* key) {
    return platform::localized(QLatin1String(key));
}

// Reads the widget's own hidden flag, so a button counts as shown even if a parent is not on
// screen yet. A null widget counts as not shown.
bool shown(QWidget* w) {
    return w && !w->isHidden();
}

// Takes the place of the store screen as the pages' callback and counts the install requests, so
// no real installation starts.
class InstallCounter : public AppDetailInfoVCDelegate {
public:
    int asked = 0;
    void onDetailInfoVCInstallBtnPress() override { ++asked; }
};

} // namespace

class TestAppDetailPages : public QObject {
    Q_OBJECT

private:
    Harness h;
    // The router's app list as it was after the start. Uninstall and limit tests change the
    // simulator's own list, and init() copies this one back.
    QList<QVariantMap> m_demoApps;
    QVariantMap m_downloader; // the router's entry of its downloader

    // Works on a copy of the downloader's entry, so one row's changes never reach the next. A key
    // in changes replaces the entry's value or is added if the entry has none.
    QVariantMap installedEntry(const QVariantMap& changes = {}) {
        QVariantMap e = m_downloader;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            e[it.key()] = it.value();
        return e;
    }

    // The record and the callback are set before the push, so the page has both by the time it
    // comes on screen.
    AppDetailInfoVC* openDetail(const AppStoreLists::App& app, AppDetailInfoVCDelegate* target) {
        h.showMainFrame();
        auto* page = new AppDetailInfoVC;
        page->appInfo = app;
        page->callBack = target;
        return h.push(page);
    }

    AppDetailMagVC* openManagement(const AppStoreLists::App& app,
                                   AppDetailInfoVCDelegate* target = nullptr) {
        h.showMainFrame();
        auto* page = new AppDetailMagVC;
        page->appInfo = app;
        page->callBack = target;
        return h.push(page);
    }

    // Compares rows by caption key rather than by translated text, which keeps the expected lists
    // independent of the language.
    static QStringList captions(AppDetailMagVC* page) {
        QStringList out;
        for (MagRow row : page->rows())
            out.append(AppDetailRules::magRowCaptionKey(row));
        return out;
    }

    // The name shows whole and clear of the button beside it.
    static bool nameReadsWhole(const platform::Label* name, const QWidget* button) {
        const QRectF frame = platform::frame(name);
        return platform::Label::textSize(name->text(), name->font()).width() <= frame.width() &&
               frame.right() <= platform::frame(button).left();
    }

    // Where a view's first drawn column is (its white ground left out).
    static int firstInkColumn(QWidget* view) {
        const QImage image = view->grab().toImage();
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (QColor(image.pixel(x, y)).lightness() < 200)
                    return x;
        return -1;
    }

    // Looks the row up by meaning, because its index depends on which rows the record allows: with
    // the switch and the limits present, the upload speed is at index 3, without them at 0. A cell
    // of another class gives an empty string.
    static QString valueOf(AppDetailMagVC* page, MagRow row) {
        const int i = int(page->rows().indexOf(row));
        auto* cell = qobject_cast<AppDetailShowCell*>(page->infoTableView()->cellForRow({0, i}));
        return cell ? cell->fieldValue()->text() : QString();
    }

private slots:
    // English comes first because the expected texts are looked up in the current language. The
    // app list can be copied once the simulator runs. The tests rely on the downloader being its
    // first entry, both here and where the list is read back after a limit change.
    void initTestCase() {
        platform::setLanguageEnglish(true);
        h.shotPrefix.clear(); // the shots name their own screens
        QVERIFY(h.start());
        m_demoApps = h.sim.routerState().apps;
        m_downloader = m_demoApps.first();
    }
    // Runs before each data row. The app list goes back in after the reset and under the lock,
    // since the simulator's state is shared with the side that answers requests.
    void init() {
        h.reset();
        {
            std::lock_guard guard(h.sim.stateLock());
            h.sim.routerState().apps = m_demoApps;
        }
        vuztest::signInLocal(h.sim);
        // installRequest turns this flag off for one of its rows, so it has to be set again for
        // whatever runs next.
        Env::sharedEnv().updateObject(true, SettingsKeys::kHasDiskOrUsb);
        platform::UrlOpener::shared().reset();
        // managementHeader expects the placeholder icon. A logo left in memory or on disk by an
        // earlier row could be drawn in its place.
        platform::ImageCache::shared().clearMemory();
        platform::ImageCache::shared().clearDisk();
        // Timers (the partner check, the store's refresh) tick only when a
        // test moves the clock.
        platform::Timing::setManualClock(true);
    }
    // Qt Test calls this after a failed row as well. The pages are closed while the clock is still
    // manual, so their timers don't start ticking in real time during the teardown.
    void cleanup() {
        h.finish();
        platform::Timing::setManualClock(false);
    }

    void summaryHeight_data() {
        QTest::addColumn<double>("text");
        QTest::addColumn<double>("height");
        QTest::newRow("short grows by 15") << 30.0 << 45.0;
        QTest::newRow("130 gives 145") << 130.0 << 145.0;
        QTest::newRow("140 still grows") << 140.0 << 155.0;
        QTest::newRow("141 stops at 140") << 141.0 << 140.0;
    }
    // The limit is tested on the text's height before the 15 is added. A text of 140 therefore
    // gives 155, while 141 gives 140, less than the shorter text got. Capping the sum at 140
    // instead would break the rows for 130 and 140.
    void summaryHeight() {
        QFETCH(double, text);
        QFETCH(double, height);
        QCOMPARE(AppDetailRules::summaryHeight(text), height);
    }

    // An app that is not installed shows the catalogue's version, an installed one its own, even
    // when a newer one is merged in. The text keeps 60 below it when an install or upgrade button
    // is there and 10 otherwise; an uninstall or partner button does not change that.
    void detailFill_data() {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("merged"); // with the catalogue's newer version
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("buttons"); // i install, u upgrade, x uninstall, p partner
        QTest::addColumn<double>("bottom");
        QTest::addColumn<QString>("partnerTitle");
        QVariantMap none;
        QTest::newRow("catalogue app") << none << false << true << "1.10.2"
                                       << "i" << 60.0 << "";
        QTest::newRow("installed with upgrade") << none << true << true << "1.9.0"
                                                << "ux" << 60.0 << "";
        QTest::newRow("installed, nothing to do")
            << QVariantMap{{"can_uninstall", "0"}} << true << false << "1.9.0"
            << "" << 10.0 << "";
        // The video app gets its partner button without a phone client, and its title does not
        // depend on the partner phone app being present.
        QTest::newRow("partner video, any client")
            << QVariantMap{{"app_id", "partner-video"}, {"has_ios_client", "0"}} << true << false
            << "1.9.0"
            << "xp" << 10.0 << "app_immediately_experience";
        // init() resets the URL opener, so the partner app counts as missing and the button offers
        // the download. With has_ios_client at 0, as in the next row, the button is gone
        // altogether.
        QTest::newRow("partner downloader with phone client")
            << QVariantMap{{"app_id", "partner-dl"}, {"has_ios_client", "1"}} << true << false
            << "1.9.0"
            << "xp" << 10.0 << "app_download_app";
        QTest::newRow("partner downloader without client")
            << QVariantMap{{"app_id", "partner-dl"}, {"has_ios_client", "0"}} << true << false
            << "1.9.0"
            << "x" << 10.0 << "";
        // The same id and client flag as in the installed case, but the partner button stays away
        // until the app is installed on the router.
        QTest::newRow("partner downloader in the catalogue")
            << QVariantMap{{"app_id", "partner-dl"}, {"has_ios_client", "1"}} << false << true
            << "1.10.2"
            << "i" << 60.0 << "";
    }
    void detailFill() {
        QFETCH(QVariantMap, changes);
        QFETCH(bool, installed);
        QFETCH(bool, merged);
        QFETCH(QString, version);
        QFETCH(QString, buttons);
        QFETCH(double, bottom);
        QFETCH(QString, partnerTitle);
        const QVariantMap catalogue = catalogueEntry(h.sim, kDownloader);
        // The merge is chosen by pointer: null leaves the record without a catalogue version, and
        // so without an upgrade to offer.
        auto app = record(installedEntry(changes), installed, merged ? &catalogue : nullptr);
        InstallCounter target;
        AppDetailInfoVC* page = openDetail(app, &target);

        QCOMPARE(page->appNameLbl()->text(), app->name);
        QCOMPARE(page->appVersionLbl()->text(), version);
        // Letters are added in the fixed order i, u, x, p, and the buttons column must follow it:
        // "ux" matches, "xu" would not.
        QString visible;
        if (shown(page->installBtn()))
            visible += "i";
        if (shown(page->upgradeBtn()))
            visible += "u";
        if (shown(page->uninstallBtn()))
            visible += "x";
        if (shown(page->mobileAppInstallBtn()))
            visible += "p";
        QCOMPARE(visible, buttons);
        // The new-version mark and the upgrade button go together: one without the other fails
        // here.
        QCOMPARE(shown(page->appNewVerImg()), buttons.contains("u"));
        QCOMPARE(page->descTextBottomConstain(), bottom);
        if (!partnerTitle.isEmpty())
            QCOMPARE(page->mobileAppInstallBtn()->title(), L(partnerTitle.toLatin1()));
        // Only the downloader with a phone client follows the partner app.
        QCOMPARE(page->isCheckingPartnerApp(), partnerTitle == "app_download_app");
        // The row's tag becomes the file name, with spaces turned into underscores and commas
        // dropped: "installed, nothing to do" is saved as appdetail_installed_nothing_to_do.
        h.screenshot(QStringLiteral("appdetail_%1")
                         .arg(QTest::currentDataTag())
                         .replace(' ', '_')
                         .remove(','));
    }

    // The level counts down from five stars: 0 lights 5 and 2 lights 3. Level 3 does not go on to
    // 2 stars; the page lights none itself, so the list reads all zeros.
    void detailTextsAndStars_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("lit");
        QTest::newRow("level 0") << "0"
                                 << "11111";
        QTest::newRow("level 2") << "2"
                                 << "11100";
        QTest::newRow("level 3 keeps the drawn stars") << "3"
                                                       << "00000";
    }
    void detailTextsAndStars() {
        QFETCH(QString, level);
        QFETCH(QString, lit);
        QVariantMap entry = catalogueEntry(h.sim, "net.vuzavuruz.album");
        entry["level"] = level;
        // Empty values select the fallbacks checked below: an empty summary shows the coming-soon
        // text, and an empty developer hides its label instead of leaving a blank line.
        entry["summary"] = "";
        entry["developer"] = "";
        auto app = std::make_shared<KivAppListResp>(
            KivAppListResp::initWithDicAndMergeObject(&entry, nullptr));
        AppDetailInfoVC* page = openDetail(app, nullptr);
        QString shownLit;
        for (bool on : page->starsLit())
            shownLit += on ? "1" : "0";
        QCOMPARE(shownLit, lit);
        QCOMPARE(page->summaryTextView()->text(), L("app_coming_soon"));
        QCOMPARE(page->descTextView()->text(), entry["description"].toString());
        QVERIFY(!shown(page->developerLbl()));
        QCOMPARE(page->appSizeLbl()->text(), QString("1.20MB"));
    }

    // The partner button's title follows the partner phone app being put on
    // or taken off the phone, within one 0.5 s check; leaving stops the checks.
    void partnerTitleFollowsThePhone() {
        auto app =
            record(installedEntry({{"app_id", "partner-dl"}, {"has_ios_client", "1"}}), true);
        AppDetailInfoVC* page = openDetail(app, nullptr);
        // Leaving the page may delete it. The guarded pointer then turns null, and the last check
        // accepts that instead of calling into a deleted page.
        QPointer<AppDetailInfoVC> alive = page;
        QCOMPARE(page->mobileAppInstallBtn()->title(), L("app_download_app"));
        platform::UrlOpener::shared().setSchemeAvailable("partnerplayer", true);
        // The clock moves by exactly one interval, so the title has to change at the very next
        // check and not some checks later.
        platform::Timing::advance(PartnerAppCheck::kIntervalMs);
        QCOMPARE(page->mobileAppInstallBtn()->title(), L("app_immediately_experience"));
        platform::UrlOpener::shared().setSchemeAvailable("partnerplayer", false);
        platform::Timing::advance(PartnerAppCheck::kIntervalMs);
        QCOMPARE(page->mobileAppInstallBtn()->title(), L("app_download_app"));

        // Without the phone app, the button leads to its store page, whose
        // download button opens the store and comes back.
        page->installAndStart();
        auto* install = qobject_cast<PartnerAppInstallViewController*>(h.top());
        QVERIFY(install);
        install->onDownloadPartnerAppBtnPress();
        // The list holds this one address, which also shows that pressing the partner button
        // earlier opened nothing by itself and just led to the store page.
        QCOMPARE(platform::UrlOpener::shared().openedURLs(),
                 QList<QUrl>{PartnerAppInstallViewController::partnerStorePage()});
        QTRY_COMPARE(h.top(), page);
        // With it, the button opens the phone app itself.
        platform::UrlOpener::shared().setSchemeAvailable("partnerplayer", true);
        // The clock has not moved since the scheme became available, so the title is still the old
        // one. The press must look at the phone as it is now, not at the last check's result.
        page->installAndStart();
        QCOMPARE(platform::UrlOpener::shared().openedURLs().last().scheme(),
                 QString("partnerplayer"));

        page->onBackPress();
        QVERIFY(!alive || !page->isCheckingPartnerApp());
    }

    void installRequest_data() {
        QTest::addColumn<bool>("disk");
        QTest::newRow("with a disk the store is asked") << true;
        QTest::newRow("without a disk the page stays") << false;
    }
    // The page itself checks for a disk before it asks. With one, the callback is called once and
    // the page leaves; without one, the callback is not called and a toast says why.
    void installRequest() {
        QFETCH(bool, disk);
        Env::sharedEnv().updateObject(disk, SettingsKeys::kHasDiskOrUsb);
        InstallCounter target;
        const QVariantMap catalogue = catalogueEntry(h.sim, kDownloader);
        AppDetailInfoVC* page = openDetail(record(installedEntry(), false, &catalogue), &target);
        ToastRecorder toasts;
        tapOn(h, page->installBtn());
        // The count is read right after the tap, without waiting, so the request to the store has
        // to be made within the press itself.
        QCOMPARE(target.asked, disk ? 1 : 0);
        if (disk) {
            QTRY_VERIFY(h.top() != page);
        } else {
            QCOMPARE(h.top(), page);
            QTRY_COMPARE(toasts.texts, QStringList{L("totast_no_usb")});
        }
    }

    void uninstall_data() {
        QTest::addColumn<QString>("fault"); // "", an error code, "dropped", "offline"
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("accepted") << ""
                                  << "uninstall_successfully" << true;
        QTest::newRow("error code") << "30001"
                                    << "" << false;
        QTest::newRow("transport failure") << "dropped"
                                           << "" << false;
        QTest::newRow("no network") << "offline"
                                    << "error_network_error" << false;
    }
    // The page leaves only after the router has accepted. Each failure keeps it open with its
    // overlay gone, so the user can try again.
    void uninstall() {
        QFETCH(QString, fault);
        QFETCH(QString, toast);
        QFETCH(bool, leaves);
        AppDetailInfoVC* page = openDetail(record(installedEntry(), true), nullptr);
        // The faults are set for a single answer and after the page has opened, so they hit the
        // uninstall request.
        if (fault == "dropped")
            h.sim.faults().set("app_control", sim::Fault::dropped().once());
        else if (fault == "offline")
            platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
        else if (!fault.isEmpty())
            h.sim.faults().set("app_control", sim::Fault::code(fault).once());
        ToastRecorder toasts;
        tapOn(h, page->uninstallBtn());
        // An accepted uninstall closes the page, and its request object may go with it, so a
        // vanished object counts as settled here. After this point the accepted row merely
        // compares the page's pointer and does not use it.
        QVERIFY(settledOrGone(page->api()));
        // Without a network the page does not try at all: no request is recorded, and the toast
        // comes from the page's own check.
        if (fault == "offline") {
            QVERIFY(h.sent("app_control").isEmpty());
        } else {
            QCOMPARE(bodiesOf(h.sent("app_control")),
                     (QList<QVariantMap>{{{"app_id", kDownloader}, {"control", "uninstall"}}}));
        }
        // toInt() gives 30001 for the error code and 0 for "dropped", "offline" and the empty
        // string. So just the code row expects the router's error text, and a dropped answer falls
        // through to the last branch, which demands silence.
        if (fault.toInt() > 0)
            QTRY_COMPARE(toasts.texts, QStringList{XolUtils::errorCodeText(fault)});
        else if (!toast.isEmpty())
            QTRY_COMPARE(toasts.texts, QStringList{L(toast.toLatin1())});
        else
            QVERIFY(toasts.texts.isEmpty());
        if (leaves) {
            QTRY_VERIFY(h.top() != page);
        } else {
            QCOMPARE(h.top(), page);
            QTRY_VERIFY(!showsOverlay(page->view()));
        }
    }

    // The store opens the detail page with the row's merged record and
    // whether it was installed.
    void storeOpensDetail() {
        h.showMainFrame();
        auto* store = h.push(new AppMagViewController);
        QVERIFY(Harness::settled(store->api()));
        platform::TableView* installed = store->installedAppTableView();
        // Row 0 of the installed table is the downloader, installed as 1.9.0 with 1.10.2 in the
        // catalogue, hence the upgrade button below.
        store->didSelectRow(installed, {0, 0});
        auto* page = qobject_cast<AppDetailInfoVC*>(h.top());
        QVERIFY(page);
        // Compares pointers, not contents: the store and the page must hold the same record, or
        // what the page changes would not be seen by the store when it installs.
        QVERIFY(page->appInfo == store->currentInstallingApp());
        QVERIFY(page->appInfo->isAppInstall);
        QCOMPARE(page->appVersionLbl()->text(), QString("1.9.0"));
        QVERIFY(shown(page->upgradeBtn()));
        page->onBackPress();
        QTRY_COMPARE(h.top(), store);
    }

    // ---- management page ----

    void managementRows_data() {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QStringList>("rows");
        const QStringList stats{"app_total_uptime", "app_cpu_occupancy_rate",
                                "app_ram_occupancy_rate", "app_thread_count"};
        const QStringList speeds{"app_upload_speed", "app_download_speed"};
        const QStringList limits{"app_limit_uplink_speed", "app_limit_downlink_speed"};
        QTest::newRow("all nine") << QVariantMap{}
                                  << QStringList{"app_auto_upgrade"} + limits + speeds + stats;
        QTest::newRow("no internet: statistics only")
            << QVariantMap{{"has_wan", "0"}, {"autoinstall", ""}} << stats;
        QTest::newRow("no internet, with the switch")
            << QVariantMap{{"has_wan", "0"}, {"autoinstall", "0"}}
            << QStringList{"app_auto_upgrade"} + stats;
        QTest::newRow("no limits")
            << QVariantMap{{"can_limit", "0"}, {"autoinstall", ""}} << speeds + stats;
    }
    void managementRows() {
        QFETCH(QVariantMap, changes);
        QFETCH(QStringList, rows);
        AppDetailMagVC* page = openManagement(record(installedEntry(changes), true));
        QCOMPARE(captions(page), rows);
        QCOMPARE(page->infoTableView()->numberOfRows(0), rows.size());
        // Markers run green, yellow, blue from the top row and repeat.
        const QList<QColor> colours{platform::rgb(51, 173, 105), platform::rgb(252, 214, 92),
                                    platform::rgb(92, 194, 241)};
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(AppDetailRules::markerColor(i), colours[i % 3]);
        // An absent change falls back to "1", because the downloader's own entry has the automatic
        // upgrade on.
        if (rows.contains("app_auto_upgrade"))
            QCOMPARE(page->autoUpgradeSwitch()->isOn(),
                     changes.value("autoinstall", "1").toString() == "1");
    }

    // The run time is in minutes: 1505 is 1440 + 60 + 5, so 1 day, 1 hour and 5 minutes, and 1515
    // ends in 15 minutes. The first format is used while the minutes are below ten. A running app
    // with a CPU value of 0 shows 0.1%, a stopped one 0.0%; memory has no such minimum.
    void managementValues_data() {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QString>("uptime");
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("memory");
        QTest::newRow("under ten minutes, running idle")
            << QVariantMap{{"run_time", "1505"}, {"cpu", "0"}, {"memory", "0"}}
            << L("status_list_time_format_1").arg(1).arg(1).arg(5) << "0.1%"
            << "0.0%";
        QTest::newRow("ten minutes or more, stopped")
            << QVariantMap{{"run_time", "1515"}, {"cpu", "0"}, {"running", "0"}}
            << L("status_list_time_format_2").arg(1).arg(1).arg(15) << "0.0%"
            << "12.0%";
    }
    void managementValues() {
        QFETCH(QVariantMap, changes);
        QFETCH(QString, uptime);
        QFETCH(QString, cpu);
        QFETCH(QString, memory);
        AppDetailMagVC* page = openManagement(record(installedEntry(changes), true));
        QCOMPARE(valueOf(page, MagRow::Uptime), uptime);
        QCOMPARE(valueOf(page, MagRow::Cpu), cpu);
        QCOMPARE(valueOf(page, MagRow::Memory), memory);
        // Threads and download speed are not changed by either row, so they show the entry's own
        // values, for the stopped app as well.
        QCOMPARE(valueOf(page, MagRow::Threads), QString("4"));
        QCOMPARE(valueOf(page, MagRow::DownloadSpeed), QString("35KB/s"));
    }

    // The detail button needs three things at once: a summary, an id that has an icon, and an app
    // that is not a user package. The space of 65 below the table belongs to the uninstall button
    // and shrinks to 0 when the app can't be uninstalled.
    void managementHeader_data() {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<bool>("detail");
        QTest::addColumn<double>("bottom");
        QTest::newRow("no icon id: no detail even with a summary")
            << QVariantMap{{"app_id", "abc"}, {"summary", "Runs."}} << false << 65.0;
        QTest::newRow("summary and icon: detail")
            << QVariantMap{{"summary", "Runs."}, {"can_uninstall", "0"}} << true << 0.0;
        QTest::newRow("user package: no detail")
            << QVariantMap{{"summary", "Runs."}, {"is_user_ipk", "1"}} << false << 65.0;
    }
    void managementHeader() {
        QFETCH(QVariantMap, changes);
        QFETCH(bool, detail);
        QFETCH(double, bottom);
        AppDetailMagVC* page = openManagement(record(installedEntry(changes), true));
        QCOMPARE(shown(page->detailBtn()), detail);
        QCOMPARE(page->tableViewBottomConstraints(), bottom);
        QCOMPARE(shown(page->uninstallBtn()), bottom > 0);
        // The icon is compared straight after the push with the image caches emptied, so the
        // placeholder is what should be showing. User packages have one of their own.
        const QString placeholder =
            changes.value("is_user_ipk") == "1" ? "app_user_icon" : "app_default_icon";
        QCOMPARE(page->appIconImg()->image(), platform::imageNamed(placeholder));
        // These records have no catalogue entry merged in, so there is no newer version to offer.
        QVERIFY(!shown(page->fastInstallBtn()));
    }

    // A refused value clears the field and shows a toast. The range includes both ends: 0 and
    // 10000 raise no toast, -1 and 10001 do. An empty download field gets the same text as an
    // empty upload field. The typed 12.5 goes out as it is, neither rounded nor reformatted.
    void limitChecks_data() {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty upload") << true << ""
                                      << "terminal_uplink_value_is_null"
                                      << "" << false;
        QTest::newRow("empty download") << false << ""
                                        << "terminal_uplink_value_is_null"
                                        << "" << false;
        QTest::newRow("letters") << true << "fast"
                                 << "terminal_only_input_number"
                                 << "" << false;
        QTest::newRow("below zero") << true << "-1"
                                    << "terminal_value_more_than_zero"
                                    << "" << false;
        QTest::newRow("above 10000") << false << "10001"
                                     << "terminal_value_less_than_10000"
                                     << "" << false;
        QTest::newRow("10000 passes") << true << "10000"
                                      << ""
                                      << "10000" << true;
        QTest::newRow("12.5 sent as typed") << false << "12.5"
                                            << ""
                                            << "12.5" << true;
        QTest::newRow("the current limit sends nothing") << true << "0"
                                                         << ""
                                                         << "0" << false;
    }
    void limitChecks() {
        QFETCH(bool, upload);
        QFETCH(QString, typed);
        QFETCH(QString, toast);
        QFETCH(QString, fieldAfter);
        QFETCH(bool, sent);
        AppDetailMagVC* page = openManagement(record(installedEntry(), true));
        platform::TextField* field = upload ? page->uploadEdit() : page->downloadEdit();
        QVERIFY(field);
        field->setText(typed);
        ToastRecorder toasts;
        upload ? page->uploadLimitAction() : page->downloadLimitAction();
        // Refused and unchanged values start no request, so this returns with nothing to wait for;
        // for the others the answer has been handled by now.
        QVERIFY(Harness::settled(page->api()));
        // A taken limit rebuilds the rows: the field is read again.
        QCOMPARE((upload ? page->uploadEdit() : page->downloadEdit())->text(), fieldAfter);
        if (toast.isEmpty())
            QVERIFY(toasts.texts.isEmpty());
        else
            QTRY_COMPARE(toasts.texts, QStringList{L(toast.toLatin1())});
        const QList<QVariantMap> bodies = bodiesOf(h.sent("app_control"));
        if (!sent) {
            QVERIFY(bodies.isEmpty());
            return;
        }
        // The body names one limit only. The other row's value must not go along, or the router
        // would be told to set both.
        QCOMPARE(bodies,
                 (QList<QVariantMap>{{{"app_id", kDownloader},
                                      {upload ? "limit_upload" : "limit_download", typed}}}));
        // The page keeps a control word for switch and uninstall requests. A limit carries none,
        // so the word must be empty after it.
        QCOMPARE(page->control(), QString(""));
    }

    // Zero is skipped when it equals the record's limit, not because it is zero. Here the record
    // holds 300, so typing 0 is a change and has to reach the router, whereas limitChecks starts
    // from 0 and sends nothing.
    void zeroLimitIsSent() {
        AppDetailMagVC* page =
            openManagement(record(installedEntry({{"limit_download", "300"}}), true));
        page->downloadEdit()->setText("0");
        page->downloadLimitAction();
        QVERIFY(Harness::settled(page->api()));
        QCOMPARE(bodiesOf(h.sent("app_control")),
                 (QList<QVariantMap>{{{"app_id", kDownloader}, {"limit_download", "0"}}}));
    }

    // A limit the router took is written into the record; the other row's
    // typed but unsent text is not.
    void limitAnswerWritesOnlyTheSentLimit() {
        auto app =
            record(installedEntry({{"limit_upload", "100"}, {"limit_download", "200"}}), true);
        AppDetailMagVC* page = openManagement(app);
        // Typed but never submitted. After the upload limit is accepted the rows are drawn again
        // from the record, so this 999 must give way to 200.
        page->downloadEdit()->setText("999");
        page->uploadEdit()->setText("150");
        page->uploadLimitAction();
        QVERIFY(Harness::settled(page->api()));
        QTRY_VERIFY(!showsOverlay(page->view()));
        QCOMPARE(app->limitUpload, QString("150"));
        QCOMPARE(app->limitDownload, QString("200"));
        QCOMPARE(page->downloadEdit()->text(), QString("200"));
        // The upload limit of 150 must not end up in the row that shows the current upload speed.
        QCOMPARE(valueOf(page, MagRow::UploadSpeed), QString("0KB/s"));
        {
            std::lock_guard guard(h.sim.stateLock());
            // Read from the simulator's own list, which shows that the limit reached the router
            // and was not just written into the page's record.
            QCOMPARE(h.sim.routerState().apps.first().value("limit_upload"), QVariant("150"));
        }
    }

    // The switch shows the record, which changes only with the router's
    // acceptance: a change refused, failed or not sent for want of network
    // turns the switch back.
    void switchFollowsTheRecord_data() {
        QTest::addColumn<QString>("autoinstall");
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("control"); // null: nothing sent
        QTest::addColumn<QString>("after");
        const sim::Fault none;
        QTest::newRow("on: turned off") << "1" << none << true << "manualinstall"
                                        << "0";
        QTest::newRow("off: turned on") << "0" << none << true << "autoinstall"
                                        << "1";
        QTest::newRow("refused: the record stays")
            << "1" << sim::Fault::code("30001") << true << "manualinstall"
            << "1";
        QTest::newRow("failed: the record stays")
            << "0" << sim::Fault::dropped() << true << "autoinstall"
            << "0";
        QTest::newRow("no network: the record stays") << "1" << none << false << QString() << "1";
    }
    void switchFollowsTheRecord() {
        QFETCH(QString, autoinstall);
        QFETCH(sim::Fault, fault);
        QFETCH(bool, network);
        QFETCH(QString, control);
        QFETCH(QString, after);
        auto app = record(installedEntry({{"autoinstall", autoinstall}}), true);
        AppDetailMagVC* page = openManagement(app);
        // The default fault leaves the answer as it is, so the rows without a failure can pass
        // through the same call.
        h.sim.faults().set("app_control", fault.once());
        platform::Switch* sw = page->autoUpgradeSwitch();
        QVERIFY(sw);
        // The network goes away after the page has opened and just before the tap, so the change
        // itself is what gets held back.
        if (!network)
            platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
        tapOn(h, sw);
        QVERIFY(Harness::settled(page->api()));
        // Put back before the checks, so the rest of the row runs with a network again.
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        QList<QVariantMap> sent;
        // Tests for null, not for empty: the row without a network passes a null string, and the
        // expected list then stays empty.
        if (!control.isNull())
            sent.append({{"app_id", kDownloader}, {"control", control}});
        QCOMPARE(bodiesOf(h.sent("app_control")), sent);
        QCOMPARE(app->autoinstall, after);
        QTRY_VERIFY(!showsOverlay(page->view()));
        // The switch is fetched from the page again, because its row may have been rebuilt since
        // the tap and the earlier pointer would then be stale.
        QCOMPARE(page->autoUpgradeSwitch()->isOn(), after == "1");
    }

    void managementLeaves_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("installAsked");
        QTest::newRow("uninstall") << "uninstall" << 0;
        QTest::newRow("upgrade") << "upgrade" << 1;
        QTest::newRow("upgrade from the detail page") << "detail" << 1;
    }
    // Uninstalling must not ask for an installation, while both ways of upgrading ask exactly
    // once. On the third path the detail page opened from here hands the request to the same
    // callback.
    void managementLeaves() {
        QFETCH(QString, action);
        QFETCH(int, installAsked);
        const QVariantMap catalogue = catalogueEntry(h.sim, kDownloader);
        InstallCounter target;
        AppDetailMagVC* page = openManagement(record(installedEntry(), true, &catalogue), &target);
        ToastRecorder toasts;
        if (action == "uninstall") {
            tapOn(h, page->uninstallBtn());
            QVERIFY(settledOrGone(page->api()));
            QTRY_COMPARE(toasts.texts, QStringList{L("uninstall_successfully")});
        } else if (action == "upgrade") {
            tapOn(h, page->fastInstallBtn());
        } else {
            // Called directly, so the path does not depend on the detail button being shown for
            // this record.
            page->onDetailInfoPress();
            auto* detail = qobject_cast<AppDetailInfoVC*>(h.top());
            QVERIFY(detail);
            QVERIFY(detail->isFromInstalled);
            // The detail page works on the management page's own record, not on a copy.
            QVERIFY(detail->appInfo == page->appInfo);
            tapOn(h, detail->upgradeBtn());
        }
        QCOMPARE(target.asked, installAsked);
        // A detail page on top does not count as having left. An upgrade pressed there has to
        // close both pages, or the user would come back to the management page.
        QTRY_VERIFY(h.top() != page && !qobject_cast<AppDetailInfoVC*>(h.top()));
    }

    // The management page runs the partner check as well, with the same interval and titles as the
    // detail page.
    void managementPartnerButton() {
        AppDetailMagVC* page = openManagement(
            record(installedEntry({{"app_id", "partner-dl"}, {"has_ios_client", "1"}}), true));
        QVERIFY(page->isCheckingPartnerApp());
        QCOMPARE(page->mobileAppInstallBtn()->title(), L("app_download_app"));
        platform::UrlOpener::shared().setSchemeAvailable("partnerplayer", true);
        platform::Timing::advance(PartnerAppCheck::kIntervalMs);
        QCOMPARE(page->mobileAppInstallBtn()->title(), L("app_immediately_experience"));
    }

    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    // The language is set before a page is built, so its texts come out in it, and is put back to
    // English at the end because the other tests expect English. Each page is finished before the
    // next one opens, so the shots don't build on each other.
    void screenshots() {
        QFETCH(bool, english);
        platform::setLanguageEnglish(english);
        const QString lang = english ? "en" : "zh";
        const QVariantMap catalogue = catalogueEntry(h.sim, kDownloader);
        AppDetailInfoVC* detail = openDetail(record(installedEntry(), true, &catalogue), nullptr);
        QVERIFY(nameReadsWhole(detail->appNameLbl(), detail->uninstallBtn()));
        h.screenshot("appdetail_installed_" + lang);
        h.finish();
        openDetail(record(installedEntry(), false, &catalogue), nullptr);
        h.screenshot("appdetail_catalogue_" + lang);
        h.finish();
        openDetail(record(installedEntry({{"app_id", "partner-video"}}), true), nullptr);
        h.screenshot("appdetail_partner_" + lang);
        h.finish();
        // The summary makes the detail button appear, which the alignment check below needs. The
        // limit of 500 gives the edit row a value to show, and the merged catalogue brings up the
        // upgrade button that the name must not run into.
        AppDetailMagVC* page = openManagement(record(
            installedEntry({{"summary", "Runs."}, {"limit_upload", "500"}}), true, &catalogue));
        // Index 1 is the uplink limit, since the switch takes index 0. The cast fails the test if
        // the order of the rows changes.
        auto* edit = qobject_cast<AppDetailEditCell*>(page->infoTableView()->cellForRow({0, 1}));
        QVERIFY(edit);
        edit->onEditBtnPress();
        QVERIFY(nameReadsWhole(page->appNameLbl(), page->fastInstallBtn()));
        // "View details" starts in line with the icon above it.
        QVERIFY(qAbs(firstInkColumn(page->detailBtn()) -
                     platform::frame(page->appIconImg()).left()) <= 1);
        h.screenshot("appmanage_" + lang);
        h.finish();
        h.showMainFrame();
        h.push(new PartnerAppInstallViewController);
        h.screenshot("apppartner_install_" + lang);
        platform::setLanguageEnglish(true);
    }
};

// The class is declared in a source file and uses Q_OBJECT, so the moc output has to be included
// after it for the test to link.
VUZ_TEST_MAIN(TestAppDetailPages)
#include "tst_AppDetailPages.moc"
