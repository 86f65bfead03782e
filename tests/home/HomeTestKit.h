#pragma once

// The app launched to its main frame against the simulated router and cloud,
// with the home page's timers stopped so that a test ticks them itself.

#include "app/AppScreenFactory.h"
#include "app/AppTestKit.h"
#include "core/SettingsKeys.h"
#include "home/KivMainViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/Window.h"
#include "shell/KivNavigationController.h"
#include "shell/KivPlaceholderViewController.h"
#include "support/TestMain.h"

#include <QDeadlineTimer>
#include <QTimer>

namespace hometest {

// Data rows of a test that runs in both languages: column "english".
inline void addLanguageRows() {
    QTest::addColumn<bool>("english");
    QTest::newRow("en") << true;
    QTest::newRow("zh") << false;
}

enum class Session { SignedOut, Admin, Cloud };

// Answers a router command with a fixed answer until it goes out of scope,
// then puts the command's own handler back.
class ScriptedCommand {
public:
    ScriptedCommand(sim::Simulator& sim, const QString& command, const sim::SimAnswer& answer,
                    sim::RouterService service = sim::RouterService::Router)
        : router_(sim.router())
        , service_(service)
        , command_(command)
        , saved_(router_.commandHandler(service, command))
        , needsToken_(router_.commandNeedsToken(service, command)) {
        router_.setCommand(
            service, command, [answer](const sim::SimCall&) { return answer; }, needsToken_);
    }
    ~ScriptedCommand() { router_.setCommand(service_, command_, saved_, needsToken_); }
    ScriptedCommand(const ScriptedCommand&) = delete;
    ScriptedCommand& operator=(const ScriptedCommand&) = delete;

private:
    sim::SimRouter& router_;
    sim::RouterService service_;
    QString command_;
    sim::SimRouter::Handler saved_;
    bool needsToken_;
};

// The same for a call of the cloud: a sealed account call or a plain one.
class ScriptedCloudCall {
public:
    ScriptedCloudCall(sim::Simulator& sim, const QString& path, sim::SimCloud::Handler handler,
                      bool plain)
        : cloud_(sim.cloud())
        , path_(path)
        , plain_(plain)
        , saved_(plain ? cloud_.plainCallHandler(path) : cloud_.accountCallHandler(path))
        , preSession_(!plain && cloud_.isPreSessionCall(path)) {
        set(std::move(handler));
    }
    ~ScriptedCloudCall() { set(saved_); }
    ScriptedCloudCall(const ScriptedCloudCall&) = delete;
    ScriptedCloudCall& operator=(const ScriptedCloudCall&) = delete;

private:
    void set(sim::SimCloud::Handler handler) {
        if (plain_)
            cloud_.setPlainCall(path_, std::move(handler));
        else
            cloud_.setAccountCall(path_, std::move(handler), preSession_);
    }
    sim::SimCloud& cloud_;
    QString path_;
    bool plain_;
    sim::SimCloud::Handler saved_;
    bool preSession_;
};

// The real screens, with the system-action types asked for.
class RecordingScreens : public AppScreenFactory {
public:
    platform::ViewController* makeSettingRouterSysVC(int typeForSetting) override {
        actionTypes.append(typeForSetting);
        return AppScreenFactory::makeSettingRouterSysVC(typeForSetting);
    }
    QList<int> actionTypes;
};

class HomeHarness : public apptest::Harness {
public:
    KivMainViewController* page() const {
        return app ? qobject_cast<KivMainViewController*>(app->mainView()) : nullptr;
    }

    // Launches to the main frame with the session; the screens speak English
    // or Chinese. The page's first requests are answered on return.
    KivMainViewController* openHome(Session session, bool english = true) {
        guideSeen();
        if (session == Session::Admin)
            saveAccount(QStringLiteral("admin"), sim.router().adminPassword);
        else if (session == Session::Cloud)
            saveAccount(cloudAccount(), cloudPassword());
        // Before discovery and the sign-in can build the main frame.
        launch([this, english] {
            features->screensOverride = &screens;
            screens.actionTypes.clear();
            // The launch screen has chosen the language; the main frame is built later.
            Env::setIsEnglish(english);
        });
        if (session == Session::SignedOut)
            app->doLaunch();
        QDeadlineTimer deadline(5000);
        while (!app->nav() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        KivMainViewController* home = page();
        if (!app->nav() || !home || !home->isViewLoaded())
            return nullptr;
        home->discoveryTimer()->stop();
        home->statusTimer()->stop();
        if (session == Session::SignedOut)
            app->nav()->popToRootViewController(false);
        return answered() ? home : nullptr;
    }

    // The home page with the session: the one open now when it has that
    // session, else a new launch from a fresh phone.
    KivMainViewController* home(Session session, bool english = true) {
        const bool signedIn = !Env::sharedEnv().token().isEmpty();
        if (app && page() && session == m_session && english == Env::isEnglish() &&
            signedIn == (session != Session::SignedOut))
            return page();
        return restart(session, english);
    }
    // A new launch from a fresh phone.
    KivMainViewController* restart(Session session, bool english = true) {
        finish();
        reset();
        m_session = session;
        return openHome(session, english);
    }

    // Every request of the page and of the delegate has its answer.
    bool answered(int timeoutMs = 5000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            KivMainViewController* home = page();
            if ((!home || !home->api() || home->api()->requestCount() == 0) &&
                (!app->api() || app->api()->requestCount() == 0))
                return true;
        }
        return false;
    }

    platform::ViewController* top() const {
        return app && app->nav() ? app->nav()->topViewController() : nullptr;
    }
    // The class name of the screen on top (a placeholder's screen name).
    QString topScreen() const { return KivPlaceholderViewController::screenNameOf(top()); }
    int depth() const { return app && app->nav() ? int(app->nav()->viewControllers().size()) : 0; }
    void backToHome() {
        if (app && app->nav())
            app->nav()->popToRootViewController(false);
        QCoreApplication::processEvents();
    }

    // The texts of the toasts on screen now.
    QStringList toasts() const {
        QStringList texts;
        // A toast fading out (slowly, on a loaded machine) is no longer shown.
        for (auto* hud : app->window()->findChildren<platform::ProgressHud*>())
            if (hud->isVisible() && hud->isShowing())
                texts << hud->labelText();
        return texts;
    }
    // Changes the simulated router's state.
    void setRouter(const std::function<void(sim::SimRouterState&)>& change) {
        std::lock_guard guard(sim.stateLock());
        change(sim.routerState());
    }
    // The simulated router awake, online, its storage fine.
    void routerFine() {
        setRouter([](sim::SimRouterState& s) {
            s.sleepStatus = "0";
            s.networkStatus = "1";
            s.wanLink = "1";
            s.storeStatus = "1";
        });
    }
    // One status answer read and one scene pass drawn.
    bool refresh(KivMainViewController* home) {
        home->loadRouterStatusInfo();
        const bool ok = answered();
        home->updateUserStatusMark();
        return ok;
    }
    // A signed-in user's stored state with nothing wrong: the bound router
    // on the local network, with a WAN port and a disk.
    void normalState() {
        Env& env = Env::sharedEnv();
        env.setDic({{SettingsKeys::kDiscoveryRouter, sim.router().mac},
                    {SettingsKeys::kRidIrurBindRouterMac, sim.router().mac},
                    {SettingsKeys::kHasConfig, "1"},
                    {SettingsKeys::kBeingSleep, "0"},
                    {SettingsKeys::kRouterNetworkError, "0"},
                    {SettingsKeys::kRouterStoreError, "1"},
                    {SettingsKeys::kWifiPassword2GError, "1"},
                    {SettingsKeys::kWifiPassword5GError, "1"},
                    {SettingsKeys::kHasWan, true},
                    {SettingsKeys::kHasDiskOrUsb, true}});
        env.updateBool(false, SettingsKeys::kUnreachableError);
    }

    // The home page with the session over the normal state changed by these
    // stored values (an invalid value removes its key; keys in "<>" are the
    // test's own), its scene drawn, nothing recorded yet.
    KivMainViewController* homeWith(Session session, const QVariantMap& stored,
                                    bool english = true) {
        KivMainViewController* home = this->home(session, english);
        if (!home)
            return nullptr;
        normalState();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            if (!it.key().startsWith('<'))
                Env::sharedEnv().updateObject(it.value(), it.key());
        home->updateMainPageInfo();
        screens.actionTypes.clear();
        return home;
    }

    // The text of the newest toast on screen; null when none shows.
    QString lastToast() const {
        const QStringList texts = toasts();
        return texts.isEmpty() ? QString() : texts.last();
    }
    int count(const QString& command) { return int(sim.log().withCommand(command).size()); }

    // Grabs the window once the screen on top has come on screen.
    void shoot(const QString& name) {
        QDeadlineTimer deadline(5000);
        while (top() && !top()->isOnScreen() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        platform::Screenshot::save(app->window(), vuztest::screenshotDir() + "/" + name + ".png");
    }

    RecordingScreens screens;

private:
    Session m_session = Session::SignedOut;
};

} // namespace hometest
