/*
 * Tests the settings menu, as a pushed screen and as the side panel, on top of the simulated
 * router and cloud. A test first brings the home page up for a session, then puts stored settings,
 * files, answers or faults in place, and only then pushes the menu, which builds its rows, titles
 * and badges from them. After a tap it looks at the screen on top, toasts, alerts and the
 * simulator's log. The settings store and the simulator are shared between tests, so what one
 * changes can reach the next.
 */
#include "support/TestMain.h"

#include "SettingsTestKit.h"
#include "core/HomeServices.h"
#include "core/SettingsKeys.h"
#include "platform/ui/Label.h"
#include "settings/SettingAboutVC.h"
#include "settings/SettingViewCell.h"

using namespace settingstest;

namespace {

// The number and its background have to be shown together; a missing cell counts as no badge.
bool badgeShown(SettingViewCell* cell) {
    return cell && !cell->badgeLabel()->isHidden() && !cell->badgeImage()->isHidden();
}

// The folder must exist already, since QFile does not create it. The file is closed on return, so
// its full size is on disk when the menu measures it. A failed QVERIFY leaves only this helper;
// the calling test runs on, marked as failed.
void writeFile(const QString& path, qint64 size) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// Cloud requests are counted and given faults by path, while router commands go by name, such as
// "logout".
const QString kUnreadPath = QStringLiteral("/fcloud/zivirazazOradidu/queryNoFirstReadNum.do");
const QString kCloudLogOutPath = QStringLiteral("/ucloud/https/encrypt/login/logout.do");

} // namespace

class TestSettingsMenu : public QObject {
    Q_OBJECT
    SettingsHarness h;

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void cleanup() {
        // An alert left open by a failed row would otherwise still be there for the next one.
        SettingsHarness::closeAlerts();
        h.sim.faults().clear();
    }
    void cleanupTestCase() { h.finish(); }

    // The WAN row follows the router's WAN port, in the pushed menu at once
    // and in the side panel each time the container comes back on screen.
    void rowsFollowTheWanPort() {
        QVERIFY(h.homeReady(Session::Admin));
        for (bool wan : {true, false}) {
            {
                // The inner block gives the lock back before the menu opens; kept longer, it would
                // hold up whatever else needs the simulator's state.
                std::lock_guard guard(h.sim.stateLock());
                h.sim.router().hasWan = wan;
            }
            // The simulator and the stored flag are changed together, so they agree whichever of
            // them the menu ends up following.
            Env::sharedEnv().updateBool(wan, SettingsKeys::kHasWan);
            KivSettingViewController* menu = h.pushMenu();
            QVERIFY(menu);
            QCOMPARE(menu->settingTable()->numberOfSections(), 3);
            // Only the first section changes: wifi and internet with a WAN port, wifi alone
            // without.
            QCOMPARE(menu->settingTable()->numberOfRows(0), wan ? 2 : 1);
            QCOMPARE(cellOf(menu, "router_set_wifi")->titleLbl()->text(),
                     platform::localized("router_set_wifi", "SettingTitles"));
            h.backToHome();
            QVERIFY(h.onScreen());
            // The value() call gives an empty list if the panel has no sections, so the comparison
            // fails instead of reading out of range.
            QCOMPARE(h.panel()->sections().value(0).size(), wan ? 2 : 1);
        }
        // The loop ends with the port switched off, and the simulator is used by the tests that
        // follow.
        std::lock_guard guard(h.sim.stateLock());
        h.sim.router().hasWan = true;
    }

    // Gate inputs and rows: where the user lands, or what he is told.
    void rowOpens_data() {
        QTest::addColumn<int>("session");
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("toast");
        // The session travels as an int, so its type needs no metatype declaration; the test casts
        // it back.
        const int admin = int(Session::Admin), cloud = int(Session::Cloud),
                  out = int(Session::SignedOut);
        const QVariantMap none;
        const QVariantMap asleep{{SettingsKeys::kBeingSleep, "1"}};
        // A null value under this key takes the bound router away from the cloud account.
        const QVariantMap unbound{{SettingsKeys::kRidIrurBindRouterMac, QVariant()}};
        QTest::newRow("wifi, admin") << admin << none << "router_set_wifi"
                                     << "SettingWifiVC"
                                     << "";
        QTest::newRow("internet, cloud") << cloud << none << "router_set_internet"
                                         << "SettingInternetVC"
                                         << "";
        QTest::newRow("firmware, signed out") << out << none << "router_set_sys_upgrade"
                                              << "KivLoginViewController"
                                              << "";
        QTest::newRow("admin password, asleep") << admin << asleep << "router_set_modify_adminpwd"
                                                << "SettingRouterSysVC"
                                                << "";
        // The key in angle brackets is no setting but a mark for the test, which sets the
        // unreachable flag when it meets it. The menu stays on top in this case and only the toast
        // tells the user why.
        QTest::newRow("wifi, unreachable")
            << cloud
            << QVariantMap{{SettingsKeys::kDiscoveryRouter, "02:00:00:00:99:99"},
                           {"<unreachable>", true}}
            << "router_set_wifi"
            << "KivSettingViewController"
            << "error_router_unreachable";
        QTest::newRow("wifi, cloud unbound") << cloud << unbound << "router_set_wifi"
                                             << "KivUserBindVC"
                                             << "";
        // Sleep is set too, yet the binding page opens: the account row does not look at the
        // router's state. The administrator in the next row needs no binding.
        QTest::newRow("account, cloud unbound asleep")
            << cloud
            << QVariantMap{{SettingsKeys::kBeingSleep, "1"},
                           {SettingsKeys::kRidIrurBindRouterMac, {}}}
            << "router_set_account"
            << "KivUserBindVC"
            << "";
        QTest::newRow("account, admin asleep") << admin << asleep << "router_set_account"
                                               << "SettingAccountVC"
                                               << "";
        QTest::newRow("feedback, signed out") << out << none << "router_set_feeback"
                                              << "KivLoginViewController"
                                              << "";
        QTest::newRow("feedback, asleep") << admin << asleep << "router_set_feeback"
                                          << "SettingUserFaceBackVC"
                                          << "";
        QTest::newRow("about, signed out") << out << none << "router_set_about"
                                           << "SettingAboutVC"
                                           << "";
    }
    void rowOpens() {
        QFETCH(int, session);
        QFETCH(QVariantMap, stored);
        QFETCH(QString, row);
        QFETCH(QString, screen);
        QFETCH(QString, toast);
        KivMainViewController* home = h.homeReady(Session(session));
        QVERIFY(home);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            if (it.key() == "<unreachable>")
                Env::sharedEnv().updateBool(true, SettingsKeys::kUnreachableError);
            else
                Env::sharedEnv().updateObject(it.value(), it.key());
        // Comes after the loop, so that the home page refreshes with the complete set of values
        // before a row is tapped.
        home->updateMainPageInfo();
        KivSettingViewController* menu = h.pushMenu();
        QVERIFY(menu);
        // Forgets what was recorded while the menu was being set up, so the list below holds only
        // what the tap caused.
        h.screens.actionTypes.clear();
        tapRow(menu, row);
        QVERIFY(h.onScreen());
        QCOMPARE(h.topScreen(), screen);
        QCOMPARE(h.lastToast(), toast.isEmpty() ? QString() : platform::localized(toast));
        // The sleeping router is the one case here that opens this screen, and it must be made
        // with type 3.
        QCOMPARE(h.screens.actionTypes,
                 screen == "SettingRouterSysVC" ? QList<int>{3} : QList<int>{});
    }

    // Clearing removes the account's downloads and preview copies, nothing else.
    void clearCache_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("title");
        // The title shows the sum of both folders: 512 bytes are 0.5 KB, and 1024 * 1024 bytes are
        // 1024 KB, where the title changes to 1.0 MB.
        QTest::newRow("0 KB") << qint64(0) << "Clear cache (0.0 KB)";
        QTest::newRow("0.5 KB") << qint64(512) << "Clear cache (0.5 KB)";
        QTest::newRow("1024 KB") << qint64(1024 * 1024) << "Clear cache (1.0 MB)";
    }
    void clearCache() {
        QFETCH(qint64, bytes);
        QFETCH(QString, title);
        QVERIFY(h.homeReady(Session::Admin));
        Env& env = Env::sharedEnv();
        const QString downloads = env.getUserDownloadFolder();
        const QString reading = env.getUserOnlineReadFolder();
        // Files left by an earlier test would add to the measured size, so both folders are
        // removed and built again.
        QDir(downloads).removeRecursively();
        QDir(reading).removeRecursively();
        QVERIFY(QDir().mkpath(downloads + "/album"));
        QVERIFY(QDir().mkpath(reading + "/0f"));
        if (bytes > 0) {
            // The bytes are split over both folders, so the title is right only if both are
            // counted. Subtracting the half keeps the total exact for odd sizes too.
            writeFile(downloads + "/album/photo.jpg", bytes / 2);
            writeFile(reading + "/0f/view.pdf", bytes - bytes / 2);
        }
        // Lies next to the download folder, in its parent, and so shows whether clearing reaches
        // too far up.
        const QString kept = QFileInfo(downloads).absolutePath() + "/kept.txt";
        writeFile(kept, 10);
        KivSettingViewController* menu = h.pushMenu();
        QVERIFY(menu);
        QCOMPARE(cellOf(menu, "router_set_clear_cache")->titleLbl()->text(), title);

        tapRow(menu, "router_set_clear_cache");
        // With nothing to clear, the user gets a toast at once and is not asked to confirm.
        if (bytes == 0) {
            QVERIFY(h.alerts().isEmpty());
            QCOMPARE(h.lastToast(), platform::localized("prompt_no_cache_to_clear"));
            return;
        }
        QCOMPARE(h.alertTags(), QList<int>{1000});
        // Button 0 cancels and must leave the files alone; the row is then tapped again and button
        // 1 confirms.
        h.press(0);
        QVERIFY(QFile::exists(downloads + "/album/photo.jpg"));
        tapRow(menu, "router_set_clear_cache");
        h.press(1);
        QVERIFY(!QFile::exists(downloads + "/album/photo.jpg"));
        QVERIFY(!QFile::exists(reading + "/0f/view.pdf"));
        QVERIFY(QFile::exists(kept));
        QCOMPARE(h.lastToast(), platform::localized("response_clear_cache_success"));
        // The title has to be measured anew after clearing, without the menu being opened again.
        QCOMPARE(cellOf(menu, "router_set_clear_cache")->titleLbl()->text(),
                 QStringLiteral("Clear cache (0.0 KB)"));
    }

    // Each appearance asks for the unread count; a readable 200 answer sets
    // the feedback badge and the home page's flag, anything else keeps them.
    void unreadCount_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("badge");
        // Status 0 means that no fault is set and the answer is delivered normally.
        QTest::newRow("three") << QByteArray(R"({"noFirstReadNum":"3"})") << 0 << "3";
        QTest::newRow("zero") << QByteArray(R"({"noFirstReadNum":0})") << 0 << "";
        QTest::newRow("missing") << QByteArray(R"({"error_code":"0"})") << 0 << "";
        QTest::newRow("not JSON") << QByteArray("<html>portal</html>") << 0 << "";
        QTest::newRow("server error keeps the count") << QByteArray("{}") << 500 << "7";
    }
    void unreadCount() {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, badge);
        QVERIFY(h.homeReady(Session::Admin));
        // Starting from 7 makes the outcomes distinct: "3" was replaced, no badge was cleared, and
        // "7" was kept because of the error.
        h.unreadAnswer(R"({"noFirstReadNum":7})");
        KivSettingViewController* menu = h.pushMenu();
        QVERIFY(menu);
        QCOMPARE(menu->noReadFeedBack(), QStringLiteral("7"));
        QVERIFY(HomeServices::hasSetNew());

        h.unreadAnswer(answer);
        if (status)
            h.sim.faults().set(kUnreadPath, sim::Fault::status(status));
        // Stands for a second appearance without leaving the menu. Together with the push it makes
        // the two requests counted below.
        menu->viewWillAppear(false);
        QVERIFY(h.menuAnswered(menu));
        QCOMPARE(h.countPath(kUnreadPath), 2);
        SettingViewCell* cell = cellOf(menu, "router_set_feeback");
        QCOMPARE(badgeShown(cell), !badge.isEmpty());
        // The home page's flag has to change together with the badge.
        QCOMPARE(HomeServices::hasSetNew(), !badge.isEmpty());
        if (badge.isEmpty())
            return;
        QCOMPARE(cell->badgeLabel()->text(), badge);
        // The badge sits 50 to the right of the measured title, so it moves with the length of the
        // translation.
        QCOMPARE(platform::frame(cell->badgeLabel()).x(),
                 XolUtils::getLabelWidth(cell->titleLbl()) + 50);
    }

    void lamp_data() {
        QTest::addColumn<QString>("sleep");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("toast");
        QTest::newRow("on") << "0" << 10003 << "0"
                            << "response_lamp_open_success";
        QTest::newRow("off") << "0" << 10004 << "1"
                             << "response_lamp_close_success";
        // A tag that belongs to neither lamp button must send nothing and show nothing.
        QTest::newRow("other button") << "0" << 10005 << ""
                                      << "";
        // A sleeping router gets no command; the user is taken to the router system screen
        // instead.
        QTest::newRow("asleep") << "1" << 10003 << ""
                                << "";
    }
    void lamp() {
        QFETCH(QString, sleep);
        QFETCH(int, tag);
        QFETCH(QString, sent);
        QFETCH(QString, toast);
        KivMainViewController* home = h.homeReady(Session::Admin);
        QVERIFY(home);
        Env::sharedEnv().updateObject(sleep, SettingsKeys::kBeingSleep);
        home->updateMainPageInfo();
        KivSettingViewController* menu = h.pushMenu();
        QVERIFY(menu);
        h.screens.actionTypes.clear();
        // Called directly with the tag, which also allows a tag that has no button.
        menu->onOpenCloseBtnPress(tag);
        // The log is read only after the menu's requests are answered; earlier, a command still on
        // its way would look like none.
        QVERIFY(h.menuAnswered(menu));
        QVERIFY(h.onScreen());
        const auto requests = h.sim.log().withCommand("led_control");
        // Has to come before the entry is read, since it makes sure there is one.
        QCOMPARE(requests.size(), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty())
            QCOMPARE(requests[0].json().value("close_led").toString(), sent);
        QCOMPARE(h.lastToast(), toast.isEmpty() ? QString() : platform::localized(toast));
        QCOMPARE(h.topScreen(), sleep == "1" ? QString("SettingRouterSysVC")
                                             : QString("KivSettingViewController"));
        QCOMPARE(h.screens.actionTypes, sleep == "1" ? QList<int>{3} : QList<int>{});
    }

    // The log-out is sent on a client of its own: the menu leaving (and going
    // away) while it is in flight does not cut it.
    void logOut_data() {
        QTest::addColumn<int>("session");
        QTest::newRow("cloud") << int(Session::Cloud);
        QTest::newRow("admin") << int(Session::Admin);
    }
    void logOut() {
        QFETCH(int, session);
        const bool cloud = Session(session) == Session::Cloud;
        QVERIFY(h.homeReady(Session(session)));
        KivSettingViewController* menu = h.pushMenu();
        QVERIFY(menu);
        QVERIFY(!menu->footerView()->isHidden());
        // The 300 ms delay keeps the log-out in flight while the menu is taken down, and so it
        // must be set before the click.
        h.sim.faults().set(cloud ? kCloudLogOutPath : "logout", sim::Fault::delay(300));
        QTest::mouseClick(menu->logoutButton(), Qt::LeftButton);
        QCOMPARE(h.alertTags(), QList<int>{1001});
        // The click only asks; the session ends when button 1 of this alert is pressed.
        h.press(1);
        // From here to the skip flag the checks do not wait for the log-out's answer: the user is
        // signed out on the device first, whatever the server does.
        QVERIFY(menu->footerView()->isHidden());
        QVERIFY(h.onScreen());
        QCOMPARE(h.topScreen(), QStringLiteral("KivLoginViewController"));
        QVERIFY(Env::sharedEnv().token().isEmpty());
        QVERIFY(SettingsHarness::stored(SettingsKeys::kCurrentLoginAccount).isNull());
        QCOMPARE(SettingsHarness::stored(SettingsKeys::kCurrentUserHasLogout), QStringLiteral("1"));
        QVERIFY(h.page()->getCanSkipMainView());
        // Taken while the menu is still alive; it turns null when the menu is deleted, which can
        // happen some time after it leaves the screen.
        QPointer<KivSettingViewController> gone(menu);
        h.backToHome();
        // Comes before the request is looked for, so finding the request afterwards shows that it
        // did not depend on the menu.
        QTRY_VERIFY(!gone);
        if (cloud) {
            // These checks retry because the answer is delayed. Only the cloud session is checked
            // for a toast; for the administrator the request itself is enough.
            QTRY_COMPARE(h.countPath(kCloudLogOutPath), 1);
            QTRY_COMPARE(h.lastToast(), platform::localized("response_account_logout_success"));
        } else {
            QTRY_COMPARE(h.count("logout"), 1);
        }
    }

    void screenshots_data() { addLanguageRows(); }
    void screenshots() {
        QFETCH(bool, english);
        const QString lang = english ? "en" : "zh";
        KivMainViewController* home = h.homeReady(Session::Admin, english);
        QVERIFY(home);
        // The new version is above the old one, which is what brings up the firmware badge.
        Env::sharedEnv().setDic(
            {{SettingsKeys::kNewVersion, "2.1.0"}, {SettingsKeys::kOldVersion, "2.0.0"}});
        // Gives the cache title a figure worth showing: 3445728 bytes are about 3.3 MB.
        writeFile(Env::sharedEnv().getUserDownloadFolder() + "/clip.mp4", 3 * 1024 * 1024 + 300000);
        // Set before the push, because the menu asks for the count as it appears.
        h.unreadAnswer(R"({"noFirstReadNum":"3"})");
        KivSettingViewController* menu = h.pushMenu();
        QVERIFY(menu);
        QVERIFY(badgeShown(cellOf(menu, "router_set_sys_upgrade")));
        QVERIFY(badgeShown(cellOf(menu, "router_set_feeback")));
        h.shoot("settings_menu_" + lang);
        h.backToHome();
        QVERIFY(h.onScreen());
        // The panel asks for the count itself, so its badge may be read only after its own answer
        // is in.
        QVERIFY(h.menuAnswered(h.panel()));
        KivRazAvIvUIOps::sideNavToRight();
        // Gives the panel time to slide in before the picture is taken.
        QTest::qWait(600);
        QVERIFY(badgeShown(cellOf(h.panel(), "router_set_feeback")));
        h.shoot("settings_panel_" + lang);
    }
};

VUZ_TEST_MAIN(TestSettingsMenu)
#include "tst_SettingsMenu.moc"
