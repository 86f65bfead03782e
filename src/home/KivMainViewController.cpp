#include "home/KivMainViewController.h"

#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "platform/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "shell/KivLoginSession.h"
#include "shell/KivRazAvIvUIOps.h"

#include <QJsonDocument>
#include <QTimer>

namespace {

constexpr qint64 kTagDiscovery = 2003;
constexpr double kArtTop = 96.0;
constexpr double kArtSize = 200.0;
constexpr double kCardTop = 318.0;
constexpr double kCardInset = 20.0;
constexpr double kCardHeight = 112.0;

QString envText(const char* key) {
    return KivLoginSession::valueText(Env::sharedEnv().getValueForKey(QLatin1String(key)));
}

} // namespace

KivMainViewController::KivMainViewController(QObject* parent)
    : ViewController(parent) {}

void KivMainViewController::loadView() {
    auto* root = new platform::View;
    root->setBackgroundColor(QColor(239, 244, 248));
    const double w = platform::kScreenWidth;
    platform::setFrame(root, QRectF(0, 0, w, platform::kScreenHeight));

    m_titleBar = new platform::TitleBar(root);
    m_userBtn = m_titleBar->setLeftButtonTitle(QString());
    m_userBtn->setImage(platform::imageNamed(QStringLiteral("home_user")));
    connect(m_titleBar, &platform::TitleBar::leftClicked, this, [this] { userIconBtnPress(); });
    m_titleBar->setRightButtonImage(platform::imageNamed(QStringLiteral("home_menu")));
    connect(m_titleBar, &platform::TitleBar::rightClicked, this, [this] { menuBtnPress(); });

    auto* art = new platform::ImageView(platform::imageNamed(QStringLiteral("guide_page1")), root);
    art->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(art, QRectF((w - kArtSize) / 2, kArtTop, kArtSize, kArtSize));

    auto* card = new platform::View(root);
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(14);
    platform::setFrame(card, QRectF(kCardInset, kCardTop, w - 2 * kCardInset, kCardHeight));
    m_statusLbl = new platform::Label(card);
    m_statusLbl->setFont(platform::boldSystemFont(17));
    m_statusLbl->setTextColor(QColor(10, 120, 194));
    m_statusLbl->setTextAlignment(Qt::AlignHCenter);
    m_statusLbl->setNumberOfLines(2);
    platform::setFrame(m_statusLbl, QRectF(12, 14, w - 2 * kCardInset - 24, 46));
    m_detailLbl = new platform::Label(card);
    m_detailLbl->setFont(platform::systemFont(14));
    m_detailLbl->setTextColor(QColor(91, 107, 122));
    m_detailLbl->setTextAlignment(Qt::AlignHCenter);
    m_detailLbl->setNumberOfLines(2);
    platform::setFrame(m_detailLbl, QRectF(12, 62, w - 2 * kCardInset - 24, 36));
    setView(root);
}

void KivMainViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    m_discoveryTimer = platform::makeRepeatingTimer(kDiscoveryPollMs, this, [this] {
        m_api->discoveryRouter();
        updateUserStatusMark();
        refresh();
    });
    m_statusTimer =
        platform::makeRepeatingTimer(kStatusPollMs, this, [this] { loadRouterStatusInfo(); });
    m_discoveryTimer->start();
    m_statusTimer->start();
    refresh();
}

void KivMainViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    ++m_appearCount;
    loadRouterStatusInfo();
    updateUserStatusMark();
    canSkipMainView = false;
}

QString KivMainViewController::statusText() const {
    Env& env = Env::sharedEnv();
    if (env.token().isEmpty())
        return platform::localized(QStringLiteral("home_status_signed_out"));
    if (env.isRemoteMode())
        return platform::localized(QStringLiteral("home_status_remote"));
    if (envText("discoveryRouter").isEmpty())
        return platform::localized(QStringLiteral("home_status_no_router"));
    return platform::localized(QStringLiteral("home_status_local"));
}

void KivMainViewController::refresh() {
    if (!isViewLoaded())
        return;
    QString name = envText("router_name");
    if (name.isEmpty())
        name = envText("discovery_router_name");
    if (name.isEmpty())
        name = platform::localized(QStringLiteral("home_title"));
    m_titleBar->setTitle(name);
    m_statusLbl->setText(statusText());
    const QString account = envText("current_login_account");
    m_detailLbl->setText(
        Env::sharedEnv().token().isEmpty() || account.isEmpty()
            ? platform::localized(QStringLiteral("home_detail_signed_out"))
            : platform::localized(QStringLiteral("home_detail_account")).arg(account));
}

void KivMainViewController::updateUserStatusMark() {
    refresh();
}

void KivMainViewController::updateMainPageInfo() {
    refresh();
}

void KivMainViewController::loadRouterStatusInfo() {
    refresh();
}

void KivMainViewController::userIconBtnPress() {
    if (!Env::sharedEnv().isLogined())
        KivRazAvIvUIOps::pushToLogInView();
}

void KivMainViewController::menuBtnPress() {
    KivRazAvIvUIOps::sideNavToRight();
}

void KivMainViewController::connectionSucessed(const platform::HttpRequest& request) {
    if (request.tag != kTagDiscovery)
        return;
    Env& env = Env::sharedEnv();
    if (request.statusCode != 200) {
        env.removeItemForKey(QStringLiteral("discoveryRouter"));
        return;
    }
    const QVariantMap answer =
        QJsonDocument::fromJson(request.responseString().toUtf8()).toVariant().toMap();
    auto store = [&](const char* from, const char* to) {
        const QVariant v = answer.value(QLatin1String(from));
        if (v.isValid() && !v.isNull())
            env.updateObject(v, QLatin1String(to));
    };
    store("name", "discovery_initName");
    store("router_name", "discovery_router_name");
    store("terminal_mac", "terminal_mac");
    store("mac", "discoveryRouter");
    store("file_entry", "file_entry");
    store("sysentry", "sysentry");
    store("router_id", "router_id");
    refresh();
}

void KivMainViewController::connectionFailed(const platform::HttpRequest& request) {
    if (request.tag == kTagDiscovery)
        Env::sharedEnv().removeItemForKey(QStringLiteral("discoveryRouter"));
}
