#pragma once

// MINIMAL STAND-IN for the cloud login screen: account and password fields, a
// sign-in button for the cloud account and a button that opens the router
// administrator's login. It will be replaced by the full cloud login screen.

#include "api/ConnectionDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class Dialog;
class VuzAvuruzApi;

namespace platform {
class Button;
class TextField;
} // namespace platform

class KivLoginViewController : public platform::ViewController, public ConnectionDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kTagCloudLogin = 1003;

    explicit KivLoginViewController(QObject* parent = nullptr);
    ~KivLoginViewController() override;

    QPointer<platform::TextField> accountTextField;
    QPointer<platform::TextField> passwordTextField;
    QPointer<platform::Button> loginBtn;
    QPointer<platform::Button> adminLoginBnt;

    void loginBtnPress();
    void adminLoginBntPress();
    void backPress();

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;
    bool implementsNetworkNotAvailable() const override { return true; }

    VuzAvuruzApi* api() const { return m_api; }

protected:
    void loadView() override;

private:
    void signedIn();
    void failed(const QString& errorCode);

    VuzAvuruzApi* m_api = nullptr;
    Dialog* m_dialog = nullptr;
    QString m_account;
    QString m_password;
};
