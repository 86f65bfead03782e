/*
 * Builds the cloud login screen and runs a login from the two input fields to a stored session. A
 * login is checked, sent and answered through the connection callbacks; success saves the session
 * and the account, adds the account to the remembered ones, returns to the root screen and, if the
 * answer names no router, leads on to the binding screen. The remembered accounts also feed a
 * drop-down that is made when the screen has appeared and shares both fields with it. Links lead
 * to registration, password recovery and the administrator login.
 */
#include "accounts/KivLoginViewController.h"

#include "accounts/KivAccountChecks.h"
#include "accounts/KivAccountForm.h"
#include "accounts/KivLoginForAdminUserVC.h"
#include "accounts/KivRegisterFindPwdVC.h"
#include "accounts/KivRememberedAccounts.h"
#include "accounts/KivUserBindVC.h"
#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "shell/Dialog.h"
#include "shell/KivLoginSession.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/widgets/JovDeleteButton.h"

namespace {

// The account row leaves room on its right for the drop-down's toggle.
constexpr double kToggleWidth = 40.0;
constexpr double kCardTop = 28.0;
constexpr double kLinkHeight = 36.0;
constexpr double kAdminRowHeight = 44.0;

platform::Button* makeLink(const QString& title, QWidget* parent) {
    return platform::makeTitleButton(parent, title, platform::systemFont(15),
                                     platform::theme::barColor(), platform::theme::darkBarColor());
}

} // namespace

KivLoginViewController::KivLoginViewController(QObject* parent)
    : ViewController(parent) {}

KivLoginViewController::~KivLoginViewController() = default;

void KivLoginViewController::loadView() {
    using namespace KivAccountForm;
    layoutConstraintForTop = kContentTop;
    const double w = platform::kScreenWidth;
    const double h = platform::kScreenHeight;
    const double top = layoutConstraintForTop + platform::TitleBar::kBarHeight;
    const double cardWidth = w - 2 * kSideInset;
    auto* root = new Backdrop;
    platform::setFrame(root, QRectF(0, 0, w, h));

    auto* bar = new platform::TitleBar(root, platform::localized(QStringLiteral("login_title")));
    titleLbl = bar->titleLabel();
    backBtn = bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { backToHome(); });

    // The card's account row ends just above where the drop-down's table
    // starts, so the list opens right under the field.
    const double cardY = top + kCardTop;
    platform::View* card = makeCard(root);
    platform::setFrame(card, QRectF(kSideInset, cardY, cardWidth, 2 * kRowHeight));

    auto* accountRow = new platform::View(card);
    platform::setFrame(accountRow, QRectF(0, 0, cardWidth, kRowHeight));
    const double toggleX = cardWidth - kToggleWidth;
    phoneInputField = makeField(platform::localized(QStringLiteral("login_account")), accountRow);
    phoneInputField->setKeyboardType(platform::TextField::KeyboardType::Email);
    phoneInputField->setReturnKeyType(platform::TextField::ReturnKeyType::Next);
    phoneInputField->setDelegate(this);
    // The field ends kClearButtonRoom before the separator. That gap is for the clear button,
    // which viewDidAppear adds to the same row.
    platform::setFrame(
        phoneInputField,
        QRectF(kFieldInset, 0, toggleX - 1 - kClearButtonRoom - kFieldInset, kRowHeight));
    lineView = makeSeparator(accountRow);
    // The separator is inset by 13 at the top and the bottom, hence the row height less 26.
    platform::setFrame(lineView, QRectF(toggleX - 1, 13, 1, kRowHeight - 26));
    showAccountBtn = new platform::Button(platform::Button::Type::Custom, accountRow);
    showAccountBtn->setImage(platform::imageNamed(QStringLiteral("login_account_arrow")));
    platform::setFrame(showAccountBtn, QRectF(toggleX, 0, kToggleWidth, kRowHeight));
    connect(showAccountBtn, &platform::Button::touchUpInside, this,
            [this] { showAccountButtonClick(); });

    auto* pwdRow = new platform::View(card);
    platform::setFrame(pwdRow, QRectF(0, kRowHeight, cardWidth, kRowHeight));
    platform::View* line = makeSeparator(pwdRow);
    // Starts at the field's inset and runs to the card's right edge, dividing the two rows. It
    // lies in the password row, so it stays when the account row's toggle and separator are
    // hidden.
    platform::setFrame(line, QRectF(kFieldInset, 0, cardWidth - kFieldInset, 1));
    const PasswordRow row =
        makePasswordRow(platform::localized(QStringLiteral("login_password")), pwdRow, cardWidth);
    pwdInputField = row.field;
    pwdInputField->setReturnKeyType(platform::TextField::ReturnKeyType::Go);
    pwdInputField->setDelegate(this);
    showPwdBtn = row.eye;
    connect(showPwdBtn, &platform::Button::touchUpInside, this, [this] { showPwdBtnPress(); });

    const double buttonY = cardY + 2 * kRowHeight + 28;
    loginBtn =
        KivGuideScene::makeActionButton(platform::localized(QStringLiteral("login_button")), root);
    platform::setFrame(loginBtn,
                       QRectF(kSideInset, buttonY, cardWidth, KivGuideScene::kButtonHeight));
    connect(loginBtn, &platform::Button::touchUpInside, this, [this] { loginBtnPress(); });

    // Registration on the left, recovery on the right, the latter underlined
    // as a link.
    const double linkY = buttonY + KivGuideScene::kButtonHeight + 10;
    const QFont linkFont = platform::systemFont(15);
    const QString registerTitle = platform::localized(QStringLiteral("login_register"));
    const QString findTitle = platform::localized(QStringLiteral("login_find_password"));
    // The 8 extra leave 4 on each side of a centred title; the underline of the recovery link
    // below relies on the same margin.
    const double registerWidth = platform::Label::textSize(registerTitle, linkFont).width() + 8;
    // Kept apart from the button's width because the underline is as long as the text, not as the
    // button.
    findPwdLineWidth = platform::Label::textSize(findTitle, linkFont).width();
    const double findWidth = findPwdLineWidth + 8;
    registerBtn = makeLink(registerTitle, root);
    platform::setFrame(registerBtn, QRectF(kSideInset, linkY, registerWidth, kLinkHeight));
    connect(registerBtn, &platform::Button::touchUpInside, this, [this] { registerBtnPress(); });
    findPwdBtn = makeLink(findTitle, root);
    platform::setFrame(findPwdBtn,
                       QRectF(w - kSideInset - findWidth, linkY, findWidth, kLinkHeight));
    connect(findPwdBtn, &platform::Button::touchUpInside, this, [this] { findPwdBtnPress(); });
    m_findPwdLine = new platform::View(root);
    m_findPwdLine->setBackgroundColor(platform::theme::barColor());
    // The 4 skips the button's right margin. For a text 100 wide the button is 108 wide, and the
    // line starts 104 before the card's right edge and ends 4 before it, right under a centred
    // title. Changing the 8 above means changing this 4 to half of it.
    platform::setFrame(m_findPwdLine, QRectF(w - kSideInset - 4 - findPwdLineWidth,
                                             linkY + kLinkHeight / 2 + 10, findPwdLineWidth, 1));

    // The administrator's way in, at the foot of the screen.
    const QString adminTitle = platform::localized(QStringLiteral("login_admin_button"));
    const double adminWidth = platform::Label::textSize(adminTitle, linkFont).width() + 8;
    const double arrowWidth = 20;
    // Centres title and arrow as one group. On a screen 320 wide with a title button of 120,
    // adminX is 90: the title covers 90 to 210, the arrow 210 to 230, and 90 remain on the right.
    const double adminX = (w - adminWidth - arrowWidth) / 2;
    const double adminY = h - 24 - kAdminRowHeight;
    platform::View* rule = makeSeparator(root);
    platform::setFrame(rule, QRectF(kSideInset, adminY - 8, cardWidth, 1));
    adminLoginBnt = makeLink(adminTitle, root);
    platform::setFrame(adminLoginBnt, QRectF(adminX, adminY, adminWidth, kAdminRowHeight));
    connect(adminLoginBnt, &platform::Button::touchUpInside, this,
            [this] { adminLoginBntPress(); });
    ArrowBnt = new platform::Button(platform::Button::Type::Custom, root);
    ArrowBnt->setImage(platform::imageNamed(QStringLiteral("login_admin_arrow")));
    platform::setFrame(ArrowBnt, QRectF(adminX + adminWidth, adminY, arrowWidth, kAdminRowHeight));
    connect(ArrowBnt, &platform::Button::touchUpInside, this, [this] { ArrowBntPress(); });

    setView(root);
}

// Runs once loadView has made the fields, and makes the api and dialog objects that the login and
// viewWillDisappear use without a null check.
void KivLoginViewController::viewDidLoad() {
    pwdInputField->setSecureTextEntry(true);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    m_popView = new Dialog(this);
    // Hidden until viewDidAppear has looked whether there are remembered accounts to offer.
    setAccountButtonsHidden(true);
}

void KivLoginViewController::viewWillAppear(bool) {
    // Null means that no account was handed over, and the field keeps its text. Otherwise the
    // handed-over account replaces whatever was typed.
    if (!registerSuccessAccount.isNull())
        phoneInputField->setText(registerSuccessAccount);
}

void KivLoginViewController::viewDidAppear(bool) {
    // Read again at each appearance, because the stored list can change while another screen is on
    // top. The result decides whether the toggle is offered at all.
    const QList<LoginedUserAccount> remembered = Env::sharedEnv().getLoginedUserAccounts();
    if (!remembered.isEmpty()) {
        // A drop-down from an earlier appearance is kept, so its connection to the account field
        // is made once and an edit is not handled twice.
        if (!showAccountView) {
            showAccountView = new KivAutoShowAccountView(platform::frame(view()), phoneInputField,
                                                         pwdInputField, this, remembered);
            showAccountView->setCallBack(this);
            // Tied to the drop-down itself: a dropped one hears no more edits.
            KivAutoShowAccountView* list = showAccountView;
            connect(phoneInputField, &platform::TextField::editingChanged, list,
                    [this, list] { list->textFieldValueChanged(phoneInputField); });
        }
        setAccountButtonsHidden(false);
    } else {
        // With nothing remembered the old drop-down goes as well, so a later appearance with
        // accounts builds a new one from the list of that time.
        dropAccountView();
        setAccountButtonsHidden(true);
    }
    // Once per screen: each appearance would otherwise stack another button.
    if (!m_accountClear)
        m_accountClear = new JovDeleteButton(phoneInputField, platform::superview(phoneInputField));
    if (!m_pwdClear)
        m_pwdClear = new JovDeleteButton(pwdInputField, platform::superview(pwdInputField));
}

void KivLoginViewController::viewWillDisappear(bool) {
    // No login answer may reach a screen that has gone; its overlay goes with it.
    m_api->cancelRequestWithTag(RequestTag::kCloudLogin);
    m_popView->hideProgress();
}

// The separator only sets off the toggle button, so the two are shown and hidden together.
void KivLoginViewController::setAccountButtonsHidden(bool hidden) {
    platform::setHidden(lineView, hidden);
    platform::setHidden(showAccountBtn, hidden);
}

void KivLoginViewController::dropAccountView() {
    if (showAccountView)
        platform::removeFromSuperview(showAccountView);
    // Clearing the member is what lets viewDidAppear build a new drop-down and makes
    // showAccountButtonClick do nothing until then.
    showAccountView = nullptr;
}

void KivLoginViewController::didDeleteAllAccountOnAutoShowAccountView() {
    if (!showAccountView)
        return;
    // The call comes from the drop-down itself, so it is only hidden here and not removed. The
    // next appearance drops it if the store is empty by then.
    showAccountView->hideOptionsView();
    setAccountButtonsHidden(true);
}

void KivLoginViewController::backToHome() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void KivLoginViewController::showPwdBtnPress() {
    KivAccountForm::toggleMask(pwdInputField, showPwdBtn);
}

void KivLoginViewController::loginBtnPress() {
    // Either field may be the one being edited, so both give up the focus before their texts are
    // read.
    pwdInputField->resignFirstResponder();
    phoneInputField->resignFirstResponder();
    doRidIrurLogin();
}

void KivLoginViewController::registerBtnPress() {
    // Registration and recovery share one screen class. The flag picks the mode and is set before
    // the push, so the screen has it by the time it is shown.
    auto* screen = new KivRegisterFindPwdVC;
    screen->setBIsRegister(true);
    KivRazAvIvUIOps::pushToViewController(screen);
}

void KivLoginViewController::findPwdBtnPress() {
    auto* screen = new KivRegisterFindPwdVC;
    screen->setBIsRegister(false);
    KivRazAvIvUIOps::pushToViewController(screen);
}

void KivLoginViewController::adminLoginBntPress() {
    KivRazAvIvUIOps::pushToViewController(new KivLoginForAdminUserVC);
}

void KivLoginViewController::ArrowBntPress() {
    // The arrow is a separate button beside the title, so it forwards its press to make the pair
    // act as one.
    adminLoginBntPress();
}

void KivLoginViewController::showAccountButtonClick() {
    // There is no drop-down before the first appearance or while no account is remembered.
    if (!showAccountView)
        return;
    if (showAccountView->isShown())
        showAccountView->hideOptionsView();
    else
        showAccountView->showOptionsView();
}

void KivLoginViewController::doRidIrurLogin() {
    const QString account = phoneInputField->text();
    const QString password = pwdInputField->text();
    const QString problem = KivAccountChecks::cloudLogin(account, password);
    // A null string means both texts passed; otherwise it is the key of the toast that explains
    // the refusal, and no request goes out.
    if (!problem.isNull()) {
        KivRazAvIvUIOps::showToastForKey(problem);
        return;
    }
    const QString terminalMac =
        KivLoginSession::valueText(Env::sharedEnv().getValueForKey(SettingsKeys::kTerminalMac));
    if (!m_api->loginWith(KivLoginSession::cloudLoginRequest(account, password, terminalMac)))
        return;
    // Only a login that loginWith accepted gets this far. After a false no answer is awaited, so
    // an overlay put up then would have nothing to take it down.
    m_popView->showProgress(this);
    // signedIn saves and remembers these copies, so the stored pair is the one that was sent even
    // if the fields have changed since.
    loginAccountStr = account;
    loginPwdStr = password;
}

void KivLoginViewController::connectionSucessed(const platform::HttpRequest& request) {
    // Done before any check, so that no return below leaves the overlay standing.
    m_popView->hideProgress();
    if (request.tag != RequestTag::kCloudLogin)
        return;
    // Error answers are opened in the same way as good ones, since the error code is read from the
    // opened map too.
    const QVariantMap answer = KivLoginSession::openCloudAnswer(request.responseString());
    if (request.statusCode != 200) {
        const QString code = KivLoginSession::valueText(answer.value(QStringLiteral("error_code")));
        if (!code.isNull())
            KivRazAvIvUIOps::showToastMessage(XolUtils::errorCodeText(code));
        return;
    }
    // An empty map carries neither a token nor a router, so the sign-in steps are not started with
    // it.
    if (answer.isEmpty())
        return;
    signedIn(answer);
}

void KivLoginViewController::signedIn(const QVariantMap& answer) {
    // A 200 answer without a token opened no session: the user stays to try
    // again, and an account that never signed in is not remembered.
    if (!KivLoginSession::storeCloudSession(answer).stored) {
        KivRazAvIvUIOps::showToastForKey("login_no_session");
        return;
    }
    // From here the login counts. The current account, the remembered list and the navigation
    // change only after the session was stored, so a refused one leaves them all untouched.
    Env& env = Env::sharedEnv();
    env.updateObject(loginAccountStr, SettingsKeys::kCurrentLoginAccount);
    env.updateObject(loginPwdStr, SettingsKeys::kCurrentLoginPassword);
    // Blanks the stored nickname, so that one saved for an earlier account is not carried over to
    // this one.
    env.updateObject(QString(""), SettingsKeys::kRidIrurNickname);
    env.createUserFileDirectory();

    // The new list is worked out from the stored one before the store is cleared. Clearing first
    // would lose the accounts remembered so far.
    const QList<LoginedUserAccount> remembered = KivRememberedAccounts::remember(
        env.getLoginedUserAccounts(), {loginAccountStr, loginPwdStr});
    env.clearAllLoginedUserAccount();
    env.saveLoginedUserAccount(remembered);

    // A missing or empty router_mac counts as not bound and brings up the binding screen.
    const bool bound =
        !KivLoginSession::valueText(answer.value(QStringLiteral("router_mac"))).isEmpty();
    // Fetched before the pop, while this screen is still on the stack, because the delayed call
    // below needs it after the screen has left.
    platform::NavigationController* nav = navigationController();
    if (nav)
        nav->popToRootViewController(false);
    // The binding screen follows even though this screen has gone by then;
    // it goes with the stack it would be pushed on.
    if (!bound)
        platform::runAfter(kBindDelayMs, nav, [] { bindAccount(); });
}

// Runs kBindDelayMs after the pop, when this controller may no longer exist. It must not use any
// member, and the lambda that calls it captures nothing.
void KivLoginViewController::bindAccount() {
    KivRazAvIvUIOps::showToastForKey("error_router_no_bind_please_bind");
    KivRazAvIvUIOps::pushToViewController(new KivUserBindVC);
}

void KivLoginViewController::connectionFailed(const platform::HttpRequest& request) {
    // A failure of some other request leaves the overlay of a running login alone and shows no
    // toast.
    if (request.tag != RequestTag::kCloudLogin)
        return;
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void KivLoginViewController::networkNotAvailable() {
    // No request is passed in, so this applies whatever was being sent.
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

bool KivLoginViewController::textFieldShouldReturn(platform::TextField* field) {
    // Serves both fields, since each has this controller as its delegate: Return ends the editing
    // of the field it came from.
    field->resignFirstResponder();
    return true;
}
