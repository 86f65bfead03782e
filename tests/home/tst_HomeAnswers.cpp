/*
 * Puts a home page in front of a simulated router and cloud and checks what their answers leave in
 * Env, labels and toasts. Each test takes a page from the shared harness, scripts an answer or
 * sets a fault, calls a request method or a status pass of the page, and requires h.answered()
 * before it reads the result. Harness and Env serve the whole run, so tests seed or remove the
 * keys they judge. Scripts live in local objects and end with them; faults and the manual clock
 * are reset after each test.
 */
#include "HomeTestKit.h"
#include "core/SettingsKeys.h"
#include "support/PeerPictures.h"

#include "api/VuzAvuruzApi.h"
#include "platform/system/Timing.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "shell/widgets/KivCircleButton.h"

#include <optional>

using hometest::HomeHarness;
using hometest::ScriptedCloudCall;
using hometest::ScriptedCommand;
using hometest::Session;

// Lets a fault be a column of a QTest table, as failingPortraitBacksOff_data() needs. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(sim::Fault)

namespace {

// Markers for the expected tables, not values an answer carries. statusParse() and discovery()
// replace kKeep by the value they seeded, so a key marked with it must also be in their "before"
// map; kNone is compared directly with what shown() returns for a missing key.
const QString kKeep = QStringLiteral("<keep>");
const QString kNone = QStringLiteral("<none>");
// Each path serves both as the key of a fault or script and as the filter on the request log, so
// the request that is made to fail is the one that is counted.
constexpr const char* kProfilePath = "/ucloud/https/encrypt/userinfo/getuserinfo.do";
constexpr const char* kPortraitPath = "/ucloud/user/portrait/download_portrait.do";

} // namespace

// What the home page makes of the answers of its requests.
class TestHomeAnswers : public QObject {
    Q_OBJECT

    HomeHarness h;
    // Set anew at the start of every test from h.home() or h.restart(); a test does not rely on
    // the page of the one before.
    KivMainViewController* page = nullptr;
    // Counts the rows of failingPortraitBacksOff() so far. It is a member because QTest calls that
    // function once per row on the same object.
    int m_rows = 0;

    static Env& env() { return Env::sharedEnv(); }

    // Reads a key as text, with kNone for a key that holds nothing. A stored empty string stays
    // empty, so "stored as empty" and "not stored" remain different results; a stored number 1
    // compares equal to "1".
    QString shown(const QString& key) {
        const QVariant v = env().getValueForKey(key);
        return v.isValid() ? v.toString() : kNone;
    }

private slots:
    // One start for all tests. If it fails, QTest skips the test functions, and the simulator's
    // own message tells why.
    void initTestCase() { QVERIFY2(h.start(), qPrintable(h.sim.error())); }
    // Runs after each test function and each data row, also when a failed check has left the test
    // early. Without it a fault set without once(), or a stopped clock, would reach into the next
    // test.
    void cleanup() {
        h.sim.faults().clear();
        platform::Timing::setManualClock(false);
    }
    void cleanupTestCase() { h.finish(); }

    // A status answer, read into Env and onto the page. "<keep>": the value
    // stored before stays; "<none>": nothing is stored.
    void statusParse_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QVariantMap>("answer");
        // Lists only the keys a row wants judged; changes to other keys do not fail it.
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QStringList>("labels"); // devices, d, h, min, up, up unit, down, down unit

        // Numbers may come as text or as integers. 1500 minutes are 1 day (1440), 1 hour and 0
        // minutes. 1023 stays in KB/s, while 2048 / 1024 becomes "2.00" MB/s. With network_status
        // "1" the wan_link of "0" is not looked at, so the network error is "0". No
        // platform_language was sent, which stores "CN".
        QTest::newRow("full answer")
            << false << QVariantMap{{"name", "Den"},          {"connect_terminal", 5},
                                    {"run_time", "1500"},     {"upload_speed", "1023"},
                                    {"download_speed", 2048}, {"new_version", "2.0"},
                                    {"old_version", "1.0"},   {"usb_id", "U1"},
                                    {"sleep_status", "2"},    {"password_24g_flag", "1"},
                                    {"password_5g_flag", 1},  {"network_status", "1"},
                                    {"wan_link", "0"},        {"store_status", "4"},
                                    {"has_config", "1"}}
            << QVariantMap{{SettingsKeys::kRouterName, "Den"},
                           {SettingsKeys::kNewVersion, "2.0"},
                           {SettingsKeys::kOldVersion, "1.0"},
                           {SettingsKeys::kUsbId, "U1"},
                           {SettingsKeys::kPlatformLanguage, "CN"},
                           {SettingsKeys::kBeingSleep, "2"},
                           {SettingsKeys::kWifiPassword2GError, "1"},
                           {SettingsKeys::kWifiPassword5GError, "1"},
                           {SettingsKeys::kRouterNetworkError, "0"},
                           {SettingsKeys::kRouterStoreError, "4"},
                           {SettingsKeys::kConfigError, "1"}}
            << QStringList{"5", "1", "1", "0", "1023", "KB/s\n上传速度", "2.00", "MB/s\n下载速度"};
        // Missing fields do not all behave alike: USB id, sleep state and new version keep their
        // old values, the Wi-Fi, storage and configuration flags are removed, and language and
        // network error fall back to "CN" and "0". The figures on the page go to 0.
        QTest::newRow("empty answer")
            << false << QVariantMap{}
            << QVariantMap{{SettingsKeys::kUsbId, kKeep},
                           {SettingsKeys::kBeingSleep, kKeep},
                           {SettingsKeys::kNewVersion, kKeep},
                           {SettingsKeys::kPlatformLanguage, "CN"},
                           {SettingsKeys::kWifiPassword5GError, kNone},
                           {SettingsKeys::kRouterNetworkError, "0"},
                           {SettingsKeys::kRouterStoreError, kNone},
                           {SettingsKeys::kConfigError, kNone}}
            << QStringList{"0", "0", "0", "0", "0", "KB/s\n上传速度", "0", "KB/s\n下载速度"};
        // Only when network_status is 0 does wan_link choose the error: "0" gives 1, "2" gives 3,
        // and other or missing values give 2, as this row and the three after it show.
        QTest::newRow("offline, cable unplugged")
            << false << QVariantMap{{"network_status", "0"}, {"wan_link", "0"}}
            << QVariantMap{{SettingsKeys::kRouterNetworkError, "1"}} << QStringList{};
        QTest::newRow("offline, WAN settings wrong")
            << false << QVariantMap{{"network_status", 0}, {"wan_link", "2"}}
            << QVariantMap{{SettingsKeys::kRouterNetworkError, "3"}} << QStringList{};
        QTest::newRow("offline, other WAN state")
            << false << QVariantMap{{"network_status", "0"}, {"wan_link", "5"}}
            << QVariantMap{{SettingsKeys::kRouterNetworkError, "2"}} << QStringList{};
        QTest::newRow("offline, no WAN state")
            << false << QVariantMap{{"network_status", "0"}}
            << QVariantMap{{SettingsKeys::kRouterNetworkError, "2"}} << QStringList{};
        // An empty text must not be converted to the number 0, or this answer would be taken for
        // an unplugged cable because of its wan_link "0".
        QTest::newRow("empty network state counts as online")
            << false << QVariantMap{{"network_status", ""}, {"wan_link", "0"}}
            << QVariantMap{{SettingsKeys::kRouterNetworkError, "0"}} << QStringList{};
        QTest::newRow("sleeping") << false << QVariantMap{{"sleep_status", "1"}}
                                  << QVariantMap{{SettingsKeys::kBeingSleep, "1"}} << QStringList{};
        QTest::newRow("awake") << false << QVariantMap{{"sleep_status", "0"}}
                               << QVariantMap{{SettingsKeys::kBeingSleep, "0"}} << QStringList{};
        // The USB id is missing here as in the empty answer, but this answer has other fields, so
        // the stored "U9" goes instead of staying. Sleep state "4" is stored as "0". 102400 / 1024
        // gives 100 MB/s, shown without decimals, and an answered speed of "0" shows as 1. In
        // English the figures get a leading blank and the unit text breaks at each word.
        QTest::newRow("English: blanks and one word per line")
            << true << QVariantMap{{"name", "Den"},
                                   {"run_time", 59},
                                   {"upload_speed", "102400"},
                                   {"download_speed", "0"},
                                   {"sleep_status", "4"},
                                   {"platform_language", "EN"}}
            << QVariantMap{{SettingsKeys::kUsbId, kNone},
                           {SettingsKeys::kBeingSleep, "0"},
                           {SettingsKeys::kPlatformLanguage, "EN"}}
            << QStringList{"0",    "0",
                           "0",    "59",
                           " 100", " MB/s\nUpload\nspeed",
                           " 1",   " KB/s\nDownload\nspeed"};
    }
    void statusParse() {
        QFETCH(bool, english);
        QFETCH(QVariantMap, answer);
        QFETCH(QVariantMap, stored);
        QFETCH(QStringList, labels);
        page = h.home(Session::Admin, english);
        QVERIFY(page);
        // Seeds old values, so that a kept value, a removed one and a default can be told apart: a
        // language of "EN" that turns into "CN", for example, shows that the default was really
        // written.
        const QVariantMap before{{SettingsKeys::kUsbId, "U9"},
                                 {SettingsKeys::kBeingSleep, "3"},
                                 {SettingsKeys::kNewVersion, "1.5"},
                                 {SettingsKeys::kWifiPassword5GError, "0"},
                                 {SettingsKeys::kPlatformLanguage, "EN"},
                                 {SettingsKeys::kRouterStoreError, "2"},
                                 {SettingsKeys::kConfigError, "0"}};
        // Seeded after the page is up, so these values replace whatever its opening stored under
        // the same keys.
        env().setDic(before);
        // Has to exist before the request goes out and stays in force until the function returns.
        ScriptedCommand status(h.sim, "router_status", sim::SimAnswer::ok(answer));
        page->loadRouterStatusInfo();
        QVERIFY(h.answered());

        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            const QString expected = it.value().toString();
            const QString key = it.key();
            QCOMPARE(shown(key.toLatin1().constData()),
                     expected == kKeep ? before.value(key).toString() : expected);
        }
        // The rows about network and sleep state judge Env alone and give no labels.
        if (labels.isEmpty())
            return;
        // The order is that of the "labels" column. The texts are compared as one list, so a
        // mismatch is reported by its index: index 4, for instance, is the upload figure.
        const QList<platform::Label*> views{
            page->promptNumLbl, page->dayLbl,       page->hourLbl,        page->minuteLbl,
            page->upXingNumLbl, page->upXingKBSLbl, page->downXingNumLbl, page->downXingKBSLbl};
        QStringList texts;
        for (platform::Label* v : views)
            texts << v->text();
        QCOMPARE(texts, labels);
    }

    // Labels keep their shape from one answer to the next.
    void unitLabelDoesNotGrow() {
        page = h.home(Session::Admin);
        QVERIFY(page);
        ScriptedCommand status(h.sim, "router_status", sim::SimAnswer::ok({{"upload_speed", "5"}}));
        // One answer would not show the fault this guards against: if the label's shown text were
        // the base for the next one, blanks and line breaks would pile up with each repeat. Three
        // equal answers must end in the text of the first.
        for (int i = 0; i < 3; ++i) {
            page->loadRouterStatusInfo();
            QVERIFY(h.answered());
        }
        QCOMPARE(page->upXingKBSLbl->text(), QStringLiteral(" KB/s\nUpload\nspeed"));
    }

    // A status answer's MAC becomes the bound router's when it is new.
    void boundRouterRule() {
        page = h.restart(Session::Admin);
        QVERIFY(page);
        // Coming on screen without a bound MAC: the first answer told the news.
        QCOMPARE(shown(SettingsKeys::kRidIrurBindRouterMac), h.sim.router().mac);
        // The number of router_base_info requests stands for "the page took on a new router". It
        // is 2 once the page has settled; below it must stay 2 for a known or missing MAC and
        // become 3 for a new one.
        QCOMPARE(h.count("router_base_info"), 2);
        // The toast is the localized prompt with the router's name put straight behind it.
        // Comparing the whole list also proves that the news was told once.
        const QString news = platform::localized("prompt_totast_use_new_relate_router");
        QCOMPARE(h.toasts(), QStringList{news + h.sim.router().name});

        // The script lives inside the lambda, so each call's answer has ended before the next one
        // is set up.
        auto answerWith = [&](const QVariantMap& fields) {
            ScriptedCommand status(h.sim, "router_status", sim::SimAnswer::ok(fields));
            page->loadRouterStatusInfo();
            QVERIFY(h.answered());
        };
        answerWith({{"name", "Den"}, {"mac", h.sim.router().mac}});
        QCOMPARE(h.count("router_base_info"), 2);
        // An answer without a MAC says nothing about the binding: it must neither clear the bound
        // MAC nor set off another base info request.
        answerWith({{"name", "Den"}});
        QCOMPARE(h.count("router_base_info"), 2);
        QCOMPARE(shown(SettingsKeys::kRidIrurBindRouterMac), h.sim.router().mac);

        // A MAC that differs from the bound one replaces it, is announced with the new name and
        // leads to one more base info request.
        answerWith({{"name", "Attic"}, {"mac", "AA:00:00:00:00:02"}});
        QCOMPARE(h.count("router_base_info"), 3);
        QCOMPARE(shown(SettingsKeys::kRidIrurBindRouterMac), QStringLiteral("AA:00:00:00:00:02"));
        QVERIFY(h.toasts().contains(news + "Attic"));
    }

    // A discovery answer of the page, over what an earlier one stored.
    void discovery_data() {
        QTest::addColumn<int>("kind"); // 0 answer, 1 no JSON, 2 HTTP 500, 3 dropped
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<QVariantMap>("stored");
        // Every field the page stores from a discovery answer. has_wan and has_config come as
        // numbers and are expected as the texts "0" and "1".
        const QVariantMap full{{"name", "VuzRouter"},
                               {"router_name", "Den"},
                               {"has_wan", 0},
                               {"terminal_mac", "02:00:00:00:00:09"},
                               {"file_entry", "10.0.0.1:81"},
                               {"has_config", 1},
                               {"sysentry", "10.0.0.1:80"},
                               {"router_id", "R9"},
                               {"mac", "AA:00:00:00:00:09"}};
        QTest::newRow("answer") << 0 << full
                                << QVariantMap{
                                       {SettingsKeys::kDiscoveryInitName, "VuzRouter"},
                                       {SettingsKeys::kDiscoveryRouterName, "Den"},
                                       {SettingsKeys::kDiscoveryHasWan, "0"},
                                       {SettingsKeys::kTerminalMac, "02:00:00:00:00:09"},
                                       {SettingsKeys::kFileEntry, "10.0.0.1:81"},
                                       {SettingsKeys::kHasConfig, "1"},
                                       {SettingsKeys::kSysEntry, "10.0.0.1:80"},
                                       {SettingsKeys::kRouterId, "R9"},
                                       {SettingsKeys::kDiscoveryRouter, "AA:00:00:00:00:09"}};
        // Three different rules for a missing field: without has_wan the flag becomes "1", without
        // terminal_mac the old value stays, and without mac the discovered router is removed
        // although the rest of the answer is stored.
        QVariantMap partial = full;
        partial.remove("mac");
        partial.remove("has_wan");
        partial.remove("terminal_mac");
        QTest::newRow("no mac, no WAN flag, no phone MAC")
            << 0 << partial
            << QVariantMap{{SettingsKeys::kDiscoveryHasWan, "1"},
                           {SettingsKeys::kTerminalMac, kKeep},
                           {SettingsKeys::kRouterId, "R9"},
                           {SettingsKeys::kDiscoveryRouter, kNone}};
        // A reply that arrives but is not JSON counts as an answer without fields: names and
        // addresses are cleared, the WAN flag becomes "1", and the terminal MAC stays.
        QTest::newRow("no JSON") << 1 << QVariantMap{}
                                 << QVariantMap{{SettingsKeys::kDiscoveryInitName, kNone},
                                                {SettingsKeys::kDiscoveryHasWan, "1"},
                                                {SettingsKeys::kTerminalMac, kKeep},
                                                {SettingsKeys::kSysEntry, kNone},
                                                {SettingsKeys::kDiscoveryRouter, kNone}};
        // A request that fails, by status or by transport, leaves the earlier values alone, in
        // contrast to the unreadable reply above. The discovered router is dropped in both cases,
        // since nothing has confirmed it.
        const QVariantMap untouched{{SettingsKeys::kDiscoveryInitName, kKeep},
                                    {SettingsKeys::kSysEntry, kKeep},
                                    {SettingsKeys::kTerminalMac, kKeep},
                                    {SettingsKeys::kDiscoveryRouter, kNone}};
        QTest::newRow("HTTP 500") << 2 << full << untouched;
        QTest::newRow("dropped") << 3 << full << untouched;
    }
    void discovery() {
        QFETCH(int, kind);
        QFETCH(QVariantMap, answer);
        QFETCH(QVariantMap, stored);
        page = h.home(Session::Admin);
        QVERIFY(page);
        const QVariantMap before{{SettingsKeys::kDiscoveryInitName, "OLD"},
                                 {SettingsKeys::kSysEntry, h.routerAddress()},
                                 {SettingsKeys::kTerminalMac, "02:00:00:00:00:01"},
                                 {SettingsKeys::kDiscoveryRouter, "OLD"}};
        env().setDic(before);
        h.setDiscoveryAnswer(answer);
        // An optional, so that the script exists for kind 1 only and can be ended before the
        // second discovery below.
        std::optional<ScriptedCommand> portal;
        if (kind == 1)
            portal.emplace(h.sim, "discovery",
                           sim::SimAnswer::bytes("<html>portal</html>", "text/html"),
                           sim::RouterService::Discovery);
        // once() spends the fault on the first request, so the discovery that restores the normal
        // state further down is not hit by it.
        if (kind == 2)
            h.sim.faults().set("discovery", sim::Fault::status(500).once());
        if (kind == 3)
            h.sim.faults().set("discovery", sim::Fault::dropped().once());
        page->discoveryAndUpdate();
        QVERIFY(h.answered());
        // The result is copied first and compared at the very end. QCOMPARE leaves the function at
        // the first mismatch; comparing here would let a failing row pass its changed discovery
        // answer on to later tests.
        QVariantMap seen;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            seen.insert(it.key(), shown(it.key().toLatin1().constData()));

        // The simulated router again, for what follows.
        portal.reset();
        // Setting the default answer is not enough: Env still holds the row's values until another
        // discovery has overwritten them.
        h.setDiscoveryAnswer(h.defaultDiscovery());
        page->discoveryAndUpdate();
        QVERIFY(h.answered());

        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            const QString expected = it.value().toString();
            QCOMPARE(seen.value(it.key()).toString(),
                     expected == kKeep ? before.value(it.key()).toString() : expected);
        }
    }

    // Only a JSON object speaks about the router's abilities and model.
    void baseInfo() {
        page = h.home(Session::Admin);
        QVERIFY(page);
        {
            // The model is stored in capitals whatever the router sends.
            // KivStatusScene::routerPicture() matches it exactly, so "zt1" stored as it came would
            // lose the ZT1 its own picture.
            ScriptedCommand info(h.sim, "router_base_info",
                                 sim::SimAnswer::ok({{"has_disk", "0"}, {"model", "zt1"}}));
            page->loadRouterBaseInfo();
            QVERIFY(h.answered());
        }
        QCOMPARE(shown(SettingsKeys::kModel), QStringLiteral("ZT1"));
        QVERIFY(!env().getBoolForKey(SettingsKeys::kHasDisk));

        // A login page sent with a success status must leave model and disk flag as the last real
        // answer set them; read as an object without fields, it would wipe them.
        ScriptedCommand portal(h.sim, "router_base_info",
                               sim::SimAnswer::bytes("<html>login</html>", "text/html"));
        page->loadRouterBaseInfo();
        QVERIFY(h.answered());
        QCOMPARE(shown(SettingsKeys::kModel), QStringLiteral("ZT1"));
        QVERIFY(!env().getBoolForKey(SettingsKeys::kHasDisk));
    }

    // An answer with an error code stores and shows nothing; the relay's
    // "unreachable" turns into code 6 at the next pass.
    void statusErrors() {
        page = h.home(Session::Cloud);
        QVERIFY(page);
        page->updateUserStatusMark();
        const QString devices = page->promptNumLbl->text();
        // Removed first, so that anything the failing answer stored would show up as a value other
        // than kNone.
        env().removeItemForKey(SettingsKeys::kRouterNetworkError);
        h.sim.faults().set("router_status", sim::Fault::code("30001").once());
        page->loadRouterStatusInfo();
        QVERIFY(h.answered());
        QCOMPARE(shown(SettingsKeys::kRouterNetworkError), kNone);
        QCOMPARE(page->promptNumLbl->text(), devices);
        QVERIFY(h.toasts().isEmpty());

        env().removeItemForKey(SettingsKeys::kDiscoveryRouter); // through the relay from now on
        // The relay's code only sets the unreachable flag when the answer comes in. The page's
        // status code follows at the next updateUserStatusMark(), which is why the flag and the
        // code are checked on either side of that call.
        h.sim.faults().set("router_status", sim::Fault::relayCode("31028").once());
        page->loadRouterStatusInfo();
        QVERIFY(h.answered());
        // Proves that the request really took the relay; on the direct way the rest of this test
        // would say nothing about relay codes.
        QCOMPARE(h.sim.log().last().path, QString(VuzAvuruzApi::kRelayPath));
        QVERIFY(env().getBoolForKey(SettingsKeys::kUnreachableError));
        page->updateUserStatusMark();
        QCOMPARE(page->getRouterStatusCode(), 6);
        QVERIFY(h.toasts().isEmpty());

        // The next relayed answer without a code clears the flag.
        page->loadRouterStatusInfo();
        QVERIFY(h.answered());
        page->updateUserStatusMark();
        QCOMPARE(page->getRouterStatusCode(), 0);
    }

    // Right after a bind the next status answer brings the bound router: the
    // bind label says so at once, not a scene pass or two later.
    void bindLabelAfterABind() {
        page = h.restart(Session::Cloud);
        QVERIFY(page);
        // Takes the page back to the state of an account without a router. The pass that follows
        // must show "unbound" first, otherwise the later change of the label would prove nothing.
        env().removeItemForKey(SettingsKeys::kRidIrurBindRouterMac);
        page->updateUserStatusMark();
        QCOMPARE(page->bindLbl->text(), platform::localized("status_router_unbound"));
        // There is deliberately no updateUserStatusMark() between this answer and the check of the
        // label: the answer itself has to refresh it, and a pass in between would hide a missing
        // refresh.
        page->loadRouterStatusInfo();
        QVERIFY(h.answered());
        QCOMPARE(shown(SettingsKeys::kRidIrurBindRouterMac), h.sim.router().mac);
        QCOMPARE(page->bindLbl->text(), platform::localized("status_router_already_bind"));
        // 8 is the scene's code for "no router bound"; it must be gone together with the label.
        QVERIFY(page->getRouterStatusCode() != 8);
    }

    // The account's other router, which the cloud cannot reach: the page
    // drops the figures of the router it spoke for, says the router cannot be
    // reached, and its entries say the same; the bound router stays. When the
    // account's router is the one at home again, its figures come back.
    void anotherBoundRouter() {
        page = h.restart(Session::Cloud);
        QVERIFY(page);
        QCOMPARE(page->promptNumLbl->text(), QStringLiteral("3"));
        const QString cottage = QStringLiteral("AA:BB:CC:00:99:88");
        // Changes the binding on both sides, in the simulated cloud's account and in Env, since
        // the two have to name the same router. The simulator's lock covers just the write to its
        // own state and is released before Env is touched.
        auto relate = [&](const QString& mac) {
            {
                std::lock_guard guard(h.sim.stateLock());
                h.sim.cloud().accounts[HomeHarness::cloudAccount()].boundMac = mac;
            }
            env().updateObject(mac, SettingsKeys::kRidIrurBindRouterMac);
        };
        relate(cottage);
        // The figures must go at this pass already, before any request for the other router has
        // been sent or has failed.
        page->updateUserStatusMark();
        QCOMPARE(page->promptNumLbl->text(), QStringLiteral("0"));
        QCOMPARE(page->dayLbl->text(), QStringLiteral("0"));
        page->loadRouterStatusInfo();
        QVERIFY(h.answered());
        // The simulated router at home is still there, but a request for another router has to go
        // through the relay. The log is filtered by command because other requests may have come
        // later.
        QCOMPARE(h.sim.log().withCommand("router_status").last().path,
                 QString(VuzAvuruzApi::kRelayPath));
        page->updateUserStatusMark();
        QCOMPARE(page->getRouterStatusCode(), 6);
        QCOMPARE(page->errorTextLbl->text(), platform::localized("error_router_unreachable"));
        // The router at home must not take the place of the one the account is bound to, even
        // though that one cannot be reached.
        QCOMPARE(shown(SettingsKeys::kRidIrurBindRouterMac), cottage);
        QCOMPARE(page->bindLbl->text(), platform::localized("status_router_already_bind"));
        // The entry answers with a toast instead of opening its page; a depth of 1 shows that
        // nothing was put on top of the home page.
        page->onMainPageTerminalBntPress();
        QCOMPARE(h.lastToast(), platform::localized("error_router_unreachable"));
        QCOMPARE(h.depth(), 1);

        relate(h.sim.router().mac);
        // The figures return with the answer, the status code only with the pass after it.
        page->loadRouterStatusInfo();
        QVERIFY(h.answered());
        QCOMPARE(page->promptNumLbl->text(), QStringLiteral("3"));
        page->updateUserStatusMark();
        QCOMPARE(page->getRouterStatusCode(), 0);
    }

    // The nickname: asked once while none is stored, stored only from a
    // readable answer without an error code; where none came, asked again
    // when the page next comes on screen.
    void profile_data() {
        QTest::addColumn<int>("kind"); // 0 nickname, 1 none, 2 error code, 3 no JSON, 4 dropped
        // "@" stands for the account name here and in the next column. A stored single blank is
        // the mark for "asked, nothing came"; KivUserMark does not ask again while it is there.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("stored");
        QTest::newRow("nickname") << 0 << "Neo"
                                  << "Neo";
        // A readable answer with an empty nickname is a result, too: the account name is stored in
        // its place, so the page has no reason to ask again.
        QTest::newRow("no nickname: the account") << 1 << "@"
                                                  << "@";
        QTest::newRow("error code") << 2 << "@"
                                    << " ";
        QTest::newRow("no JSON") << 3 << "@"
                                 << " ";
        QTest::newRow("dropped") << 4 << "@"
                                 << " ";
    }
    void profile() {
        QFETCH(int, kind);
        QFETCH(QString, label);
        QFETCH(QString, stored);
        page = h.home(Session::Cloud);
        QVERIFY(page);
        {
            std::lock_guard guard(h.sim.stateLock());
            h.sim.cloud().accounts[HomeHarness::cloudAccount()].nickname = kind == 0 ? "Neo" : "";
        }
        // Set without once(), as is the dropped fault below, so it holds for both passes until the
        // faults are cleared; a second request would fail as well and show up in the count.
        if (kind == 2)
            h.sim.faults().set(kProfilePath, sim::Fault::relayCode("30001"));
        std::optional<ScriptedCloudCall> notJson;
        if (kind == 3)
            notJson.emplace(
                h.sim, "userinfo/getuserinfo.do",
                [](const sim::SimCall&) { return sim::SimAnswer::bytes("not json", "text/plain"); },
                false);
        if (kind == 4)
            h.sim.faults().set(kProfilePath, sim::Fault::dropped());
        // Without a stored nickname the next pass asks for the profile. The count is taken right
        // after this, so earlier requests of the page do not matter.
        env().removeItemForKey(SettingsKeys::kRidIrurNickname);
        const auto asked = h.sim.log().withPath(kProfilePath).size();
        page->updateUserStatusMark();
        QVERIFY(h.answered());
        // The second pass finds either the nickname or the blank and must not ask; that is why the
        // log may grow by exactly one over the two passes.
        page->updateUserStatusMark();
        QVERIFY(h.answered());

        const auto askedFirst = asked + 1;
        QCOMPARE(h.sim.log().withPath(kProfilePath).size(), askedFirst);
        const QString account = HomeHarness::cloudAccount();
        QCOMPARE(page->userStatusLbl->text(), label == "@" ? account : label);
        QCOMPARE(shown(SettingsKeys::kRidIrurNickname), stored == "@" ? account : stored);

        // Back on screen with the cloud answering, the page asks again only
        // where no nickname came; the cloud's profile has none, so the account
        // stands for it.
        h.sim.faults().clear();
        notJson.reset();
        // Coming on screen is what turns the blank into a new request; the passes above left it
        // alone. For kinds 2 to 4 the cloud's nickname is empty, so the account name ends up
        // stored.
        page->viewWillAppear(false);
        QVERIFY(h.answered());
        const bool again = stored == " ";
        QCOMPARE(h.sim.log().withPath(kProfilePath).size(), askedFirst + (again ? 1 : 0));
        if (again)
            QCOMPARE(shown(SettingsKeys::kRidIrurNickname), account);
    }

    // The portrait: asked by the id's first part, kept under the whole id.
    void portrait() {
        // The part before the underscore goes into the request, the whole id names the cached
        // file. An id with another second part is therefore another cache entry.
        const QString id = QStringLiteral("P7_1700000000");
        page = h.home(Session::Cloud);
        QVERIFY(page);
        const QByteArray picture = vuztest::pngBytes(8, 8);
        // The script below captures this by reference, so assigning to it changes the next reply
        // without a new script. It has to be declared before the script, which then ends first.
        QByteArray answer = "not a picture";
        ScriptedCloudCall download(
            h.sim, kPortraitPath,
            [&answer](const sim::SimCall&) { return sim::SimAnswer::bytes(answer, "image/png"); },
            true);
        // Both levels are emptied; a picture left on disk by an earlier run would be shown without
        // a request, and the counts below would be off.
        platform::ImageCache::shared().clearDisk();
        platform::ImageCache::shared().clearMemory();

        // From here time moves only through advance(), so the wait after a failure cannot run out
        // by itself while the test is working.
        platform::Timing::setManualClock(true);
        env().updateObject(id, SettingsKeys::kRidIrurPortraitId);
        auto asked = [&] { return int(h.sim.log().withPath(kPortraitPath).size()); };
        const int before = asked();
        page->updateUserStatusMark();
        QVERIFY(h.answered());
        QCOMPARE(asked(), before + 1);
        QCOMPARE(h.sim.log().withPath(kPortraitPath).last().json().value("portrait_id"),
                 QVariant("P7"));
        // Not a picture: the blue head, nothing cached; asked again only
        // once the wait after a failure has passed.
        QCOMPARE(page->userIconBtn->backgroundImage(), platform::imageNamed("main_top_head_blue"));
        QVERIFY(!platform::ImageCache::shared().diskImageExists(id));
        page->updateUserStatusMark();
        QVERIFY(h.answered());
        QCOMPARE(asked(), before + 1);

        answer = picture;
        // Moving on by exactly the first wait must be enough for the next try.
        platform::Timing::advance(KivRetryBackoff::kFirstWaitMs);
        page->updateUserStatusMark();
        QVERIFY(h.answered());
        QCOMPARE(asked(), before + 2);
        QVERIFY(platform::ImageCache::shared().diskImageExists(id));
        QFile file(platform::ImageCache::shared().cachePath(id));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds the bytes as they were downloaded, not a picture encoded anew.
        QCOMPARE(file.readAll(), picture);

        // Found in the cache: shown, not asked for again.
        platform::ImageCache::shared().clearMemory();
        page->updateUserStatusMark();
        QVERIFY(h.answered());
        QCOMPARE(asked(), before + 2);
        // The test picture is red at this point, so the pixel tells it from the blue head. With
        // the memory cache emptied just before, it can only have come from disk.
        QCOMPARE(page->userIconBtn->backgroundImage().pixelColor(0, 0), QColor(Qt::red));
    }

    // A portrait that keeps failing is asked for after waits that double
    // (the page's passes come every 2 s), not on every pass; the waits count
    // from each failure, of whatever kind.
    void failingPortraitBacksOff_data() {
        QTest::addColumn<sim::Fault>("fault");
        // The rows fail at different stages: no reply at all, an error status, a body that is no
        // picture, and a real PNG that is one pixel wider than the loader's limit. All four must
        // lead to the same waits.
        QTest::newRow("transport failure") << sim::Fault::dropped();
        QTest::newRow("status 500") << sim::Fault::status(500);
        QTest::newRow("no picture") << sim::Fault::rawBody("<html>busy</html>");
        QTest::newRow("wider than the cap") << sim::Fault::rawBody(
            vuztest::pngBytes(platform::ImageLoader::Limits().maxSide + 1, 8));
    }
    void failingPortraitBacksOff() {
        QFETCH(sim::Fault, fault);
        page = h.home(Session::Cloud);
        QVERIFY(page);
        platform::ImageCache::shared().clearDisk();
        platform::ImageCache::shared().clearMemory();
        platform::Timing::setManualClock(true);
        // No once() here: every attempt of the 60 simulated seconds has to fail.
        h.sim.faults().set(kPortraitPath, fault);
        QList<int> attemptedAt;
        h.sim.log().clear();
        // A portrait of its own per row: the page remembers how the last one fared.
        const QString id = QStringLiteral("P9_%1").arg(++m_rows);
        env().updateObject(id, SettingsKeys::kRidIrurPortraitId);
        // 31 passes, 2000 ms apart, from 0 to 60000. The end is included so that the fifth attempt
        // still falls within the loop.
        for (int at = 0; at <= 60000; at += 2000) {
            const int asked = int(h.sim.log().withPath(kPortraitPath).size());
            page->updateUserStatusMark();
            QVERIFY(h.answered());
            // The log grows only when this pass sent a portrait request; its simulated time is
            // noted.
            if (h.sim.log().withPath(kPortraitPath).size() > asked)
                attemptedAt << at;
            platform::Timing::advance(2000);
        }
        // The gaps are 4, 8, 16 and 32 s: 0 + 4 = 4, 4 + 8 = 12, 12 + 16 = 28, 28 + 32 = 60. A
        // limit on the waits below 32 s or a wait counted from the first failure would change this
        // list.
        QCOMPARE(attemptedAt, (QList<int>{0, 4000, 12000, 28000, 60000}));
        QCOMPARE(page->userIconBtn->backgroundImage(), platform::imageNamed("main_top_head_blue"));
        QVERIFY(!platform::ImageCache::shared().diskImageExists(id));
        // Takes the id away and runs one more pass, so the page sees that there is no portrait to
        // ask for before the next row begins.
        env().removeItemForKey(SettingsKeys::kRidIrurPortraitId);
        page->updateUserStatusMark();
    }
};

// The class is declared in a .cpp file, so the code moc makes for its Q_OBJECT has to be included
// after it.
VUZ_TEST_MAIN(TestHomeAnswers)
#include "tst_HomeAnswers.moc"
