/*
 * Builds the administrator login screen and carries one login from the password field to a stored
 * session. A press on the button checks the input, sends the password's digest and puts up the
 * progress overlay; the answer comes back through the connection callbacks, which take the overlay
 * down and either show a toast or store the session and unwind the navigation stack. The account
 * and password of the sent login wait in two members until the answer decides whether they are
 * saved. viewDidLoad must have run before a login or a disappearance, since both use the objects
 * it makes.
 */
#include "accounts/KivLoginForAdminUserVC.h"

#include "accounts/KivAccountChecks.h"
#include "accounts/KivAccountForm.h"
#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "shell/Dialog.h"
#include "shell/KivLoginSession.h"
#include "shell/KivRazAvIvUIOps.h"

namespace {

// Saved as the current account name after a login. The request itself names no account: it carries
// the password digest, a UUID and the terminal's MAC.
const QString kAdmin = QStringLiteral("admin");
constexpr double kEmblemSize = 140.0;

} // namespace

KivLoginForAdminUserVC::KivLoginForAdminUserVC(QObject* parent)
    : ViewController(parent) {}

KivLoginForAdminUserVC::~KivLoginForAdminUserVC() = default;

void KivLoginForAdminUserVC::loadView() {
    using namespace KivAccountForm;
    layoutConstraintForTop = kContentTop;
    const double w = platform::kScreenWidth;
    const double top = layoutConstraintForTop + platform::TitleBar::kBarHeight;
    auto* root = new Backdrop;
    platform::setFrame(root, QRectF(0, 0, w, platform::kScreenHeight));

    auto* bar =
        new platform::TitleBar(root, platform::localized(QStringLiteral("admin_login_title")));
    backBtn = bar->showBackButton();
    // Passing this as the context ends the connection with the controller, so the lambda cannot
    // run on a destroyed screen. The button connections below do the same.
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { backToZavUzUrOruzLogin(); });

    auto* emblem =
        new platform::ImageView(platform::imageNamed(QStringLiteral("admin_login_emblem")), root);
    platform::setFrame(emblem, QRectF((w - kEmblemSize) / 2, top + 18, kEmblemSize, kEmblemSize));

    const double cardWidth = w - 2 * kSideInset;
    auto* hint = makeNote(platform::localized(QStringLiteral("admin_login_hint")), root);
    // Measured at the card's width, with 1000 as the height offered. The card and the button are
    // placed from this result, so a longer translation moves them down instead of running into
    // them.
    const double hintHeight = hint->sizeThatFits(QSizeF(cardWidth, 1000)).height();
    // The hint starts 172 below top: 18 of gap, 140 of emblem and 14 of gap.
    const double hintY = top + 18 + kEmblemSize + 14;
    platform::setFrame(hint, QRectF(kSideInset, hintY, cardWidth, hintHeight));

    const double cardY = hintY + hintHeight + 20;
    platform::View* card = makeCard(root);
    platform::setFrame(card, QRectF(kSideInset, cardY, cardWidth, kRowHeight));
    const PasswordRow row = makePasswordRow(
        platform::localized(QStringLiteral("admin_login_password")), card, cardWidth);
    pwdInputField = row.field;
    pwdInputField->setDelegate(this);
    pwdInputField->setReturnKeyType(platform::TextField::ReturnKeyType::Go);
    showPwdBtn = row.eye;
    connect(showPwdBtn, &platform::Button::touchUpInside, this, [this] { showPwdBtnPress(); });

    logInBtn = KivGuideScene::makeActionButton(
        platform::localized(QStringLiteral("admin_login_button")), root);
    platform::setFrame(logInBtn, QRectF(kSideInset, cardY + kRowHeight + 30, cardWidth,
                                        KivGuideScene::kButtonHeight));
    connect(logInBtn, &platform::Button::touchUpInside, this, [this] { adminUserLogInBtnPress(); });
    setView(root);
}

void KivLoginForAdminUserVC::viewDidLoad() {
    m_popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
}

void KivLoginForAdminUserVC::viewWillDisappear(bool) {
    // No answer may reach a screen that has gone; its overlay goes with it.
    m_api->cancelRequestWithTag(RequestTag::kAdminLogin);
    m_popView->hideProgress();
}

void KivLoginForAdminUserVC::backToZavUzUrOruzLogin() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void KivLoginForAdminUserVC::onWiFiSettingToBack() {
    backToZavUzUrOruzLogin();
}

void KivLoginForAdminUserVC::showPwdBtnPress() {
    KivAccountForm::toggleMask(pwdInputField, showPwdBtn);
}

void KivLoginForAdminUserVC::adminUserLogInBtnPress() {
    // Editing ends before the login reads the field and before a toast or the overlay appears.
    pwdInputField->resignFirstResponder();
    doAdminUserLogin();
}

void KivLoginForAdminUserVC::doAdminUserLogin() {
    Env& env = Env::sharedEnv();
    const QString password = pwdInputField->text();
    // Only tells whether a discovery result is stored; the check below turns that and the password
    // into one verdict.
    const bool routerFound =
        !KivLoginSession::valueText(env.getValueForKey(SettingsKeys::kDiscoveryRouter)).isEmpty();
    const QString problem = KivAccountChecks::adminLogin(password, routerFound);
    // A null string means the input passed. Otherwise the string is the key of the toast to show,
    // and nothing is sent.
    if (!problem.isNull()) {
        KivRazAvIvUIOps::showToastForKey(problem);
        return;
    }
    const QString terminalMac =
        KivLoginSession::valueText(env.getValueForKey(SettingsKeys::kTerminalMac));
    // Only the digest leaves the phone.
    if (!m_api->adminUserLoginWithPwd(XolUtils::calcMD5forString(password), XolUtils::UUIDString(),
                                      terminalMac))
        return;
    // Reached only when the call above returned true. After a false there is no overlay to take
    // down, and the remembered account and password stay as they were.
    m_popView->showProgress(this);
    // Kept from the moment of sending, so that a successful answer saves the password that was
    // sent and not whatever the field holds by then.
    logPwdStr = password;
    logAccountStr = kAdmin;
}

void KivLoginForAdminUserVC::connectionSucessed(const platform::HttpRequest& request) {
    // Comes before every return below, so no branch leaves the overlay up.
    m_popView->hideProgress();
    if (request.tag != RequestTag::kAdminLogin)
        return;
    // A body that does not parse becomes an empty map, so the lookups below need no check of their
    // own.
    const QVariantMap answer =
        XolUtils::jsonObject(request.responseString()).value_or(QVariantMap());
    if (request.statusCode != 200) {
        const QString code = KivLoginSession::valueText(answer.value(QStringLiteral("error_code")));
        if (!code.isNull())
            KivRazAvIvUIOps::showToastMessage(XolUtils::errorCodeText(code));
        return;
    }
    // A 200 answer without a token opened no session: the user stays to try again.
    if (!KivLoginSession::storeAdminSession(answer).stored) {
        KivRazAvIvUIOps::showToastForKey("admin_login_no_session");
        return;
    }
    // The account and password are saved only after the session was stored, so a refused login
    // leaves the earlier ones in place.
    Env& env = Env::sharedEnv();
    env.updateObject(logAccountStr, SettingsKeys::kCurrentLoginAccount);
    env.updateObject(logPwdStr, SettingsKeys::kCurrentLoginPassword);
    env.createUserFileDirectory();
    if (platform::NavigationController* nav = navigationController())
        nav->popToRootViewController(false);
}

void KivLoginForAdminUserVC::connectionFailed(const platform::HttpRequest& request) {
    if (request.tag != RequestTag::kAdminLogin)
        return;
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void KivLoginForAdminUserVC::networkNotAvailable() {
    // This callback brings no request, so there is no tag to compare as in connectionFailed.
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

bool KivLoginForAdminUserVC::shouldChangeCharacters(platform::TextField* field,
                                                    platform::TextRange range,
                                                    const QString& replacement) {
    // The shared form code decides about the edit, and its result goes back to the field
    // unchanged.
    return KivAccountForm::applyMaskedEdit(field, range, replacement);
}

bool KivLoginForAdminUserVC::textFieldShouldReturn(platform::TextField* field) {
    field->resignFirstResponder();
    return true;
}
