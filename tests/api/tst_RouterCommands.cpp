/*
 * Sends the router commands of VuzAvuruzApi to a simulated router, cloud and relay, and checks
 * both the request that goes out and the answer that comes back. For the table tests, a row's name
 * is the key into operations(), and its columns state the command, road, verb, tags and JSON body
 * expected; checkOperation() then runs that row as a local administrator, as a remote cloud user,
 * with nobody signed in and with no network. The other tests mostly string commands together
 * through ask() and check what the simulated router keeps between them. The simulator and the Env
 * settings are shared by the whole run, so init() resets them before each test function and each
 * row.
 */
#include "support/TestMain.h"

#include "ApiTestSupport.h"
#include "api/VuzAvuruzApi.h"
#include "api/records/KivAppControlReq.h"
#include "api/records/KivAppListResp.h"
#include "api/records/KivRouterInitSetReq.h"
#include "api/records/KivStaticipSetReq.h"
#include "api/records/KivTerminalSetReq.h"
#include "api/records/KivWiFiSettingReq.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "sim/SimRouterCommands.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

using apitest::RecordingDelegate;

namespace {

// How a request reaches the router.
enum Road {
    UserService,   // user service, headers "access_token" and "method"
    RouterService, // router service, headers "access_token" and "method"
    UserNoToken,   // user service, header "method" only
    Discovery,     // discovery address, header "method" only
    Setup,         // router service, "access_token" empty, "method"
    Relay          // the cloud relay
};

using Op = std::function<bool(VuzAvuruzApi&)>;

// Gives the digest as 32 lower-case hex digits of the UTF-8 text, the form in which passwords
// appear in the expected bodies.
QString md5(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Kept as plain text, because some operations take the digest and AdminUserchangePwdWithOldPwd
// takes the password itself. It has to be the password the simulated router starts with, or the
// password change further down would be refused.
const QString kAdminPassword = QStringLiteral("admin123");
const QString kPhoneMac = QStringLiteral("02:00:00:00:00:01");
// Has to be a device the simulated router lists from the start; blockedDeviceMovesToTheBlockList()
// checks that before it blocks it.
const QString kTabletMac = QStringLiteral("02:00:00:00:00:03");

// The two versions differ on purpose, so that a request shows which one the client picked: 1.0 is
// the app_version and 1.2 the app_new_version.
KivAppListResp notesApp() {
    KivAppListResp app;
    app.app_id = QStringLiteral("com.vuzavuruz.notes");
    app.app_download_uid = QStringLiteral("U1");
    app.app_version = QStringLiteral("1.0");
    app.app_new_version = QStringLiteral("1.2");
    app.pkgPath = QStringLiteral("/tmp/apps/notes.ipk");
    return app;
}

// Every operation under test, by the name of its table row.
const QMap<QString, Op>& operations() {
    // Built once, on the first call. The keys must equal the row names letter for letter: value()
    // gives an empty std::function for an unknown key, and calling that throws
    // std::bad_function_call instead of failing a check. A suffix after a comma marks a variant of
    // the same method.
    static const QMap<QString, Op> ops{
        // The administrator's session and discovery.
        {"adminUserLoginWithPwd",
         [](VuzAvuruzApi& a) {
             // This call takes the digest and passes it on as it is; the row expects the same
             // md5() value under "password".
             return a.adminUserLoginWithPwd(md5(kAdminPassword), "dev-1", kPhoneMac);
         }},
        {"adminUserLogout", [](VuzAvuruzApi& a) { return a.adminUserLogout(); }},
        {"adminUserToBindWithAccount",
         [](VuzAvuruzApi& a) {
             return a.adminUserToBindWithAccount(apitest::SimHarness::cloudAccount(),
                                                 md5(kAdminPassword));
         }},
        {"adminUserToBindWithAccount, no password",
         [](VuzAvuruzApi& a) {
             // An empty password must leave "admin_password" out of the body altogether, not send
             // it as an empty string.
             return a.adminUserToBindWithAccount(apitest::SimHarness::cloudAccount(), QString());
         }},
        {"discoveryRouter", [](VuzAvuruzApi& a) { return a.discoveryRouter(); }},
        {"AdminUserchangePwdWithOldPwd",
         [](VuzAvuruzApi& a) {
             // Here both passwords go in as plain text, and the row expects their digests, so the
             // hashing is the client's part.
             return a.AdminUserchangePwdWithOldPwd(kAdminPassword, "n3w-pass");
         }},

        // Status, system actions, speed test, firmware, name and lamp.
        {"getRouterState", [](VuzAvuruzApi& a) { return a.getRouterState(); }},
        {"getRouterBaseInfo", [](VuzAvuruzApi& a) { return a.getRouterBaseInfo(); }},
        {"formatRouterDisk", [](VuzAvuruzApi& a) { return a.formatRouterDisk(); }},
        {"restartRouter", [](VuzAvuruzApi& a) { return a.restartRouter(); }},
        {"shutdownRouter", [](VuzAvuruzApi& a) { return a.shutdownRouter(); }},
        {"restoreRouter", [](VuzAvuruzApi& a) { return a.restoreRouter(); }},
        {"routerWakeUp", [](VuzAvuruzApi& a) { return a.routerWakeUp(); }},
        {"routerSleep", [](VuzAvuruzApi& a) { return a.routerSleep(); }},
        {"checkRouterSpeed", [](VuzAvuruzApi& a) { return a.checkRouterSpeed("1"); }},
        {"getUpgradeInfo", [](VuzAvuruzApi& a) { return a.getUpgradeInfo(); }},
        {"getUpgradeInfo, Chinese",
         [](VuzAvuruzApi& a) {
             // The language is a shared setting that outlives this call. It stays Chinese through
             // the passes of this row, and init() puts English back before the next one.
             Env::setIsEnglish(false);
             return a.getUpgradeInfo();
         }},
        {"romDownload", [](VuzAvuruzApi& a) { return a.romDownload(); }},
        {"romDownloadCancel", [](VuzAvuruzApi& a) { return a.romDownloadCancel(); }},
        {"romDownloadProgress", [](VuzAvuruzApi& a) { return a.romDownloadProgress("1.1.0"); }},
        {"romDownloadProgress, no version",
         [](VuzAvuruzApi& a) { return a.romDownloadProgress(QString()); }},
        {"upgradeRouterWithVer", [](VuzAvuruzApi& a) { return a.upgradeRouterWithVer("1.1.0"); }},
        {"modifyRouterName", [](VuzAvuruzApi& a) { return a.modifyRouterName("Den"); }},
        {"indicatingLampControl", [](VuzAvuruzApi& a) { return a.indicatingLampControl("1"); }},

        // Wi-Fi, WAN, first-time setup and guest Wi-Fi.
        {"getWiFiInfo", [](VuzAvuruzApi& a) { return a.getWiFiInfo(); }},
        {"wifiConfigWith",
         [](VuzAvuruzApi& a) {
             KivWiFiSettingReq req;
             req.name24g = "Den";
             req.pwd24g = "pw-24-ghz";
             req.name5g = "Den_5G";
             req.pwd5g = "pw-5-ghz";
             return a.wifiConfigWith(req);
         }},
        {"getNetWorkInfo", [](VuzAvuruzApi& a) { return a.getNetWorkInfo(); }},
        {"dialConfigWith",
         [](VuzAvuruzApi& a) {
             // The empty fourth argument is the second DNS server; the row expects it to be sent
             // as an empty "dns_b".
             return a.dialConfigWith("pppoe-user", "s3cret", "8.8.8.8", "", "1");
         }},
        {"staticipConfigWith",
         [](VuzAvuruzApi& a) {
             // The second DNS server is left unset here, yet the row expects "dns_b" in the body
             // as an empty string.
             KivStaticipSetReq req;
             req.ipAddress = "100.64.1.20";
             req.subnetMask = "255.255.255.0";
             req.defGateway = "100.64.1.1";
             req.dns = "100.64.1.1";
             return a.staticipConfigWith(req);
         }},
        {"dynamicipConfig",
         [](VuzAvuruzApi& a) { return a.dynamicipConfig("1.1.1.1", "8.8.4.4", "1"); }},
        {"getNetTypeDetect", [](VuzAvuruzApi& a) { return a.getNetTypeDetect(); }},
        {"routerInitConfigWith",
         [](VuzAvuruzApi& a) {
             // admin_pwd already holds the digest, and the row expects it unchanged under
             // "a_password".
             KivRouterInitSetReq req;
             req.network_type = "1";
             req.name24 = "Den";
             req.pwd24 = "pw-24-ghz";
             req.name5 = "Den_5G";
             req.pwd5 = "pw-5-ghz";
             req.router_name = "Den";
             req.admin_pwd = md5(kAdminPassword);
             return a.routerInitConfigWith(req);
         }},
        {"getGuestWiFiInfo", [](VuzAvuruzApi& a) { return a.getGuestWiFiInfo(); }},
        {"setGuestWiFi",
         [](VuzAvuruzApi& a) {
             return a.setGuestWiFi({{"enable_wifi", "1"},
                                    {"password", "guest-pw"},
                                    {"on_duration", "4"},
                                    {"crypt_type", "0"}});
         }},

        // Wi-Fi health, connected devices and router apps.
        {"getHealthInfo", [](VuzAvuruzApi& a) { return a.getHealthInfo(); }},
        {"setHealthMode",
         [](VuzAvuruzApi& a) {
             return a.setHealthMode({{"intensity", "1"}});
         }},
        {"setHealthLed",
         [](VuzAvuruzApi& a) {
             return a.setHealthLed({{"enable_sleep", "0"}});
         }},
        {"healthSleepItemAdd",
         [](VuzAvuruzApi& a) {
             return a.healthSleepItemAdd({{"enable", "1"},
                                          {"start_h", "22"},
                                          {"start_m", "00"},
                                          {"end_h", "06"},
                                          {"end_m", "30"},
                                          {"repeat_day", "1,2,3,4,5"}});
         }},
        {"healthSleepItemModify",
         [](VuzAvuruzApi& a) {
             return a.healthSleepItemModify({{"id", "1"}, {"enable", "0"}});
         }},
        {"healthSleepItemDelete",
         [](VuzAvuruzApi& a) {
             return a.healthSleepItemDelete({{"id", "1"}});
         }},
        {"queryTerminalInfo", [](VuzAvuruzApi& a) { return a.queryTerminalInfo(); }},
        {"terminalConfigWith",
         [](VuzAvuruzApi& a) {
             // Only these two fields are set, and the body may hold nothing but "mac" and
             // "can_internet", so fields left unset must not be sent.
             KivTerminalSetReq req;
             req.mac = kTabletMac;
             req.can_internet = "1";
             return a.terminalConfigWith(req);
         }},
        {"getTerminalBlackList", [](VuzAvuruzApi& a) { return a.getTerminalBlackList(); }},
        {"setTerminalBlack", [](VuzAvuruzApi& a) { return a.setTerminalBlack(kTabletMac, "1"); }},
        {"getAppListInfo", [](VuzAvuruzApi& a) { return a.getAppListInfo(); }},
        {"getAppListInfo, Chinese",
         [](VuzAvuruzApi& a) {
             Env::setIsEnglish(false);
             return a.getAppListInfo();
         }},
        {"appControl",
         [](VuzAvuruzApi& a) {
             KivAppControlReq req;
             req.appId = "com.vuzavuruz.mediaserver";
             req.control = "start";
             return a.appControl(req);
         }},
        {"appSetup", [](VuzAvuruzApi& a) { return a.appSetup(notesApp()); }},
        {"cloudAppDownload", [](VuzAvuruzApi& a) { return a.cloudAppDownload(notesApp(), false); }},
        {"cloudAppDownload, fast",
         [](VuzAvuruzApi& a) { return a.cloudAppDownload(notesApp(), true); }},
        {"AppCancelDownload",
         [](VuzAvuruzApi& a) { return a.AppCancelDownload(notesApp(), true); }},
        {"appCancelSetup", [](VuzAvuruzApi& a) { return a.appCancelSetup(notesApp()); }},
        {"appSetupProgress", [](VuzAvuruzApi& a) { return a.appSetupProgress(notesApp(), true); }},
    };
    return ops;
}

// Waits until the callback object has heard of that many requests.
bool answered(const RecordingDelegate& delegate, int count) {
    // Runs the event loop for up to ten seconds, since the answers arrive through it. The second
    // comparison catches a surplus: with count 1 and two finished requests the wait ends at once,
    // but the result is false. The count runs over the delegate's whole life, so a test that
    // reuses one asks for 1, then 2, then 3.
    return QTest::qWaitFor([&] { return delegate.finished() >= count; }, 10000) &&
           delegate.finished() == count;
}

// Text that is not a JSON object gives an empty map, so later lookups return invalid values and do
// not crash.
QVariantMap jsonOf(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
}

} // namespace

// Keeps one simulator for the whole run. QtTest runs the private slots as tests and fills the rows
// from the slot of the same name ending in _data; the functions above the slots are helpers and
// are not run by themselves.
class TestRouterCommands : public QObject {
    Q_OBJECT

    apitest::SimHarness harness_;
    // What the installed commands record, replaced by init() for each test. Handlers change it
    // while they serve requests, so it is read under the simulator's stateLock().
    std::shared_ptr<sim::SimRouterState> state_;

    // The order here must match the order in which row() and special() stream their values, and
    // the types must match too, because QtTest checks each value against its column. Roads are
    // stored as int and cast back in checkOperation().
    static void addColumns() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("localRoad");
        QTest::addColumn<QString>("localVerb");
        QTest::addColumn<qint64>("localTag");
        QTest::addColumn<int>("remoteRoad");
        QTest::addColumn<qint64>("remoteTag");
        QTest::addColumn<QVariantMap>("body");
        QTest::addColumn<bool>("sendsWithoutToken");
    }
    // A router command on the standard roads: the local service, or the relay.
    static void row(const char* op, const char* command, Road local, const char* verb,
                    qint64 localTag, qint64 remoteTag, const QVariantMap& body = {}) {
        // Fixes the remote road to the relay and says that nothing may be sent without a token.
        // The op text is both the row's name and its key in operations().
        QTest::newRow(op) << QString(command) << int(local) << QString(verb) << localTag
                          << int(Relay) << remoteTag << body << false;
    }
    // A command with a road of its own in one mode or both.
    static void special(const char* op, const char* command, Road local, const char* verb,
                        qint64 localTag, Road remote, qint64 remoteTag, const QVariantMap& body,
                        bool sendsWithoutToken) {
        // Leaves the remote road and the token rule to the caller. For example, getNetTypeDetect
        // uses the discovery address with tag 2078 at home and the relay with tag 3072 away, and
        // sends even when nobody is signed in.
        QTest::newRow(op) << QString(command) << int(local) << QString(verb) << localTag
                          << int(remote) << remoteTag << body << sendsWithoutToken;
    }

    // Sends the row's operation and returns the one request the simulator got,
    // after checking that the answer came back with the tag.
    sim::ReceivedRequest sendOnce(qint64 tag, RecordingDelegate& delegate) {
        // A new client for each call, so no user info or request count is carried over. The
        // delegate belongs to the caller, which still needs its answers after the client is gone.
        VuzAvuruzApi api;
        api.setCallBack(&delegate);
        // Set before sending, because the check below expects this entry to come back with the
        // answer.
        api.setUserInfoDic({{"ctx", "screen"}});
        // QVERIFY2 and QCOMPARE leave the function with a plain return, which does not compile in
        // one that returns a value. The lambda takes that return, and currentTestFailed() then
        // tells whether to go on.
        [&] { QVERIFY2(operations().value(QTest::currentDataTag())(api), "nothing was sent"); }();
        if (QTest::currentTestFailed())
            return {};
        // The log must hold exactly this one request, which also shows that the client sent
        // nothing extra or twice. That only works if the log was empty before, so checkOperation()
        // resets the environment between its passes.
        [&] {
            QVERIFY(answered(delegate, 1));
            QCOMPARE(delegate.answers.size(), 1);
            QCOMPARE(delegate.answers[0].tag, tag);
            QCOMPARE(delegate.answers[0].userInfo.value("ctx"), QVariant("screen"));
            QCOMPARE(harness_.sim.log().count(), 1);
        }();
        return harness_.sim.log().last();
    }

    // The request went by the road, and the router took it for a command it
    // knows from a caller it accepts.
    static void checkRequest(const sim::ReceivedRequest& got, Road road, const QString& verb,
                             const QString& command, const QVariantMap& body, const QString& token,
                             const platform::HttpRequest& answer) {
        // The relay takes a POST whatever the command's local verb is, so the verb argument is not
        // looked at here. The command name moves from the header into the message, and the token
        // is sent twice, as a header and inside the message. Renaming to Den gives {"message":
        // {"router_name": "Den", "access_token": token, "method": "update_router_name"}}.
        if (road == Relay) {
            QCOMPARE(int(got.service), int(sim::Service::CloudHttps));
            QCOMPARE(got.verb, QStringLiteral("POST"));
            QCOMPARE(got.path, QString(VuzAvuruzApi::kRelayPath));
            QCOMPARE(got.queryValue("ios"), QStringLiteral("1"));
            QCOMPARE(got.header("access_token"), token);
            QVERIFY(!got.hasHeader("method"));
            QVariantMap message = body;
            message.insert("access_token", token);
            message.insert("method", command);
            QCOMPARE(got.json(), QVariantMap({{"message", message}}));
        } else {
            // Discovery differs from the router service in the address it is sent to, not in the
            // path: both use /fcloud/1.0/router. The two user roads and Setup go to the local
            // router as well.
            QCOMPARE(int(got.service),
                     int(road == Discovery ? sim::Service::Discovery : sim::Service::RouterLocal));
            QCOMPARE(got.verb, verb);
            const bool user = road == UserService || road == UserNoToken;
            QCOMPARE(got.path, user ? QStringLiteral("/fcloud/1.0/user")
                                    : QStringLiteral("/fcloud/1.0/router"));
            QVERIFY(got.query.isEmpty());
            QCOMPARE(got.header("method"), command);
            // The last branch covers UserNoToken and Discovery. These must leave the header out
            // even when a session exists, which the signed-in passes of checkOperation() put to
            // the test.
            if (road == UserService || road == RouterService)
                QCOMPARE(got.header("access_token"), token);
            else if (road == Setup)
                QVERIFY(got.header("access_token").isEmpty());
            else
                QVERIFY(!got.hasHeader("access_token"));
            // The body is compared as a whole map, so a key too many fails the row just as a
            // missing or wrong one does.
            if (verb == QLatin1String("GET"))
                QVERIFY(got.body.isEmpty());
            else
                QCOMPARE(QJsonDocument::fromJson(got.body).object().toVariantMap(), body);
        }
        // The answer is decoded with the client's own handleResponseString() before the error code
        // is read. Only the two codes below fail the row; another error is let through, because
        // the row is about the form of the request and not about the command's success.
        const QString code =
            jsonOf(XolUtils::handleResponseString(answer)).value("error_code").toString();
        QVERIFY2(code != QLatin1String(sim::code::kUnknownCommand),
                 "the router does not know the command");
        QVERIFY2(code != QLatin1String(sim::code::kSessionEnded), "the router refused the token");
    }

    // Runs the row in both modes, without a token and without a network.
    void checkOperation() {
        // The names and types must be those of addColumns(); QtTest looks the values up by name.
        QFETCH(QString, command);
        QFETCH(int, localRoad);
        QFETCH(QString, localVerb);
        QFETCH(qint64, localTag);
        QFETCH(int, remoteRoad);
        QFETCH(qint64, remoteTag);
        QFETCH(QVariantMap, body);
        QFETCH(bool, sendsWithoutToken);
        const Road local = Road(localRoad);
        const Road remote = Road(remoteRoad);

        // The administrator on the local network.
        {
            // signInAdmin() returns the session's token, which the request is then compared with.
            const QString token = vuztest::signInAdmin(harness_.sim);
            RecordingDelegate delegate;
            const auto got = sendOnce(localTag, delegate);
            // A failed check inside a helper ends only the helper, so the row has to be stopped
            // here. Going on would also read answers[0] from a list that may be empty.
            if (QTest::currentTestFailed())
                return;
            checkRequest(got, local, localVerb, command, body, token, delegate.answers[0]);
            if (QTest::currentTestFailed())
                return;
        }
        // A cloud user away from home.
        {
            // Drops the administrator's session and the logged request of the first pass, so that
            // the remote pass starts from nothing.
            harness_.resetEnv();
            const QString token =
                vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount());
            // Guards the pass itself: outside remote mode the client would take the local road,
            // and the checks below would compare the wrong thing.
            QVERIFY(Env::sharedEnv().isRemoteMode());
            RecordingDelegate delegate;
            // The tag follows the road, not the mode. modifyRouterName is relayed and answers with
            // 3054 instead of 2060, while adminUserLogout still goes straight to the router and
            // keeps 2052.
            const auto got = sendOnce(remote == Relay ? remoteTag : localTag, delegate);
            if (QTest::currentTestFailed())
                return;
            checkRequest(got, remote, localVerb, command, body, token, delegate.answers[0]);
            if (QTest::currentTestFailed())
                return;
        }
        // Nobody signed in: only the roads that need no token send.
        {
            harness_.resetEnv();
            RecordingDelegate delegate;
            VuzAvuruzApi api;
            api.setCallBack(&delegate);
            // The operation's return value says whether a request was sent: true for
            // discoveryRouter, false for adminUserLogout, which needs a token.
            QCOMPARE(operations().value(QTest::currentDataTag())(api), sendsWithoutToken);
            if (sendsWithoutToken) {
                QVERIFY(answered(delegate, 1));
                QCOMPARE(delegate.answers.size(), 1);
                QCOMPARE(delegate.answers[0].tag, localTag);
                // With nobody signed in the client is not in remote mode, so the local road and
                // tag apply, and the expected token is empty.
                checkRequest(harness_.sim.log().last(), local, localVerb, command, body, QString(),
                             delegate.answers[0]);
            } else {
                QCOMPARE(api.requestCount(), 0);
                QCOMPARE(harness_.sim.log().count(), 0);
            }
        }
        // No network: nothing goes out, the callback hears of it at once.
        {
            harness_.resetEnv();
            // Signed in first, so that a missing token cannot be the reason why nothing is sent.
            // Operations that need no token must be held back as well.
            vuztest::signInAdmin(harness_.sim);
            platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
            RecordingDelegate delegate;
            VuzAvuruzApi api;
            api.setCallBack(&delegate);
            QVERIFY(!operations().value(QTest::currentDataTag())(api));
            // Checked without waiting for the event loop, so the callback has to come during the
            // call itself.
            QCOMPARE(delegate.noNetwork, 1);
            QCOMPARE(api.requestCount(), 0);
            QCOMPARE(harness_.sim.log().count(), 0);
        }
    }

    // Sends one operation as the signed-in user and reads the router's answer.
    QVariantMap ask(const Op& op) {
        // Each question gets a new client. What one question changes reaches the next through Env
        // and the simulator, not through the client object.
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        // The macros need a function without a result, so they run in lambdas as in sendOnce(). On
        // failure ask() returns an empty map, and a caller's comparison with an expected value
        // then fails too.
        [&] { QVERIFY(op(api)); }();
        if (QTest::currentTestFailed())
            return {};
        [&] { QVERIFY(answered(delegate, 1)); }();
        // After a timeout there may be no answer to read.
        if (delegate.answers.isEmpty())
            return {};
        return jsonOf(XolUtils::handleResponseString(delegate.answers[0]));
    }

private slots:
    // Runs once before all tests; when the simulator does not start, its own error text becomes
    // the failure message and no test is run.
    void initTestCase() { QVERIFY2(harness_.start(), qPrintable(harness_.sim.error())); }

    // QtTest calls this before each test function and again before each data row, so a row never
    // sees what the one before it changed here.
    void init() {
        harness_.resetEnv();
        // English is the starting point the "phone_language" rows rely on: EN by default, CN only
        // after an operation has switched it.
        Env::setIsEnglish(true);
        // The simulator's state is guarded by this lock, so the router's fields and its commands
        // are set in one step as seen by whoever else takes it.
        std::lock_guard guard(harness_.sim.stateLock());
        sim::SimRouter& router = harness_.sim.router();
        router.routerName = QStringLiteral("Demo router");
        router.firmwareVersion = QStringLiteral("1.0.0");
        router.hasConfig = true;
        // The cloud is handed over too, because binding on the router has to reach the account
        // kept there. The new state also gives counters such as factoryResets a known start.
        state_ = sim::installRouterCommands(router, &harness_.sim.cloud());
    }

    // Most commands here go straight to the router even for a cloud user, so they use special()
    // with the same road and tag given twice. Only the password change takes the relay, with 3052
    // instead of 2002.
    void adminSessionAndDiscovery_data() {
        addColumns();
        const QString account = apitest::SimHarness::cloudAccount();
        // Logging in is what obtains a token, so it is sent without one, and the token header must
        // be absent even when a session exists.
        special("adminUserLoginWithPwd", "login_p", UserNoToken, "POST", 2000, UserNoToken, 2000,
                {{"mac", kPhoneMac}, {"password", md5(kAdminPassword)}, {"deviceid", "dev-1"}},
                true);
        special("adminUserLogout", "logout", UserService, "GET", 2052, UserService, 2052, {},
                false);
        special("adminUserToBindWithAccount", "bind", UserService, "POST", 2001, UserService, 2001,
                {{"account", account}, {"admin_password", md5(kAdminPassword)}}, false);
        special("adminUserToBindWithAccount, no password", "bind", UserService, "POST", 2001,
                UserService, 2001, {{"account", account}}, false);
        special("discoveryRouter", "discovery", Discovery, "GET", 2003, Discovery, 2003, {}, true);
        row("AdminUserchangePwdWithOldPwd", "admin_passwd_change", UserService, "POST", 2002, 3052,
            {{"old_password", md5(kAdminPassword)}, {"new_password", md5("n3w-pass")}});
    }
    void adminSessionAndDiscovery() { checkOperation(); }

    // Commands without a value use GET and must have an empty body; those with one use POST. The
    // verb matters on the local road only, since the relay takes POST throughout.
    void statusSystemFirmwareAndLamp_data() {
        addColumns();
        row("getRouterState", "router_status", RouterService, "GET", 2005, 3003);
        row("getRouterBaseInfo", "router_base_info", RouterService, "GET", 2049, 3004);
        row("formatRouterDisk", "format_router_disk", RouterService, "GET", 2050, 3005);
        row("restartRouter", "restart", RouterService, "GET", 2006, 3006);
        row("shutdownRouter", "shutdown", RouterService, "GET", 2008, 3008);
        row("restoreRouter", "restore", RouterService, "GET", 2010, 3010);
        row("routerWakeUp", "router_wake", RouterService, "GET", 2045, 3022);
        row("routerSleep", "router_sleep", RouterService, "GET", 2046, 3023);
        row("checkRouterSpeed", "check_speed", RouterService, "POST", 2007, 3007,
            {{"start_new_check", "1"}});
        row("getUpgradeInfo", "get_firmware_info", RouterService, "POST", 2059, 3053,
            {{"phone_language", "EN"}});
        row("getUpgradeInfo, Chinese", "get_firmware_info", RouterService, "POST", 2059, 3053,
            {{"phone_language", "CN"}});
        row("romDownload", "fw_download", RouterService, "GET", 2071, 3067);
        row("romDownloadCancel", "cancel_fw_download", RouterService, "GET", 2072, 3068);
        row("romDownloadProgress", "fw_download_progress", RouterService, "POST", 2073, 3069,
            {{"version", "1.1.0"}});
        // Still a POST, but an empty version must leave the key out, so the body has to decode to
        // an empty map.
        row("romDownloadProgress, no version", "fw_download_progress", RouterService, "POST", 2073,
            3069, {});
        row("upgradeRouterWithVer", "upgrade", RouterService, "POST", 2009, 3009,
            {{"new_version", "1.1.0"}});
        row("modifyRouterName", "update_router_name", RouterService, "POST", 2060, 3054,
            {{"router_name", "Den"}});
        row("indicatingLampControl", "led_control", RouterService, "POST", 2062, 3055,
            {{"close_led", "1"}});
    }
    void statusSystemFirmwareAndLamp() { checkOperation(); }

    void wifiWanSetupAndGuest_data() {
        addColumns();
        row("getWiFiInfo", "wifi_info", RouterService, "GET", 2011, 3011);
        // The record's names and the router's differ: pwd24g is sent as "password24g" and pwd5g as
        // "password5g".
        row("wifiConfigWith", "wifi_config", RouterService, "POST", 2012, 3012,
            {{"name24g", "Den"},
             {"password24g", "pw-24-ghz"},
             {"name5g", "Den_5G"},
             {"password5g", "pw-5-ghz"}});
        row("getNetWorkInfo", "network_info", RouterService, "GET", 2013, 3013);
        row("dialConfigWith", "dial_config", RouterService, "POST", 2014, 3014,
            {{"account", "pppoe-user"},
             {"password", "s3cret"},
             {"dns", "8.8.8.8"},
             {"dns_b", ""},
             {"is_defined_dns", "1"}});
        row("staticipConfigWith", "staticip_config", RouterService, "POST", 2015, 3015,
            {{"ip_address", "100.64.1.20"},
             {"subnet_mask", "255.255.255.0"},
             {"default_gateway", "100.64.1.1"},
             {"dns", "100.64.1.1"},
             {"dns_b", ""}});
        row("dynamicipConfig", "dynamicip_config", RouterService, "POST", 2016, 3016,
            {{"dns", "1.1.1.1"}, {"dns_b", "8.8.4.4"}, {"is_defined_dns", "1"}});
        // Locally this asks the discovery address and needs no token; away from home it goes
        // through the relay like an ordinary command.
        special("getNetTypeDetect", "nettype_detect", Discovery, "GET", 2078, Relay, 3072, {},
                true);
        // Sent to the router service with an empty token, so it works before anyone is signed in.
        // The name and password fields are renamed on the way: name24 becomes "name24g" and
        // admin_pwd becomes "a_password".
        special("routerInitConfigWith", "router_init_config", Setup, "POST", 2021, Relay, 3021,
                {{"network_type", "1"},
                 {"name24g", "Den"},
                 {"password24g", "pw-24-ghz"},
                 {"name5g", "Den_5G"},
                 {"password5g", "pw-5-ghz"},
                 {"router_name", "Den"},
                 {"a_password", md5(kAdminPassword)}},
                true);
        row("getGuestWiFiInfo", "get_guest_wifi", RouterService, "GET", 2074, 3070);
        // The caller's map is expected in the body as it is, with the same keys and values.
        row("setGuestWiFi", "set_guest_wifi", RouterService, "POST", 2075, 3071,
            {{"enable_wifi", "1"},
             {"password", "guest-pw"},
             {"on_duration", "4"},
             {"crypt_type", "0"}});
    }
    void wifiWanSetupAndGuest() { checkOperation(); }

    void healthDevicesAndApps_data() {
        addColumns();
        const QString notes = QStringLiteral("com.vuzavuruz.notes");
        row("getHealthInfo", "get_health_mode", RouterService, "GET", 2023, 3029);
        row("setHealthMode", "health_mode_set", RouterService, "POST", 2024, 3030,
            {{"intensity", "1"}});
        // Uses the same command name as setHealthMode. Whoever receives the answer can tell the
        // two apart only by the tag, 2025 against 2024 at home and 3031 against 3030 through the
        // relay.
        row("setHealthLed", "health_mode_set", RouterService, "POST", 2025, 3031,
            {{"enable_sleep", "0"}});
        // Adding, changing and deleting a sleep item share the tags 2026 and 3032, so here the tag
        // does not say which of the three was answered.
        row("healthSleepItemAdd", "add_sleep_item", RouterService, "POST", 2026, 3032,
            {{"enable", "1"},
             {"start_h", "22"},
             {"start_m", "00"},
             {"end_h", "06"},
             {"end_m", "30"},
             {"repeat_day", "1,2,3,4,5"}});
        row("healthSleepItemModify", "modify_sleep_item", RouterService, "POST", 2026, 3032,
            {{"id", "1"}, {"enable", "0"}});
        row("healthSleepItemDelete", "delete_sleep_item", RouterService, "POST", 2026, 3032,
            {{"id", "1"}});
        row("queryTerminalInfo", "terminal_status", RouterService, "GET", 2017, 3017);
        row("terminalConfigWith", "privilege", RouterService, "POST", 2018, 3018,
            {{"mac", kTabletMac}, {"can_internet", "1"}});
        row("getTerminalBlackList", "get_blacklist", RouterService, "GET", 2079, 3073);
        row("setTerminalBlack", "set_blacklist", RouterService, "POST", 2080, 3074,
            {{"mac", kTabletMac}, {"enable", "1"}});
        row("getAppListInfo", "app_info", RouterService, "POST", 2019, 3019,
            {{"phone_language", "EN"}});
        row("getAppListInfo, Chinese", "app_info", RouterService, "POST", 2019, 3019,
            {{"phone_language", "CN"}});
        row("appControl", "app_control", RouterService, "POST", 2020, 3020,
            {{"app_id", "com.vuzavuruz.mediaserver"}, {"control", "start"}});
        // Only the package path is sent; the app's id and versions stay behind.
        row("appSetup", "app_setup", RouterService, "POST", 2064, 3060,
            {{"pkgpath", "/tmp/apps/notes.ipk"}});
        // The flag chooses the version. With false the request names app_version, here 1.0; with
        // true, as in the next row, it names app_new_version, here 1.2.
        row("cloudAppDownload", "app_download", RouterService, "POST", 2070, 3066,
            {{"app_id", notes}, {"app_download_uid", "U1"}, {"version", "1.0"}});
        row("cloudAppDownload, fast", "app_download", RouterService, "POST", 2070, 3066,
            {{"app_id", notes}, {"app_download_uid", "U1"}, {"version", "1.2"}});
        row("AppCancelDownload", "cancel_app_download", RouterService, "POST", 2069, 3065,
            {{"app_id", notes}, {"version", "1.2"}});
        // This call has no flag and names app_version, 1.0, whereas the cancelled download above
        // was called with true and names 1.2.
        row("appCancelSetup", "cancel_app_setup", RouterService, "POST", 2065, 3061,
            {{"app_id", notes}, {"version", "1.0"}});
        row("appSetupProgress", "app_setup_progress", RouterService, "POST", 2066, 3062,
            {{"app_id", notes}, {"version", "1.2"}});
    }
    void healthDevicesAndApps() { checkOperation(); }

    // One client serves all three requests, because the lamp value is kept in that client's user
    // info; ask() would start a new one each time.
    void lampValueStaysInTheClientsUserInfo() {
        vuztest::signInAdmin(harness_.sim);
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        QVERIFY(api.indicatingLampControl("1"));
        QVERIFY(answered(delegate, 1));
        QVERIFY(api.getRouterState());
        QVERIFY(answered(delegate, 2));
        QVERIFY(api.indicatingLampControl("0"));
        QVERIFY(answered(delegate, 3));
        QCOMPARE(delegate.answers.size(), 3);
        QCOMPARE(delegate.answers[0].userInfo.value("close_led"), QVariant("1"));
        QCOMPARE(delegate.answers[1].tag, qint64(2005));
        // The status request did not set "close_led", but the entry from the lamp command before
        // it is still there and comes back with this answer as well.
        QCOMPARE(delegate.answers[1].userInfo.value("close_led"), QVariant("1"));
        QCOMPARE(delegate.answers[2].userInfo.value("close_led"), QVariant("0"));
        QCOMPARE(api.userInfoDic().value("close_led"), QVariant("0"));
    }

    void addressFromAnUntrustedAnswerIsNeverUsed() {
        // A discovery answer that smuggles a path or a second host into the
        // service address leaves the user-service roads without a URL.
        vuztest::signInAdmin(harness_.sim);
        // The three forms are a path with a query, a user part before the host, and a port
        // followed by a path. The session above matters: without it logout and bind would be
        // refused for want of a token, and the address would not be tested. Login needs no token,
        // so there the address alone decides.
        for (const QString address : {"1.2.3.4/evil?x=", "user@1.2.3.4", "1.2.3.4:80/x"}) {
            Env::sharedEnv().updateObject(address, SettingsKeys::kSysEntry);
            VuzAvuruzApi api;
            QVERIFY(!api.adminUserLoginWithPwd(md5(kAdminPassword), "dev-1", kPhoneMac));
            QVERIFY(!api.adminUserLogout());
            QVERIFY(!api.adminUserToBindWithAccount("someone", QString()));
            QCOMPARE(api.requestCount(), 0);
        }
        QCOMPARE(harness_.sim.log().count(), 0);
    }

    // ---- the demo router keeps what the commands change ----

    void renamedRouterShowsInStatusAndDiscovery() {
        // A cloud user renames through the relay, while discovery asks the router directly. The
        // same name in both answers shows that the two roads reach one router state.
        vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount());
        QCOMPARE(ask([](VuzAvuruzApi& a) { return a.modifyRouterName("Den"); }).value("error_code"),
                 QVariant("0"));
        QCOMPARE(ask([](VuzAvuruzApi& a) { return a.getRouterState(); }).value("router_name"),
                 QVariant("Den"));
        QCOMPARE(ask([](VuzAvuruzApi& a) { return a.discoveryRouter(); }).value("router_name"),
                 QVariant("Den"));
    }

    void blockedDeviceMovesToTheBlockList() {
        vuztest::signInAdmin(harness_.sim);
        // Reads the "mac" of each entry under "list", a key the device list and the block list
        // share. An answer without that key gives an empty list, so the checks that expect the
        // tablet to be present fail.
        auto macs = [](const QVariantMap& answer) {
            QStringList list;
            for (const QVariant& entry : answer.value("list").toList())
                list.append(entry.toMap().value("mac").toString());
            return list;
        };
        QVERIFY(
            macs(ask([](VuzAvuruzApi& a) { return a.queryTerminalInfo(); })).contains(kTabletMac));
        // The answer itself is not looked at; the lists read afterwards show whether the command
        // worked. A device is expected in one list or the other, not in both.
        ask([](VuzAvuruzApi& a) { return a.setTerminalBlack(kTabletMac, "1"); });
        QVERIFY(
            !macs(ask([](VuzAvuruzApi& a) { return a.queryTerminalInfo(); })).contains(kTabletMac));
        QVERIFY(macs(ask([](VuzAvuruzApi& a) {
                    return a.getTerminalBlackList();
                })).contains(kTabletMac));
        // "0" takes the block back, and the tablet has to return to the device list.
        ask([](VuzAvuruzApi& a) { return a.setTerminalBlack(kTabletMac, "0"); });
        QVERIFY(!macs(ask([](VuzAvuruzApi& a) {
                     return a.getTerminalBlackList();
                 })).contains(kTabletMac));
        QVERIFY(
            macs(ask([](VuzAvuruzApi& a) { return a.queryTerminalInfo(); })).contains(kTabletMac));
    }

    void sleepItemsAreAddedChangedAndDeleted() {
        vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount());
        auto items = [this] {
            return ask([](VuzAvuruzApi& a) { return a.getHealthInfo(); }).value("list").toList();
        };
        // Counted first, so the test does not depend on how many items the router starts with.
        const int before = int(items().size());
        ask([](VuzAvuruzApi& a) {
            return a.healthSleepItemAdd({{"enable", "1"},
                                         {"start_h", "13"},
                                         {"start_m", "00"},
                                         {"end_h", "14"},
                                         {"end_m", "00"},
                                         {"repeat_day", "-1"}});
        });
        QVariantList list = items();
        QCOMPARE(list.size(), before + 1);
        // The router gives the new item its id, and the test takes the last entry to be the new
        // one. The count was compared just before, so the list cannot be empty here.
        const QString id = list.last().toMap().value("id").toString();
        QVERIFY(!id.isEmpty());
        // The client never sent this key, so the router must add it to the item itself.
        QVERIFY(list.last().toMap().contains("countdown_m"));
        ask([id](VuzAvuruzApi& a) {
            return a.healthSleepItemModify({{"id", id}, {"enable", "0"}});
        });
        QCOMPARE(items().last().toMap().value("enable"), QVariant("0"));
        ask([id](VuzAvuruzApi& a) { return a.healthSleepItemDelete({{"id", id}}); });
        QCOMPARE(items().size(), before);
        // Deleting the same id a second time must be refused, which shows that the first delete
        // really removed the item.
        QCOMPARE(ask([id](VuzAvuruzApi& a) {
                     return a.healthSleepItemDelete({{"id", id}});
                 }).value("error_code"),
                 QVariant(sim::code::kNoSuchItem));
    }

    void changedAdministratorPasswordCountsAtTheNextLogin() {
        vuztest::signInAdmin(harness_.sim);
        // Takes the plain password and sends its digest, as the login expects. No token is needed
        // for it, so it can be repeated within a session.
        auto login = [this](const QString& password) {
            return ask([password](VuzAvuruzApi& a) {
                return a.adminUserLoginWithPwd(md5(password), "dev-1", kPhoneMac);
            });
        };
        // A wrong old password must change nothing: the next call still succeeds with the original
        // one.
        QCOMPARE(ask([](VuzAvuruzApi& a) {
                     return a.AdminUserchangePwdWithOldPwd("wrong", "n3w-pass");
                 }).value("error_code"),
                 QVariant(sim::code::kOldPasswordWrong));
        QCOMPARE(ask([](VuzAvuruzApi& a) {
                     return a.AdminUserchangePwdWithOldPwd(kAdminPassword, "n3w-pass");
                 }).value("error_code"),
                 QVariant("0"));
        // A refused login is recognised by the missing token, not by a particular error code.
        QVERIFY(!login(kAdminPassword).contains("access_token"));
        QVERIFY(!login("n3w-pass").value("access_token").toString().isEmpty());
    }

    void firmwareIsFetchedThenInstalled() {
        vuztest::signInAdmin(harness_.sim);
        // The version is asked for, not written into the test, and is then used for the status
        // check, the progress questions and the installation.
        const QString version =
            ask([](VuzAvuruzApi& a) { return a.getUpgradeInfo(); }).value("version").toString();
        QCOMPARE(ask([](VuzAvuruzApi& a) { return a.getRouterState(); }).value("new_version"),
                 QVariant(version));
        // Installing before the download is complete is refused.
        QVERIFY(ask([version](VuzAvuruzApi& a) {
                    return a.upgradeRouterWithVer(version);
                }).value("error_code") != QVariant("0"));
        ask([](VuzAvuruzApi& a) { return a.romDownload(); });
        QString percent;
        // Asks at most ten times and stops at 100 percent. A download that never completes
        // therefore fails at the comparison below and does not hang the test.
        for (int i = 0; i < 10 && percent != QLatin1String("100"); ++i) {
            percent = ask([version](VuzAvuruzApi& a) { return a.romDownloadProgress(version); })
                          .value("percent")
                          .toString();
        }
        QCOMPARE(percent, QStringLiteral("100"));
        QCOMPARE(ask([version](VuzAvuruzApi& a) {
                     return a.upgradeRouterWithVer(version);
                 }).value("error_code"),
                 QVariant("0"));
        // After installing, the offered version has become the running one, and nothing newer is
        // offered.
        const QVariantMap status = ask([](VuzAvuruzApi& a) { return a.getRouterState(); });
        QCOMPARE(status.value("old_version"), QVariant(version));
        QCOMPARE(status.value("new_version"), QVariant(""));
    }

    void appIsDownloadedSetUpAndListed() {
        vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount());
        KivAppListResp app = notesApp();
        // Begins with no installed version. The list at the end must show 1.2, the notes app's
        // app_new_version.
        app.app_version.clear();
        // The path comes from the download's answer and is needed by appSetup() later, so the
        // download has to come first.
        app.pkgPath = ask([app](VuzAvuruzApi& a) { return a.cloudAppDownload(app, false); })
                          .value("pkgpath")
                          .toString();
        QVERIFY(!app.pkgPath.isEmpty());
        // Joins two fields into one text so that a single comparison covers both. "0/100" is the
        // finished download and "1/100" the finished setup. The app is captured by reference, so
        // the path stored above is included.
        auto progress = [&app, this] {
            const QVariantMap answer =
                ask([app](VuzAvuruzApi& a) { return a.appSetupProgress(app, false); });
            return answer.value("progress").toString() + "/" + answer.value("percent").toString();
        };
        QString seen;
        for (int i = 0; i < 10 && seen != QLatin1String("0/100"); ++i)
            seen = progress();
        QCOMPARE(seen, QStringLiteral("0/100"));
        QCOMPARE(ask([app](VuzAvuruzApi& a) { return a.appSetup(app); }).value("error_code"),
                 QVariant("0"));
        // On entry the text is still "0/100" from the download, so at least one question is asked.
        // Setup may begin only after the download is complete, which is why the two loops cannot
        // be merged.
        for (int i = 0; i < 10 && seen != QLatin1String("1/100"); ++i)
            seen = progress();
        QCOMPARE(seen, QStringLiteral("1/100"));
        // Stays empty when the app is not listed, and the version comparison below then fails.
        QVariantMap installed;
        for (const QVariant& entry :
             ask([](VuzAvuruzApi& a) { return a.getAppListInfo(); }).value("list").toList()) {
            if (entry.toMap().value("app_id") == app.app_id)
                installed = entry.toMap();
        }
        QCOMPARE(installed.value("app_version"), QVariant("1.2"));
    }

    void bindingOnTheRouterBindsTheCloudAccount() {
        const QString account = QStringLiteral("new@example.com");
        {
            // The block gives the lock back before the first request is sent. Of the new account
            // only the password is filled in.
            std::lock_guard guard(harness_.sim.stateLock());
            harness_.sim.cloud().addAccount(account, {QStringLiteral("pw"), {}, {}, {}, {}});
        }
        vuztest::signInAdmin(harness_.sim);
        QCOMPARE(ask([account](VuzAvuruzApi& a) {
                     return a.adminUserToBindWithAccount(account, md5("wrong"));
                 }).value("error_code"),
                 QVariant(sim::code::kWrongAdminPassword));
        // A refused binding must leave the cloud account untouched.
        QVERIFY(harness_.sim.cloud().account(account)->boundMac.isEmpty());
        // The administrator's session is enough here: without a password the router accepts the
        // binding, while a wrong password was refused above.
        QCOMPARE(ask([account](VuzAvuruzApi& a) {
                     return a.adminUserToBindWithAccount(account, QString());
                 }).value("error_code"),
                 QVariant("0"));
        QCOMPARE(harness_.sim.cloud().account(account)->boundMac, harness_.sim.router().mac);
    }

    void relayedRestoreWithAFileArgumentReachesTheFileService() {
        // The router service and the file service both know "restore"; through
        // the relay only the file service's form carries "param".
        int fileRestores = 0;
        // Gives the file service a handler that only counts, so the test can see which of the two
        // services a relayed "restore" ends up at.
        harness_.sim.router().setCommand(sim::RouterService::File, "restore",
                                         [&fileRestores](const sim::SimCall&) {
                                             ++fileRestores;
                                             return sim::SimAnswer::ok();
                                         });
        vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount());
        ask([](VuzAvuruzApi& a) {
            return a.remoteCtrlPostWithMethod("restore", {{"param", "/recycle/a.txt"}}, 3000);
        });
        // Read as a pair under the lock, because handlers change both numbers. The first is the
        // file service's count, the second the router's factory resets.
        auto counts = [&] {
            std::lock_guard guard(harness_.sim.stateLock());
            return qMakePair(fileRestores, state_->factoryResets);
        };
        // With "param" the request goes to the file service and must not reset the router, hence 1
        // and 0. The plain command that follows goes to the router service and makes it 1 and 1.
        QCOMPARE(counts(), qMakePair(1, 0));
        ask([](VuzAvuruzApi& a) { return a.restoreRouter(); });
        QCOMPARE(counts(), qMakePair(1, 1));
        harness_.sim.router().removeCommand(sim::RouterService::File, "restore");
    }
};

// Supplies the program's entry point for this class. The class is declared in a .cpp file, so
// moc's output for Q_OBJECT has to be included after it.
VUZ_TEST_MAIN(TestRouterCommands)
#include "tst_RouterCommands.moc"
