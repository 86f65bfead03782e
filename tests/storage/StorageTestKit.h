#pragma once

// The storage screens on the main frame's navigation stack, pointed at the
// simulated router and cloud, and the ways a test acts on them as a user.

#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/ShellServices.h"
#include "platform/data/UserDefaults.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/Timing.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/KivNavigationController.h"
#include "shell/KivRazAvIvUIOps.h"
#include "sim/SimFileCommands.h"
#include "sim/Simulator.h"
#include "storage/FileMngVC.h"
#include "storage/KivFileMngViewController.h"
#include "support/BlankFeatures.h"
#include "support/MainFrameStart.h"
#include "support/SignIn.h"
#include "support/SimulatorStart.h"
#include "support/TestMain.h"
#include "support/ToastRecorder.h"

#include <QTest>
#include <memory>

namespace storagetest {

class Harness {
public:
    static QString cloudAccount() { return QStringLiteral("user@example.com"); }

    bool start() {
        if (!vuztest::startSimulatorForApp(sim))
            return false;
        vuztest::addBoundCloudAccount(sim, cloudAccount(), QStringLiteral("pw"));
        return true;
    }

    QString routerAddress() const { return QStringLiteral("127.0.0.1:%1").arg(sim.routerPort()); }
    std::shared_ptr<sim::SimDisk> disk() const { return sim::SimDisk::of(sim.router()); }

    // A fresh store with the router discovered, Wi-Fi, animations at once.
    void reset() {
        finish();
        {
            std::lock_guard guard(sim.stateLock());
            disk()->setUsbMounted(true);
            disk()->setTaskScript({});
        }
        platform::Timing::setScale(0);
        vuztest::joinRouterNetwork(sim); // empties the settings too
        sim.log().clear();
        sim.faults().clear();
        sim.setCompressedRelayCommands({QStringLiteral("filelist")});
    }

    // The main frame in a shown window, with nothing pushed yet.
    void showMainFrame() {
        app = std::make_unique<AppDelegate>(std::make_unique<vuztest::BlankFeatures>());
        vuztest::showMainFrame(*app);
    }

    template <typename Screen> Screen* push(Screen* screen) {
        KivRazAvIvUIOps::pushToViewController(screen);
        return screen;
    }

    KivFileMngViewController* openPartitionList() {
        showMainFrame();
        return push(new KivFileMngViewController);
    }

    FileMngVC* openBrowser(const QString& path) {
        showMainFrame();
        auto* browser = new FileMngVC;
        browser->setFpathString(path);
        return push(browser);
    }

    platform::ViewController* top() const {
        return app && app->nav() ? app->nav()->topViewController() : nullptr;
    }

    void finish() {
        if (!app)
            return;
        ShellServices::registerImplementation(nullptr);
        platform::Application::shared().setDelegate(nullptr);
        for (platform::AlertView* alert : platform::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(-1, false);
        app.reset();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Waits until the client has no request in flight.
    static bool settled(VuzAvuruzApi* api, int timeoutMs = 20000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (api && api->requestCount() == 0) {
                QCoreApplication::processEvents();
                return true;
            }
        }
        return false;
    }

    // The requests of a command the simulator received.
    QList<sim::ReceivedRequest> sent(const QString& command) const {
        return sim.log().withCommand(command);
    }

    // Saves the key window for people to look at, named after its screen
    // (shotPrefix and the name).
    void screenshot(const QString& name) const {
        QCoreApplication::processEvents();
        QVERIFY(platform::Screenshot::save(app->window(), vuztest::screenshotDir() + "/" +
                                                              shotPrefix + name + ".png"));
    }
    // The storage screens' shots; other screens that use this harness name
    // their own.
    QString shotPrefix = QStringLiteral("storage_");

    mutable sim::Simulator sim;
    std::unique_ptr<AppDelegate> app;
};

// A progress overlay over the view that takes touches (not a toast).
inline bool showsOverlay(QWidget* view) {
    for (auto* hud : view->findChildren<platform::ProgressHud*>()) {
        if (hud->isShowing() && hud->mode() == platform::ProgressHud::Mode::Indeterminate)
            return true;
    }
    return false;
}

using vuztest::ToastRecorder;

// What a router command carried: the relayed message, or the local body with
// the "task_id" header.
inline QVariantMap commandFields(const sim::ReceivedRequest& r) {
    const QVariantMap json = r.json();
    if (json.contains("message"))
        return json.value("message").toMap();
    QVariantMap out = json;
    if (r.hasHeader("task_id"))
        out.insert("task_id", r.header("task_id"));
    return out;
}

// The names of the entries the browser lists, in order.
inline QStringList entryNames(const FileMngVC* browser) {
    QStringList out;
    for (const KivFileListResp& e : browser->fileListArray())
        out.append(e.path.section('/', -1));
    return out;
}

inline QStringList labelTexts(QWidget* root) {
    QStringList texts;
    for (auto* label : root->findChildren<platform::Label*>()) {
        if (label->isVisibleTo(root))
            texts.append(label->text());
    }
    return texts;
}

} // namespace storagetest
