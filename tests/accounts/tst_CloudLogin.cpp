/*
 * Drives the cloud login screen with simulated clicks and keys against a simulated cloud, then
 * checks the request sent, the toasts, the screen stack and what was stored. A typical test fills
 * the fields with signIn, waits with answered or a QTRY macro, and reads the result from Env, the
 * settings and the secure store. The drop-down tests start from freshLogin instead, which stores
 * the remembered accounts before it pushes a screen, because the screen is expected to offer the
 * list that is there when it appears. One Phone serves the whole class, and init and cleanup
 * bracket each run so that it begins signed out.
 */
#include "AccountTestKit.h"
#include "accounts/ACDableViewCell.h"
#include "accounts/KivAutoShowAccountView.h"
#include "accounts/KivLoginViewController.h"
#include "accounts/KivRegisterFindPwdVC.h"
#include "accounts/KivUserBindVC.h"
#include "api/VuzAvuruzApi.h"
#include "core/SettingsKeys.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <QDir>

// Qt Test keeps the data tables in QVariants, so these two types must be known to the meta-type
// system before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(sim::Fault)
Q_DECLARE_METATYPE(QList<LoginedUserAccount>)

using accounttest::Phone;
using accounttest::text;
using platform::NetworkMonitor;

namespace {

// Stored as the bound router before each cloudLogin row. A login that fails must leave it in
// place, and one that succeeds must replace it or clear it, so a value left behind by mistake
// shows up.
const QString kOldBoundMac = QStringLiteral("AA:BB:CC:DD:EE:01");

// The remembered accounts the drop-down tests start from, newest first.
QList<LoginedUserAccount> dropDownFixture() {
    QList<LoginedUserAccount> list{
        {"ann@one.org", "Lemon7"}, {"bob@two.org", "hunter2"}, {"13800138000", "pw123456"}};
    for (int i = 1; i <= 5; ++i)
        list.append({QStringLiteral("u%1@x.net").arg(i), QStringLiteral("pw")});
    return list;
}

// Keeps the order of the list and drops the passwords, so that rows on screen can be compared by
// account name.
QStringList accountsOf(const QList<LoginedUserAccount>& list) {
    QStringList out;
    for (const LoginedUserAccount& entry : list)
        out.append(entry.account);
    return out;
}

// The folder a successful login is expected to create for the account. cloudLogin removes it
// beforehand and later takes its existence as a sign of success.
QString folderOf(const QString& account) {
    return Env::sharedEnv().getAppFolderPrefix() + "/" + Env::accountFolderName(account);
}

} // namespace

class TestCloudLogin : public QObject {
    Q_OBJECT

    Phone phone;

    // The tests check this pointer for null before they use it, so a login screen that did not
    // appear ends the test with a failure.
    KivLoginViewController* login() { return phone.login(); }

    // Returns straight after the click without waiting for an answer. Callers rely on that to look
    // at the overlay, or to leave the screen, while the request is still out.
    void signIn(KivLoginViewController* screen, const QString& account, const QString& password) {
        screen->phoneInputField->setText(account);
        screen->pwdInputField->setText(password);
        QTest::mouseClick(screen->loginBtn, Qt::LeftButton);
    }

    // Waits until the screen's login has been answered (or the screen has gone).
    static bool answered(const QPointer<KivLoginViewController>& screen) {
        // Five seconds bound the wait, so an answer that stays away makes the caller's QVERIFY
        // fail instead of hanging the run.
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            // A successful login takes the screen away, and the guarded pointer is then null, so
            // it has to be tested before api() is called. A login refused before sending has no
            // request either and returns true on the first pass.
            if (!screen || screen->api()->requestCount() == 0) {
                // One more turn of the event loop lets events posted by the answer run before the
                // caller compares anything.
                QCoreApplication::processEvents();
                return true;
            }
            // Handles pending events for up to 20 ms at a time, so the deadline and the two
            // conditions above are looked at again often.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return false;
    }

    // A login screen that has come on screen with the given remembered accounts.
    KivLoginViewController* freshLogin(const QList<LoginedUserAccount>& remembered) {
        // The list has to be stored before the push. An empty list is allowed and leads to a
        // screen without a drop-down, which dropDownRows checks at its end.
        Env::sharedEnv().saveLoginedUserAccount(remembered);
        Phone::instantly([] { KivRazAvIvUIOps::pushToLogInView(); });
        return login();
    }

    // Reads the view's current matches, not its visible cells, so rows scrolled out of sight count
    // too. After freshLogin with the full fixture and a tap on the arrow this gives eight names.
    // The screen must have a showAccountView.
    static QStringList listed(KivLoginViewController* screen) {
        return accountsOf(screen->showAccountView->suggestionsArray);
    }

    // Rows live in section 0 and count from the top of what is listed now, not of what is stored:
    // after a filter or a deletion the same index can mean another account.
    static ACDableViewCell* row(KivLoginViewController* screen, int index) {
        return qobject_cast<ACDableViewCell*>(
            screen->showAccountView->suggestionsTable->cellForRow({0, index}));
    }

    // Sends key events instead of setting the text, so that the field reacts as it does to a user.
    // keyClicks types characters, which is why the "\b" step is turned into a Backspace key: "o",
    // "n", "\b" leaves "o" in the field.
    static void typeInto(platform::TextField* field, const QString& keys) {
        field->becomeFirstResponder();
        if (keys == QLatin1String("\b"))
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, keys);
    }

private slots:
    // The account whose password is three blanks exists for the cloudLogin row that shows blanks
    // are sent as typed. The simulator has to be running before an account can be added to it.
    void initTestCase() {
        QVERIFY2(phone.start(), qPrintable(phone.h.sim.error()));
        phone.addCloudAccount(QStringLiteral("blank@example.com"), QStringLiteral("   "), true);
    }
    // Qt Test runs init and cleanup around each data row, not just around each test function, and
    // runs cleanup after a failed row as well.
    void init() { phone.startSignedOut(); }
    void cleanup() { phone.finish(); }

    // The column sent tells whether a request leaves the app, and signedIn whether a session is
    // opened. bindFollows has a meaning just for rows that sign in, because the test returns
    // before reading it in the others.
    void cloudLogin_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("network");
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("toast"); // "" for none
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("bindFollows");
        const QString email = apptest::Harness::cloudAccount();
        const QString right = apptest::Harness::cloudPassword();
        const sim::Fault none;
        // Qt Test calls a data function once, before init runs for its first row, so these texts
        // are looked up in the language in force at that moment.
        const QString invalid = text("prompt_input_valid_account");
        const QString wrong = platform::localized("31011", "ErrorCodes");

        // One digit short of the eleven in 13800138000. Like the next two rows it is stopped by
        // the screen's own check, so no request is made and the fault column stays unused.
        QTest::newRow("ten-digit number")
            << "1380013800" << right << true << none << false << invalid << false << false;
        QTest::newRow("letters without @")
            << "userexample.com" << right << true << none << false << invalid << false << false;
        // The account is valid here, so the message is about the password and differs from the one
        // in the two rows above.
        QTest::newRow("empty password")
            << email << "" << true << none << false << text("prompt_please_input_user_password")
            << false << false;
        // Just an empty password is refused on the spot. Three blanks are neither trimmed nor
        // taken for empty: they reach the cloud, match the account made in initTestCase and sign
        // in.
        QTest::newRow("a password of blanks is sent")
            << "blank@example.com"
            << "   " << true << none << true << "" << true << false;
        // No fault is set: the simulated cloud refuses the password itself, and the toast is the
        // ErrorCodes text for 31011.
        QTest::newRow("wrong password")
            << email << "wrong" << true << none << true << wrong << false << false;
        // Where the ErrorCodes table has no text for a code, the user sees the code itself, here
        // the digits 39999.
        sim::Fault unknownCode = sim::Fault::code("39999");
        unknownCode.httpStatus = 403;
        QTest::newRow("code missing from the table shows as itself")
            << email << right << true << unknownCode << true << "39999" << false << false;
        // Without an error_code there is nothing to look up, so the login fails without a toast
        // even though the status is 500. The overlay must still go, which the failure branch of
        // the test checks.
        sim::Fault bare = sim::Fault::without({"error_code"});
        bare.httpStatus = 500;
        QTest::newRow("server error without a code")
            << email << right << true << bare << true << "" << false << false;
        QTest::newRow("bound account")
            << email << right << true << none << true << "" << true << false;
        // Signs in like the row above, but the account has no router, so the stored MAC is cleared
        // and the binding screen follows.
        QTest::newRow("mobile account without a bound router")
            << Phone::phoneAccount() << "pw" << true << none << true << "" << true << true;
        // An answer that leaves out the router counts as an account without one: the login
        // succeeds, and the old MAC must not survive as if it belonged to this account.
        QTest::newRow("200 without router_mac")
            << email << right << true << sim::Fault::without({"router_mac", "router_name"}) << true
            << "" << true << true;
        // Status 200 is not enough to be signed in. Without a token the screen reports
        // login_no_session and stores nothing.
        QTest::newRow("200 without a token")
            << email << right << true << sim::Fault::without({"access_token"}) << true
            << text("login_no_session") << false << false;
        // No real token is that long: a broken or hostile answer opens no session.
        QTest::newRow("200 with a 1 MB token")
            << email << right << true
            << sim::Fault::with({{"access_token", QString(1024 * 1024, u't')}}) << true
            << text("login_no_session") << false << false;
        // The boundary: kMaxTokenChars + 1 characters is the shortest token that is too long, so a
        // limit off by one would let this row sign in and fail the test.
        QTest::newRow("200 with a token one longer than the longest")
            << email << right << true
            << sim::Fault::with(
                   {{"access_token", QString(KivLoginSession::kMaxTokenChars + 1, u't')}})
            << true << text("login_no_session") << false << false;

        // Compare this with the row that lacks just the token: there error_code is still present
        // and login_no_session is shown, while here error_code is gone too and the login fails
        // without a toast.
        QTest::newRow("200 with an empty object")
            << email << right << true
            << sim::Fault::without({"error_code", "access_token", "secret_key", "ttl", "router_mac",
                                    "router_name", "router_online", "portrait_id"})
            << true << "" << false << false;
        // The request is sent and the connection then drops, so sent is true. The row below shows
        // the same toast, but without a network nothing is sent at all.
        QTest::newRow("transport failure") << email << right << true << sim::Fault::dropped()
                                           << true << text("error_network_error") << false << false;
        QTest::newRow("no network") << email << right << false << none << false
                                    << text("error_network_error") << false << false;
    }
    // Runs in four steps: put old values in place, sign in, check the request and the toast, then
    // follow one of two branches. A failed login must have changed nothing; a successful one must
    // have replaced the old session data and, for some accounts, opens the binding screen later.
    void cloudLogin() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, network);
        QFETCH(sim::Fault, fault);
        QFETCH(bool, sent);
        QFETCH(QString, toast);
        QFETCH(bool, signedIn);
        QFETCH(bool, bindFollows);
        // The binding screen's delay runs on a clock the test moves.
        platform::Timing::setManualClock(true);
        // These values stand for the user who was signed in before. They are written ahead of the
        // login so that both outcomes can be told apart: kept after a failure, replaced after a
        // success.
        Env& env = Env::sharedEnv();
        env.updateObject(kOldBoundMac, SettingsKeys::kRidIrurBindRouterMac);
        env.updateObject(QStringLiteral("Old nick"), SettingsKeys::kRidIrurNickname);
        // Several rows use the same account, so a folder left by an earlier row would make a
        // failed login look as if it had created one.
        QDir(folderOf(account)).removeRecursively();
        NetworkMonitor::instance().setType(network ? NetworkMonitor::WiFi : NetworkMonitor::None);
        phone.routerFound(true);
        // Set before the click, because the request may go out at once. In rows with a default
        // Fault the simulator's ordinary answer is expected.
        phone.h.sim.faults().set(QStringLiteral("login/login.do"), fault);

        // Guarded, since the screen may be destroyed once the login succeeds. The failure branch
        // below can use it again because there the screen is still on top.
        QPointer<KivLoginViewController> screen = login();
        QVERIFY(screen);
        QVERIFY(screen->pwdInputField->isSecureTextEntry());
        signIn(screen, account, password);
        // Looked at before answered() waits for the reply: a login that was sent shows the
        // overlay, and one refused by the screen's own check does not.
        QCOMPARE(accounttest::overlayShows(screen->popView()), sent);
        QVERIFY(answered(screen));

        // Exactly one request is expected for a sent login, so a click that sent two would fail as
        // well.
        const auto requests = phone.h.sim.log().withPath(apptest::Harness::kLoginPath);
        QCOMPARE(requests.size(), sent ? 1 : 0);
        if (sent) {
            const sim::ReceivedRequest& r = requests.first();
            // Nobody is signed in yet, so the login itself must carry no session token.
            QVERIFY(!r.hasHeader("access_token"));
            QCOMPARE(r.queryValue("ios"), QStringLiteral("1"));
            // The body is compared as a whole, so an extra field fails the test just as a missing
            // one does. The password travels in its xolPasswordEnc form, not as typed. The system
            // version always has one decimal: 9 would be written as ios9.0.
            const QVariantMap expected{
                {"account", account},
                {"password", XolUtils::xolPasswordEnc(password)},
                {"ttype", "PHONE"},
                {"ostype", "IOS"},
                {"osversion", "ios" + QString::number(platform::kSystemVersion, 'f', 1)},
                {"t_company", "apple"},
                {"deviceid", XolUtils::UUIDString()},
                {"mac", phone.h.sim.router().terminalMac}};
            QCOMPARE(r.json(), expected);
        }
        // Compares the complete list, so a second toast fails the row too, and an empty toast
        // column demands that none appeared.
        QCOMPARE(phone.toasts.texts, toast.isEmpty() ? QStringList() : QStringList{toast});

        // After a failure the same screen object stays on top without its overlay, so the user can
        // try again. No account, password, remembered entry or folder may exist, and the earlier
        // user's router and nickname are untouched.
        if (!signedIn) {
            QCOMPARE(phone.top(), screen.data());
            QVERIFY(!accounttest::overlayShows(screen->popView()));
            QVERIFY(env.token().isEmpty());
            // isNull is stricter than isEmpty: it tells a missing value from an empty string.
            QVERIFY(apptest::Harness::stored(SettingsKeys::kCurrentLoginAccount).isNull());
            QVERIFY(platform::SecureStore::value(SettingsKeys::kCurrentLoginPassword).isEmpty());
            QCOMPARE(apptest::Harness::stored(SettingsKeys::kRidIrurBindRouterMac), kOldBoundMac);
            QCOMPARE(apptest::Harness::stored(SettingsKeys::kRidIrurNickname),
                     QStringLiteral("Old nick"));
            QVERIFY(env.getLoginedUserAccounts().isEmpty());
            QVERIFY(!QDir(folderOf(account)).exists());
            return;
        }
        // Back on the home page at once; the session is in Env.
        QCOMPARE(phone.stack().size(), 1);
        QVERIFY(!env.token().isEmpty());
        // A cloud login must not leave the app in the administrator's mode.
        QVERIFY(!env.isAdmin());
        // The two halves are kept apart: the account name is an ordinary setting, while the
        // password is in the secure store. Both are kept exactly as typed, blanks included.
        QCOMPARE(apptest::Harness::stored(SettingsKeys::kCurrentLoginAccount), account);
        QCOMPARE(platform::SecureStore::value(SettingsKeys::kCurrentLoginPassword), password);
        // The previous account's nickname is gone: blank while the home page
        // asks for the new account's profile, that profile's once it answers
        // (which may already have happened).
        QVERIFY(env.getValueForKey(SettingsKeys::kRidIrurNickname).isValid());
        // The simulator may be answering the home page at the same time, so its account table is
        // read under its lock. The lambda copies the nickname out and releases the lock before the
        // checks go on.
        QString profileNickname = [&] {
            std::lock_guard guard(phone.h.sim.stateLock());
            return phone.h.sim.cloud().accounts.value(account).nickname;
        }();
        // For a profile without a nickname the app stores the account name in its place, so that
        // is the value to expect.
        if (profileNickname.isEmpty())
            profileNickname = account;
        const QString nickname = apptest::Harness::stored(SettingsKeys::kRidIrurNickname);
        // Both a blank value and the new profile's nickname pass, because the moment of the
        // profile answer is not fixed. "Old nick" fails in either case.
        QVERIFY2(nickname.trimmed().isEmpty() || nickname == profileNickname, qPrintable(nickname));
        QCOMPARE(apptest::Harness::stored(SettingsKeys::kCurrentUserHasLogout),
                 QStringLiteral("0"));
        QVERIFY(QDir(folderOf(account)).exists());
        // The previous list was empty, so one entry is expected, holding the password as typed and
        // not its encoded form.
        const QList<LoginedUserAccount> remembered{{account, password}};
        QCOMPARE(env.getLoginedUserAccounts(), remembered);
        // A new account never inherits the router bound before it.
        QCOMPARE(apptest::Harness::stored(SettingsKeys::kRidIrurBindRouterMac),
                 bindFollows ? QString() : phone.h.sim.router().mac);

        // The binding screen follows a second later, over the home page.
        const QString bindToast = text("error_router_no_bind_please_bind");
        // Stops one millisecond short of the delay and finds nothing changed; the single step
        // after it must bring the binding screen. The pair pins the delay exactly, which works
        // because the clock moves just when the test moves it.
        platform::Timing::advance(KivLoginViewController::kBindDelayMs - 1);
        QVERIFY(!phone.toasts.texts.contains(bindToast));
        QCOMPARE(phone.stack().size(), 1);
        platform::Timing::advance(1);
        // For accounts with a router the same three checks prove the opposite: no toast, still one
        // screen, and no binding screen on top.
        QCOMPARE(phone.toasts.texts.count(bindToast), bindFollows ? 1 : 0);
        QCOMPARE(phone.stack().size(), bindFollows ? 2 : 1);
        QCOMPARE(bool(qobject_cast<KivUserBindVC*>(phone.top())), bindFollows);
    }

    // Leaving while the answer is on its way: it is never heard, nothing is
    // stored and nothing remembered.
    void leavingCancelsTheLogin() {
        // Holds the answer back for 300 ms, which leaves time to go back while the request is
        // open.
        phone.h.sim.faults().set(QStringLiteral("login/login.do"), sim::Fault::delay(300));
        QPointer<KivLoginViewController> screen = login();
        QVERIFY(screen);
        signIn(screen, apptest::Harness::cloudAccount(), apptest::Harness::cloudPassword());
        // Waits until the simulator has logged the request. Going back any earlier might cancel it
        // before it was sent, and the test would not show that a late answer is ignored.
        QTRY_COMPARE(phone.h.sim.log().withPath(apptest::Harness::kLoginPath).size(), 1);
        QTest::mouseClick(screen->backBtn, Qt::LeftButton);
        // The click itself must cancel the request: no event loop wait stands between the two
        // lines. The screen's destruction is waited for separately below.
        QCOMPARE(screen->api()->requestCount(), 0);
        QTRY_VERIFY(!screen);
        // Longer than the 300 ms delay, so an answer that was still being listened to would have
        // arrived and left its traces by now.
        QTest::qWait(500);
        QVERIFY(phone.toasts.texts.isEmpty());
        QVERIFY(Env::sharedEnv().token().isEmpty());
        QVERIFY(Env::sharedEnv().getLoginedUserAccounts().isEmpty());
    }

    // isRegister is compared just when the new screen is a KivRegisterFindPwdVC; in the two
    // administrator rows it is a filler.
    void otherWaysOut_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("isRegister");
        QTest::newRow("administrator") << "admin"
                                       << "KivLoginForAdminUserVC" << false;
        QTest::newRow("administrator's arrow") << "arrow"
                                               << "KivLoginForAdminUserVC" << false;
        QTest::newRow("register") << "register"
                                  << "KivRegisterFindPwdVC" << true;
        QTest::newRow("find password") << "find"
                                       << "KivRegisterFindPwdVC" << false;
    }
    void otherWaysOut() {
        QFETCH(QString, button);
        QFETCH(QString, screen);
        QFETCH(bool, isRegister);
        KivLoginViewController* start = login();
        QVERIFY(start);
        const QHash<QString, platform::Button*> buttons{{"admin", start->adminLoginBnt},
                                                        {"arrow", start->ArrowBnt},
                                                        {"register", start->registerBtn},
                                                        {"find", start->findPwdBtn}};
        Phone::instantly([&] { QTest::mouseClick(buttons.value(button), Qt::LeftButton); });
        // Home page, login screen and the screen just opened. A button that replaced the login
        // screen instead of adding to the stack would give two.
        QCOMPARE(phone.stack().size(), 3);
        QCOMPARE(QString::fromLatin1(phone.top()->metaObject()->className()), screen);
        // Registering and finding a password share one class, so the class name cannot tell them
        // apart and the flag has to.
        if (auto* next = qobject_cast<KivRegisterFindPwdVC*>(phone.top()))
            QCOMPARE(next->bIsRegister(), isRegister);
    }

    // The list a counted login leaves, and what a new login screen then offers.
    void remembered_data() {
        QTest::addColumn<QList<LoginedUserAccount>>("before");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QList<LoginedUserAccount>>("after");
        // The list is newest first, which makes old9 the oldest entry. Ten are kept at most: a new
        // account goes to the front, old0 to old8 follow, and old9 drops out.
        QList<LoginedUserAccount> ten;
        for (int i = 0; i < 10; ++i)
            ten.append({QStringLiteral("old%1@example.com").arg(i), QStringLiteral("pw%1").arg(i)});
        const LoginedUserAccount fresh{"new@example.com", "fresh1"};

        QTest::newRow("first account") << QList<LoginedUserAccount>() << fresh.account
                                       << fresh.password << QList<LoginedUserAccount>{fresh};
        QTest::newRow("the eleventh account drops the oldest")
            << ten << fresh.account << fresh.password
            << (QList<LoginedUserAccount>{fresh} + ten.mid(0, 9));
        // From old0, new, old1 the login makes new, old0, old1: the entry is moved, not added
        // twice, and its password changes from older to fresh1.
        QTest::newRow("signing in again moves the account to the front with the new password")
            << QList<LoginedUserAccount>{ten.at(0), {fresh.account, "older"}, ten.at(1)}
            << fresh.account << fresh.password
            << QList<LoginedUserAccount>{fresh, ten.at(0), ten.at(1)};
        // A | must not cut the password or split the entry: p|w|d has to come back whole after
        // being saved, read and chosen from the list.
        const LoginedUserAccount barred{"bar@example.com", "p|w|d"};
        QTest::newRow("a | in the password")
            << QList<LoginedUserAccount>{ten.at(0)} << barred.account << barred.password
            << QList<LoginedUserAccount>{barred, ten.at(0)};
    }
    // Takes the remembered list once round: shown by one login screen, changed by a login, stored,
    // and offered by the next screen.
    void remembered() {
        QFETCH(QList<LoginedUserAccount>, before);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QList<LoginedUserAccount>, after);
        phone.addCloudAccount(account, password, true);
        KivLoginViewController* first = freshLogin(before);
        QVERIFY(first);
        // With nothing remembered there is nothing to open, so the arrow is hidden.
        QCOMPARE(first->showAccountBtn->isHidden(), before.isEmpty());
        signIn(first, account, password);
        // Being back at a single screen shows that the login is done, so the stored list can be
        // compared after this.
        QTRY_COMPARE(phone.stack().size(), 1);
        QCOMPARE(Env::sharedEnv().getLoginedUserAccounts(), after);

        // The next login screen offers them, newest first; choosing one fills
        // both fields exactly as they were typed.
        KivLoginViewController* next = freshLogin(Env::sharedEnv().getLoginedUserAccounts());
        QVERIFY(next);
        QVERIFY(next->showAccountView && !next->showAccountBtn->isHidden());
        QTest::mouseClick(next->showAccountBtn, Qt::LeftButton);
        QCOMPARE(listed(next), accountsOf(after));
        // Row 0 is the account that has just signed in, since a login puts it at the front.
        ACDableViewCell* cell = row(next, 0);
        QVERIFY(cell);
        QTest::mouseClick(cell->btn, Qt::LeftButton);
        QCOMPARE(next->phoneInputField->text(), account);
        QCOMPARE(next->pwdInputField->text(), password);
        QVERIFY(!next->showAccountView->isShown());
    }

    // What the list shows while the user types into the account field.
    void dropDownFilter_data() {
        QTest::addColumn<QStringList>("steps"); // text typed, "\b" erases, "arrow" taps it
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<double>("height");
        // The matches for "o". At 40 per row they give the height of 80 used below.
        const QStringList annBob{"ann@one.org", "bob@two.org"};
        const QStringList all = accountsOf(dropDownFixture());

        QTest::newRow("a letter lists each entry holding it")
            << QStringList{"o"} << true << annBob << 80.0;
        // Erasing widens the list again from one match to two, so the filter has to start from the
        // stored accounts each time, not from the rows still shown.
        QTest::newRow("type and erase") << QStringList{"o", "n", "\b"} << true << annBob << 80.0;
        QTest::newRow("the second letter narrows")
            << QStringList{"o", "n"} << true << QStringList{"ann@one.org"} << 40.0;
        QTest::newRow("match in the password part, case ignored")
            << QStringList{"LEM"} << true << QStringList{"ann@one.org"} << 40.0;
        // Nothing contains "oz", so the list closes, yet it keeps the two matches for "o". The
        // next row depends on that: the arrow reopens those two and not the whole list.
        QTest::newRow("no match hides") << QStringList{"o", "z"} << false << annBob << 80.0;
        QTest::newRow("the arrow then reopens the last matches")
            << QStringList{"o", "z", "arrow"} << true << annBob << 80.0;
        // Eight rows would need 320, but the height stops at 200, which is five rows of 40. The
        // listed array still holds the eight entries.
        QTest::newRow("the arrow opens all; beyond five rows the table scrolls")
            << QStringList{"arrow"} << true << all << 200.0;
        QTest::newRow("erasing everything hides")
            << QStringList{"o", "\b"} << false << annBob << 80.0;
        QTest::newRow("the arrow closes an open list")
            << QStringList{"arrow", "arrow"} << false << all << 200.0;
    }
    void dropDownFilter() {
        QFETCH(QStringList, steps);
        QFETCH(bool, shown);
        QFETCH(QStringList, listed);
        QFETCH(double, height);
        KivLoginViewController* screen = freshLogin(dropDownFixture());
        QVERIFY(screen && screen->showAccountView);
        for (const QString& step : steps) {
            // The word arrow is a command and not text, so no row can type it into the field.
            if (step == QLatin1String("arrow"))
                QTest::mouseClick(screen->showAccountBtn, Qt::LeftButton);
            else
                typeInto(screen->phoneInputField, step);
        }
        QCOMPARE(screen->showAccountView->isShown(), shown);
        // The fetched variable listed hides the method of the same name, hence the call through
        // this.
        QCOMPARE(this->listed(screen), listed);
        // Position and width stay the same in each row; the height alone follows the number of
        // matches.
        const QRectF table = platform::frame(screen->showAccountView->suggestionsTable);
        QCOMPARE(table, QRectF(25, 140, 270, height));
        // Typing into the list forgets nothing.
        QCOMPARE(Env::sharedEnv().getLoginedUserAccounts(), dropDownFixture());
    }

    // Choosing, a tap outside and deleting down to the last account.
    void dropDownRows() {
        const QList<LoginedUserAccount> three = dropDownFixture().mid(0, 3);
        KivLoginViewController* screen = freshLogin(three);
        QVERIFY(screen && screen->showAccountView);
        KivAutoShowAccountView* list = screen->showAccountView;
        // The list view covers the whole screen, not just the table, which is how it can receive
        // the tap outside the table further down.
        QCOMPARE(platform::superview(list), screen->view());
        QCOMPARE(platform::frame(list), platform::bounds(screen->view()));

        QTest::mouseClick(screen->showAccountBtn, Qt::LeftButton);
        QTest::mouseClick(row(screen, 1)->btn, Qt::LeftButton);
        QCOMPARE(screen->phoneInputField->text(), QStringLiteral("bob@two.org"));
        QCOMPARE(screen->pwdInputField->text(), QStringLiteral("hunter2"));
        QVERIFY(!list->isShown());

        // A tap outside the table closes the list and leaves the fields alone.
        QTest::mouseClick(screen->showAccountBtn, Qt::LeftButton);
        QVERIFY(list->isShown());
        // Three rows reach from 140 down to 260, so a point at 480 lies well below the table.
        // childAt finds the widget that a real tap there would hit.
        QWidget* outside = list->childAt(QPoint(160, 480));
        QVERIFY(outside);
        QTest::mouseClick(outside, Qt::LeftButton);
        QVERIFY(!list->isShown());
        QCOMPARE(screen->phoneInputField->text(), QStringLiteral("bob@two.org"));

        // Deleting while a filter shows some keeps the others stored.
        screen->phoneInputField->setText(QString());
        typeInto(screen->phoneInputField, QStringLiteral("o"));
        QCOMPARE(listed(screen), (QStringList{"ann@one.org", "bob@two.org"}));
        QTest::mouseClick(row(screen, 0)->deleteBtn, Qt::LeftButton);
        QCOMPARE(listed(screen), QStringList{"bob@two.org"});
        QCOMPARE(platform::frame(list->suggestionsTable).height(), 40.0);
        QVERIFY(list->isShown());
        QCOMPARE(Env::sharedEnv().getLoginedUserAccounts(),
                 (QList<LoginedUserAccount>{three.at(1), three.at(2)}));

        // The last listed row gone, others remembered: the list closes, the
        // arrow stays and next lists them all.
        QTest::mouseClick(row(screen, 0)->deleteBtn, Qt::LeftButton);
        QVERIFY(!list->isShown());
        QVERIFY(!screen->showAccountBtn->isHidden());
        QCOMPARE(Env::sharedEnv().getLoginedUserAccounts(), QList<LoginedUserAccount>{three.at(2)});
        // The filter has no matches left to reopen, so the arrow falls back to the remembered
        // accounts, which are down to one.
        QTest::mouseClick(screen->showAccountBtn, Qt::LeftButton);
        QCOMPARE(listed(screen), QStringList{"13800138000"});

        // The last remembered account gone: nothing is stored, and the arrow
        // and its divider go.
        QTest::mouseClick(row(screen, 0)->deleteBtn, Qt::LeftButton);
        QVERIFY(!list->isShown());
        // The key itself must be gone; an empty list stored under it would still be valid.
        QVERIFY(!Env::sharedEnv().getValueForKey(SettingsKeys::kRememberedAccounts).isValid());
        QVERIFY(screen->showAccountBtn->isHidden());
        QVERIFY(screen->lineView->isHidden());
        // A login screen that comes on screen without remembered accounts offers none.
        KivLoginViewController* next = freshLogin({});
        // Without remembered accounts the screen does not even create the list view, so code that
        // uses showAccountView has to allow for null.
        QVERIFY(next && !next->showAccountView && next->showAccountBtn->isHidden());
    }

    // Each language gets a new login screen, made after the switch. Going back at the end takes
    // that screen away before the next language starts.
    void screenshots() {
        for (const bool english : {true, false}) {
            Env::setIsEnglish(english);
            KivLoginViewController* screen = freshLogin(dropDownFixture().mid(0, 3));
            QVERIFY(screen);
            phone.shoot(english ? "login_en" : "login_zh");
            QTest::mouseClick(screen->showAccountBtn, Qt::LeftButton);
            phone.shoot(english ? "login_dropdown_en" : "login_dropdown_zh");
            QTest::mouseClick(screen->backBtn, Qt::LeftButton);
        }
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it.
VUZ_TEST_MAIN(TestCloudLogin)
#include "tst_CloudLogin.moc"
