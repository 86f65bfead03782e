/*
 * Runs the client's account, router, catalogue, feedback and store calls against a simulator and
 * checks the request that goes out. A data row names a sign-in state, an operation and the request
 * expected from that pair; signIn() puts the shared Env into the state, send() makes the call, and
 * a RecordingDelegate collects the outcome. The state has to be in place before the call, because
 * the same operation goes to another server, with other headers and another body, depending on who
 * is signed in. Further tests check calls that must be refused, the end of a session, and how the
 * answers about new versions are read. One simulator harness serves the whole run, and the
 * environment is reset before each row.
 */
#include "support/TestMain.h"

#include "ApiTestSupport.h"
#include "RequestCheck.h"
#include "api/VuzAvuruzApi.h"
#include "api/records/KivAppGradeResp.h"
#include "api/records/KivLoginRequest.h"
#include "core/BuiltinSettings.h"
#include "core/SettingsKeys.h"
#include "sim/SimCloudCalls.h"

#include <QCoreApplication>
#include <QSysInfo>

using apitest::kToken;
using apitest::RecordingDelegate;

namespace {

// The states signIn() can set up. The two NoToken values store an account and its router but open
// no session, and AdminNoRouterId does the reverse: a session with no router id stored by
// signIn(). Nobody changes nothing.
enum Who { Nobody, Admin, CloudHome, CloudAway, AdminNoToken, CloudNoToken, AdminNoRouterId };

// Values travel through int data columns, so the enum is unscoped and converts by itself in the
// row lists. Some row names print the number: Unbind is the seventh entry, so "op 6" means Unbind.
// Inserting an entry shifts the numbers in those names.
enum Op {
    VCodePic,
    SmsCode,
    SmsCodeRecovery,
    FindPwd,
    Register,
    Login,
    Unbind,
    RouterList,
    Relate,
    LogOut,
    UserLogOut,
    BindUsers,
    UserInfo,
    UpdateUserInfo,
    Portrait,
    UploadPortrait,
    Catalog,
    Logo,
    Submit,
    Unread,
    History,
    StoreLookup,
    VersionFile
};

// Texts that would end a query parameter, add one or change the path if they
// were pasted into a URL.
const QString kHostileCodeId = QStringLiteral("c0de+1&x=2#f/../");
// Pasted in raw, this would leave "logo" as the value, add a parameter x=1 and turn the rest into
// a fragment. The logo row expects the whole text back as one value.
const QString kHostileLogo = QStringLiteral("logo&x=1#/y?z");
// The length counts the literal's closing zero byte: 4 escaped bytes, 15 characters and the
// terminator make 20. The upload therefore has to be carried by length, since a copy that stops at
// the zero would be one byte short. A larger number would read past the literal.
const QByteArray kPicture("\xff\xd8\xff\xe0 portrait bytes", 20);

// In the rows below, paths under this root go with the kIos query parameter, and paths outside it
// do not.
const QString kAccountRoot = QStringLiteral("/ucloud/https/encrypt/");
const QVariantMap kIos{{"ios", "1"}};
// Rows are built before signIn() has run, so they can name the token only through kToken. The
// token of the actual session is handed to checkSentRequest() separately.
const QVariantMap kTokenOnly{{"access_token", kToken}};
// Set as the client's user info before the call and expected again in the last column, except by
// the cloud unbind, portrait and logo rows, which expect a map holding the call's own argument.
const QVariantMap kScreen{{"ctx", "screen"}};

// Makes one call with fixed arguments and passes on its result, which tells whether the request
// was accepted. The expected bodies in the data rows repeat these arguments, so a change here
// needs the same change there.
bool send(VuzAvuruzApi& api, int op) {
    switch (op) {
    case VCodePic:
        return api.getVCodePic(kHostileCodeId);
    case SmsCode:
        return api.getSMSCodeWithPhone("13800000000", "1234", "cid1", false);
    case SmsCodeRecovery:
        // The last argument selects the purpose: true is expected to give code_type "findpwd",
        // false "register". A mail address travels under the same "phone" key as a number.
        return api.getSMSCodeWithPhone("a@b.cn", "1234", "cid1", true);
    case FindPwd:
        return api.findPwdWithPhone("13800000000", "654321", "enc-pw");
    case Register:
        return api.registerWithAccount("a@b.cn", "enc-pw", "dev-1", "654321");
    // Only two fields are filled in. The login row expects the other six keys all the same, each
    // with an empty string, so a client that dropped unset fields would fail it.
    case Login: {
        KivLoginRequest req;
        req.account = "a@b.cn";
        req.password = "enc-pw";
        return api.loginWith(req);
    }
    case Unbind:
        return api.unBindWithAccount("friend@example.com");
    case RouterList:
        return api.getRouterList();
    case Relate:
        return api.relateRouter("D0002");
    case LogOut:
        return api.logOut();
    case UserLogOut:
        return api.userLogOut();
    case BindUsers:
        return api.getBindUserList();
    case UserInfo:
        return api.getUserInfo();
    case UpdateUserInfo:
        return api.updateUserInfo(
            {{"nickname", "Kim"}, {"birthday", "1990-01-01"}, {"gender", "1"}});
    case Portrait:
        return api.getUserPortrait("P1001");
    case UploadPortrait:
        return api.uploadUserPortrait(kPicture);
    case Catalog:
        return api.getAppListFromCloud();
    case Logo:
        return api.getAppIconFromCloud(kHostileLogo);
    case Submit:
        return api.submitFeedBackByProblemClass("Wi-Fi", "Slow at night");
    case Unread:
        return api.queryNoReadFeedBack();
    case History:
        // The arguments arrive as "pos" 1 and "cnt" 10, and the history rows expect them as
        // numbers, not strings.
        return api.querySelfFeedBackWith(1, 10);
    case StoreLookup:
        return api.routerAppNewVersionCheck();
    case VersionFile:
        return api.getAppUpdateInfo();
    }
    // Reached only by a value outside the enum, which then counts as a refused call.
    return false;
}

// Built at run time because it depends on the machine: product version 14.4 and host name box give
// "ios14.4/router/apple/box". The feedback rows compare it with what the client reports about the
// same machine.
QString clientPlatform() {
    return "ios" + QSysInfo::productVersion() + "/router/apple/" + QSysInfo::machineHostName();
}

} // namespace

class TestCloudCalls : public QObject {
    Q_OBJECT

    apitest::SimHarness harness_;

    // Puts Env into the wanted state and returns the session's token, or a null string where no
    // session is opened. Call it after init() has reset Env and before storing a row's own
    // settings, or those could be overwritten. Note that updateObject() takes the value first and
    // the key second.
    QString signIn(int who) {
        Env& env = Env::sharedEnv();
        switch (who) {
        case Admin:
            env.updateObject("R0001", SettingsKeys::kRouterId);
            return vuztest::signInAdmin(harness_.sim);
        // Same session as Admin but without storing a router id, so that a refused call can be put
        // down to the id alone.
        case AdminNoRouterId:
            return vuztest::signInAdmin(harness_.sim);
        // Being at home does not make a cloud user an administrator: the rows for this state still
        // expect the cloud or plain service, not the local router.
        case CloudHome:
            return vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount(),
                                         {.atHome = true});
        case CloudAway:
            return vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount());
        // Account and router id are both stored, which leaves the token as the one thing missing
        // compared with Admin. This is what lets the refusal rows blame the session and not an
        // incomplete setup.
        case AdminNoToken:
            env.updateObject("admin", SettingsKeys::kCurrentLoginAccount);
            env.updateObject("R0001", SettingsKeys::kRouterId);
            return QString();
        case CloudNoToken:
            env.updateObject(apitest::SimHarness::cloudAccount(),
                             SettingsKeys::kCurrentLoginAccount);
            env.updateObject(harness_.sim.router().mac, SettingsKeys::kRidIrurBindRouterMac);
            return QString();
        default:
            return QString();
        }
    }

private slots:
    // Runs once before the tests. The lookup variables can be set only after the start has
    // succeeded, since they contain the port the simulator listens on. The paths /lookup and
    // /cn/lookup chosen here are the ones the store rows expect.
    void initTestCase() {
        QVERIFY2(harness_.start(), qPrintable(harness_.sim.error()));
        // The store lookup goes to the simulator's plain cloud service.
        const QString store =
            QStringLiteral("http://127.0.0.1:%1").arg(harness_.sim.cloudHttpPort());
        qputenv("VUZ_STORE_LOOKUP", (store + "/lookup").toUtf8());
        qputenv("VUZ_STORE_LOOKUP_CN", (store + "/cn/lookup").toUtf8());
    }
    // Runs before each data row. The language is put back explicitly because some rows switch to
    // English, which would otherwise change phone_language and the chosen store in the rows after
    // them.
    void init() {
        harness_.resetEnv();
        Env::setIsEnglish(false);
    }

    // Values must be streamed in the order the columns are added and with exactly their types, as
    // Qt Test does not convert them; hence the int(), qint64() and QVariant() wrappers. After the
    // operation come server, verb, path, a number, query, headers, kind of body, body and user
    // info.
    void eachCallSendsItsExactRequest_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<int>("op");
        apitest::addRequestColumns();

        // Fills the first four columns for the common case, Chinese and nothing extra stored, and
        // returns the row so that the caller can go on streaming the request. Rows that need
        // English or stored settings call newRow() themselves and must cast the enums to int.
        const auto row = [](const char* name, int who, int op) -> QTestData& {
            return QTest::newRow(name) << who << false << QVariantMap() << op;
        };
        const QString root = kAccountRoot;
        const QString platform = clientPlatform();
        const QString version = QCoreApplication::applicationVersion();

        // ---- before a session: sealed with the built-in key, no headers ----
        row("picture", Nobody, VCodePic) << "plain"
                                         << "GET"
                                         << "/ucloud/randImage/code.do" << qint64(1006)
                                         << QVariantMap{{"codeId", kHostileCodeId}} << QVariantMap()
                                         << "none" << QVariant() << kScreen;
        row("sms code", Nobody, SmsCode) << "cloud"
                                         << "POST" << root + "vcode/get_verify_code.do"
                                         << qint64(1000) << kIos << QVariantMap() << "builtin"
                                         << QVariant(QVariantMap{{"code_type", "register"},
                                                                 {"phone", "13800000000"},
                                                                 {"vcode", "1234"},
                                                                 {"codeId", "cid1"},
                                                                 {"phone_language", "CN"}})
                                         << kScreen;
        // A session is open here, yet the body must still be sealed with the built-in key. The row
        // would fail if the client picked the session key merely because one is stored. The
        // English setting shows up as phone_language "EN".
        QTest::newRow("sms code for recovery, in English, with a session key stored")
            << int(CloudAway) << true << QVariantMap() << int(SmsCodeRecovery) << "cloud"
            << "POST" << root + "vcode/get_verify_code.do" << qint64(1000) << kIos << QVariantMap()
            << "builtin"
            << QVariant(QVariantMap{{"code_type", "findpwd"},
                                    {"phone", "a@b.cn"},
                                    {"vcode", "1234"},
                                    {"codeId", "cid1"},
                                    {"phone_language", "EN"}})
            << kScreen;
        row("password recovery", Nobody, FindPwd)
            << "cloud"
            << "POST" << root + "pwd/find_password.do" << qint64(1001) << kIos << QVariantMap()
            << "builtin"
            << QVariant(QVariantMap{
                   {"phone", "13800000000"}, {"code", "654321"}, {"password", "enc-pw"}})
            << kScreen;
        row("registration", Nobody, Register) << "cloud"
                                              << "POST" << root + "reg/register.do" << qint64(1002)
                                              << kIos << QVariantMap() << "builtin"
                                              << QVariant(QVariantMap{{"account", "a@b.cn"},
                                                                      {"password", "enc-pw"},
                                                                      {"deviceid", "dev-1"},
                                                                      {"code", "654321"}})
                                              << kScreen;
        row("login, every key", CloudAway, Login)
            << "cloud"
            << "POST" << root + "login/login.do" << qint64(1003) << kIos << QVariantMap()
            << "builtin"
            << QVariant(QVariantMap{{"account", "a@b.cn"},
                                    {"password", "enc-pw"},
                                    {"ttype", ""},
                                    {"ostype", ""},
                                    {"osversion", ""},
                                    {"t_company", ""},
                                    {"deviceid", ""},
                                    {"mac", ""}})
            << kScreen;

        // ---- with a session ----
        row("unbind, administrator", Admin, Unbind)
            << "local"
            << "POST"
            << "/fcloud/1.0/user" << qint64(1004) << QVariantMap()
            << QVariantMap{{"access_token", kToken}, {"method", "unbind"}} << "json"
            << QVariant(QVariantMap{{"account", "friend@example.com"}}) << kScreen;
        // The same call as the row above, but the account type changes nearly all of it: the
        // administrator's goes to the router as plain JSON with the action in a "method" header,
        // the cloud user's to the account service, sealed with the session key.
        row("unbind, cloud user at home", CloudHome, Unbind)
            << "cloud"
            << "POST" << root + "user/bind/unbind.do" << qint64(3027) << kIos << kTokenOnly
            << "session" << QVariant(QVariantMap{{"account", "friend@example.com"}})
            << QVariantMap{{"account", "friend@example.com"}};
        row("router list", CloudAway, RouterList)
            << "cloud"
            << "GET" << root + "user/bind/router_list.do" << qint64(3063) << kIos << kTokenOnly
            << "none" << QVariant() << kScreen;
        row("relate", CloudAway, Relate)
            << "cloud"
            << "POST" << root + "user/bind/relate.do" << qint64(3064) << kIos << kTokenOnly
            << "session" << QVariant(QVariantMap{{"device_id", "D0002"}}) << kScreen;
        row("log-out", CloudHome, LogOut) << "cloud"
                                          << "GET" << root + "login/logout.do" << qint64(1005)
                                          << kIos << kTokenOnly << "none" << QVariant() << kScreen;
        // UserLogOut chooses its target by account. For an administrator it is a request to the
        // router; for a cloud user it must equal the LogOut request above, down to path and
        // number.
        row("sign-out, administrator", Admin, UserLogOut)
            << "local"
            << "GET"
            << "/fcloud/1.0/user" << qint64(2052) << QVariantMap()
            << QVariantMap{{"access_token", kToken}, {"method", "logout"}} << "none" << QVariant()
            << kScreen;
        row("sign-out, cloud user", CloudAway, UserLogOut)
            << "cloud"
            << "GET" << root + "login/logout.do" << qint64(1005) << kIos << kTokenOnly << "none"
            << QVariant() << kScreen;
        row("bound users, administrator", Admin, BindUsers)
            << "local"
            << "GET"
            << "/fcloud/1.0/router" << qint64(2004) << QVariantMap()
            << QVariantMap{{"access_token", kToken}, {"method", "listuser"}} << "none" << QVariant()
            << kScreen;
        row("bound users, cloud user at home", CloudHome, BindUsers)
            << "cloud"
            << "GET" << root + "user/listuser/list.do" << qint64(3002) << kIos << kTokenOnly
            << "none" << QVariant() << kScreen;
        row("profile", CloudAway, UserInfo)
            << "cloud"
            << "GET" << root + "userinfo/getuserinfo.do" << qint64(3056) << kIos << kTokenOnly
            << "none" << QVariant() << kScreen;
        row("profile update", CloudAway, UpdateUserInfo)
            << "cloud"
            << "POST" << root + "userinfo/updateuserinfo.do" << qint64(3057) << kIos << kTokenOnly
            << "session"
            << QVariant(
                   QVariantMap{{"nickname", "Kim"}, {"birthday", "1990-01-01"}, {"gender", "1"}})
            << kScreen;
        // Portraits go outside the account root: no ios parameter, and a body that is not sealed
        // although a session exists. The portrait id is also expected in the last column in place
        // of kScreen.
        row("portrait", CloudHome, Portrait)
            << "plain"
            << "POST"
            << "/ucloud/user/portrait/download_portrait.do" << qint64(2076) << QVariantMap()
            << kTokenOnly << "json" << QVariant(QVariantMap{{"portrait_id", "P1001"}})
            << QVariantMap{{"portrait_id", "P1001"}};
        row("portrait upload", CloudAway, UploadPortrait)
            << "plain"
            << "POST"
            << "/ucloud/user/portrait/upload_portrait.do" << qint64(2077) << QVariantMap()
            << kTokenOnly << "raw" << QVariant(kPicture) << kScreen;

        // ---- catalogue, feedback, store, version: plain JSON or bytes ----
        row("catalogue, administrator", Admin, Catalog)
            << "local"
            << "POST"
            << "/fcloud/1.0/user" << qint64(2067) << QVariantMap()
            << QVariantMap{{"access_token", kToken}, {"method", "cloud_app_list"}} << "json"
            << QVariant(QVariantMap{{"phone_language", "CN"}}) << kScreen;
        // With nothing stored about the router, the defaults apply: version "1.1.1", language "CN"
        // and platform "ZT1".
        row("catalogue, cloud user, no router state", CloudAway, Catalog)
            << "cloud"
            << "POST"
            << "/appmgt/uclient/app_list.do" << qint64(2068) << QVariantMap() << kTokenOnly
            << "json"
            << QVariant(QVariantMap{{"platform_version", "1.1.1"},
                                    {"phone_language", "CN"},
                                    {"platform_language", "CN"},
                                    {"platform", "ZT1"}})
            << kScreen;
        // A default may replace only a setting that is absent. The platform language is stored as
        // an empty string and has to stay empty, not become "CN". phone_language follows the
        // client's own language, here "EN", independently of the router's.
        QTest::newRow("catalogue, cloud user, router state with an empty value, in English")
            << int(CloudHome) << true
            << QVariantMap{{SettingsKeys::kOldVersion, "1.0.3"},
                           {SettingsKeys::kPlatformLanguage, ""},
                           {SettingsKeys::kModel, "VZ-1"}}
            << int(Catalog) << "cloud"
            << "POST"
            << "/appmgt/uclient/app_list.do" << qint64(2068) << QVariantMap() << kTokenOnly
            << "json"
            << QVariant(QVariantMap{{"platform_version", "1.0.3"},
                                    {"phone_language", "EN"},
                                    {"platform_language", ""},
                                    {"platform", "VZ-1"}})
            << kScreen;
        // The logo id is expected twice, in the query and in the JSON body, and must come through
        // unchanged in both although the two are escaped by different rules.
        row("logo", Nobody, Logo) << "plain"
                                  << "POST"
                                  << "/appmgt/uclient/app_logo_download.do" << qint64(3059)
                                  << QVariantMap{{"logo_uid", kHostileLogo}} << QVariantMap()
                                  << "json" << QVariant(QVariantMap{{"logo_uid", kHostileLogo}})
                                  << QVariantMap{{"logo_uid", kHostileLogo}};
        const QVariantMap feedback{{"clientVer", version},
                                   {"softName", "router"},
                                   {"problemClass", "Wi-Fi"},
                                   {"problem", "Slow at night"},
                                   {"clientPlatform", platform}};
        // Who sends feedback is told in one of two ways: an administrator's body gains the router
        // id and carries no token header, while a cloud user's has the token header and no router
        // id.
        QVariantMap adminFeedback = feedback;
        adminFeedback.insert("router_id", "R0001");
        row("feedback, administrator", Admin, Submit)
            << "plain"
            << "POST"
            << "/fcloud/zivirazazOradidu/submitFeedback.do" << qint64(2053) << QVariantMap()
            << QVariantMap() << "json" << QVariant(adminFeedback) << kScreen;
        row("feedback, cloud user", CloudAway, Submit)
            << "plain"
            << "POST"
            << "/fcloud/zivirazazOradidu/submitFeedback.do" << qint64(2053) << QVariantMap()
            << kTokenOnly << "json" << QVariant(feedback) << kScreen;
        row("unread answers, administrator", Admin, Unread)
            << "plain"
            << "POST"
            << "/fcloud/zivirazazOradidu/queryNoFirstReadNum.do" << qint64(2054) << QVariantMap()
            << QVariantMap() << "json" << QVariant(QVariantMap{{"router_id", "R0001"}}) << kScreen;
        // Unlike in the feedback and history bodies, the router_id key stays here for a cloud
        // user, with an empty value; the token header identifies the sender.
        row("unread answers, cloud user", CloudHome, Unread)
            << "plain"
            << "POST"
            << "/fcloud/zivirazazOradidu/queryNoFirstReadNum.do" << qint64(2054) << QVariantMap()
            << kTokenOnly << "json" << QVariant(QVariantMap{{"router_id", ""}}) << kScreen;
        row("history, administrator: numbers, router id twice", Admin, History)
            << "plain"
            << "POST"
            << "/fcloud/zivirazazOradidu/queryFeedback.do" << qint64(2055) << QVariantMap()
            << QVariantMap{{"router_id", "R0001"}} << "json"
            << QVariant(QVariantMap{{"pos", 1}, {"cnt", 10}, {"router_id", "R0001"}}) << kScreen;
        row("history, cloud user", CloudAway, History)
            << "plain"
            << "POST"
            << "/fcloud/zivirazazOradidu/queryFeedback.do" << qint64(2055) << QVariantMap()
            << kTokenOnly << "json" << QVariant(QVariantMap{{"pos", 1}, {"cnt", 10}}) << kScreen;
        row("store lookup, Chinese store", Nobody, StoreLookup)
            << "plain"
            << "GET"
            << "/cn/lookup" << qint64(2056) << QVariantMap{{"id", BuiltinSettings::appStoreId()}}
            << QVariantMap() << "none" << QVariant() << kScreen;
        // The language alone selects the store, and the administrator's open session must not add
        // a token header to a lookup that leaves for another service.
        QTest::newRow("store lookup, in English")
            << int(Admin) << true << QVariantMap() << int(StoreLookup) << "plain"
            << "GET"
            << "/lookup" << qint64(2056) << QVariantMap{{"id", BuiltinSettings::appStoreId()}}
            << QVariantMap() << "none" << QVariant() << kScreen;
        row("version file", Nobody, VersionFile)
            << "plain"
            << "GET"
            << "/fcloud/client/clientVersion.do" << qint64(3075) << QVariantMap{{"osName", "IOS"}}
            << QVariantMap() << "none" << QVariant() << kScreen;
    }
    void eachCallSendsItsExactRequest() {
        QFETCH(int, who);
        QFETCH(bool, english);
        QFETCH(QVariantMap, stored);
        QFETCH(int, op);

        const QString token = signIn(who);
        // Stored after the sign-in so that the row's values win over anything signIn() has put
        // under the same keys.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            Env::sharedEnv().updateObject(it.value(), it.key());
        Env::setIsEnglish(english);
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        api.setUserInfoDic(kScreen);
        QVERIFY(send(api, op));
        // Only the four columns that drive the call are fetched above; comparing the request
        // columns is left to this helper, which needs the session's real token to do so.
        apitest::checkSentRequest(harness_, delegate, token);
        // The client's own user info is left as it was.
        QCOMPARE(api.userInfoDic(), kScreen);
    }

    // Lists the calls that must be refused in an incomplete state next to those that must still go
    // out in it, so that a check which is too strict fails as well as one that is too lax.
    void withoutWhatACallNeedsNothingIsSent_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("sent");
        for (int op : {Unbind, RouterList, Relate, LogOut, UserLogOut, BindUsers, UserInfo,
                       UpdateUserInfo, Portrait, UploadPortrait, Catalog, Submit, Unread, History})
            QTest::addRow("cloud user without a session, op %d", op)
                << int(CloudNoToken) << op << false;
        // These are the four administrator calls that go to the router itself, and the ones whose
        // rows above expect a token header for that account.
        for (int op : {Unbind, UserLogOut, BindUsers, Catalog})
            QTest::addRow("administrator without a session, op %d", op)
                << int(AdminNoToken) << op << false;
        QTest::newRow("unread answers without a router id")
            << int(AdminNoRouterId) << int(Unread) << false;
        // These need no session.
        for (int op : {VCodePic, SmsCode, FindPwd, Register, Login, Logo, StoreLookup, VersionFile})
            QTest::addRow("no session needed, op %d", op) << int(Nobody) << op << true;
        // These two identify the administrator by router id, which AdminNoToken does store, so a
        // missing session must not stop them.
        for (int op : {Submit, History})
            QTest::addRow("administrator's feedback sends no token, op %d", op)
                << int(AdminNoToken) << op << true;
    }
    void withoutWhatACallNeedsNothingIsSent() {
        QFETCH(int, who);
        QFETCH(int, op);
        QFETCH(bool, sent);
        signIn(who);
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        QCOMPARE(send(api, op), sent);
        // The answer arrives through the event loop, so the test has to wait for it. The count of
        // 1 then shows that one call makes exactly one request; it relies on the log being empty
        // when the call is made.
        if (sent) {
            QTRY_COMPARE(delegate.finished(), 1);
            QCOMPARE(harness_.sim.log().count(), 1);
        } else {
            apitest::checkNothingSent(harness_, api, delegate);
        }
    }

    void signingOutEndsTheSessionWhetherOrNotItWasSent_data() {
        QTest::addColumn<int>("who");
        QTest::addColumn<bool>("online");
        QTest::newRow("administrator") << int(Admin) << true;
        QTest::newRow("administrator, no network") << int(Admin) << false;
        QTest::newRow("cloud user") << int(CloudAway) << true;
        QTest::newRow("cloud user, no network") << int(CloudAway) << false;
    }
    // Signing out must clear the local session even when the router or cloud cannot be told. The
    // return value reports only whether the request was sent, so offline it is false while the
    // token is gone all the same.
    void signingOutEndsTheSessionWhetherOrNotItWasSent() {
        QFETCH(int, who);
        QFETCH(bool, online);
        const QString token = signIn(who);
        // Without this, the null check further down would also pass if the sign-in had never
        // produced a token.
        QVERIFY(!Env::sharedEnv().token().isEmpty());
        if (!online)
            platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::None);
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        QCOMPARE(api.userLogOut(), online);
        // Checked straight after the call, before the event loop has run, so the session must end
        // without waiting for an answer. isNull() is stricter than isEmpty(): a token overwritten
        // with "" would fail.
        QVERIFY(Env::sharedEnv().token().isNull());
        QCOMPARE(delegate.noNetwork, online ? 0 : 1);
        if (online) {
            QTRY_COMPARE(delegate.finished(), 1);
            // Env no longer holds the token by now, yet the request must carry it, so the client
            // has to read it before clearing the session.
            QCOMPARE(harness_.sim.log().last().header("access_token"), token);
        }
    }

    // Builds one grade record from two answers, the store lookup and the version file. No sign-in
    // is needed for either, and as init() has selected Chinese, the lookup is compared with the
    // simulator's Chinese entry.
    void storeEntryAndVersionFileReadIntoTheGradeRecord() {
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        QVERIFY(api.routerAppNewVersionCheck());
        QTRY_COMPARE(delegate.finished(), 1);
        QCOMPARE(delegate.answers.size(), 1);
        QCOMPARE(delegate.answers[0].statusCode, 200);

        // The lookup answer as the settings screens read it.
        const QJsonObject lookup = apitest::jsonObjectOf(delegate.answers[0].responseData);
        const QJsonArray results = lookup.value("results").toArray();
        QVERIFY(!results.isEmpty() && results.at(0).isObject());
        const QVariantMap entry = results.at(0).toObject().toVariantMap();
        KivAppGradeResp grade;
        grade.version = entry.value("version").toString();
        grade.size = entry.value("fileSizeBytes").toString();
        // The choice depends on whether the key exists, not on its text: empty release notes are
        // kept, and the description is used only when there is no releaseNotes key at all.
        grade.desc =
            entry.value(entry.contains("releaseNotes") ? "releaseNotes" : "description").toString();
        const auto data = sim::SimCloudData::of(harness_.sim.cloud());
        QVERIFY(data);
        QCOMPARE(grade.version, data->storeEntryCn.value("version").toString());
        QCOMPARE(grade.size, data->storeEntryCn.value("fileSizeBytes").toString());
        QCOMPARE(grade.desc, data->storeEntryCn.value("releaseNotes").toString());

        QVERIFY(api.getAppUpdateInfo());
        // The counter keeps running from the first call, so the second answer is complete at 2 and
        // sits at index 1.
        QTRY_COMPARE(delegate.finished(), 2);
        QCOMPARE(delegate.answers[1].statusCode, 200);
        const auto file = KivAppGradeResp::parseXml(delegate.answers[1].responseData);
        QVERIFY(file.has_value());
        grade.level = file->level;
        // The file's version goes into levelVersion because version already holds the store's;
        // writing it there would lose the first result.
        grade.levelVersion = file->version;
        QCOMPARE(grade.level, QStringLiteral("1"));
        QCOMPARE(grade.levelVersion, QStringLiteral("1.2.0"));
        QVERIFY(!file->desc.isEmpty());
    }
};

// Because the class with Q_OBJECT is defined in a .cpp, its generated moc code has to be included
// after the definition; without it the meta-object is undefined and the program does not link.
VUZ_TEST_MAIN(TestCloudCalls)
#include "tst_CloudCalls.moc"
