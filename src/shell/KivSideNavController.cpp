/*
 * Slides the home page's view sideways to uncover a panel lying under it in the same container
 * view. The buttons and the tap change c_flag and call showCurrentViewController, which animates
 * the root to the position m_motion gives for that state. A drag moves the root directly, and
 * settleAfterDrag then picks the resting state and ends in the same function. m_motion does the
 * geometry, while this class handles the views, the recognisers and the status bar.
 */
#include "shell/KivSideNavController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

#include <utility>

using platform::GestureRecognizer;
using platform::ViewController;

namespace {

constexpr char kSettleAnimation[] = "sideNavSettle";
constexpr int kLeftBarButtonTag = 0x51de;
constexpr double kLeftBarButtonWidth = 60.0;
constexpr double kLeftBarButtonHeight = 44.0;

// The strip tap closes the panel even when it lands on one of the root's
// buttons, as the platform's own recogniser does: it does not leave controls
// their touches.
class StripTapRecognizer : public platform::TapGestureRecognizer {
public:
    using TapGestureRecognizer::TapGestureRecognizer;

protected:
    bool ignoresTouchesOnControls() const override { return false; }
};

} // namespace

KivSideNavController::KivSideNavController(ViewController* rootView, QObject* parent)
    : ViewController(parent) {
    m_motion.side_l = KivSideNavMotion::kSideLeft;
    // The root goes in before the recognisers exist, so setRootVC skips attaching them and the
    // next call does it, with the target view already known.
    setRootVC(rootView);
    attachRecognizers();
    c_flag = State::Root;
    const double width =
        rootView ? platform::frame(this->rootView()).width() : platform::bounds(view()).width();
    m_motion.containerWidth = platform::bounds(view()).width();
    m_motion.rootWidth = width;
    // The offset is the width less the strip that stays visible. If the share were 0.2, a root 400
    // wide would get 320, leaving 80 of it on screen.
    m_motion.side_r = float(width - KivSideNavMotion::kVisibleStripShare * width);
}

KivSideNavController::~KivSideNavController() {
    // A container that goes with its panel open leaves the app its own style.
    setPanelStatusBar(false);
    // Views of screens that outlive the container leave its view first, so
    // that deleting the container's view does not take them along.
    // (A home page already handed to a newer container stays where it is.)
    QWidget* own = isViewLoaded() ? view() : nullptr;
    for (ViewController* vc : {m_rootVC.data(), m_leftVC.data(), m_rightVC.data()}) {
        // Controllers parented to the container are skipped, as they are deleted with it anyway.
        // The isViewLoaded() test keeps a view from being built just to be detached.
        if (vc && vc->parent() != this && vc->isViewLoaded() && own &&
            platform::superview(vc->view()) == own) {
            platform::removeAnimations(vc->view());
            platform::detachFromSuperview(vc->view());
        }
    }
    // Deleting the recognisers here takes them away while the container, which is their delegate
    // and is captured in their actions, is still whole.
    delete m_tap;
    delete m_pan;
}

// Adopts a controller only if it has no parent. let() relies on this: a parent equal to the
// container means the controller is the container's to delete, and any other owner keeps its own.
ViewController* KivSideNavController::hold(ViewController* controller) {
    if (controller && !controller->parent())
        controller->setParent(this);
    return controller;
}

void KivSideNavController::let(ViewController* controller) {
    if (!controller)
        return;
    if (controller->isViewLoaded())
        platform::detachFromSuperview(controller->view());
    // Deferred deletion allows a controller to be replaced from within its own code.
    if (controller->parent() == this)
        controller->deleteLater();
}

QWidget* KivSideNavController::rootView() const {
    if (!m_rootVC || !m_rootVC->isViewLoaded())
        return nullptr;
    // A root whose view a newer container has taken is no longer ours to move.
    QWidget* v = m_rootVC->view();
    // The loaded check runs first, so this const function never causes the container's view to be
    // created. Callers must expect null.
    return isViewLoaded() &&
                   platform::superview(v) == const_cast<KivSideNavController*>(this)->view()
               ? v
               : nullptr;
}

// For a navigation controller this is the bottom screen's view, not the navigation's own. The
// gestures and the menu button therefore belong to the home screen and not to screens pushed above
// it. An empty stack gives null.
QWidget* KivSideNavController::targetView() const {
    if (!m_rootVC)
        return nullptr;
    if (auto* nav = qobject_cast<platform::NavigationController*>(m_rootVC.data())) {
        const auto stack = nav->viewControllers();
        return stack.isEmpty() ? nullptr : stack.first()->view();
    }
    return m_rootVC->view();
}

void KivSideNavController::setRootVC(ViewController* controller) {
    // Without this return, setting the same controller again would pass it to let(), which
    // detaches its view and may delete it.
    if (controller == m_rootVC)
        return;
    ViewController* old = m_rootVC;
    m_rootVC = hold(controller);
    let(old);
    if (m_rootVC) {
        QWidget* v = m_rootVC->view();
        // An unfinished animation could otherwise overwrite the frame set next.
        platform::removeAnimations(v);
        platform::setFrame(v, platform::bounds(view()));
        platform::addSubview(view(), v);
    }
    // After construction a new root brings a new target view, so the existing recognisers have to
    // be attached to it.
    if (m_tap)
        attachRecognizers();
    restRootViewNavBar();
}

void KivSideNavController::setRightVC(ViewController* controller) {
    ViewController* old = m_rightVC;
    if (old == controller)
        return;
    m_rightVC = hold(controller);
    let(old);
    // The panel's view is only sized here; insertPanel puts it into the container when it is about
    // to show.
    if (m_rightVC)
        platform::setFrame(m_rightVC->view(), platform::bounds(view()));
    m_motion.rightAvailable = m_rightVC != nullptr;
    restRootViewNavBar();
}

void KivSideNavController::setLeftVC(ViewController* controller) {
    ViewController* old = m_leftVC;
    if (old == controller)
        return;
    m_leftVC = hold(controller);
    let(old);
    if (m_leftVC)
        platform::setFrame(m_leftVC->view(), platform::bounds(view()));
    m_motion.leftAvailable = m_leftVC != nullptr;
    restRootViewNavBar();
}

// Takes the first screen out of the navigation controller and uses that as the panel. Null,
// another kind of controller or an empty stack clears the right panel.
void KivSideNavController::setTheRightVC(ViewController* navigation) {
    auto* nav = qobject_cast<platform::NavigationController*>(navigation);
    const auto stack = nav ? nav->viewControllers() : QList<ViewController*>();
    setRightVC(stack.isEmpty() ? nullptr : stack.first());
}

void KivSideNavController::attachRecognizers() {
    QWidget* target = targetView();
    // The recognisers are created once and reused by later calls, which only add them to the
    // current target.
    if (!m_tap) {
        m_tap = new StripTapRecognizer(this);
        m_tap->setAction([this](GestureRecognizer* r) { onTap(r); });
        m_tap->setDelegate(this);
        m_pan = new platform::PanGestureRecognizer(this);
        m_pan->setAction([this](GestureRecognizer* r) { onPan(r); });
        m_pan->setDelegate(this);
    }
    if (target) {
        m_tap->addToView(target);
        m_pan->addToView(target);
    }
}

void KivSideNavController::restRootViewNavBar() {
    QWidget* target = targetView();
    if (!target)
        return;
    // Screens draw their own title bars here, so a right panel changes nothing;
    // a left panel gets its opening button on the target's bar.
    QWidget* existing = platform::viewWithTag(target, kLeftBarButtonTag);
    // The tag lookup makes repeated calls harmless: a button already there is not added twice, and
    // it goes when the left panel goes.
    if (m_motion.leftAvailable && !existing) {
        auto* button = new platform::Button(platform::Button::Type::System);
        button->setTitle(platform::localized("side_menu_left"));
        platform::setTag(button, kLeftBarButtonTag);
        platform::setFrame(button, QRectF(0, platform::kStatusBarHeight, kLeftBarButtonWidth,
                                          kLeftBarButtonHeight));
        platform::addSubview(target, button);
        // With the container as context the connection ends with it, even if the target view and
        // its button live longer.
        QObject::connect(button, &platform::Button::clicked, this, [this] { leftPressed(); });
    } else if (!m_motion.leftAvailable && existing) {
        platform::removeFromSuperview(existing);
    }
}

// Toggles between Root and Right. With the left panel open c_flag stays as it is, and the call
// only brings the root back to its place for that state.
void KivSideNavController::rigthPressed() {
    if (c_flag == State::Root)
        c_flag = State::Right;
    else if (c_flag == State::Right)
        c_flag = State::Root;
    showCurrentViewController();
}

void KivSideNavController::leftPressed() {
    if (c_flag == State::Root)
        c_flag = State::Left;
    else if (c_flag == State::Left)
        c_flag = State::Root;
    showCurrentViewController();
}

// The panel has to lie beneath the root, which slides off it, and its frame is refreshed on each
// showing to match the container's current bounds.
void KivSideNavController::insertPanel(ViewController* panel) {
    if (!panel)
        return;
    QWidget* v = panel->view();
    platform::setFrame(v, platform::bounds(view()));
    platform::insertSubviewBelow(view(), v, nullptr);
}

// Only the views leave the container; the controllers stay held, so the panels can be shown again.
void KivSideNavController::removePanelViews() {
    for (ViewController* panel : {m_leftVC.data(), m_rightVC.data()})
        if (panel && panel->isViewLoaded() && platform::superview(panel->view()))
            platform::detachFromSuperview(panel->view());
}

// Without animation this only puts the panel in place, which is what a drag needs: there the root
// follows the finger.
void KivSideNavController::showRightViewController(bool animated) {
    insertPanel(m_rightVC);
    if (animated)
        showCurrentViewController();
}

void KivSideNavController::showCurrentViewController() {
    QWidget* root = rootView();
    if (!root)
        return;
    QRectF f = platform::frame(root);
    // The slide is computed from the root's present position, so it can also start from a
    // half-open one.
    const KivSideNavMotion::Slide slide = m_motion.slideFor(c_flag, f.x());
    f.moveLeft(slide.targetX);
    setPanelStatusBar(c_flag != State::Root);
    switch (c_flag) {
    case State::Left:
        insertPanel(m_leftVC);
        platform::animateFrame(root, f, slide.seconds);
        break;
    case State::Right:
        insertPanel(m_rightVC);
        platform::animateFrame(root, f, slide.seconds);
        break;
    default: {
        // The panels stay in place during the closing slide, since they remain visible until the
        // root covers them; the completion below removes them.
        restRootViewNavBar();
        QPointer<KivSideNavController> self(this);
        platform::animateFrame(root, f, slide.seconds, [self](bool) {
            // Finished or cut short: the panels leave unless a panel state came back.
            if (self && self->c_flag == State::Root)
                self->removePanelViews();
        });
        // The home page hears this each time the container settles on Root, even after a drag that
        // ended where it began, so its handler must bear repeated calls.
        if (m_rootVC)
            m_rootVC->viewWillAppear(false);
        break;
    }
    }
}

// The panels are light: over them the status bar reads dark, and it takes
// the app's own style again once the home page is back.
void KivSideNavController::setPanelStatusBar(bool panelShown) {
    platform::Application& app = platform::Application::shared();
    if (panelShown) {
        // The style is saved only on the first call with a panel shown. Later calls find the bar
        // already dark, and saving that would lose the app's own style.
        if (!m_statusBarLightWithoutPanel)
            m_statusBarLightWithoutPanel = app.isStatusBarLight();
        app.setStatusBarLight(false);
    } else if (m_statusBarLightWithoutPanel) {
        // The exchange empties the saved value, so a further call without a panel does nothing and
        // the destructor can call this in any state.
        app.setStatusBarLight(*std::exchange(m_statusBarLightWithoutPanel, std::nullopt));
    }
}

bool KivSideNavController::gestureRecognizerShouldBegin(GestureRecognizer* recognizer) {
    if (recognizer == m_tap) {
        QWidget* root = rootView();
        // The touch point and the root's frame are both in the container view's coordinates,
        // because rootView() returns only a view placed directly in it.
        return KivSideNavMotion::tapShouldBegin(root != nullptr, c_flag,
                                                recognizer->locationInView(view()),
                                                root ? platform::frame(root) : QRectF());
    }
    if (recognizer == m_pan) {
        // A pan is refused when the root's view is no longer in this container, as there would be
        // nothing to move.
        return rootView() && KivSideNavMotion::panShouldBegin(m_pan->velocityInView(view()),
                                                              m_pan->translationInView(view()));
    }
    return true;
}

bool KivSideNavController::shouldRecognizeSimultaneously(GestureRecognizer* recognizer,
                                                         GestureRecognizer* other) {
    (void)other;
    return recognizer == m_tap;
}

void KivSideNavController::onTap(GestureRecognizer* recognizer) {
    (void)recognizer;
    // Only an open right panel is closed by the tap; in the other states nothing changes.
    if (c_flag == State::Right) {
        c_flag = State::Root;
        showCurrentViewController();
    }
}

void KivSideNavController::onPan(GestureRecognizer* recognizer) {
    QWidget* root = rootView();
    if (!root)
        return;
    const QPointF velocity = m_pan->velocityInView(view());
    switch (recognizer->state()) {
    case GestureRecognizer::State::Began:
        m_drag = KivSideNavMotion::dragBegan(c_flag, platform::frame(root).x(), velocity);
        panDirection = m_drag.panDirection;
        break;
    case GestureRecognizer::State::Changed: {
        // c_flag may have changed since the last event, for example through a button, so the drag
        // record is refreshed before each step.
        m_drag.state = c_flag;
        m_drag.panDirection = panDirection;
        const KivSideNavMotion::DragStep step =
            m_motion.dragChanged(m_drag, m_pan->translationInView(view()), velocity);
        panDirection = m_drag.panDirection;
        // When the drag crosses into another state, the panel has to be inserted as the root
        // starts to uncover it.
        if (m_drag.state != c_flag) {
            c_flag = m_drag.state;
            if (step.placeRoot)
                showCurrentViewController();
            if (step.insertRightPanel)
                showRightViewController(false);
        }
        // Only x follows the finger; y keeps its current value.
        platform::setOrigin(root, QPointF(step.x, platform::frame(root).y()));
        break;
    }
    case GestureRecognizer::State::Ended:
    // A cancelled drag settles like a finished one, because the root may have been left between
    // two resting places.
    case GestureRecognizer::State::Cancelled:
        settleAfterDrag(velocity.x());
        break;
    default:
        break;
    }
}

// The caller must have checked that the root is in the container, as its frame is read without a
// test. Touches stay off until the completion has set the final state.
void KivSideNavController::settleAfterDrag(double velocityX) {
    QWidget* root = rootView();
    platform::setUserInteractionEnabled(view(), false);
    const double y = platform::frame(root).y();
    const KivSideNavMotion::Settle settle =
        m_motion.settle(panDirection, platform::frame(root).x(), velocityX);
    const double width = platform::frame(root).width();
    QPointer<KivSideNavController> self(this);
    QPointer<QWidget> guard(root);
    // Two animations must not move the same view at once, so a running slide is dropped before
    // this one starts.
    platform::removeAnimations(root);
    platform::animate(
        root, QLatin1String(kSettleAnimation), settle.seconds,
        [guard, settle, width, y](double t) {
            if (guard)
                platform::setOrigin(guard, QPointF(settle.rootXAt(t, width), y));
        },
        [self, guard, settle](bool) {
            if (!self)
                return;
            // c_flag takes the resting state only now; showCurrentViewController then brings the
            // panels and the status bar into line with it.
            self->c_flag = settle.restingState;
            self->showCurrentViewController();
            // The root lands at once: no second visible slide.
            if (guard)
                platform::finishAnimations(guard);
            platform::setUserInteractionEnabled(self->view(), true);
        },
        platform::AnimationCurve::Linear);
}

void KivSideNavController::viewWillAppear(bool animated) {
    // Back on screen with a panel open (a screen opened from the panel was left).
    if (c_flag != State::Root)
        setPanelStatusBar(true);
    // The root and the right panel sit inside the container, which passes its own appearance on to
    // them.
    if (m_rootVC)
        m_rootVC->viewWillAppear(animated);
    if (m_rightVC)
        m_rightVC->viewWillAppear(animated);
}

// c_flag and the open panel are left alone, so viewWillAppear can set the panel's status bar again
// on return.
void KivSideNavController::viewWillDisappear(bool animated) {
    // A screen pushed over an open panel (one it opened, or the login screen
    // after its log-out) draws its own title bar: the app's style is back.
    setPanelStatusBar(false);
    if (m_rootVC)
        m_rootVC->viewDidDisappear(animated);
}
