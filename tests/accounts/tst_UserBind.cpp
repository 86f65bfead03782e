/*
 * Drives the account binding screen through a simulated router and checks it from the outside: the
 * requests the simulator logged, the toasts recorded and the navigation stack. The tests share one
 * phone object, which holds the simulator, the app and the toast record; it is started once and
 * reset around each data row. A test first signs a user in and sets faults or settings, and only
 * then pushes the screen, because what the screen shows depends on who is signed in. The data
 * functions hold the expected outcomes, and the test functions beside them replay one row at a
 * time.
 */
#include "AccountTestKit.h"
#include "accounts/KivAccountForm.h"
#include "accounts/KivUserBindVC.h"
#include "api/VuzAvuruzApi.h"
#include "core/SettingsKeys.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "shell/WidgetTestKit.h"
#include "shell/widgets/JovDeleteButton.h"

// Lets a fault travel as a test data column; it has to stand at global scope, ahead of the
// addColumn and QFETCH calls that use the type.
Q_DECLARE_METATYPE(sim::Fault)

using accounttest::Phone;
using accounttest::text;

class TestUserBind : public QObject {
    Q_OBJECT

    Phone phone;

    // Rows store the user as an int column, and the tests cast it back with User(user).
    enum User { Cloud, Admin, SignedOut, StaleToken };

    // Relies on init() having started the phone signed out, which is why SignedOut has nothing to
    // do. StaleToken signs in the same account as Cloud but with the token "stale", so the app
    // believes it has a session that the router refuses.
    void signIn(User user) {
        switch (user) {
        case Cloud:
            vuztest::signInCloudSession(phone.h.sim, apptest::Harness::cloudAccount());
            break;
        case Admin:
            vuztest::signInAdmin(phone.h.sim);
            break;
        case StaleToken:
            vuztest::signInCloudSession(phone.h.sim, apptest::Harness::cloudAccount(),
                                        QStringLiteral("stale"));
            break;
        case SignedOut:
            break;
        }
    }

    // The digest of the password most rows type; request bodies are expected to carry this and not
    // the typed text.
    static QString adminDigest() { return apptest::md5Hex(QStringLiteral("admin123")); }

private slots:
    void initTestCase() { QVERIFY2(phone.start(), qPrintable(phone.h.sim.error())); }
    // The home page stays covered here, so every delay may run at once: the
    // reactions to an answer included.
    void init() {
        phone.startSignedOut();
        platform::Timing::setScale(0);
    }
    // Qt Test also runs this after a row that stopped at a failed check, so a failure does not
    // skip the cleanup.
    void cleanup() { phone.finish(); }

    void bind_data() {
        QTest::addColumn<int>("user");
        QTest::addColumn<bool>("routerFound");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<QVariantMap>("body"); // empty: nothing sent
        QTest::addColumn<QString>("toast");    // "" for none
        QTest::addColumn<bool>("stays");
        const QString email = apptest::Harness::cloudAccount();
        const QString mobile = Phone::phoneAccount();
        const sim::Fault none;
        const QVariantMap nothing;
        // Expected from rows in which a cloud user submits the mobile number with admin123,
        // whatever the router then answers.
        const QVariantMap cloudBody{{"account", mobile}, {"admin_password", adminDigest()}};
        const QString bound = text("response_account_to_bind_success");
        const QString wrongPassword = platform::localized("31004", "ErrorCodes");

        // Account and password are the ones the successful mobile row uses, so only the missing
        // router can stop this one.
        QTest::newRow("no router comes first")
            << int(Cloud) << false << mobile << "admin123" << none << nothing
            << text("error_not_discovery_bind_router") << true;
        QTest::newRow("number with a country prefix")
            << int(Cloud) << true << "+8613800138000"
            << "admin123" << none << nothing << text("prompt_input_valid_account") << true;
        // The same address without the blank gets as far as a request in the single-blank row
        // below, so the trailing blank alone causes the refusal.
        QTest::newRow("account taken as typed, blanks included")
            << int(Cloud) << true << email + " "
            << "admin123" << none << nothing << text("prompt_input_valid_account") << true;
        QTest::newRow("cloud user without the password")
            << int(Cloud) << true << mobile << "" << none << nothing
            << text("prompt_please_input_admin_password") << true;
        QTest::newRow("cloud user binds a mobile number")
            << int(Cloud) << true << mobile << "admin123" << none << cloudBody << bound << false;
        // A blank is not empty, so it passes the local check and its digest is sent. No fault is
        // set: the simulator itself turns the password down.
        QTest::newRow("a single blank is a password")
            << int(Cloud) << true << email << " " << none
            << QVariantMap{{"account", email}, {"admin_password", apptest::md5Hex(" ")}}
            << wrongPassword << true;
        // The empty password raises no prompt here, and the body must have no admin_password key
        // at all, since bind() compares whole maps.
        QTest::newRow("administrator sends the account alone")
            << int(Admin) << true << email << "" << none << QVariantMap{{"account", email}} << bound
            << false;
        QTest::newRow("200 with code 0") << int(Cloud) << true << mobile << "admin123"
                                         << sim::Fault::code("0") << cloudBody << bound << false;
        // The HTTP status alone does not mean success: a 200 carrying a code other than 0 keeps
        // the screen open and shows that code's text.
        QTest::newRow("200 with another code")
            << int(Cloud) << true << mobile << "admin123" << sim::Fault::code("31006") << cloudBody
            << platform::localized("31006", "ErrorCodes") << true;
        // The row using this fault types the right password, so the wrong-password toast can only
        // come from the code in the 400 answer.
        sim::Fault refused = sim::Fault::code("31004");
        refused.httpStatus = 400;
        QTest::newRow("non-200 with a code") << int(Cloud) << true << mobile << "admin123"
                                             << refused << cloudBody << wrongPassword << true;
        QTest::newRow("non-200 without a code") << int(Cloud) << true << mobile << "admin123" <<
            [] {
                // With error_code removed there is no code to look a message up by; the row
                // expects no toast, and the screen stays.
                sim::Fault f = sim::Fault::without({"error_code"});
                f.httpStatus = 500;
                return f;
            }() << cloudBody << "" << true;
        QTest::newRow("token the router does not know")
            << int(StaleToken) << true << mobile << "admin123" << none << cloudBody
            << platform::localized("31221", "ErrorCodes") << true;
        // The request still reaches the simulator's log, so the full body is expected even though
        // no answer comes back.
        QTest::newRow("transport failure")
            << int(Cloud) << true << mobile << "admin123" << sim::Fault::dropped() << cloudBody
            << text("error_network_error") << true;
        // The fields are valid, yet without a token the click has no visible effect: no request,
        // no overlay and no toast.
        QTest::newRow("no token sends nothing")
            << int(SignedOut) << true << mobile << "admin123" << none << nothing << "" << true;
    }
    void bind() {
        QFETCH(int, user);
        QFETCH(bool, routerFound);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(sim::Fault, fault);
        QFETCH(QVariantMap, body);
        QFETCH(QString, toast);
        QFETCH(bool, stays);
        signIn(User(user));
        phone.routerFound(routerFound);
        phone.h.sim.faults().set(QStringLiteral("bind"), fault);
        // The opener: the page the bind screen goes back to.
        auto* opener = phone.top();
        // A successful bind takes the screen off the stack and it may be deleted; QPointer then
        // reads as null instead of dangling, and the checks below allow for that.
        QPointer<KivUserBindVC> screen = phone.push(new KivUserBindVC);
        QVERIFY(screen);
        QCOMPARE(screen->pwdSettingView->isHidden(), user == Admin);
        screen->phoneInputField->setText(account);
        screen->pwdInputField->setText(password);
        QTest::mouseClick(screen->loginBtn, Qt::LeftButton);
        const bool sent = !body.isEmpty();
        // Read right after the click, before waiting for the answer: the overlay must be up
        // exactly when a request went out.
        QCOMPARE(accounttest::overlayShows(screen->popView()), sent);
        // Ends when the screen is gone or has no request left; rows that send nothing pass at
        // once.
        QTRY_VERIFY_WITH_TIMEOUT(!screen || screen->api()->requestCount() == 0, 5000);
        QCoreApplication::processEvents();

        const auto requests = phone.h.sim.log().withCommand("bind");
        // An exact count catches both a double send and a request that slipped past the local
        // checks.
        QCOMPARE(requests.size(), sent ? 1 : 0);
        if (sent) {
            const sim::ReceivedRequest& r = requests.first();
            QCOMPARE(r.path, QString::fromLatin1(VuzAvuruzApi::kUserServicePath));
            // The stale token is compared as a literal because the reaction to the refusal has
            // already cleared the one in Env.
            QCOMPARE(r.header("access_token"),
                     user == StaleToken ? QStringLiteral("stale") : Env::sharedEnv().token());
            QCOMPARE(r.json(), body);
        }
        // Comparing the whole list means an empty toast column demands silence, and a message
        // shown twice fails.
        QCOMPARE(phone.toasts.texts, toast.isEmpty() ? QStringList() : QStringList{toast});
        if (user == StaleToken) {
            // The shared reaction signs the user out; the app may then rebuild its main
            // frame, so where the screen stands is the reaction's business.
            QVERIFY(Env::sharedEnv().token().isEmpty());
            return;
        }
        // A deleted screen counts as having left, hence the null test before the lookup.
        QCOMPARE(screen && phone.h.app->nav()->contains(screen), stays);
        // A screen that stays must be usable again, so its overlay has to be gone; one that leaves
        // must uncover the very page that opened it.
        if (stays)
            QVERIFY(!accounttest::overlayShows(screen->popView()));
        else
            QCOMPARE(phone.top(), opener);
    }

    void fieldsFollowWhoIsSignedIn_data() {
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("boundMac");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("infoOffset");
        // Must equal the needBindAccountStr set in the test function, or the rows expecting the
        // handed-over account fail.
        const QString handed = QStringLiteral("13900139000");
        const QString own = apptest::Harness::cloudAccount();
        QTest::newRow("cloud user without a bound router: his own account")
            << int(Cloud) << "" << own << KivUserBindVC::kInfoTop;
        QTest::newRow("cloud user with a bound router: the account handed over")
            << int(Cloud) << "AA:BB:CC:00:11:22" << handed << KivUserBindVC::kInfoTop;
        QTest::newRow("administrator: the account handed over, no password")
            << int(Admin) << "" << handed << KivUserBindVC::kInfoTopAdmin;
    }
    void fieldsFollowWhoIsSignedIn() {
        QFETCH(int, user);
        QFETCH(QString, boundMac);
        QFETCH(QString, shown);
        QFETCH(double, infoOffset);
        signIn(User(user));
        // An empty boundMac leaves the setting untouched, which stands for no bound router.
        if (!boundMac.isEmpty())
            Env::sharedEnv().updateObject(boundMac, SettingsKeys::kRidIrurBindRouterMac);
        auto* screen = new KivUserBindVC;
        screen->needBindAccountStr = QStringLiteral("13900139000");
        QVERIFY(phone.push(screen));
        QCOMPARE(screen->phoneInputField->text(), shown);
        QVERIFY(screen->pwdInputField->isSecureTextEntry());
        QCOMPARE(screen->infoLblConstY, infoOffset);
        // The info label sits below the account row, the password row between them or not.
        const QRectF input = platform::frame(platform::superview(screen->accountSettingView));
        // Only the account row's height is added, so for a cloud user infoOffset must also span
        // the password row.
        QCOMPARE(platform::frame(screen->infoLbl).top(),
                 input.top() + KivAccountForm::kRowHeight + infoOffset);
        // One clear button per field, visible only while its field is edited.
        QCOMPARE(screen->accountSettingView->findChildren<JovDeleteButton*>().size(), 1);
        QCOMPARE(screen->pwdSettingView->findChildren<JovDeleteButton*>().size(), 1);
    }

    void leavingCancelsTheBinding() {
        vuztest::signInCloudSession(phone.h.sim, apptest::Harness::cloudAccount());
        // Holds the answer back so that the request is still open when the screen is left.
        phone.h.sim.faults().set(QStringLiteral("bind"), sim::Fault::delay(300));
        QPointer<KivUserBindVC> screen = phone.push(new KivUserBindVC);
        QVERIFY(screen);
        // The account needs no typing: a cloud user without a bound router finds his own already
        // filled in.
        screen->pwdInputField->setText(QStringLiteral("admin123"));
        QTest::mouseClick(screen->loginBtn, Qt::LeftButton);
        // Waits until the simulator has the request, so leaving cancels one that is really under
        // way.
        QTRY_COMPARE(phone.h.sim.log().withCommand("bind").size(), 1);
        screen->onUserBindViewbackToHome();
        QCOMPARE(screen->api()->requestCount(), 0);
        QVERIFY(!phone.h.app->nav()->contains(screen));
        // Deletion may come later than the removal from the stack, so it is awaited.
        QTRY_VERIFY(!screen);
        // A cancelled request must be reported neither as a success nor as a network error.
        QVERIFY(phone.toasts.texts.isEmpty());
    }

    void screenshots_data() {
        QTest::addColumn<int>("user");
        QTest::addColumn<bool>("english");
        QTest::newRow("cloud_en") << int(Cloud) << true;
        QTest::newRow("cloud_zh") << int(Cloud) << false;
        QTest::newRow("admin_en") << int(Admin) << true;
        QTest::newRow("admin_zh") << int(Admin) << false;
    }
    void screenshots() {
        QFETCH(int, user);
        QFETCH(bool, english);
        // Set before the screen is built, so its texts are created in the language of the row.
        Env::setIsEnglish(english);
        signIn(User(user));
        auto* screen = phone.push(new KivUserBindVC);
        QVERIFY(screen);
        QVERIFY(widgettest::placeholderReadsWhole(screen->phoneInputField));
        QVERIFY(widgettest::placeholderReadsWhole(screen->pwdInputField));
        // Fills whichever field is still empty: the cloud user's account is prefilled, while the
        // administrator has no password row and was handed no account.
        if (user == Cloud)
            QTest::keyClicks(screen->pwdInputField, QStringLiteral("admin123"));
        else
            screen->phoneInputField->setText(Phone::phoneAccount());
        // The row name becomes part of the picture's name, for example bind_cloud_en, so renaming
        // a row renames its picture.
        phone.shoot(QStringLiteral("bind_") + QTest::currentDataTag());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
VUZ_TEST_MAIN(TestUserBind)
#include "tst_UserBind.moc"
