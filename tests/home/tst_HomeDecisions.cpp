/*
 * Checks the rules by which the home page turns stored values into a status code, pictures, texts,
 * requests and next screens, as plain calls without a page, Env or network. Each table row fills
 * an input, calls one decision and compares the result. The decisions hang together through the
 * status code: KivStatusScene produces it, and the user mark, the router picture action and the
 * feature gate take it as input, so a number changed in one place has to change in all tables.
 * Rows share no state; even the poll schedule is made anew for each.
 */
#include "support/TestMain.h"

#include "core/SettingsKeys.h"
#include "home/KivFeatureGate.h"
#include "home/KivHomeAnswers.h"
#include "home/KivPollSchedule.h"
#include "home/KivRouterPictureAction.h"
#include "home/KivStatusScene.h"
#include "home/KivUserMark.h"
#include "platform/ui/Localized.h"

// The home page's decisions, from stored values to what shows and opens.
class TestHomeDecisions : public QObject {
    Q_OBJECT

    using Scene = KivStatusScene;
    using Step = KivFeatureGate::Step;

    // Stored values by their Env keys; "remote", "admin", "token" and
    // "unreachable" stand for the session and mode.
    static Scene::Input sceneInput(const QVariantMap& v) {
        // A key the row does not name becomes a null text, while a key given as "" stays an empty
        // one, as a value stored empty would.
        auto text = [&](const QString& key) {
            return v.contains(key) ? v.value(key).toString() : QString();
        };
        Scene::Input in;
        in.wifiPassword24 = text(SettingsKeys::kWifiPassword2GError);
        in.wifiPassword5 = text(SettingsKeys::kWifiPassword5GError);
        in.networkError = text(SettingsKeys::kRouterNetworkError);
        in.storeError = text(SettingsKeys::kRouterStoreError);
        in.sleep = text(SettingsKeys::kBeingSleep);
        in.unreachable = v.value("unreachable").toBool();
        in.remote = v.value("remote").toBool();
        in.admin = v.value("admin").toBool();
        // A row stands for a signed-in user unless it says otherwise.
        in.hasToken = v.value("token", true).toBool();
        in.configError = text(SettingsKeys::kConfigError);
        in.hasConfig = text(SettingsKeys::kHasConfig);
        in.discoveredRouter = text(SettingsKeys::kDiscoveryRouter);
        // A row for a cloud user gets the bound MAC "AA" by default; without it, every row about
        // another check would end in code 8. An administrator gets none, which the scene must
        // accept. A row that gives the key itself, even as "", keeps its own value.
        in.boundRouter = v.contains(SettingsKeys::kRidIrurBindRouterMac)
                             ? text(SettingsKeys::kRidIrurBindRouterMac)
                             : (v.value("admin").toBool() ? QString() : QStringLiteral("AA"));
        return in;
    }

private slots:
    void scene_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<int>("code");
        // A key in the table "Localizable", or "table:key" for a text from another one. Empty
        // where nothing is wrong.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("circle");
        QTest::addColumn<QString>("network");

        const QString blue = "main_circle_bg_blue", orange = "main_circle_bg_orange",
                      green = "main_circle_bg_green";
        const QString netGreen = "main_circle_net_green", netOrange = "main_circle_net_orange";
        // Missing values are no errors: with nothing stored the scene has code 0 and no text.
        QTest::newRow("nothing stored") << QVariantMap{} << 0 << "" << blue << netGreen;
        QTest::newRow("no password on either band")
            << QVariantMap{{SettingsKeys::kWifiPassword2GError, "0"},
                           {SettingsKeys::kWifiPassword5GError, "0"}}
            << 2 << "status_no_wifi_password" << orange << netGreen;
        // Only the band that reported "0" is named. The missing 5 GHz value does not count as "no
        // password", or the text would be the one for both bands.
        QTest::newRow("2.4 GHz without, 5 GHz missing")
            << QVariantMap{{SettingsKeys::kWifiPassword2GError, "0"}} << 2
            << "status_no_24g_wifi_password" << orange << netGreen;
        // The blank before the 0 is on purpose: the value is read as a number, so " 0" means the
        // same as "0".
        QTest::newRow("5 GHz without") << QVariantMap{{SettingsKeys::kWifiPassword2GError, "1"},
                                                      {SettingsKeys::kWifiPassword5GError, " 0"}}
                                       << 2 << "status_no_5g_wifi_password" << orange << netGreen;
        // The checks run in a fixed order and a later failure replaces the code of an earlier one:
        // here 3 takes the place of 2. The orange network picture belongs to code 3.
        QTest::newRow("cable unplugged beats the passwords")
            << QVariantMap{{SettingsKeys::kWifiPassword2GError, "0"},
                           {SettingsKeys::kWifiPassword5GError, "0"},
                           {SettingsKeys::kRouterNetworkError, "1"}}
            << 3 << "status_router_cable_disconnect" << orange << netOrange;
        QTest::newRow("no internet") << QVariantMap{{SettingsKeys::kRouterNetworkError, "2"}} << 3
                                     << "internet_bug" << orange << netOrange;
        QTest::newRow("WAN settings wrong")
            << QVariantMap{{SettingsKeys::kRouterNetworkError, "3"}} << 3
            << "status_router_network_config_error" << orange << netOrange;
        QTest::newRow("online") << QVariantMap{{SettingsKeys::kRouterNetworkError, "0"}} << 0 << ""
                                << blue << netGreen;
        QTest::newRow("storage broken") << QVariantMap{{SettingsKeys::kRouterStoreError, "0"}} << 4
                                        << "status_router_store_break" << orange << netGreen;
        // An empty storage state must not be read as the number 0, which would mean broken storage
        // and code 4.
        QTest::newRow("storage empty is fine")
            << QVariantMap{{SettingsKeys::kRouterStoreError, ""}} << 0 << "" << blue << netGreen;
        QTest::newRow("storage 3 is fine")
            << QVariantMap{{SettingsKeys::kRouterStoreError, "3"}} << 0 << "" << blue << netGreen;
        QTest::newRow("storage recovering")
            << QVariantMap{{SettingsKeys::kRouterStoreError, "2"}} << 9
            << "status_router_store_recover" << orange << netGreen;
        QTest::newRow("storage error") << QVariantMap{{SettingsKeys::kRouterStoreError, "4"}} << 10
                                       << "ErrorCodes:31026" << orange << netGreen;
        QTest::newRow("disk write-protected")
            << QVariantMap{{SettingsKeys::kRouterStoreError, "10"}} << 11
            << "status_router_external_write_protect" << orange << netGreen;
        // Only the leading digits count, so "11abc" is taken as 11.
        QTest::newRow("disk broken") << QVariantMap{{SettingsKeys::kRouterStoreError, "11abc"}}
                                     << 12 << "status_router_external_break" << orange << netGreen;
        // Sleep is checked after storage, so code 5 replaces code 4.
        QTest::newRow("asleep beats broken storage")
            << QVariantMap{{SettingsKeys::kRouterStoreError, "0"}, {SettingsKeys::kBeingSleep, "1"}}
            << 5 << "error_router_waitting" << orange << netGreen;
        QTest::newRow("asleep, state 3") << QVariantMap{{SettingsKeys::kBeingSleep, "3"}} << 5
                                         << "error_router_waitting" << orange << netGreen;
        // Code 1 is the one state with the green circle: the Wi-Fi is off as planned, which is not
        // shown as an error.
        QTest::newRow("Wi-Fi off by the schedule")
            << QVariantMap{{SettingsKeys::kBeingSleep, "2"}} << 1 << "status_wifi_already_close"
            << green << netGreen;
        QTest::newRow("sleep text 4 is awake")
            << QVariantMap{{SettingsKeys::kBeingSleep, "4"}} << 0 << "" << blue << netGreen;
        QTest::newRow("unreachable through the relay")
            << QVariantMap{{"unreachable", true}, {"remote", true}} << 6
            << "error_router_unreachable" << orange << netGreen;
        // The unreachable flag comes from the relay, so it means nothing while the page talks to
        // the router directly.
        QTest::newRow("unreachable flag on the local network")
            << QVariantMap{{"unreachable", true}} << 0 << "" << blue << netGreen;
        QTest::newRow("not configured beats unreachable")
            << QVariantMap{{"unreachable", true},
                           {"remote", true},
                           {SettingsKeys::kConfigError, "0"}}
            << 7 << "status_router_no_init" << orange << netGreen;
        // On the local network discovery's flag decides, even where the status answer says the
        // router is configured. It counts only with a discovered router, as the next row shows.
        QTest::newRow("local: discovery's flag of a discovered router")
            << QVariantMap{{SettingsKeys::kHasConfig, "0"},
                           {SettingsKeys::kDiscoveryRouter, "AA"},
                           {SettingsKeys::kConfigError, "1"}}
            << 7 << "status_router_no_init" << orange << netGreen;
        QTest::newRow("local: no discovered router, no code 7")
            << QVariantMap{{SettingsKeys::kHasConfig, "0"}} << 0 << "" << blue << netGreen;
        // The same stored "0" from discovery is ignored in remote mode, where only the flag of the
        // status answer is read, and that one is missing here.
        QTest::newRow("remote reads the status answer's flag")
            << QVariantMap{{"remote", true},
                           {SettingsKeys::kHasConfig, "0"},
                           {SettingsKeys::kDiscoveryRouter, "AA"}}
            << 0 << "" << blue << netGreen;
        QTest::newRow("cloud user, bound MAC empty")
            << QVariantMap{{SettingsKeys::kRidIrurBindRouterMac, ""}} << 8
            << "status_router_no_bind" << orange << netGreen;
        // The bound router is checked last, so 8 replaces 3. The network picture is green again
        // although the stored network error is "1": it follows the final code, not the stored
        // value.
        QTest::newRow("not bound beats everything before")
            << QVariantMap{{SettingsKeys::kRouterNetworkError, "1"},
                           {SettingsKeys::kRidIrurBindRouterMac, ""}}
            << 8 << "status_router_no_bind" << orange << netGreen;
        QTest::newRow("administrator needs no bound router")
            << QVariantMap{{"admin", true}} << 0 << "" << blue << netGreen;
        // The empty MAC that gives a signed-in cloud user code 8 has no effect without a token.
        QTest::newRow("signed out needs no bound router")
            << QVariantMap{{"token", false}, {SettingsKeys::kRidIrurBindRouterMac, ""}} << 0 << ""
            << blue << netGreen;
    }
    void scene() {
        QFETCH(QVariantMap, stored);
        QFETCH(QString, text);
        const Scene s = Scene::evaluate(sceneInput(stored));
        QTEST(s.code, "code");
        // "ErrorCodes:31026" gives the table "ErrorCodes" and the key "31026". A text without a
        // colon is all key, since the last section is then the whole text.
        const QString table = text.contains(':') ? text.section(':', 0, 0) : "Localizable";
        const QString key = text.section(':', -1);
        QCOMPARE(s.textKey, key);
        QCOMPARE(s.text(), key.isEmpty() ? QString() : platform::localized(key, table));
        // Ties the two results together: a code without a counted error, or a counted error
        // without a code, would be a contradiction.
        QCOMPARE(s.errorCount > 0, s.code != 0);
        QTEST(s.circlePicture(), "circle");
        QTEST(s.networkPicture(), "network");
        // Only a network fault turns the line orange; the circle is orange for other errors, too.
        QCOMPARE(s.linePicture(),
                 s.code == 3 ? "main_circle_line_orange.png" : "main_circle_line.png");
        QCOMPARE(s.iconPicture(), s.code == 0   ? QString()
                                  : s.code == 1 ? "main_circle_icon_sleep"
                                                : "main_circle_icon_error");
    }

    void sceneCountsEveryFailedCheck() {
        // Four checks fail: 2.4 GHz password, network, storage and sleep. The count takes in all
        // four, while the code is that of the last one, 1. The code is thus neither the highest
        // number nor the first failure.
        const Scene s = Scene::evaluate(sceneInput({{SettingsKeys::kWifiPassword2GError, "0"},
                                                    {SettingsKeys::kRouterNetworkError, "2"},
                                                    {SettingsKeys::kRouterStoreError, "0"},
                                                    {SettingsKeys::kBeingSleep, "2"}}));
        QCOMPARE(s.code, 1);
        QCOMPARE(s.errorCount, 4);
    }

    void routerPicture_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("picture");
        QTest::newRow("ZT1") << "ZT1"
                             << "router_ZT1";
        QTest::newRow("ZT3") << "ZT3"
                             << "main_circle_router";
        // The comparison is exact. It relies on the model having been put into capitals when it
        // was stored from the base info answer.
        QTest::newRow("lower case") << "zt1"
                                    << "main_circle_router";
        QTest::newRow("none") << QString() << "main_circle_router";
    }
    void routerPicture() {
        QFETCH(QString, model);
        QTEST(Scene::routerPicture(model), "picture");
    }

    void userMark_data() {
        QTest::addColumn<int>("who"); // 0 signed out, 1 administrator, 2 cloud user
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("portraitId");
        QTest::addColumn<int>("previousCode");
        // A leading "@" marks a localization key; other texts are expected as they stand.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("bind"); // empty: hidden
        QTest::addColumn<bool>("askProfile");
        QTest::addColumn<QString>("portraitRequest");

        const QString bound = "status_router_already_bind";
        // Nickname and portrait id may still be stored from an earlier session. Signed out,
        // neither is used: the label asks to log in and no portrait is requested.
        QTest::newRow("signed out") << 0 << false << "Bob"
                                    << "p1" << 0 << "@user_please_login"
                                    << "main_top_head_gray"
                                    << "" << false << "";
        // An administrator has no cloud account, so even the "not bound" code 8 shows no bind
        // label, and the stored portrait id sets off no request.
        QTest::newRow("administrator") << 1 << true << QString() << "p1" << 8 << "admin"
                                       << "main_top_head_blue"
                                       << "" << false << "";
        QTest::newRow("no nickname: ask once")
            << 2 << false << QString() << QString() << 0 << "user@example.com"
            << "main_top_head_blue" << bound << true << "";
        QTest::newRow("empty nickname: ask once")
            << 2 << false << "" << QString() << 0 << "user@example.com"
            << "main_top_head_blue" << bound << true << "";
        // The single blank is stored while the profile is being asked for. It stops further
        // requests, and the label shows the account rather than a blank.
        QTest::newRow("placeholder while asking")
            << 2 << false << " " << QString() << 0 << "user@example.com"
            << "main_top_head_blue" << bound << false << "";
        // Only a lone blank is the placeholder. A nickname that merely begins with one is shown
        // unchanged and not trimmed.
        QTest::newRow("nickname with blanks") << 2 << false << " Bo b" << QString() << 0 << " Bo b"
                                              << "main_top_head_blue" << bound << false << "";
        QTest::newRow("portrait id of two parts") << 2 << true << "Bob"
                                                  << "P7_1700000000" << 0 << "Bob"
                                                  << "main_top_head_blue" << bound << false << "P7";
        // An id without an underscore is requested as a whole. Code 8 is what switches the bind
        // label to "unbound".
        QTest::newRow("not bound") << 2 << false << "Bob"
                                   << "P7" << 8 << "Bob"
                                   << "main_top_head_blue"
                                   << "status_router_unbound" << false << "P7";
    }
    void userMark() {
        QFETCH(int, who);
        QFETCH(bool, remote);
        QFETCH(QString, label);
        QFETCH(QString, bind);
        QFETCH(QString, portraitId);
        KivUserMark::Input in;
        in.logined = who != 0;
        in.admin = who == 1;
        in.remote = remote;
        QFETCH(QString, nickname);
        in.nickname = nickname;
        in.account = who == 1 ? "admin" : "user@example.com";
        in.portraitId = portraitId;
        QFETCH(int, previousCode);
        in.previousCode = previousCode;
        const KivUserMark m = KivUserMark::evaluate(in);

        QCOMPARE(m.labelText, label.startsWith('@') ? platform::localized(label.mid(1)) : label);
        QTEST(m.headPicture, "head");
        // The administrator's head is drawn in the disabled state and cannot be tapped; a
        // signed-out user's stays enabled.
        QCOMPARE(m.headIsDisabledState, who == 1);
        QCOMPARE(m.iconEnabled, who != 1);
        QCOMPARE(m.bindShown, !bind.isEmpty());
        if (!bind.isEmpty())
            QCOMPARE(m.bindText, platform::localized(bind));
        // The label sits at 7 when the bind label is shown with it, as for a cloud user, and at 12
        // when it stands alone.
        QCOMPARE(m.labelOffset, who == 2 ? 7 : 12);
        QCOMPARE(m.remoteShown, who != 0 && remote);
        QTEST(m.askProfile, "askProfile");
        QTEST(m.portraitRequestId, "portraitRequest");
        // The cache knows the portrait by its whole id.
        QCOMPARE(m.portraitKey, m.portraitRequestId.isEmpty() ? QString() : portraitId);
    }

    // The figures shown belong to one router; they go when the page speaks
    // for another one, or for none (an account without a router), not while
    // the router at home is not found for a moment.
    void figuresOfAnotherRouter_data() {
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("reached"); // "-": not known
        QTest::addColumn<bool>("another");
        QTest::newRow("same router") << "AA:01"
                                     << "AA:01" << false;
        QTest::newRow("another router") << "AA:01"
                                        << "AA:02" << true;
        // An empty text is a definite answer, "this account has no router", so the figures go. "-"
        // means that the router is not known at the moment, and then they stay.
        QTest::newRow("no router at all") << "AA:01"
                                          << "" << true;
        QTest::newRow("router at home not found now") << "AA:01"
                                                      << "-" << false;
        // Without figures there is nothing to drop, whatever router is reached.
        QTest::newRow("no figures yet") << QString() << "AA:02" << false;
    }
    void figuresOfAnotherRouter() {
        QFETCH(QString, figures);
        QFETCH(QString, reached);
        // The two cases need different types of "nothing": nullopt for not known, an empty string
        // for no router. Merging them would clear the figures each time discovery misses the
        // router at home.
        const std::optional<QString> router =
            reached == "-" ? std::nullopt : std::optional<QString>(reached);
        QTEST(KivHomeAnswers::figuresOfAnotherRouter(figures, router), "another");
    }

    // Ticks of the 5.0 s poll: "a" a tick after an answer or failure of the
    // page's client, "-" a tick with nothing answered since the one before;
    // "1" a tick that sends the status request.
    void pollSchedule_data() {
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<int>("netState");
        QTest::addColumn<int>("startCount");
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QString>("sends");
        QTest::newRow("local, answered") << true << false << 2 << 0 << "aaaa"
                                         << "1111";
        QTest::newRow("local, cellular") << true << false << 1 << 0 << "aaa"
                                         << "111";
        // The first tick sends and leaves the page busy. The three ticks without an answer send
        // nothing, so requests do not pile up at a slow router; the fifth comes after an answer
        // and sends again.
        QTest::newRow("local, unanswered") << true << false << 2 << 0 << "a---a"
                                           << "10001";
        QTest::newRow("no token") << false << false << 2 << 0 << "aaaa"
                                  << "0000";
        // A remote tick sends when the count before it is a multiple of 4, here at 0, 4 and 8.
        // With 5 s between ticks that is a request every 20 s.
        QTest::newRow("remote Wi-Fi: every 4th") << true << true << 2 << 0 << "aaaaaaaaa"
                                                 << "100010001";
        // The tick at count 4 finds the page still busy and is lost. Sending does not move to the
        // next free tick but waits for count 8, because the count goes on during busy ticks.
        QTest::newRow("remote Wi-Fi: busy 4th moves to the 8th")
            << true << true << 2 << 0 << "aaaa-aaaa"
            << "100000001";
        // Network state 1 stops remote polling altogether, while the local row above with the same
        // state sends at each tick.
        QTest::newRow("remote cellular never") << true << true << 1 << 0 << "aaaaaaaa"
                                               << "00000000";
        // Count 7 is no multiple of 4, so the first tick is silent and the second, at 8, sends.
        QTest::newRow("remote Wi-Fi from a count of 7") << true << true << 2 << 7 << "aa"
                                                        << "01";
    }
    void pollSchedule() {
        QFETCH(bool, token);
        QFETCH(bool, remote);
        QFETCH(int, netState);
        QFETCH(int, startCount);
        QFETCH(QString, ticks);
        KivPollSchedule poll;
        poll.loadCount = startCount;
        QString sends;
        for (QChar t : ticks) {
            // The test plays the client's part here: an answer or a failure clears the busy flag
            // before the tick, a "-" leaves it as the last tick set it.
            if (t == 'a')
                poll.isLoading = false;
            sends += poll.tick(token, remote, netState) ? '1' : '0';
        }
        QTEST(sends, "sends");
        // Every tick counts, sending or not; a tick with a token leaves the page busy.
        QCOMPARE(poll.isLoading, token);
        // For the row without a token that is 0 + 4 ticks = 4, although none of them sent
        // anything.
        if (!token)
            QCOMPARE(poll.loadCount, startCount + int(ticks.size()));
    }

    void routerPictureAction_data() {
        QTest::addColumn<int>("code");
        // Looked at only with code 3; the row for code 0 carries "1" here and still opens the
        // router's information.
        QTest::addColumn<QString>("networkError");
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("toast");
        using S = KivRouterPictureAction::Screen;
        // Code 3 alone does not decide. Cable and wrong settings are only told in a toast, and
        // just the plain "no internet" case leads to the WAN settings.
        QTest::newRow("3, cable") << 3 << "1" << int(S::None) << "status_router_cable_disconnect";
        QTest::newRow("3, settings")
            << 3 << "3" << int(S::None) << "status_router_network_config_error";
        QTest::newRow("3, no internet") << 3 << "2" << int(S::WanSettings) << "";
        QTest::newRow("2") << 2 << "" << int(S::WifiSettings) << "";
        QTest::newRow("1") << 1 << "" << int(S::None) << "status_health_plan_implementing";
        QTest::newRow("4") << 4 << "" << int(S::FormatDisk) << "";
        QTest::newRow("9") << 9 << "" << int(S::None) << "status_router_store_recover";
        QTest::newRow("10") << 10 << "" << int(S::None) << "ErrorCodes:31026";
        QTest::newRow("11") << 11 << "" << int(S::None) << "status_router_external_write_protect";
        QTest::newRow("12") << 12 << "" << int(S::None) << "status_router_external_break";
        QTest::newRow("0") << 0 << "1" << int(S::RouterInfo) << "";
        // Code 8 is treated like 0 at this place: the router's information opens and no toast
        // appears.
        QTest::newRow("8, bound MAC empty") << 8 << "" << int(S::RouterInfo) << "";
    }
    void routerPictureAction() {
        QFETCH(int, code);
        QFETCH(QString, networkError);
        QFETCH(QString, toast);
        const auto a = KivRouterPictureAction::decide(code, networkError);
        QTEST(int(a.screen), "screen");
        // In each row either a screen opens or a toast is shown, never both. An empty toast still
        // has the default table "Localizable".
        QCOMPARE(a.toastKey, toast.section(':', -1));
        QCOMPARE(a.toastTable, toast.contains(':') ? "ErrorCodes" : "Localizable");
    }

    void gate_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("logined");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<int>("home");
        QTest::addColumn<int>("tools");
        QTest::addColumn<int>("sleepTile");
        // Takes the steps as enum values and stores them as integers, so the table needs no
        // metatype for Step.
        auto row = [](const char* name, int code, bool logined, bool admin, bool bound, Step home,
                      Step tools, Step sleep) {
            QTest::newRow(name) << code << logined << admin << bound << int(home) << int(tools)
                                << int(sleep);
        };
        // The setup guide comes before the login on the home entries only: a router that is not
        // configured can be set up without an account, while tools and sleep tile ask for the
        // login first.
        row("not configured, signed out", 7, false, false, false, Step::SetupGuide, Step::Login,
            Step::Login);
        // Being signed out is checked before the router's state, so the user gets the login and
        // not a message about a router out of reach.
        row("unreachable, signed out", 6, false, false, true, Step::Login, Step::Login,
            Step::Login);
        row("asleep", 5, true, false, true, Step::SleepWake, Step::SleepWake, Step::SleepWake);
        // The order differs by entry: home and tools look at sleep first, the sleep tile looks for
        // a bound router first and therefore asks to bind.
        row("asleep, no bound router", 5, true, false, false, Step::SleepWake, Step::SleepWake,
            Step::Bind);
        row("unreachable", 6, true, false, true, Step::Unreachable, Step::Unreachable,
            Step::Unreachable);
        row("cloud user without a bound router", 0, true, false, false, Step::Bind, Step::Bind,
            Step::Bind);
        // The need for a bound router holds for cloud users only. The sleep tile leads to
        // SleepWake even with code 0, as that is what the tile is for.
        row("administrator without a bound router", 0, true, true, false, Step::Pass, Step::Pass,
            Step::SleepWake);
        row("not configured, signed in", 7, true, true, false, Step::SetupGuide, Step::Pass,
            Step::SleepWake);
        // The gate goes by hasBoundRouter and not by code 8. With a MAC stored but empty the flag
        // is true, so the entries open although the scene reports "not bound".
        row("bound MAC stored empty (code 8)", 8, true, false, true, Step::Pass, Step::Pass,
            Step::SleepWake);
    }
    void gate() {
        KivFeatureGate::Input in;
        QFETCH(int, code);
        QFETCH(bool, logined);
        QFETCH(bool, admin);
        QFETCH(bool, bound);
        in.code = code;
        in.logined = logined;
        in.admin = admin;
        in.hasBoundRouter = bound;
        // The same input goes through all three decisions, so a row shows side by side where they
        // differ.
        QTEST(int(KivFeatureGate::decideHome(in)), "home");
        QTEST(int(KivFeatureGate::decideTools(in)), "tools");
        QTEST(int(KivFeatureGate::decideSleepTile(in)), "sleepTile");
    }
};

VUZ_TEST_MAIN(TestHomeDecisions)
#include "tst_HomeDecisions.moc"
