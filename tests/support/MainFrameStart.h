#pragma once

#include "core/ShellServices.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"

namespace vuztest {

// The main frame of a delegate a test made, shown in a key window as the app
// shows it: in the app's own style (its status bar included), without the
// launch's requests. Screen tests that build the main frame themselves start
// here, so that their screenshots show what the app shows.
inline void showMainFrame(AppDelegate& app) {
    platform::Application::shared().setDelegate(&app);
    ShellServices::registerImplementation(&app);
    AppDelegate::applyAppStyle();
    app.showMainView();
    app.window()->makeKeyAndVisible();
}

} // namespace vuztest
