#pragma once

#include <QString>

namespace platform {
class ViewController;
}

// How every screen moves on and reports: pushes on the main frame's navigation
// controller, the login screen, the side menu, and toasts. Class methods only;
// it reads the application delegate's navigation controller and side-menu
// container at each call, so before the main frame exists the navigation
// operations do nothing.
class KivRazAvIvUIOps {
public:
    KivRazAvIvUIOps() = delete;

    // Pushes the screen, animated. Without a navigation controller nothing
    // happens and a screen nobody owns is thrown away.
    static void pushToViewController(platform::ViewController* controller);
    // Pushes a new login screen, whatever the stack already holds.
    static void pushToLogInView();
    // Opens the settings panel from the closed state; closes an open one.
    static void sideNavToRight();
    // No panel shows; false while there is no container.
    static bool sideNavIsRootView();
    // A toast over the key window.
    static void showToastMessage(const QString& text);
    // A toast over the screen's own view.
    static void showToastMessage(const QString& text, platform::ViewController* onVc);
    // A toast over the key window with the default table's text for the key.
    static void showToastForKey(const QString& key);
};
