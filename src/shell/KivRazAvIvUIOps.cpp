/*
 * Routes screen changes and toasts to the objects that AppDelegate holds, keeping no state of its
 * own. Each navigation call checks the delegate and the controller it needs, and the login screen
 * takes the same push path as any other.
 */
#include "shell/KivRazAvIvUIOps.h"

#include "platform/ui/Localized.h"
#include "shell/AppDelegate.h"
#include "shell/Dialog.h"
#include "shell/KivNavigationController.h"
#include "shell/KivSideNavController.h"
#include "shell/ShellFeatures.h"

void KivRazAvIvUIOps::pushToViewController(platform::ViewController* controller) {
    if (!controller)
        return;
    AppDelegate* app = AppDelegate::shared();
    KivNavigationController* nav = app ? app->nav() : nullptr;
    if (!nav) {
        // A controller with a parent is left to that parent. For the others, deleteLater lets the
        // caller's current code finish with the pointer first.
        if (!controller->parent())
            controller->deleteLater();
        return;
    }
    nav->pushViewController(controller, true);
}

void KivRazAvIvUIOps::pushToLogInView() {
    AppDelegate* app = AppDelegate::shared();
    // The navigation controller is checked before the factory runs, so no login screen is built
    // just to be discarded.
    if (!app || !app->nav() || !app->features())
        return;
    pushToViewController(app->features()->makeLoginScreen());
}

void KivRazAvIvUIOps::sideNavToRight() {
    AppDelegate* app = AppDelegate::shared();
    if (KivSideNavController* side = app ? app->sideNavCtl() : nullptr)
        side->rigthPressed();
}

bool KivRazAvIvUIOps::sideNavIsRootView() {
    AppDelegate* app = AppDelegate::shared();
    KivSideNavController* side = app ? app->sideNavCtl() : nullptr;
    return side && side->isRootView();
}

void KivRazAvIvUIOps::showToastMessage(const QString& text) {
    Dialog::toastCenter(text);
}

void KivRazAvIvUIOps::showToastMessage(const QString& text, platform::ViewController* onVc) {
    Dialog::toast(onVc, text);
}

void KivRazAvIvUIOps::showToastForKey(const QString& key) {
    Dialog::toastCenter(platform::localized(key));
}
