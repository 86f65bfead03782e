#include "shell/AppDelegate.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/RecordValue.h"
#include "core/BuiltinSettings.h"
#include "core/Env.h"
#include "core/HomeServices.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/data/UserDefaults.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/system/Timing.h"
#include "platform/ui/Localized.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "shell/KivDiscoveryAnswer.h"
#include "shell/KivFirstGuideForZT3ViewController.h"
#include "shell/KivFirstGuideViewController.h"
#include "shell/KivInitSettingGuideVC.h"
#include "shell/KivLaunchViewController.h"
#include "shell/KivLoginSession.h"
#include "shell/KivNavigationController.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/KivSideNavController.h"
#include "shell/ShellFeatures.h"
#include "shell/UsageStatistics.h"

#include <QCoreApplication>

namespace {

const QString kAdmin = QStringLiteral("admin");
const QString kSaveFailed = QStringLiteral("save router info fail");
const QString kStatisticsChannel = QStringLiteral("VuzAvuruz");
constexpr int kStatisticsReportPolicy = 1;

} // namespace

AppDelegate::AppDelegate(std::unique_ptr<ShellFeatures> features, QObject* parent)
    : QObject(parent)
    , m_features(std::move(features)) {
    Q_ASSERT(m_features);
}

AppDelegate::~AppDelegate() {
    if (m_registered && &ShellServices::current() == this)
        ShellServices::registerImplementation(nullptr);
    if (platform::Application::shared().delegate() == this)
        platform::Application::shared().setDelegate(nullptr);
    // The window's root may be our navigation controller: take it out first.
    if (m_window) {
        m_window->setRootViewController(nullptr);
        delete m_window.data();
    }
    delete m_nav.data();
}

AppDelegate* AppDelegate::shared() {
    return dynamic_cast<AppDelegate*>(platform::Application::shared().delegate());
}

platform::Window* AppDelegate::window() const {
    return m_window;
}

KivNavigationController* AppDelegate::nav() const {
    return m_nav;
}

KivSideNavController* AppDelegate::sideNavCtl() const {
    return m_sideNavCtl;
}

platform::ViewController* AppDelegate::mainView() const {
    return m_mainView;
}

QString AppDelegate::appVersion() {
    return QCoreApplication::applicationVersion();
}

// ---- life cycle ----

bool AppDelegate::willFinishLaunching() {
    ShellServices::registerImplementation(this);
    m_registered = true;
    Env& env = Env::sharedEnv();
    WeLog::output(__FILE__, __LINE__, QStringLiteral("iOS Version:%1 network:%2"),
                  QString::number(platform::kSystemVersion, 'f', 1), env.getNetWorkStates());
    env.clearToken();
    env.clearRouterStatus();
    // A saved account signs in again once the launch's work has begun (the
    // administrator once the router is found); its password, a round trip to
    // the keychain, is asked for now, beside the first frame.
    if (!env.getValueForKey(SettingsKeys::kCurrentLoginAccount).toString().isEmpty())
        env.readAheadForKey(SettingsKeys::kCurrentLoginPassword);
    if (platform::kSystemVersion >= 7.0)
        platform::Application::shared().setStatusBarHidden(false);

    if (!m_window)
        setWindow(new platform::Window);
    auto* launch = new KivLaunchViewController;
    // Loading the view decides the language before any request is built.
    platform::setFrame(launch->view(), platform::bounds(m_window));
    makeKeyRoot(launch);

    setCanSkipMainView(true);
    // The launch screen is drawn before the rest of the launch (the stored
    // router state, discovery, the backup timer, the sign-in, the launch's
    // time limit), as a phone shows it before the app has done anything; the
    // steps keep their order.
    m_launchWorkPending = true;
    m_window->afterFirstFrame(this, [this] { runLaunchWork(); });
    return true;
}

void AppDelegate::runLaunchWork() {
    if (!m_launchWorkPending)
        return;
    m_launchWorkPending = false;
    Env& env = Env::sharedEnv();
    env.updateRouterBaseStatus(QVariantMap());
    loadNetData();

    m_albumBackupManager = m_features->albumBackupManager();
    if (m_albumBackupManager)
        m_albumBackupManager->startBackupAlbumAfter(kFirstBackupPassDelayMs);

    if (env.getValueForKey(SettingsKeys::kCurrentLoginAccount).toString() != kAdmin)
        doAutoLogin();

    platform::runAfter(kLaunchTimeoutMs, this, [this] { doLaunch(); });

    connect(&platform::NetworkMonitor::instance(), &platform::NetworkMonitor::typeChanged, this,
            [this](int) { networkChanged(); });
    if (m_statisticsPending)
        startStatistics();
}

bool AppDelegate::didFinishLaunching() {
    applyAppStyle();
    // The statistics start after the launch's own work, as they always have.
    if (m_launchWorkPending)
        m_statisticsPending = true;
    else
        startStatistics();
    return true;
}

void AppDelegate::startStatistics() {
    m_statisticsPending = false;
    UsageStatistics::startWithAppkey(BuiltinSettings::statisticsKey(), kStatisticsReportPolicy,
                                     kStatisticsChannel);
}

void AppDelegate::applyAppStyle() {
    platform::Application::shared().setStatusBarLight(true);
}

void AppDelegate::willEnterForeground() {
    if (m_albumBackupManager)
        m_albumBackupManager->refreshBackupCount();
}

void AppDelegate::willTerminate() {
    Env::sharedEnv().clearToken();
}

void AppDelegate::networkChanged() {
    Env& env = Env::sharedEnv();
    if (env.getValueForKey(SettingsKeys::kDiscoveryRouter).isValid())
        env.removeItemForKey(SettingsKeys::kDiscoveryRouter);
}

// ---- home page ----

platform::ViewController* AppDelegate::homePageController() {
    if (!m_mainView)
        m_mainView = m_features->makeHomePage(this);
    return m_mainView;
}

HomeServices* AppDelegate::homeServices() {
    return dynamic_cast<HomeServices*>(homePageController());
}

void AppDelegate::setCanSkipMainView(bool canSkip) {
    if (HomeServices* home = homeServices())
        home->setCanSkipMainView(canSkip);
}

HomeServices* AppDelegate::homePage() {
    return m_sideNavCtl ? dynamic_cast<HomeServices*>(m_sideNavCtl->rootVC()) : nullptr;
}

// ---- window ----

void AppDelegate::setWindow(platform::Window* window) {
    // The launch's own work waits for the launch window's first frame; a
    // window replaced before it was drawn does not take that work with it.
    if (m_window && m_window != window)
        runLaunchWork();
    platform::Window* old = m_window;
    m_window = window;
    if (old && old != window) {
        // Screens that outlive the window (our navigation controller) leave it
        // before it goes; the ones it owns go with it.
        old->setRootViewController(nullptr);
        old->hide();
        old->deleteLater();
    }
}

void AppDelegate::makeKeyRoot(platform::ViewController* controller) {
    m_window->setRootViewController(controller);
    m_window->makeKeyAndVisible();
}

bool AppDelegate::isFirstRunGuideDue() {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const bool dismissed = Env::truthOf(defaults.value(SettingsKeys::kIgnoreFirstGuide));
    const QString current = appVersion();
    const QVariant stored = defaults.value(SettingsKeys::kPreAppVersion);
    // The version is stored before it is used, so it counts once per version.
    defaults.setValue(SettingsKeys::kPreAppVersion, current);
    return !dismissed || !stored.isValid() || Env::upgradeCompare(current, stored.toString()) == -1;
}

void AppDelegate::doLaunch() {
    HomeServices* home = homeServices();
    if (!home || !home->getCanSkipMainView())
        return;
    setCanSkipMainView(false);
    setWindow(new platform::Window);

    if (isFirstRunGuideDue()) {
        platform::ViewController* guide;
        if (Env::isEnglish())
            guide = new KivFirstGuideViewController;
        else
            guide = new KivFirstGuideForZT3ViewController;
        platform::setFrame(guide->view(), platform::bounds(m_window));
        makeKeyRoot(guide);
    } else {
        showMainView();
    }
    m_features->openTransferDatabase();
}

void AppDelegate::showMainView() {
    platform::ViewController* home = homePageController();
    auto* side = new KivSideNavController(home);
    side->setRightVC(m_features->makeSettingsMenu());
    auto* nav = new KivNavigationController(side, this);
    if (Env::sharedEnv().token().isEmpty())
        nav->pushViewController(m_features->makeLoginScreen(), false);

    QPointer<KivNavigationController> old = m_nav;
    m_nav = nav;
    m_sideNavCtl = side;
    if (!m_window)
        setWindow(new platform::Window);
    makeKeyRoot(nav);
    if (old && old != nav)
        old->deleteLater();
}

// ---- requests ----

VuzAvuruzApi* AppDelegate::ensureApi() {
    if (!m_api) {
        m_api = new VuzAvuruzApi(this);
        m_api->setCallBack(this);
    }
    return m_api;
}

void AppDelegate::loadNetData() {
    ensureApi()->discoveryRouter();
}

void AppDelegate::userLogOut() {
    ensureApi()->userLogOut();
}

void AppDelegate::doAutoLogin() {
    Env& env = Env::sharedEnv();
    const QString account = env.getValueForKey(SettingsKeys::kCurrentLoginAccount).toString();
    // The password is a round trip to the keychain, on the way to the first
    // frame: not asked for without an account.
    const QString password =
        account.isEmpty() ? QString()
                          : env.getValueForKey(SettingsKeys::kCurrentLoginPassword).toString();
    const QString terminalMac = env.getValueForKey(SettingsKeys::kTerminalMac).toString();

    userLogOut();
    if (account.isEmpty() || password.isEmpty())
        return;
    if (account != kAdmin) {
        ensureApi()->loginWith(KivLoginSession::cloudLoginRequest(account, password, terminalMac));
    } else {
        // The router expects the lower-case hex MD5 of the password.
        ensureApi()->adminUserLoginWithPwd(XolUtils::calcMD5forString(password),
                                           XolUtils::UUIDString(), terminalMac);
    }
}

void AppDelegate::showToastMessage(const QString& text) {
    KivRazAvIvUIOps::showToastMessage(text);
}

void AppDelegate::secretNotStored() {
    if (m_toldSecretNotStored)
        return;
    m_toldSecretNotStored = true;
    KivRazAvIvUIOps::showToastMessage(platform::localized(QStringLiteral("secret_not_kept")));
}

void AppDelegate::pushToLogInView() {
    KivRazAvIvUIOps::pushToLogInView();
}

// ---- answers ----

void AppDelegate::connectionSucessed(const platform::HttpRequest& request) {
    switch (request.tag) {
    case RequestTag::kDiscovery:
        discoveryAnswer(request);
        break;
    case RequestTag::kCloudLogin:
        cloudLoginAnswer(request);
        break;
    case RequestTag::kAdminLogin:
        adminLoginAnswer(request);
        break;
    case RequestTag::kAdminLogout:
    case RequestTag::kCloudLogout:
        logoutAnswer(request);
        break;
    default:
        break;
    }
}

void AppDelegate::connectionFailed(const platform::HttpRequest& request) {
    if (request.tag == RequestTag::kAdminLogin || request.tag == RequestTag::kCloudLogin)
        Env::sharedEnv().clearToken();
}

void AppDelegate::networkNotAvailable() {
    doLaunch();
}

void AppDelegate::discoveryAnswer(const platform::HttpRequest& request) {
    if (request.statusCode != 200)
        return;
    const QString text = request.responseString();
    WeLog::output(__FILE__, __LINE__, QStringLiteral("connectionSucessed %1"),
                  WeLog::maskAnswer(text));
    const QVariantMap answer = XolUtils::jsonObject(text).value_or(QVariantMap());

    Env& env = Env::sharedEnv();
    if (!KivDiscoveryAnswer::storeIdentity(answer))
        WeLog::output(__FILE__, __LINE__, kSaveFailed);
    const QString mac = KivLoginSession::valueText(KivDiscoveryAnswer::present(answer, "mac"));
    if (!mac.isNull()) {
        const QVariant known = env.getValueForKey(SettingsKeys::kDiscoveryRouter);
        // The backup folder belongs to the router it was made for.
        if (known.isValid() && known.toString() != mac)
            env.removeItemForKey(SettingsKeys::kBackupAlbumPath);
        env.updateObject(mac, SettingsKeys::kDiscoveryRouter);
    }
    const QString hasConfig =
        KivLoginSession::valueText(KivDiscoveryAnswer::present(answer, "has_config"));

    // Only an answer that reports the setup state speaks of it; an error body
    // without the field must not take the window from a running main frame.
    if (hasConfig.isNull())
        return;
    if (records::leadingInt(hasConfig) != 1) {
        if (env.isRemoteMode()) {
            env.clearToken();
            return;
        }
        const QString storedHasWan =
            KivLoginSession::valueText(env.getValueForKey(SettingsKeys::kDiscoveryHasWan));
        env.updateBool(storedHasWan != QStringLiteral("0"), SettingsKeys::kHasWan);
        setCanSkipMainView(false);
        auto* welcome = new KivInitSettingGuideVC;
        if (!m_window)
            setWindow(new platform::Window);
        platform::setFrame(welcome->view(), platform::bounds(m_window));
        makeKeyRoot(welcome);
        return;
    }
    if (env.getValueForKey(SettingsKeys::kCurrentLoginAccount).toString() == kAdmin)
        doAutoLogin();
}

void AppDelegate::cloudLoginAnswer(const platform::HttpRequest& request) {
    if (request.statusCode != 200)
        Env::sharedEnv().clearToken();
    const auto result = KivLoginSession::storeCloudSession(
        KivLoginSession::openCloudAnswer(request.responseString()));
    if (result.stored && !result.flushed)
        WeLog::output(__FILE__, __LINE__, kSaveFailed);
    doLaunch();
}

void AppDelegate::adminLoginAnswer(const platform::HttpRequest& request) {
    if (request.statusCode != 200) {
        Env::sharedEnv().clearToken();
        return;
    }
    const auto result = KivLoginSession::storeAdminSession(
        XolUtils::jsonObject(request.responseString()).value_or(QVariantMap()));
    if (result.stored && !result.flushed)
        WeLog::output(__FILE__, __LINE__, kSaveFailed);
    doLaunch();
}

void AppDelegate::logoutAnswer(const platform::HttpRequest& request) {
    // The sign-out already ended its session locally when it was sent. A late
    // answer must not end a session made after it (doAutoLogin signs out and
    // in at once), so it clears only while no other session is in place.
    Env& env = Env::sharedEnv();
    const QString current = env.token();
    if (current.isEmpty() || current == request.requestHeader(QStringLiteral("access_token")))
        env.clearToken();
}
