/*
 * Starts the platform application with a delegate that opens one window on the UI kit's gallery,
 * inside a navigation controller.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Gallery.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>

namespace {

// Shows the UI kit's demonstration screen until the app shell takes over.
class DemoDelegate : public platform::ApplicationDelegate {
public:
    bool didFinishLaunching() override {
        platform::Application::shared().setStatusBarLight(true);
        m_window = std::make_unique<platform::Window>();
        auto* nav = new platform::NavigationController(new platform::GalleryViewController);
        m_window->setRootViewController(nav);
        m_window->makeKeyAndVisible();
        return true;
    }

private:
    // Owned by the delegate, because the window has to outlive didFinishLaunching().
    std::unique_ptr<platform::Window> m_window;
};

} // namespace

int main(int argc, char** argv) {
    // Passed as a callback, so the delegate is created by Application::main(), not before it.
    return platform::Application::main(argc, argv, [] { return std::make_unique<DemoDelegate>(); });
}
