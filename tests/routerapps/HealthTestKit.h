#pragma once

// The Wi-Fi health screen pushed over the home page of the app launched
// against the simulated router, signed in as the administrator.

#include "api/records/HealthSleepEntity.h"
#include "home/HomeTestKit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "routerapps/HealthServiceEditSleepViewController.h"
#include "routerapps/HealthServiceSleepTableCell.h"
#include "routerapps/HealthServiceViewController.h"
#include "shell/Dialog.h"

namespace healthtest {

using hometest::Session;

// A sleep period as the router keeps it.
inline QVariantMap item(const QString& id, const QString& sh, const QString& sm, const QString& eh,
                        const QString& em, const QString& days,
                        const QString& enable = QStringLiteral("1")) {
    QVariantMap m{{"id", id}, {"enable", enable}, {"repeat_day", days}};
    if (!sh.isNull())
        m.insert("start_h", sh);
    if (!sm.isNull())
        m.insert("start_m", sm);
    if (!eh.isNull())
        m.insert("end_h", eh);
    if (!em.isNull())
        m.insert("end_m", em);
    return m;
}

class HealthHarness : public hometest::HomeHarness {
public:
    // The health screen over the home page, its first read answered. The
    // router's state is changed first (its clock pinned to a Monday 20:00).
    HealthServiceViewController*
    openHealth(const std::function<void(sim::SimRouterState&)>& state = {}, bool english = true) {
        if (!home(Session::Admin, english))
            return nullptr;
        backToHome();
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        sim.faults().clear();
        setRouter([&](sim::SimRouterState& s) {
            s.intensity = "0";
            s.enableSleep = "1";
            s.sleepItems.clear();
            s.clock = QDateTime(QDate(2026, 12, 14), QTime(20, 0));
            if (state)
                state(s);
        });
        sim.log().clear();
        auto* screen = new HealthServiceViewController;
        app->nav()->pushViewController(screen, false);
        health = screen;
        return idle() ? screen : nullptr;
    }

    // Every request of the screens and of the app has its answer.
    bool idle(int timeoutMs = 5000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (platform::HttpClient::runningCount() == 0)
                return true;
        }
        return false;
    }

    // The screen reads again, as a swipe towards the page it shows makes it.
    bool reread() {
        if (health->isCurrWifiNotSleep)
            health->handleSwipeGestureToWifi();
        else
            health->handleSwipeGestureToSleep();
        return idle();
    }

    HealthServiceSleepTableCell* row(int index) const {
        return qobject_cast<HealthServiceSleepTableCell*>(
            health->sleepTable->cellForRow({0, index}));
    }
    // The index of the marked mode choice; -1 when none.
    int marked() const {
        int mark = -1;
        for (int i = 0; i < health->radioBtns.size(); ++i)
            if (health->radioBtns[i]->isSelected())
                mark = mark < 0 ? i : -2;
        return mark;
    }
    bool overlayUp() const {
        return health->popView->progressView() && health->popView->progressView()->isShowing();
    }
    static platform::AlertView* alert() {
        const QList<platform::AlertView*> alerts = platform::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    // The bodies the router received for a command, in order.
    QList<QVariantMap> bodies(const QString& command) {
        QList<QVariantMap> list;
        for (const sim::ReceivedRequest& r : sim.log().withCommand(command))
            list << r.json();
        return list;
    }
    HealthServiceEditSleepViewController* editor() const {
        return qobject_cast<HealthServiceEditSleepViewController*>(top());
    }

    QPointer<HealthServiceViewController> health;
};

} // namespace healthtest
