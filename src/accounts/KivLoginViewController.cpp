#include "accounts/KivLoginViewController.h"

#include "accounts/KivLoginForAdminUserVC.h"
#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "shell/Dialog.h"
#include "shell/KivGuideScene.h"
#include "shell/KivLoginSession.h"
#include "shell/KivRazAvIvUIOps.h"

namespace {

constexpr double kFieldInset = 28.0;
constexpr double kFieldHeight = 44.0;
constexpr double kFieldsTop = 150.0;

platform::TextField* makeField(const QString& placeholder, QWidget* parent) {
    auto* field = new platform::TextField(parent);
    field->setPlaceholderText(placeholder);
    field->setBorderStyle(platform::TextField::BorderStyle::RoundedRect);
    field->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
    return field;
}

} // namespace

KivLoginViewController::KivLoginViewController(QObject* parent)
    : ViewController(parent)
    , m_dialog(new Dialog(this)) {}

KivLoginViewController::~KivLoginViewController() = default;

void KivLoginViewController::loadView() {
    auto* root = new KivGuideScene::Backdrop;
    const double w = platform::kScreenWidth;
    platform::setFrame(root, QRectF(0, 0, w, platform::kScreenHeight));
    auto* bar = new platform::TitleBar(root, platform::localized(QStringLiteral("login_title")));
    bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { backPress(); });

    auto* hint = new platform::Label(platform::localized(QStringLiteral("login_hint")), root);
    hint->setFont(platform::systemFont(14));
    hint->setTextColor(QColor(91, 107, 122));
    hint->setTextAlignment(Qt::AlignHCenter);
    hint->setNumberOfLines(2);
    platform::setFrame(hint, QRectF(kFieldInset, 88, w - 2 * kFieldInset, 40));

    accountTextField = makeField(platform::localized(QStringLiteral("login_account")), root);
    platform::setFrame(accountTextField,
                       QRectF(kFieldInset, kFieldsTop, w - 2 * kFieldInset, kFieldHeight));
    passwordTextField = makeField(platform::localized(QStringLiteral("login_password")), root);
    passwordTextField->setSecureTextEntry(true);
    platform::setFrame(passwordTextField, QRectF(kFieldInset, kFieldsTop + kFieldHeight + 14,
                                                 w - 2 * kFieldInset, kFieldHeight));

    loginBtn =
        KivGuideScene::makeActionButton(platform::localized(QStringLiteral("login_button")), root);
    platform::setFrame(loginBtn, QRectF(kFieldInset, kFieldsTop + 2 * kFieldHeight + 44,
                                        w - 2 * kFieldInset, KivGuideScene::kButtonHeight));
    connect(loginBtn, &platform::Button::clicked, this, [this] { loginBtnPress(); });

    adminLoginBnt = new platform::Button(platform::Button::Type::System, root);
    adminLoginBnt->setTitle(platform::localized(QStringLiteral("login_admin_button")));
    adminLoginBnt->setTitleFont(platform::systemFont(15));
    platform::setFrame(adminLoginBnt, QRectF(kFieldInset, platform::frame(loginBtn).bottom() + 16,
                                             w - 2 * kFieldInset, 36));
    connect(adminLoginBnt, &platform::Button::clicked, this, [this] { adminLoginBntPress(); });
    setView(root);
}

void KivLoginViewController::backPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void KivLoginViewController::adminLoginBntPress() {
    KivRazAvIvUIOps::pushToViewController(new KivLoginForAdminUserVC);
}

void KivLoginViewController::loginBtnPress() {
    m_account = accountTextField->text().trimmed();
    m_password = passwordTextField->text();
    if (m_account.isEmpty() || m_password.isEmpty()) {
        KivRazAvIvUIOps::showToastMessage(platform::localized(QStringLiteral("login_empty")));
        return;
    }
    if (!m_api) {
        m_api = new VuzAvuruzApi(this);
        m_api->setCallBack(this);
    }
    Env& env = Env::sharedEnv();
    const QString terminalMac =
        KivLoginSession::valueText(env.getValueForKey(QStringLiteral("terminal_mac")));
    m_dialog->showProgress(this);
    if (!m_api->loginWith(KivLoginSession::cloudLoginRequest(m_account, m_password, terminalMac)))
        m_dialog->hideProgress();
}

void KivLoginViewController::connectionSucessed(const platform::HttpRequest& request) {
    if (request.tag != kTagCloudLogin)
        return;
    m_dialog->hideProgress();
    const QVariantMap answer = KivLoginSession::openCloudAnswer(request.responseString());
    const QString token = KivLoginSession::valueText(answer.value(QStringLiteral("access_token")));
    // An answer without a token is no session, whatever its status says.
    if (request.statusCode != 200 || token.isEmpty()) {
        failed(KivLoginSession::valueText(answer.value(QStringLiteral("error_code"))));
        return;
    }
    Env& env = Env::sharedEnv();
    env.updateObject(m_account, QStringLiteral("current_login_account"));
    env.updateObject(m_password, QStringLiteral("current_login_password"));
    KivLoginSession::storeCloudSession(answer);
    env.createUserFileDirectory();
    signedIn();
}

void KivLoginViewController::signedIn() {
    Env::sharedEnv().updateMainPageInfo();
    Env::sharedEnv().updateUserStatusMark();
    if (platform::NavigationController* nav = navigationController())
        nav->popToRootViewController(true);
}

void KivLoginViewController::failed(const QString& errorCode) {
    const QString text = errorCode.isEmpty()
                             ? platform::localized(QStringLiteral("login_failed"))
                             : platform::localized(errorCode, QStringLiteral("ErrorCodes"));
    KivRazAvIvUIOps::showToastMessage(text);
}

void KivLoginViewController::connectionFailed(const platform::HttpRequest& request) {
    if (request.tag != kTagCloudLogin)
        return;
    m_dialog->hideProgress();
    KivRazAvIvUIOps::showToastMessage(platform::localized(QStringLiteral("login_network_error")));
}

void KivLoginViewController::networkNotAvailable() {
    m_dialog->hideProgress();
    KivRazAvIvUIOps::showToastMessage(platform::localized(QStringLiteral("login_network_error")));
}
