#include "support/TestMain.h"

#include "platform/system/Timing.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "shell/KivNavigationController.h"
#include "shell/KivSideNavController.h"

#include <QPointer>

using namespace platform;

namespace {

// A screen that counts its appearance calls; the home page's stand-in has a
// button in its middle.
class Screen : public ViewController {
public:
    explicit Screen(bool withButton, QObject* parent = nullptr)
        : ViewController(parent)
        , m_withButton(withButton) {}
    void viewWillAppear(bool) override { ++willAppear; }
    void viewDidDisappear(bool) override { ++didDisappear; }
    int willAppear = 0;
    int didDisappear = 0;
    QPointer<Button> button;

protected:
    void loadView() override {
        ViewController::loadView();
        if (m_withButton) {
            button = new Button(view());
            setFrame(button, QRectF(100, 250, 120, 44));
        }
    }

private:
    bool m_withButton;
};

struct Frame {
    Window window;
    QObject owner; // the home page outlives containers
    Screen* home = new Screen(true, &owner);
    Screen* settings = new Screen(false);
    KivSideNavController* side = nullptr;
    KivNavigationController* nav = nullptr;

    Frame() {
        side = new KivSideNavController(home);
        side->setRightVC(settings);
        nav = new KivNavigationController(side);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        home->willAppear = 0;
        settings->willAppear = 0;
    }
    double rootX() const { return frame(home->view()).x(); }

    // A finger down on the home page at a point of the window (the home page
    // moves under it), moved through the points, msPerStep apart, and lifted.
    void press(QPoint at) {
        QWidget* v = home->view();
        QTest::mousePress(v, Qt::LeftButton, {}, v->mapFrom(&window, at));
    }
    void moveTo(QPoint at, int ms) { QTest::mouseMove(&window, at, ms); }
    void lift(QPoint at, int ms) { QTest::mouseRelease(&window, Qt::LeftButton, {}, at, ms); }
    void drag(QPoint from, QPoint to, int steps, int msPerStep) {
        press(from);
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * i / steps, msPerStep);
        lift(to, msPerStep);
    }
};

} // namespace

class TestSideNavController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setScale(0); }

    void newContainerStartsClosed() {
        Frame f;
        QVERIFY(f.side->isRootView());
        QCOMPARE(f.side->side_r(), 280.0f);
        QCOMPARE(frame(f.home->view()), QRectF(0, 0, 320, 568));
        // The panel's view is in the container only while it shows.
        QVERIFY(!superview(f.settings->view()));
    }

    void pressedTwiceOpensAndCloses() {
        Frame f;
        f.side->rigthPressed();
        QVERIFY(!f.side->isRootView());
        QCOMPARE(f.rootX(), -280.0);
        QCOMPARE(superview(f.settings->view()), f.side->view());
        QCOMPARE(f.home->willAppear, 0);

        f.side->rigthPressed();
        QVERIFY(f.side->isRootView());
        QCOMPARE(f.rootX(), 0.0);
        QVERIFY(!superview(f.settings->view()));
        QCOMPARE(f.home->willAppear, 1);
    }

    // The panel is light: the status bar reads dark over it and takes the
    // app's style again once the home page is back, a screen covers the
    // panel, or the container goes.
    void statusBarReadsOverThePanel() {
        platform::Application::shared().setStatusBarLight(true);
        {
            Frame f;
            f.side->rigthPressed();
            QVERIFY(!platform::Application::shared().isStatusBarLight());
            f.side->rigthPressed();
            QVERIFY(platform::Application::shared().isStatusBarLight());
            f.side->rigthPressed();
            QVERIFY(!platform::Application::shared().isStatusBarLight());
            // A screen the panel opens covers it: the app's style while it shows.
            f.nav->pushViewController(new Screen(false), false);
            QVERIFY(platform::Application::shared().isStatusBarLight());
            f.nav->popViewController(false);
            QVERIFY(!platform::Application::shared().isStatusBarLight());
        }
        QVERIFY(platform::Application::shared().isStatusBarLight());
    }

    void tapOnStripCloses() {
        Frame f;
        int clicks = 0;
        connect(f.home->button, &Button::clicked, [&] { ++clicks; });
        // Closed: the home page's own controls keep their taps.
        QTest::mouseClick(f.home->button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QVERIFY(f.side->isRootView());

        f.side->rigthPressed();
        // A touch on the panel belongs to the settings menu.
        QTest::mouseClick(f.settings->view(), Qt::LeftButton, {}, QPoint(150, 300));
        QVERIFY(!f.side->isRootView());
        // The visible 40-point strip of the home page closes it.
        QTest::mouseClick(f.home->view(), Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(f.side->isRootView());
        QCOMPARE(f.rootX(), 0.0);
        QCOMPARE(clicks, 1);
    }

    void leftwardDragOpensRightwardCloses() {
        Frame f;
        // Fast to the left: the panel opens.
        f.drag(QPoint(280, 300), QPoint(120, 300), 8, 10);
        QVERIFY(!f.side->isRootView());
        QCOMPARE(f.rootX(), -280.0);
        QCOMPARE(superview(f.settings->view()), f.side->view());
        QVERIFY(isUserInteractionEnabled(f.side->view()));

        // Slowly back to the right from the visible strip: the home page returns.
        f.drag(QPoint(300, 300), QPoint(330, 300), 6, 60);
        QVERIFY(f.side->isRootView());
        QCOMPARE(f.rootX(), 0.0);
        QVERIFY(!superview(f.settings->view()));
    }

    void dragTurnedBackCloses() {
        Frame f;
        f.press(QPoint(280, 300));
        for (int x = 260; x >= 160; x -= 20)
            f.moveTo(QPoint(x, 300), 20);
        // The state turns right at the first step and the panel is uncovered.
        QVERIFY(!f.side->isRootView());
        QVERIFY(f.rootX() < 0);
        QCOMPARE(superview(f.settings->view()), f.side->view());
        // The last movement goes right: the home page comes back.
        for (int x = 180; x <= 260; x += 20)
            f.moveTo(QPoint(x, 300), 20);
        f.lift(QPoint(260, 300), 20);
        QVERIFY(f.side->isRootView());
        QCOMPARE(f.rootX(), 0.0);
        QVERIFY(!superview(f.settings->view()));
    }

    void dragsThatDoNotMoveTheHomePage() {
        Frame f;
        // A rightward flick, a vertical drag: nothing moves.
        f.drag(QPoint(40, 300), QPoint(200, 300), 8, 10);
        QVERIFY(f.side->isRootView());
        QCOMPARE(f.rootX(), 0.0);
        f.drag(QPoint(160, 100), QPoint(150, 400), 8, 10);
        QVERIFY(f.side->isRootView());
        QCOMPARE(f.rootX(), 0.0);
        // Without a right panel a leftward drag keeps the home page in place.
        f.side->setRightVC(nullptr);
        f.drag(QPoint(280, 300), QPoint(120, 300), 8, 10);
        QVERIFY(f.side->isRootView());
        QCOMPARE(f.rootX(), 0.0);
    }

    void appearanceCalls() {
        Frame f;
        f.side->viewWillAppear(true);
        QCOMPARE(f.home->willAppear, 1);
        QCOMPARE(f.settings->willAppear, 1);
        f.side->viewWillDisappear(true);
        QCOMPARE(f.home->didDisappear, 1);
        QCOMPARE(f.settings->didDisappear, 0);
    }

    // A rebuilt main frame gives the same home page to a new container; the
    // old one's recognisers never act on it again.
    void homePageOutlivesItsContainer() {
        Frame f;
        f.side->rigthPressed();
        QWidget* homeView = f.home->view();

        auto* side2 = new KivSideNavController(f.home);
        auto* settings2 = new Screen(false);
        side2->setRightVC(settings2);
        auto* nav2 = new KivNavigationController(side2);
        f.window.setRootViewController(nav2); // the old frame goes, container and all
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(f.home->view(), homeView);
        QCOMPARE(superview(homeView), side2->view());
        QCOMPARE(frame(homeView).x(), 0.0);
        QVERIFY(side2->isRootView());
        // The new container's drag works; nothing else answers it.
        f.drag(QPoint(280, 300), QPoint(120, 300), 8, 10);
        QVERIFY(!side2->isRootView());
        QCOMPARE(frame(homeView).x(), -280.0);
    }
};

VUZ_TEST_MAIN(TestSideNavController)
#include "tst_SideNavController.moc"
