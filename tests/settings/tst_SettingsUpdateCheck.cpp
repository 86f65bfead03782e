/*
 * Follows the app's update check through both its requests: the store lookup first, then the
 * version file, and from the two answers an alert, optional (tag 1002) or compulsory (tag 1003),
 * or none. The tests script the sim's answers, bring up a menu or the side panel, and read alert
 * tags, opened pages and request counts. Answers and faults go in before the menu or panel
 * appears, since that is what starts the check.
 */
#include "support/TestMain.h"

#include "SettingsTestKit.h"
#include "core/BuiltinSettings.h"
#include "settings/SettingAboutVC.h"
#include "settings/SettingViewCell.h"

using namespace settingstest;

namespace {

const QString kLookupPath = QStringLiteral("/lookup");
const QString kVersionPath = QStringLiteral("/fcloud/client/clientVersion.do");

} // namespace

class TestSettingsUpdateCheck : public QObject {
    Q_OBJECT
    SettingsHarness h;

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void cleanup() {
        SettingsHarness::closeAlerts();
        h.sim.faults().clear();
    }
    void cleanupTestCase() { h.finish(); }

    // The store's answer and the version file decide the alert; the sim's
    // log shows what was asked.
    void updateCheck_data() {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("storeFault");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("fileFault");
        QTest::addColumn<int>("fileAsked");
        QTest::addColumn<int>("alert");
        // Level 0 for version 1.3.0. Rows with an older, equal or unusable store answer carry it
        // too, to show that even such a file raises no alert by itself.
        const QByteArray compulsory = SettingsHarness::versionFile("0", "1.3.0");
        QTest::newRow("equal") << "1.2.1"
                               << "" << compulsory << "" << 1 << 0;
        QTest::newRow("older") << "1.2.0"
                               << "" << compulsory << "" << 1 << 0;
        QTest::newRow("newer, level 0") << "1.3.0"
                                        << "" << compulsory << "" << 1 << 1003;
        // Level 0 does not compel when the file is older than the store's version: with 1.3.0 in
        // the store, a file for 1.2.5 gives 1002.
        QTest::newRow("newer, level 0, older file")
            << "1.3.0"
            << "" << SettingsHarness::versionFile("0", "1.2.5") << "" << 1 << 1002;
        QTest::newRow("newer, other level")
            << "1.3.0"
            << "" << SettingsHarness::versionFile("2", "1.3.0") << "" << 1 << 1002;
        QTest::newRow("newer, file 500") << "1.3.0"
                                         << "" << compulsory << "500" << 1 << 1002;
        // A status of 500 for the file still leaves the optional alert, but no answer at all ends
        // the check without one.
        QTest::newRow("newer, file unreachable") << "1.3.0"
                                                 << "" << compulsory << "drop" << 1 << 0;
        QTest::newRow("store 500") << "1.3.0"
                                   << "500" << compulsory << "" << 0 << 0;
        QTest::newRow("store not JSON") << "<html/>"
                                        << "" << compulsory << "" << 0 << 0;
        QTest::newRow("store empty results") << R"({"resultCount":0,"results":[]})"
                                             << "" << compulsory << "" << 0 << 0;
        QTest::newRow("store unreachable") << "1.3.0"
                                           << "drop" << compulsory << "" << 0 << 0;
    }
    void updateCheck() {
        QFETCH(QString, store);
        QFETCH(QString, storeFault);
        QFETCH(QByteArray, file);
        QFETCH(QString, fileFault);
        QFETCH(int, fileAsked);
        QFETCH(int, alert);
        QVERIFY(h.homeReady(Session::Admin));
        // The store column holds either a version or, when it starts with < or {, a whole body to
        // send in its place.
        if (store.startsWith('<') || store.startsWith('{'))
            h.script([&](sim::SimCloudData& d) { d.storeAnswerOverride = store.toUtf8(); });
        else
            h.storeVersion(store);
        h.script([&](sim::SimCloudData& d) { d.versionXml = file; });
        auto fault = [](const QString& kind) {
            return kind == "drop" ? sim::Fault::dropped() : sim::Fault::status(kind.toInt());
        };
        if (!storeFault.isEmpty())
            h.sim.faults().set(kLookupPath, fault(storeFault));
        if (!fileFault.isEmpty())
            h.sim.faults().set(kVersionPath, fault(fileFault));
        KivSettingViewController* menu = h.pushMenu();
        QVERIFY(menu);
        QCOMPARE(h.countPath(kLookupPath), 1);
        QCOMPARE(h.countPath(kVersionPath), fileAsked);
        QCOMPARE(h.alertTags(), alert ? QList<int>{alert} : QList<int>{});
        // The menu's flag follows the store alone: with the file unreachable there is no alert,
        // yet needUpAppVer() is true. In this table 1.3.0 is the one version newer than the
        // installed one.
        QCOMPARE(menu->needUpAppVer(), store == "1.3.0" && storeFault.isEmpty());
        if (alert) {
            platform::AlertView* shown = h.alerts().first();
            QCOMPARE(shown->message(), platform::localized("settings_update_confirm"));
            // One button for a compulsory alert, two for an optional one; so h.press(0) goes to
            // the store on 1003 but declines on 1002.
            QCOMPARE(shown->numberOfButtons(), alert == 1003 ? 1 : 2);
        }
    }

    // Going to the store: the pushed menu leaves; an optional alert shows once
    // a run for its version, however many menus check; a compulsory alert
    // comes back and its button still works once the menu is gone.
    void updateAlertButtons() {
        QVERIFY(h.homeReady(Session::Admin));
        const QUrl storePage(BuiltinSettings::appStorePageUrl());
        h.storeVersion("1.3.0");
        h.script(
            [](sim::SimCloudData& d) { d.versionXml = SettingsHarness::versionFile("1", ""); });
        QVERIFY(h.pushMenu());
        QCOMPARE(h.alertTags(), QList<int>{1002});
        h.press(0);
        QVERIFY(h.opened().isEmpty());
        QCOMPARE(h.topScreen(), QStringLiteral("KivSettingViewController"));
        h.backToHome();

        QVERIFY(h.pushMenu());
        // The second menu ran the whole check again, file included; only the alert is held back,
        // as 1.3.0 has been offered already.
        QCOMPARE(h.countPath(kVersionPath), 2);
        QVERIFY(h.alerts().isEmpty());
        h.backToHome();

        h.storeVersion("1.3.1");
        QVERIFY(h.pushMenu());
        QCOMPARE(h.alertTags(), QList<int>{1002});
        h.press(1);
        QCOMPARE(h.opened(), QList<QUrl>{storePage});
        QCOMPARE(h.depth(), 1);

        // 1.3.1 has just had its optional alert; at level 0 the same version must alert all the
        // same.
        h.script([](sim::SimCloudData& d) {
            d.versionXml = SettingsHarness::versionFile("0", "1.3.1");
        });
        QPointer<KivSettingViewController> menu = h.pushMenu();
        QVERIFY(menu);
        QCOMPARE(h.alertTags(), QList<int>{1003});
        h.press(0);
        QCOMPARE(h.opened().size(), 2);
        QCOMPARE(h.depth(), 1);
        // Waits until the menu is really deleted, so that the next press proves the alert does not
        // depend on it. The store page opens once per accepted alert: one optional and two
        // compulsory make three.
        QTRY_VERIFY(!menu);
        QTRY_COMPARE(h.alertTags(), QList<int>{1003});
        h.press(0);
        QCOMPARE(h.opened(), QList<QUrl>({storePage, storePage, storePage}));
        QCOMPARE(h.depth(), 1);
    }

    // The side panel asks once, when its view loads, and pops nothing.
    void panelCompulsoryUpdate() {
        // resetAll() and openHome() are called apart here so that store and file are scripted
        // before the panel loads and asks.
        h.resetAll();
        h.storeVersion("1.3.0");
        h.script([](sim::SimCloudData& d) {
            d.versionXml = SettingsHarness::versionFile("0", "1.3.0");
        });
        QVERIFY(h.openHome(Session::Admin));
        QTRY_COMPARE(h.alertTags(), QList<int>{1003});
        h.press(0);
        QCOMPARE(h.opened().size(), 1);
        QCOMPARE(h.depth(), 1);
        QTRY_COMPARE(h.alertTags(), QList<int>{1003});
        QCOMPARE(h.countPath(kLookupPath), 1);
    }

    // A menu covered by the screen it opened drops its update check.
    void leavingEndsTheCheck() {
        QVERIFY(h.homeReady(Session::Admin));
        h.storeVersion("1.3.0");
        // The delay keeps the lookup open while the row is tapped and the about page comes up.
        h.sim.faults().set(kLookupPath, sim::Fault::delay(3000));
        KivRazAvIvUIOps::pushToViewController(h.screens.makeKivSettingViewController());
        auto* menu = qobject_cast<KivSettingViewController*>(h.top());
        QVERIFY(menu);
        QVERIFY(h.onScreen());
        tapRow(menu, "router_set_about");
        QVERIFY(h.onScreen());
        QCOMPARE(h.topScreen(), QStringLiteral("SettingAboutVC"));
        QVERIFY(h.menuAnswered(menu));
        QTest::qWait(500);
        // Neither step left a trace: no lookup result was kept, and the version file, which is
        // asked for only after a usable lookup, was not requested.
        QVERIFY(!menu->appGradeInfo());
        QCOMPARE(h.countPath(kVersionPath), 0);
        QVERIFY(h.alerts().isEmpty());
    }
};

VUZ_TEST_MAIN(TestSettingsUpdateCheck)
#include "tst_SettingsUpdateCheck.moc"
