/*
 * Drives the guest Wi-Fi settings screen as a user would, against a simulated router, and checks
 * both what the screen shows and what it sends. A case seeds the router's guest settings, pushes
 * the screen and waits until its requests are answered; then it clicks, types and saves, and
 * compares widgets, toasts, the request log and the depth of the screen stack. One harness is
 * shared by all cases, so cleanup has to put back the clock, the faults and the network type. The
 * manual clock lets the delayed close after a save be stepped to the millisecond.
 */
#include "support/TestMain.h"

#include <QKeyEvent>

#include "SettingsTestKit.h"
#include "core/XolUtils.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "settings/GuestWiFiRules.h"
#include "settings/GuestWiFiViewController.h"
#include "shell/Dialog.h"

using namespace settingstest;

// Lets a fault be a column of the saveFails table, since test data travels through QVariant.
Q_DECLARE_METATYPE(sim::Fault)

namespace {

// Sends one key press per character, so the field accepts or refuses each one by itself, as with
// real typing. A refused character doesn't stop the ones after it.
void type(platform::TextField* field, const QString& keys) {
    field->becomeFirstResponder();
    for (const QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

// Empties the field directly and then types, so the new text still goes through the key handling.
// An empty text sends no keys and just leaves the field empty.
void replace(platform::TextField* field, const QString& text) {
    field->setText(QString());
    type(field, text);
}

// Judges the choice by the picture on display, not by a flag of the screen, so a radio button that
// was not redrawn is noticed.
bool radioOn(platform::ImageView* view) {
    return view->image() == platform::imageNamed("personal_radio_btn_on.png");
}

} // namespace

// The guest Wi-Fi screen against the simulated router.
class TestGuestWifiScreen : public QObject {
    Q_OBJECT
    SettingsHarness h;

    // The screen on top with the router's answer shown; the router's guest
    // settings are these.
    GuestWiFiViewController* open(const QVariantMap& guest, bool english = true) {
        if (!h.homeReady(Session::Admin, english))
            return nullptr;
        // Set before the push, because the screen asks for these settings as it opens. The map is
        // replaced whole, so a key left out of guest is missing for the router too.
        h.setRouter([&](sim::SimRouterState& s) { s.guestWifi = guest; });
        KivRazAvIvUIOps::pushToViewController(h.screens.makeGuestWiFiViewController());
        auto* screen = qobject_cast<GuestWiFiViewController*>(h.top());
        // The order matters: a null screen ends the chain before idle would use it.
        return screen && h.onScreen() && idle(screen) ? screen : nullptr;
    }
    // Every request of the screen answered (a screen that went counts as idle).
    static bool idle(GuestWiFiViewController* screen) {
        // Processing events may delete the screen; the guarded pointer then turns null instead of
        // dangling.
        QPointer<GuestWiFiViewController> alive = screen;
        QDeadlineTimer deadline(5000);
        while (alive && alive->api()->requestCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // False only when the screen still lives and has requests open after the 5 seconds.
        return !alive || alive->api()->requestCount() == 0;
    }
    // Returns whether the requests have ended, not whether the save succeeded. A save refused by
    // the screen's own checks sends nothing, so callers look at the toast and the log for the
    // outcome.
    bool save(GuestWiFiViewController* screen) {
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        return idle(screen);
    }
    // By default an encrypted network ("0") that is switched on, with a password and a duration
    // that pass the save's checks.
    static QVariantMap guest(const QString& crypt = "0", const QString& enable = "1") {
        return {{"name", "Home-Guest"},
                {"password", "guestpass"},
                {"on_duration", "4"},
                {"crypt_type", crypt},
                {"enable_wifi", enable}};
    }
    // An empty map stands for "nothing sent", so a comparison fails cleanly instead of calling
    // last() on an empty list.
    QVariantMap sentBody() {
        const QList<sim::ReceivedRequest> sent = h.sim.log().withCommand("set_guest_wifi");
        return sent.isEmpty() ? QVariantMap() : sent.last().json();
    }

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void cleanup() {
        // A save's close still waiting runs and lets its screen go.
        if (platform::Timing::isManualClock())
            platform::Timing::advance(GuestWiFiViewController::kCloseDelayMs);
        // Deferred deletes are delivered explicitly here, as plain event processing may leave them
        // queued. This comes after the clock step, which can close a screen and so queue its
        // deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::Timing::setManualClock(false);
        h.sim.faults().clear();
        // Needed when saveFails stops at a failed check while the network is still set to None.
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
    }
    void cleanupTestCase() { h.finish(); }

    void screenshots_data() {
        QTest::addColumn<QString>("crypt");
        QTest::addColumn<bool>("english");
        for (bool english : {true, false}) {
            QTest::addRow("encrypted_%s", english ? "en" : "zh") << "0" << english;
            QTest::addRow("open_%s", english ? "en" : "zh") << "1" << english;
        }
    }
    void screenshots() {
        QFETCH(QString, crypt);
        QFETCH(bool, english);
        QVERIFY(open(guest(crypt), english));
        // The row's tag becomes part of the picture's name, for example guest_wifi_encrypted_en.
        h.shoot(QStringLiteral("guest_wifi_%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    // The answer shown: values in their text form, the protection choice and
    // the switch; missing keys as the router leaves them out.
    void shows_data() {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("on");
        QTest::newRow("open, on") << guest("1", "1") << "Home-Guest"
                                  << "4" << true << true;
        // The same kinds of values as numbers instead of text: 24 must show as "24", and 1 must
        // count as open and as on.
        QTest::newRow("numbers") << QVariantMap{{"name", "G"},
                                                {"on_duration", 24},
                                                {"crypt_type", 1},
                                                {"enable_wifi", 1}}
                                 << "G"
                                 << "24" << true << true;
        // Without a type the screen falls back to encrypted, and without a switch value to off.
        QTest::newRow("no name, type or switch")
            << QVariantMap{{"password", "x"}, {"on_duration", "4"}} << ""
            << "4" << false << false;
    }
    void shows() {
        QFETCH(QVariantMap, answer);
        QFETCH(QString, name);
        QFETCH(QString, duration);
        QFETCH(bool, open);
        QFETCH(bool, on);
        // The fetched bool named open hides the method, hence this->.
        GuestWiFiViewController* screen = this->open(answer);
        QVERIFY(screen);
        QCOMPARE(screen->nameLabel()->text(), name);
        QCOMPARE(screen->durationField()->text(), duration);
        QCOMPARE(screen->cryptType(), open ? QStringLiteral("1") : QStringLiteral("0"));
        // With the password row hidden, the rows below it move up by 50, from 222 to 172.
        QCOMPARE(screen->moveTopSpace(), open ? 172.0 : 222.0);
        QCOMPARE(platform::frame(screen->lowerRows()).top(), screen->moveTopSpace());
        QCOMPARE(screen->passwordRow()->isHidden(), open);
        QCOMPARE(radioOn(screen->openRadio()), open);
        QCOMPARE(radioOn(screen->encryptedRadio()), !open);
        QCOMPARE(screen->wifiSwitch()->isOn(), on);
        QVERIFY(screen->passwordField()->isSecureTextEntry());

        // The choices switch back and forth; open keeps the password.
        QTest::mouseClick(screen->encryptedChoice(), Qt::LeftButton);
        QCOMPARE(screen->cryptType(), QStringLiteral("0"));
        QTest::mouseClick(screen->openChoice(), Qt::LeftButton);
        QCOMPARE(screen->cryptType(), QStringLiteral("1"));
        QVERIFY(screen->passwordRow()->isHidden());
        // In the row without a password key, both sides are empty text.
        QCOMPARE(screen->passwordField()->text(), answer.value("password").toString());
    }

    // The duration takes digits only: an edit bringing anything else is
    // refused whole.
    void durationTakesDigits() {
        GuestWiFiViewController* screen = open(guest());
        QVERIFY(screen);
        platform::TextField* field = screen->durationField();
        // Five key presses, of which "a", "." and "-" are refused one by one, leaving 12.
        replace(field, "1a.-2");
        QCOMPARE(field->text(), QStringLiteral("12"));
        // Inserting "3x" at the end of "12" fails as a whole; the digit 3 is not kept.
        QVERIFY(!screen->shouldChangeCharacters(field, {2, 0}, "3x"));
        // An empty replacement is a deletion and must pass, or the field could not be cleared.
        QVERIFY(screen->shouldChangeCharacters(field, {0, 2}, ""));
        // The digit rule holds for the duration field alone.
        QVERIFY(screen->shouldChangeCharacters(screen->passwordField(), {0, 0}, "a,b"));
    }

    // The save's checks in order, whatever the switch; what goes out.
    void saveChecks_data() {
        // An empty toastKey marks a row whose save goes out.
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("toastKey");
        QTest::newRow("7 characters") << false << true << "1234567"
                                      << "4"
                                      << "wifi_pass_less_than_8";
        // Both values are bad here, so the toast shows which check runs first.
        QTest::newRow("password before duration") << false << true << "1234567"
                                                  << ""
                                                  << "wifi_pass_less_than_8";
        QTest::newRow("off still checks") << false << false << "short"
                                          << "4"
                                          << "wifi_pass_less_than_8";
        QTest::newRow("8 characters") << false << true << "12345678"
                                      << "4"
                                      << "";
        QTest::newRow("open, no password") << true << true << ""
                                           << "4"
                                           << "";
        QTest::newRow("no duration") << true << true << ""
                                     << ""
                                     << "guest_open_time_limit";
        QTest::newRow("0 hours") << true << true << ""
                                 << "0"
                                 << "guest_open_time_limit";
        QTest::newRow("73 hours") << true << true << ""
                                  << "73"
                                  << "guest_open_time_limit_max";
        // Too large for a 64-bit integer; it must still count as above the maximum, not as 0 from
        // a failed conversion.
        QTest::newRow("huge") << true << false << ""
                              << "99999999999999999999999"
                              << "guest_open_time_limit_max";
        // With the 73 and 0 rows, this one and the next fix the accepted range at 1 to 72, both
        // ends included.
        QTest::newRow("72 hours") << true << true << ""
                                  << "72"
                                  << "";
        QTest::newRow("1 hour") << true << false << ""
                                << "1"
                                << "";
        // Accepted as 7 hours, but sent as typed, "007".
        QTest::newRow("leading zeros") << true << true << ""
                                       << "007"
                                       << "";
    }
    void saveChecks() {
        QFETCH(bool, open);
        QFETCH(bool, on);
        QFETCH(QString, password);
        QFETCH(QString, duration);
        QFETCH(QString, toastKey);
        GuestWiFiViewController* screen = this->open(guest("0", "1"));
        QVERIFY(screen);
        // A success's close waits for this clock, which cleanup runs: on real
        // time it came (with its restart toast) in a later case.
        platform::Timing::setManualClock(true);
        if (open)
            QTest::mouseClick(screen->openChoice(), Qt::LeftButton);
        screen->wifiSwitch()->setOn(on);
        replace(screen->passwordField(), password);
        replace(screen->durationField(), duration);
        QVERIFY(save(screen));
        if (!toastKey.isEmpty()) {
            QCOMPARE(h.lastToast(), platform::localized(toastKey));
            QCOMPARE(h.count("set_guest_wifi"), 0);
            return;
        }
        // The maps are compared whole, so an extra key such as the name would fail. Values go out
        // as text, and an open network still sends its password, here empty.
        const QVariantMap body{{"enable_wifi", on ? "1" : "0"},
                               {"password", password},
                               {"on_duration", duration},
                               {"crypt_type", open ? "1" : "0"}};
        QCOMPARE(sentBody(), body);
        QCOMPARE(h.lastToast(), platform::localized("save_success"));
    }

    // Every answer but a complete success, and a save with no network to
    // go over: its text, the screen stays.
    void saveFails_data() {
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("toast");
        QTest::newRow("31209 shows the text of 3")
            << sim::Fault::code("31209") << true << QString("#3");
        QTest::newRow("other code") << sim::Fault::code("31005") << true << QString("#31005");
        QTest::newRow("HTTP 500 without a code")
            << sim::Fault::status(500) << true << QString("error_network_error");
        QTest::newRow("dropped") << sim::Fault::dropped() << true << QString("error_network_error");
        QTest::newRow("no network") << sim::Fault() << false << QString("error_network_error");
    }
    void saveFails() {
        QFETCH(sim::Fault, fault);
        QFETCH(bool, network);
        QFETCH(QString, toast);
        GuestWiFiViewController* screen = open(guest());
        QVERIFY(screen);
        h.sim.faults().set("set_guest_wifi", fault);
        platform::Timing::setManualClock(true);
        h.sim.log().clear();
        // Cut only now, since the screen needed the router's answer to open.
        if (!network)
            platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
        QVERIFY(save(screen));
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        QCOMPARE(h.count("set_guest_wifi"), network ? 1 : 0);
        QCOMPARE(h.lastToast(), expectedText(toast));
        // Steps over the full close delay, to prove that a failed save has not scheduled a close.
        platform::Timing::advance(GuestWiFiViewController::kCloseDelayMs);
        QCOMPARE(h.top(), screen);
        QVERIFY(!screen->progress()->progressView() ||
                !screen->progress()->progressView()->isShowing());
        QCOMPARE(screen->durationField()->text(), QStringLiteral("4"));
    }

    // A success closes the screen 1.0 s later, then tells of a network
    // restart; a user who left meanwhile still hears of it.
    void saveCloses_data() {
        QTest::addColumn<bool>("switchOff");
        QTest::addColumn<bool>("leaveFirst");
        QTest::newRow("no restart") << false << false;
        QTest::newRow("restart") << true << false;
        QTest::newRow("left during the wait") << true << true;
    }
    void saveCloses() {
        QFETCH(bool, switchOff);
        QFETCH(bool, leaveFirst);
        GuestWiFiViewController* screen = open(guest("0", "1"));
        QVERIFY(screen);
        // The simulated router restarts its network when the switch changes.
        screen->wifiSwitch()->setOn(!switchOff);
        platform::Timing::setManualClock(true);
        QVERIFY(save(screen));
        QCOMPARE(h.lastToast(), platform::localized("save_success"));
        QPointer<GuestWiFiViewController> alive = screen;
        if (leaveFirst) {
            screen->OnGuestWiFiViewToBack();
            QCoreApplication::processEvents();
        }
        platform::Timing::advance(GuestWiFiViewController::kCloseDelayMs - 1);
        // One millisecond early the screen is still on the stack, depth 2, unless the user has
        // already left it.
        QCOMPARE(h.depth(), leaveFirst ? 1 : 2);
        platform::Timing::advance(1);
        QCoreApplication::processEvents();
        // For the user who left, the depth stays 1: the late close must not pop the screen
        // underneath as well.
        QCOMPARE(h.depth(), 1);
        // Searches the whole list of toasts, so the order of the restart toast and the success
        // toast doesn't matter.
        QCOMPARE(h.toasts().contains(platform::localized("network_restart")), switchOff);
        // The screen may be freed a little later through the event loop, so this waits instead of
        // checking once.
        QTRY_VERIFY(!alive);
    }
};

VUZ_TEST_MAIN(TestGuestWifiScreen)
#include "tst_GuestWifiScreen.moc"
