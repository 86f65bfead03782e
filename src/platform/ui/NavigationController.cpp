/*
 * Keeps a stack of screens and shows the top one in a container view. The push, pop and set
 * methods each compute the stack they want and hand it to transition, which swaps the stack at
 * once, slides the views and stores the closing work in m_finishTransition. completeTransition
 * runs that work, either when the slide ends or early because another change begins. Until then
 * the leaving screens are off the stack but not yet released.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace platform {

NavigationController::NavigationController(ViewController* root, QObject* parent)
    : ViewController(parent) {
    if (root) {
        adoptChild(root);
        root->m_parentVC = this;
        m_stack.append(root);
    }
}

NavigationController::~NavigationController() {
    // Entries can be null when a screen was destroyed elsewhere. A screen owned by this object is
    // deleted; one with another owner just has its view taken out of the container, since Qt would
    // otherwise delete that view along with its parent widget.
    for (const auto& vc : m_stack) {
        if (!vc)
            continue;
        if (vc->parent() == this)
            delete vc.data();
        else
            detachFromSuperview(vc->m_view);
    }
}

namespace {
// Keeps the top screen's view at the container's size.
class StackView : public View {
public:
    std::function<void()> onLayout;

protected:
    void layoutSubviews() override {
        if (onLayout)
            onLayout();
    }
};
} // namespace

void NavigationController::loadView() {
    auto* v = new StackView;
    v->onLayout = [this] {
        // During a slide the frames belong to the animation; setting the top view to full size
        // here would make it jump to its end position.
        if (!m_finishTransition)
            if (ViewController* top = topViewController(); top && top->isViewLoaded())
                setFrame(top->view(), bounds(view()));
    };
    v->setBackgroundColor(Qt::white);
    setFrame(v, QRectF(QPointF(0, 0), mainScreenSize()));
    setView(v);
    // Has to follow setView, because placeTop does nothing until the view is loaded.
    placeTop();
}

// Puts the top view in place without animation or appearance calls. Views below it are hidden if
// they are loaded; the check avoids loading a view just to hide it.
void NavigationController::placeTop() {
    ViewController* top = topViewController();
    if (!top || !isViewLoaded())
        return;
    QWidget* host = view();
    QWidget* tv = top->view();
    addSubview(host, tv);
    tv->show();
    setFrame(tv, bounds(host));
    for (const auto& vc : m_stack)
        if (vc && vc != top && vc->isViewLoaded())
            vc->view()->hide();
}

QList<ViewController*> NavigationController::viewControllers() const {
    QList<ViewController*> list;
    for (const auto& vc : m_stack)
        if (vc)
            list.append(vc);
    return list;
}

ViewController* NavigationController::topViewController() const {
    // Searches from the end and skips null entries, so the screen below a destroyed one counts as
    // the top.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

ViewController* NavigationController::visibleViewController() const {
    if (presentedViewController())
        return presentedViewController();
    return topViewController();
}

bool NavigationController::contains(const ViewController* controller) const {
    for (const auto& vc : m_stack)
        if (vc == controller)
            return true;
    return false;
}

QList<ViewController*> NavigationController::appearanceChildren() const {
    if (ViewController* top = topViewController())
        return {top};
    return {};
}

void NavigationController::pushViewController(ViewController* controller, bool animated) {
    if (!controller || contains(controller))
        return;
    QList<ViewController*> stack = viewControllers();
    stack.append(controller);
    transition(stack, animated, true);
}

ViewController* NavigationController::popViewController(bool animated) {
    QList<ViewController*> stack = viewControllers();
    // The root cannot be popped.
    if (stack.size() < 2)
        return nullptr;
    ViewController* popped = stack.takeLast();
    transition(stack, animated, false);
    return popped;
}

QList<ViewController*> NavigationController::popToRootViewController(bool animated) {
    QList<ViewController*> stack = viewControllers();
    if (stack.size() < 2)
        return {};
    const QList<ViewController*> popped = stack.mid(1);
    transition({stack.first()}, animated, false);
    return popped;
}

QList<ViewController*> NavigationController::popToViewController(ViewController* controller,
                                                                 bool animated) {
    QList<ViewController*> stack = viewControllers();
    const qsizetype index = stack.indexOf(controller);
    // Nothing happens for a controller that is not on the stack or is already on top. With A, B,
    // C, D and target B, the result is C, D and the stack becomes A, B.
    if (index < 0 || index == stack.size() - 1)
        return {};
    const QList<ViewController*> popped = stack.mid(index + 1);
    transition(stack.mid(0, index + 1), animated, false);
    return popped;
}

void NavigationController::setViewControllers(const QList<ViewController*>& controllers,
                                              bool animated) {
    QList<ViewController*> unique;
    for (ViewController* vc : controllers)
        if (vc && !unique.contains(vc))
            unique.append(vc);
    // The slide direction follows the new top: from A, B, C, going to A, D is a push because D is
    // new, and going to A, B is a pop. It has to be decided before transition replaces the stack.
    const bool isPush = unique.isEmpty() || !contains(unique.last());
    transition(unique, animated, isPush);
}

void NavigationController::completeTransition() {
    if (m_finishTransition) {
        // The closing work is taken out and the member cleared before it runs, so a nested call
        // finds nothing to finish and it runs once. The explicit nullptr is needed because a
        // moved-from std::function has no specified state.
        auto finish = std::move(m_finishTransition);
        m_finishTransition = nullptr;
        finish();
    }
}

void NavigationController::transition(const QList<ViewController*>& newStack, bool animated,
                                      bool isPush) {
    // Ends a slide still under way first, so its views are at rest and its leaving screens are let
    // go before the stack is read.
    completeTransition();
    ViewController* oldTop = topViewController();
    const QList<ViewController*> oldStack = viewControllers();

    m_stack.clear();
    for (ViewController* vc : newStack) {
        adoptChild(vc);
        vc->m_parentVC = this;
        m_stack.append(vc);
    }
    ViewController* newTop = topViewController();
    QList<ViewController*> leaving;
    for (ViewController* vc : oldStack)
        if (!newStack.contains(vc))
            leaving.append(vc);

    auto letGo = [this, leaving] {
        for (ViewController* vc : leaving) {
            // This can run late, and an appearance callback may have put the screen back on the
            // stack by then; such a screen is kept.
            if (contains(vc))
                continue;
            vc->m_parentVC = nullptr;
            releaseChild(vc);
        }
    };

    // With the same top, or no view yet, there is nothing to slide: changes lower in the stack
    // take effect at once and no appearance calls are made.
    if (oldTop == newTop || !isViewLoaded()) {
        letGo();
        if (isViewLoaded())
            placeTop();
        return;
    }

    const bool onScreen =
        appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    QWidget* host = view();
    const QRectF full = bounds(host);
    QWidget* newView = newTop ? newTop->view() : nullptr;
    QWidget* oldView = oldTop && oldTop->isViewLoaded() ? oldTop->view() : nullptr;

    if (newView) {
        addSubview(host, newView);
        newView->show();
        // On a pop the old view has to lie above the one it uncovers while it slides away.
        if (!isPush && oldView)
            oldView->raise();
        // With a width of 320, a pushed view starts at x 320 and the old one moves to -96; on a
        // pop the new view starts at -96 and the old one leaves to 320.
        setFrame(newView,
                 animated ? full.translated(isPush ? full.width() : -full.width() * 0.3, 0) : full);
    }
    // While the container is off screen its children get no appearance calls from here. The flag
    // is captured by the closing work, so begin and end calls stay paired even if the container's
    // state changes meanwhile.
    if (onScreen) {
        if (oldTop)
            oldTop->beginAppearanceTransition(false, animated);
        if (newTop)
            newTop->beginAppearanceTransition(true, animated);
    }

    // Either screen may be destroyed during the slide, so the closing work holds guarded pointers
    // and tests them.
    QPointer<ViewController> from(oldTop);
    QPointer<ViewController> to(newTop);
    m_finishTransition = [this, from, to, onScreen, letGo, full] {
        // The old view is hidden unless its screen is on top again, and its frame is reset from
        // the slid-out position for its next use.
        if (from && from->isViewLoaded() && from != topViewController()) {
            QWidget* fv = from->view();
            finishAnimations(fv);
            fv->hide();
            setFrame(fv, full);
        }
        if (to && to->isViewLoaded()) {
            finishAnimations(to->view());
            setFrame(to->view(), full);
        }
        if (onScreen) {
            if (from)
                from->endAppearanceTransition();
            if (to)
                to->endAppearanceTransition();
        }
        // Comes last so that the leaving screen gets its end of appearance before it is released.
        letGo();
    };

    const double seconds = animated ? kTransitionSeconds : 0.0;
    if (oldView)
        animateFrame(oldView, full.translated(isPush ? -full.width() * 0.3 : full.width(), 0),
                     seconds);
    // The new view's animation ends the transition. With an empty stack there is no such view, so
    // the transition is completed at once instead of waiting for the old view.
    if (newView)
        animateFrame(newView, full, seconds, [this](bool) { completeTransition(); });
    else
        completeTransition();
}

} // namespace platform
