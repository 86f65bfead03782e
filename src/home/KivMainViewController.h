#pragma once

#include "api/ConnectionDelegate.h"
#include "core/HomeServices.h"
#include "home/KivHomeAnswers.h"
#include "home/KivPollSchedule.h"
#include "home/KivRetryBackoff.h"
#include "home/KivStatusScene.h"
#include "home/KivUserMark.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class Dialog;
class KivCircleButton;
class ScreenFactory;
class QTimer;
class VuzAvuruzApi;

namespace platform {
class Button;
class ImageView;
class Label;
class View;
} // namespace platform

// The home page: the router's name, run time, speeds and connected devices,
// who is signed in, and one status scene (picture and text) for the router
// status code. It is made once by the application delegate and lives for the
// process; once its view loads, router discovery runs every 2.0 s (then the
// user mark and the scene are recomputed from Env) and the router status poll
// every 5.0 s, also while other screens cover the page. Its entries open the
// feature screens behind the feature gate. Main thread only.
class KivMainViewController : public platform::ViewController,
                              public HomeServices,
                              public ConnectionDelegate {
    Q_OBJECT
public:
    static constexpr int kDiscoveryPollMs = 2000;
    static constexpr int kStatusPollMs = 5000;

    // The bottom area's height on a screen at most kShortScreenHeight high.
    static constexpr double kShortScreenHeight = 480.0;
    static constexpr double kShortBottomHeight = 155.0;
    static constexpr double kBottomHeight = 218.0;
    // The system-action type that formats the disk.
    static constexpr int kFormatDiskAction = 5;

    explicit KivMainViewController(QObject* parent = nullptr);
    ~KivMainViewController() override;

    // The settings menu's news flag, for the whole process.
    static void setHasSetNew(bool hasNew);
    static bool getHasSetNew();

    // ---- HomeServices ----
    int getRouterStatusCode() const override { return statusErrorCode; }
    void updateUserStatusMark() override;
    void setCanSkipMainView(bool canSkip) override { canSkipMainView = canSkip; }
    bool getCanSkipMainView() const override { return canSkipMainView; }
    void updateMainPageInfo() override;
    void loadRouterStatusInfo() override;
    void loadRouterBaseInfo();

    // ---- ConnectionDelegate ----
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    // ---- life cycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- timers ----
    // The 2.0 s tick: discovery, then the user mark and the scene.
    void discoveryAndUpdate();
    // The 5.0 s tick: the status poll.
    void loadNetData();

    // ---- the feature gate and the entries ----
    // True when the gate acted and the entry must stop.
    bool isRouterUnNomal();
    bool isRouterSleep();
    void netWorkIconBtnPress();
    void routerIconBtnPress();
    // The tools page.
    void settingBtnPress();
    // sender: the pressed control; only the user icon itself (tag 0) opens
    // the personal page.
    void userIconBtnPress(QWidget* sender);
    void onCheckSpeedBtnPress();
    // The settings menu as a pushed screen.
    void onSettingClick();
    void onMainPageFileMagBntPress();
    void onMainPageHealthServiceBtnPress();
    void onMainPageRouterStatusBntPress();
    void onMainPageAppMagBntPress();
    void onMainPageTerminalBntPress();

    // ---- what the page holds, for tests and the scene ----
    VuzAvuruzApi* api() const { return m_api; }
    QTimer* discoveryTimer() const { return discoveryAndRefreshTimer; }
    QTimer* statusTimer() const { return loadNetDataTimer; }
    const KivPollSchedule& pollSchedule() const { return m_poll; }
    // The scene and user mark drawn last.
    const KivStatusScene& scene() const { return m_scene; }
    const KivUserMark& userMark() const { return m_userMark; }
    int errorCount() const { return m_scene.errorCount; }
    // The router picture's name as shown now.
    QString routerPicture() const { return m_routerPicture; }
    // Whether the settings badge shows.
    bool settingsBadgeShown() const;
    // Whether a status answer's devices, run time and speeds are on the page.
    bool hasShownRouterStatus() const { return m_statusShown; }

    // ---- outlets ----
    QPointer<platform::View> remoteView;
    QPointer<platform::Label> bindLbl;
    QPointer<KivCircleButton> userIconBtn;
    QPointer<platform::Label> userStatusLbl;
    QPointer<platform::ImageView> upXingImg;
    QPointer<platform::Label> upXingNumLbl;
    QPointer<platform::Label> upXingKBSLbl;
    QPointer<platform::Label> downXingNumLbl;
    QPointer<platform::ImageView> downXingImg;
    QPointer<platform::Label> downXingKBSLbl;
    QPointer<platform::ImageView> mainCircleImg;
    QPointer<platform::ImageView> leftLineImg;
    QPointer<platform::Button> routerBtn;
    QPointer<platform::Button> networkImg;
    QPointer<platform::Label> promptNumLbl;
    QPointer<platform::Label> errorTextLbl;
    QPointer<platform::Label> routerNameLbl;
    QPointer<platform::Label> runTimeLbl;
    QPointer<platform::Label> dayLbl;
    QPointer<platform::Label> dayNameLbl;
    QPointer<platform::Label> hourLbl;
    QPointer<platform::Label> hourNameLbl;
    QPointer<platform::Label> minuteLbl;
    QPointer<platform::Label> minuteNameLbl;
    QPointer<platform::ImageView> errorImgView;
    QPointer<platform::View> setUpdateView;
    QPointer<platform::View> bottomView;
    // The entries.
    QPointer<platform::Button> settingBtn;
    QPointer<platform::Button> toolsBtn;
    QPointer<platform::Button> terminalBtn;
    QPointer<platform::Button> fileMagBtn;
    QPointer<platform::Button> appMagBtn;
    QPointer<platform::Button> healthServiceBtn;
    QPointer<platform::Button> checkSpeedBtn;
    QPointer<platform::Button> routerStatusBtn;

    // Fits the run-time labels to their texts and lines them up.
    void fixTimeWidth();

protected:
    void loadView() override;

private:
    void parseRespResult(const QVariantMap& answer);
    // The devices, run time and speeds of a status answer.
    void showFigures(const KivHomeAnswers::StatusTexts& texts);
    void discoveryAnswer(const platform::HttpRequest& request);
    void portraitAnswer(const platform::HttpRequest& request);
    void profileAnswer(const platform::HttpRequest& request);
    void baseInfoAnswer(const platform::HttpRequest& request);
    void applyUserMark();
    void drawScene();
    void showSetUpdateView();
    void layoutSpeeds();
    void setRouterPicture(const QString& name);
    void setUserHead(const QImage& image, bool disabledState);
    void askPortrait();
    void portraitFailed();
    // The screen, unless the gate acts first.
    void pushBehindGate(platform::ViewController* (ScreenFactory::*make)());
    // An open settings panel takes the press: it slides closed and the entry
    // stops (before the gate).
    static bool closesOpenPanel();

    Dialog* popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
    QTimer* discoveryAndRefreshTimer = nullptr;
    QTimer* loadNetDataTimer = nullptr;
    KivPollSchedule m_poll;
    bool canSkipMainView = false;
    int statusErrorCode = 0;
    KivStatusScene m_scene;
    KivUserMark m_userMark;
    QString m_routerPicture;
    // The MAC of the router whose figures the page shows; empty when none.
    QString m_figuresRouter;
    KivRetryBackoff m_portraitRetry;
    // The last profile request gave no nickname (it failed, or its answer was
    // refused or unreadable): the blank kept meanwhile is dropped at the next
    // appearance, so that the profile is asked for again.
    bool m_profileWanted = false;
    bool m_statusShown = false;
};
