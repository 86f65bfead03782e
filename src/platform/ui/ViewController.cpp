/*
 * Builds a screen's view on first use, passes appearance changes down a tree of controllers and
 * runs full-screen modal presentation. Appearance is a four-state machine moved by a begin call
 * and a matching end call; presenting and dismissing issue the begin calls before the slide and
 * the end calls from its completion. Ownership rests on the QObject parent: adoptChild takes only
 * a parentless controller, releaseChild deletes only one parented here, and hold changes the
 * parent so that a container's ownership test fails while work is running.
 */
#include "platform/ui/ViewController.h"

#include <QCoreApplication>

#include "platform/system/MainThread.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

ViewController::ViewController(QObject* parent)
    : QObject(parent) {}

// Both pointers are QPointers, so a view its parent widget has already destroyed reads as null and
// the delete does nothing.
ViewController::~ViewController() {
    if (m_presented && m_presented->parent() == this)
        delete m_presented.data();
    delete m_view.data();
}

QWidget* ViewController::view() {
    if (!m_view && !m_loading) {
        // Stops recursion: a view() call from inside loadView() returns the current m_view instead
        // of loading again.
        m_loading = true;
        loadView();
        // Covers an override of loadView() that returns without calling setView().
        if (!m_view) {
            auto* v = new View;
            v->setBackgroundColor(Qt::white);
            setView(v);
        }
        m_loading = false;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView() {
    auto* v = new View;
    v->setBackgroundColor(Qt::white);
    setFrame(v, QRectF(QPointF(0, 0), mainScreenSize()));
    setView(v);
}

void ViewController::setView(QWidget* view) {
    m_view = view;
}

NavigationController* ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller asking for its own gets an outer
    // one or null.
    for (ViewController* vc = m_parentVC; vc; vc = vc->m_parentVC)
        if (auto* nav = qobject_cast<NavigationController*>(vc))
            return nav;
    return nullptr;
}

void ViewController::hold() {
    platform::assertMainThread("ViewController::hold");
    // Only the first hold changes the parent. With two holds the count goes 0, 1, 2, and only the
    // release that brings it from 1 to 0 gets past the test in releaseHold().
    if (m_holds++ > 0)
        return;
    // A container deletes only the children it owns: the application keeps
    // the screen meanwhile (and deletes it at exit at the latest).
    m_ownerBeforeHold = parent();
    setParent(QCoreApplication::instance());
}

void ViewController::releaseHold() {
    platform::assertMainThread("ViewController::releaseHold");
    if (m_holds == 0 || --m_holds > 0)
        return;
    QObject* owner = m_ownerBeforeHold;
    m_ownerBeforeHold = nullptr;
    // A null owner means there was no parent before the hold, or that it was destroyed during it.
    const bool ownedByContainer = !owner || qobject_cast<ViewController*>(owner) != nullptr;
    if (ownedByContainer && !m_parentVC) {
        // Let go while held: what the container would have done.
        if (m_view)
            m_view->hide();
        deleteLater();
        return;
    }
    setParent(owner);
}

void ViewController::adoptChild(ViewController* child) {
    if (child && !child->parent())
        child->setParent(this);
}

void ViewController::releaseChild(ViewController* child) {
    if (!child)
        return;
    // A held child has the application as parent, so it takes the second branch: its view leaves
    // the window but the controller lives on.
    if (child->parent() == this) {
        if (child->m_view)
            child->m_view->hide();
        child->deleteLater();
    } else if (child->m_view) {
        detachFromSuperview(child->m_view);
    }
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        // Repeating the current direction is ignored, but a reversal midway is accepted: Appearing
        // may go straight to Disappearing, and viewDidAppear is then skipped.
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        // Loads the view first, so viewDidLoad() comes before the first viewWillAppear().
        view();
        m_appearance = Appearance::Appearing;
        m_lastAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared)
            return;
        m_appearance = Appearance::Disappearing;
        m_lastAnimated = animated;
        viewWillDisappear(animated);
    }
    for (ViewController* child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_lastAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_lastAnimated);
    } else {
        // An end without an open begin stops here and does not reach the children.
        return;
    }
    for (ViewController* child : appearanceChildren())
        child->endAppearanceTransition();
}

// Climbs to the outermost container, whose appearance calls reach the visible child. It does not
// follow m_presenting, so a presented screen is its own context.
ViewController* ViewController::presentationContext() {
    ViewController* vc = this;
    while (vc->m_parentVC)
        vc = vc->m_parentVC;
    return vc;
}

QWidget* ViewController::hostWindow() {
    // Tests m_view rather than calling view(), so looking for a window never loads the view.
    if (m_view && m_view->window() && qobject_cast<Window*>(m_view->window()))
        return m_view->window();
    return Application::shared().keyWindow();
}

void ViewController::presentViewController(ViewController* controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller || controller == this)
        return;
    if (m_presented) {
        qWarning("presentViewController: a screen is already presented");
        return;
    }
    QWidget* host = hostWindow();
    if (!host)
        return;
    ViewController* context = presentationContext();
    adoptChild(controller);
    m_presented = controller;
    controller->m_presenting = this;

    QWidget* v = controller->view();
    const QRectF full = bounds(host);
    addSubview(host, v);
    if (auto* w = qobject_cast<Window*>(host))
        w->raiseOverlays();
    // An animated slide starts one height below the window: with bounds (0, 0, 320, 568) the view
    // starts at y = 568 and moves to 0.
    setFrame(v, animated ? full.translated(0, full.height()) : full);

    context->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // Either controller may be destroyed during the slide, so the completion checks both.
    QPointer<ViewController> guard(controller);
    QPointer<ViewController> ctx(context);
    animateFrame(
        v, full, animated ? kModalSeconds : 0.0,
        [guard, ctx, completion](bool) {
            if (guard)
                guard->endAppearanceTransition();
            if (ctx) {
                ctx->endAppearanceTransition();
                if (ctx->m_view)
                    ctx->m_view->hide();
            }
            if (completion)
                completion();
        },
        AnimationCurve::EaseOut);
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    // The screen's own presentation comes first. Otherwise its outermost container is the target,
    // if that was presented: a screen pushed inside a presented navigation controller dismisses
    // the whole navigation controller.
    ViewController* target = m_presented;
    if (!target) {
        ViewController* root = presentationContext();
        target = root->m_presenting ? root : nullptr;
    }
    if (!target) {
        if (completion)
            completion();
        return;
    }
    // Anything the target presented in turn goes first, at once.
    if (target->m_presented)
        target->dismissViewController(false);

    ViewController* presenter = target->m_presenting;
    ViewController* context = presenter->presentationContext();
    QWidget* v = target->view();
    // Undoes the hide done when the presentation ended, so the screen beneath is visible while the
    // other slides away.
    if (context->m_view)
        context->m_view->show();
    target->beginAppearanceTransition(false, animated);
    context->beginAppearanceTransition(true, animated);

    QPointer<ViewController> guard(target);
    QPointer<ViewController> ctx(context);
    QPointer<ViewController> owner(presenter);
    QRectF to = frame(v).translated(0, frame(v).height());
    animateFrame(
        v, to, animated ? kModalSeconds : 0.0,
        [guard, ctx, owner, completion](bool) {
            if (ctx)
                ctx->endAppearanceTransition();
            if (guard) {
                guard->endAppearanceTransition();
                // Both links are cleared before the completion runs, so the completion can present
                // another screen without meeting the "already presented" refusal.
                guard->m_presenting = nullptr;
                if (owner) {
                    owner->m_presented = nullptr;
                    owner->releaseChild(guard);
                } else {
                    detachFromSuperview(guard->m_view);
                }
            }
            if (completion)
                completion();
        },
        AnimationCurve::EaseIn);
}

} // namespace platform
