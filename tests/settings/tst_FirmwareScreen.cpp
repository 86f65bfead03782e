#include "support/TestMain.h"

#include "SettingsTestKit.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "settings/SettingUpGradeRules.h"
#include "settings/SettingUpGradeVC.h"
#include "shell/Dialog.h"

using namespace settingstest;

Q_DECLARE_METATYPE(sim::Fault)

// The firmware upgrade screen against the simulated router: the versions,
// the silent check on entry and the one a tap asks for, the download with
// its progress poll, the installation.
class TestFirmwareScreen : public QObject {
    Q_OBJECT
    SettingsHarness h;

    // The screen over stored versions; the router's newest firmware is latest.
    // infoFault: the error code of the firmware information answers.
    SettingUpGradeVC* open(const QString& current, const QString& stored, const QString& latest,
                           bool english = true, const QString& infoFault = {}) {
        // The router's own status reports the same newest version.
        h.setRouter([&](sim::SimRouterState& s) { s.latestFirmware = latest; });
        {
            std::lock_guard guard(h.sim.stateLock());
            h.sim.router().firmwareVersion = current.isEmpty() ? "1.0.0" : current;
        }
        if (!h.homeReady(Session::Admin, english))
            return nullptr;
        if (!infoFault.isEmpty())
            h.sim.faults().set("get_firmware_info", sim::Fault::code(infoFault));
        Env& env = Env::sharedEnv();
        env.updateObject(current.isEmpty() ? QVariant() : QVariant(current),
                         SettingsKeys::kOldVersion);
        env.updateObject(stored.isEmpty() ? QVariant() : QVariant(stored),
                         SettingsKeys::kNewVersion);
        h.setRouter([&](sim::SimRouterState& s) {
            s.latestFirmware = latest;
            s.firmwareProgressScript.clear();
        });
        KivRazAvIvUIOps::pushToViewController(h.screens.makeSettingUpGradeVC());
        auto* screen = qobject_cast<SettingUpGradeVC*>(h.top());
        return screen && h.onScreen() && idle(screen) ? screen : nullptr;
    }
    // Every request of the screen answered (a screen that went counts as idle).
    static bool idle(SettingUpGradeVC* screen) {
        QPointer<SettingUpGradeVC> alive = screen;
        QDeadlineTimer deadline(5000);
        while (alive && alive->api()->requestCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !alive || alive->api()->requestCount() == 0;
    }
    // A newer firmware known, its download confirmed and started; the
    // progress answers say these percentages in turn.
    SettingUpGradeVC* downloading(const QVariantList& percents, bool english = true) {
        SettingUpGradeVC* screen = open("1.0.0", "", "1.1.0", english);
        if (!screen || !screen->isNeedUp())
            return nullptr;
        h.setRouter([&](sim::SimRouterState& s) { s.firmwareProgressScript = percents; });
        platform::Timing::setManualClock(true);
        QTest::mouseClick(screen->button(), Qt::LeftButton);
        if (SettingsHarness::alertTags() != QList<int>{SettingUpGradeVC::kConfirmTag})
            return nullptr;
        // The download answered; at 100 its overlay may already be gone.
        return SettingsHarness::pressAndWait(1) && idle(screen) && h.count("fw_download") == 1
                   ? screen
                   : nullptr;
    }
    QString statusText(SettingUpGradeVC* screen) {
        return screen->progressView() ? screen->progressView()->statusLbl()->text() : QString();
    }
    static QString downloadingText(const QString& percent) {
        return platform::localized("file_downloading") + " " + percent + "%";
    }

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void cleanup() {
        // A download still running ends, so that its last tick lets the screen go.
        QList<SettingUpGradeVC*> screens =
            qApp->findChildren<SettingUpGradeVC*>(Qt::FindDirectChildrenOnly);
        if (auto* top = qobject_cast<SettingUpGradeVC*>(h.top()))
            screens << top;
        for (SettingUpGradeVC* screen : screens)
            if (KivTaskProgressView* overlay = screen->progressView())
                platform::removeFromSuperview(overlay);
        if (platform::Timing::isManualClock())
            platform::Timing::advance(SettingUpGradeVC::kProgressIntervalMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::Timing::setManualClock(false);
        {
            std::lock_guard guard(h.sim.stateLock());
            h.sim.router().firmwareVersion = "1.0.0";
        }
        SettingsHarness::closeAlerts();
        h.sim.faults().clear();
    }
    void cleanupTestCase() { h.finish(); }

    void screenshots_data() { addLanguageRows(); }
    void screenshots() {
        QFETCH(bool, english);
        const QString lang = english ? "en" : "zh";
        QVERIFY(open("1.1.0", "", "1.1.0", english));
        h.shoot("firmware_up_to_date_" + lang);
        SettingUpGradeVC* screen = open("1.0.0", "", "1.1.0", english);
        QVERIFY(screen && screen->isNeedUp());
        h.shoot("firmware_newer_" + lang);
        screen->openLogView();
        QTest::qWait(500);
        h.shoot("firmware_change_log_" + lang);
        QVERIFY(downloading({"45"}, english));
        QVERIFY(h.answered());
        // The ring's animation to 45 percent.
        QTest::qWait(600);
        h.shoot("firmware_downloading_" + lang);
    }

    // What the stored versions show.
    void versionStatus_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("newest");
        QTest::addColumn<bool>("hasLine");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("needUp");
        QTest::newRow("nothing known") << ""
                                       << "" << false << "0" << false;
        QTest::newRow("newer") << "1.0.0"
                               << "1.1.0" << true << "1.1.0" << true;
        QTest::newRow("equal") << "1.1.0"
                               << "1.1.0" << true << "1.1.0" << false;
        QTest::newRow("older newest") << "1.1.0"
                                      << "1.0.9" << true << "1.0.9" << false;
        QTest::newRow("no newest") << "1.1.0"
                                   << "" << true << "1.1.0" << false;
        QTest::newRow("no current") << ""
                                    << "1.1.0" << false << "1.1.0" << true;
    }
    void versionStatus() {
        QFETCH(QString, current);
        QFETCH(QString, newest);
        QFETCH(bool, hasLine);
        QFETCH(QString, shown);
        QFETCH(bool, needUp);
        const SettingUpGradeRules::VersionStatus s =
            SettingUpGradeRules::versionStatus(current, newest);
        QCOMPARE(!s.currentLine.isNull(), hasLine);
        QCOMPARE(s.newest, shown);
        QCOMPARE(s.isNeedUp, needUp);
    }

    // The check on entry is silent; the one a tap asks for tells its result.
    void entryCheckAndTappedCheck_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("tapToast");
        QTest::newRow("up to date") << "" << QString("#31056");
        QTest::newRow("error") << "31005" << QString("#31005");
    }
    void entryCheckAndTappedCheck() {
        QFETCH(QString, fault);
        QFETCH(QString, tapToast);
        SettingUpGradeVC* screen = open("1.1.0", "", "1.1.0", true, fault);
        QVERIFY(screen);
        QCOMPARE(h.count("get_firmware_info"), 1);
        QVERIFY(screen->isFirstGetInfo());
        QVERIFY(!screen->isNeedUp());
        QCOMPARE(h.lastToast(), QString());
        QVERIFY(screen->arrow()->isHidden());
        QCOMPARE(screen->button()->title(), platform::localized("setting_router_check_update"));
        // No newer firmware: the change log stays shut.
        screen->openLogView();
        QCOMPARE(platform::frame(screen->changeLogPanel()).left(),
                 platform::frame(screen->view()).width());

        QTest::mouseClick(screen->button(), Qt::LeftButton);
        QVERIFY(!screen->isFirstGetInfo());
        QVERIFY(idle(screen));
        QCOMPARE(h.count("get_firmware_info"), 2);
        QCOMPARE(h.lastToast(), expectedText(tapToast));
    }

    // The firmware information: a version stored only when it has text; the
    // change log always taken.
    void firmwareInfo() {
        SettingUpGradeVC* screen = open("1.0.0", "", "1.1.0");
        QVERIFY(screen);
        QCOMPARE(Env::sharedEnv().getValueForKey(SettingsKeys::kNewVersion).toString(),
                 QStringLiteral("1.1.0"));
        QVERIFY(!screen->changeLog()->text().isEmpty());
        QVERIFY(screen->isNeedUp());
        QVERIFY(!screen->arrow()->isHidden());
        QCOMPARE(screen->newestVersionLabel()->text(), QStringLiteral("1.1.0"));
        QCOMPARE(screen->button()->title(), platform::localized("settings_update_go_to"));

        h.sim.faults().set("get_firmware_info", sim::Fault::without({"version", "change_log"}));
        KivRazAvIvUIOps::pushToViewController(h.screens.makeSettingUpGradeVC());
        auto* next = qobject_cast<SettingUpGradeVC*>(h.top());
        QVERIFY(next && next != screen && h.onScreen() && idle(next));
        QCOMPARE(Env::sharedEnv().getValueForKey(SettingsKeys::kNewVersion).toString(),
                 QStringLiteral("1.1.0"));
        QCOMPARE(next->changeLog()->text(), QString());
        QVERIFY(next->isNeedUp());
    }

    // Confirming starts the download; cancelling the alert sends nothing.
    void confirmation() {
        SettingUpGradeVC* screen = open("1.0.0", "", "1.1.0");
        QVERIFY(screen);
        QTest::mouseClick(screen->button(), Qt::LeftButton);
        QCOMPARE(SettingsHarness::alertTags(), QList<int>{SettingUpGradeVC::kConfirmTag});
        QVERIFY(SettingsHarness::pressAndWait(0));
        QVERIFY(idle(screen));
        QCOMPARE(h.count("fw_download"), 0);
        QVERIFY(!screen->progressView());

        // A download answer other than 200 opens no overlay.
        h.sim.faults().set("fw_download", sim::Fault::status(500).once());
        QTest::mouseClick(screen->button(), Qt::LeftButton);
        QVERIFY(SettingsHarness::pressAndWait(1));
        QVERIFY(idle(screen));
        QCOMPARE(h.count("fw_download"), 1);
        QVERIFY(!screen->progressView());
        QVERIFY(screen->isNeedUp());
    }

    // Each progress answer: the ring and the line, or nothing for 0 and
    // what does not read as a number; only exactly 100 installs.
    void progress_data() {
        QTest::addColumn<QVariant>("percent");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("installs");
        QTest::newRow("0") << QVariant("0") << "0" << false;
        QTest::newRow("missing") << QVariant() << "0" << false;
        QTest::newRow("not a number") << QVariant("soon") << "0" << false;
        QTest::newRow("text 45") << QVariant("45") << "45" << false;
        QTest::newRow("number 45") << QVariant(45) << "45" << false;
        QTest::newRow("99.99") << QVariant(99.99) << "99.99" << false;
        QTest::newRow("100.5") << QVariant("100.5") << "100.5" << false;
        QTest::newRow("text 100.0") << QVariant("100.0") << "" << true;
        QTest::newRow("number 100") << QVariant(100) << "" << true;
    }
    void progress() {
        QFETCH(QVariant, percent);
        QFETCH(QString, shown);
        QFETCH(bool, installs);
        SettingUpGradeVC* screen = downloading({percent});
        QVERIFY(screen);
        // The first query left at once, and its answer is in.
        QCOMPARE(h.count("fw_download_progress"), 1);
        if (installs) {
            QVERIFY(!screen->progressView());
            QCOMPARE(h.count("upgrade"), 1);
            QCOMPARE(h.sim.log().withCommand("upgrade").last().json().value("new_version"),
                     QVariant("1.1.0"));
            QCOMPARE(h.lastToast(), platform::localized("response_upgrade_sys_software_success"));
            QCOMPARE(h.depth(), 1);
            platform::Timing::advance(SettingUpGradeVC::kProgressIntervalMs);
            QVERIFY(idle(screen));
            QCOMPARE(h.count("fw_download_progress"), 1);
            return;
        }
        QVERIFY(screen->progressView());
        QCOMPARE(platform::tag(screen->progressView()), SettingUpGradeVC::kProgressViewTag);
        QCOMPARE(statusText(screen), downloadingText(shown));
        // The ring takes the value read as a float; it stops at full.
        const double ring = std::min(1.0, double(shown.toFloat()) / 100.0);
        QVERIFY(qAbs(screen->progressView()->cirProgView()->currentProgress() - ring) < 1e-6);
        // Then one query every 2.0 s while the overlay lasts.
        platform::Timing::advance(SettingUpGradeVC::kProgressIntervalMs - 1);
        QVERIFY(idle(screen));
        QCOMPARE(h.count("fw_download_progress"), 1);
        platform::Timing::advance(1);
        QVERIFY(idle(screen));
        QCOMPARE(h.count("fw_download_progress"), 2);
        QCOMPARE(h.count("upgrade"), 0);
        QVERIFY(screen->progressView());
    }

    // Two answers of 100 install once: the second finds no overlay.
    void completeTwiceInstallsOnce() {
        SettingUpGradeVC* screen = downloading({"50", "100"});
        QVERIFY(screen && screen->progressView());
        screen->onTaskProgressQuery();
        screen->onTaskProgressQuery();
        QVERIFY(idle(screen));
        QCOMPARE(h.count("fw_download_progress"), 3);
        QCOMPARE(h.count("upgrade"), 1);
    }

    // The ends of a download other than 100: an error answer or a failed
    // query removes the overlay and the poll; cancel sends its command.
    void downloadEnds_data() {
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<QString>("toast");
        QTest::newRow("error code") << sim::Fault::code("31005") << QString("#31005");
        QTest::newRow("dropped") << sim::Fault::dropped() << QString("error_network_error");
    }
    void downloadEnds() {
        QFETCH(sim::Fault, fault);
        QFETCH(QString, toast);
        SettingUpGradeVC* screen = downloading({"10"});
        QVERIFY(screen);
        h.sim.faults().set("fw_download_progress", fault);
        platform::Timing::advance(SettingUpGradeVC::kProgressIntervalMs);
        QVERIFY(idle(screen));
        QVERIFY(!screen->progressView());
        QCOMPARE(h.lastToast(), expectedText(toast));
        platform::Timing::advance(SettingUpGradeVC::kProgressIntervalMs);
        QVERIFY(idle(screen));
        QCOMPARE(h.count("fw_download_progress"), 2);
    }
    void cancel() {
        SettingUpGradeVC* screen = downloading({"10"});
        QVERIFY(screen);
        QVERIFY(idle(screen));
        QTest::mouseClick(screen->progressView()->cancelButton(), Qt::LeftButton);
        QVERIFY(!screen->progressView());
        QVERIFY(idle(screen));
        QCOMPARE(h.count("cancel_fw_download"), 1);
        QCOMPARE(h.lastToast(), platform::localized("settings_update_cancel"));
        platform::Timing::advance(SettingUpGradeVC::kProgressIntervalMs);
        QVERIFY(idle(screen));
        QCOMPARE(h.count("fw_download_progress"), 1);
    }

    // Leaving does not stop the download: the poll goes on and installs.
    void downloadOutlivesTheScreen() {
        SettingUpGradeVC* screen = downloading({"50", "100"});
        QVERIFY(screen);
        QVERIFY(idle(screen));
        QPointer<SettingUpGradeVC> alive = screen;
        screen->onUpGrageViewBackTo();
        QCoreApplication::processEvents();
        QCOMPARE(h.depth(), 1);
        QVERIFY(alive);
        platform::Timing::advance(SettingUpGradeVC::kProgressIntervalMs);
        QTRY_COMPARE(h.count("upgrade"), 1);
        QTRY_COMPARE(h.lastToast(), platform::localized("response_upgrade_sys_software_success"));
        QCOMPARE(h.depth(), 1);
        // The last pending tick finds no download and lets the screen go.
        platform::Timing::advance(SettingUpGradeVC::kProgressIntervalMs);
        QTRY_VERIFY(!alive);
    }
};

VUZ_TEST_MAIN(TestFirmwareScreen)
#include "tst_FirmwareScreen.moc"
