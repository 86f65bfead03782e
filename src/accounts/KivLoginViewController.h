#pragma once

#include "accounts/KivAutoShowAccountView.h"
#include "api/ConnectionDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class Dialog;
class JovDeleteButton;
class VuzAvuruzApi;

namespace platform {
class Button;
class Label;
class View;
} // namespace platform

// Signs the owner in to the cloud with a mobile number or an e-mail address
// and a password. A counted login stores the session in Env, remembers the
// account and returns to the root of the stack, where the home page takes the
// session up; an account without a bound router is led to the binding screen
// a second later. Also offers the remembered accounts, registration, password
// recovery and the router administrator's login.
class KivLoginViewController : public platform::ViewController,
                               public ConnectionDelegate,
                               public platform::TextFieldDelegate,
                               public KivAutoShowAccountViewDelegate {
    Q_OBJECT
public:
    // How long after leaving the binding screen follows.
    static constexpr int kBindDelayMs = 1000;

    explicit KivLoginViewController(QObject* parent = nullptr);
    ~KivLoginViewController() override;

    QPointer<platform::Label> titleLbl;
    QPointer<platform::Button> backBtn;
    QPointer<platform::TextField> phoneInputField;
    QPointer<platform::TextField> pwdInputField;
    QPointer<platform::Button> showPwdBtn;
    QPointer<platform::Button> loginBtn;
    QPointer<platform::Button> registerBtn;
    QPointer<platform::Button> findPwdBtn;
    QPointer<platform::Button> adminLoginBnt;
    QPointer<platform::Button> ArrowBnt;
    QPointer<platform::Button> showAccountBtn;
    QPointer<platform::View> lineView;
    // Top offset of the content (the status bar's height on current systems).
    double layoutConstraintForTop = 0;
    // Width of the underline of the password-recovery link.
    double findPwdLineWidth = 0;

    QPointer<KivAutoShowAccountView> showAccountView;
    // An account to fill the account field with each time the screen is about
    // to appear (set by the registration screen).
    QString registerSuccessAccount;
    void setRegisterSuccessAccount(const QString& account) { registerSuccessAccount = account; }

    Dialog* popView() const { return m_popView; }
    VuzAvuruzApi* api() const { return m_api; }

    void backToHome();
    void showPwdBtnPress();
    void loginBtnPress();
    void registerBtnPress();
    void findPwdBtnPress();
    void adminLoginBntPress();
    void ArrowBntPress();
    void showAccountButtonClick();
    void doRidIrurLogin();
    // The toast and the binding screen for a signed-in account without a
    // bound router; needs no login screen.
    static void bindAccount();

    void didDeleteAllAccountOnAutoShowAccountView() override;

    bool textFieldShouldReturn(platform::TextField* field) override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    void signedIn(const QVariantMap& answer);
    void setAccountButtonsHidden(bool hidden);
    void dropAccountView();

    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
    QPointer<platform::View> m_findPwdLine;
    QPointer<JovDeleteButton> m_accountClear;
    QPointer<JovDeleteButton> m_pwdClear;
    QString loginAccountStr;
    QString loginPwdStr;
};
