#pragma once

#include "platform/ui/ViewController.h"

// A stack of screens. It draws no bar of its own: every screen draws its own
// title bar (see TitleBar). Animated pushes slide the new screen in from the
// right and pops slide it out again (kTransitionSeconds, through Timing: with
// the time scale at 0 a transition completes before the call returns). A new
// transition first completes any running one.

namespace platform {

class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr double kTransitionSeconds = 0.3;

    explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController* controller, bool animated);
    // The popped screen, or null when only the root is left. An adopted screen
    // is deleted later (after the event loop turns).
    ViewController* popViewController(bool animated);
    QList<ViewController*> popToRootViewController(bool animated);
    QList<ViewController*> popToViewController(ViewController* controller, bool animated);
    // Replaces the whole stack; screens that leave it are let go.
    void setViewControllers(const QList<ViewController*>& controllers, bool animated);

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    // The top screen, or what is presented over the navigation controller.
    ViewController* visibleViewController() const;
    bool contains(const ViewController* controller) const;

protected:
    void loadView() override;
    QList<ViewController*> appearanceChildren() const override;

private:
    void transition(const QList<ViewController*>& newStack, bool animated, bool isPush);
    void placeTop();
    void completeTransition();

    QList<QPointer<ViewController>> m_stack;
    std::function<void()> m_finishTransition;
};

} // namespace platform
