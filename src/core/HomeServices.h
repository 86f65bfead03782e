#pragma once

// What the lower layers need of the home page. The home page implements it;
// the shell hands it out (ShellServices::homePage) once the main frame exists.
class HomeServices {
public:
    virtual ~HomeServices() = default;

    // The last computed router status code (0..12); 0 before any computation.
    virtual int getRouterStatusCode() const = 0;
    virtual void updateUserStatusMark() = 0;
    virtual void setCanSkipMainView(bool canSkip) = 0;
    virtual bool getCanSkipMainView() const = 0;
    virtual void updateMainPageInfo() = 0;
    virtual void loadRouterStatusInfo() = 0;

    // The home page's settings badge flag, one for the whole process: the
    // settings menu sets it from the unread-feedback count (below the home
    // page, it cannot reach the page's own class), the page reads it.
    static void setHasSetNew(bool hasNew);
    static bool hasSetNew();
};
