#pragma once

#include "platform/ui/NavigationController.h"

// The navigation controller of the main frame: the side-menu container at its
// root and every other screen pushed on top. It shows no bar of its own;
// every screen draws its own title bar.
class KivNavigationController : public platform::NavigationController {
    Q_OBJECT
public:
    explicit KivNavigationController(platform::ViewController* root, QObject* parent = nullptr);

    void viewDidLoad() override;
};
