#pragma once

// The app against the simulated router and cloud, with the main frame up and
// nobody signed in, for driving the account screens as a user would.

#include "accounts/KivLoginViewController.h"
#include "app/AppTestKit.h"
#include "core/SettingsKeys.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Localized.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screenshot.h"
#include "shell/Dialog.h"
#include "shell/KivNavigationController.h"
#include "shell/KivRazAvIvUIOps.h"
#include "sim/SimCloudCalls.h"
#include "support/PeerPictures.h"
#include "support/SignIn.h"
#include "support/TestMain.h"
#include "support/ToastRecorder.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>

namespace accounttest {

using vuztest::ToastRecorder;

class Phone {
public:
    apptest::Harness h;
    ToastRecorder toasts;

    bool start() {
        if (!h.start())
            return false;
        addCloudAccount(phoneAccount(), QStringLiteral("pw"), false);
        return true;
    }

    static QString phoneAccount() { return QStringLiteral("13800138000"); }

    // A cloud account the simulated cloud knows, bound to its router or to none.
    void addCloudAccount(const QString& account, const QString& password, bool bound) {
        if (bound) {
            vuztest::addBoundCloudAccount(h.sim, account, password);
            return;
        }
        std::lock_guard guard(h.sim.stateLock());
        sim::SimCloud::Account data;
        data.password = password;
        h.sim.cloud().addAccount(account, data);
    }

    // The main frame with the login screen on top, on the router's Wi-Fi.
    void startSignedOut() {
        h.reset();
        apptest::Harness::guideSeen();
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
        h.launch();
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        routerFound(true);
        h.sim.log().clear();
        toasts.texts.clear();
    }

    void finish() {
        Env::setIsEnglish(true);
        h.finish();
    }

    // What discovery stores, or (false) a router that cannot be found: its
    // later discovery answers fail too.
    void routerFound(bool found) {
        Env& env = Env::sharedEnv();
        env.updateObject(h.routerAddress(), SettingsKeys::kSysEntry);
        env.updateObject(h.sim.router().terminalMac, SettingsKeys::kTerminalMac);
        if (found) {
            env.updateObject(h.sim.router().mac, SettingsKeys::kDiscoveryRouter);
        } else {
            h.sim.faults().set(QStringLiteral("discovery"), sim::Fault::status(500));
            env.removeItemForKey(SettingsKeys::kDiscoveryRouter);
        }
    }

    QList<platform::ViewController*> stack() const {
        return h.app->nav() ? h.app->nav()->viewControllers() : QList<platform::ViewController*>();
    }
    platform::ViewController* top() const { return stack().isEmpty() ? nullptr : stack().last(); }
    // The cloud login screen on top of the stack, or null.
    KivLoginViewController* login() const { return qobject_cast<KivLoginViewController*>(top()); }

    // Runs the action with every animation and delay done at once. Only then:
    // the polls of a home page shown at that scale would run back to back.
    template <typename Action> static void instantly(Action action) {
        const double scale = platform::Timing::scale();
        platform::Timing::setScale(0);
        action();
        platform::Timing::setScale(scale);
    }

    // The screen pushed as a user's opener would push it.
    template <typename Screen> Screen* push(Screen* screen) {
        instantly([screen] { KivRazAvIvUIOps::pushToViewController(screen); });
        return qobject_cast<Screen*>(top());
    }

    // Waits until the screen has no request in flight (or is gone).
    template <typename Screen> static void settle(const QPointer<Screen>& screen) {
        QTRY_VERIFY_WITH_TIMEOUT(!screen || screen->api()->requestCount() == 0, 5000);
        QCoreApplication::processEvents();
    }
    // The screen pushed, once its first requests are answered.
    template <typename Screen> Screen* open(Screen* screen) {
        Screen* shown = push(screen);
        if (shown)
            settle(QPointer<Screen>(shown));
        return shown;
    }

    // The cloud account related to the simulated router alone, as it starts.
    void relateToRouterAlone(const QString& account) {
        std::lock_guard guard(h.sim.stateLock());
        sim::SimCloud::Account& a = h.sim.cloud().accounts[account];
        a.boundMac = h.sim.router().mac;
        a.routerName = h.sim.router().routerName;
        sim::SimCloudData::of(h.sim.cloud())->accountRouters.remove(account);
    }

    void shoot(const QString& name) {
        platform::Screenshot::save(h.app->window(),
                                   vuztest::screenshotDir() + "/accounts_" + name + ".png");
    }
};

inline bool overlayShows(Dialog* dialog) {
    return dialog && dialog->progressView() && dialog->progressView()->isShowing();
}

// Leaving the screen (back) while its request of that tag is in flight
// cancels the request and takes the overlay down; the screen goes without a
// toast.
template <typename Screen, typename Back>
void leaveWhileAsking(Phone& phone, QPointer<Screen> screen, qint64 tag, Back back) {
    QVERIFY(screen);
    QCOMPARE(screen->api()->requestCountWithTag(tag), 1);
    Phone::instantly(back);
    QCOMPARE(screen->api()->requestCountWithTag(tag), 0);
    QVERIFY(!overlayShows(screen->popView()));
    QTRY_VERIFY(!screen);
    QVERIFY(phone.toasts.texts.isEmpty());
}

inline QString text(const QString& key) {
    return platform::localized(key);
}

} // namespace accounttest
