/*
 * Drives the administrator's login through the app's own screens against a simulated router, from
 * the click on the login screen to what ends up in storage. A test starts signed out, walks to the
 * login with openAdminLogin, and lets a fault set on the login_p call shape the answer. It then
 * compares the request log, the toasts, the screen stack and the stored settings. Network, router
 * and fault have to be in place before the login button is clicked, because the click itself
 * decides whether anything is sent. The remaining tests cover the masked field, its eye button and
 * the look of the screen.
 */
#include "AccountTestKit.h"
#include "accounts/KivLoginForAdminUserVC.h"
#include "accounts/KivLoginViewController.h"
#include "accounts/KivUserBindVC.h"
#include "api/VuzAvuruzApi.h"
#include "core/SettingsKeys.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/TextField.h"

#include <QDir>
#include <QFile>

// Lets a fault travel through QVariant, which addColumn and QFETCH use for the table's values.
Q_DECLARE_METATYPE(sim::Fault)

using accounttest::text;
using platform::NetworkMonitor;

class TestAdminLogin : public QObject {
    Q_OBJECT

    accounttest::Phone phone;

    // The administrator's login, opened from the login screen as a user would.
    KivLoginForAdminUserVC* openAdminLogin() {
        // The cast gives null when another screen is on top, so callers check the result and fail
        // there instead of crashing.
        auto* login = qobject_cast<KivLoginViewController*>(phone.top());
        if (!login)
            return nullptr;
        // The top of the stack is read straight after the click, so the new screen has to be in
        // place by then.
        accounttest::Phone::instantly(
            [login] { QTest::mouseClick(login->adminLoginBnt, Qt::LeftButton); });
        return qobject_cast<KivLoginForAdminUserVC*>(phone.top());
    }

    // Builds the path without creating the folder: adminLogin removes it first and then checks
    // whether the login made it.
    static QString adminFolder() {
        return Env::sharedEnv().getAppFolderPrefix() + "/" + Env::accountFolderName("admin");
    }

private slots:
    // A failure here makes Qt Test skip all the test functions, so the simulator's own error text
    // is given as the message.
    void initTestCase() { QVERIFY2(phone.start(), qPrintable(phone.h.sim.error())); }
    void init() { phone.startSignedOut(); }
    void cleanup() { phone.finish(); }

    // The column sent tells whether a login_p request must reach the router; rows with false are
    // refused on the phone, before any request.
    void adminLogin_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("routerFound");
        QTest::addColumn<bool>("network");
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("toast"); // "" for none
        QTest::addColumn<bool>("signedIn");
        const QString right = QStringLiteral("admin123");
        const sim::Fault none;
        const QString networkError = text("error_network_error");

        // Password and router are both missing, and the prompt for the password is expected: the
        // field is checked before the router.
        QTest::newRow("empty password, no router either")
            << "" << false << true << none << false << text("prompt_please_input_user_password")
            << false;
        QTest::newRow("no router") << right << false << true << none << false
                                   << text("init_setting_no_discover_router") << false;
        QTest::newRow("wrong password") << "wrong" << true << true << none << true
                                        << platform::localized("31004", "ErrorCodes") << false;
        QTest::newRow("right password") << right << true << true << none << true << "" << true;
        QTest::newRow("200 without a token")
            << right << true << true << sim::Fault::without({"access_token"}) << true
            << text("admin_login_no_session") << false;
        // 4 * 1024 * 1024 is 4194304 characters: a token that long counts as no session and gives
        // the same text as a missing one.
        QTest::newRow("200 with a 4 MB token")
            << right << true << true
            << sim::Fault::with({{"access_token", QString(4 * 1024 * 1024, u't')}}) << true
            << text("admin_login_no_session") << false;
        sim::Fault unknownCode = sim::Fault::code("39999");
        unknownCode.httpStatus = 403;
        QTest::newRow("code missing from the table shows as itself")
            << right << true << true << unknownCode << true << "39999" << false;
        // With neither a token nor an error code there is nothing to show: the login fails without
        // a toast, and the screen stays.
        sim::Fault bare = sim::Fault::without({"access_token", "error_code"});
        bare.httpStatus = 500;
        QTest::newRow("server error without a code")
            << right << true << true << bare << true << "" << false;
        // The dropped request still reaches the log, so sent is true; the row without network
        // shows the same toast but sends nothing.
        QTest::newRow("transport failure")
            << right << true << true << sim::Fault::dropped() << true << networkError << false;
        QTest::newRow("no network")
            << right << true << false << none << false << networkError << false;
    }
    void adminLogin() {
        QFETCH(QString, password);
        QFETCH(bool, routerFound);
        QFETCH(bool, network);
        QFETCH(sim::Fault, fault);
        QFETCH(bool, sent);
        QFETCH(QString, toast);
        QFETCH(bool, signedIn);
        Env& env = Env::sharedEnv();
        // What the administrator's login must leave alone (the home page keeps a
        // bound MAC that its router reports).
        const QList<LoginedUserAccount> remembered{{"user@example.com", "pw"}};
        env.saveLoginedUserAccount(remembered);
        const QString boundMac = phone.h.sim.router().mac;
        env.updateObject(boundMac, SettingsKeys::kRidIrurBindRouterMac);
        // A folder left by an earlier row would make the check for a new one pass without a login.
        QDir(adminFolder()).removeRecursively();
        // A network change forgets the router: the row's router is found after it.
        NetworkMonitor::instance().setType(network ? NetworkMonitor::WiFi : NetworkMonitor::None);
        phone.routerFound(routerFound);
        phone.h.sim.faults().set(QStringLiteral("login_p"), fault);

        // A successful login destroys the screen, and the QPointer then turns null, which the wait
        // below relies on.
        QPointer<KivLoginForAdminUserVC> screen = openAdminLogin();
        QVERIFY(screen);
        // The two login screens lie on top of one other; after a successful login just that one is
        // left.
        QCOMPARE(phone.stack().size(), 3);
        QVERIFY(screen->pwdInputField->isSecureTextEntry());
        screen->pwdInputField->setText(password);
        QTest::mouseClick(screen->logInBtn, Qt::LeftButton);
        // Read before the event loop runs again, so the overlay must come up within the click, and
        // must stay away when nothing is sent.
        QCOMPARE(accounttest::overlayShows(screen->popView()), sent);
        // The null test comes first so that api() is not called on a screen that has gone. Rows
        // that send nothing pass at once.
        QTRY_VERIFY_WITH_TIMEOUT(!screen || screen->api()->requestCount() == 0, 5000);
        QCoreApplication::processEvents();

        const auto requests = phone.h.sim.log().withCommand("login_p");
        QCOMPARE(requests.size(), sent ? 1 : 0);
        if (sent) {
            const sim::ReceivedRequest& r = requests.first();
            // The login runs without a session, so no token header may go along, not even an empty
            // one.
            QVERIFY(!r.hasHeader("access_token"));
            QCOMPARE(r.path, QString::fromLatin1(VuzAvuruzApi::kUserServicePath));
            const QVariantMap body = r.json();
            // The password travels as its MD5 in hex; the plain text must not appear anywhere in
            // the body. An empty password would be found in any body, but that row sends nothing
            // and does not get here.
            QCOMPARE(body.value("password").toString(), apptest::md5Hex(password));
            QCOMPARE(body.value("deviceid").toString(), XolUtils::UUIDString());
            QCOMPARE(body.value("mac").toString(), phone.h.sim.router().terminalMac);
            QVERIFY(!r.body.contains(password.toUtf8()));
        }
        // The whole list is compared, so a second toast fails the row as well as a wrong one.
        QCOMPARE(phone.toasts.texts, toast.isEmpty() ? QStringList() : QStringList{toast});

        if (signedIn) {
            // Both login screens have gone; the home page takes the session from Env.
            QCOMPARE(phone.stack().size(), 1);
            QVERIFY(env.isAdmin());
            QVERIFY(!env.token().isEmpty());
            QCOMPARE(apptest::Harness::stored(SettingsKeys::kCurrentUserHasLogout),
                     QStringLiteral("0"));
            // The password belongs in the secure store. The raw bytes of the defaults file are
            // searched to show that neither it nor the token was written there too; the token was
            // checked above not to be empty, as an empty one would be found in any file.
            QCOMPARE(platform::SecureStore::value(SettingsKeys::kCurrentLoginPassword), password);
            QFile defaults(platform::UserDefaults::standard().filePath());
            QVERIFY(defaults.open(QIODevice::ReadOnly));
            const QByteArray stored = defaults.readAll();
            QVERIFY(!stored.contains(password.toUtf8()));
            QVERIFY(!stored.contains(env.token().toUtf8()));
            QVERIFY(QDir(adminFolder()).exists());
        } else {
            // A failed login leaves the same screen on top, without its overlay, and no trace in
            // the settings, the secure store or the file system.
            QCOMPARE(phone.top(), screen);
            QVERIFY(!accounttest::overlayShows(screen->popView()));
            QVERIFY(apptest::Harness::stored(SettingsKeys::kCurrentLoginAccount).isNull());
            QVERIFY(apptest::Harness::stored(SettingsKeys::kAdminAccessToken).isNull());
            QVERIFY(platform::SecureStore::value(SettingsKeys::kCurrentLoginPassword).isEmpty());
            QVERIFY(!QDir(adminFolder()).exists());
        }
        // Checked for both outcomes: a successful login must not touch the remembered accounts or
        // the bound router either.
        QCOMPARE(env.getLoginedUserAccounts(), remembered);
        QCOMPARE(apptest::Harness::stored(SettingsKeys::kRidIrurBindRouterMac), boundMac);
    }

    // Leaving while the answer is on its way: it is never heard, nothing is stored.
    void leavingCancelsTheLogin() {
        phone.h.sim.faults().set(QStringLiteral("login_p"), sim::Fault::delay(300));
        QPointer<KivLoginForAdminUserVC> screen = openAdminLogin();
        QVERIFY(screen);
        screen->pwdInputField->setText(QStringLiteral("admin123"));
        QTest::mouseClick(screen->logInBtn, Qt::LeftButton);
        // Waits until the router has the request, so that leaving interrupts a call under way and
        // not one still to be sent.
        QTRY_COMPARE(phone.h.sim.log().withCommand("login_p").size(), 1);
        QTest::mouseClick(screen->backBtn, Qt::LeftButton);
        // The count is read with no turn of the event loop after the click, so going back has to
        // cancel at once. The screen itself goes a little later, which is why the next wait uses
        // QTRY_VERIFY.
        QCOMPARE(screen->api()->requestCount(), 0);
        QVERIFY(qobject_cast<KivLoginViewController*>(phone.top()));
        QTRY_VERIFY(!screen);
        QVERIFY(phone.toasts.texts.isEmpty());
        QVERIFY(apptest::Harness::stored(SettingsKeys::kAdminAccessToken).isNull());
    }

    void eyeShowsAndMasksThePassword() {
        auto* screen = openAdminLogin();
        QVERIFY(screen);
        auto eye = [&] { return screen->showPwdBtn->currentBackgroundImage(); };
        QCOMPARE(eye(), platform::imageNamed("eye_off"));
        // The field is put into editing first, so that the check after the click proves that the
        // eye button ends it.
        screen->pwdInputField->becomeFirstResponder();
        QTest::mouseClick(screen->showPwdBtn, Qt::LeftButton);
        QVERIFY(!screen->pwdInputField->isSecureTextEntry());
        QVERIFY(!screen->pwdInputField->isEditing());
        QCOMPARE(eye(), platform::imageNamed("eye_on"));
        QTest::mouseClick(screen->showPwdBtn, Qt::LeftButton);
        QVERIFY(screen->pwdInputField->isSecureTextEntry());
        QCOMPARE(eye(), platform::imageNamed("eye_off"));
    }

    // A masked field that already holds text is edited, not replaced; the
    // caret goes to the end. Once shown, the field edits as usual.
    void maskedPasswordIsEditedInPlace_data() {
        QTest::addColumn<bool>("binding");
        QTest::newRow("administrator login") << false;
        QTest::newRow("binding") << true;
    }
    // Runs the same keystrokes on both screens that have a masked password field, reached through
    // plain pointers so that the steps are written once.
    void maskedPasswordIsEditedInPlace() {
        QFETCH(bool, binding);
        platform::TextField* field = nullptr;
        platform::Button* eye = nullptr;
        if (binding) {
            vuztest::signInCloudSession(phone.h.sim, apptest::Harness::cloudAccount());
            auto* screen = phone.push(new KivUserBindVC);
            QVERIFY(screen);
            field = screen->pwdInputField;
            eye = screen->showPwdBtn;
        } else {
            auto* screen = openAdminLogin();
            QVERIFY(screen);
            field = screen->pwdInputField;
            eye = screen->showPwdBtn;
        }
        QVERIFY(field->isSecureTextEntry());
        field->becomeFirstResponder();
        QTest::keyClicks(field, QStringLiteral("abc"));
        // Giving up the focus and taking it back with text in the field is the moment at which a
        // masked field could start over with the next key.
        field->resignFirstResponder();
        field->becomeFirstResponder();
        field->setCursorPosition(1);
        QTest::keyClicks(field, QStringLiteral("x"));
        // From "abc" with the caret at 1, the x goes in as "axbc" and the caret jumps to 4, the
        // end. Backspace therefore removes the c, not the x.
        QCOMPARE(field->text(), QStringLiteral("axbc"));
        QCOMPARE(field->cursorPosition(), 4);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QStringLiteral("axb"));

        QTest::mouseClick(eye, Qt::LeftButton);
        QVERIFY(!field->isSecureTextEntry());
        // Now unmasked, the caret stays where typing leaves it: the y at 1 turns "axb" into "ayxb"
        // with the caret at 2.
        field->setCursorPosition(1);
        QTest::keyClicks(field, QStringLiteral("y"));
        QCOMPARE(field->text(), QStringLiteral("ayxb"));
        QCOMPARE(field->cursorPosition(), 2);
    }

    void screenshots() {
        for (const bool english : {true, false}) {
            Env::setIsEnglish(english);
            auto* screen = openAdminLogin();
            QVERIFY(screen);
            QTest::keyClicks(screen->pwdInputField, QStringLiteral("admin123"));
            phone.shoot(english ? "admin_login_en" : "admin_login_zh");
            // Going back puts the login screen on top again, which openAdminLogin needs for the
            // second language.
            QTest::mouseClick(screen->backBtn, Qt::LeftButton);
        }
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output is included below it,
// once the class is complete.
VUZ_TEST_MAIN(TestAdminLogin)
#include "tst_AdminLogin.moc"
