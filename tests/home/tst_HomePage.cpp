#include "HomeTestKit.h"

#include "api/VuzAvuruzApi.h"
#include "home/ToolViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "shell/KivRazAvIvUIOps.h"

using hometest::HomeHarness;
using hometest::Session;

class TestHomePage : public QObject {
    Q_OBJECT

    HomeHarness h;

    void setRouter(const std::function<void(sim::SimRouterState&)>& change) {
        std::lock_guard guard(h.sim.stateLock());
        change(h.sim.routerState());
    }
    // One status answer read and one scene pass drawn.
    void refresh(KivMainViewController* page) {
        page->loadRouterStatusInfo();
        QVERIFY(h.answered());
        page->updateUserStatusMark();
    }

private slots:
    void initTestCase() { QVERIFY2(h.start(), qPrintable(h.sim.error())); }
    void init() {
        h.reset();
        setRouter([](sim::SimRouterState& s) {
            s.sleepStatus = "0";
            s.networkStatus = "1";
            s.wanLink = "1";
            s.storeStatus = "1";
        });
    }
    void cleanup() { h.finish(); }

    // The key scenes in both languages, for people to look at.
    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    void screenshots() {
        QFETCH(bool, english);
        const QString lang = english ? "en" : "zh";
        // The router is the bound one: no toast about a new router.
        Env::sharedEnv().updateObject(h.sim.router().mac, "ridIrur_bind_router_mac_address");
        KivMainViewController* page = h.openHome(Session::Admin, english);
        QVERIFY(page);
        refresh(page);
        QCOMPARE(page->getRouterStatusCode(), 0);
        h.shoot("home_normal_" + lang);

        setRouter([](sim::SimRouterState& s) {
            s.networkStatus = "0";
            s.wanLink = "0";
        });
        refresh(page);
        QCOMPARE(page->getRouterStatusCode(), 3);
        h.shoot("home_warning_" + lang);

        setRouter([](sim::SimRouterState& s) {
            s.networkStatus = "1";
            s.sleepStatus = "2";
        });
        refresh(page);
        QCOMPARE(page->getRouterStatusCode(), 1);
        h.shoot("home_sleep_" + lang);
        h.finish();

        h.reset();
        QVERIFY(h.openHome(Session::SignedOut, english));
        h.shoot("home_signed_out_" + lang);
    }

    // The storage entries of the home and tools pages open the partition list.
    void storageOpensThePartitionList() {
        KivMainViewController* page = h.openHome(Session::Admin);
        QVERIFY(page);
        refresh(page);
        page->onMainPageFileMagBntPress();
        QCOMPARE(h.topScreen(), QString("KivFileMngViewController"));
        h.backToHome();
        auto* tools = new ToolViewController;
        KivRazAvIvUIOps::pushToViewController(tools);
        tools->onMainPageFileMagBntPress();
        QCOMPARE(h.topScreen(), QString("KivFileMngViewController"));
    }
};

VUZ_TEST_MAIN(TestHomePage)
#include "tst_HomePage.moc"
