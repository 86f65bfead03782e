#include "HomeTestKit.h"
#include "core/SettingsKeys.h"

#include "platform/ui/View.h"

using hometest::HomeHarness;
using hometest::Session;

// The home page's key scenes as pictures for people to look at, and its
// layout on a shorter phone.
class TestHomeScreens : public QObject {
    Q_OBJECT

    HomeHarness h;

    static Env& env() { return Env::sharedEnv(); }

private slots:
    void initTestCase() { QVERIFY2(h.start(), qPrintable(h.sim.error())); }
    void init() { h.routerFine(); }
    void cleanupTestCase() { h.finish(); }

    // The key scenes in both languages, for people to look at.
    void screenshots_data() { hometest::addLanguageRows(); }
    void screenshots() {
        QFETCH(bool, english);
        const QString lang = english ? "en" : "zh";
        h.finish();
        h.reset();
        // The router is the bound one: no toast about a new router.
        env().updateObject(h.sim.router().mac, SettingsKeys::kRidIrurBindRouterMac);
        KivMainViewController* page = h.openHome(Session::Admin, english);
        QVERIFY(page);
        QVERIFY(h.refresh(page));
        QCOMPARE(page->getRouterStatusCode(), 0);
        h.shoot("home_normal_" + lang);

        h.setRouter([](sim::SimRouterState& s) {
            s.networkStatus = "0";
            s.wanLink = "0";
        });
        QVERIFY(h.refresh(page));
        QCOMPARE(page->getRouterStatusCode(), 3);
        h.shoot("home_warning_" + lang);

        h.setRouter([](sim::SimRouterState& s) {
            s.networkStatus = "1";
            s.sleepStatus = "2";
        });
        QVERIFY(h.refresh(page));
        QCOMPARE(page->getRouterStatusCode(), 1);
        h.shoot("home_sleep_" + lang);

        QVERIFY(h.restart(Session::SignedOut, english));
        h.shoot("home_signed_out_" + lang);
    }

    // A phone 480 points high: a lower bottom area.
    void shortScreen() {
        platform::setMainScreenSize(QSizeF(320, 480));
        KivMainViewController* page = h.restart(Session::Admin);
        platform::setMainScreenSize(QSizeF(platform::kScreenWidth, platform::kScreenHeight));
        QVERIFY(page);
        QCOMPARE(platform::frame(page->bottomView).height(), 155.0);
        QCOMPARE(platform::frame(page->bottomView).bottom(), 480.0);
        h.restart(Session::Admin);
        QCOMPARE(platform::frame(h.page()->bottomView).height(), 218.0);
    }
};

VUZ_TEST_MAIN(TestHomeScreens)
#include "tst_HomeScreens.moc"
