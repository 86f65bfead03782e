/*
 * Checks the order in which view controllers and the application delegate hear their life-cycle
 * calls. Screens of one test append to the same list, so it shows how their calls interleave;
 * clearing it between steps lets each step be compared alone. Pushes, pops, modal screens and root
 * changes are driven through a Window, at time scale 0 unless a test sets another. Deletion is
 * observed through QPointer once the deferred deletes have been sent by hand.
 */
#include "support/TestMain.h"

#include "platform/system/Timing.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {
// Writes every life-cycle call as "<name>.<call>" into a shared log.
class Screen : public ViewController {
public:
    // The log is borrowed, so it has to outlive every call that reaches the screen.
    Screen(const QString& name, QStringList* log)
        : m_name(name)
        , m_log(log) {}
    void viewDidLoad() override { m_log->append(m_name + ".didLoad"); }
    void viewWillAppear(bool) override { m_log->append(m_name + ".willAppear"); }
    void viewDidAppear(bool) override { m_log->append(m_name + ".didAppear"); }
    void viewWillDisappear(bool) override { m_log->append(m_name + ".willDisappear"); }
    void viewDidDisappear(bool) override { m_log->append(m_name + ".didDisappear"); }

private:
    QString m_name;
    QStringList* m_log;
};

class Delegate : public ApplicationDelegate {
public:
    QStringList calls;
    // The comma operator appends the call first and then yields true as the return value.
    bool willFinishLaunching() override { return calls << "willFinish", true; }
    bool didFinishLaunching() override { return calls << "didFinish", true; }
    void willResignActive() override { calls << "willResign"; }
    void didEnterBackground() override { calls << "didEnterBackground"; }
    void willEnterForeground() override { calls << "willEnterForeground"; }
    void didBecomeActive() override { calls << "didBecomeActive"; }
    void willTerminate() override { calls << "willTerminate"; }
};
} // namespace

class TestViewLifecycle : public QObject {
    Q_OBJECT
private slots:
    void init() { Timing::setScale(0); }
    void cleanup() {
        // Needed again here because transitions() leaves its own scale behind.
        Timing::setScale(0);
        // A null receiver covers all objects, so whatever a test left to deleteLater() is freed
        // here and not during the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void lazyViewLoadsOnce() {
        QStringList log;
        Screen a("A", &log);
        // Neither the constructor nor this query may create the view; the first call of view()
        // does.
        QVERIFY(!a.isViewLoaded());
        QWidget* v = a.view();
        QCOMPARE(a.view(), v);
        // Two calls of view() have been made by now, yet the log holds a single didLoad.
        QCOMPARE(log, QStringList{"A.didLoad"});
        QCOMPARE(v->size(), QSize(320, 568));
    }

    void screensTakeTheScreenSize() {
        // Set before the window is built, because the window and the screens inside it take their
        // size from this global value.
        setMainScreenSize(QSizeF(320, 480));
        Window window;
        QStringList log;
        auto* nav = new NavigationController(new Screen("A", &log));
        window.setRootViewController(nav);
        QCOMPARE(window.size(), QSize(320, 480));
        QCOMPARE(nav->topViewController()->view()->size(), QSize(320, 480));
        // The size is shared by the whole process, and other tests count on the default, so it is
        // put back.
        setMainScreenSize(QSizeF(kScreenWidth, kScreenHeight));
    }

    // Animated transitions run for real at a small time scale, instantly at 0,
    // and not at all when not animated: the order of the calls is the same.
    void transitions_data() {
        QTest::addColumn<bool>("animated");
        QTest::addColumn<double>("scale");
        QTest::newRow("not animated") << false << 1.0;
        QTest::newRow("animated, instant") << true << 0.0;
        QTest::newRow("animated, running") << true << 0.02;
    }

    void transitions() {
        QFETCH(bool, animated);
        QFETCH(double, scale);
        QStringList log;
        Window window;
        auto* a = new Screen("A", &log);
        auto* nav = new NavigationController(a);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        // The first screen appears with the window, still at the scale of 0 from init(), so no
        // waiting is needed.
        QCOMPARE(log, (QStringList{"A.didLoad", "A.willAppear", "A.didAppear"}));
        Timing::setScale(scale);

        log.clear();
        // The navigation controller takes this screen over and later deletes it; QPointer turns
        // null then, where a plain pointer would dangle.
        QPointer<Screen> b = new Screen("B", &log);
        nav->pushViewController(b, animated);
        const QStringList pushed{"B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear",
                                 "B.didAppear"};
        // Spins the event loop until the lists match, which the running animation needs; the other
        // two rows of data can match at once.
        QTRY_COMPARE(log, pushed);
        QCOMPARE(nav->topViewController(), b.data());
        QVERIFY(b->view()->isVisible());
        QVERIFY(!a->view()->isVisible());

        log.clear();
        // The popped screen is returned straight away and is still alive, even while the animation
        // runs.
        QCOMPARE(nav->popViewController(animated), b.data());
        QTRY_COMPARE(
            log, (QStringList{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
        QCOMPARE(nav->viewControllers(), QList<ViewController*>{a});
        // The navigation controller owned the popped screen and lets it go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(b.isNull());

        // A modal screen over the navigation controller: the covered top screen
        // hears the calls through it.
        log.clear();
        QPointer<Screen> m = new Screen("M", &log);
        a->presentViewController(m, animated);
        // Unlike a push, the new screen reports didAppear before the covered one reports
        // didDisappear.
        QTRY_COMPARE(log, (QStringList{"M.didLoad", "A.willDisappear", "M.willAppear",
                                       "M.didAppear", "A.didDisappear"}));
        QCOMPARE(a->presentedViewController(), m.data());
        QCOMPARE(m->presentingViewController(), a);

        log.clear();
        bool completed = false;
        m->dismissViewController(animated, [&] { completed = true; });
        QTRY_COMPARE(
            log, (QStringList{"M.willDisappear", "A.willAppear", "A.didAppear", "M.didDisappear"}));
        // Checked without a wait: the completion must have run by the time the last life-cycle
        // call is in the log.
        QVERIFY(completed);
        QVERIFY(!a->presentedViewController());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m.isNull());
    }

    void popToRootSkipsTheMiddle() {
        QStringList log;
        Window window;
        auto* a = new Screen("A", &log);
        auto* nav = new NavigationController(a);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        QPointer<Screen> b = new Screen("B", &log);
        QPointer<Screen> c = new Screen("C", &log);
        nav->pushViewController(b, false);
        nav->pushViewController(c, true);
        log.clear();
        const auto popped = nav->popToRootViewController(true);
        // The removed screens come back in stack order, the lowest first.
        QCOMPARE(popped, (QList<ViewController*>{b, c}));
        // B is missing because it had already disappeared when C was pushed over it.
        QCOMPARE(log,
                 (QStringList{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(b.isNull() && c.isNull());
    }

    void ownedScreensStayWithTheirOwner() {
        QStringList log;
        Window window;
        QObject owner;
        auto* a = new Screen("A", &log);
        auto* kept = new Screen("K", &log);
        // The parent is set before the push, which is what tells the navigation controller that
        // the screen belongs to someone else.
        kept->setParent(&owner);
        auto* nav = new NavigationController(a);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        nav->pushViewController(kept, false);
        nav->setViewControllers({a}, false);
        // Had the controller taken ownership, the screen would be deleted here and the checks
        // below would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(kept->parent(), &owner);
        QVERIFY(kept->isViewLoaded());
        // The view is detached from the container it was shown in, but it stays loaded.
        QVERIFY(kept->view()->parentWidget() == nullptr);
        // It can be shown again later.
        nav->pushViewController(kept, false);
        QCOMPARE(nav->topViewController(), kept);
        QVERIFY(kept->view()->isVisible());
        // Locals die in reverse order, so owner deletes the screen before window goes; the pop
        // takes it off the stack first.
        nav->popViewController(false);
    }

    void rootReplacementOnAVisibleWindow() {
        QStringList log;
        Window window;
        window.setRootViewController(new Screen("A", &log));
        QCOMPARE(log, QStringList{"A.didLoad"}); // nothing appears before the window shows
        window.makeKeyAndVisible();
        QCOMPARE(Application::shared().keyWindow(), &window);
        log.clear();
        window.setRootViewController(new Screen("B", &log));
        // The old root disappears completely before the new one even loads, whereas a push
        // interleaves the two.
        QCOMPARE(log, (QStringList{"A.willDisappear", "A.didDisappear", "B.didLoad", "B.willAppear",
                                   "B.didAppear"}));
    }

    // Work queued behind the first frame runs once that frame is drawn, not
    // before and not only when the wait for an undrawn window runs out; a
    // window nobody shows still runs it, and a gone context drops it.
    void workAfterTheFirstFrame() {
        QStringList log;
        auto* gone = new QObject;
        Window window;
        window.afterFirstFrame(this, [&log] { log << "first"; });
        window.afterFirstFrame(gone, [&log] { log << "gone"; });
        // The context dies while its work is still queued, so "gone" must never reach the log.
        delete gone;
        QCoreApplication::processEvents();
        QCOMPARE(log, QStringList());
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Paints synchronously, so the first frame is certain to have been drawn before the queue
        // is checked.
        window.repaint();
        QCoreApplication::processEvents();
        QCOMPARE(log, QStringList{"first"});
        // With the first frame already drawn, new work needs only a turn of the event loop and no
        // further paint.
        window.afterFirstFrame(this, [&log] { log << "later"; });
        QCoreApplication::processEvents();
        QCOMPARE(log, (QStringList{"first", "later"}));

        Window hidden;
        hidden.afterFirstFrame(this, [&log] { log << "undrawn"; });
        // The third entry can come only from the window that is never shown; its wait must end
        // within the default five seconds of QTRY_COMPARE.
        QTRY_COMPARE(log.size(), 3);
        QCOMPARE(log.last(), QStringLiteral("undrawn"));
    }

    // Runs last: launching happens once per process.
    void zz_applicationLifeCycle() {
        Delegate d;
        Application& app = Application::shared();
        app.launch(&d);
        QCOMPARE(d.calls, (QStringList{"willFinish", "didFinish", "didBecomeActive"}));
        d.calls.clear();
        app.setApplicationState(Application::State::Inactive);
        app.setApplicationState(Application::State::Background);
        // Going from Background straight to Active passes through willEnterForeground before
        // didBecomeActive.
        app.setApplicationState(Application::State::Active);
        app.terminate();
        // A second terminate() must not report willTerminate again.
        app.terminate();
        QCOMPARE(d.calls, (QStringList{"willResign", "didEnterBackground", "willEnterForeground",
                                       "didBecomeActive", "willTerminate"}));
        // The delegate is a local of this test, so the shared application has to drop its pointer
        // before the scope ends.
        app.setDelegate(nullptr);
    }
};

VUZ_TEST_MAIN(TestViewLifecycle)
#include "tst_ViewLifecycle.moc"
