#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class Dialog;
class VuzAvuruzApi;

// Changes the router administrator's password: the old and the new text,
// checked on the phone and sent as digests. The answer's code is read here
// and told in the screen's own words; no shared error reaction runs.
class SettingAdminPassVC : public platform::ViewController,
                           public ConnectionDelegate,
                           public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit SettingAdminPassVC(QObject* parent = nullptr);
    ~SettingAdminPassVC() override;

    void showOldPwdBtnPress();
    void showNewPwdBtnPress();
    // The rules with their toast: true when the text is refused.
    static bool checkAccountPwd(const QString& text);
    void changePaaswordBtnClick();
    void onsettingAdminPwdToBack();

    platform::TextField* oldField() const { return oldPwdField; }
    platform::TextField* newField() const { return newPwdField; }
    platform::Button* showOldButton() const { return showOldPwdBtn; }
    platform::Button* showNewButton() const { return showNewPwdBtn; }
    platform::Button* submitButton() const { return m_submit; }
    VuzAvuruzApi* api() const { return m_api; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    bool shouldChangeCharacters(platform::TextField* field, platform::TextRange range,
                                const QString& replacement) override;
    bool textFieldShouldReturn(platform::TextField* field) override;

protected:
    void loadView() override;

private:
    VuzAvuruzApi* m_api = nullptr;
    Dialog* popView = nullptr;
    // The new text of the request in flight, for the saved sign-in.
    QString m_sentPassword;

    QPointer<platform::TextField> oldPwdField;
    QPointer<platform::TextField> newPwdField;
    QPointer<platform::Button> showOldPwdBtn;
    QPointer<platform::Button> showNewPwdBtn;
    QPointer<platform::Button> m_submit;
};
