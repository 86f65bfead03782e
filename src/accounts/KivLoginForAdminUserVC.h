#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class Dialog;
class VuzAvuruzApi;

namespace platform {
class Button;
}

// Signs the owner in as the router's administrator with the router's
// administrator password. The session exists only on the local network: the
// login goes straight to the router that discovery found. Pushed over the
// cloud login screen; a counted login returns to the root of the stack,
// taking that screen with it.
class KivLoginForAdminUserVC : public platform::ViewController,
                               public ConnectionDelegate,
                               public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit KivLoginForAdminUserVC(QObject* parent = nullptr);
    ~KivLoginForAdminUserVC() override;

    QPointer<platform::Button> backBtn;
    QPointer<platform::TextField> pwdInputField;
    QPointer<platform::Button> showPwdBtn;
    QPointer<platform::Button> logInBtn;
    // Top offset of the content (the status bar's height on current systems).
    double layoutConstraintForTop = 0;

    Dialog* popView() const { return m_popView; }
    VuzAvuruzApi* api() const { return m_api; }

    void backToZavUzUrOruzLogin();
    void onWiFiSettingToBack();
    void showPwdBtnPress();
    void adminUserLogInBtnPress();
    void doAdminUserLogin();

    bool shouldChangeCharacters(platform::TextField* field, platform::TextRange range,
                                const QString& replacement) override;
    bool textFieldShouldReturn(platform::TextField* field) override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
    QString logAccountStr;
    QString logPwdStr;
};
