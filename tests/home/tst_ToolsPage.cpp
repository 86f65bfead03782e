/*
 * Opens the tools page through a test harness and checks which tiles show, what the sleep tile
 * says and which screen a tap leads to. A case hands its stored settings to openTools, which runs
 * the home page first and pushes the tools page on top; the case then clicks and reads the top
 * screen, the recorded action types and the last toast from the shared harness. The data tables
 * name tiles by their index in tools->tiles(), so the rows depend on the order of that list.
 * Network type and navigation stack outlive a case, and cleanup puts both back.
 */
#include "HomeTestKit.h"
#include "core/SettingsKeys.h"

#include "home/KivEntryTile.h"
#include "home/ToolViewController.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "shell/KivRazAvIvUIOps.h"

using hometest::HomeHarness;
using hometest::Session;

// The tools page: its tiles by router model, its own gate and where each
// tile leads.
class TestToolsPage : public QObject {
    Q_OBJECT

    HomeHarness h;

    static Env& env() { return Env::sharedEnv(); }
    // The home page's scene pass over these stored values, then the tools page
    // ("<offline>": and then the network goes).
    ToolViewController* openTools(Session session, const QVariantMap& stored, bool english = true) {
        // ZT1 is just the default: insert() overwrites equal keys, so a case that stores ZT3 or an
        // invalid QVariant for the model replaces it.
        QVariantMap values{{SettingsKeys::kModel, "ZT1"}};
        values.insert(stored);
        // A null result fails the caller's QVERIFY, so a home page that did not come up is noticed
        // before a tile is touched.
        if (!h.homeWith(session, values, english))
            return nullptr;
        // The marker is a request to this helper. The network goes down after the home page has
        // made its pass, so the stored state is already in place when the tools page opens
        // offline.
        if (stored.contains("<offline>"))
            platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
        auto* tools = new ToolViewController;
        KivRazAvIvUIOps::pushToViewController(tools);
        // Comparing with the top screen catches a push that did not take effect.
        return h.top() == tools ? tools : nullptr;
    }
    // Keeps the order of tiles(). isHidden() reports a tile's own hidden flag, so the answer does
    // not depend on whether its parents are on screen.
    QList<KivEntryTile*> shownTiles(ToolViewController* tools) {
        QList<KivEntryTile*> shown;
        for (KivEntryTile* tile : tools->tiles())
            if (!tile->isHidden())
                shown << tile;
        return shown;
    }

private slots:
    void initTestCase() { QVERIFY2(h.start(), qPrintable(h.sim.error())); }
    void cleanup() {
        // The monitor is a shared instance, so a row that took the network away must give it back.
        // Qt Test runs cleanup after a failed check too.
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
        h.backToHome();
        QVERIFY(h.answered());
    }
    void cleanupTestCase() { h.finish(); }

    void screenshots_data() { hometest::addLanguageRows(); }
    void screenshots() {
        QFETCH(bool, english);
        QVERIFY(openTools(Session::Cloud, {}, english));
        h.shoot(QStringLiteral("tools_") + (english ? "en" : "zh"));
        // The next openTools call runs the home page pass again, so the first tools page is left
        // beforehand.
        h.backToHome();
        // ZT3 hides two tiles and the stored sleep value changes the sleep tile, so one picture
        // covers both variations.
        QVERIFY(openTools(Session::Cloud,
                          {{SettingsKeys::kModel, "ZT3"}, {SettingsKeys::kBeingSleep, "1"}},
                          english));
        h.shoot(QStringLiteral("tools_other_model_asleep_") + (english ? "en" : "zh"));
    }

    // Storage and album backup only for the model that has them; the other
    // tiles close up. The sleep tile says what it will do.
    void tilesByModel_data() {
        QTest::addColumn<QVariant>("model");
        QTest::addColumn<bool>("withDisk");
        QTest::newRow("ZT1") << QVariant("ZT1") << true;
        QTest::newRow("ZT3") << QVariant("ZT3") << false;
        // The invalid QVariant replaces the ZT1 default; a missing model is expected to show the
        // short set of tiles.
        QTest::newRow("no model") << QVariant() << false;
    }
    void tilesByModel() {
        QFETCH(QVariant, model);
        QFETCH(bool, withDisk);
        ToolViewController* tools = openTools(Session::Cloud, {{SettingsKeys::kModel, model}});
        QVERIFY(tools);
        QCOMPARE(!tools->fileBtn->isHidden(), withDisk);
        QCOMPARE(!tools->backupBtn->isHidden(), withDisk);
        const QList<KivEntryTile*> shown = shownTiles(tools);
        // Without the file and backup tiles seven of the nine remain, laid out as 3 + 3 + 1.
        QCOMPARE(shown.size(), withDisk ? 9 : 7);
        // Three to a row, in order, without gaps.
        for (int i = 1; i < shown.size(); ++i) {
            const QRectF a = platform::frame(shown.at(i - 1));
            const QRectF b = platform::frame(shown.at(i));
            // With seven tiles, i = 3 and i = 6 start a row: the tile must lie below its
            // predecessor and further left. The others must share its top edge and start to its
            // right. The comparisons are strict and QRectF::right() is x plus width, so touching
            // frames fail as well as overlapping ones.
            QVERIFY(i % 3 == 0 ? b.top() > a.bottom() && b.left() < a.left()
                               : b.top() == a.top() && b.left() > a.right());
        }
        // No sleep value was stored, so the caption offers sleep whatever the model is.
        QCOMPARE(tools->routerSleepLbl->text(), platform::localized("status_router_sleep"));
    }

    // The sleep tile's caption and icon say what it will do.
    void sleepTileText_data() {
        QTest::addColumn<QVariant>("beingSleep");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("icon");
        QTest::newRow("awake") << QVariant() << "status_router_sleep"
                               << "tool_sleep";
        // The value is "3" here and "1" in the gate rows; both count as asleep.
        QTest::newRow("asleep") << QVariant("3") << "status_router_wake"
                                << "tool_wakeup";
    }
    void sleepTileText() {
        QFETCH(QVariant, beingSleep);
        QFETCH(QString, caption);
        QFETCH(QString, icon);
        ToolViewController* tools =
            openTools(Session::Cloud, {{SettingsKeys::kBeingSleep, beingSleep}});
        QVERIFY(tools);
        QCOMPARE(tools->routerSleepLbl->text(), platform::localized(caption));
        // Index 6 counts in the full list, hidden tiles included, so it does not shift with the
        // model.
        QCOMPARE(tools->tiles().at(6)->icon()->image(), platform::imageNamed(icon));
    }

    // Each tile once the gate lets it pass.
    void tiles_data() {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("actionType");
        const QStringList screens{
            "KivFileMngViewController",    "GuestWiFiViewController", "HealthServiceViewController",
            "KivCheckSpeedViewController", "KivAlbumBackUpVC",        "SettingLedVC",
            "SettingRouterSysVC",          "SettingRouterSysVC",      "SettingRouterSysVC"};
        // One entry per screen above. The last three tiles open the same screen and differ in the
        // action type: tile 6 gives 3, tile 7 gives 1 and tile 8 gives 2. A tile with -1 records
        // none.
        const QList<int> types{-1, -1, -1, -1, -1, -1, 3, 1, 2};
        for (int i = 0; i < screens.size(); ++i)
            QTest::addRow("%s %d", qPrintable(screens.at(i)), types.at(i))
                << i << screens.at(i) << types.at(i);
    }
    void tiles() {
        QFETCH(int, tile);
        QFETCH(QString, screen);
        QFETCH(int, actionType);
        // The empty map leaves the ZT1 default in force, so the file and backup tiles are there to
        // be clicked.
        ToolViewController* tools = openTools(Session::Cloud, {});
        QVERIFY(tools);
        QTest::mouseClick(tools->tiles().at(tile), Qt::LeftButton);
        QCOMPARE(h.topScreen(), screen);
        // Comparing the whole list also fails on a second recorded action; -1 turns into an empty
        // list.
        QCOMPARE(h.screens.actionTypes, actionType < 0 ? QList<int>{} : QList<int>{actionType});
    }

    // The gate and the sleep tile's own check, tile by tile.
    void gate_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<int>("session");
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("screen"); // empty: the page stays
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("actionType");
        // The enum values travel through the table as int, and gate() turns them back into
        // Session.
        const int cloud = int(Session::Cloud), admin = int(Session::Admin),
                  out = int(Session::SignedOut);
        const QVariantMap asleep{{SettingsKeys::kBeingSleep, "1"}};
        const QVariantMap unreachable{{SettingsKeys::kUnreachableError, true},
                                      {SettingsKeys::kDiscoveryRouter, QVariant()}};
        // A sleeping router sends these tiles to the screen and action type 3 that tile 6 yields
        // in tiles(). Tile 6, the sleep tile, is left out of the loop.
        for (int tile : {0, 1, 2, 3, 4, 5, 7, 8})
            QTest::addRow("asleep, tile %d", tile)
                << asleep << cloud << tile << "SettingRouterSysVC"
                << "" << 3;
        QTest::newRow("not configured passes") << QVariantMap{{SettingsKeys::kHasConfig, "0"}}
                                               << cloud << 3 << "KivCheckSpeedViewController"
                                               << "" << -1;
        QTest::newRow("unreachable") << unreachable << cloud << 1 << ""
                                     << "error_router_unreachable" << -1;
        QTest::newRow("unreachable, sleep tile") << unreachable << cloud << 6 << ""
                                                 << "error_router_unreachable" << -1;
        // Two conditions at once pin down their order: with the network gone the login screen
        // opens, where unreachable alone gives a toast and keeps the page.
        QVariantMap offline = unreachable;
        offline.insert("<offline>", true);
        QTest::newRow("no network counts as signed out, also unreachable, sleep tile")
            << offline << cloud << 6 << "KivLoginViewController"
            << "" << -1;
        QTest::newRow("signed out") << QVariantMap{} << out << 2 << "KivLoginViewController"
                                    << "" << -1;
        QTest::newRow("no bound router")
            << QVariantMap{{SettingsKeys::kRidIrurBindRouterMac, QVariant()}} << cloud << 2
            << "KivUserBindVC"
            << "" << -1;
        QTest::newRow("no bound router, sleep tile")
            << QVariantMap{{SettingsKeys::kRidIrurBindRouterMac, QVariant()}} << cloud << 6
            << "KivUserBindVC"
            << "" << -1;
        // Differs from "no bound router" in the stored value alone: a MAC entry that is present
        // passes, while an invalid QVariant leads to the bind screen.
        QTest::newRow("bound MAC stored empty")
            << QVariantMap{{SettingsKeys::kRidIrurBindRouterMac, ""}} << cloud << 2
            << "HealthServiceViewController"
            << "" << -1;
        // The missing MAC that stops a cloud session does not stop an administrator.
        QTest::newRow("administrator without a bound router")
            << QVariantMap{{SettingsKeys::kRidIrurBindRouterMac, QVariant()}} << admin << 2
            << "HealthServiceViewController"
            << "" << -1;
        // Tile 4 is the album backup. The row gets past the gate, then the disk check shows a
        // toast and opens nothing.
        QTest::newRow("no disk, after the gate")
            << QVariantMap{{SettingsKeys::kHasDiskOrUsb, false}} << cloud << 4 << ""
            << "totast_no_usb" << -1;
        // Sleep is decided ahead of the disk: tile 0 needs a disk too, yet the result is the same
        // as in the asleep rows.
        QTest::newRow("no disk, asleep")
            << QVariantMap{{SettingsKeys::kHasDiskOrUsb, false}, {SettingsKeys::kBeingSleep, "1"}}
            << cloud << 0 << "SettingRouterSysVC"
            << "" << 3;
    }
    void gate() {
        QFETCH(QVariantMap, stored);
        QFETCH(int, session);
        QFETCH(int, tile);
        QFETCH(QString, screen);
        QFETCH(QString, toast);
        QFETCH(int, actionType);
        ToolViewController* tools = openTools(Session(session), stored);
        QVERIFY(tools);
        QTest::mouseClick(tools->tiles().at(tile), Qt::LeftButton);
        // An empty screen column means that the tools page must still be on top.
        QCOMPARE(h.topScreen(), screen.isEmpty() ? QStringLiteral("ToolViewController") : screen);
        QCOMPARE(h.screens.actionTypes, actionType < 0 ? QList<int>{} : QList<int>{actionType});
        if (!toast.isEmpty())
            QCOMPARE(h.lastToast(), platform::localized(toast));
    }

    // The title bar's buttons are not gated.
    void titleBar() {
        // Asleep is the state that diverts the tiles in gate(), so reaching the settings screen
        // shows that this button takes another path.
        ToolViewController* tools = openTools(Session::Cloud, {{SettingsKeys::kBeingSleep, "1"}});
        QVERIFY(tools);
        QTest::mouseClick(tools->titleBar()->rightButton(), Qt::LeftButton);
        QCOMPARE(h.topScreen(), QStringLiteral("KivSettingViewController"));
        // Popped without animation, so the next line can read the top screen at once.
        h.app->nav()->popViewController(false);
        QCOMPARE(h.top(), tools);
        QTest::mouseClick(tools->titleBar()->leftButton(), Qt::LeftButton);
        // Depth 1 is the home page alone.
        QCOMPARE(h.depth(), 1);
    }
};

VUZ_TEST_MAIN(TestToolsPage)
#include "tst_ToolsPage.moc"
