/*
 * Declares the screen that shows and edits the router's guest network, acting as its own receiver
 * for connection answers and text field events. loadView creates the widgets and viewDidLoad then
 * creates the request object and the progress dialog, so the accessors return null before those
 * steps. User taps and router answers change the same protection state, which setCryptTypeStatus
 * keeps in line with the layout.
 */
#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class Dialog;
class VuzAvuruzApi;

// The router's guest network: on or off, open or encrypted with a password,
// and how many hours it stays open. Its name comes from the router and is
// only shown.
class GuestWiFiViewController : public platform::ViewController,
                                public ConnectionDelegate,
                                public platform::TextFieldDelegate {
    Q_OBJECT
public:
    // Where the rows below the password row stand, open and encrypted.
    static constexpr double kOpenTopSpace = 172.0;
    // The 50 more than kOpenTopSpace is the room for the password row, which itself stands at
    // kOpenTopSpace.
    static constexpr double kEncryptedTopSpace = 222.0;
    // From the save's toast to closing the screen.
    static constexpr int kCloseDelayMs = 1000;

    explicit GuestWiFiViewController(QObject* parent = nullptr);
    ~GuestWiFiViewController() override;

    void OnGuestWiFiViewToBack();
    void OnShowWiFiPwd();
    void OnHybridEncryptionClick();
    void OnNoPwdClick();
    void OnSaveBtn();
    // Changes the look and the value a save sends, but sends nothing itself.
    void setCryptTypeStatus(bool open);
    // Closes the screen; "1" also announces the network restart.
    void networkRestartTips(const QString& isRestartNetwork);

    QString cryptType() const { return m_cryptType; }
    double moveTopSpace() const { return m_moveTopSpace; }
    platform::Switch* wifiSwitch() const { return openWiFiSwitch; }
    platform::Label* nameLabel() const { return wifiNameLbl; }
    platform::TextField* passwordField() const { return wifiPwdField; }
    platform::TextField* durationField() const { return openTimeField; }
    platform::Button* showButton() const { return showPwdBtn; }
    platform::Button* encryptedChoice() const { return m_encryptedChoice; }
    platform::Button* openChoice() const { return m_openChoice; }
    platform::Button* saveButton() const { return m_save; }
    platform::ImageView* encryptedRadio() const { return hybridEncryptImg; }
    platform::ImageView* openRadio() const { return noPwdImg; }
    platform::View* passwordRow() const { return wifiPwdView; }
    platform::View* lowerRows() const { return m_lowerRows; }
    VuzAvuruzApi* api() const { return m_api; }
    Dialog* progress() const { return popView; }

    void viewDidLoad() override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;

    // Filters the duration field to digits; other fields accept every change.
    bool shouldChangeCharacters(platform::TextField* field, platform::TextRange range,
                                const QString& replacement) override;
    bool textFieldShouldReturn(platform::TextField* field) override;

protected:
    void loadView() override;

private:
    void endFieldEditing();
    void showInfo(const QString& answer);

    // Created in viewDidLoad with this screen as parent, as is popView; both are null until then.
    VuzAvuruzApi* m_api = nullptr;
    Dialog* popView = nullptr;
    // Holds GuestWiFiRules::kEncrypted or kOpen once viewDidLoad has run, and is empty before.
    QString m_cryptType;
    // The current top of m_lowerRows; it starts at the value loadView uses for their first frame.
    double m_moveTopSpace = kEncryptedTopSpace;

    // The widgets are children of the view tree, not owned here. A QPointer turns null when its
    // widget is destroyed, so it cannot dangle if the tree goes first.
    QPointer<platform::Switch> openWiFiSwitch;
    QPointer<platform::Label> wifiNameLbl;
    QPointer<platform::TextField> wifiPwdField;
    QPointer<platform::Button> showPwdBtn;
    QPointer<platform::TextField> openTimeField;
    QPointer<platform::ImageView> hybridEncryptImg;
    QPointer<platform::ImageView> noPwdImg;
    QPointer<platform::View> wifiPwdView;
    QPointer<platform::View> m_content;
    QPointer<platform::View> m_lowerRows;
    QPointer<platform::Button> m_encryptedChoice;
    QPointer<platform::Button> m_openChoice;
    QPointer<platform::Button> m_save;
};
