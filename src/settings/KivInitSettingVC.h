#pragma once

#include "api/ConnectionDelegate.h"
#include "api/records/KivRouterInitSetReq.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class Dialog;
class VuzAvuruzApi;

namespace platform {
class Button;
class ImageView;
class Label;
class TitleBar;
class View;
} // namespace platform

// The first-time setup of a router that is not configured yet: how its WAN
// port reaches the internet (detected, or a dial-up account typed in), the
// new Wi-Fi network, one setting request, then a wait for the router to take
// it and a fresh launch. It never dismisses itself: the launch drops it.
class KivInitSettingVC : public platform::ViewController,
                         public ConnectionDelegate,
                         public platform::TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr double kPageChangeSeconds = 0.1;

    enum class State {
        Detecting,
        DisconnectedGuide,
        DhcpGuide,
        PppoePage,
        WifiPage,
        Setting,
        Waiting,
        Failed,
        Ended
    };

    explicit KivInitSettingVC(QObject* parent = nullptr);
    ~KivInitSettingVC() override;

    // Actions, page by page.
    void onInterNetViewNextClick();
    void onInternetViewNoDialBtnPress();
    void guideView_1_retryClick();
    void guideView_1_manualClick();
    void guideView_2_DialClick();
    void guideView_2_No_DialClick();
    void onWiFiViewForWardBtnClick();
    void onWiFiSettingViewNextBtnClick();
    void againSettingBtnClick();
    void jumpGuideBtnClick();
    void wiFiPwdShowButtonClick();
    void kuanDaiPwdShowButtonClick();

    // The Wi-Fi rules with their toasts (the password may not be empty here):
    // true when the text is rejected.
    static bool checkWiFiName(const QString& name);
    static bool checkWiFiPwd(const QString& password);

    State state() const { return m_state; }
    bool hasWan() const { return has_wan; }
    const KivRouterInitSetReq& request() const { return initSet; }
    int queryCount() const { return queryInitSetCount; }
    QString title() const;
    QString statusText() const;
    bool isRotating() const;
    VuzAvuruzApi* api() const { return m_api; }

    platform::View* internetPage() const { return internetSettingView; }
    platform::View* wifiPage() const { return wifiSettingView; }
    platform::View* statusPage() const { return initSettingStatusView; }
    platform::View* disconnectedGuide() const { return guideView_1; }
    platform::View* dhcpGuide() const { return guideView_2; }
    platform::TextField* accountField() const { return kuanDaiInputField; }
    platform::TextField* dialPasswordField() const { return kuanDaiPwdInputField; }
    platform::TextField* wifiNameField() const { return wifiNameInputField; }
    platform::TextField* wifiPasswordField() const { return wifiPwdInputField; }
    platform::Button* wifiPasswordEye() const { return showwifiPwdBtn; }
    platform::Button* wifiNextButton() const { return WiFiNextBtn; }
    platform::Button* retryButton() const { return retryBtn; }
    platform::Button* skipButton() const { return skipBtn; }
    QWidget* failurePicture() const { return statusFailImg; }
    QWidget* bigPicture() const { return statusBigImg; }
    QWidget* smallPicture() const { return statusSmallImg; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    bool shouldChangeCharacters(platform::TextField* field, platform::TextRange range,
                                const QString& replacement) override;
    bool textFieldShouldReturn(platform::TextField* field) override;

protected:
    void loadView() override;

private:
    void sendDetection();
    void internetNext();
    void doInitSetting();
    void rotateStatusBigImg();
    void rotateStatusSmallImg();
    void stopRotate();
    void queryRouterStatus();
    void RouterInitConfigSuccess();
    // The failed state: pictures stopped, retry and skip offered.
    void showFailed();
    void setStatusText(const char* key);
    void setTitleKey(const char* key);
    // Shows one of the three pages at once, hides the page left; the
    // completion hides what else must not show once the change has run.
    void changePage(platform::View* from, platform::View* to, const char* titleKey,
                    std::function<void()> completion);

    State m_state = State::PppoePage;
    KivRouterInitSetReq initSet;
    VuzAvuruzApi* m_api = nullptr;
    Dialog* popView = nullptr;
    bool has_wan = true;
    int queryInitSetCount = 0;
    // A check of the remote wait has found the router configured.
    bool m_configuredSeen = false;
    bool m_clearButtonsAttached = false;

    QPointer<platform::TitleBar> titleLbl;
    QPointer<platform::View> wifiSettingView;
    QPointer<platform::TextField> wifiNameInputField;
    QPointer<platform::TextField> wifiPwdInputField;
    QPointer<platform::Button> showwifiPwdBtn;
    QPointer<platform::View> internetSettingView;
    QPointer<platform::TextField> kuanDaiInputField;
    QPointer<platform::TextField> kuanDaiPwdInputField;
    QPointer<platform::Button> showKuanDaiPwdBtn;
    QPointer<platform::View> initSettingStatusView;
    QPointer<QWidget> statusFailImg;
    QPointer<QWidget> statusBigImg;
    QPointer<QWidget> statusSmallImg;
    QPointer<platform::Label> statusLbl;
    QPointer<platform::Button> retryBtn;
    QPointer<platform::Button> skipBtn;
    QPointer<platform::View> guideView_1;
    QPointer<platform::View> guideView_2;
    QPointer<platform::Button> WiFiNextBtn;
    QPointer<platform::View> m_wifiButtons;
};
