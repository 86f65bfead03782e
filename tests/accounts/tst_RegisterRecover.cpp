/*
 * Runs the register and password recovery screen in a live app against a simulated cloud. A test
 * opens the screen through the login screen's own buttons, types and clicks as a user would, waits
 * until the requests are answered, then compares the widgets, the toasts and the cloud's request
 * log with what it expects. Step one trades an account and the characters of a picture for a code;
 * step two trades that code and a password for an account that can sign in. All tests share one
 * Phone, started once and put back to signed out before each run, so order matters within a test:
 * faults go in before the request they should hit.
 */
#include "AccountTestKit.h"
#include "accounts/KivLoginViewController.h"
#include "accounts/KivRegisterFindPwdVC.h"
#include "api/VuzAvuruzApi.h"
#include "core/SettingsKeys.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "shell/WidgetTestKit.h"
#include "sim/SimCloudCalls.h"

#include <QRegularExpression>

// QFETCH and addColumn carry values in a QVariant, so the fault column of codeRequest_data() needs
// sim::Fault known to the meta-type system.
Q_DECLARE_METATYPE(sim::Fault)

using accounttest::Phone;
using accounttest::text;

namespace {

const QString kCodePath = QStringLiteral("/ucloud/https/encrypt/vcode/get_verify_code.do");
const QString kRegisterPath = QStringLiteral("/ucloud/https/encrypt/reg/register.do");
const QString kRecoverPath = QStringLiteral("/ucloud/https/encrypt/pwd/find_password.do");
const QString kPicturePath = QStringLiteral("/ucloud/randImage/code.do");
// Taken from the simulated cloud itself, so the code typed in step two is the one it accepts.
const QString kSmsCode = QString::fromLatin1(sim::SimCloudData::kSmsCode);

// A toast's text in the language of the moment: a key of the default table, or
// "ErrorCodes:<code>"; none for "".
QStringList toastFor(const QString& key) {
    // An empty list compared with the recorded toasts demands that none was shown. The other
    // branches return one entry, so they demand exactly one toast, not just that the text is among
    // them.
    if (key.isEmpty())
        return {};
    // The prefix is 11 characters long: "ErrorCodes:31207" leaves "31207", which is looked up in
    // the ErrorCodes table instead of the default one.
    if (key.startsWith(QLatin1String("ErrorCodes:")))
        return {platform::localized(key.mid(11), QStringLiteral("ErrorCodes"))};
    return {text(key)};
}

// A text of n UTF-16 units, with the given unit in the middle when there is one.
QString password(int units, QChar inside = u'a') {
    // password(6) gives "xxxaxx": the unit at index 6 / 2 = 3 is replaced. With 0 units there is
    // no index to write to, hence the check.
    QString out(units, u'x');
    if (units > 0)
        out[units / 2] = inside;
    return out;
}

} // namespace

class TestRegisterRecover : public QObject {
    Q_OBJECT

    Phone phone;

    // The screen as the login screen's buttons open it, with its first picture.
    KivRegisterFindPwdVC* open(bool isRegister) {
        // Needs the login screen on top. Any failure on the way, including a first picture that is
        // not answered in time, comes back as nullptr, so callers check the result before they
        // touch the screen.
        KivLoginViewController* login = phone.login();
        if (!login)
            return nullptr;
        Phone::instantly([&] {
            QTest::mouseClick(isRegister ? login->registerBtn : login->findPwdBtn, Qt::LeftButton);
        });
        // The cast gives null when some other screen came up. Waiting for idle means the first
        // picture has been answered before a caller reads codeId or counts requests.
        auto* screen = qobject_cast<KivRegisterFindPwdVC*>(phone.top());
        return screen && idle(screen) ? screen : nullptr;
    }

    // Waits until the screen's requests are answered (or the screen has gone).
    static bool idle(const QPointer<KivRegisterFindPwdVC>& screen) {
        // Handling events may delete the screen, so the guarded pointer is tested first on each
        // round. The deadline ends the wait after five seconds, and the final result then tells a
        // late answer from a finished one.
        QDeadlineTimer deadline(5000);
        while (screen && screen->api()->requestCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // One more round lets work that the last answer queued take place before the caller looks
        // at the screen.
        QCoreApplication::processEvents();
        return !screen || screen->api()->requestCount() == 0;
    }

    // The characters on the picture the cloud made for the screen's id.
    QString pictureCode(const QString& codeId) {
        // The cloud's state is read under its lock. The returned string is built before the guard
        // lets go, so the caller holds its own value.
        std::lock_guard guard(phone.h.sim.stateLock());
        return sim::SimCloudData::of(phone.h.sim.cloud())->pictureCodes.value(codeId);
    }

    // A finger on the picture: the touch goes to whatever lies there in the window.
    void tapPicture(KivRegisterFindPwdVC* screen) {
        // The centre is converted from the picture's coordinates to the window's, because the tap
        // is aimed at the window. mapTo() needs the window to be an ancestor of the picture.
        QWidget* window = phone.h.app->window();
        widgettest::tapAt(window, screen->codeImg->mapTo(window, screen->codeImg->rect().center()));
    }

    // Focus comes first, then one key click per character. Nothing is cleared here, and an empty
    // string types nothing, which the "no code" row of submit() relies on.
    static void type(platform::TextField* field, const QString& keys) {
        field->becomeFirstResponder();
        QTest::keyClicks(field, keys);
    }

    // Step one as a user runs it: account, the picture's characters, the button.
    bool askForCode(KivRegisterFindPwdVC* screen, const QString& account) {
        // The picture's characters are looked up by the codeId of this moment, since a tap or a
        // refused request changes it. A true result says just that nothing is pending; it also
        // holds when the account was turned down without a request, so callers check onStepTwo()
        // themselves.
        type(screen->phoneInputField, account);
        type(screen->codeImgEdit, pictureCode(screen->codeId));
        QTest::mouseClick(screen->getCodeBtn, Qt::LeftButton);
        return idle(screen);
    }

    // Until no toast or overlay shows: screenshots show the screen alone.
    static bool quiet() {
        // Searches all widgets of the application rather than the screen's children, so an overlay
        // is found whatever its parent is.
        auto showing = [] {
            const QWidgetList all = QApplication::allWidgets();
            return std::any_of(all.cbegin(), all.cend(), [](QWidget* w) {
                return qobject_cast<platform::ProgressHud*>(w) && w->isVisible();
            });
        };
        QDeadlineTimer deadline(5000);
        while (showing() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !showing();
    }

    // Both panels are checked, so a half-done switch does not count. isHidden() reads the widget's
    // own flag, whereas isVisible() would also depend on its parents being shown.
    static bool onStepTwo(KivRegisterFindPwdVC* screen) {
        return screen->getCodeView->isHidden() && !screen->registerFindPwdView->isHidden();
    }

private slots:
    // Runs once. If it fails, Qt Test runs none of the test functions. init() and cleanup() below
    // wrap each test function and, for data-driven ones, each row, so rows do not build on each
    // other.
    void initTestCase() { QVERIFY2(phone.start(), qPrintable(phone.h.sim.error())); }
    void init() { phone.startSignedOut(); }
    void cleanup() { phone.finish(); }

    // Texts by mode, the first picture at load, a new one on a tap, and the
    // stand-in picture when the cloud's answer is no picture or one too large.
    void modesAndPicture() {
        // Both modes run inside one test function, without init() between them. Each pass
        // therefore has to go back to the login screen and empty the log itself.
        for (const bool isRegister : {true, false}) {
            KivRegisterFindPwdVC* screen = open(isRegister);
            QVERIFY(screen);
            QCOMPARE(screen->titleLbl->text(),
                     text(isRegister ? "user_cloud_account_register" : "user_title_find_password"));
            QCOMPARE(
                screen->pwdInputField->placeholderText(),
                text(isRegister ? "prompt_please_input_user_password" : "user_enter_new_password"));
            QCOMPARE(screen->registerBtn->title(),
                     text(isRegister ? "user_register_account" : "user_button_find_password"));
            QVERIFY(screen->pwdInputField->isSecureTextEntry());
            QVERIFY(!onStepTwo(screen));
            QCOMPARE(screen->api()->requestCount(), 0);
            QVERIFY(!accounttest::overlayShows(screen->popView()));
            // The id is 32 upper-case hex digits without dashes, and the picture request must
            // carry the very same one, as the cloud files the characters under it.
            QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(screen->codeId).hasMatch());
            const auto pictures = phone.h.sim.log().withPath(kPicturePath);
            QCOMPARE(pictures.size(), 1);
            QCOMPARE(pictures.first().queryValue("codeId"), screen->codeId);
            QVERIFY(!pictures.first().hasHeader("access_token"));
            QVERIFY(!screen->codeImg->image().isNull());
            // A non-null image alone would also be met by the default picture, so this check shows
            // that the cloud's picture was decoded.
            QVERIFY(screen->codeImg->image() != platform::imageNamed("code_default.png"));
            QTest::mouseClick(screen->backBtn, Qt::LeftButton);
            // Without this the second pass would count two picture requests instead of one.
            phone.h.sim.log().clear();
        }

        KivRegisterFindPwdVC* screen = open(true);
        QVERIFY(screen);
        const QImage stand = platform::imageNamed(QStringLiteral("code_default.png"));
        // Two null images compare equal, so a default picture that failed to load would make the
        // comparisons below pass for nothing.
        QVERIFY(!stand.isNull());
        // Pictures past the cap on what a peer may send are not decoded.
        const platform::ImageLoader::Limits cap;
        // In turn: a body that is no image, an error status, a PNG one pixel past maxSide, and a
        // small PNG followed by maxBytes zero bytes. The last one is well within the side limit,
        // so it is the byte count that puts it over.
        const sim::Fault notPictures[] = {
            sim::Fault::rawBody("<html>busy</html>"), sim::Fault::status(503),
            sim::Fault::rawBody(vuztest::pngBytes(cap.maxSide + 1, 1)),
            sim::Fault::rawBody(vuztest::pngBytes(8, 8).append(QByteArray(cap.maxBytes, '\0')))};
        for (const sim::Fault& fault : notPictures) {
            // The fault must be in place before the tap, which sends the request at once. The id
            // changes even though the picture is no good, and the request carries the new id.
            phone.h.sim.faults().set(kPicturePath, fault.once());
            const QString before = screen->codeId;
            tapPicture(screen);
            QVERIFY(idle(screen));
            QVERIFY(screen->codeId != before);
            QCOMPARE(phone.h.sim.log().withPath(kPicturePath).last().queryValue("codeId"),
                     screen->codeId);
            QCOMPARE(screen->codeImg->image(), stand);
        }
        // A transport failure of the picture leaves the old one, without a word.
        phone.h.sim.faults().set(kPicturePath, sim::Fault::dropped().once());
        // The old picture at this point is the default one, left by the last pass of the loop.
        tapPicture(screen);
        QVERIFY(idle(screen));
        QCOMPARE(screen->codeImg->image(), stand);
        // The list is not cleared anywhere in this test, so this covers the four bad answers above
        // as well as the dropped one.
        QVERIFY(phone.toasts.texts.isEmpty());
    }

    // Each button waits for both fields of its pair; deleting the last
    // character of either turns it off again.
    void buttons() {
        KivRegisterFindPwdVC* screen = open(true);
        QVERIFY(screen);
        // One edit and the state both buttons must have after it.
        struct Step {
            platform::TextField* field;
            QString keys; // "\b" erases one character
            bool getCode;
            bool action;
        };
        const Step steps[] = {
            {screen->phoneInputField, "a@b.cn", false, false},
            {screen->codeImgEdit, "1", true, false},
            {screen->codeImgEdit, "\b", false, false},
            {screen->codeImgEdit, "12", true, false},
            {screen->phoneInputField, "\b", true, false},
            {screen->pwdInputField, "secret", true, false},
            {screen->codeField, "9", true, true},
            {screen->pwdInputField, "\b", true, true},
            {screen->codeField, "\b", true, false},
        };
        for (const Step& step : steps) {
            step.field->becomeFirstResponder();
            // Backspace is sent as a key of its own, since the row's "\b" is a marker and not text
            // to type.
            if (step.keys == QLatin1String("\b"))
                QTest::keyClick(step.field, Qt::Key_Backspace);
            else
                QTest::keyClicks(step.field, step.keys);
            QCOMPARE(screen->getCodeBtn->isEnabled(), step.getCode);
            QCOMPARE(screen->registerBtn->isEnabled(), step.action);
        }
        // The masked password took every key, the erased one gone.
        QCOMPARE(screen->pwdInputField->text(), QStringLiteral("secre"));
    }

    // Asking for the code: what is sent, and what each answer shows.
    void codeRequest_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("isRegister");
        QTest::addColumn<QString>("account");
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("toast"); // a key, see toastFor
        QTest::addColumn<bool>("stepTwo");
        // A default fault, for rows where the cloud gives its own answer.
        const sim::Fault none;
        const QString mobile = QStringLiteral("13912345678");
        const QString mail = QStringLiteral("new@example.com");
        const QString invalid = "prompt_input_valid_account";
        auto codeText = [](const char* code) { return QStringLiteral("ErrorCodes:") + code; };
        auto refused = [](const char* code) { return sim::Fault::relayCode(code); };

        QTest::newRow("e-mail: sent by mail") << true << true << mail << none << true
                                              << "response_get_verfication_code_success" << true;
        QTest::newRow("mobile in Chinese: sent by SMS")
            << false << true << mobile << none << true
            << "response_get_verfication_code_success_for_sms" << true;
        // The same number passes in Chinese in the row above. In English it is turned down on the
        // screen, so no request may reach the cloud.
        QTest::newRow("mobile in English is refused")
            << true << true << mobile << none << false << invalid << false;
        QTest::newRow("recovery follows the same rule")
            << true << false << mobile << none << false << invalid << false;
        QTest::newRow("neither kind")
            << false << true << "abc" << none << false << invalid << false;
        // The text for 31220 depends on the kind of account: the key gets a 2 at the end for an
        // e-mail address and a 1 for a mobile number.
        QTest::newRow("31220 for an e-mail")
            << true << true << mail << refused("31220") << true << codeText("312202") << false;
        QTest::newRow("31220 for a mobile")
            << false << true << mobile << refused("31220") << true << codeText("312201") << false;
        // 31209 also splits by kind of account, but its texts come from the default table and not
        // from ErrorCodes.
        QTest::newRow("31209 for an e-mail") << true << true << mail << refused("31209") << true
                                             << "response_get_verfication_code_fail" << false;
        QTest::newRow("31209 for a mobile")
            << false << false << mobile << refused("31209") << true
            << "response_get_verfication_code_fail_for_sms" << false;
        QTest::newRow("another code shows its text")
            << true << true << mail << refused("31005") << true << codeText("31005") << false;
        // An error status with no error_code in the body: the screen stays on step one and shows
        // no toast.
        sim::Fault bare = sim::Fault::without({"error_code"});
        bare.httpStatus = 500;
        QTest::newRow("no code, no word") << true << true << mail << bare << true << "" << false;
        // The same 31005 that is refused above arrives here with status 200, and the screen moves
        // on. The status decides, not the code in the body.
        QTest::newRow("200 is enough whatever it says")
            << true << true << mail << sim::Fault::code("31005") << true
            << "response_get_verfication_code_success" << true;
    }
    void codeRequest() {
        QFETCH(bool, english);
        QFETCH(bool, isRegister);
        QFETCH(QString, account);
        QFETCH(sim::Fault, fault);
        QFETCH(bool, sent);
        QFETCH(QString, toast);
        QFETCH(bool, stepTwo);
        // Set before the screen opens, as the account rule, the phone_language field and the text
        // toastFor() looks up all follow the language.
        Env::setIsEnglish(english);
        if (!isRegister)
            phone.addCloudAccount(account, QStringLiteral("old-pw"), false);
        KivRegisterFindPwdVC* screen = open(isRegister);
        QVERIFY(screen);
        phone.h.sim.faults().set(kCodePath, fault);
        // The id and its characters are kept now, because a refusal replaces codeId and the
        // request has to be compared with the values it was sent with.
        const QString codeId = screen->codeId;
        const QString shown = pictureCode(codeId);
        QVERIFY(askForCode(screen, account));

        const auto requests = phone.h.sim.log().withPath(kCodePath);
        QCOMPARE(requests.size(), sent ? 1 : 0);
        QCOMPARE(phone.toasts.texts, toastFor(toast));
        QCOMPARE(onStepTwo(screen), stepTwo);
        // Holds for all rows: the account is remembered even when it was turned down and nothing
        // was sent.
        QCOMPARE(screen->registerAccount, account);
        QVERIFY(!accounttest::overlayShows(screen->popView()));
        if (!sent)
            return;
        const sim::ReceivedRequest& r = requests.first();
        QVERIFY(!r.hasHeader("access_token"));
        QCOMPARE(r.queryValue("ios"), QStringLiteral("1"));
        // Here vcode is what the user read off the picture, not the code sent by mail or SMS, and
        // phone holds the account even when it is an e-mail address. Comparing whole maps also
        // catches a field too many.
        const QVariantMap expected{{"code_type", isRegister ? "register" : "findpwd"},
                                   {"phone", account},
                                   {"vcode", shown},
                                   {"codeId", codeId},
                                   {"phone_language", english ? "EN" : "CN"}};
        QCOMPARE(r.json(), expected);
        // A refused request used the picture up: a new one comes at once.
        const int pictures = phone.h.sim.log().withPath(kPicturePath).size();
        // One picture comes from opening the screen and a second from the refusal. askForCode()
        // has waited for that second one too, so the count is settled.
        QCOMPARE(pictures, stepTwo ? 1 : 2);
        QCOMPARE(screen->codeId != codeId, !stepTwo);
    }

    // Step two: the password rule, the code, what is sent and what follows.
    void submit_data() {
        QTest::addColumn<bool>("isRegister");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("toast"); // a key, see toastFor
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("done");
        // Six units is the shortest password accepted and 32 the longest; the rows with 5 and 33
        // pin the other side of each limit.
        const QString ok6 = password(6);
        const QString registered = "response_user_register_success";
        const QString recovered = "response_find_password_success";

        QTest::newRow("register") << true << ok6 << kSmsCode << registered << true << true;
        QTest::newRow("recover") << false << ok6 << kSmsCode << recovered << true << true;
        QTest::newRow("32 units") << true << password(32) << kSmsCode << registered << true << true;
        QTest::newRow("5 units") << true << password(5) << kSmsCode << "admin_pass_less_than_6"
                                 << false << false;
        QTest::newRow("33 units") << false << password(33) << kSmsCode << "admin_pass_more_than_32"
                                  << false << false;
        // An empty password has a toast of its own and is not reported as too short.
        QTest::newRow("empty") << true << "" << kSmsCode << "admin_pass_is_no_null" << false
                               << false;
        // Pins the edges of the refused characters: U+4E00 and U+9FFF both pass, while U+4E01, one
        // above the lower edge, is refused.
        QTest::newRow("U+4E00 passes")
            << true << password(8, QChar(0x4E00)) << kSmsCode << registered << true << true;
        QTest::newRow("U+9FFF passes")
            << false << password(8, QChar(0x9FFF)) << kSmsCode << recovered << true << true;
        QTest::newRow("U+4E01 is refused") << true << password(8, QChar(0x4E01)) << kSmsCode
                                           << "admin_pass_have_chinese" << false << false;
        QTest::newRow("no code") << true << ok6 << ""
                                 << "user_enter_verification_code" << false << false;
        // The screen cannot know that the code is wrong, so this is the one row that sends a
        // request and still is not done.
        QTest::newRow("wrong code") << false << ok6 << "000000"
                                    << "ErrorCodes:31207" << true << false;
    }
    void submit() {
        QFETCH(bool, isRegister);
        QFETCH(QString, pwd);
        QFETCH(QString, code);
        QFETCH(QString, toast);
        QFETCH(bool, sent);
        QFETCH(bool, done);
        const QString account = QStringLiteral("%1@example.com")
                                    .arg(QTest::currentDataTag())
                                    .remove(u' ')
                                    .replace(u'+', u'u');
        if (!isRegister)
            phone.addCloudAccount(account, QStringLiteral("old-pw"), false);
        // Kept from before the screen opens, to tell the old login screen from the new one at the
        // end.
        KivLoginViewController* opener = phone.login();
        KivRegisterFindPwdVC* screen = open(isRegister);
        QVERIFY(screen);
        QVERIFY(askForCode(screen, account));
        QVERIFY(onStepTwo(screen));
        // Asking for the code has left its own success toast; without clearing it the exact
        // comparison below would see two.
        phone.toasts.texts.clear();
        const QString pictureId = screen->codeId;

        type(screen->codeField, code);
        // The keyboard of the test tool types Latin-1 only: a key, then the text.
        type(screen->pwdInputField, QStringLiteral("x"));
        screen->pwdInputField->setText(pwd);
        // Success deletes the screen, so from here on its end is watched through a guarded
        // pointer, and the raw one is used again just where the screen must have stayed.
        QPointer<KivRegisterFindPwdVC> alive = screen;
        Phone::instantly([&] {
            // Without a code the button is off; the check behind it still holds.
            if (screen->registerBtn->isEnabled())
                QTest::mouseClick(screen->registerBtn, Qt::LeftButton);
            else
                screen->registerButtonPress();
        });
        QVERIFY(idle(alive));

        const auto requests = phone.h.sim.log().withPath(isRegister ? kRegisterPath : kRecoverPath);
        QCOMPARE(requests.size(), sent ? 1 : 0);
        QCOMPARE(phone.toasts.texts, toastFor(toast));
        if (sent) {
            const sim::ReceivedRequest& r = requests.first();
            QVERIFY(!r.hasHeader("access_token"));
            QCOMPARE(r.queryValue("ios"), QStringLiteral("1"));
            // The expected value comes from the same function the app has for encoding, so this
            // pins that the password is sent encoded, not what the encoding looks like.
            const QString encoded = XolUtils::xolPasswordEnc(pwd);
            // The two calls differ in shape: registering names the account "account" and adds the
            // device id, recovery names it "phone" and sends no device id.
            const QVariantMap expected =
                isRegister ? QVariantMap{{"account", account},
                                         {"code", code},
                                         {"password", encoded},
                                         {"deviceid", XolUtils::UUIDString()}}
                           : QVariantMap{{"phone", account}, {"code", code}, {"password", encoded}};
            QCOMPARE(r.json(), expected);
        }
        // After a failure the user stays on step two and can try again. Unlike a refused code
        // request, this does not fetch a new picture, so the id is unchanged.
        if (!done) {
            QCOMPARE(phone.top(), screen);
            QVERIFY(onStepTwo(screen));
            QCOMPARE(screen->codeId, pictureId);
            return;
        }
        // The screen has given way to a new login screen showing the account,
        // above the one that opened it.
        QTRY_VERIFY(!alive);
        // From the bottom: the root, the login screen that opened this one, and the new login
        // screen on top.
        QCOMPARE(phone.stack().size(), 3);
        QCOMPARE(phone.stack().at(1), opener);
        KivLoginViewController* next = phone.login();
        QVERIFY(next && next != opener);
        QCOMPARE(next->phoneInputField->text(), account);
        QVERIFY(next->pwdInputField->text().isEmpty());

        // The account now signs in with the password just set.
        next->pwdInputField->setText(pwd);
        QTest::mouseClick(next->loginBtn, Qt::LeftButton);
        QTRY_COMPARE(phone.stack().size(), 1);
        QCOMPARE(apptest::Harness::stored(SettingsKeys::kCurrentLoginAccount), account);
    }

    // A session key left by an ended session does not hide the answer: calls
    // made before a session are read with the built-in key.
    void staleSessionKey() {
        // Written before the screen opens, so the picture, the code request and the registration
        // all run with the old key in place.
        Env::sharedEnv().updateObject(QByteArrayLiteral("stale-session-key-0123456789"),
                                      SettingsKeys::kSecretKey);
        KivRegisterFindPwdVC* screen = open(true);
        QVERIFY(screen);
        QVERIFY(askForCode(screen, QStringLiteral("stale@example.com")));
        QVERIFY(onStepTwo(screen));
        type(screen->codeField, kSmsCode);
        type(screen->pwdInputField, QStringLiteral("secret1"));
        QPointer<KivRegisterFindPwdVC> alive = screen;
        Phone::instantly([&] { QTest::mouseClick(screen->registerBtn, Qt::LeftButton); });
        // The screen goes away just on success, so its end shows that the answer could be read.
        QTRY_VERIFY(!alive);
        QCOMPARE(phone.stack().size(), 3);
        // The toasts were not cleared after step one, so the list also holds the one about the
        // code; hence contains() and not an exact comparison.
        QVERIFY(phone.toasts.texts.contains(text("response_user_register_success")));
    }

    // Leaving while a request is on its way: nothing is heard of it, and the
    // account, password and code fields are emptied.
    void leavingInFlight() {
        KivRegisterFindPwdVC* screen = open(true);
        QVERIFY(screen);
        const QString account = QStringLiteral("leaving@example.com");
        QVERIFY(askForCode(screen, account));
        phone.toasts.texts.clear();
        // The answer is held back for 300 ms, which leaves time to go back while the request is
        // pending.
        phone.h.sim.faults().set(QStringLiteral("reg/register.do"), sim::Fault::delay(300));
        type(screen->codeField, kSmsCode);
        type(screen->pwdInputField, QStringLiteral("secret1"));
        QTest::mouseClick(screen->registerBtn, Qt::LeftButton);
        QVERIFY(accounttest::overlayShows(screen->popView()));
        // Waits until the cloud has the request, so the screen is left between its arrival and the
        // answer, not before it was sent.
        QTRY_COMPARE(phone.h.sim.log().withPath(kRegisterPath).size(), 1);
        const QString captcha = screen->codeImgEdit->text();
        QTest::mouseClick(screen->backBtn, Qt::LeftButton);
        // Checked right after the click, with no waiting: going back drops the request itself. The
        // reads of the screen's fields also belong before the wait below, as the screen may be
        // deleted once events run.
        QCOMPARE(screen->api()->requestCount(), 0);
        QVERIFY(!accounttest::overlayShows(screen->popView()));
        QVERIFY(screen->phoneInputField->text().isEmpty());
        QVERIFY(screen->pwdInputField->text().isEmpty());
        QVERIFY(screen->codeField->text().isEmpty());
        // The picture's characters and the remembered account are not among the things emptied.
        QCOMPARE(screen->codeImgEdit->text(), captcha);
        QCOMPARE(screen->registerAccount, account);
        // Longer than the 300 ms delay, so a late answer would have come in and shown its toast by
        // now.
        QTest::qWait(500);
        QVERIFY(phone.toasts.texts.isEmpty());
        QCOMPARE(phone.stack().size(), 2);
        QVERIFY(phone.login());
    }

    void screenshots() {
        // Toasts and overlays leave in a few milliseconds.
        platform::Timing::setScale(0.01);
        for (const bool english : {true, false}) {
            // Set before the screens open, so that their texts are in the language named in the
            // picture's file name.
            Env::setIsEnglish(english);
            const QString lang = english ? "en" : "zh";
            KivRegisterFindPwdVC* screen = open(true);
            QVERIFY(screen);
            // English takes an e-mail address because a mobile number would be refused there and
            // step two not reached.
            type(screen->phoneInputField, english ? "ann@example.com" : "13700000001");
            type(screen->codeImgEdit, pictureCode(screen->codeId));
            // The first picture is taken before the button is clicked, which is why askForCode()
            // is not used here: it would fill in the fields and click in one go.
            QVERIFY(quiet());
            phone.shoot("register_step1_" + lang);
            QTest::mouseClick(screen->getCodeBtn, Qt::LeftButton);
            QVERIFY(idle(screen));
            QVERIFY(onStepTwo(screen));
            type(screen->codeField, kSmsCode);
            type(screen->pwdInputField, "secret1");
            QVERIFY(quiet());
            phone.shoot("register_step2_" + lang);
            // open() needs the login screen on top, so each visit ends with the back button.
            QTest::mouseClick(screen->backBtn, Qt::LeftButton);
            KivRegisterFindPwdVC* recovery = open(false);
            QVERIFY(recovery);
            QVERIFY(quiet());
            phone.shoot("recover_step1_" + lang);
            QTest::mouseClick(recovery->backBtn, Qt::LeftButton);
        }
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated moc code is included below, after
// the full definition.
VUZ_TEST_MAIN(TestRegisterRecover)
#include "tst_RegisterRecover.moc"
