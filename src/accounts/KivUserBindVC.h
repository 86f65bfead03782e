#pragma once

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

// Binds a cloud account to the router on the local network: the router does
// the binding when told "bind" with the account and, for a cloud user, the
// router administrator's password. Pushed by whoever needs a bound account;
// on success it leaves, back to its opener.
class KivUserBindVC : public platform::ViewController,
                      public ConnectionDelegate,
                      public platform::TextFieldDelegate {
    Q_OBJECT
public:
    // Vertical positions: the input area below the title bar (raised while
    // the password is edited on a small screen), and the info label below
    // the account row (for the administrator, who has no password row).
    static constexpr double kInputTop = 28.0;
    static constexpr double kInputTopRaised = -45.0;
    static constexpr double kInfoTopAdmin = 15.0;
    static constexpr double kInfoTop = 61.0;
    // Screens at most this high raise the input area while the password is edited.
    static constexpr double kSmallScreenHeight = 480.0;
    static constexpr double kRaiseSeconds = 0.5;

    explicit KivUserBindVC(QObject* parent = nullptr);
    ~KivUserBindVC() override;

    QPointer<platform::TextField> phoneInputField;
    QPointer<platform::View> accountSettingView;
    QPointer<platform::View> pwdSettingView;
    QPointer<platform::TextField> pwdInputField;
    QPointer<platform::Button> showPwdBtn;
    QPointer<platform::Label> infoLbl;
    QPointer<platform::Button> loginBtn;
    double layoutConstraintForTop = 0;
    double infoLblConstY = kInfoTop;
    double inputViewConstV = kInputTop;
    bool bIsAdmin = false;
    // The account to pre-fill; set by the opener before the view loads.
    QString needBindAccountStr;

    Dialog* popView() const { return m_popView; }
    VuzAvuruzApi* api() const { return m_api; }

    void loginBtnPress();
    void showPwdBtnPress();
    void onUserBindViewbackToHome();
    void doBindRidIrur();

    bool shouldChangeCharacters(platform::TextField* field, platform::TextRange range,
                                const QString& replacement) override;
    void textFieldDidBeginEditing(platform::TextField* field) override;
    void textFieldDidEndEditing(platform::TextField* field) override;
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
    void layoutForm();
    void moveInputTo(double target);

    QPointer<platform::View> m_inputView;
    QPointer<JovDeleteButton> m_accountClear;
    QPointer<JovDeleteButton> m_pwdClear;
    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
};
