/*
 * Exercises the about pages and the app update page against a simulated cloud, by clicking widgets
 * and reading back what they show. One harness serves all the tests: each goes to the home page
 * with homeReady(), pushes its screen over it and compares texts, frames, toasts, alerts and
 * request counts. The update page gets its data in two ways, from a record set before the push or
 * from the store lookup it sends itself. What the first lookup is to meet has to be prepared
 * before the push, because the push is what sends it.
 */
#include "support/TestMain.h"

#include "SettingsTestKit.h"
#include "core/BuiltinSettings.h"
#include "core/CFormat.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "settings/SettingAboutConstactUsVC.h"
#include "settings/SettingAboutFunctionVC.h"
#include "settings/SettingAboutVC.h"
#include "settings/SettingAppGradeVC.h"
#include "shell/Dialog.h"

using namespace settingstest;

namespace {

const QString kLookupPath = QStringLiteral("/lookup");

// Null unless the screen is both on top of the stack and reported on screen, so a QVERIFY on the
// result stops a test at the push instead of at some later widget check.
template <typename Screen> Screen* pushed(SettingsHarness& h, Screen* screen) {
    KivRazAvIvUIOps::pushToViewController(screen);
    return h.onScreen() && h.top() == screen ? screen : nullptr;
}

// The size is a byte count held as text, and may be empty; the page turns it into megabytes. The
// description is fixed because updateStates() compares the notes panel with it word for word.
std::optional<KivAppGradeResp> record(const QString& version, const QString& size) {
    KivAppGradeResp grade;
    grade.version = version;
    grade.size = size;
    grade.desc = QStringLiteral("Faster storage browsing.");
    return grade;
}

} // namespace

class TestSettingsPages : public QObject {
    Q_OBJECT
    SettingsHarness h;

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void cleanup() {
        SettingsHarness::closeAlerts();
        // updateLookupFailures() and updateLeaving() set faults on the lookup path; the sim is
        // shared, so they are removed here before another test's lookup can meet them.
        h.sim.faults().clear();
    }
    void cleanupTestCase() { h.finish(); }

    // Two rows that open their screens; every back button returns at once.
    void about_data() { addLanguageRows(); }
    void about() {
        QFETCH(bool, english);
        const QString lang = english ? "en" : "zh";
        QVERIFY(h.homeReady(Session::SignedOut, english));
        auto* about = pushed(h, new SettingAboutVC);
        QVERIFY(about);
        QCOMPARE(about->versionLbl()->text(), QStringLiteral("V 1.2.1"));
        const QList<QStringList> rows{{"router_set_about_function", "router_set_about_contact_us"}};
        QCOMPARE(about->rows(), rows);
        auto* first = about->menuTableView()->cellForRow({0, 0});
        QCOMPARE(first->textLabel()->text(),
                 platform::localized("router_set_about_function", "SettingTitles"));
        h.shoot("settings_about_" + lang);

        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(80, 20));
        QVERIFY(h.onScreen());
        auto* functions = qobject_cast<SettingAboutFunctionVC*>(h.top());
        QVERIFY(functions);
        QVERIFY(functions->versionLabel()->text().endsWith(" V 1.2.1"));
        QVERIFY(functions->versionLabel()->text().startsWith(
            platform::localized("about_function_version")));
        for (int i = 0; i < SettingAboutFunctionVC::kFeatureCount; ++i) {
            platform::Label* label = functions->featureLabel(i);
            // The expected height is the label's own measured text height plus 3, so it follows
            // the language in use. The check against 20 makes sure there is a text to measure: an
            // empty measurement would otherwise agree with an empty row.
            const float want = float(XolUtils::getLabelHeight(label)) + 3.0f;
            QVERIFY(want > 20);
            QCOMPARE(functions->featureHeight(i), want);
            QCOMPARE(platform::frame(label).height(), double(want));
        }
        h.shoot("settings_about_functions_" + lang);
        QTest::mouseClick(functions->titleBar()->leftButton(), Qt::LeftButton);
        QCOMPARE(h.top(), about);

        QTest::mouseClick(about->menuTableView()->cellForRow({0, 1}), Qt::LeftButton, {},
                          QPoint(80, 20));
        QVERIFY(h.onScreen());
        auto* contact = qobject_cast<SettingAboutConstactUsVC*>(h.top());
        QVERIFY(contact);
        h.shoot("settings_contact_" + lang);
        QTest::mouseClick(contact->titleBar()->leftButton(), Qt::LeftButton);
        QCOMPARE(h.top(), about);
        QTest::mouseClick(about->titleBar()->leftButton(), Qt::LeftButton);
        QCOMPARE(h.depth(), 1);
    }

    // The two states, from a record handed in.
    void updateStates_data() {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("sizeText");
        // Sizes are divided by 1048576 and shown with one decimal: 15 * 1048576 bytes give 15.0MB,
        // 1500000 bytes give 1.43 and so 1.4MB, and an empty size counts as 0.
        QTest::newRow("1.2.0 / 1.3.0")
            << "1.2.0"
            << "1.3.0" << QString::number(15 * 1048576) << true << "15.0MB";
        QTest::newRow("1.2.0 / 1.3.0, 1500000 bytes") << "1.2.0"
                                                      << "1.3.0"
                                                      << "1500000" << true << "1.4MB";
        QTest::newRow("1.2.0 / 1.2.0.1, no size") << "1.2.0"
                                                  << "1.2.0.1" << QString() << true << "0.0MB";
        // Equal and older store versions both mean no update. Their sizeText stays empty and is
        // not compared, since updateStates() looks at the size only when an update is due.
        QTest::newRow("1.3.0 / 1.3.0") << "1.3.0"
                                       << "1.3.0"
                                       << "1" << false << "";
        QTest::newRow("1.3.0 / 1.2.9") << "1.3.0"
                                       << "1.2.9"
                                       << "1" << false << "";
    }
    void updateStates() {
        QFETCH(QString, installed);
        QFETCH(QString, store);
        QFETCH(QString, size);
        QFETCH(bool, update);
        QVERIFY(h.homeReady(Session::Admin));
        // The application version is process-wide, and it is what the store's version is measured
        // against, so it is set before the screen exists.
        QCoreApplication::setApplicationVersion(installed);
        auto* screen = new SettingAppGradeVC;
        screen->setAppGrade(record(store, size));
        QVERIFY(pushed(h, screen));
        // A record handed in before the push keeps the screen from asking the store.
        QVERIFY(screen->api()->requestCount() == 0);
        QCOMPARE(screen->getIsNeedUp(), update);
        QCOMPARE(screen->currentVerLabel()->text(),
                 core::withText(platform::localized("settings_router_current_version"), installed));
        QCOMPARE(screen->arrowImage()->isHidden(), !update);
        QCOMPARE(screen->newVersionLabel()->isHidden(), !update);
        QCOMPARE(screen->captionWidth(), XolUtils::getLabelWidth(screen->newVersionCaption()) + 1);
        if (update) {
            QCOMPARE(screen->newVersionLabel()->text(), store);
            QTEST(screen->sizeLabel()->text(), "sizeText");
            QCOMPARE(screen->notesText()->toPlainText(),
                     QStringLiteral("Faster storage browsing."));
            QCOMPARE(screen->upgradeButton()->title(),
                     platform::localized("settings_update_go_to"));
        } else {
            QCOMPARE(screen->newVersionCaption()->text(), XolUtils::errorCodeText("31056"));
            QCOMPARE(screen->upgradeButton()->title(),
                     platform::localized("setting_router_check_update"));
        }
        // The notes slide in only while an update waits; closing always slides out.
        platform::Timing::setScale(0);
        // Scale 0 makes the slide finish within the call, so the panel's position can be read on
        // the next line. 0 is the open position and 320 the closed one; without an update
        // openLogView() leaves the panel at 320.
        screen->openLogView();
        QCOMPARE(platform::frame(screen->notesPanel()).x(), update ? 0.0 : 320.0);
        screen->closeLogView();
        QCOMPARE(platform::frame(screen->notesPanel()).x(), 320.0);
        platform::Timing::setScale(1);
    }

    // Without a record the screen asks the store; its button asks again and
    // says "up to date" once per press.
    void updateCheckButton() {
        QVERIFY(h.homeReady(Session::Admin));
        h.storeVersion("1.2.1");
        auto* screen = new SettingAppGradeVC;
        QVERIFY(pushed(h, screen));
        // The lookup counts in this test add up: one from the push, one for each of the two
        // presses that check, and none from the presses that ask to go to the store, which makes 3
        // at the end.
        QCOMPARE(h.countPath(kLookupPath), 1);
        QTRY_COMPARE(screen->api()->requestCount(), 0);
        const QString upToDate = XolUtils::errorCodeText("31056");
        // The check the screen makes by itself stays silent when nothing is newer; it takes a
        // press of the button to bring the toast.
        QVERIFY(!h.toasts().contains(upToDate));
        QVERIFY(!screen->getIsNeedUp());

        QTest::mouseClick(screen->upgradeButton(), Qt::LeftButton);
        QVERIFY(screen->progress()->progressView());
        QTRY_COMPARE(screen->api()->requestCount(), 0);
        QCOMPARE(h.countPath(kLookupPath), 2);
        QCOMPARE(h.toasts().count(upToDate), 1);

        // A newer version from the next check turns the screen over.
        h.storeVersion("1.3.0");
        QTest::mouseClick(screen->upgradeButton(), Qt::LeftButton);
        QTRY_COMPARE(screen->api()->requestCount(), 0);
        QVERIFY(screen->getIsNeedUp());
        QCOMPARE(screen->newVersionLabel()->text(), QStringLiteral("1.3.0"));
        QCOMPARE(h.toasts().count(upToDate), 1);

        // Then the button asks to go to the store; confirming leaves.
        QTest::mouseClick(screen->upgradeButton(), Qt::LeftButton);
        QCOMPARE(h.alertTags(), QList<int>{1001});
        // Button 0 declines, so no page opens and the screen stays, ready for another press.
        // Button 1 opens the store page and takes the screen off the stack, back to depth 1.
        h.press(0);
        QVERIFY(h.opened().isEmpty());
        QTest::mouseClick(screen->upgradeButton(), Qt::LeftButton);
        h.press(1);
        QCOMPARE(h.opened(), QList<QUrl>{QUrl(BuiltinSettings::appStorePageUrl())});
        QCOMPARE(h.depth(), 1);
        QCOMPARE(h.countPath(kLookupPath), 3);
    }

    void updateLookupFailures_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("toast");
        // A request that fails outright is reported as a network error, be it a status of 500 or
        // no answer at all. An answer that arrives but holds no usable result is passed over
        // without a toast.
        QTest::newRow("HTTP 500") << "500" << QByteArray() << "error_network_error";
        QTest::newRow("unreachable") << "drop" << QByteArray() << "error_network_error";
        QTest::newRow("not JSON") << "" << QByteArray("<html/>") << "";
        QTest::newRow("empty results") << "" << QByteArray(R"({"results":[]})") << "";
    }
    void updateLookupFailures() {
        QFETCH(QString, fault);
        QFETCH(QByteArray, answer);
        QFETCH(QString, toast);
        QVERIFY(h.homeReady(Session::Admin));
        if (!answer.isEmpty())
            h.script([&](sim::SimCloudData& d) { d.storeAnswerOverride = answer; });
        if (!fault.isEmpty())
            h.sim.faults().set(kLookupPath, fault == "drop" ? sim::Fault::dropped()
                                                            : sim::Fault::status(fault.toInt()));
        auto* screen = new SettingAppGradeVC;
        QVERIFY(pushed(h, screen));
        QTRY_COMPARE(screen->api()->requestCount(), 0);
        QTRY_VERIFY(!screen->progress()->progressView() ||
                    !screen->progress()->progressView()->isVisible());
        QCOMPARE(h.lastToast(), toast.isEmpty() ? QString() : platform::localized(toast));
        QVERIFY(!screen->getIsNeedUp());
        QVERIFY(!screen->getAppGrade());
    }

    // Leaving cancels the lookup: its answer never turns up.
    void updateLeaving() {
        QVERIFY(h.homeReady(Session::Admin));
        h.storeVersion("1.3.0");
        h.sim.faults().set(kLookupPath, sim::Fault::delay(300));
        QPointer<SettingAppGradeVC> screen = pushed(h, new SettingAppGradeVC);
        QVERIFY(screen);
        screen->onAppGradeViewBackPress();
        QCOMPARE(h.depth(), 1);
        // 500 ms is well past the 300 ms the answer is held back, so an answer that was not
        // cancelled would have come in by now.
        QTest::qWait(500);
        QVERIFY(h.toasts().isEmpty());
        QVERIFY(h.alerts().isEmpty());
    }

    void updateScreenshots_data() { addLanguageRows(); }
    void updateScreenshots() {
        QFETCH(bool, english);
        const QString lang = english ? "en" : "zh";
        QVERIFY(h.homeReady(Session::Admin, english));
        auto* current = new SettingAppGradeVC;
        current->setAppGrade(record("1.2.1", "1"));
        QVERIFY(pushed(h, current));
        h.shoot("settings_update_current_" + lang);
        h.backToHome();
        auto* newer = new SettingAppGradeVC;
        newer->setAppGrade(record("1.3.0", QString::number(15 * 1048576)));
        QVERIFY(pushed(h, newer));
        h.shoot("settings_update_available_" + lang);
        // The slide is made instant for this one call, so that the picture shows the notes panel
        // fully open.
        platform::Timing::setScale(0);
        newer->openLogView();
        platform::Timing::setScale(1);
        h.shoot("settings_update_notes_" + lang);
    }
};

VUZ_TEST_MAIN(TestSettingsPages)
#include "tst_SettingsPages.moc"
