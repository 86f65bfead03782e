#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "shell/KivSideNavMotion.h"

#include <QPointer>
#include <optional>

namespace platform {
class PanGestureRecognizer;
class TapGestureRecognizer;
} // namespace platform

// The container at the bottom of the main frame: one centre screen (the root,
// here the home page) over a side panel that lies beneath it. The root slides
// aside to uncover the panel and back to cover it, by a call (rigthPressed),
// a tap on the root's visible strip or a drag.
//
// The root and the panels are not child controllers: their views go into the
// container's view and the container sends them the appearance calls itself.
// A controller that has no QObject parent is adopted and deleted with the
// container; one that has a parent (the home page, which outlives every
// container) stays with its owner, and its view is handed back when the
// container goes. The tap and pan recognisers belong to the container, so
// they stop acting on the root's view when the container is gone.
class KivSideNavController : public platform::ViewController,
                             protected platform::GestureRecognizerDelegate {
    Q_OBJECT
public:
    using State = KivSideNavMotion::State;

    explicit KivSideNavController(platform::ViewController* rootView, QObject* parent = nullptr);
    ~KivSideNavController() override;

    void setRootVC(platform::ViewController* controller);
    void setRightVC(platform::ViewController* controller);
    void setLeftVC(platform::ViewController* controller);
    // Takes a navigation controller and uses its first screen as the right panel.
    void setTheRightVC(platform::ViewController* navigation);
    platform::ViewController* rootVC() const { return m_rootVC; }
    platform::ViewController* rightVC() const { return m_rightVC; }
    platform::ViewController* leftVC() const { return m_leftVC; }

    // No panel shows (and no drag holds a panel state).
    bool isRootView() const { return c_flag == State::Root; }
    int state() const { return c_flag; }
    float side_l() const { return m_motion.side_l; }
    float side_r() const { return m_motion.side_r; }
    const KivSideNavMotion& motion() const { return m_motion; }

    // root -> right, right -> root (the name is spelt so); left stays left.
    void rigthPressed();
    // root -> left, left -> root; right stays right.
    void leftPressed();
    // Places the root for the current state.
    void showCurrentViewController();
    // Puts the right panel's view beneath the root; animated also slides there.
    void showRightViewController(bool animated);
    // Dresses the target screen for the panels that are set.
    void restRootViewNavBar();

    platform::TapGestureRecognizer* tap() const { return m_tap; }
    platform::PanGestureRecognizer* pan() const { return m_pan; }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer* recognizer) override;
    bool shouldRecognizeSimultaneously(platform::GestureRecognizer* recognizer,
                                       platform::GestureRecognizer* other) override;

private:
    void onTap(platform::GestureRecognizer* recognizer);
    void onPan(platform::GestureRecognizer* recognizer);
    void settleAfterDrag(double velocityX);
    // The view the recognisers sit on: the root's, or the first screen's of a
    // navigation controller root.
    QWidget* targetView() const;
    QWidget* rootView() const;
    void attachRecognizers();
    void insertPanel(platform::ViewController* panel);
    void removePanelViews();
    void let(platform::ViewController* controller);
    platform::ViewController* hold(platform::ViewController* controller);
    void setPanelStatusBar(bool panelShown);

    KivSideNavMotion m_motion;
    int c_flag = State::Root;
    KivSideNavMotion::Drag m_drag;
    int panDirection = KivSideNavMotion::Leftward;
    QPointer<platform::ViewController> m_rootVC;
    QPointer<platform::ViewController> m_leftVC;
    QPointer<platform::ViewController> m_rightVC;
    platform::TapGestureRecognizer* m_tap = nullptr;
    platform::PanGestureRecognizer* m_pan = nullptr;
    // The app's status bar style while no panel shows.
    std::optional<bool> m_statusBarLightWithoutPanel;
};
