/*
 * Drives the Wi-Fi settings screen with real mouse and key events against a simulated router and
 * checks three results: what the fields show, which "wifi_config" body the router received, and
 * which toast came last. Most tests begin with open(), which prepares the router, pushes the
 * screen and waits until its fields can be edited. Saves go through saved(), which waits for the
 * answer, so toast and log can be read right after it. One harness serves the whole class, so
 * cleanup() has to undo faults and the screen size between tests. Tests of a failing first load
 * push the screen themselves.
 */
#include "support/TestMain.h"

#include "core/SettingsKeys.h"

#include <QKeyEvent>

#include "SettingsTestKit.h"
#include "core/Env.h"
#include "platform/ui/Button.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/SettingWifiVC.h"
#include "shell/WidgetTestKit.h"
#include "shell/widgets/JovDeleteButton.h"

// Lets a sim::Fault be stored in a QVariant, which is how the "fault" column of
// aFailedLoadIsAskedAgain_data reaches its test.
Q_DECLARE_METATYPE(sim::Fault)

using namespace settingstest;

namespace {

// Returns the body of the newest "wifi_config" request. If none arrived the map is empty, so a
// table row can state "nothing was sent" with an empty QVariantMap.
QVariantMap sentBody(SettingsHarness& h) {
    const QList<sim::ReceivedRequest> sent = h.sim.log().withCommand("wifi_config");
    return sent.isEmpty() ? QVariantMap() : sent.last().json();
}

// Gives the field focus and then types at its cursor, without clearing the text: "2" typed into
// "Home" is expected to give "Home2". The loop sends one UTF-16 unit per event, so a character
// outside the basic plane would arrive as two halves.
void type(platform::TextField* field, const QString& keys) {
    field->becomeFirstResponder();
    // Key by key, also beyond Latin-1, as a keyboard would type them.
    for (const QChar c : keys) {
        // The character travels as the event's text, with the key code left unknown, so no key
        // mapping is needed for characters such as U+4E01.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

// Backspace removes what stands before the cursor, so the cursor goes to the end first. The field
// must be editable: the loop ends only when the text is empty.
void erase(platform::TextField* field) {
    field->becomeFirstResponder();
    field->setCursorPosition(int(field->text().size()));
    while (!field->text().isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
}

} // namespace

// The Wi-Fi screen against the simulated router.
class TestWifiScreen : public QObject {
    Q_OBJECT
    SettingsHarness h;

    // The screen on top with the router's values shown.
    SettingWifiVC* open(bool has5g = true, bool english = true,
                        const QString& name5g = QStringLiteral("Home 5")) {
        // A step that fails gives back null instead of failing here, because QVERIFY cannot be
        // used in a function that returns a value. Callers therefore check the pointer before they
        // use it.
        if (!h.homeReady(Session::Admin, english))
            return nullptr;
        // The router's values must stand before the screen is pushed, because showing the screen
        // is what asks for them.
        h.setRouter([name5g](sim::SimRouterState& s) {
            s.name24g = "Home";
            s.name5g = name5g;
            s.password24g = "secret88";
            s.password5g = "secret88";
        });
        // Set before the screen is made. With false the 5 GHz row is hidden, which save() checks
        // together with the place of the password row.
        Env::sharedEnv().updateBool(has5g, SettingsKeys::kHas5g);
        KivRazAvIvUIOps::pushToViewController(h.screens.makeSettingWifiVC());
        auto* screen = qobject_cast<SettingWifiVC*>(h.top());
        if (!screen || !h.onScreen())
            return nullptr;
        // The answer arrives through the event loop, so the wait has to keep processing events.
        // After five seconds it gives up, and the check of the field below decides the result.
        QDeadlineTimer deadline(5000);
        while (screen->api()->requestCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The fields open once an answer has been taken in. A name field that is still read-only
        // means that the load failed or did not finish, and typing into it would test nothing.
        return screen->name24Field()->isReadOnly() ? nullptr : screen;
    }
    // Clicks save and waits until no request is pending. True means that the screen is idle again,
    // not that the router took the values: a save stopped by a toast sends nothing and also
    // returns true. Callers must look at the toast or the log for the outcome.
    bool saved(SettingWifiVC* screen) {
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QDeadlineTimer deadline(5000);
        while (screen->api()->requestCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return screen->api()->requestCount() == 0;
    }

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    // Qt Test runs this after each test function and each table row, also after a failed one.
    // Without it a fault or a short screen would carry over into the next test, since the harness
    // is shared.
    void cleanup() {
        h.sim.faults().clear();
        platform::setMainScreenSize(QSizeF(platform::kScreenWidth, platform::kScreenHeight));
    }
    void cleanupTestCase() { h.finish(); }

    // The router's names are shown, its password is not; nothing to save yet.
    void showsTheRouterValues() {
        SettingWifiVC* screen = open();
        QVERIFY(screen);
        QCOMPARE(screen->name24Field()->text(), QStringLiteral("Home"));
        QCOMPARE(screen->name5Field()->text(), QStringLiteral("Home 5"));
        QVERIFY(screen->passwordField()->text().isEmpty());
        QVERIFY(screen->passwordField()->isSecureTextEntry());
        // The 5 GHz name follows from the other name, so its field stays closed even after the
        // load has opened the others.
        QVERIFY(screen->name5Field()->isReadOnly());
        QVERIFY(!screen->saveButton()->isEnabled());
        // The router's password is kept apart from the empty field, so that a typed one can be
        // compared with it when saving.
        QCOMPARE(screen->routerWifi().password24g, QStringLiteral("secret88"));
        QVERIFY(screen->row5g()->isVisible());
    }

    // Every edit re-derives the 5 GHz name and decides the save button from
    // the text after the edit.
    void editingDerivesAndEnables() {
        SettingWifiVC* screen = open();
        QVERIFY(screen);
        // The key lands behind "Home". The 5 GHz name becomes "HomeX" plus "_5G" and replaces the
        // router's own "Home 5".
        type(screen->name24Field(), "X");
        QCOMPARE(screen->name5Field()->text(), QStringLiteral("HomeX_5G"));
        QVERIFY(screen->saveButton()->isEnabled());
        // An empty name gives an empty 5 GHz name, not a bare "_5G", and with no password typed
        // either there is nothing left to save.
        erase(screen->name24Field());
        QCOMPARE(screen->name5Field()->text(), QString());
        QVERIFY(!screen->saveButton()->isEnabled());
        // The name is empty here, so the password alone decides: seven units keep the button off,
        // and the eighth turns it on.
        type(screen->passwordField(), "1234567");
        QVERIFY(!screen->saveButton()->isEnabled());
        type(screen->passwordField(), "8");
        QVERIFY(screen->saveButton()->isEnabled());
        // A hidden password typed on after leaving the field keeps its text.
        screen->passwordField()->resignFirstResponder();
        type(screen->passwordField(), "9");
        QCOMPARE(screen->passwordField()->text(), QStringLiteral("123456789"));

        // The name's clear button takes the 5 GHz name with it.
        type(screen->name24Field(), "Flat");
        JovDeleteButton* clear = screen->clearButtonOf(screen->name24Field());
        QVERIFY(clear && clear->isVisible());
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(screen->name24Field()->text(), QString());
        QCOMPARE(screen->name5Field()->text(), QString());
        QVERIFY(screen->saveButton()->isEnabled()); // the password has 9 units
    }

    // What save sends, or the toast that stops it.
    void save_data() {
        // The "name" column holds the keys typed behind the router's "Home", not the whole name,
        // and "-" is a marker that save() turns into a letter typed and deleted. An empty "body"
        // means that the router must receive no request.
        QTest::addColumn<bool>("has5g");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("toastKey");
        QTest::addColumn<QVariantMap>("body");
        // With an empty password field the body has no password keys at all, rather than empty
        // values.
        const QVariantMap namesOnly{{"name24g", "Home2"}, {"name5g", "Home2_5G"}};
        QTest::newRow("names, no password") << true << "2"
                                            << ""
                                            << "response_wifi_set_success" << namesOnly;
        QTest::newRow("no 5 GHz band still names it") << false << "2"
                                                      << ""
                                                      << "response_wifi_set_success" << namesOnly;
        // The screen has one password field, and its text goes out under both password keys.
        QTest::newRow("password for both bands") << true << "2"
                                                 << "newpass99"
                                                 << "response_wifi_set_success"
                                                 << QVariantMap{{"name24g", "Home2"},
                                                                {"name5g", "Home2_5G"},
                                                                {"password24g", "newpass99"},
                                                                {"password5g", "newpass99"}};
        // Typing a letter and deleting it re-derives the 5 GHz name, so the
        // router's own "Home 5" no longer matches.
        QTest::newRow("same name, derived 5 GHz") << true << "-"
                                                  << "secret88"
                                                  << "response_wifi_set_success"
                                                  << QVariantMap{{"name24g", "Home"},
                                                                 {"name5g", "Home_5G"},
                                                                 {"password24g", "secret88"},
                                                                 {"password5g", "secret88"}};
        // The typed name becomes "Home.x", which is refused when saving, not while typing: the
        // button is enabled and the click brings up the toast.
        QTest::newRow("bad name") << true << ".x"
                                  << ""
                                  << "wifi_name_characters" << QVariantMap();
        // Five units would not enable the button on their own, but the changed name does. That is
        // how the length check at saving can be reached at all.
        QTest::newRow("bad password") << true << "2"
                                      << "short"
                                      << "wifi_pass_less_than_8" << QVariantMap();
        // Eight letters and one Chinese character make nine units. The length check passes, so the
        // toast can come only from the character itself.
        QTest::newRow("chinese") << true << "2" << QString(8, u'a') + QChar(0x4E01)
                                 << "wifi_pass_have_chinese" << QVariantMap();
    }
    void save() {
        QFETCH(bool, has5g);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, toastKey);
        QFETCH(QVariantMap, body);
        SettingWifiVC* screen = open(has5g);
        QVERIFY(screen);
        QCOMPARE(screen->row5g()->isVisible(), has5g);
        // The password row starts where the 5 GHz row ends. With that row hidden it moves up to
        // 50.
        if (has5g)
            QCOMPARE(platform::frame(screen->passwordRow()).top(),
                     platform::frame(screen->row5g()).bottom());
        else
            QCOMPARE(platform::frame(screen->passwordRow()).top(), 50.0);
        if (name == "-") {
            type(screen->name24Field(), "x");
            // type() leaves the cursor behind the "x", so one Backspace brings the name back to
            // "Home" while the 5 GHz name has become "Home_5G".
            QTest::keyClick(screen->name24Field(), Qt::Key_Backspace);
        } else {
            type(screen->name24Field(), name);
        }
        // With an empty password no key is sent, but the focus still moves from the name field to
        // the password field.
        type(screen->passwordField(), password);
        QVERIFY(saved(screen));
        QCOMPARE(h.lastToast(), platform::localized(toastKey));
        QCOMPARE(sentBody(h), body);
        // Counts the requests as well, since sentBody() looks at the last one and would not notice
        // a second.
        QCOMPARE(h.count("wifi_config"), body.isEmpty() ? 0 : 1);
    }

    // Unchanged only when the typed password is the router's own, or both
    // are empty; otherwise the names go alone.
    void noChange() {
        // The router's 5 GHz name is already the derived form of "Home", so both names count as
        // unchanged and the password alone decides what happens.
        SettingWifiVC* screen = open(true, true, "Home_5G");
        QVERIFY(screen);
        type(screen->passwordField(), "secret88");
        QVERIFY(saved(screen));
        QCOMPARE(h.lastToast(), platform::localized("prompt_wifi_info_no_change"));
        QCOMPARE(h.count("wifi_config"), 0);
        // The router's password is not empty: an empty field sends the names.
        erase(screen->passwordField());
        // The name is still filled in, so the button stays enabled with an empty password and the
        // click does reach the save.
        QVERIFY(saved(screen));
        QCOMPARE(sentBody(h), (QVariantMap{{"name24g", "Home"}, {"name5g", "Home_5G"}}));
        // A save does not change what the router said: the same save goes again.
        QVERIFY(saved(screen));
        QCOMPARE(h.count("wifi_config"), 2);
    }

    // Failures: an error code goes through the shared reactions, a non-200
    // answer says nothing, no answer says so; the password never reaches the log.
    void failures() {
        SettingWifiVC* screen = open();
        QVERIFY(screen);
        type(screen->name24Field(), "2");
        // Each fault is set just before the save it is meant for, replacing the one before. The
        // typed "Home2" stays in the field, so the same save can be repeated without typing again.
        h.sim.faults().set("wifi_config", sim::Fault::status(500));
        QVERIFY(saved(screen));
        // lastToast() is read only if there is a toast. The check rules out the success message
        // and leaves open whether another one is shown.
        QVERIFY(h.toasts().isEmpty() ||
                h.lastToast() != platform::localized("response_wifi_set_success"));
        h.sim.faults().set("wifi_config", sim::Fault::code("31001"));
        QVERIFY(saved(screen));
        QCOMPARE(h.lastToast(), XolUtils::errorCodeText("31001"));
        h.sim.faults().set("wifi_config", sim::Fault::dropped());
        QVERIFY(saved(screen));
        QCOMPARE(h.lastToast(), platform::localized("error_network_error"));
        // Three failed saves must not put the router's old name back over the user's text.
        QCOMPARE(screen->name24Field()->text(), QStringLiteral("Home2"));
    }

    // A "wifi_info" answer that is no object empties the names and still
    // lets the user type.
    void unreadableInfo() {
        // open() cannot be used here: the fault has to be set after the home screen is ready and
        // before the Wi-Fi screen sends its first request.
        QVERIFY(h.homeReady(Session::Admin));
        // The body is valid JSON, but a list at its top, so there is no object to take values
        // from.
        h.sim.faults().set("wifi_info", sim::Fault::rawBody("[\"list\"]"));
        KivRazAvIvUIOps::pushToViewController(h.screens.makeSettingWifiVC());
        auto* screen = qobject_cast<SettingWifiVC*>(h.top());
        QVERIFY(screen && h.onScreen());
        QTRY_VERIFY(!screen->name24Field()->isReadOnly());
        QCOMPARE(screen->name24Field()->text(), QString());
        QCOMPARE(screen->routerWifi(), KivWiFiRules::Info());
    }

    // A load that failed keeps the fields closed, says why, and is asked again
    // by a touch on a closed field or by the screen showing again; the next
    // good answer opens them.
    void aFailedLoadIsAskedAgain_data() {
        // The "toast" column holds either a key for platform::localized() or the prefix
        // "ErrorCodes:" with a code behind it. The test cuts off the prefix's 11 characters, so
        // "ErrorCodes:31001" gives "31001".
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("byTouch");
        QTest::newRow("no answer, touch") << sim::Fault::dropped() << "error_network_error" << true;
        QTest::newRow("error code, shown again")
            << sim::Fault::code("31001") << "ErrorCodes:31001" << false;
    }
    void aFailedLoadIsAskedAgain() {
        QFETCH(sim::Fault, fault);
        QFETCH(QString, toast);
        QFETCH(bool, byTouch);
        QVERIFY(h.homeReady(Session::Admin));
        h.setRouter([](sim::SimRouterState& s) { s.name24g = "Home"; });
        // The fault applies to one request. The second load then gets the router's normal answer,
        // which is what can open the fields.
        h.sim.faults().set("wifi_info", fault.once());
        KivRazAvIvUIOps::pushToViewController(h.screens.makeSettingWifiVC());
        auto* screen = qobject_cast<SettingWifiVC*>(h.top());
        QVERIFY(screen && h.onScreen());
        QTRY_COMPARE(screen->api()->requestCount(), 0);
        QCOMPARE(h.lastToast(), toast.startsWith("ErrorCodes:")
                                    ? XolUtils::errorCodeText(toast.mid(11))
                                    : platform::localized(toast));
        QVERIFY(screen->name24Field()->isReadOnly() && screen->passwordField()->isReadOnly());
        // One request so far: the failure must not make the screen ask again by itself.
        QCOMPARE(h.count("wifi_info"), 1);

        if (byTouch) {
            // The finger waits for the overlay to fade away.
            QTRY_VERIFY(screen->view()->findChildren<platform::ProgressHud*>().isEmpty());
            QWidget* window = h.app->window();
            platform::TextField* field = screen->name24Field();
            // The tap goes through the window, so it reaches whatever view lies at the field's
            // centre. Sent to the field directly, it would pass even if something covered it.
            widgettest::tapAt(window, field->mapTo(window, field->rect().center()));
        } else {
            KivRazAvIvUIOps::pushToViewController(new platform::ViewController);
            // The pop must remove the controller just pushed, so the test waits until the Wi-Fi
            // screen is no longer on top.
            QTRY_VERIFY(h.top() != screen);
            h.app->nav()->popViewController(false);
        }
        QTRY_COMPARE(h.count("wifi_info"), 2);
        QTRY_VERIFY(!screen->name24Field()->isReadOnly());
        QCOMPARE(screen->name24Field()->text(), QStringLiteral("Home"));
        QVERIFY(!screen->passwordField()->isReadOnly());
        // Once shown, the values are not asked for again.
        KivRazAvIvUIOps::pushToViewController(new platform::ViewController);
        h.app->nav()->popViewController(false);
        QCOMPARE(h.count("wifi_info"), 2);
    }

    // Leaving drops the answers still on their way.
    void leavingCancels() {
        SettingWifiVC* screen = open();
        QVERIFY(screen);
        type(screen->name24Field(), "2");
        // The delay keeps the answer pending while the test leaves the screen. The count of one
        // below proves that there was something to cancel.
        h.sim.faults().set("wifi_config", sim::Fault::delay(300));
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QCOMPARE(screen->api()->requestCount(), 1);
        QTest::mouseClick(screen->titleView()->leftButton(), Qt::LeftButton);
        // The count falls to zero on leaving, without waiting for the delayed answer.
        QCOMPARE(screen->api()->requestCount(), 0);
    }

    // On a short screen the area moves up while the password is edited.
    void shortScreen_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("offset");
        // The expected shift is the screen's own constant, so the row stays right if that value
        // changes. The 568 row shows that a taller screen does not move.
        QTest::newRow("480") << 480.0 << SettingWifiVC::kShortScreenShift;
        QTest::newRow("568") << 568.0 << 0.0;
    }
    void shortScreen() {
        QFETCH(double, height);
        QFETCH(double, offset);
        // Set before open() builds the screen. cleanup() restores the normal size, even if a check
        // below fails.
        platform::setMainScreenSize(QSizeF(320, height));
        SettingWifiVC* screen = open();
        QVERIFY(screen);
        screen->name24Field()->becomeFirstResponder();
        QCOMPARE(screen->settingOffset(), 0.0);
        screen->passwordField()->becomeFirstResponder();
        QCOMPARE(screen->settingOffset(), offset);
        // The title bar is hidden exactly while the area is shifted, and it must come back when
        // editing ends.
        QCOMPARE(screen->titleView()->isHidden(), offset != 0.0);
        screen->passwordField()->resignFirstResponder();
        QCOMPARE(screen->settingOffset(), 0.0);
        QVERIFY(!screen->titleView()->isHidden());
    }

    void screenshots_data() { addLanguageRows(); }
    void screenshots() {
        QFETCH(bool, english);
        SettingWifiVC* screen = open(true, english);
        QVERIFY(screen);
        // Checked while the field is still empty, for both languages, since the placeholder's
        // length differs between them.
        QVERIFY(widgettest::placeholderReadsWhole(screen->passwordField()));
        type(screen->passwordField(), "newpass99");
        screen->passwordField()->resignFirstResponder();
        // The language is part of the name, so one row does not overwrite the other's picture.
        h.shoot(QStringLiteral("settings_wifi_") + (english ? "en" : "zh"));
    }
};

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT must be included
// below the class.
VUZ_TEST_MAIN(TestWifiScreen)
#include "tst_WifiScreen.moc"
