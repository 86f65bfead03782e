#include "shell/KivNavigationController.h"

KivNavigationController::KivNavigationController(platform::ViewController* root, QObject* parent)
    : NavigationController(root, parent) {}

void KivNavigationController::viewDidLoad() {
    NavigationController::viewDidLoad();
    // The kit's navigation controller draws no bar, so there is none to hide.
}
