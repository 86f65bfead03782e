#pragma once

// MINIMAL STAND-IN for the home page: it keeps the skippable flag, reports
// status code 0, runs the two polls (router discovery every 2.0 s, the status
// refresh every 5.0 s) and shows the router's name and state from Env. It
// will be replaced by the full dashboard.

#include "api/ConnectionDelegate.h"
#include "core/HomeServices.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class VuzAvuruzApi;
class QTimer;

namespace platform {
class Button;
class Label;
class TitleBar;
} // namespace platform

class KivMainViewController : public platform::ViewController,
                              public HomeServices,
                              public ConnectionDelegate {
    Q_OBJECT
public:
    static constexpr int kDiscoveryPollMs = 2000;
    static constexpr int kStatusPollMs = 5000;

    explicit KivMainViewController(QObject* parent = nullptr);

    // HomeServices
    int getRouterStatusCode() const override { return m_routerStatusCode; }
    void updateUserStatusMark() override;
    void setCanSkipMainView(bool canSkip) override { canSkipMainView = canSkip; }
    bool getCanSkipMainView() const override { return canSkipMainView; }
    void updateMainPageInfo() override;
    void loadRouterStatusInfo() override;

    // ConnectionDelegate
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The home page's buttons.
    void userIconBtnPress();
    void menuBtnPress();

    VuzAvuruzApi* api() const { return m_api; }
    QTimer* discoveryTimer() const { return m_discoveryTimer; }
    QTimer* statusTimer() const { return m_statusTimer; }
    // Times the home page came on screen (will-appear calls).
    int appearCount() const { return m_appearCount; }
    QString statusText() const;

protected:
    void loadView() override;

private:
    void refresh();

    bool canSkipMainView = false;
    int m_routerStatusCode = 0;
    int m_appearCount = 0;
    VuzAvuruzApi* m_api = nullptr;
    QTimer* m_discoveryTimer = nullptr;
    QTimer* m_statusTimer = nullptr;
    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::Label> m_statusLbl;
    QPointer<platform::Label> m_detailLbl;
    QPointer<platform::Button> m_userBtn;
};
