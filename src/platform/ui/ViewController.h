#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// A screen. Its view is made on first use of view(): loadView() (by default a
// white, screen-sized View), then viewDidLoad(). The appearance calls come in
// the platform's order from whoever shows the screen (window, navigation
// controller, modal presentation):
//
//   push B over A:      A.viewWillDisappear, B.viewWillAppear, A.viewDidDisappear, B.viewDidAppear
//   pop B back to A:    B.viewWillDisappear, A.viewWillAppear, B.viewDidDisappear, A.viewDidAppear
//   present M over A:   A.viewWillDisappear, M.viewWillAppear, M.viewDidAppear, A.viewDidDisappear
//   dismiss M:          M.viewWillDisappear, A.viewWillAppear, A.viewDidAppear, M.viewDidDisappear
//
// (A is the full-screen controller under the presentation: the window's root
// or the last presented one; a container forwards the calls to its visible child.)
//
// Ownership: a container (window, navigation controller, presenter) takes a
// controller that has no QObject parent as its child and deletes it (later)
// when it lets it go; a controller that already has a parent stays with its
// owner. A controller deletes its view with itself.

namespace platform {

class NavigationController;

class ViewController : public QObject {
    Q_OBJECT
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    QWidget* view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // The containing controller (a navigation controller for pushed screens).
    ViewController* parentViewController() const { return m_parentVC; }
    // The nearest navigation controller up the parent chain.
    NavigationController* navigationController() const;

    ViewController* presentedViewController() const { return m_presented; }
    ViewController* presentingViewController() const { return m_presenting; }
    // Full-screen modal presentation over the window that shows this screen.
    // Animated: slides up from the bottom. A screen presents one at a time.
    void presentViewController(ViewController* controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this screen presented; on a presented screen (or a child
    // of one), dismisses that presented screen.
    void dismissViewController(bool animated, std::function<void()> completion = {});

    Appearance appearance() const { return m_appearance; }
    bool isOnScreen() const { return m_appearance == Appearance::Appeared; }

    // Work that outlives the screen (a poll still running after the user went
    // back) holds it: a held screen that its container lets go stays alive
    // until the last hold is released, and is deleted then unless it is in a
    // container again. Holds nest. Main thread only.
    void hold();
    void releaseHold();
    bool isHeld() const { return m_holds > 0; }

    // For containers: brackets the appearance calls of a child they show or hide.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // The life-cycle calls; override freely (no need to call the base class).
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }

    static constexpr double kModalSeconds = 0.3;

protected:
    // Makes the view; override to build a different one (call setView).
    virtual void loadView();
    void setView(QWidget* view);
    // Children that receive this controller's appearance calls (containers).
    virtual QList<ViewController*> appearanceChildren() const { return {}; }

    // Containers: adopt a controller (parent it when it has none) and let it go.
    void adoptChild(ViewController* child);
    void releaseChild(ViewController* child);

private:
    friend class NavigationController;
    friend class Window;
    ViewController* presentationContext();
    QWidget* hostWindow();

    QPointer<QWidget> m_view;
    QString m_title;
    QPointer<ViewController> m_parentVC;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_lastAnimated = false;
    bool m_loading = false;
    int m_holds = 0;
    QPointer<QObject> m_ownerBeforeHold;
};

} // namespace platform
