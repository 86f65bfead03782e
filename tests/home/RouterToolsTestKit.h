#pragma once

// The router information page and the speed test, opened from the home page
// as a user opens them, against the simulated router.

#include "HomeTestKit.h"
#include "accounts/AccountTestKit.h"
#include "platform/network/HttpClient.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/ui/Localized.h"
#include "support/ToastRecorder.h"

namespace hometest {

class RouterToolsHarness : public HomeHarness {
public:
    vuztest::ToastRecorder toasts;

    // The screen an entry of the home page opens (the administrator signed
    // in, nothing wrong but the stored values given, as homeWith takes them),
    // once it is on screen and its first requests are answered; nothing
    // recorded yet.
    template <typename Screen>
    Screen* open(void (KivMainViewController::*entry)(), const QVariantMap& stored = {},
                 bool english = true) {
        // The home page's own answers (it asks whenever it comes on screen)
        // land first, so that they cannot overwrite the stored values.
        if (!this->home(Session::Admin, english) || !answered())
            return nullptr;
        KivMainViewController* home = homeWith(Session::Admin, stored, english);
        if (!home)
            return nullptr;
        sim.log().clear();
        toasts.texts.clear();
        accounttest::Phone::instantly([home, entry] { (home->*entry)(); });
        auto* screen = qobject_cast<Screen*>(top());
        if (!screen || !settled(screen))
            return nullptr;
        return screen;
    }

    // Every request of the screen has its answer.
    template <typename Screen> bool settled(Screen* screen, int timeoutMs = 5000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (screen->api()->requestCount() == 0)
                return true;
        }
        return false;
    }

    // Nothing is on its way any more, so nothing can answer later.
    bool quiet(int timeoutMs = 5000) {
        QDeadlineTimer deadline(timeoutMs);
        while (platform::HttpClient::runningCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        return platform::HttpClient::runningCount() == 0;
    }

    // Grabs the window once no toast or overlay is left over it.
    void shootCalm(const QString& name) {
        auto covered = [this] {
            for (auto* hud : app->window()->findChildren<platform::ProgressHud*>())
                if (hud->isVisible())
                    return true;
            return false;
        };
        QDeadlineTimer deadline(5000);
        while (covered() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        shoot(name);
    }

    void cleanUp() {
        sim.faults().clear();
        backToHome();
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
    }
};

inline QString text(const char* key) {
    return platform::localized(QLatin1String(key));
}

} // namespace hometest
