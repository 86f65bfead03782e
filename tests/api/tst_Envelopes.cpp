/*
 * Checks what VuzAvuruzApi puts on the wire for each kind of call, by comparing the request the
 * simulator logged with a table row. Rows combine a signed-in state with a call, and signIn() and
 * send() turn these two numbers into the Env contents and the API call. The same call goes
 * straight to the router or is wrapped in a relay message to the cloud, depending on that state.
 * Further tests cover refusal without a token, masking in the log, the user info attached to each
 * request and the form of the router address. The harness is shared by the whole class, while Env
 * is reset before each test.
 */
#include "support/TestMain.h"

#include "ApiTestSupport.h"
#include "RequestCheck.h"
#include "api/VuzAvuruzApi.h"
#include "api/records/KivLoginRequest.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "core/crypto/AESCrypt.h"

#include <QJsonDocument>
#include <QJsonObject>

using apitest::kToken;
using apitest::RecordingDelegate;
using apitest::withToken;

namespace {

// One value for each sending method that send() exercises. The table stores it as int, so a new
// value needs a case in send() and a row in both data functions that list calls.
enum Call {
    CtrlGet,
    CtrlPost,
    UserGet,
    UserPost,
    FileGet,
    FilePost,
    InitRouter,
    RemoteGet,
    RemotePost,
    PreSession,
    Discovery
};
// CloudHome and CloudAway use the same cloud account and differ in the atHome option. That
// difference decides whether a router call goes out locally or by relay.
enum Who { Nobody, Admin, CloudHome, CloudAway };

// Marks a header that must not be sent at all. This differs from an empty string in the
// tokenHeader column, which makes the test skip its check of that header.
const QString kAbsent = QStringLiteral("<absent>");

// A login the cloud accepts: every key, the password in its encoded form.
QVariantMap loginBody() {
    KivLoginRequest req;
    req.account = apitest::SimHarness::cloudAccount();
    req.password = XolUtils::xolPasswordEnc(QStringLiteral("pw"));
    // Using the app's own builder keeps this body in step with what a real login sends. The
    // pre-session row calls this function again for its expected body.
    return KivLoginRequest::createLoginReqDict(req);
}

} // namespace

// Each test signs in through a helper, creates its own VuzAvuruzApi and reads the result from the
// delegate and the simulator's log. The harness member outlives the tests, so its simulator is
// started once.
class TestEnvelopes : public QObject {
    Q_OBJECT

    apitest::SimHarness harness_;

    // Returns the token that the session was given, which the test later puts in place of kToken
    // in the expected values. Nobody falls to the default branch: Env stays as init() left it and
    // the token is null.
    QString signIn(int who) {
        switch (who) {
        case Admin:
            return vuztest::signInAdmin(harness_.sim);
        case CloudHome:
            return vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount(),
                                         {.atHome = true});
        case CloudAway:
            return vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount());
        default:
            return QString();
        }
    }

    // Passes on the API's own answer, where false means that the call was refused. The tag pairs
    // hold the local tag first and the relay tag second: with {2005, 3003} the admin row expects
    // 2005 and the cloud away row 3003.
    static bool send(VuzAvuruzApi& api, int call) {
        switch (call) {
        case CtrlGet:
            return api.ctrlGetWithMethod("router_status", {2005, 3003});
        case CtrlPost:
            return api.ctrlPostWithMethod("update_router_name", {{"router_name", "Den"}},
                                          {2060, 3054});
        case UserGet:
            return api.userGetWithMethod("logout", {2052, 3099});
        case UserPost:
            return api.userPostWithMethod("admin_passwd_change",
                                          {{"old_password", "a1"}, {"new_password", "b2"}},
                                          {2002, 3052});
        case FileGet:
            return api.fileGetWithMethod("info", {2027, 3033});
        case FilePost:
            return api.filePostWithMethod("mkdir", {{"path", "/data/new"}}, {2028, 3035});
        // No tag is passed here, yet the rows for this call expect 2021, so the API supplies the
        // tag itself.
        case InitRouter:
            return api.initRouterLocalPostWithMethod("router_init_config",
                                                     {{"router_name", "Den"}});
        // The address already carries ios=0 and a parameter of its own. The test expects ios=1
        // exactly once and x=1 unchanged, so the API has to replace the one value and keep the
        // other.
        case RemoteGet:
            return api.remoteGetWithUrl(
                VuzAvuruzApi::cloudHttpsUrl("/ucloud/https/encrypt/user/bind/router_list.do") +
                    "?x=1&ios=0",
                3063);
        case RemotePost:
            return api.remotePostWithUrl(
                VuzAvuruzApi::cloudHttpsUrl("/ucloud/https/encrypt/user/bind/relate.do"),
                {{"device_id", "D1"}}, 3064);
        case PreSession:
            return api.preSessionPostWithPath("login/login.do", loginBody(), 1003);
        case Discovery:
            return api.discoveryGetWithMethod("discovery", 2003);
        }
        // Reached for a number that has no case. It looks like a refusal to the caller, so a
        // QVERIFY on the result catches a forgotten case in the rows that expect sending.
        return false;
    }

private slots:
    void initTestCase() { QVERIFY2(harness_.start(), qPrintable(harness_.sim.error())); }
    // Qt Test calls this before each data row as well as before each plain test, so the session of
    // one row does not leak into the next.
    void init() { harness_.resetEnv(); }
    // The sinks installed below hold a reference to a list that is local to one test, so none may
    // stay in place for the next one.
    void cleanup() { WeLog::setSink(nullptr); }

    // Each row names the state, the call and the request expected from it. kToken stands for the
    // token that signIn() will return, because it is not known when the rows are built. The
    // streamed types must match the columns exactly, hence the int and qint64 casts; QTest itself
    // turns plain string literals into QString.
    void eachEnvelopeSendsItsExactRequest_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<int>("call");
        QTest::addColumn<qint64>("tag");
        QTest::addColumn<int>("service");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tokenHeader");
        QTest::addColumn<QString>("methodHeader");
        // "none", "json" (the plain body), "relay" (the opened message),
        // "session" or "builtin" (the body opened with that key).
        QTest::addColumn<QString>("bodyForm");
        QTest::addColumn<QVariantMap>("body");

        // Enumerators are compared as int because the service column is declared as int.
        const int router = int(sim::Service::RouterLocal);
        const int cloud = int(sim::Service::CloudHttps);
        const int discovery = int(sim::Service::Discovery);
        const QString relay = VuzAvuruzApi::kRelayPath;

        QTest::newRow("admin router GET")
            << int(Admin) << int(CtrlGet) << qint64(2005) << router << "GET"
            << "/fcloud/1.0/router" << kToken << "router_status"
            << "none" << QVariantMap();
        QTest::newRow("admin router POST")
            << int(Admin) << int(CtrlPost) << qint64(2060) << router << "POST"
            << "/fcloud/1.0/router" << kToken << "update_router_name"
            << "json" << QVariantMap{{"router_name", "Den"}};
        QTest::newRow("admin user GET")
            << int(Admin) << int(UserGet) << qint64(2052) << router << "GET"
            << "/fcloud/1.0/user" << kToken << "logout"
            << "none" << QVariantMap();
        QTest::newRow("admin user POST")
            << int(Admin) << int(UserPost) << qint64(2002) << router << "POST"
            << "/fcloud/1.0/user" << kToken << "admin_passwd_change"
            << "json" << QVariantMap{{"old_password", "a1"}, {"new_password", "b2"}};
        QTest::newRow("admin file GET")
            << int(Admin) << int(FileGet) << qint64(2027) << router << "GET"
            << "/fcloud/1.0/file" << kToken << "info"
            << "none" << QVariantMap();
        QTest::newRow("admin file POST")
            << int(Admin) << int(FilePost) << qint64(2028) << router << "POST"
            << "/fcloud/1.0/file" << kToken << "mkdir"
            << "json" << QVariantMap{{"path", "/data/new"}};
        // Setup expects an empty token header although the admin is signed in. The empty string
        // here turns the header check off in this test.
        QTest::newRow("admin setup")
            << int(Admin) << int(InitRouter) << qint64(2021) << router << "POST"
            << "/fcloud/1.0/router"
            << ""
            << "router_init_config"
            << "json" << QVariantMap{{"router_name", "Den"}};
        QTest::newRow("admin discovery")
            << int(Admin) << int(Discovery) << qint64(2003) << discovery << "GET"
            << "/fcloud/1.0/router" << kAbsent << "discovery"
            << "none" << QVariantMap();
        QTest::newRow("nobody setup")
            << int(Nobody) << int(InitRouter) << qint64(2021) << router << "POST"
            << "/fcloud/1.0/router"
            << ""
            << "router_init_config"
            << "json" << QVariantMap{{"router_name", "Den"}};
        QTest::newRow("nobody discovery")
            << int(Nobody) << int(Discovery) << qint64(2003) << discovery << "GET"
            << "/fcloud/1.0/router" << kAbsent << "discovery"
            << "none" << QVariantMap();
        // Being at home makes a cloud account behave like the admin: same router path, same method
        // header and the local tag 2005.
        QTest::newRow("cloud at home router GET")
            << int(CloudHome) << int(CtrlGet) << qint64(2005) << router << "GET"
            << "/fcloud/1.0/router" << kToken << "router_status"
            << "none" << QVariantMap();

        // Away from home the GET becomes a POST to the relay path. The method name moves from the
        // header into the sealed message, next to the token, and the tag changes from 2005 to
        // 3003.
        QTest::newRow("cloud away router GET")
            << int(CloudAway) << int(CtrlGet) << qint64(3003) << cloud << "POST" << relay << kToken
            << kAbsent << "relay"
            << QVariantMap{{"access_token", kToken}, {"method", "router_status"}};
        // The parameters of the call sit beside access_token and method at the top level of the
        // message, not in a nested object.
        QTest::newRow("cloud away router POST")
            << int(CloudAway) << int(CtrlPost) << qint64(3054) << cloud << "POST" << relay << kToken
            << kAbsent << "relay"
            << QVariantMap{{"access_token", kToken},
                           {"method", "update_router_name"},
                           {"router_name", "Den"}};
        QTest::newRow("cloud away user POST")
            << int(CloudAway) << int(UserPost) << qint64(3052) << cloud << "POST" << relay << kToken
            << kAbsent << "relay"
            << QVariantMap{{"access_token", kToken},
                           {"method", "admin_passwd_change"},
                           {"old_password", "a1"},
                           {"new_password", "b2"}};
        QTest::newRow("cloud away file GET")
            << int(CloudAway) << int(FileGet) << qint64(3033) << cloud << "POST" << relay << kToken
            << kAbsent << "relay" << QVariantMap{{"access_token", kToken}, {"method", "info"}};
        QTest::newRow("cloud away file POST")
            << int(CloudAway) << int(FilePost) << qint64(3035) << cloud << "POST" << relay << kToken
            << kAbsent << "relay"
            << QVariantMap{{"access_token", kToken}, {"method", "mkdir"}, {"path", "/data/new"}};
        // Setup is addressed to the router itself, so even an account in relay mode must send it
        // locally, in plain JSON and with the same tag 2021.
        QTest::newRow("cloud away setup stays local")
            << int(CloudAway) << int(InitRouter) << qint64(2021) << router << "POST"
            << "/fcloud/1.0/router"
            << ""
            << "router_init_config"
            << "json" << QVariantMap{{"router_name", "Den"}};
        QTest::newRow("cloud GET")
            << int(CloudAway) << int(RemoteGet) << qint64(3063) << cloud << "GET"
            << "/ucloud/https/encrypt/user/bind/router_list.do" << kToken << kAbsent << "none"
            << QVariantMap();
        // A direct cloud POST seals its body with the session key and carries the token as a
        // header. It adds neither a method name nor the token to the body.
        QTest::newRow("cloud POST")
            << int(CloudAway) << int(RemotePost) << qint64(3064) << cloud << "POST"
            << "/ucloud/https/encrypt/user/bind/relate.do" << kToken << kAbsent << "session"
            << QVariantMap{{"device_id", "D1"}};
        // Signing in as CloudAway first stores a token and a session key. The login must use
        // neither: no token header is expected and the body has to open with the built-in key.
        QTest::newRow("pre-session login with a session key stored")
            << int(CloudAway) << int(PreSession) << qint64(1003) << cloud << "POST"
            << "/ucloud/https/encrypt/login/login.do" << kAbsent << kAbsent << "builtin"
            << loginBody();
        QTest::newRow("cloud away discovery")
            << int(CloudAway) << int(Discovery) << qint64(2003) << discovery << "GET"
            << "/fcloud/1.0/router" << kAbsent << "discovery"
            << "none" << QVariantMap();
    }
    void eachEnvelopeSendsItsExactRequest() {
        QFETCH(int, who);
        QFETCH(int, call);
        QFETCH(qint64, tag);
        QFETCH(int, service);
        QFETCH(QString, verb);
        QFETCH(QString, path);
        QFETCH(QString, tokenHeader);
        QFETCH(QString, methodHeader);
        QFETCH(QString, bodyForm);
        QFETCH(QVariantMap, body);

        // Signing in comes first, because both the routing and the token are taken from the state
        // it leaves in Env.
        const QString token = signIn(who);
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        // The dictionary set here must come back with the answer, so that a screen can tell which
        // of its requests has finished.
        api.setUserInfoDic({{"ctx", "screen"}});
        QVERIFY(send(api, call));
        QTRY_COMPARE(delegate.finished(), 1);
        QCOMPARE(delegate.answers.size(), 1);
        QCOMPARE(delegate.answers[0].tag, tag);
        QCOMPARE(delegate.answers[0].userInfo, QVariantMap({{"ctx", "screen"}}));

        // Taken after the delegate has reported, so the last entry in the simulator's log is the
        // request of this row.
        const sim::ReceivedRequest got = harness_.sim.log().last();
        QCOMPARE(int(got.service), service);
        QCOMPARE(got.verb, verb);
        QCOMPARE(got.path, path);
        if (service == int(sim::Service::CloudHttps)) {
            QCOMPARE(got.queryValue("ios"), QStringLiteral("1"));
            // Counting the text catches a second ios parameter that was appended instead of
            // replacing the one in the address.
            QCOMPARE(got.query.count("ios="), 1);
        } else {
            QVERIFY(got.query.isEmpty());
        }
        // Rewriting the query must not drop the parameters that the caller put in the address.
        if (call == RemoteGet)
            QCOMPARE(got.queryValue("x"), QStringLiteral("1"));

        // The simulator's parser drops headers with empty values; the setup's empty
        // token is checked on the wire in setupSendsAnEmptyTokenHeader.
        if (!tokenHeader.isEmpty()) {
            QCOMPARE(got.hasHeader("access_token"), tokenHeader != kAbsent);
            if (tokenHeader != kAbsent)
                QCOMPARE(got.header("access_token"), token);
        }
        QCOMPARE(got.hasHeader("method"), methodHeader != kAbsent);
        if (methodHeader != kAbsent)
            QCOMPARE(got.header("method"), methodHeader);
        // Holds for POST rows with a JSON body too: the API sets no content type in any of these
        // envelopes.
        QVERIFY(!got.hasHeader("Content-Type"));

        // Puts the real token wherever the row's body holds kToken, so one table serves sessions
        // whose tokens differ.
        const QVariantMap expected = withToken(body, token);
        if (bodyForm == "none") {
            QVERIFY(got.body.isEmpty());
        } else if (bodyForm == "json") {
            QCOMPARE(QJsonDocument::fromJson(got.body).object().toVariantMap(), expected);
        } else if (bodyForm == "relay") {
            // A null openedBody means that the simulator failed to open the message. Checking it
            // first gives a clearer failure than the comparison of two maps below.
            QVERIFY2(!got.openedBody.isNull(), "the relay could not open the message");
            const QVariantMap envelope = got.json();
            // The key list is compared as a whole, so an extra field next to "message" in the
            // envelope fails the test.
            QCOMPARE(envelope.keys(), QStringList{"message"});
            QCOMPARE(envelope.value("message").toMap(), expected);
        } else {
            // The session row opens with the secret key that the simulator's cloud holds for this
            // token; the builtin row names no session key.
            const QString key =
                bodyForm == "session" ? harness_.sim.cloud().session(token)->secretKey : QString();
            const auto opened = harness_.sim.cipher().open(got.body, key);
            QVERIFY2(opened.has_value(), "the cloud could not open the body");
            QCOMPARE(QJsonDocument::fromJson(*opened).object().toVariantMap(), expected);
        }
    }

    // Listens with a raw peer because the bytes themselves matter here. The sign-in gives the app
    // a token, so an empty header shows that setup leaves it out on purpose and not for want of
    // one.
    void setupSendsAnEmptyTokenHeader() {
        vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount(), {.atHome = true});
        apitest::RawPeer peer;
        // Set after the sign-in, so that the peer's address is the router address in force when
        // the setup is sent.
        Env::sharedEnv().updateObject(peer.address(), SettingsKeys::kSysEntry);
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        QVERIFY(send(api, InitRouter));
        QTRY_COMPARE(delegate.finished(), 1);
        const QList<QByteArray> lines = peer.headerLines();
        QVERIFY(lines.first().startsWith("POST /fcloud/1.0/router "));
        // The lines keep their closing carriage return. Matching up to it proves that nothing
        // follows the colon and the space.
        QVERIFY(lines.contains("access_token: \r"));
        QVERIFY(lines.contains("method: router_init_config\r"));
    }

    // The sent column is both the expected return value and the choice of checks. Setup, discovery
    // and pre-session login have to work before there is a session.
    void withoutTokenNothingIsSent_data() {
        QTest::addColumn<int>("call");
        QTest::addColumn<bool>("sent");
        QTest::newRow("router GET") << int(CtrlGet) << false;
        QTest::newRow("router POST") << int(CtrlPost) << false;
        QTest::newRow("user GET") << int(UserGet) << false;
        QTest::newRow("user POST") << int(UserPost) << false;
        QTest::newRow("file GET") << int(FileGet) << false;
        QTest::newRow("file POST") << int(FilePost) << false;
        QTest::newRow("cloud GET") << int(RemoteGet) << false;
        QTest::newRow("cloud POST") << int(RemotePost) << false;
        QTest::newRow("setup") << int(InitRouter) << true;
        QTest::newRow("discovery") << int(Discovery) << true;
        QTest::newRow("pre-session") << int(PreSession) << true;
    }
    void withoutTokenNothingIsSent() {
        QFETCH(int, call);
        QFETCH(bool, sent);
        // A cloud account whose session has ended: account and bound router kept.
        Env::sharedEnv().updateObject(apitest::SimHarness::cloudAccount(),
                                      SettingsKeys::kCurrentLoginAccount);
        Env::sharedEnv().updateObject(harness_.sim.router().mac,
                                      SettingsKeys::kRidIrurBindRouterMac);
        QStringList lines;
        WeLog::setSink([&lines](const QString& line) { lines.append(line); });
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        // The refusal has to be reported at once through the return value, since no answer will
        // come to tell the caller.
        QCOMPARE(send(api, call), sent);
        if (sent) {
            QTRY_COMPARE(delegate.finished(), 1);
            QCOMPARE(harness_.sim.log().count(), 1);
        } else {
            QCOMPARE(api.requestCount(), 0);
            // Gives a request that was queued by mistake time to reach the simulator or the
            // delegate before both are checked for silence.
            QTest::qWait(50);
            QCOMPARE(delegate.finished(), 0);
            QCOMPARE(harness_.sim.log().count(), 0);
        }
        // The POST dispatchers log their line before they look for a token.
        if (call == CtrlPost) {
            // The refused call must still leave one line with its parameters, which shows that
            // logging comes before the token check.
            QVERIFY(lines.filter("post update_router_name").size() == 1);
            QVERIFY(lines.filter("post update_router_name").first().contains("Den"));
        }
    }

    // Sends a harmless value and a secret in the same call. The account name must stay readable in
    // the log while the password must not appear in it. No waiting is needed, because the line is
    // written during the call.
    void postDispatchersMaskSecretsInTheirLogLine() {
        vuztest::signInAdmin(harness_.sim);
        QStringList lines;
        WeLog::setSink([&lines](const QString& line) { lines.append(line); });
        VuzAvuruzApi api;
        QVERIFY(api.userPostWithMethod("dial_config",
                                       {{"account", "pppoe"}, {"password", "s3cr3t"}},
                                       RequestTag::kDialConfig));
        const QString all = lines.join('\n');
        QVERIFY(all.contains("post dial_config"));
        QVERIFY(all.contains("pppoe"));
        QVERIFY(!all.contains("s3cr3t"));
    }

    // Each request must keep a copy of the dictionary as it was when sent. The second insert
    // changes the dictionary in place while the first request may still be under way, and sharing
    // would make both answers say fileCopy.
    void requestsKeepTheUserInfoOfTheirOwnMoment() {
        vuztest::signInAdmin(harness_.sim);
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        api.setUserInfoDic({{"task_type", "fileMove"}});
        QVERIFY(api.ctrlGetWithMethod("router_status", RequestTag::kRouterStatus));
        api.userInfoDic().insert("task_type", "fileCopy");
        QVERIFY(api.ctrlGetWithMethod("router_status", RequestTag::kRouterStatus));
        QTRY_COMPARE(delegate.finished(), 2);
        QStringList kinds;
        for (const auto& r : delegate.answers)
            kinds.append(r.userInfo.value("task_type").toString());
        // The two answers may arrive in either order, so they are sorted before the comparison.
        kinds.sort();
        QCOMPARE(kinds, QStringList({"fileCopy", "fileMove"}));
    }

    // A null routerUrl means that the address must be refused. The accepted rows show that the
    // address goes into the URL unchanged, including the port and the brackets of an IPv6 host.
    void peerAddressesAreAcceptedOnlyAsHostAndPort_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("routerUrl");
        QTest::newRow("ip") << "192.168.1.1"
                            << "http://192.168.1.1/fcloud/1.0/router";
        QTest::newRow("ip and port") << "192.168.1.1:8080"
                                     << "http://192.168.1.1:8080/fcloud/1.0/router";
        QTest::newRow("name") << "router.local:80"
                              << "http://router.local:80/fcloud/1.0/router";
        QTest::newRow("ipv6") << "[fe80::1]:8080"
                              << "http://[fe80::1]:8080/fcloud/1.0/router";
        QTest::newRow("missing") << QString() << QString();
        QTest::newRow("path") << "1.2.3.4/evil" << QString();
        QTest::newRow("path after port") << "1.2.3.4:80/x?y=1" << QString();
        QTest::newRow("query") << "1.2.3.4?a=b" << QString();
        QTest::newRow("fragment") << "1.2.3.4:80#f" << QString();
        QTest::newRow("user info") << "user@1.2.3.4" << QString();
        QTest::newRow("scheme") << "http://1.2.3.4" << QString();
        QTest::newRow("blank") << "a b" << QString();
        QTest::newRow("port zero") << "host:0" << QString();
        // One above the largest port number, 65535.
        QTest::newRow("port too big") << "host:65536" << QString();
        QTest::newRow("empty port") << "host:" << QString();
        QTest::newRow("no host") << ":80" << QString();
        // Without brackets the colons of an IPv6 address cannot be told apart from the one before
        // a port.
        QTest::newRow("bare ipv6") << "::1" << QString();
        QTest::newRow("open bracket") << "[::1" << QString();
        // The escape would decode to a slash and bring a path in behind the host.
        QTest::newRow("encoded slash") << "1.2.3.4%2Fx" << QString();
    }
    void peerAddressesAreAcceptedOnlyAsHostAndPort() {
        QFETCH(QString, address);
        QFETCH(QString, routerUrl);
        vuztest::signInAdmin(harness_.sim);
        // The row without an address stores an invalid QVariant, as if the setting had not been
        // made, and not a string.
        Env::sharedEnv().updateObject(address.isNull() ? QVariant() : QVariant(address),
                                      SettingsKeys::kSysEntry);
        QCOMPARE(VuzAvuruzApi::urlNotRemoteRouter(), routerUrl);
        // A refused address has to stop GET and POST alike before a request is created, so both
        // are tried and the request count must stay at zero.
        if (routerUrl.isNull()) {
            VuzAvuruzApi api;
            QVERIFY(!api.ctrlGetWithMethod("router_status", RequestTag::kRouterStatus));
            QVERIFY(!api.ctrlPostWithMethod("update_router_name", {{"router_name", "x"}},
                                            RequestTag::kRouterName));
            QCOMPARE(api.requestCount(), 0);
        }
    }

    void sealedLoginAnswerOpensWithTheBuiltinKey() {
        // Pre-session answers are sealed with the built-in key even while a
        // session key is stored.
        vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount());
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        QVERIFY(send(api, PreSession));
        QTRY_COMPARE(delegate.finished(), 1);
        QCOMPARE(delegate.answers[0].statusCode, 200);
        // No key is passed, so this opens with the built-in one even though Env holds a session
        // key at this moment.
        const QString opened = AESCrypt::decrypt(delegate.answers[0].responseString());
        const QVariantMap answer = QJsonDocument::fromJson(opened.toUtf8()).object().toVariantMap();
        QCOMPARE(answer.value("error_code").toString(), QStringLiteral("0"));
        // These two values are what the app needs to start a new session: the token for the
        // headers and the key for sealing.
        QVERIFY(!answer.value("access_token").toString().isEmpty());
        QVERIFY(!answer.value("secret_key").toString().isEmpty());
    }
};

VUZ_TEST_MAIN(TestEnvelopes)
#include "tst_Envelopes.moc"
