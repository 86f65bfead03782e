#include "support/TestMain.h"

#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

#include <QPointer>

using namespace platform;

namespace {

// A screen with a button in its middle, where overlays and toasts land.
class Screen : public ViewController {
public:
    QPointer<Button> button;
    int clicks = 0;

protected:
    void loadView() override {
        ViewController::loadView();
        button = new Button(view());
        setFrame(button, QRectF(100, 250, 120, 44));
        QObject::connect(button, &Button::clicked, [this] { ++clicks; });
    }
};

QList<platform::ProgressHud*> hudsIn(QWidget* w) {
    QList<platform::ProgressHud*> result;
    for (QWidget* child : subviews(w))
        if (auto* hud = qobject_cast<ProgressHud*>(child))
            result.append(hud);
    return result;
}

void settle() {
    // Hides and removals run at the next turns of the event loop.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

class TestDialog : public QObject {
    Q_OBJECT
private slots:
    void init() { Timing::setScale(0); }
    void cleanup() { Timing::setManualClock(false); }

    void overlayCoversAndTakesTouches() {
        Window window;
        auto* screen = new Screen;
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        Dialog dialog;
        dialog.showProgress(screen, QStringLiteral("Upgrading"));
        ProgressHud* hud = dialog.progressView();
        QVERIFY(hud);
        QCOMPARE(frame(hud), bounds(screen->view()));
        QCOMPARE(hud->labelText(), QStringLiteral("Upgrading"));
        // The box: spinner and label within a 20-point margin, in the middle.
        QCOMPARE(hud->boxRect().center(), bounds(screen->view()).center());

        QTest::mouseClick(hud, Qt::LeftButton, {}, QPoint(160, 272));
        QCOMPARE(screen->clicks, 0);

        dialog.hideProgress();
        settle();
        QVERIFY(!dialog.progressView());
        QVERIFY(hudsIn(screen->view()).isEmpty());
        QTest::mouseClick(screen->button, Qt::LeftButton);
        QCOMPARE(screen->clicks, 1);
    }

    void oneOverlayAtATime() {
        Screen screen;
        Dialog dialog;
        dialog.showProgressInView(screen.view());
        QPointer<ProgressHud> first = dialog.progressView();
        dialog.showProgressInView(screen.view());
        QCOMPARE(dialog.progressView(), first.data());
        QCOMPARE(hudsIn(screen.view()).size(), 1);
        dialog.closeProgress();
        QVERIFY(!dialog.progressView());
        settle();
        QVERIFY(hudsIn(screen.view()).isEmpty());
        // The closed overlay is gone for good (its address may come back).
        QVERIFY(first.isNull());
        dialog.showProgressInView(screen.view());
        QVERIFY(dialog.progressView());
        QCOMPARE(hudsIn(screen.view()), QList<ProgressHud*>{dialog.progressView()});

        // A second overlay before the first was answered replaces it at once,
        // and one hide leaves none behind.
        dialog.showProgress(&screen);
        dialog.showProgress(&screen);
        settle();
        QCOMPARE(hudsIn(screen.view()).size(), 1);
        dialog.hideProgress();
        settle();
        QVERIFY(hudsIn(screen.view()).isEmpty());
    }

    // An older overlay's hidden report never takes a newer one away.
    void lateHiddenReportKeepsTheNewOverlay() {
        Timing::setScale(0.01);
        Screen screen;
        Dialog dialog;
        dialog.showProgressInView(screen.view());
        dialog.hideProgress(); // fading out
        QPointer<ProgressHud> fading = dialog.progressView();
        dialog.showProgress(&screen);
        QPointer<ProgressHud> fresh = dialog.progressView();
        QVERIFY(fresh && fresh != fading);
        QTRY_VERIFY(fading.isNull());
        QCOMPARE(dialog.progressView(), fresh.data());
        QVERIFY(fresh->isShowing());
    }

    void hideWithoutOverlayDoesNothing() {
        Dialog dialog;
        dialog.hideProgress();
        dialog.closeProgress();
        QVERIFY(!dialog.progressView());
    }

    void newToastReplacesTheOneShowing() {
        Window window;
        auto* screen = new Screen;
        auto* nav = new NavigationController(screen);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        Timing::setManualClock(true);

        QPointer<ProgressHud> onScreen = Dialog::toast(screen, QStringLiteral("saved"));
        QPointer<ProgressHud> first = Dialog::toastCenter(QStringLiteral("one"));
        Timing::advance(1000);
        QPointer<ProgressHud> second = Dialog::toastCenter(QStringLiteral("two"));
        settle();
        // Whichever view the earlier toasts stood on, they went at once.
        QVERIFY(onScreen.isNull() && first.isNull());
        QVERIFY(second && second->isShowing());
        QCOMPARE(hudsIn(&window), QList<ProgressHud*>{second.data()});
        QCOMPARE(second->boxRect().center().y(), 568.0 / 2 - 55);
        // Text only, within a 10-point margin.
        const QSizeF text = Label::textSize(QStringLiteral("two"), boldSystemFont(16), 260);
        QCOMPARE(second->boxRect().height(), text.height() + 20);

        // The button beneath still takes its tap.
        QTest::mouseClick(screen->button, Qt::LeftButton);
        QCOMPARE(screen->clicks, 1);

        // A toast over the window stays above screens pushed or presented meanwhile.
        nav->pushViewController(new Screen, false);
        screen->presentViewController(new Screen, false);
        const auto order = subviews(&window);
        QVERIFY(order.indexOf(second) > order.indexOf(nav->view()));
        QVERIFY(order.indexOf(second) > order.indexOf(screen->presentedViewController()->view()));

        // It lives 1.5 s from its own call, then leaves its view.
        Timing::advance(1499);
        QVERIFY(second->isShowing());
        Timing::advance(1);
        QVERIFY(!second->isShowing());
        settle();
        QVERIFY(second.isNull());
    }

    void toastOnScreenGoesWithTheScreen() {
        auto* screen = new Screen;
        screen->view();
        ProgressHud* toast = Dialog::toast(screen, QStringLiteral("saved"));
        QVERIFY(toast);
        QCOMPARE(superview(toast), screen->view());
        QCOMPARE(toast->boxRect().center().y(), 568.0 / 2 - 50);
        QPointer<ProgressHud> guard(toast);
        delete screen;
        QVERIFY(guard.isNull());
    }

    // Before the main frame exists the facade moves nothing.
    void facadeBeforeMainFrame() {
        QVERIFY(!KivRazAvIvUIOps::sideNavIsRootView());
        KivRazAvIvUIOps::sideNavToRight();
        QPointer<ViewController> orphan = new ViewController;
        KivRazAvIvUIOps::pushToViewController(orphan);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(orphan.isNull());
        KivRazAvIvUIOps::pushToLogInView();
    }
};

VUZ_TEST_MAIN(TestDialog)
#include "tst_Dialog.moc"
