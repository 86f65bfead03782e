/*
 * Starts one simulated router and cloud on local ports and talks to them over real HTTP and HTTPS,
 * comparing statuses, error codes and effects. The tests also reach into the simulator directly,
 * to make tokens and sessions, set faults and read the request log. It lives through the whole
 * run: the log and the faults are emptied before each test and data row, but router and cloud
 * state carries over. The largest part is a table of refusals, in which a Probe describes one
 * request and a single method builds, sends and unseals it.
 */
#include "support/TestMain.h"

#include "core/BuiltinSettings.h"
#include "sim/Simulator.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <httplib.h>
#include <thread>

namespace {

// Text that is no JSON object gives an empty map. A bad answer then shows up as a failed
// comparison of an empty value, not as a crash.
QVariantMap object(const std::string& body) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object().toVariantMap();
}

QByteArray jsonText(const QVariantMap& map) {
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
}

// One request a real peer refuses, and the refusal it gives.
struct Probe {
    // The order matters: the first four values index the services array in
    // handlersRefuseWhatThePeersRefuse(). Plain and PlainTls build their requests alike and differ
    // in port and client.
    enum Road { Discovery, User, Router, File, Relay, Account, Plain, PlainTls };
    // Live: the administrator's token on the router's services, a cloud
    // session's elsewhere.
    enum Token { Live, Stale, None };
    // Counts only for Relay and Account, the two roads whose bodies are sealed.
    enum Seal { SessionKey, BuiltinKey };
    Road road = Router;
    // Only "GET" is told apart when sending; any other text goes out as a POST.
    QByteArray verb;
    // The command; the path below the account root; a plain call's path and query.
    QByteArray target;
    // JSON text (through the relay: the message's keys besides token and method).
    QByteArray body;
    // Many refusals arrive with HTTP status 200 and carry the reason in the body, so status and
    // code are checked separately.
    int status = 200;
    // The refusal's "error_code"; empty when the status alone refuses.
    QString code;
    Token token = Live;
    Seal seal = SessionKey;
};

} // namespace

// Lets QVariant hold a Probe, which the test data table needs. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Probe)

// What the simulated router and cloud answer, seen with a client of their own.
class TestSimulator : public QObject {
    Q_OBJECT

    sim::Simulator sim_;

    // Makes a fresh client per call, so connections and settings do not carry over from one
    // request to the next.
    httplib::Client router() const { return httplib::Client("127.0.0.1", sim_.routerPort()); }

    // Sends one command to a router service and returns its JSON answer. The command's name
    // travels in the "method" header, not in the path. When no answer arrives, the map is empty
    // and *status keeps its old value, so callers start it at 0.
    QVariantMap command(const std::string& service, const std::string& method,
                        const std::string& token = {}, const std::string& body = {},
                        int* status = nullptr) {
        httplib::Client client = router();
        httplib::Headers headers{{"method", method}};
        if (!token.empty())
            headers.emplace("access_token", token);
        // An empty body means GET. A command that needs POST but has no arguments must be given
        // "{}".
        auto res = body.empty() ? client.Get(("/fcloud/1.0/" + service).c_str(), headers)
                                : client.Post(("/fcloud/1.0/" + service).c_str(), headers, body,
                                              "text/plain");
        if (!res)
            return {};
        if (status)
            *status = res->status;
        return object(res->body);
    }

private slots:
    // Starts the servers once for all tests. They get the app's own key string and IV, so both
    // sides seal and open with the same built-in key. If the start fails, the simulator's error
    // text is reported.
    void initTestCase() {
        sim::SimConfig config;
        config.cipherKeyString = BuiltinSettings::cipherKeyString();
        config.cipherIv = BuiltinSettings::cipherIv();
        QVERIFY2(sim_.start(config), qPrintable(sim_.error()));
    }
    // Qt Test calls this before every test function and every data row. A fault or log entry
    // therefore cannot leak into the next one, but a renamed router or an open session remains.
    void init() {
        sim_.log().clear();
        sim_.faults().clear();
    }

    // Discovery answers on a port of its own and names the address where the router's services
    // listen. Here both the system and the file entry point at the same port.
    void discoveryPointsAtTheRouterServices() {
        httplib::Client client("127.0.0.1", sim_.discoveryPort());
        auto res = client.Get("/fcloud/1.0/router", {{"method", "discovery"}});
        QVERIFY(res);
        const QVariantMap answer = object(res->body);
        const QString entry = QStringLiteral("127.0.0.1:%1").arg(sim_.routerPort());
        QCOMPARE(answer.value("sysentry").toString(), entry);
        QCOMPARE(answer.value("file_entry").toString(), entry);
        QCOMPARE(answer.value("mac").toString(), sim_.router().mac);
        QCOMPARE(answer.value("error_code").toString(), QStringLiteral("0"));
    }

    void administratorSessionOnTheRouter() {
        // Has the same keys as the correct login further down, so the password alone can be the
        // reason for the refusal.
        const std::string wrong = R"({"mac":"m","password":"00","deviceid":"d"})";
        QCOMPARE(command("user", "login_p", {}, wrong).value("error_code").toString(),
                 QString::fromLatin1(sim::code::kWrongAdminPassword));

        // The router expects the MD5 digest of the administrator's password as lower-case hex, not
        // the password itself.
        const QByteArray digest =
            QCryptographicHash::hash(sim_.router().adminPassword.toUtf8(), QCryptographicHash::Md5)
                .toHex();
        const std::string right =
            QJsonDocument(QJsonObject{{"mac", "m"},
                                      {"password", QString::fromLatin1(digest)},
                                      {"deviceid", "d"}})
                .toJson(QJsonDocument::Compact)
                .toStdString();
        const QVariantMap login = command("user", "login_p", {}, right);
        const std::string token = login.value("access_token").toString().toStdString();
        // Checked at once, because command() sends no token header for an empty token and the
        // calls below would then fail for a misleading reason.
        QVERIFY(!token.empty());

        QCOMPARE(command("router", "router_status", token).value("router_name").toString(),
                 sim_.router().routerName);
        // The demo router is of a model the app knows.
        QCOMPARE(command("router", "router_base_info", token).value("model").toString(),
                 QStringLiteral("ZT1"));
        // A token that was never issued gets the same code as one that has ended, which the last
        // check shows after the logout.
        QCOMPARE(command("router", "router_status", "stale").value("error_code").toString(),
                 QString::fromLatin1(sim::code::kSessionEnded));
        // No body is passed, so the logout goes out as the GET the service expects.
        QCOMPARE(command("user", "logout", token).value("error_code").toString(),
                 QStringLiteral("0"));
        QCOMPARE(command("router", "router_status", token).value("error_code").toString(),
                 QString::fromLatin1(sim::code::kSessionEnded));
    }

    void faultsAndTheRequestLog() {
        // Takes the token from the router object instead of logging in, which keeps the login out
        // of the log counted below.
        const std::string token = sim_.router().newAdminToken().toStdString();
        // A code fault replaces the answer's body while the HTTP status stays 200. once() lets it
        // hit a single call.
        sim_.faults().set("router_status", sim::Fault::code("31028").once());
        int status = 0;
        QCOMPARE(
            command("router", "router_status", token, {}, &status).value("error_code").toString(),
            QStringLiteral("31028"));
        QCOMPARE(status, 200);
        // A status fault fails the call at the HTTP level, so only the status is looked at and the
        // returned map is ignored.
        sim_.faults().set("update_router_name", sim::Fault::status(503).once());
        command("router", "update_router_name", token, R"({"router_name":"Den"})", &status);
        QCOMPARE(status, 503);
        // Used up: the next call is answered normally.
        QCOMPARE(command("router", "router_status", token).value("error_code").toString(),
                 QStringLiteral("0"));

        const QList<sim::ReceivedRequest> log = sim_.log().all();
        // Three calls were made since init() emptied the log. Entry 1 is the one that got the 503:
        // a request is logged even when a fault takes over its answer.
        QCOMPARE(log.size(), 3);
        QCOMPARE(log[1].verb, QStringLiteral("POST"));
        QCOMPARE(log[1].path, QStringLiteral("/fcloud/1.0/router"));
        QCOMPARE(log[1].command, QStringLiteral("update_router_name"));
        QCOMPARE(log[1].header("access_token").toStdString(), token);
        QCOMPARE(log[1].json().value("router_name").toString(), QStringLiteral("Den"));
    }

    // A held answer waits after the handler acted: the change is there while
    // the caller still has no word of it.
    void aHeldAnswerComesAfterTheHandlerActed() {
        // The test watches one call from two sides: the router object shows what the handler did,
        // and the caller's status shows whether the answer has arrived.
        const std::string token = sim_.router().newAdminToken().toStdString();
        sim_.faults().set("update_router_name", sim::Fault::heldAnswer().once());
        // Written by the caller's thread and read by this one. It stays 0 until command() has
        // returned.
        std::atomic<int> status{0};
        // The call blocks while its answer is held, so it needs a thread of its own.
        std::thread caller([&] {
            int answered = 0;
            command("router", "update_router_name", token, R"({"router_name":"Held"})", &answered);
            status = answered;
        });
        // Polls for up to ten seconds. The name is changed on a thread of the simulator, so each
        // look takes the state lock and gives it back before the next wait.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                std::lock_guard guard(sim_.stateLock());
                return sim_.router().routerName == QStringLiteral("Held");
            }(),
            10000);
        // Checked after the new name was seen and before the release; any other order would prove
        // nothing about a held answer.
        QCOMPARE(status.load(), 0);
        // Must come before join(), which would otherwise wait for a call that is itself waiting to
        // be released.
        sim_.releaseHeld();
        caller.join();
        QCOMPARE(status.load(), 200);
    }

    // Every handler refuses what the real peer refuses, with the peer's answer.
    void handlersRefuseWhatThePeersRefuse_data() {
        QTest::addColumn<Probe>("probe");
        using P = Probe;
        // Adds one row. A live token and the session key are the defaults, so a row spells out
        // token or seal only where they matter to the refusal. Names must be unique enough to find
        // the row in a failure report.
        auto add = [](const char* name, P::Road road, const char* verb, const char* target,
                      const char* body, int status, const char* code, P::Token token = P::Live,
                      P::Seal seal = P::SessionKey) {
            QTest::newRow(name) << Probe{
                road, verb, target, body, status, QString::fromLatin1(code), token, seal};
        };
        namespace c = sim::code;
        // HTTP's "Method Not Allowed".
        const int wrongVerb = 405;
        // ---- discovery and the user service ----
        add("discovery: POST", P::Discovery, "POST", "discovery", "{}", wrongVerb, c::kWrongVerb);
        add("nettype_detect: POST", P::Discovery, "POST", "nettype_detect", "{}", wrongVerb,
            c::kWrongVerb);
        // Sent without a token, since a login comes before there is a session.
        add("login_p: no password", P::User, "POST", "login_p", R"({"mac":"m","deviceid":"d"})",
            400, c::kBadArgument, P::None);
        add("logout: POST", P::User, "POST", "logout", "{}", wrongVerb, c::kWrongVerb);
        // The same stranger's account is refused with status 200 here but with 400 by unbind
        // below, so the status belongs to the command, not to the kind of mistake.
        add("bind: unknown account", P::User, "POST", "bind", R"({"account":"nobody@x"})", 200,
            c::kUnknownAccount);
        add("admin_passwd_change: no new password", P::User, "POST", "admin_passwd_change",
            R"({"old_password":"x"})", 200, c::kBadArgument);
        add("unbind: not bound here", P::User, "POST", "unbind", R"({"account":"nobody@x"})", 400,
            c::kNotBoundHere);
        add("cloud_app_list: stale token", P::User, "POST", "cloud_app_list",
            R"({"phone_language":"EN"})", 200, c::kSessionEnded, P::Stale);
        // The command exists on the router service. Sent to the user service it counts as unknown.
        add("unknown command", P::User, "POST", "router_status", "{}", 200, c::kUnknownCommand);
        // ---- the router service ----
        add("router_status: stale token", P::Router, "GET", "router_status", "", 200,
            c::kSessionEnded, P::Stale);
        add("router_base_info: POST", P::Router, "POST", "router_base_info", "{}", wrongVerb,
            c::kWrongVerb);
        add("format_router_disk: POST", P::Router, "POST", "format_router_disk", "{}", wrongVerb,
            c::kWrongVerb);
        // A missing token is refused with the same code as a stale one.
        add("restart: no token", P::Router, "GET", "restart", "", 200, c::kSessionEnded, P::None);
        add("shutdown: POST", P::Router, "POST", "shutdown", "{}", wrongVerb, c::kWrongVerb);
        add("restore: POST", P::Router, "POST", "restore", "{}", wrongVerb, c::kWrongVerb);
        add("router_wake: POST", P::Router, "POST", "router_wake", "{}", wrongVerb, c::kWrongVerb);
        add("router_sleep: stale token", P::Router, "GET", "router_sleep", "", 200,
            c::kSessionEnded, P::Stale);
        add("check_speed: no flag", P::Router, "POST", "check_speed", "{}", 200, c::kBadArgument);
        add("get_firmware_info: no language", P::Router, "POST", "get_firmware_info", "{}", 200,
            c::kBadArgument);
        add("fw_download: POST", P::Router, "POST", "fw_download", "{}", wrongVerb, c::kWrongVerb);
        add("cancel_fw_download: POST", P::Router, "POST", "cancel_fw_download", "{}", wrongVerb,
            c::kWrongVerb);
        // The version is given, so what is missing is a running download. The row relies on no
        // earlier test having started one.
        add("fw_download_progress: none running", P::Router, "POST", "fw_download_progress",
            R"({"version":"1.1.0"})", 200, c::kNoSuchItem);
        add("upgrade: no version", P::Router, "POST", "upgrade", "{}", 200, c::kBadArgument);
        add("update_router_name: no name", P::Router, "POST", "update_router_name", "{}", 200,
            c::kBadArgument);
        // The value is well-formed text but outside the two allowed settings. Switches travel as
        // strings, not as JSON numbers.
        add("led_control: not 0 or 1", P::Router, "POST", "led_control", R"({"close_led":"2"})",
            200, c::kBadArgument);
        add("wifi_info: POST", P::Router, "POST", "wifi_info", "{}", wrongVerb, c::kWrongVerb);
        add("wifi_config: GET", P::Router, "GET", "wifi_config", "", wrongVerb, c::kWrongVerb);
        add("network_info: stale token", P::Router, "GET", "network_info", "", 200,
            c::kSessionEnded, P::Stale);
        add("dial_config: no password", P::Router, "POST", "dial_config", R"({"account":"a"})", 200,
            c::kBadArgument);
        // An address without its mask: the configuration is refused as a whole for the missing
        // part.
        add("staticip_config: no mask", P::Router, "POST", "staticip_config",
            R"({"ip_address":"10.0.0.2"})", 200, c::kBadArgument);
        add("dynamicip_config: no dns", P::Router, "POST", "dynamicip_config", "{}", 200,
            c::kBadArgument);
        add("nettype_detect: POST", P::Router, "POST", "nettype_detect", "{}", wrongVerb,
            c::kWrongVerb);
        add("router_init_config: stale token", P::Router, "POST", "router_init_config", "{}", 200,
            c::kSessionEnded, P::Stale);
        add("get_guest_wifi: POST", P::Router, "POST", "get_guest_wifi", "{}", wrongVerb,
            c::kWrongVerb);
        add("set_guest_wifi: GET", P::Router, "GET", "set_guest_wifi", "", wrongVerb,
            c::kWrongVerb);
        add("get_health_mode: POST", P::Router, "POST", "get_health_mode", "{}", wrongVerb,
            c::kWrongVerb);
        add("health_mode_set: nothing to set", P::Router, "POST", "health_mode_set", "{}", 200,
            c::kBadArgument);
        add("add_sleep_item: no times", P::Router, "POST", "add_sleep_item", R"({"enable":"1"})",
            200, c::kBadArgument);
        // The change itself is complete, so only the unknown id can cause the refusal. Compare
        // delete_sleep_item below, where no id is given and the code is that of a bad argument.
        add("modify_sleep_item: unknown id", P::Router, "POST", "modify_sleep_item",
            R"({"id":"99","enable":"1"})", 200, c::kNoSuchItem);
        add("delete_sleep_item: no id", P::Router, "POST", "delete_sleep_item", "{}", 200,
            c::kBadArgument);
        add("terminal_status: stale token", P::Router, "GET", "terminal_status", "", 200,
            c::kSessionEnded, P::Stale);
        // A complete address that belongs to no known device.
        add("privilege: unknown device", P::Router, "POST", "privilege",
            R"({"mac":"02:00:00:00:00:99"})", 200, c::kNoSuchItem);
        add("get_blacklist: POST", P::Router, "POST", "get_blacklist", "{}", wrongVerb,
            c::kWrongVerb);
        add("set_blacklist: no switch", P::Router, "POST", "set_blacklist",
            R"({"mac":"02:00:00:00:00:02"})", 200, c::kBadArgument);
        add("app_info: no language", P::Router, "POST", "app_info", "{}", 200, c::kBadArgument);
        add("app_control: unknown app", P::Router, "POST", "app_control",
            R"({"app_id":"nope","control":"start"})", 200, c::kNoSuchItem);
        add("app_setup: unknown package", P::Router, "POST", "app_setup",
            R"({"pkgpath":"/tmp/apps/none.ipk"})", 200, c::kNoSuchItem);
        add("app_download: no app", P::Router, "POST", "app_download", "{}", 200, c::kBadArgument);
        add("cancel_app_download: no app", P::Router, "POST", "cancel_app_download", "{}", 200,
            c::kBadArgument);
        add("cancel_app_setup: GET", P::Router, "GET", "cancel_app_setup", "", wrongVerb,
            c::kWrongVerb);
        add("app_setup_progress: unknown app", P::Router, "POST", "app_setup_progress",
            R"({"app_id":"nope"})", 200, c::kNoSuchItem);
        add("listuser: POST", P::Router, "POST", "listuser", "{}", wrongVerb, c::kWrongVerb);
        // An empty target makes the sender leave the "method" header out altogether.
        add("no method header", P::Router, "GET", "", "", 200, c::kUnknownCommand);
        // Form text instead of JSON gives 400 and the same code as a body that cannot be unsealed,
        // although this road is not sealed.
        add("body that is no JSON", P::Router, "POST", "update_router_name", "router_name=x", 400,
            c::kUndecipherable);
        // ---- the file service ----
        add("info: POST", P::File, "POST", "info", "{}", wrongVerb, c::kWrongVerb);
        add("uninstall_disk: stale token", P::File, "GET", "uninstall_disk", "", 200,
            c::kSessionEnded, P::Stale);
        // Paths have to lie on the mounted disk; the folder asked for here is outside it.
        add("mkdir: outside the disk", P::File, "POST", "mkdir", R"({"path":"/etc/x"})", 200,
            c::kBadPath);
        add("filelist: no path", P::File, "POST", "filelist", R"({"by":"name"})", 200,
            c::kBadArgument);
        // A list that is present but empty is a bad file request. A list that is absent, as in the
        // delete row, is a bad argument, and generate_list shows that a list of the wrong type
        // counts like an empty one.
        add("move: empty list", P::File, "POST", "move", R"({"list":[]})", 200, c::kBadFileRequest);
        // The target folder is under the share and the form is right, so the missing source is
        // what gets reported.
        add("copy: missing source", P::File, "POST", "copy",
            R"({"list":[{"from":"/mnt/ridirur/Share/none","to":"/mnt/ridirur/Share/Photos"}]})",
            200, c::kFileNotFound);
        add("delete: no list", P::File, "POST", "delete", "{}", 200, c::kBadArgument);
        add("query_task_progress: unknown task", P::File, "POST", "query_task_progress",
            R"({"task_id":"nope"})", 200, c::kNoTask);
        add("cancel_task: no task", P::File, "POST", "cancel_task", "{}", 200, c::kBadArgument);
        add("query_move: POST", P::File, "POST", "query_move", "{}", wrongVerb, c::kWrongVerb);
        // Needs a simulator in which no copy task has been started; a test that starts one would
        // change this row's answer.
        add("query_copy: no task", P::File, "GET", "query_copy", "", 200, c::kNoTask);
        add("query_delete: stale token", P::File, "GET", "query_delete", "", 200, c::kSessionEnded,
            P::Stale);
        add("query_album_path: no device", P::File, "POST", "query_album_path",
            R"({"ttype":"phone"})", 200, c::kBadArgument);
        add("rename: missing source", P::File, "POST", "rename",
            R"({"old_path":"/mnt/ridirur/Share/none","new_path":"/mnt/ridirur/Share/b"})", 200,
            c::kFileNotFound);
        add("search: no word", P::File, "POST", "search", R"({"path":"/mnt"})", 200,
            c::kBadArgument);
        add("generate: no path", P::File, "POST", "generate", "{}", 200, c::kBadArgument);
        add("generate_list: list of the wrong form", P::File, "POST", "generate_list",
            R"({"list":"x"})", 200, c::kBadFileRequest);
        add("streamlist: GET", P::File, "GET", "streamlist", "", wrongVerb, c::kWrongVerb);
        add("listrecycle: no limit", P::File, "POST", "listrecycle", R"({"start":"0"})", 200,
            c::kBadArgument);
        // The router service has a restore of its own that refuses POST. Here POST is right and
        // the named item is missing.
        add("restore: nothing recycled", P::File, "POST", "restore", R"({"param":"nope"})", 200,
            c::kFileNotFound);
        add("recycle: POST", P::File, "POST", "recycle", "{}", wrongVerb, c::kWrongVerb);
        add("get_streamurl: missing file", P::File, "POST", "get_streamurl",
            R"({"path":"/mnt/ridirur/Share/none.mp3"})", 200, c::kFileNotFound);
        // ---- the command relay ----
        add("relay: GET", P::Relay, "GET", "router_status", "", wrongVerb, c::kWrongVerb);
        // The message is sealed with a session key, but its token names no session, so the refusal
        // is about the session.
        add("relay: stale token", P::Relay, "POST", "router_status", "{}", 200, c::kSessionEnded,
            P::Stale);
        // The token is good, yet the message has to be sealed with that session's own key. The
        // built-in key makes it unreadable.
        add("relay: sealed with the built-in key", P::Relay, "POST", "router_status", "{}", 400,
            c::kUndecipherable, P::Live, P::BuiltinKey);
        // The arguments are complete, so the refusal shows that this command is not offered
        // through the relay at all.
        add("relay: no relay form", P::Relay, "POST", "login_p",
            R"({"mac":"m","password":"p","deviceid":"d"})", 200, c::kUnknownCommand);
        // Apart from the token and the method, which the sender adds, the message is empty.
        add("relay: missing key", P::Relay, "POST", "update_router_name", "{}", 200,
            c::kBadArgument);
        // ---- the account service ----
        add("login: password as typed", P::Account, "POST", "login/login.do",
            R"({"account":"friend@example.com","password":"friend1234","ttype":"PHONE",)"
            R"("ostype":"IOS","osversion":"ios7.0","t_company":"apple","deviceid":"d","mac":""})",
            400, c::kWrongCloudPassword, P::None, P::BuiltinKey);
        // This call and find_password are made without a session, so they are sealed with the
        // built-in key.
        add("get_verify_code: no keys", P::Account, "POST", "vcode/get_verify_code.do", "{}", 400,
            c::kBadArgument, P::None, P::BuiltinKey);
        // The reverse of the unbind row below: with no session to look up, a session key cannot be
        // known to the other side.
        add("find_password: sealed with a session key", P::Account, "POST", "pwd/find_password.do",
            R"({"phone":"p","code":"c","password":"x"})", 400, c::kUndecipherable, P::None,
            P::SessionKey);
        // The other fields are filled in, which leaves the code as the reason.
        add("register: wrong SMS code", P::Account, "POST", "reg/register.do",
            R"({"account":"new@x","password":"p","deviceid":"d","code":"000000"})", 400,
            c::kWrongSmsCode, P::None, P::BuiltinKey);
        add("logout: stale token", P::Account, "GET", "login/logout.do", "", 200, c::kSessionEnded,
            P::Stale);
        add("router_list: POST", P::Account, "POST", "user/bind/router_list.do", "{}", wrongVerb,
            c::kWrongVerb);
        add("relate: no device", P::Account, "POST", "user/bind/relate.do", "{}", 200,
            c::kBadArgument);
        // With a live session the body must use that session's key, so the built-in one is refused
        // before the account is looked at.
        add("unbind: sealed with the built-in key", P::Account, "POST", "user/bind/unbind.do",
            R"({"account":"a"})", 400, c::kUndecipherable, P::Live, P::BuiltinKey);
        add("listuser: no token", P::Account, "GET", "user/listuser/list.do", "", 200,
            c::kSessionEnded, P::None);
        add("getuserinfo: stale token", P::Account, "GET", "userinfo/getuserinfo.do", "", 200,
            c::kSessionEnded, P::Stale);
        add("updateuserinfo: GET", P::Account, "GET", "userinfo/updateuserinfo.do", "", wrongVerb,
            c::kWrongVerb);
        // The empty code ends the test after the status; nothing is expected of the body.
        add("unknown account call", P::Account, "GET", "user/none.do", "", 404, "");
        // ---- the plain cloud services ----
        add("picture code: no code id", P::Plain, "GET", "/ucloud/randImage/code.do", "", 200,
            c::kBadArgument);
        // One of the calls that report the missing session with HTTP 401 as well as with a code.
        add("portrait download: no token", P::Plain, "POST",
            "/ucloud/user/portrait/download_portrait.do", R"({"portrait_id":"P1001"})", 401,
            c::kSessionEnded, P::None);
        add("portrait upload: no picture", P::Plain, "POST",
            "/ucloud/user/portrait/upload_portrait.do", "not a picture", 400, c::kNoPicture);
        // The request is complete, but the path does not exist on the plain port. The next row
        // sends the same body to the same path over TLS and gets a real answer, a refusal for its
        // missing token.
        add("catalogue: over plain HTTP", P::Plain, "POST", "/appmgt/uclient/app_list.do",
            R"({"platform_version":"1","phone_language":"EN","platform_language":"EN",)"
            R"("platform":"ZT1"})",
            404, "");
        add("catalogue: no token", P::PlainTls, "POST", "/appmgt/uclient/app_list.do",
            R"({"platform_version":"1","phone_language":"EN","platform_language":"EN",)"
            R"("platform":"ZT1"})",
            200, c::kSessionEnded, P::None);
        // An id in the body is treated as if none had been sent.
        add("logo: id only in the body", P::Plain, "POST", "/appmgt/uclient/app_logo_download.do",
            R"({"logo_uid":"x"})", 200, c::kBadArgument);
        add("feedback: no problem", P::Plain, "POST", "/fcloud/zivirazazOradidu/submitFeedback.do",
            "{}", 200, c::kBadArgument);
        add("unread count: no router id", P::Plain, "POST",
            "/fcloud/zivirazazOradidu/queryNoFirstReadNum.do", "{}", 200, c::kBadArgument);
        add("feedback history: GET", P::Plain, "GET", "/fcloud/zivirazazOradidu/queryFeedback.do",
            "", wrongVerb, c::kWrongVerb);
        add("version file: no platform", P::Plain, "GET", "/fcloud/client/clientVersion.do", "",
            200, c::kBadArgument);
        add("store lookup: no id", P::Plain, "GET", "/lookup", "", 200, c::kBadArgument);
        // The target carries a query, which is sent as it stands. With the id present, the verb is
        // the only thing wrong.
        add("Chinese store lookup: POST", P::Plain, "POST", "/cn/lookup?id=1", "{}", wrongVerb,
            c::kWrongVerb);
        add("relayed uploads: no token", P::Plain, "POST", "/filesys/res/checkcomplete.do",
            R"({"resid":[]})", 200, c::kSessionEnded, P::None);
    }
    // Sends the request a Probe describes and compares the refusal. Road decides the path, the
    // port and whether the body is sealed; token and seal then spoil the request where the row
    // asks for it.
    void handlersRefuseWhatThePeersRefuse() {
        QFETCH(Probe, probe);
        // Opened for every row, also for roads that do not use it, so that a session key is at
        // hand for sealing and for opening the answer.
        const QString session = sim_.cloud().openSession(QStringLiteral("friend@example.com"));
        const QString key = sim_.cloud().session(session)->secretKey;
        // These roads take an administrator's token. The relay is not among them: it carries
        // router commands but is reached with a cloud session.
        const bool onRouter =
            probe.road == Probe::User || probe.road == Probe::Router || probe.road == Probe::File;
        std::string token;
        // For None the token stays empty, and no header is sent at all.
        if (probe.token == Probe::Live)
            token = (onRouter ? sim_.router().newAdminToken() : session).toStdString();
        else if (probe.token == Probe::Stale)
            token = "stale-token";

        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("access_token", token);
        std::string path;
        std::string body = probe.body.toStdString();
        // The cipher takes a null key text to mean the built-in key.
        const QString sealKey = probe.seal == Probe::SessionKey ? key : QString();
        switch (probe.road) {
        case Probe::Discovery:
        case Probe::User:
        case Probe::Router:
        case Probe::File: {
            // Indexed by Road, so it must follow the first four enum values. Discovery and Router
            // use the same service name and are told apart by port.
            static const char* const services[] = {"router", "user", "router", "file"};
            path = std::string("/fcloud/1.0/") + services[probe.road];
            if (!probe.target.isEmpty())
                headers.emplace("method", probe.target.toStdString());
            break;
        }
        // The token goes into the sealed message as well as the header, and the command sits
        // beside it as "method". Both are wrapped in one "message" object before sealing.
        case Probe::Relay: {
            QVariantMap message = QJsonDocument::fromJson(probe.body).object().toVariantMap();
            message.insert("access_token", QString::fromStdString(token));
            message.insert("method", QString::fromLatin1(probe.target));
            body = sim_.cipher().seal(jsonText({{"message", message}}), sealKey).toStdString();
            path = std::string(sim::SimCloud::kRelayPath) + "?ios=1";
            break;
        }
        case Probe::Account:
            // A row without a body stays without one; sealing an empty text would send something
            // where nothing is meant.
            if (!body.empty())
                body = sim_.cipher().seal(probe.body, sealKey).toStdString();
            path = std::string(sim::SimCloud::kAccountRoot) + probe.target.toStdString() + "?ios=1";
            break;
        case Probe::Plain:
        case Probe::PlainTls:
            path = probe.target.toStdString();
            break;
        }

        const bool tls = probe.road == Probe::Relay || probe.road == Probe::Account ||
                         probe.road == Probe::PlainTls;
        // The roads that are neither discovery nor the router's go to the cloud, on its HTTPS or
        // HTTP port.
        const int port = probe.road == Probe::Discovery ? sim_.discoveryPort()
                         : onRouter                     ? sim_.routerPort()
                         : tls                          ? sim_.cloudHttpsPort()
                                                        : sim_.cloudHttpPort();
        // A generic lambda, because the plain and the TLS client are different types. It copies
        // the response out, so the result outlives the client. For a GET the probe's body is not
        // sent.
        auto send = [&](auto&& client) -> std::optional<httplib::Response> {
            auto res = probe.verb == "GET" ? client.Get(path.c_str(), headers)
                                           : client.Post(path.c_str(), headers, body, "text/plain");
            return res ? std::optional(*res) : std::nullopt;
        };
        std::optional<httplib::Response> res;
        if (tls) {
            httplib::SSLClient client("127.0.0.1", port);
            // The server's certificate has to be checked against the simulator's own CA.
            client.set_ca_cert_path(sim_.caFile().toLocal8Bit().constData());
            res = send(client);
        } else {
            res = send(httplib::Client("127.0.0.1", port));
        }
        QVERIFY(res);
        // Compared ahead of the body, so a wrong status is reported as such and not as a puzzling
        // failure to unseal.
        QCOMPARE(res->status, probe.status);
        if (probe.code.isEmpty())
            return;
        QByteArray answer = QByteArray::fromStdString(res->body);
        if (probe.road == Probe::Relay || probe.road == Probe::Account) {
            // A refusal to a dead session can only be sealed with the built-in key.
            // A wrong key now and then yields valid padding: only JSON counts.
            std::optional<QByteArray> opened;
            // Tries the session's key first and the built-in one second, and keeps the first
            // result that is a JSON object.
            for (const QString& keyText : {key, QString()}) {
                const auto text = sim_.cipher().open(answer, keyText);
                if (!opened && text && QJsonDocument::fromJson(*text).isObject())
                    opened = text;
            }
            QVERIFY(opened);
            answer = *opened;
            // The router's own refusal travels inside the relay's answer.
            const QVariantMap outer = object(answer.toStdString());
            // Present when the relay passed the command on; the value is the router's answer in
            // base64. When the relay itself refused, there is no such key and the opened answer
            // already holds the code.
            if (outer.contains("response"))
                answer = QByteArray::fromBase64(outer.value("response").toByteArray());
        }
        QCOMPARE(object(answer.toStdString()).value("error_code").toString(), probe.code);
    }

    // The codes the simulator makes up reach the user as texts of their own.
    void inventedCodesHaveTextsInBothLanguages() {
        for (const char* language : {"en", "zh-Hans"}) {
            // Built from a source path fixed at compile time, so the files are read from the
            // source tree and the test needs that tree when it runs.
            QFile file(QStringLiteral(VUZ_SOURCE_DIR "/resources/strings/%1/ErrorCodes.json")
                           .arg(QLatin1String(language)));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
            for (const auto& invented : sim::code::kInvented) {
                // A missing key and an empty text look the same here and both fail. The message
                // names the code and the language, as in "31028 in en".
                QVERIFY2(!table.value(QLatin1String(invented.code)).toString().isEmpty(),
                         qPrintable(QStringLiteral("%1 in %2").arg(invented.code, language)));
            }
        }
    }

    // Fetches a clip whole and in part, then asks for paths that must not be served. No token is
    // sent with any of these requests.
    void streamsServeByteRanges() {
        httplib::Client client = router();
        const std::string clip =
            "/fcloud/1.0/stream?path=%2Fmnt%2Fridirur%2FShare%2FVideos%2Fclip.mp4";
        auto whole = client.Get(clip.c_str());
        QVERIFY(whole);
        QCOMPARE(whole->status, 200);
        // Makes sure the clip is long enough for bytes 10 to 19 to be a real part of it.
        QVERIFY(whole->body.size() > 1000);
        auto part = client.Get(clip.c_str(), {{"Range", "bytes=10-19"}});
        QVERIFY(part);
        QCOMPARE(part->status, 206);
        // Both ends of an HTTP range are included, so 10-19 is ten bytes: substr(10, 10), not
        // nine.
        QCOMPARE(part->body, whole->body.substr(10, 10));
        // A path that climbs out with "..", one outside the disk, and a folder instead of a file.
        // The slashes are percent-encoded because the path is a query value. Unlike the JSON
        // commands, a stream reports a refusal by its status alone.
        for (const char* refused : {"/fcloud/1.0/stream?path=%2Fmnt%2F..%2Fetc%2Fpasswd",
                                    "/fcloud/1.0/stream?path=%2Fetc%2Fpasswd",
                                    "/fcloud/1.0/stream?path=%2Fmnt%2Fridirur%2FShare"}) {
            auto res = client.Get(refused);
            QVERIFY(res);
            QCOMPARE(res->status, 404);
        }
    }

    void cloudSpeaksOnlyTls() {
        httplib::Client plain("127.0.0.1", sim_.cloudHttpsPort());
        // Unencrypted HTTP sent to the TLS port yields no response at all, so the result itself is
        // false and there is no status to compare.
        QVERIFY(!plain.Get("/ucloud/https/encrypt/login/logout.do"));
        httplib::SSLClient tls("127.0.0.1", sim_.cloudHttpsPort());
        tls.set_ca_cert_path(sim_.caFile().toLocal8Bit().constData());
        // Turned on explicitly, so the request succeeds only if the certificate holds against the
        // CA file loaded above.
        tls.enable_server_certificate_verification(true);
        auto res = tls.Get("/ucloud/https/encrypt/login/logout.do?ios=1");
        QVERIFY(res);
        // No token is sent, yet the status is 200: this test is about the connection, and a
        // refusal would be inside the body.
        QCOMPARE(res->status, 200);
        // Shows that the TLS request reached the log with its query intact.
        QCOMPARE(sim_.log().last().queryValue("ios"), QStringLiteral("1"));
    }
};

VUZ_TEST_MAIN(TestSimulator)
#include "tst_Simulator.moc"
