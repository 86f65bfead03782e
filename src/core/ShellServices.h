#pragma once

#include <QString>

class HomeServices;

// What the app core and the API need of the app shell (application delegate,
// navigation facade). The shell registers its implementation at start-up;
// until then every call does nothing and homePage() is null.
class ShellServices {
public:
    virtual ~ShellServices() = default;

    // The home page at the centre of the side-menu container, or null until
    // the main frame is built.
    virtual HomeServices* homePage() { return nullptr; }
    // Ends the current session, then signs in again with the saved account.
    virtual void doAutoLogin() {}
    // Sends the log-out of the current session and clears the token.
    virtual void userLogOut() {}
    // Toast over the key window for 1.5 s.
    virtual void showToastMessage(const QString& text) { (void)text; }
    // Pushes a new login screen on the navigation stack.
    virtual void pushToLogInView() {}
    // A password or a remembered account could not be kept in the
    // credential store: the next start will not know it.
    virtual void secretNotStored() {}

    // The registered implementation, or a do-nothing one. Main thread only.
    static ShellServices& current();
    // Registers (or, with null, removes) the implementation; not owned.
    static void registerImplementation(ShellServices* services);
};
