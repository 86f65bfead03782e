/*
 * Runs a form that sends an account, and for anyone but the administrator a password digest, to be
 * bound to the router, then pops itself on success. loadView builds the views once, layoutForm
 * places them from a few stored offsets, and each appearance chooses the administrator's or the
 * cloud user's variant and lays out again. A press on the button goes through the input check to
 * the request, whose answer returns in the connection callbacks. Those callbacks and the
 * disappearance of the screen use the request object and overlay that viewDidLoad creates.
 */
#include "accounts/KivUserBindVC.h"

#include "accounts/KivAccountChecks.h"
#include "accounts/KivAccountForm.h"
#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "shell/Dialog.h"
#include "shell/KivLoginSession.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/widgets/JovDeleteButton.h"

namespace {

constexpr double kButtonGap = 26.0;

} // namespace

KivUserBindVC::KivUserBindVC(QObject* parent)
    : ViewController(parent) {}

KivUserBindVC::~KivUserBindVC() = default;

void KivUserBindVC::loadView() {
    using namespace KivAccountForm;
    layoutConstraintForTop = kContentTop;
    const double w = platform::kScreenWidth;
    const double cardWidth = w - 2 * kSideInset;
    auto* root = new Backdrop;
    platform::setFrame(root, QRectF(0, 0, w, platform::kScreenHeight));

    m_inputView = makeCard(root);
    accountSettingView = new platform::View(m_inputView);
    platform::setFrame(accountSettingView, QRectF(0, 0, cardWidth, kRowHeight));
    phoneInputField = makeField(platform::localized(QStringLiteral("bind_account_placeholder")),
                                accountSettingView);
    phoneInputField->setKeyboardType(platform::TextField::KeyboardType::Email);
    phoneInputField->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
    phoneInputField->setDelegate(this);
    platform::setFrame(
        phoneInputField,
        QRectF(kFieldInset, 0, cardWidth - kFieldInset - kClearButtonRoom, kRowHeight));

    pwdSettingView = new platform::View(m_inputView);
    platform::setFrame(pwdSettingView, QRectF(0, kRowHeight, cardWidth, kRowHeight));
    // The separator belongs to the password row, so it vanishes with the row when the
    // administrator's variant hides it.
    platform::View* line = makeSeparator(pwdSettingView);
    platform::setFrame(line, QRectF(kFieldInset, 0, cardWidth - kFieldInset, 1));
    const PasswordRow row =
        makePasswordRow(platform::localized(QStringLiteral("bind_password_placeholder")),
                        pwdSettingView, cardWidth);
    pwdInputField = row.field;
    pwdInputField->setReturnKeyType(platform::TextField::ReturnKeyType::Done);
    pwdInputField->setDelegate(this);
    showPwdBtn = row.eye;
    connect(showPwdBtn, &platform::Button::touchUpInside, this, [this] { showPwdBtnPress(); });

    infoLbl = makeNote(platform::localized(QStringLiteral("bind_info")), root);
    loginBtn =
        KivGuideScene::makeActionButton(platform::localized(QStringLiteral("bind_button")), root);
    connect(loginBtn, &platform::Button::touchUpInside, this, [this] { loginBtnPress(); });

    // Over the form, so that the form never covers the bar while it is raised.
    auto* bar = new platform::TitleBar(root, platform::localized(QStringLiteral("bind_title")));
    bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { onUserBindViewbackToHome(); });
    setView(root);
    layoutForm();
}

// Places the form from layoutConstraintForTop, inputViewConstV and infoLblConstY, so a change to
// one of these shows only after another call. The views made in loadView must exist, as none is
// checked here.
void KivUserBindVC::layoutForm() {
    using namespace KivAccountForm;
    const double w = platform::kScreenWidth;
    const double cardWidth = w - 2 * kSideInset;
    const double inputY = layoutConstraintForTop + platform::TitleBar::kBarHeight + inputViewConstV;
    const bool showPassword = !pwdSettingView->isHidden();
    platform::setFrame(m_inputView, QRectF(kSideInset, inputY, cardWidth,
                                           showPassword ? 2 * kRowHeight : kRowHeight));
    // The note's offset counts from the bottom of the account row, even when the password row is
    // shown. That is why the cloud user's 61 has to take in the whole password row, while 15 will
    // do for the administrator.
    const double infoY = inputY + kRowHeight + infoLblConstY;
    // The note is measured at the card's width, and its height pushes the button down, so a longer
    // translation does not run into it.
    const double infoHeight = infoLbl->sizeThatFits(QSizeF(cardWidth, 1000)).height();
    platform::setFrame(infoLbl, QRectF(kSideInset, infoY, cardWidth, infoHeight));
    platform::setFrame(loginBtn, QRectF(kSideInset, infoY + infoHeight + kButtonGap, cardWidth,
                                        KivGuideScene::kButtonHeight));
}

void KivUserBindVC::viewDidLoad() {
    // A null string means the opener set nothing; an empty one that is not null still replaces the
    // field's text.
    if (!needBindAccountStr.isNull())
        phoneInputField->setText(needBindAccountStr);
    pwdInputField->setSecureTextEntry(true);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    m_popView = new Dialog(this);
}

void KivUserBindVC::viewWillAppear(bool) {
    // Read at each appearance, not once at load, so the variant follows the account stored by
    // then.
    const QString account = Env::sharedEnv().getTextForKey(SettingsKeys::kCurrentLoginAccount);
    bIsAdmin = account == QLatin1String("admin");
    if (bIsAdmin) {
        infoLblConstY = kInfoTopAdmin;
        pwdSettingView->setHidden(true);
    } else {
        // A cloud user without a bound router binds his own account.
        if (!account.isEmpty() &&
            Env::sharedEnv().getTextForKey(SettingsKeys::kRidIrurBindRouterMac).isEmpty())
            phoneInputField->setText(account);
        pwdSettingView->setHidden(false);
        infoLblConstY = kInfoTop;
    }
    layoutForm();
}

void KivUserBindVC::viewDidAppear(bool) {
    // Once per screen: each appearance would otherwise stack another button.
    if (!m_accountClear)
        m_accountClear = new JovDeleteButton(phoneInputField, accountSettingView);
    if (!m_pwdClear)
        m_pwdClear = new JovDeleteButton(pwdInputField, pwdSettingView);
}

void KivUserBindVC::viewWillDisappear(bool) {
    // No answer may reach a screen that has gone; its overlay goes with it.
    m_api->cancelRequestWithTag(RequestTag::kAdminBind);
    m_popView->hideProgress();
}

void KivUserBindVC::onUserBindViewbackToHome() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void KivUserBindVC::showPwdBtnPress() {
    KivAccountForm::toggleMask(pwdInputField, showPwdBtn);
}

void KivUserBindVC::loginBtnPress() {
    doBindRidIrur();
    // Ending the edit comes second; on a small screen it also lets a raised form slide back down
    // through textFieldDidEndEditing.
    pwdInputField->resignFirstResponder();
    phoneInputField->resignFirstResponder();
}

void KivUserBindVC::doBindRidIrur() {
    const QString account = phoneInputField->text();
    const QString password = pwdInputField->text();
    const QString problem = KivAccountChecks::bind(
        !Env::sharedEnv().getTextForKey(SettingsKeys::kDiscoveryRouter).isEmpty(), account,
        bIsAdmin, password);
    // A null result lets the request go; anything else is the key of the message to show, and
    // nothing is sent.
    if (!problem.isNull()) {
        KivRazAvIvUIOps::showToastForKey(problem);
        return;
    }
    // The administrator's session is proof enough: his body holds the account alone.
    const QString digest = bIsAdmin ? QString() : XolUtils::calcMD5forString(password);
    // The overlay goes up only if the call reports a request under way, because otherwise no
    // answer would come to take it down.
    if (m_api->adminUserToBindWithAccount(account, digest))
        m_popView->showProgress(this);
}

void KivUserBindVC::connectionSucessed(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    // A true result from handleResponseError ends the matter here, with the screen still open for
    // another try.
    if (request.tag != RequestTag::kAdminBind || XolUtils::handleResponseError(request, true))
        return;
    if (request.statusCode != 200)
        return;
    KivRazAvIvUIOps::showToastForKey("response_account_to_bind_success");
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void KivUserBindVC::connectionFailed(const platform::HttpRequest& request) {
    if (request.tag != RequestTag::kAdminBind)
        return;
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

// No request comes with this call, so unlike connectionFailed it cannot check a tag.
void KivUserBindVC::networkNotAvailable() {
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

bool KivUserBindVC::shouldChangeCharacters(platform::TextField* field, platform::TextRange range,
                                           const QString& replacement) {
    return KivAccountForm::applyMaskedEdit(field, range, replacement);
}

void KivUserBindVC::textFieldDidBeginEditing(platform::TextField* field) {
    // The limit itself counts as small: a height of 480 raises the form, 568 does not. The
    // administrator has no password row to make room for.
    if (field == pwdInputField && !bIsAdmin &&
        platform::mainScreenSize().height() <= kSmallScreenHeight)
        moveInputTo(kInputTopRaised);
}

void KivUserBindVC::textFieldDidEndEditing(platform::TextField* field) {
    if (field == pwdInputField && !bIsAdmin &&
        platform::mainScreenSize().height() <= kSmallScreenHeight)
        moveInputTo(kInputTop);
}

// Starts from the present offset, so a move begun midway through another does not jump. From 28 to
// -45, progress 0.5 gives 28 - 73 * 0.5 = -8.5. Each step lays out the whole form, so note and
// button travel along.
void KivUserBindVC::moveInputTo(double target) {
    const double from = inputViewConstV;
    platform::animate(this, QStringLiteral("inputViewConstV"), kRaiseSeconds,
                      [this, from, target](double progress) {
                          inputViewConstV = from + (target - from) * progress;
                          layoutForm();
                      });
}

bool KivUserBindVC::textFieldShouldReturn(platform::TextField* field) {
    field->resignFirstResponder();
    return true;
}
