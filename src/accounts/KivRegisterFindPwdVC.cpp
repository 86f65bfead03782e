/*
 * Runs a two-step form whose steps lie on the same spot, one hidden while the other shows. Loading
 * the view asks the cloud for a picture under a fresh codeId; step one sends that id with the
 * account and the typed characters, and a 200 answer swaps the steps. Step two checks its texts,
 * encodes the password and registers or recovers by m_isRegister. Answers come back through the
 * connection callbacks, which branch on the request's tag and use registerAccount, the account of
 * the latest attempt, to word the toasts and fill the next login screen.
 */
#include "accounts/KivRegisterFindPwdVC.h"

#include "accounts/KivAccountChecks.h"
#include "accounts/KivAccountForm.h"
#include "accounts/KivLoginViewController.h"
#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/widgets/JovDeleteButton.h"

#include <QUuid>

namespace {

constexpr double kStepTop = 28.0;
constexpr double kPictureWidth = 90.0;
constexpr double kPictureHeight = 34.0;
constexpr double kButtonGap = 26.0;
constexpr double kHintGap = 14.0;
const QColor kButtonDisabled(150, 208, 238);

// One of the two steps: a card of two rows, the step's button under it and
// a note under the button. Answers the card's rows.
struct Step {
    platform::View* area = nullptr;
    platform::View* firstRow = nullptr;
    platform::View* secondRow = nullptr;
    platform::Button* button = nullptr;
};

// Lays the step out from top to bottom: two rows of kRowHeight, a gap of 26, the button, a gap of
// 14 and the note. The area is placed at y in the root, while the frames inside it count from the
// area's own top.
Step makeStep(QWidget* root, double y, const QString& buttonTitle, const QString& note) {
    using namespace KivAccountForm;
    const double w = platform::kScreenWidth;
    const double cardWidth = w - 2 * kSideInset;
    Step step;
    step.area = new platform::View(root);
    platform::View* card = makeCard(step.area);
    platform::setFrame(card, QRectF(kSideInset, 0, cardWidth, 2 * kRowHeight));
    step.firstRow = new platform::View(card);
    platform::setFrame(step.firstRow, QRectF(0, 0, cardWidth, kRowHeight));
    step.secondRow = new platform::View(card);
    platform::setFrame(step.secondRow, QRectF(0, kRowHeight, cardWidth, kRowHeight));
    platform::View* line = makeSeparator(step.secondRow);
    platform::setFrame(line, QRectF(kFieldInset, 0, cardWidth - kFieldInset, 1));

    const double buttonY = 2 * kRowHeight + kButtonGap;
    step.button = KivGuideScene::makeActionButton(buttonTitle, step.area);
    step.button->setBackgroundColor(kButtonDisabled, platform::Button::Disabled);
    // Both fields of a new step are empty, so the button starts disabled; shouldChangeCharacters
    // enables it once both hold text.
    step.button->setEnabled(false);
    platform::setFrame(step.button,
                       QRectF(kSideInset, buttonY, cardWidth, KivGuideScene::kButtonHeight));

    platform::Label* hint = makeNote(note, step.area);
    const double hintY = buttonY + KivGuideScene::kButtonHeight + kHintGap;
    // The note's height depends on how its text wraps at the card's width, so it is measured here;
    // the 1000 is only a generous upper bound. The area's height follows from the result.
    const double hintHeight = hint->sizeThatFits(QSizeF(cardWidth, 1000)).height();
    platform::setFrame(hint, QRectF(kSideInset, hintY, cardWidth, hintHeight));
    platform::setFrame(step.area, QRectF(0, y, w, hintY + hintHeight));
    return step;
}

// The same row layout for every field: inset, with room for its clear button.
void placeField(platform::TextField* field, double rightEdge) {
    using namespace KivAccountForm;
    // The width is what remains after both margins, so the field ends kClearButtonRoom short of
    // rightEdge.
    platform::setFrame(
        field, QRectF(kFieldInset, 0, rightEdge - kClearButtonRoom - kFieldInset, kRowHeight));
}

} // namespace

KivRegisterFindPwdVC::KivRegisterFindPwdVC(QObject* parent)
    : ViewController(parent) {}

KivRegisterFindPwdVC::~KivRegisterFindPwdVC() = default;

// Builds both steps at the same top offset and hides the second, so codeAnswered only has to swap
// their visibility. Texts that depend on the mode are left empty here and filled in by
// viewDidLoad.
void KivRegisterFindPwdVC::loadView() {
    using namespace KivAccountForm;
    layoutConstraintForTop = kContentTop;
    const double w = platform::kScreenWidth;
    const double cardWidth = w - 2 * kSideInset;
    const double top = layoutConstraintForTop + platform::TitleBar::kBarHeight + kStepTop;
    auto* root = new Backdrop;
    platform::setFrame(root, QRectF(0, 0, w, platform::kScreenHeight));

    auto* bar = new platform::TitleBar(root);
    titleLbl = bar->titleLabel();
    backBtn = bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { backToLogin(); });

    // Step one: the account and the picture's characters ask for a code.
    const Step one = makeStep(root, top, platform::localized("register_get_code"),
                              platform::localized("register_step_one_hint"));
    getCodeView = one.area;
    getCodeBtn = one.button;
    connect(getCodeBtn, &platform::Button::touchUpInside, this, [this] { getCodeButtonPress(); });
    phoneInputField = makeField(platform::localized("register_account_placeholder"), one.firstRow);
    phoneInputField->setKeyboardType(platform::TextField::KeyboardType::Email);
    placeField(phoneInputField, cardWidth);
    // The picture ends 10 before the card's right edge and the field ends 8 before the picture. On
    // a card 300 wide the picture starts at 300 - 10 - 90 = 200 and the field ends at 192.
    const double pictureX = cardWidth - 10 - kPictureWidth;
    codeImgEdit =
        makeField(platform::localized("register_picture_code_placeholder"), one.secondRow);
    codeImgEdit->setKeyboardType(platform::TextField::KeyboardType::ASCII);
    platform::setFrame(codeImgEdit, QRectF(kFieldInset, 0, pictureX - 8 - kFieldInset, kRowHeight));
    codeImg = new platform::ImageView(one.secondRow);
    codeImg->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(codeImg, QRectF(pictureX, (kRowHeight - kPictureHeight) / 2, kPictureWidth,
                                       kPictureHeight));
    // A picture takes no touches of its own: a tap on it asks for a new one.
    platform::setUserInteractionEnabled(codeImg, true);
    new platform::TapGestureRecognizer(codeImg,
                                       [this](platform::GestureRecognizer*) { getImgCodePress(); });

    // Step two: the code and the password register or recover.
    const Step two = makeStep(root, top, QString(), platform::localized("register_step_two_hint"));
    registerFindPwdView = two.area;
    registerBtn = two.button;
    connect(registerBtn, &platform::Button::touchUpInside, this, [this] { registerButtonPress(); });
    codeField = makeField(platform::localized("register_code_placeholder"), two.firstRow);
    codeField->setKeyboardType(platform::TextField::KeyboardType::NumberPad);
    placeField(codeField, cardWidth);
    pwdInputView = two.secondRow;
    // The placeholder stays empty because its wording differs between registration and recovery;
    // viewDidLoad sets it.
    const PasswordRow row = makePasswordRow(QString(), pwdInputView, cardWidth);
    pwdInputField = row.field;
    showPwdBtn = row.eye;
    connect(showPwdBtn, &platform::Button::touchUpInside, this, [this] { showPwdBtnPress(); });
    platform::setHidden(registerFindPwdView, true);

    // All four fields report to this object. Without the delegate the buttons would never be
    // enabled, since shouldChangeCharacters is where that happens.
    for (platform::TextField* field :
         {phoneInputField.data(), codeImgEdit.data(), codeField.data(), pwdInputField.data()}) {
        field->setDelegate(this);
        field->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
    }
    setView(root);
}

// Needs the widgets from loadView and creates the API object and the dialog that the button
// handlers and viewWillDisappear use without a null check. The mode is read here for the texts and
// again at each press, so changing it later would leave the texts and the action at odds.
void KivRegisterFindPwdVC::viewDidLoad() {
    pwdInputField->setSecureTextEntry(true);
    titleLbl->setText(platform::localized(m_isRegister ? "user_cloud_account_register"
                                                       : "user_title_find_password"));
    pwdInputField->setPlaceholderText(platform::localized(
        m_isRegister ? "prompt_please_input_user_password" : "user_enter_new_password"));
    // Comes after the placeholder is set, because the fit depends on that text.
    KivAccountForm::fitToPlaceholder(pwdInputField);
    registerBtn->setTitle(
        platform::localized(m_isRegister ? "user_register_account" : "user_button_find_password"));
    m_api = new VuzAvuruzApi(this);
    // The callback is set before the first request at the end of this method, so the picture's
    // answer has a receiver.
    m_api->setCallBack(this);
    m_popView = new Dialog(this);
    getVCodePic();
}

void KivRegisterFindPwdVC::viewDidAppear(bool) {
    // Once per screen: each appearance would otherwise stack another button.
    if (!m_accountClear)
        m_accountClear = new JovDeleteButton(phoneInputField, platform::superview(phoneInputField));
    if (!m_pwdClear)
        m_pwdClear = new JovDeleteButton(pwdInputField, pwdInputView);
    if (!m_codeClear)
        m_codeClear = new JovDeleteButton(codeField, platform::superview(codeField));
}

void KivRegisterFindPwdVC::viewWillDisappear(bool) {
    // No answer may reach a screen that has gone; its overlay goes with it.
    // A picture on its way may still land: it changes nothing that matters.
    for (const qint64 tag :
         {RequestTag::kSmsCode, RequestTag::kFindPassword, RequestTag::kRegister})
        m_api->cancelRequestWithTag(tag);
    // The cancelled requests may bring no callback to take the overlay down, so it is hidden here.
    m_popView->hideProgress();
    phoneInputField->setText(QString());
    pwdInputField->setText(QString());
    codeField->setText(QString());
}

void KivRegisterFindPwdVC::backToLogin() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void KivRegisterFindPwdVC::getImgCodePress() {
    getVCodePic();
}

void KivRegisterFindPwdVC::getVCodePic() {
    // Id128 gives the 32 hex digits without braces or hyphens, in lower case, hence the toUpper.
    // The id is kept because doGetSmSCode must send it along with the typed characters, so that
    // the cloud can tell which picture they belong to.
    codeId = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    m_api->getVCodePic(codeId);
}

void KivRegisterFindPwdVC::getCodeButtonPress() {
    doGetSmSCode();
}

void KivRegisterFindPwdVC::registerButtonPress() {
    if (m_isRegister)
        doRegister();
    else
        doFindPwd();
}

void KivRegisterFindPwdVC::showPwdBtnPress() {
    KivAccountForm::toggleMask(pwdInputField, showPwdBtn);
}

// A null problem means the account passes; otherwise the problem is the key of the toast to show.
// The rules also take into account whether the app runs in English.
bool KivRegisterFindPwdVC::isAccountInvalid(const QString& account) {
    const QString problem = KivAccountChecks::registerAccount(account, Env::isEnglish());
    if (problem.isNull())
        return false;
    KivRazAvIvUIOps::showToastForKey(problem);
    return true;
}

// As with isAccountInvalid, true means refused, so callers stop on true.
bool KivRegisterFindPwdVC::checkAccountPwd(const QString& password) {
    const QString problem = KivAccountChecks::registerPassword(password);
    if (problem.isNull())
        return false;
    KivRazAvIvUIOps::showToastForKey(problem);
    return true;
}

// Sends the step one request. The account is stored before it is checked, and codeAnswered later
// reads the stored copy, not the field, to choose between the e-mail and the SMS wording.
void KivRegisterFindPwdVC::doGetSmSCode() {
    registerAccount = phoneInputField->text();
    phoneInputField->resignFirstResponder();
    codeImgEdit->resignFirstResponder();
    if (isAccountInvalid(registerAccount))
        return;
    // The last argument is true for recovery and false for registration. The overlay goes up only
    // when the call reports the request as sent, because it is an answer or a failure that takes
    // it down again.
    if (m_api->getSMSCodeWithPhone(registerAccount, codeImgEdit->text(), codeId, !m_isRegister))
        m_popView->showProgress(this);
}

void KivRegisterFindPwdVC::doRegister() {
    submit(true);
}

void KivRegisterFindPwdVC::doFindPwd() {
    submit(false);
}

// Works for both modes and takes the account from step one's field, which is hidden by now but
// still holds its text. The checks run in the order account, password, code, and the first failure
// ends the attempt.
void KivRegisterFindPwdVC::submit(bool isRegister) {
    const QString account = phoneInputField->text();
    const QString password = pwdInputField->text();
    const QString code = codeField->text();
    // The second check runs only when the first passes, so a bad account together with a bad
    // password shows one toast, not two.
    if (isAccountInvalid(account) || checkAccountPwd(password))
        return;
    if (code.isEmpty()) {
        KivRazAvIvUIOps::showToastForKey("user_enter_verification_code");
        return;
    }
    // Stored only after the checks pass; succeeded hands this account to the login screen.
    registerAccount = account;
    if (!isRegister)
        phoneInputField->resignFirstResponder();
    pwdInputField->resignFirstResponder();
    codeField->resignFirstResponder();
    // The password leaves the phone only in the cloud's encoding.
    const QString encoded = XolUtils::xolPasswordEnc(password);
    // The two calls take their arguments in different orders: registration wants the encoded
    // password before the code, recovery the code before the password. Registration also sends a
    // newly made UUID.
    const bool sent =
        isRegister ? m_api->registerWithAccount(account, encoded, XolUtils::UUIDString(), code)
                   : m_api->findPwdWithPhone(account, code, encoded);
    if (sent)
        m_popView->showProgress(this);
}

// Called for error statuses too, so each branch looks at statusCode itself before treating the
// answer as a success.
void KivRegisterFindPwdVC::connectionSucessed(const platform::HttpRequest& request) {
    // Done before the branches, since several of them return early and would leave the overlay
    // standing.
    m_popView->hideProgress();
    // A picture's bytes are no text worth a log line.
    WELOG("code .....%1 %2", request.statusCode,
          request.tag == RequestTag::kVerifyPicture
              ? QStringLiteral("%1 bytes").arg(request.responseData.size())
              : WeLog::maskAnswer(request.responseString()));
    switch (request.tag) {
    case RequestTag::kVerifyPicture: {
        // The cloud's bytes are decoded only within the cap on peers' pictures.
        const QImage picture = request.statusCode == 200
                                   ? platform::ImageLoader::decode(request.responseData)
                                   : QImage();
        // A status other than 200 and bytes that cannot be decoded both give a null image, and
        // both show the bundled default picture. The user can tap it to ask for another.
        codeImg->setImage(
            picture.isNull() ? platform::imageNamed(QStringLiteral("code_default.png")) : picture);
        break;
    }
    case RequestTag::kSmsCode:
        codeAnswered(request);
        break;
    case RequestTag::kFindPassword:
    case RequestTag::kRegister:
        doneAnswered(request);
        break;
    default:
        break;
    }
}

// On 200 moves on to step two; on any other status stays on step one, loads a new picture and
// explains the error. An account that is neither an e-mail address nor a mobile number gets no
// success toast.
void KivRegisterFindPwdVC::codeAnswered(const platform::HttpRequest& request) {
    const bool email = XolUtils::isEmailAddress(registerAccount);
    const bool mobile = XolUtils::isMobilePhoneNumber(registerAccount);
    if (request.statusCode == 200) {
        WELOG("get code answer: %1", WeLog::maskAnswer(XolUtils::handleResponseString(request)));
        platform::setHidden(getCodeView, true);
        platform::setHidden(registerFindPwdView, false);
        if (email)
            KivRazAvIvUIOps::showToastForKey("response_get_verfication_code_success");
        else if (mobile)
            KivRazAvIvUIOps::showToastForKey("response_get_verfication_code_success_for_sms");
        return;
    }
    // The picture's characters are used up either way: a new picture comes.
    getVCodePic();
    // Read after the new picture has been requested, so an answer without an error code still
    // renews the picture and merely shows no toast.
    const QString code = XolUtils::getResponseError(request);
    if (code.isNull())
        return;
    // This code has separate texts for the two kinds of account: an e-mail address looks up
    // 312202, a mobile number 312201. E-mail is tested first, and an account of neither kind shows
    // nothing.
    if (code == QLatin1String("31220")) {
        if (email || mobile)
            KivRazAvIvUIOps::showToastMessage(XolUtils::errorCodeText(
                email ? QStringLiteral("312202") : QStringLiteral("312201")));
    } else if (code == QLatin1String("31209")) {
        if (email)
            KivRazAvIvUIOps::showToastForKey("response_get_verfication_code_fail");
        else if (mobile)
            KivRazAvIvUIOps::showToastForKey("response_get_verfication_code_fail_for_sms");
    } else {
        // Other codes have one text for both kinds of account and are looked up unchanged.
        KivRazAvIvUIOps::showToastMessage(XolUtils::errorCodeText(code));
    }
}

// A refused attempt shows its error, if the answer carries one, and leaves step two and its fields
// as they are, so the user can correct them and press again.
void KivRegisterFindPwdVC::doneAnswered(const platform::HttpRequest& request) {
    if (request.statusCode != 200) {
        const QString code = XolUtils::getResponseError(request);
        if (!code.isNull())
            KivRazAvIvUIOps::showToastMessage(XolUtils::errorCodeText(code));
        return;
    }
    if (request.tag == RequestTag::kFindPassword) {
        KivRazAvIvUIOps::showToastForKey("response_find_password_success");
    } else {
        // Recovery counts on status 200 alone, whereas registration also needs an answer text that
        // handleResponseString can return; a null one ends here without leaving the screen.
        if (XolUtils::handleResponseString(request).isNull())
            return;
        KivRazAvIvUIOps::showToastForKey("response_user_register_success");
    }
    succeeded();
}

// Removes this screen before pushing the login screen, so that going back from the login does not
// return to a finished form. Neither the pop nor the backToLogin one is animated.
void KivRegisterFindPwdVC::succeeded() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
    auto* login = new KivLoginViewController;
    login->setRegisterSuccessAccount(registerAccount);
    KivRazAvIvUIOps::pushToViewController(login);
}

// A picture that fails to load brings no toast, because the user did not necessarily ask for it:
// it is also fetched when the view loads and after a refused code request.
void KivRegisterFindPwdVC::connectionFailed(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    if (request.tag != RequestTag::kVerifyPicture)
        KivRazAvIvUIOps::showToastForKey("error_network_error");
}

// No request is passed in, so unlike connectionFailed this cannot spare the picture, and the toast
// shows for whichever call was made.
void KivRegisterFindPwdVC::networkNotAvailable() {
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

// Runs before the edit reaches the field, so the button's state is worked out from the text the
// field is about to hold. Only emptiness counts here; whether the texts are valid is checked when
// the button is pressed.
bool KivRegisterFindPwdVC::shouldChangeCharacters(platform::TextField* field,
                                                  platform::TextRange range,
                                                  const QString& replacement) {
    // Each button waits for both fields of its pair.
    struct Pair {
        platform::TextField* edited;
        platform::TextField* partner;
        platform::Button* button;
    };
    // Each pair appears twice, once for each field as the edited one, so whichever is filled last
    // enables the button. With "a" as the account and no picture characters the button stays off;
    // typing "7" there makes both non-empty and turns it on.
    const Pair pairs[] = {{phoneInputField, codeImgEdit, getCodeBtn},
                          {codeImgEdit, phoneInputField, getCodeBtn},
                          {pwdInputField, codeField, registerBtn},
                          {codeField, pwdInputField, registerBtn}};
    // Deleting the only character of "7" gives an empty text here although the field still holds
    // "7", so the button goes off with that same edit.
    const QString after = platform::applyEdit(field->text(), range, replacement);
    for (const Pair& pair : pairs) {
        if (pair.edited == field)
            pair.button->setEnabled(!pair.partner->text().isEmpty() && !after.isEmpty());
    }
    // The password field has its edits handled by applyMaskedEdit, whose result is passed on as
    // the answer; the other fields accept every edit.
    if (field == pwdInputField)
        return KivAccountForm::applyMaskedEdit(field, range, replacement);
    return true;
}

void KivRegisterFindPwdVC::textFieldDidBeginEditing(platform::TextField*) {
    // The password's clear button shows whichever field is edited; it follows
    // its own field again at that field's next change.
    for (JovDeleteButton* clear : pwdInputView->findChildren<JovDeleteButton*>())
        platform::setHidden(clear, false);
}

bool KivRegisterFindPwdVC::textFieldShouldReturn(platform::TextField* field) {
    field->resignFirstResponder();
    return true;
}
