#pragma once

// The app launched to its main frame against the simulated router and cloud,
// with the home page's timers stopped so that a test ticks them itself.

#include "app/AppScreenFactory.h"
#include "app/AppTestKit.h"
#include "home/KivMainViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screenshot.h"
#include "shell/KivNavigationController.h"
#include "shell/KivPlaceholderViewController.h"
#include "support/TestMain.h"

#include <QDeadlineTimer>
#include <QTimer>

namespace hometest {

enum class Session { SignedOut, Admin, Cloud };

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
        launch();
        features->screensOverride = &screens;
        screens.actionTypes.clear();
        // The launch screen has chosen the language; the main frame is built later.
        Env::setIsEnglish(english);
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

    void shoot(const QString& name) {
        QCoreApplication::processEvents();
        platform::Screenshot::save(app->window(), vuztest::screenshotDir() + "/" + name + ".png");
    }

    RecordingScreens screens;
};

} // namespace hometest
