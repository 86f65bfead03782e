/*
 * Passes calls on to the services that ShellServices currently provides. The home page is looked
 * up anew for each call that needs it and may be null: actions are then dropped, and queries
 * answer 0 or false. Automatic login and logout go to the shell itself, so they do not depend on a
 * home page.
 */
#include "core/Env.h"

#include "core/HomeServices.h"
#include "core/ShellServices.h"

// ---- forwarders ----

int Env::routerStatusCode() {
    HomeServices* home = ShellServices::current().homePage();
    return home ? home->getRouterStatusCode() : 0;
}

void Env::updateUserStatusMark() {
    if (HomeServices* home = ShellServices::current().homePage())
        home->updateUserStatusMark();
}

void Env::setCanSkipMainView(bool canSkip) {
    if (HomeServices* home = ShellServices::current().homePage())
        home->setCanSkipMainView(canSkip);
}

bool Env::getCanSkipMainView() {
    HomeServices* home = ShellServices::current().homePage();
    return home ? home->getCanSkipMainView() : false;
}

void Env::updateMainPageInfo() {
    if (HomeServices* home = ShellServices::current().homePage())
        home->updateMainPageInfo();
}

void Env::loadRouterStatusInfo() {
    if (HomeServices* home = ShellServices::current().homePage())
        home->loadRouterStatusInfo();
}

void Env::doAutoLogin() {
    ShellServices::current().doAutoLogin();
}

void Env::userLogOut() {
    ShellServices::current().userLogOut();
}
