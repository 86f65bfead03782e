/*
 * Drives the home page against a simulated router and checks the requests it sends, the widgets it
 * draws and the screens its buttons open. One harness serves the whole run: a test takes a page
 * from it for a chosen session, puts values into the shared Env, then calls the page's methods or
 * clicks its buttons. Request counts are compared with a baseline read earlier in the same test,
 * with h.answered() between sending and counting. Env, the network monitor and a static flag of
 * the page outlive a single test, so the cleanup between tests and the order of steps inside them
 * matter.
 */
#include "HomeTestKit.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"

#include "api/VuzAvuruzApi.h"
#include "home/ToolViewController.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/KivSideNavController.h"
#include "shell/widgets/KivCircleButton.h"

using hometest::HomeHarness;
using hometest::ScriptedCommand;
using hometest::Session;
using platform::NetworkMonitor;

// The home page as the user meets it: what it sends and when, what it shows,
// and where its entries lead.
class TestHomePage : public QObject {
    Q_OBJECT

    HomeHarness h;

    static Env& env() { return Env::sharedEnv(); }
    // QImage equality compares content, so a picture loaded separately by name still matches the
    // one a widget holds. The name is passed on as given, with or without an extension.
    static bool sameImage(const QImage& a, const char* name) {
        return a == platform::imageNamed(QLatin1String(name));
    }
    // Goes through Qt's mouse events, so a disabled button does not react to it; a handler behind
    // such a button has to be called directly.
    static void press(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

private slots:
    // Runs once before the first test. If the start fails, Qt Test runs none of the tests, and the
    // simulator's error text is what gets reported.
    void initTestCase() { QVERIFY2(h.start(), qPrintable(h.sim.error())); }
    // Qt Test calls this before each test function and again before each data row, so rows do not
    // build on one another.
    void init() { h.routerFine(); }
    // Runs after each test or row, also when a failed check returned early. The faults go first,
    // because coming back on screen sends requests that a leftover delay or drop would still hit.
    void cleanup() {
        h.sim.faults().clear();
        h.backToHome();
        // The flag is static: left at true by the "feedback news" row, it would show the settings
        // badge in later tests as well.
        KivMainViewController::setHasSetNew(false);
        NetworkMonitor::instance().setType(NetworkMonitor::WiFi);
    }
    void cleanupTestCase() { h.finish(); }

    // Coming on screen asks for the status and the base information and ends
    // a pending rebuild; leaving cancels the status, never the timers.
    void appearAndLeave() {
        KivMainViewController* page = h.home(Session::Admin);
        QVERIFY(page);
        // Both intervals are in milliseconds. The tests call the tick methods by hand instead of
        // waiting for these timers.
        QCOMPARE(page->discoveryTimer()->interval(), 2000);
        QCOMPARE(page->statusTimer()->interval(), 5000);
        // Baselines: opening the page has its own requests, so only the growth from here on
        // counts.
        const int status = h.count("router_status");
        const int info = h.count("router_base_info");
        // Set to true first, so that the false read after the return can only come from the page
        // coming on screen again.
        page->setCanSkipMainView(true);
        KivRazAvIvUIOps::pushToViewController(ScreenFactory::shared().makeSettingWifiVC());
        h.backToHome();
        QVERIFY(h.answered());
        QCOMPARE(h.count("router_status"), status + 1);
        QCOMPARE(h.count("router_base_info"), info + 1);
        QVERIFY(!page->getCanSkipMainView());

        // A status request in flight when the page leaves the screen.
        h.sim.faults().set("router_status", sim::Fault::delay(300).once());
        // The delay keeps the request open long enough to be seen in flight. It applies once, so
        // the second request further down is answered without it.
        page->loadNetData();
        QVERIFY(page->pollSchedule().isLoading);
        QCOMPARE(page->api()->requestCountWithTag(RequestTag::kRouterStatus.local), 1);
        // Called directly, so the page stays where it is and only the leaving step runs: the open
        // status requests drop from 1 to 0 and the busy mark is cleared with them.
        page->viewWillDisappear(false);
        QCOMPARE(page->api()->requestCountWithTag(RequestTag::kRouterStatus.local), 0);
        QVERIFY(!page->pollSchedule().isLoading);
        // The next tick may send again.
        page->loadNetData();
        // Had the cancel left isLoading set, this tick would have been refused and the count would
        // still be 0.
        QCOMPARE(page->api()->requestCountWithTag(RequestTag::kRouterStatus.local), 1);
        QVERIFY(h.answered());
    }

    // The 5.0 s tick against the page's client: busy until an answer of any
    // request; no network keeps it busy; through the relay on a cellular
    // network it never sends.
    void pollTicks() {
        KivMainViewController* page = h.home(Session::Cloud);
        QVERIFY(page);
        h.normalState();
        QVERIFY(h.answered());
        // Read after the opening requests are answered; otherwise they could be counted as ticks.
        const int sent = h.count("router_status");
        h.sim.faults().set("router_status", sim::Fault::delay(200).once());
        page->loadNetData();
        page->loadNetData(); // busy: nothing
        QVERIFY(h.answered());
        // Two calls, one request: the second call found the page busy. After the answer a further
        // call goes out, which makes sent + 2.
        QCOMPARE(h.count("router_status"), sent + 1);
        page->loadNetData();
        QVERIFY(h.answered());
        QCOMPARE(h.count("router_status"), sent + 2);

        // The refused discovery still leaves isLoading true, and nothing is on its way that could
        // clear it. The next loadNetData therefore sends nothing, and neither does the one after
        // the switch to cellular, so the count stays at sent + 2.
        NetworkMonitor::instance().setType(NetworkMonitor::None);
        page->discoveryAndUpdate(); // refused: no network
        QVERIFY(page->pollSchedule().isLoading);
        page->loadNetData();
        NetworkMonitor::instance().setType(NetworkMonitor::Cellular4G);
        page->loadNetData();
        QCOMPARE(h.count("router_status"), sent + 2);

        // A cellular network forgets the discovered router: the relay road,
        // where discovery finds nothing.
        QVERIFY(env().isRemoteMode());
        // Without once() the drop lasts for all five rounds, until cleanup clears the faults.
        h.sim.faults().set("discovery", sim::Fault::dropped());
        // Five ticks hold one at a multiple of four since the last request.
        for (int tick = 0; tick < 5; ++tick) {
            // Each round runs discovery before the status tick, so the refusal is checked at five
            // successive positions of the tick count.
            page->discoveryAndUpdate();
            QVERIFY(h.answered());
            page->loadNetData();
        }
        QVERIFY(h.answered());
        QCOMPARE(h.count("router_status"), sent + 2);
    }

    // Env values to the page's scene: pictures, texts and what hides.
    void sceneDrawing() {
        KivMainViewController* page = h.home(Session::Cloud);
        QVERIFY(page);
        h.normalState();
        // With no stored name the label falls back to the default name checked below.
        env().removeItemForKey(SettingsKeys::kRouterName);
        // A text the page would not write itself, so the "0" below proves that this pass filled
        // the label.
        page->promptNumLbl->setText(" ");
        page->updateMainPageInfo();
        // The page and Env each report the status code, and both must agree after a pass; 0 is the
        // normal state with the blue circle.
        QCOMPARE(page->getRouterStatusCode(), 0);
        QCOMPARE(env().routerStatusCode(), 0);
        QCOMPARE(page->routerNameLbl->text(), QStringLiteral("Dravonel_Router"));
        QCOMPARE(page->promptNumLbl->text(), QStringLiteral("0"));
        QVERIFY(sameImage(page->mainCircleImg->image(), "main_circle_bg_blue"));
        QVERIFY(page->errorTextLbl->isHidden() && page->errorImgView->isHidden());
        QVERIFY(!page->upXingNumLbl->isHidden() && !page->downXingKBSLbl->isHidden());

        // Changing Env alone redraws nothing; the next updateMainPageInfo turns "1" into status
        // code 3, with the orange pictures and the error text in place of the speed labels.
        env().updateObject("1", SettingsKeys::kRouterNetworkError);
        env().updateObject("Den", SettingsKeys::kRouterName);
        page->updateMainPageInfo();
        QCOMPARE(env().routerStatusCode(), 3);
        QCOMPARE(page->routerNameLbl->text(), QStringLiteral("Den"));
        QCOMPARE(page->errorTextLbl->text(), platform::localized("status_router_cable_disconnect"));
        QVERIFY(!page->errorTextLbl->isHidden() && !page->errorImgView->isHidden());
        QVERIFY(page->upXingNumLbl->isHidden() && page->downXingKBSLbl->isHidden());
        QVERIFY(sameImage(page->mainCircleImg->image(), "main_circle_bg_orange"));
        QVERIFY(sameImage(page->networkImg->backgroundImage(), "main_circle_net_orange"));
        QVERIFY(sameImage(page->leftLineImg->image(), "main_circle_line_orange.png"));
        QVERIFY(sameImage(page->errorImgView->image(), "main_circle_icon_error"));

        // The cable error is taken back before sleep is set, so code 1 and the green pictures come
        // from the sleep value alone.
        env().updateObject("0", SettingsKeys::kRouterNetworkError);
        env().updateObject("2", SettingsKeys::kBeingSleep);
        page->updateMainPageInfo();
        QCOMPARE(env().routerStatusCode(), 1);
        QVERIFY(sameImage(page->mainCircleImg->image(), "main_circle_bg_green"));
        QVERIFY(sameImage(page->networkImg->backgroundImage(), "main_circle_net_green"));
        QVERIFY(sameImage(page->errorImgView->image(), "main_circle_icon_sleep"));

        // The bind label says what the same pass found, also when only the
        // scene is asked for again.
        env().updateObject("", SettingsKeys::kRidIrurBindRouterMac);
        // Only the user status is refreshed here, yet the bind label follows the changed MAC. The
        // full pass below must update it too.
        page->updateUserStatusMark();
        QCOMPARE(page->bindLbl->text(), platform::localized("status_router_unbound"));
        env().updateObject(h.sim.router().mac, SettingsKeys::kRidIrurBindRouterMac);
        page->updateMainPageInfo();
        QCOMPARE(page->bindLbl->text(), platform::localized("status_router_already_bind"));

        // The model's router on coming on screen.
        env().updateObject("ZT1", SettingsKeys::kModel);
        // Coming on screen requests the base information, so the scripted answer names the same
        // model as Env and cannot bring in a different one.
        ScriptedCommand info(h.sim, "router_base_info", sim::SimAnswer::ok({{"model", "ZT1"}}));
        // The router picture is chosen on coming on screen, so the page has to leave and return
        // before the new model shows.
        KivRazAvIvUIOps::pushToViewController(ScreenFactory::shared().makeSettingWifiVC());
        h.backToHome();
        QCOMPARE(page->routerPicture(), QStringLiteral("router_ZT1"));
        QVERIFY(sameImage(page->routerBtn->backgroundImage(), "router_ZT1"));
        QVERIFY(h.answered());
        h.normalState();
    }

    // Qt Test runs settingsBadge once for each row, with init and cleanup around each run.
    void settingsBadge_data() {
        QTest::addColumn<QString>("newVersion");
        QTest::addColumn<QString>("oldVersion");
        QTest::addColumn<bool>("hasSetNew");
        QTest::addColumn<bool>("shown");
        QTest::newRow("newer firmware") << "1.1.0"
                                        << "1.0.9" << false << true;
        QTest::newRow("same firmware") << "1.1.0"
                                       << "1.1.0" << false << false;
        // Equal versions alone hide the badge, as in the row before; here the flag is enough to
        // show it. Either reason will do.
        QTest::newRow("feedback news") << "1.1.0"
                                       << "1.1.0" << true << true;
        QTest::newRow("no versions") << ""
                                     << "" << false << false;
    }
    void settingsBadge() {
        QFETCH(QString, newVersion);
        QFETCH(QString, oldVersion);
        QFETCH(bool, hasSetNew);
        KivMainViewController* page = h.home(Session::Admin);
        QVERIFY(page);
        env().setDic(
            {{SettingsKeys::kNewVersion, newVersion}, {SettingsKeys::kOldVersion, oldVersion}});
        KivMainViewController::setHasSetNew(hasSetNew);
        page->updateUserStatusMark();
        // QTEST compares with the "shown" column of the current row, which is why that column is
        // not fetched above.
        QTEST(!page->setUpdateView->isHidden(), "shown");
    }

    // Who is signed in, and where the user icon leads.
    void userIcon() {
        KivMainViewController* page = h.home(Session::Admin);
        QVERIFY(page);
        page->updateUserStatusMark();
        QCOMPARE(page->userStatusLbl->text(), QStringLiteral("admin"));
        QVERIFY(!page->userIconBtn->isEnabled());
        // The picture is read for the Disabled state, the one this button is in during an admin
        // session.
        QVERIFY(sameImage(page->userIconBtn->backgroundImage(platform::Button::Disabled),
                          "main_top_head_blue"));
        // A click would not reach the disabled button, so the handler is called directly. Depth 1
        // is the home page alone: the handler itself opens nothing for an admin.
        page->userIconBtnPress(page->userIconBtn);
        QCOMPARE(h.depth(), 1);

        page = h.home(Session::Cloud);
        QVERIFY(page);
        QVERIFY(page->userIconBtn->isEnabled());
        QWidget other;
        // The handler looks at its sender: in the same cloud session a widget with tag 1 opens
        // nothing, while the real button leads to the device screen.
        platform::setTag(&other, 1);
        page->userIconBtnPress(&other);
        QCOMPARE(h.depth(), 1);
        press(page->userIconBtn);
        QCOMPARE(h.topScreen(), QStringLiteral("PersonalBindDeviceVC"));
        h.backToHome();

        // The page pointer is taken again after each change of session rather than kept from the
        // previous one.
        page = h.home(Session::SignedOut);
        QVERIFY(page);
        QCOMPARE(page->userStatusLbl->text(), platform::localized("user_please_login"));
        QVERIFY(sameImage(page->userIconBtn->backgroundImage(), "main_top_head_gray"));
        press(page->userIconBtn);
        QCOMPARE(h.topScreen(), QStringLiteral("KivLoginViewController"));
    }

    // The gate before an entry (here the speed test): each step and what it opens.
    void gate_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<QString>("screen"); // empty: nothing opens
        QTest::addColumn<QString>("toast");
        // The action type handed to the opened screen; -1 stands for none expected.
        QTest::addColumn<int>("actionType");
        QTest::newRow("not configured")
            << QVariantMap{{SettingsKeys::kHasConfig, "0"}} << false << "KivInitSettingGuideVC"
            << "" << -1;
        // Two conditions hold at once and the setup guide wins, so the configuration is checked
        // before the sign-in.
        QTest::newRow("not configured, signed out")
            << QVariantMap{{SettingsKeys::kHasConfig, "0"}} << true << "KivInitSettingGuideVC"
            << "" << -1;
        QTest::newRow("signed out") << QVariantMap{} << true << "KivLoginViewController"
                                    << "" << -1;
        // The system settings screen is opened with action type 3 here; the broken storage case in
        // entries() opens the same screen with 5.
        QTest::newRow("asleep") << QVariantMap{{SettingsKeys::kBeingSleep, "1"}} << false
                                << "SettingRouterSysVC"
                                << "" << 3;
        // The row sets the error flag and also takes away the discovered router. The toast column
        // holds a text key, not the text itself.
        QTest::newRow("unreachable") << QVariantMap{{SettingsKeys::kUnreachableError, true},
                                                    {SettingsKeys::kDiscoveryRouter, QVariant()}}
                                     << false << ""
                                     << "error_router_unreachable" << -1;
        QTest::newRow("no bound router")
            << QVariantMap{{SettingsKeys::kRidIrurBindRouterMac, QVariant()}} << false
            << "KivUserBindVC"
            << "" << -1;
        QTest::newRow("bound MAC stored empty")
            << QVariantMap{{SettingsKeys::kRidIrurBindRouterMac, ""}} << false
            << "KivCheckSpeedViewController"
            << "" << -1;
        QTest::newRow("nothing wrong") << QVariantMap{} << false << "KivCheckSpeedViewController"
                                       << "" << -1;
    }
    void gate() {
        QFETCH(QVariantMap, stored);
        QFETCH(bool, signedOut);
        QFETCH(QString, screen);
        QFETCH(QString, toast);
        // The page is opened signed in even for the signed-out rows; the token is removed
        // afterwards, so the press meets a page whose session has just ended.
        KivMainViewController* page = h.homeWith(Session::Cloud, stored);
        QVERIFY(page);
        if (signedOut)
            env().clearToken();
        // Works the status out again from the stored values and the token before the button is
        // pressed.
        page->updateMainPageInfo();
        const int status = h.count("router_status");

        press(page->checkSpeedBtn);
        // An empty screen column expects the side navigation controller on top, meaning that
        // nothing was pushed.
        QCOMPARE(h.topScreen(), screen.isEmpty() ? QStringLiteral("KivSideNavController") : screen);
        QFETCH(int, actionType);
        // The whole list is compared: -1 needs an empty list and 3 needs exactly one entry, so a
        // second opening would fail as well.
        QCOMPARE(h.screens.actionTypes, actionType < 0 ? QList<int>{} : QList<int>{actionType});
        if (!toast.isEmpty()) {
            QCOMPARE(h.lastToast(), platform::localized(toast));
            // An unreachable router is asked for its status again.
            QVERIFY(h.answered());
            // Counted before going back home, because coming on screen sends a status request of
            // its own.
            QCOMPARE(h.count("router_status"), status + 1);
        }
        h.backToHome();
        QVERIFY(h.answered());
    }

    // The entries once the gate lets them pass.
    void entries_data() {
        // Holds a button's name as text; entries() looks the widget up in a map, as the page does
        // not exist yet when the rows are built.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("screen"); // empty: nothing opens
        QTest::addColumn<QString>("toast");
        QTest::newRow("internet") << "networkImg" << QVariantMap{} << "SettingInternetVC"
                                  << "";
        // The press has no effect on the screen, and with an empty toast column no message is
        // checked either.
        QTest::newRow("internet, no WAN port")
            << "networkImg" << QVariantMap{{SettingsKeys::kHasWan, false}} << ""
            << "";
        QTest::newRow("settings") << "settingBtn" << QVariantMap{} << "KivSettingViewController"
                                  << "";
        QTest::newRow("storage") << "fileMagBtn" << QVariantMap{} << "KivFileMngViewController"
                                 << "";
        QTest::newRow("storage, no disk")
            << "fileMagBtn" << QVariantMap{{SettingsKeys::kHasDiskOrUsb, false}} << ""
            << "totast_no_usb";
        QTest::newRow("app store") << "appMagBtn" << QVariantMap{} << "AppMagViewController"
                                   << "";
        QTest::newRow("Wi-Fi health")
            << "healthServiceBtn" << QVariantMap{} << "HealthServiceViewController"
            << "";
        QTest::newRow("router info")
            << "routerStatusBtn" << QVariantMap{} << "KivRouterStatusViewController"
            << "";
        QTest::newRow("devices") << "terminalBtn" << QVariantMap{} << "KivTerminalViewController"
                                 << "";
        QTest::newRow("tools") << "toolsBtn" << QVariantMap{} << "ToolViewController"
                               << "";
        // The router picture leads to different places depending on the router's state; this row
        // and the three after it go through them.
        QTest::newRow("router, normal")
            << "routerBtn" << QVariantMap{} << "KivRouterStatusViewController"
            << "";
        QTest::newRow("router, cable unplugged")
            << "routerBtn" << QVariantMap{{SettingsKeys::kRouterNetworkError, "1"}} << ""
            << "status_router_cable_disconnect";
        // These flags do not share one meaning: here and for the storage "0" marks the fault,
        // while for the network error it is "1".
        QTest::newRow("router, no Wi-Fi password")
            << "routerBtn" << QVariantMap{{SettingsKeys::kWifiPassword5GError, "0"}}
            << "SettingWifiVC"
            << "";
        QTest::newRow("router, storage broken")
            << "routerBtn" << QVariantMap{{SettingsKeys::kRouterStoreError, "0"}}
            << "SettingRouterSysVC"
            << "";
    }
    void entries() {
        QFETCH(QString, entry);
        QFETCH(QVariantMap, stored);
        QFETCH(QString, screen);
        QFETCH(QString, toast);
        // A cloud session passes the gate's sign-in step, so the row's stored values decide what
        // happens.
        KivMainViewController* page = h.homeWith(Session::Cloud, stored);
        QVERIFY(page);
        const int status = h.count("router_status");

        const QMap<QString, QWidget*> buttons{{"networkImg", page->networkImg},
                                              {"settingBtn", page->settingBtn},
                                              {"fileMagBtn", page->fileMagBtn},
                                              {"appMagBtn", page->appMagBtn},
                                              {"healthServiceBtn", page->healthServiceBtn},
                                              {"routerStatusBtn", page->routerStatusBtn},
                                              {"terminalBtn", page->terminalBtn},
                                              {"toolsBtn", page->toolsBtn},
                                              {"routerBtn", page->routerBtn}};
        // QMap::value gives null for an unknown name, so a misspelt row stops here instead of
        // clicking on a null widget.
        QVERIFY(buttons.value(entry));
        press(buttons.value(entry));
        QCOMPARE(h.topScreen(), screen.isEmpty() ? QStringLiteral("KivSideNavController") : screen);
        if (screen == "SettingRouterSysVC")
            QCOMPARE(h.screens.actionTypes, QList<int>{5});
        if (!toast.isEmpty())
            QCOMPARE(h.lastToast(), platform::localized(toast));
        // No disk: the status is asked for again.
        QVERIFY(h.answered());
        // The missing disk expects one more status request and every other row none, for example
        // status + 0 for "devices". The check stands before backToHome, which would add a request
        // by bringing the page on screen.
        QCOMPARE(h.count("router_status"), status + (toast == "totast_no_usb" ? 1 : 0));
        h.backToHome();
        QVERIFY(h.answered());
    }

    // With the settings panel open, the devices, app store and tools entries
    // only close it.
    void openPanelTakesThePress() {
        KivMainViewController* page = h.home(Session::Cloud);
        QVERIFY(page);
        h.normalState();
        page->updateMainPageInfo();
        // data() turns the page's smart pointers into plain ones. With the panel closed, these
        // same buttons open screens, as entries() shows.
        for (platform::Button* entry :
             {page->terminalBtn.data(), page->appMagBtn.data(), page->toolsBtn.data()}) {
            // Opened anew in each round, since the press before has closed it. The check that
            // follows makes sure the panel really is open; otherwise the final check would hold
            // without the press doing anything.
            KivRazAvIvUIOps::sideNavToRight();
            QVERIFY(!KivRazAvIvUIOps::sideNavIsRootView());
            press(entry);
            QVERIFY(KivRazAvIvUIOps::sideNavIsRootView());
            // Still only the home page: the press was used up by closing the panel and did not
            // open the entry's screen too.
            QCOMPARE(h.depth(), 1);
        }
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included below, after the class definition; without it the test would not link.
VUZ_TEST_MAIN(TestHomePage)
#include "tst_HomePage.moc"
