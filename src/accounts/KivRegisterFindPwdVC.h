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
class ImageView;
class Label;
class View;
} // namespace platform

// Registers a new cloud account, or sets a new password for an existing one,
// before anyone is signed in. Step one: the account and the characters of a
// picture from the cloud ask for a verification code, which the cloud sends by
// SMS or e-mail. Step two: that code and a password register the account or
// set the password. On success a new login screen showing the account takes
// this screen's place.
class KivRegisterFindPwdVC : public platform::ViewController,
                             public ConnectionDelegate,
                             public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit KivRegisterFindPwdVC(QObject* parent = nullptr);
    ~KivRegisterFindPwdVC() override;

    // Registration (true) or password recovery; set before the view loads.
    bool bIsRegister() const { return m_isRegister; }
    void setBIsRegister(bool isRegister) { m_isRegister = isRegister; }

    QPointer<platform::Label> titleLbl;
    QPointer<platform::Button> backBtn;
    QPointer<platform::View> pwdInputView;
    QPointer<platform::TextField> phoneInputField;
    QPointer<platform::TextField> pwdInputField;
    QPointer<platform::TextField> codeField;
    QPointer<platform::Button> showPwdBtn;
    QPointer<platform::Button> registerBtn;
    QPointer<platform::Button> getCodeBtn;
    QPointer<platform::ImageView> codeImg;
    QPointer<platform::TextField> codeImgEdit;
    QPointer<platform::View> getCodeView;
    QPointer<platform::View> registerFindPwdView;
    // Top offset of the content (the status bar's height on current systems).
    double layoutConstraintForTop = 0;

    // The account of the latest attempt.
    QString registerAccount;
    // The identifier of the picture shown now: 32 upper-case hex digits.
    QString codeId;

    Dialog* popView() const { return m_popView; }
    VuzAvuruzApi* api() const { return m_api; }

    void getImgCodePress();
    void getCodeButtonPress();
    void registerButtonPress();
    void showPwdBtnPress();
    void backToLogin();

    void getVCodePic();
    void doGetSmSCode();
    // Each shows the toast of the failed rule and answers true when the text is refused.
    bool isAccountInvalid(const QString& account);
    bool checkAccountPwd(const QString& password);
    void doRegister();
    void doFindPwd();

    bool shouldChangeCharacters(platform::TextField* field, platform::TextRange range,
                                const QString& replacement) override;
    void textFieldDidBeginEditing(platform::TextField* field) override;
    bool textFieldShouldReturn(platform::TextField* field) override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    void codeAnswered(const platform::HttpRequest& request);
    void doneAnswered(const platform::HttpRequest& request);
    void succeeded();
    // The step two action: registration or recovery, by the mode.
    void submit(bool isRegister);

    bool m_isRegister = true;
    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
    QPointer<JovDeleteButton> m_accountClear;
    QPointer<JovDeleteButton> m_pwdClear;
    QPointer<JovDeleteButton> m_codeClear;
};
