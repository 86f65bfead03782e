#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class Dialog;
class VuzAvuruzApi;

// Switches the router's indicator lamp on or off. The lamp's current state is
// never asked: the screen sends the choice and tells how it went.
class SettingLedVC : public platform::ViewController, public ConnectionDelegate {
    Q_OBJECT
public:
    explicit SettingLedVC(QObject* parent = nullptr);
    ~SettingLedVC() override;

    void onOpenLampBtnPress();
    void onCloseLampBtnPress();
    void onAboutViewToBack();

    platform::Button* openButton() const { return m_open; }
    platform::Button* closeButton() const { return m_close; }
    platform::Label* info1() const { return infoLbl01; }
    platform::Label* info2() const { return infoLbl02; }
    VuzAvuruzApi* api() const { return m_api; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

protected:
    void loadView() override;

private:
    void send(const QString& closeLed);
    // Each label as high as its text (and a little room), the buttons below.
    void sizeLabels();

    VuzAvuruzApi* m_api = nullptr;
    Dialog* popView = nullptr;
    QPointer<QWidget> m_picture;
    QPointer<platform::Label> infoLbl01;
    QPointer<platform::Label> infoLbl02;
    QPointer<platform::Button> m_open;
    QPointer<platform::Button> m_close;
};
