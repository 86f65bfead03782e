#pragma once

#include "api/ConnectionDelegate.h"
#include "core/ShellServices.h"
#include "platform/ui/Application.h"

#include <QObject>
#include <QPointer>
#include <memory>

class AlbumBackupService;
class HomeServices;
class KivNavigationController;
class KivSideNavController;
class ShellFeatures;
class VuzAvuruzApi;

namespace platform {
class ViewController;
class Window;
} // namespace platform

// The application delegate: the start-up sequence (discovery, signing the
// saved user in again), what the window shows from the first frame until the
// main frame stands (launch screen, setup welcome screen, first-run guide,
// main frame), the network-change callback, foreground and termination. It
// lives for the whole process and is reached as the shared application's
// delegate. It is also the shell's side of the core's ShellServices, which it
// registers when launching begins.
//
// Everything runs on the main thread.
class AppDelegate : public QObject,
                    public platform::ApplicationDelegate,
                    public ConnectionDelegate,
                    public ShellServices {
    Q_OBJECT
public:
    // The launch screen stays at most this long.
    static constexpr int kLaunchTimeoutMs = 6000;
    // The first backup pass is asked for this long after launch.
    static constexpr int kFirstBackupPassDelayMs = 60000;

    // The features above the shell come from the application (not null).
    explicit AppDelegate(std::unique_ptr<ShellFeatures> features, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The shared application's delegate when it is an AppDelegate, else null.
    static AppDelegate* shared();

    // ---- application life cycle ----
    bool willFinishLaunching() override;
    bool didFinishLaunching() override;
    // The app's own look once launching has finished: a light status bar.
    static void applyAppStyle();
    void willEnterForeground() override;
    void willTerminate() override;

    // ---- what the window shows ----
    // Builds the window anew while the home page's skippable flag is set, and
    // clears the flag; then opens the transfer database.
    void doLaunch();
    // Builds the main frame in the current window.
    void showMainView();
    // Makes the home page when needed, then sets its skippable flag.
    void setCanSkipMainView(bool canSkip);
    // Sends router discovery through the delegate's own client.
    void loadNetData();

    // ---- ShellServices ----
    HomeServices* homePage() override;
    void doAutoLogin() override;
    void userLogOut() override;
    void showToastMessage(const QString& text) override;
    void pushToLogInView() override;
    // Tells the user once in the delegate's life.
    void secretNotStored() override;

    // ---- ConnectionDelegate ----
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    // The phone's network changed: the discovered router is forgotten.
    void networkChanged();

    // ---- properties ----
    platform::Window* window() const;
    KivNavigationController* nav() const;
    KivSideNavController* sideNavCtl() const;
    // The home page; null until it is first needed.
    platform::ViewController* mainView() const;
    ShellFeatures* features() const { return m_features.get(); }
    VuzAvuruzApi* api() const { return m_api; }

    // The launch's own work (discovery, the sign-in) waits for the launch
    // screen's first frame.
    bool isLaunchWorkPending() const { return m_launchWorkPending; }

    // The application's version as the first-run test reads it.
    static QString appVersion();

private:
    platform::ViewController* homePageController();
    HomeServices* homeServices();
    void setWindow(platform::Window* window);
    void makeKeyRoot(platform::ViewController* controller);
    VuzAvuruzApi* ensureApi();
    bool isFirstRunGuideDue();
    // The launch's work after its first frame: stored router state,
    // discovery, the backup timer, the sign-in, the launch's time limit and
    // the network-change callback; then the statistics when they wait for it.
    void runLaunchWork();
    void startStatistics();

    void discoveryAnswer(const platform::HttpRequest& request);
    void cloudLoginAnswer(const platform::HttpRequest& request);
    void adminLoginAnswer(const platform::HttpRequest& request);
    void logoutAnswer(const platform::HttpRequest& request);

    std::unique_ptr<ShellFeatures> m_features;
    VuzAvuruzApi* m_api = nullptr;
    AlbumBackupService* m_albumBackupManager = nullptr;
    QPointer<KivNavigationController> m_nav;
    QPointer<KivSideNavController> m_sideNavCtl;
    QPointer<platform::Window> m_window;
    QPointer<platform::ViewController> m_mainView;
    bool m_registered = false;
    bool m_toldSecretNotStored = false;
    bool m_launchWorkPending = false;
    bool m_statisticsPending = false;
};
