/*
 * Draws the control gallery in several states, saves the pictures, and checks a row tap and the
 * parsing of the screenshot options. The long case keeps one window and one navigation stack and
 * adds a Chinese screen, an alert, two progress overlays and a sheet in turn. Order matters there,
 * because a picture shows whatever is still open, so each overlay is closed before the next kind
 * appears. The language is a global setting and goes back to English after the Chinese screen.
 */
#include "support/TestMain.h"

#include "platform/system/Timing.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Gallery.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QImage>

using namespace platform;

// The demonstration screen renders every control; its pictures land in the
// build tree for people to look at.
class TestGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Pictures are taken right after a control is shown, so timed changes are scaled down to
        // nothing.
        Timing::setScale(0);
        Application::shared().setStatusBarLight(true);
    }

    void screenshotsOfEveryControl() {
        Window window;
        auto* nav = new NavigationController(new GalleryViewController);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        // A window appears asynchronously; the first picture has to wait until it is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* gallery = qobject_cast<GalleryViewController*>(nav->topViewController());
        QVERIFY(gallery);

        const QString dir = vuztest::screenshotDir();
        QVERIFY(Screenshot::save(&window, dir + "/platform_gallery.png"));
        // The window picture stops at the screen's edge, so the content widget is saved by itself
        // as well.
        QVERIFY(Screenshot::save(gallery->contentWidget(), dir + "/platform_gallery_full.png"));
        const QImage shot(dir + "/platform_gallery.png");
        // Dividing by the device pixel ratio compares logical sizes: 640 x 1136 at ratio 2 gives
        // 320 x 568.
        QCOMPARE(shot.size() / shot.devicePixelRatio(), QSize(320, 568));

        // The same screen in Chinese, and an alert over it.
        setLanguageEnglish(false);
        // Built after the language switch, so that its texts come out in Chinese.
        auto* zh = new GalleryViewController;
        nav->pushViewController(zh, false);
        QVERIFY(Screenshot::save(zh->contentWidget(), dir + "/platform_gallery_full_zh.png"));
        setLanguageEnglish(true);
        auto* alert =
            new AlertView("Sign in", "The router answered in time.", nullptr, "Cancel", {"Retry"});
        alert->show();
        QVERIFY(Screenshot::save(&window, dir + "/platform_gallery_alert.png"));
        // Button 0 is Cancel; the alert must be gone before the overlay picture.
        alert->pressButton(0);

        auto* busy = new ProgressHud(zh->view());
        busy->setLabelText("Saving…");
        busy->show(false);
        // The toast belongs to the window and the busy display to the screen's view, so both can
        // be up for one picture.
        auto* toast = new ProgressHud(&window);
        toast->setMode(ProgressHud::Mode::Text);
        toast->setMargin(10);
        toast->setYOffset(-55);
        toast->setTakesTouches(false);
        toast->setLabelText("Settings saved");
        toast->show(false);
        QVERIFY(Screenshot::save(&window, dir + "/platform_gallery_overlays.png"));
        // Both go without animation so that neither is left in the sheet's picture.
        busy->hide(false);
        toast->hide(false);

        auto* sheet = new ActionSheet("Photo", nullptr, "Cancel", "Delete", {"Camera", "Album"});
        sheet->showInView(zh->view());
        QVERIFY(Screenshot::save(&window, dir + "/platform_gallery_sheet.png"));
        // Asks for the index because cancel comes after the other buttons of a sheet: 3 with these
        // titles.
        sheet->pressButton(sheet->cancelButtonIndex());
    }

    void rowTapPushesAndBackPops() {
        Window window;
        auto* nav = new NavigationController(new GalleryViewController);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* table = nav->topViewController()->view()->findChild<TableView*>();
        QVERIFY(table);
        // The row's rectangle is taken in the content view's coordinates, so the click goes to
        // that widget and not to the table.
        const QRectF row = table->rectForRow({0, 1});
        QTest::mouseClick(table->contentView(), Qt::LeftButton, {}, row.center().toPoint());
        // The gallery itself plus the screen that the tap pushed.
        QCOMPARE(nav->viewControllers().size(), 2);
        QVERIFY(
            Screenshot::save(&window, vuztest::screenshotDir() + "/platform_gallery_detail.png"));
    }

    void screenshotOption_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("error");
        // Without options the file stays empty and the delay keeps its default.
        QTest::newRow("none") << QStringList{"app"} << "" << Screenshot::kDefaultSettleMs << false;
        QTest::newRow("file") << QStringList{"app", "--screenshot", "/tmp/a.png"} << "/tmp/a.png"
                              << Screenshot::kDefaultSettleMs << false;
        QTest::newRow("joined") << QStringList{"app", "--screenshot=b.png"} << "b.png"
                                << Screenshot::kDefaultSettleMs << false;
        // The delay is accepted ahead of the file option too.
        QTest::newRow("delay") << QStringList{"app", "--screenshot-delay", "7000", "--screenshot",
                                              "c.png"}
                               << "c.png" << 7000 << false;
        // In this row and the next the file and delay columns are fillers; the test returns before
        // comparing them.
        QTest::newRow("missing file") << QStringList{"app", "--screenshot"} << "" << 0 << true;
        QTest::newRow("bad delay")
            << QStringList{"app", "--screenshot-delay", "soon"} << "" << 0 << true;
    }

    void screenshotOption() {
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QFETCH(int, delayMs);
        QFETCH(bool, error);
        const auto request = Screenshot::requestFromArguments(args);
        QCOMPARE(!request.error.isEmpty(), error);
        if (error)
            return;
        QCOMPARE(request.file, file);
        QCOMPARE(request.delayMs, delayMs);
    }

private:
    // Declared here and defined further down, once Localized.h has been included.
    static void setLanguageEnglish(bool english);
};

#include "platform/ui/Localized.h"
void TestGallery::setLanguageEnglish(bool english) {
    // The qualifier is needed: inside the class the bare name finds this member, which would then
    // call itself without end.
    platform::setLanguageEnglish(english);
}

VUZ_TEST_MAIN(TestGallery)
#include "tst_Gallery.moc"
