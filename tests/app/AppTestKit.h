#pragma once

// The application delegate with the real feature stand-ins, pointed at the
// simulated router and cloud.

#include "api/VuzAvuruzApi.h"
#include "app/AppFeatureFactory.h"
#include "core/BuiltinSettings.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "platform/data/SecureStore.h"
#include "platform/data/UserDefaults.h"
#include "platform/network/HttpClient.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/system/Timing.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/KivLoginSession.h"
#include "sim/SimValues.h"
#include "sim/Simulator.h"
#include "support/SimulatorStart.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QTest>
#include <atomic>
#include <functional>
#include <memory>

namespace apptest {

// Counts what the start-up asks of the features; a test may put its own
// screen factory in.
class CountingFeatures : public AppFeatureFactory {
public:
    void openTransferDatabase() override {
        ++databaseOpens;
        AppFeatureFactory::openTransferDatabase();
    }
    ScreenFactory& screens() override {
        return screensOverride ? *screensOverride : AppFeatureFactory::screens();
    }
    int databaseOpens = 0;
    ScreenFactory* screensOverride = nullptr;
};

inline QString md5Hex(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

class Harness {
public:
    static QString cloudAccount() { return QStringLiteral("user@example.com"); }
    static QString cloudPassword() { return QStringLiteral("pw"); }
    static constexpr const char* kLoginPath = "/ucloud/https/encrypt/login/login.do";
    static constexpr const char* kLogoutPath = "/ucloud/https/encrypt/login/logout.do";

    bool start() {
        if (!vuztest::startSimulatorForApp(sim))
            return false;
        std::lock_guard guard(sim.stateLock());
        sim::SimCloud::Account account;
        account.password = cloudPassword();
        account.boundMac = sim.router().mac;
        account.routerName = sim.router().routerName;
        account.portraitId = QStringLiteral("p1");
        sim.cloud().addAccount(cloudAccount(), account);
        // Cloud logins that can be told to answer 200 without a token.
        sim.cloud().setAccountCall(
            QStringLiteral("login/login.do"),
            [this](const sim::SimCall& call) {
                if (loginWithoutToken)
                    return sim::SimAnswer::ok({{"ttl", "86400"}});
                const auto known = sim.cloud().account(call.body.value("account").toString());
                const QString typed =
                    sim::decodeCloudPassword(call.body.value("password").toString());
                if (!known || typed.isNull() || known->password != typed) {
                    auto refused = sim::SimAnswer::error(sim::code::kWrongCloudPassword);
                    refused.httpStatus = 400;
                    return refused;
                }
                const QString token =
                    sim.cloud().openSession(call.body.value("account").toString());
                QVariantMap fields{{"access_token", token},
                                   {"secret_key", sim.cloud().session(token)->secretKey},
                                   {"ttl", "86400"},
                                   {"router_online", "1"},
                                   {"portrait_id", known->portraitId}};
                // The cloud names a router only for an account bound to one.
                if (!known->boundMac.isEmpty()) {
                    fields.insert("router_mac", known->boundMac);
                    fields.insert("router_name", known->routerName);
                }
                return sim::SimAnswer::ok(fields);
            },
            true);
        return true;
    }

    QString routerAddress() const { return QStringLiteral("127.0.0.1:%1").arg(sim.routerPort()); }

    // The router's discovery answer: the default one, or the given fields.
    void setDiscoveryAnswer(const QVariantMap& fields) {
        sim.router().setCommand(
            sim::RouterService::Discovery, QStringLiteral("discovery"),
            [fields](const sim::SimCall&) { return sim::SimAnswer::ok(fields); }, false);
    }
    QVariantMap defaultDiscovery() {
        return {{"name", "VuzRouter"},
                {"router_name", "Demo router"},
                {"sysentry", routerAddress()},
                {"terminal_mac", "02:00:00:00:00:01"},
                {"file_entry", routerAddress()},
                {"has_config", "1"},
                {"router_id", "R0001"},
                {"mac", sim.router().mac},
                {"has_wan", "1"}};
    }

    // A fresh phone: nothing stored, Wi-Fi, the default answers.
    void reset() {
        platform::Timing::setManualClock(false);
        platform::Timing::setScale(1);
        Env::sharedEnv().clearEnv();
        platform::UserDefaults::standard().clear();
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.1"));
        loginWithoutToken = false;
        sim.log().clear();
        sim.faults().clear();
        setDiscoveryAnswer(defaultDiscovery());
    }

    // The guide was dismissed in this version: start-up goes to the main frame.
    static void guideSeen() {
        platform::UserDefaults::standard().setValue(SettingsKeys::kIgnoreFirstGuide, true);
        platform::UserDefaults::standard().setValue(SettingsKeys::kPreAppVersion,
                                                    QCoreApplication::applicationVersion());
    }

    static void saveAccount(const QString& account, const QString& password) {
        Env::sharedEnv().updateObject(account, SettingsKeys::kCurrentLoginAccount);
        Env::sharedEnv().updateObject(password, SettingsKeys::kCurrentLoginPassword);
    }

    // Makes the delegate and runs the launch as the platform would.
    // beforeLaunchWork runs once the launch screen is in place, before the
    // launch's own work (discovery, the sign-in) has begun.
    AppDelegate* launch(const std::function<void()>& beforeLaunchWork = {}) {
        auto counting = std::make_unique<CountingFeatures>();
        features = counting.get();
        app = std::make_unique<AppDelegate>(std::move(counting));
        static bool platformLaunched = false;
        if (!platformLaunched) {
            platformLaunched = true;
            platform::Application::shared().launch(app.get());
        } else {
            platform::Application::shared().setDelegate(app.get());
            app->willFinishLaunching();
            app->didFinishLaunching();
        }
        if (beforeLaunchWork)
            beforeLaunchWork();
        // The launch's own work (discovery, the sign-in) follows the launch
        // screen's first frame: what a test does next meets it under way.
        QDeadlineTimer deadline(10000);
        while (app->isLaunchWorkPending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return app.get();
    }

    void finish() {
        // Requests still running end first, the app's and those of its screens.
        QDeadlineTimer deadline(5000);
        while (platform::HttpClient::runningCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        app.reset();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Waits until the delegate's own requests are all answered.
    bool settled(int timeoutMs = 5000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (app && app->api() && app->api()->requestCount() == 0)
                return true;
        }
        return false;
    }

    static QString stored(const QString& key) {
        return KivLoginSession::valueText(Env::sharedEnv().getValueForKey(key));
    }

    platform::ViewController* root() const {
        return app && app->window() ? app->window()->rootViewController() : nullptr;
    }
    QString rootClass() const { return root() ? root()->metaObject()->className() : QString(); }

    sim::Simulator sim;
    std::unique_ptr<AppDelegate> app;
    CountingFeatures* features = nullptr;
    // Read on the simulator's threads.
    std::atomic<bool> loginWithoutToken{false};
};

} // namespace apptest
