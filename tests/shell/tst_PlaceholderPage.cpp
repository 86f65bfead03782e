/*
 * Pushes a page from the screen factory onto a real navigation stack, checks its name and title,
 * and leaves it with the left title bar button.
 */
#include "support/TestMain.h"

#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/KivPlaceholderViewController.h"
#include "shell/ScreenFactory.h"

// A screen that is not built yet opens as a page with its name and a way back.
class TestPlaceholderPage : public QObject {
    Q_OBJECT

private slots:
    void namedPageThatGoesBack() {
        // A scale of 0 takes the waiting out of page changes.
        platform::Timing::setScale(0);
        platform::Window window;
        // A plain first page gives the way back somewhere to go.
        auto* nav = new platform::NavigationController(new platform::ViewController);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();

        // Without the application, the factory makes placeholders.
        nav->pushViewController(ScreenFactory::shared().makeSettingWifiVC(), false);
        auto* page = qobject_cast<KivPlaceholderViewController*>(nav->topViewController());
        // The cast gives null for another kind of page, so this stops the test before the pointer
        // is used.
        QVERIFY(page);
        QCOMPARE(KivPlaceholderViewController::screenNameOf(page), QStringLiteral("SettingWifiVC"));
        QCOMPARE(page->titleBar()->title(),
                 platform::localized(QStringLiteral("screen_wifi_settings")));
        // A controller that is not a placeholder answers with its class name instead.
        QCOMPARE(KivPlaceholderViewController::screenNameOf(nav->viewControllers().first()),
                 QStringLiteral("platform::ViewController"));

        QTest::mouseClick(page->titleBar()->leftButton(), Qt::LeftButton);
        // Going back may finish in a later turn of the event loop, so the size is polled.
        QTRY_COMPARE(nav->viewControllers().size(), 1);
    }
};

VUZ_TEST_MAIN(TestPlaceholderPage)
#include "tst_PlaceholderPage.moc"
