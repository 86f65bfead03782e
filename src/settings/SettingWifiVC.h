#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "settings/KivWiFiRules.h"
#include "shell/widgets/JovDeleteButton.h"

#include <QPointer>

class Dialog;
class VuzAvuruzApi;

namespace platform {
class Button;
class TitleBar;
class View;
} // namespace platform

// The router's Wi-Fi: the 2.4 GHz name, the 5 GHz name derived from it and
// the password both bands share. The router's current password is kept to
// tell an unchanged setting, never shown.
class SettingWifiVC : public platform::ViewController,
                      public ConnectionDelegate,
                      public platform::TextFieldDelegate,
                      public jovDeleteButtonDelegate {
    Q_OBJECT
public:
    // How far the settings area moves up while the password is edited on a
    // short screen, and the screens that count as short.
    static constexpr double kShortScreenShift = -98.0;
    static constexpr double kShortScreenHeight = 480.0;
    static constexpr double kShiftSeconds = 0.5;

    explicit SettingWifiVC(QObject* parent = nullptr);
    ~SettingWifiVC() override;

    // Actions.
    void showPwdBtnPress();
    void onWIFiSettingViewSaveBtnClick();
    void onWiFiSettingToBack();

    // The rules with their toasts: true when the text is rejected.
    static bool checkWiFiName(const QString& name);
    static bool checkWiFiPwd(const QString& password);

    platform::TextField* name24Field() const { return routerNameField24g; }
    platform::TextField* name5Field() const { return routerNameField5g; }
    platform::TextField* passwordField() const { return pwdField; }
    platform::Button* saveButton() const { return saveBtn; }
    platform::Button* showButton() const { return showPwd; }
    platform::View* row5g() const { return view_5g; }
    platform::View* passwordRow() const { return view_pwd; }
    platform::View* settingArea() const { return m_settingArea; }
    platform::TitleBar* titleView() const { return m_titleBar; }
    double settingOffset() const { return m_settingOffset; }
    VuzAvuruzApi* api() const { return m_api; }
    const KivWiFiRules::Info& routerWifi() const { return m_old; }
    // The clear button of a field, once the screen has come into view.
    JovDeleteButton* clearButtonOf(platform::TextField* field) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    bool textFieldShouldBeginEditing(platform::TextField* field) override;
    bool shouldChangeCharacters(platform::TextField* field, platform::TextRange range,
                                const QString& replacement) override;
    void textFieldDidBeginEditing(platform::TextField* field) override;
    void textFieldDidEndEditing(platform::TextField* field) override;
    bool textFieldShouldReturn(platform::TextField* field) override;
    void OnDeleteBtnClick(platform::TextField* textField) override;

protected:
    void loadView() override;

private:
    void parseRespResult(const QString& answer);
    // Asks for the router's values unless that request is on its way.
    void loadWifiInfo();
    void doRazAvIvSetting();
    void updateSaveButton(const QString& name24g, const QString& password);
    // Moves the settings area to the offset, hiding the title bar while it is up.
    void shiftSettingArea(double offset);
    bool isShortScreen() const;

    VuzAvuruzApi* m_api = nullptr;
    Dialog* popView = nullptr;
    KivWiFiRules::Info m_old;
    double m_settingOffset = 0.0;
    double m_areaTop = 0.0;
    bool m_clearButtonsAttached = false;
    // A "wifi_info" answer has been shown: the fields are open.
    bool m_routerValuesShown = false;
    bool m_appeared = false;

    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::View> m_settingArea;
    QPointer<platform::View> settingSubView;
    QPointer<platform::View> view_5g;
    QPointer<platform::View> view_pwd;
    QPointer<platform::TextField> routerNameField24g;
    QPointer<platform::TextField> routerNameField5g;
    QPointer<platform::TextField> pwdField;
    QPointer<platform::Button> showPwd;
    QPointer<platform::Button> saveBtn;
    QList<QPointer<JovDeleteButton>> m_clearButtons;
};
