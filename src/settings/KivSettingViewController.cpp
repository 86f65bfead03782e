#include "settings/KivSettingViewController.h"

#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/View.h"
#include "shell/KivLoginSession.h"
#include "shell/KivRazAvIvUIOps.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr double kHeaderTop = 64.0;
constexpr double kRowHeight = 52.0;

class PanelBackdrop : public platform::View {
public:
    using View::View;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0.0, QColor(24, 52, 78));
        fill.setColorAt(1.0, QColor(16, 36, 56));
        p.fillRect(rect(), fill);
    }
};

platform::Button* makeRow(const QString& title, QWidget* parent) {
    auto* row = new platform::Button(parent);
    row->setTitle(title);
    row->setTitleColor(Qt::white);
    row->setTitleFont(platform::systemFont(16));
    row->setBackgroundColor(QColor(255, 255, 255, 18));
    row->setBackgroundColor(QColor(255, 255, 255, 48), platform::Button::Highlighted);
    row->setContentHorizontalAlignment(Qt::AlignLeft);
    row->setContentEdgeInsets(QMarginsF(18, 0, 0, 0));
    row->setCornerRadius(10);
    return row;
}

} // namespace

KivSettingViewController::KivSettingViewController(QObject* parent)
    : ViewController(parent) {}

platform::Button* KivSettingViewController::logoutButton() const {
    return m_logoutBtn;
}

platform::Button* KivSettingViewController::accountButton() const {
    return m_accountBtn;
}

void KivSettingViewController::loadView() {
    auto* root = new PanelBackdrop;
    const double w = platform::kScreenWidth;
    platform::setFrame(root, QRectF(0, 0, w, platform::kScreenHeight));
    const double left = kPanelInsetPer320 * w / 320.0 + 16;
    const double width = w - left - 16;

    auto* title = new platform::Label(platform::localized(QStringLiteral("settings_title")), root);
    title->setFont(platform::boldSystemFont(22));
    title->setTextColor(Qt::white);
    platform::setFrame(title, QRectF(left, kHeaderTop, width, 30));

    m_accountLbl = new platform::Label(root);
    m_accountLbl->setFont(platform::systemFont(14));
    m_accountLbl->setTextColor(QColor(255, 255, 255, 170));
    platform::setFrame(m_accountLbl, QRectF(left, kHeaderTop + 36, width, 20));

    m_accountBtn = makeRow(platform::localized(QStringLiteral("settings_account")), root);
    platform::setFrame(m_accountBtn, QRectF(left, kHeaderTop + 84, width, kRowHeight));
    connect(m_accountBtn, &platform::Button::clicked, this, [this] { accountRowPress(); });

    m_logoutBtn = makeRow(platform::localized(QStringLiteral("settings_logout")), root);
    m_logoutBtn->setTitleColor(QColor(255, 140, 130));
    platform::setFrame(m_logoutBtn,
                       QRectF(left, kHeaderTop + 84 + kRowHeight + 12, width, kRowHeight));
    connect(m_logoutBtn, &platform::Button::clicked, this, [this] { logoutPress(); });
    setView(root);
    refresh();
}

void KivSettingViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    ++m_appearCount;
    refresh();
}

void KivSettingViewController::refresh() {
    if (!isViewLoaded())
        return;
    Env& env = Env::sharedEnv();
    const bool signedIn = env.isLogined();
    const QString account =
        KivLoginSession::valueText(env.getValueForKey(QStringLiteral("current_login_account")));
    m_accountLbl->setText(signedIn && !account.isEmpty()
                              ? account
                              : platform::localized(QStringLiteral("settings_signed_out")));
    m_accountBtn->setTitle(signedIn ? platform::localized(QStringLiteral("settings_account"))
                                    : platform::localized(QStringLiteral("settings_signin")));
    platform::setHidden(m_logoutBtn, !signedIn);
}

void KivSettingViewController::accountRowPress() {
    if (!Env::sharedEnv().isLogined())
        KivRazAvIvUIOps::pushToLogInView();
}

void KivSettingViewController::logoutPress() {
    auto* alert = new platform::AlertView(
        platform::localized(QStringLiteral("settings_logout_confirm")), QString(), nullptr,
        platform::localized(QStringLiteral("settings_cancel")),
        {platform::localized(QStringLiteral("settings_logout"))});
    QPointer<KivSettingViewController> self(this);
    alert->setOnButton([self](int index) {
        if (self && index == 1)
            self->logout();
    });
    alert->show();
}

void KivSettingViewController::logout() {
    Env& env = Env::sharedEnv();
    if (!m_api)
        m_api = new VuzAvuruzApi(this);
    m_api->userLogOut();
    env.setCanSkipMainView(true);
    env.clearAccountInfo();
    env.updateUserStatusMark();
    refresh();
    KivRazAvIvUIOps::pushToLogInView();
}
