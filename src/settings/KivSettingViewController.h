#pragma once

// MINIMAL STAND-IN for the settings menu as the side-menu container's right
// panel: the account row and the log-out. It will be replaced by the full
// settings menu.

#include "platform/ui/ViewController.h"

#include <QPointer>

class VuzAvuruzApi;

namespace platform {
class Button;
class Label;
} // namespace platform

class KivSettingViewController : public platform::ViewController {
    Q_OBJECT
public:
    // The panel's content starts this far (per 320 points of width) from its
    // left edge, beside the home page's visible strip.
    static constexpr double kPanelInsetPer320 = 45.0;

    explicit KivSettingViewController(QObject* parent = nullptr);

    void setIsFromMainViewController(bool fromMain) { isFromMainViewController = fromMain; }
    bool getIsFromMainViewController() const { return isFromMainViewController; }

    void viewWillAppear(bool animated) override;

    // The account row: the login screen while nobody is signed in.
    void accountRowPress();
    // Asks, then signs the user out and opens the login screen.
    void logoutPress();
    void logout();

    int appearCount() const { return m_appearCount; }
    platform::Button* logoutButton() const;
    platform::Button* accountButton() const;

protected:
    void loadView() override;

private:
    void refresh();

    bool isFromMainViewController = false;
    VuzAvuruzApi* m_api = nullptr;
    int m_appearCount = 0;
    QPointer<platform::Button> m_accountBtn;
    QPointer<platform::Button> m_logoutBtn;
    QPointer<platform::Label> m_accountLbl;
};
