/*
 * Tests the administrator password change on two levels. The text rules are called directly and
 * answer with a message key, empty when the text is accepted. The screen is driven through the
 * settings harness against the simulated router: open() starts an administrator session and pushes
 * the screen, then submit() types, clicks and waits for the request to end. Results are read from
 * the last toast, the router's request log and the saved sign-in. The tests share one harness, so
 * cleanup() takes back what a test left in the simulator.
 */
#include "support/TestMain.h"

#include "core/SettingsKeys.h"

#include <QCryptographicHash>
#include <QKeyEvent>

#include "SettingsTestKit.h"
#include "core/Env.h"
#include "core/XolUtils.h"
#include "platform/ui/Button.h"
#include "settings/SettingAdminPassRules.h"
#include "settings/SettingAdminPassVC.h"
#include "shell/WidgetTestKit.h"

using namespace settingstest;

// Lets the failure table hold a fault in a column of its own type and QFETCH read it back.
Q_DECLARE_METATYPE(sim::Fault)

namespace {

// Lower-case hex of the digest over the UTF-8 bytes, the form the request bodies are compared
// with.
QString md5(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Sends one key press per UTF-16 unit, so the text passes the field's own key handling, which
// setting the text would go round. The key code is unknown on purpose: the character travels in
// the event's text. Nothing clears the field first.
void type(platform::TextField* field, const QString& keys) {
    field->becomeFirstResponder();
    for (const QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

} // namespace

// The administrator password: the rules in their order, the submit checks,
// and the router's answers against the simulated router.
class TestAdminPassword : public QObject {
    Q_OBJECT
    SettingsHarness h;

    // The simulator's state is read under its lock, and the text is returned by value, so the
    // caller needs no lock.
    QString adminPassword() {
        std::lock_guard guard(h.sim.stateLock());
        return h.sim.router().adminPassword;
    }
    // homeReady() resets phone and cloud first, so a test can open the screen without regard to
    // the one before. Null means that the home page failed, another screen is on top or the push
    // did not finish in time; callers check for it before going on.
    SettingAdminPassVC* open(bool english = true) {
        if (!h.homeReady(Session::Admin, english))
            return nullptr;
        KivRazAvIvUIOps::pushToViewController(h.screens.makeSettingAdminPassVC());
        auto* screen = qobject_cast<SettingAdminPassVC*>(h.top());
        return screen && h.onScreen() ? screen : nullptr;
    }
    bool submit(SettingAdminPassVC* screen, const QString& oldPwd, const QString& newPwd) {
        type(screen->oldField(), oldPwd);
        type(screen->newField(), newPwd);
        QTest::mouseClick(screen->submitButton(), Qt::LeftButton);
        // A successful change closes the screen while events are processed here, which may delete
        // it. The guarded pointer then turns null, and a vanished screen counts as finished. With
        // a refused text no request is pending, so the wait ends at once.
        QPointer<SettingAdminPassVC> alive = screen;
        QDeadlineTimer deadline(5000);
        while (alive && alive->api()->requestCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !alive || alive->api()->requestCount() == 0;
    }

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void cleanup() {
        // This runs after each data row as well, so a fault set for one row cannot answer the next
        // one's request.
        h.sim.faults().clear();
        // The simulated router's password as every test signs in with it.
        h.setRouter([](sim::SimRouterState& s) { s.adminDigest.reset(); });
    }
    void cleanupTestCase() { h.finish(); }

    // The rules in order; lengths in UTF-16 units.
    void rules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        const QString ok;
        const QChar smiley[] = {QChar(0xD83D), QChar(0xDE00)}; // one character, two units
        const QString pair(smiley, 2);
        QTest::newRow("empty") << ""
                               << "admin_pass_is_no_null";
        QTest::newRow("5 units") << "abcde"
                                 << "admin_pass_less_than_6";
        QTest::newRow("6 units") << "abcdef" << ok;
        QTest::newRow("32 units") << QString(32, u'a') << ok;
        QTest::newRow("33 units") << QString(33, u'a') << "admin_pass_more_than_32";
        // This text breaks two rules, being 40 units long and holding a comma; the expected key
        // shows that length is judged before characters.
        QTest::newRow("40 with a comma") << QString(39, u'a') + ","
                                         << "admin_pass_more_than_32";
        // Spaces count like other characters and are not trimmed before the length is taken.
        QTest::newRow("six spaces") << "      " << ok;
        QTest::newRow("comma") << "abc,def"
                               << "admin_pass_comma_and_quote_limit";
        QTest::newRow("full-width comma") << QString("abc") + QChar(0xFF0C) + "def"
                                          << "admin_pass_comma_and_quote_limit";
        QTest::newRow("straight quote") << "abc\"def"
                                        << "admin_pass_comma_and_quote_limit";
        QTest::newRow("curly quote") << QString("abc") + QChar(0x2019) + "def"
                                     << "admin_pass_comma_and_quote_limit";
        // Both bounds of the refused range are exclusive: U+4E00 and U+9FFF themselves pass, while
        // their inner neighbours U+4E01 and U+9FFE are refused.
        QTest::newRow("U+4E00 passes") << QString("abcde") + QChar(0x4E00) << ok;
        QTest::newRow("U+9FFF passes") << QString("abcde") + QChar(0x9FFF) << ok;
        QTest::newRow("U+4E8C") << QString("abcde") + QChar(0x4E8C) << "admin_pass_have_chinese";
        QTest::newRow("U+4E01") << QString("abcde") + QChar(0x4E01) << "admin_pass_have_chinese";
        QTest::newRow("U+9FFE") << QString("abcde") + QChar(0x9FFE) << "admin_pass_have_chinese";
        // The pair adds two units: 4 + 2 = 6 just reaches the minimum, 3 + 2 = 5 misses it, and 31
        // + 2 = 33 exceeds the maximum of 32.
        QTest::newRow("non-BMP counts 2: 6") << "abcd" + pair << ok;
        QTest::newRow("non-BMP counts 2: 5") << "abc" + pair << "admin_pass_less_than_6";
        QTest::newRow("non-BMP counts 2: 33")
            << QString(31, u'a') + pair << "admin_pass_more_than_32";
    }
    void rules() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(SettingAdminPassRules::passwordRejection(text), key);
    }

    // The old text first, then the new one, then their equality.
    void submitChecks_data() {
        QTest::addColumn<QString>("oldPwd");
        QTest::addColumn<QString>("newPwd");
        QTest::addColumn<QString>("key");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "admin_pass_is_no_null";
        QTest::newRow("old short, new bad") << "abc"
                                            << "x,y"
                                            << "admin_pass_less_than_6";
        // Six units long, so the new text passes the length rule and is refused for its comma.
        QTest::newRow("new bad") << "abcdef"
                                 << "x,yzzz"
                                 << "admin_pass_comma_and_quote_limit";
        // Both texts pass the rules on their own, so only the comparison between them can refuse
        // this pair.
        QTest::newRow("equal") << "abcdef"
                               << "abcdef"
                               << "new_pass_same_as_old_pass";
        QTest::newRow("letter case differs") << "abcdef"
                                             << "ABCDEF" << QString();
    }
    void submitChecks() {
        QFETCH(QString, oldPwd);
        QFETCH(QString, newPwd);
        QFETCH(QString, key);
        QCOMPARE(SettingAdminPassRules::submitRejection(oldPwd, newPwd), key);
    }

    void screenshots_data() { addLanguageRows(); }
    void screenshots() {
        QFETCH(bool, english);
        SettingAdminPassVC* screen = open(english);
        QVERIFY(screen);
        QVERIFY(widgettest::placeholderReadsWhole(screen->oldField()));
        QVERIFY(widgettest::placeholderReadsWhole(screen->newField()));
        type(screen->oldField(), "admin123");
        screen->showOldPwdBtnPress();
        type(screen->newField(), "secret99");
        h.shoot(QStringLiteral("admin_password_") + (english ? "en" : "zh"));
    }

    // A refused text sends nothing; the texts stay.
    void refusedSendsNothing() {
        SettingAdminPassVC* screen = open();
        QVERIFY(screen);
        QVERIFY(submit(screen, "abc", "secret99"));
        QCOMPARE(h.lastToast(), platform::localized("admin_pass_less_than_6"));
        QCOMPARE(h.count("admin_passwd_change"), 0);
        QCOMPARE(screen->oldField()->text(), QStringLiteral("abc"));
        QCOMPARE(h.top(), screen);
    }

    // A change: digests sent, the toast, back, and the saved sign-in now
    // carries the new password, so the next automatic sign-in succeeds.
    void success() {
        SettingAdminPassVC* screen = open();
        QVERIFY(screen);
        const QString oldPwd = adminPassword();
        QVERIFY(submit(screen, oldPwd, "Secret 99"));
        const QVariantMap body = h.sim.log().withCommand("admin_passwd_change").last().json();
        // The whole body is compared, so an extra field or a password sent as typed would fail
        // here too.
        QCOMPARE(body,
                 (QVariantMap{{"old_password", md5(oldPwd)}, {"new_password", md5("Secret 99")}}));
        QCOMPARE(h.lastToast(), platform::localized("response_modify_admin_password_success"));
        QCOMPARE(h.depth(), 1);
        Env& env = Env::sharedEnv();
        // The saved value is the text as typed; the sign-in below sends its digest.
        QCOMPARE(env.getValueForKey(SettingsKeys::kCurrentLoginPassword).toString(),
                 QStringLiteral("Secret 99"));

        // The launch signed in as well, so the log is emptied to make the one login_p counted
        // below the automatic sign-in's.
        h.sim.log().clear();
        h.app->doAutoLogin();
        QVERIFY(h.answered());
        QTRY_COMPARE(h.count("login_p"), 1);
        QTRY_VERIFY(!env.token().isEmpty());
        QCOMPARE(h.sim.log().withCommand("login_p").last().json().value("password").toString(),
                 md5("Secret 99"));
    }

    // Every other answer: its text, the screen stays, nothing saved; no
    // shared reaction (an ended session stays signed in).
    void failure_data() {
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<QString>("toast");
        // Code 31049 has a text of its own on this screen, 31221 shows the text of the shared code
        // table, and the answers without a code share the network error.
        QTest::newRow("31049") << sim::Fault::code("31049") << QString("old_pass_have_error");
        QTest::newRow("31221") << sim::Fault::code("31221") << QString("#31221");
        QTest::newRow("HTTP 500 without a code")
            << sim::Fault::status(500) << QString("error_network_error");
        QTest::newRow("no JSON") << sim::Fault::rawBody("done") << QString("error_network_error");
        QTest::newRow("dropped") << sim::Fault::dropped() << QString("error_network_error");
    }
    void failure() {
        QFETCH(sim::Fault, fault);
        QFETCH(QString, toast);
        SettingAdminPassVC* screen = open();
        QVERIFY(screen);
        // The fault is bound to this one command and set once the screen is open, so the launch
        // and the sign-in run undisturbed.
        h.sim.faults().set("admin_passwd_change", fault);
        // The old password is the right one and the new one passes the rules, so the failure can
        // come from the fault alone.
        QVERIFY(submit(screen, adminPassword(), "secret99"));
        QCOMPARE(h.lastToast(), expectedText(toast));
        QCOMPARE(h.top(), screen);
        Env& env = Env::sharedEnv();
        QCOMPARE(env.getValueForKey(SettingsKeys::kCurrentLoginPassword).toString(),
                 adminPassword());
        QVERIFY(!env.token().isEmpty());
    }
};

VUZ_TEST_MAIN(TestAdminPassword)
#include "tst_AdminPassword.moc"
