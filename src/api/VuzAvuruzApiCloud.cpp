// The cloud's account and picture services, the router-app catalogue and its
// logos, feedback, the store lookup and the version file of this app.

#include "api/VuzAvuruzApi.h"

#include "api/records/KivLoginRequest.h"
#include "core/BuiltinSettings.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QUrl>

namespace {

// Builds the requests for cloud accounts, pictures, the app catalogue and feedback, plus the store
// lookup. Each method assembles a URL and, where needed, a body and header, then passes them to a
// shared send helper with a RequestTag that labels the answer. The bool returned is that helper's
// result, or false when a token or router id that the method checks for is missing. Env holds the
// shared session state: in the methods that ask for it, an administrator is served by the router
// or identified by router id, while a cloud user is identified by the access token.
const QString kAccessToken = QStringLiteral("access_token");
const QString kMethod = QStringLiteral("method");

// Paths on the cloud, below the account service's root or the host.
const char* const kVerifyCodePath = "vcode/get_verify_code.do";
const char* const kFindPasswordPath = "pwd/find_password.do";
const char* const kRegisterPath = "reg/register.do";
const char* const kLoginPath = "login/login.do";
const char* const kLogoutPath = "login/logout.do";
const char* const kRouterListPath = "user/bind/router_list.do";
const char* const kRelatePath = "user/bind/relate.do";
const char* const kUnbindPath = "user/bind/unbind.do";
const char* const kBoundUsersPath = "user/listuser/list.do";
const char* const kGetUserInfoPath = "userinfo/getuserinfo.do";
const char* const kUpdateUserInfoPath = "userinfo/updateuserinfo.do";
// From here on the paths start with a slash and hang directly below the host, so they go to
// plainUrl() or cloudHttpsUrl(). The ones above have no leading slash because accountUrl() appends
// them to the account service's root.
const char* const kPicturePath = "/ucloud/randImage/code.do";
const char* const kPortraitDownloadPath = "/ucloud/user/portrait/download_portrait.do";
const char* const kPortraitUploadPath = "/ucloud/user/portrait/upload_portrait.do";
const char* const kCatalogPath = "/appmgt/uclient/app_list.do";
const char* const kLogoPath = "/appmgt/uclient/app_logo_download.do";
const char* const kSubmitFeedbackPath = "/fcloud/zivirazazOradidu/submitFeedback.do";
const char* const kUnreadFeedbackPath = "/fcloud/zivirazazOradidu/queryNoFirstReadNum.do";
const char* const kFeedbackPath = "/fcloud/zivirazazOradidu/queryFeedback.do";
const char* const kVersionFilePath = "/fcloud/client/clientVersion.do";

// What the catalogue asks for when the router's state is not known.
const char* const kDefaultPlatformVersion = "1.1.1";
const char* const kDefaultPlatformLanguage = "CN";
const char* const kDefaultPlatform = "ZT1";

// Turns an empty token into a null string, so callers need only one test, isNull(), to learn that
// no cloud session exists.
QString token() {
    const QString t = Env::sharedEnv().token();
    return t.isEmpty() ? QString() : t;
}

bool adminSignedIn() {
    return Env::sharedEnv().isAdmin();
}

// Anything that is not English is reported as "CN"; there is no third value.
QString phoneLanguage() {
    return Env::isEnglish() ? QStringLiteral("EN") : QStringLiteral("CN");
}

// Plain concatenation: nothing inserts a slash between the root and the path.
QString accountUrl(const char* path) {
    return VuzAvuruzApi::cloudHttpsUrl(QString::fromLatin1(VuzAvuruzApi::kAccountServiceRoot) +
                                       QString::fromLatin1(path));
}

QString plainUrl(const char* path) {
    return VuzAvuruzApi::cloudHttpUrl(QString::fromLatin1(path));
}

// A key without a value yields an empty string here, so callers that need a real value have to
// test isEmpty() themselves.
QString storedText(const QString& key) {
    return Env::sharedEnv().getValueForKey(key).toString();
}

// A stored value, or the fallback when none is stored ("" stays "").
QString storedTextOr(const QString& key, const char* fallback) {
    // Both tests look at the variant and not at its text, which is what lets a stored "" win over
    // the fallback. With nothing stored under kModel, for example, the catalogue request gets
    // "ZT1".
    const QVariant value = Env::sharedEnv().getValueForKey(key);
    return value.isValid() && !value.isNull() ? value.toString() : QString::fromLatin1(fallback);
}

// "ios<system version>/router/apple/<phone name>".
QString clientPlatform() {
    // The two-argument arg() fills both places in one pass, so a "%1" inside the host name is left
    // as it is. Version "17.2" and name "phone" give "ios17.2/router/apple/phone".
    return QStringLiteral("ios%1/router/apple/%2")
        .arg(QSysInfo::productVersion(), QSysInfo::machineHostName());
}

// Swaps the client's user info for one call and puts the old one back.
class ScopedUserInfo {
public:
    // The old map is copied in the initializer list, before the body replaces it; saving it any
    // later would store the new map instead.
    ScopedUserInfo(HttpConnection& client, const QVariantMap& info)
        : m_client(client)
        , m_saved(client.userInfoDic()) {
        m_client.setUserInfoDic(info);
    }
    // Runs when the scope ends, on every return path. The object must be a named local, since a
    // temporary would put the old map back before the request is made.
    ~ScopedUserInfo() { m_client.setUserInfoDic(m_saved); }
    // Copying is ruled out because a second object would restore the map a second time, possibly
    // over a newer one.
    ScopedUserInfo(const ScopedUserInfo&) = delete;
    ScopedUserInfo& operator=(const ScopedUserInfo&) = delete;

private:
    // Held by reference, so the client has to outlive this object.
    HttpConnection& m_client;
    QVariantMap m_saved;
};

} // namespace

// ---- cloud account ----

bool VuzAvuruzApi::getVCodePic(const QString& codeId) {
    // The picture is requested for an id chosen by the caller. getSMSCodeWithPhone() sends a
    // codeId next to the typed vcode, so the caller has to keep the id it used here.
    const QString url = withQueryItem(plainUrl(kPicturePath), QStringLiteral("codeId"), codeId);
    WELOG("getVCodePic url: %1", url);
    return get(url, QVariantMap(), RequestTag::kVerifyPicture, requestUserInfo());
}

// One cloud command serves two flows: isFindPwd selects "findpwd" for a forgotten password and
// "register" for a new account. The code it asks for is then passed to findPwdWithPhone() or
// registerWithAccount().
bool VuzAvuruzApi::getSMSCodeWithPhone(const QString& phone, const QString& vcode,
                                       const QString& codeId, bool isFindPwd) {
    const QVariantMap body{
        {"code_type", isFindPwd ? QStringLiteral("findpwd") : QStringLiteral("register")},
        {"phone", phone},
        {"vcode", vcode},
        {"codeId", codeId},
        {"phone_language", phoneLanguage()}};
    return preSessionPostWithPath(QString::fromLatin1(kVerifyCodePath), body, RequestTag::kSmsCode);
}

bool VuzAvuruzApi::findPwdWithPhone(const QString& phone, const QString& code,
                                    const QString& newPwd) {
    const QVariantMap body{{"phone", phone}, {"code", code}, {"password", newPwd}};
    return preSessionPostWithPath(QString::fromLatin1(kFindPasswordPath), body,
                                  RequestTag::kFindPassword);
}

bool VuzAvuruzApi::registerWithAccount(const QString& account, const QString& pwd,
                                       const QString& deviceId, const QString& code) {
    const QVariantMap body{
        {"account", account}, {"password", pwd}, {"deviceid", deviceId}, {"code", code}};
    return preSessionPostWithPath(QString::fromLatin1(kRegisterPath), body, RequestTag::kRegister);
}

bool VuzAvuruzApi::loginWith(const KivLoginRequest& req) {
    return preSessionPostWithPath(QString::fromLatin1(kLoginPath),
                                  KivLoginRequest::createLoginReqDict(req),
                                  RequestTag::kCloudLogin);
}

// An administrator unbinds through the router and a cloud user through the cloud. The two branches
// carry different tags, so the answers can be told apart.
bool VuzAvuruzApi::unBindWithAccount(const QString& account) {
    const QVariantMap body{{"account", account}};
    if (adminSignedIn())
        return localPostWithUrl(urlNotRemoteUser(), QStringLiteral("unbind"), body,
                                RequestTag::kAdminUnbind);
    // Only the cloud request carries the account in its user info as well. The guard lives until
    // remotePostWithUrl() has returned, and then the client's former user info is back in place.
    const ScopedUserInfo info(*this, body);
    return remotePostWithUrl(accountUrl(kUnbindPath), body, RequestTag::kCloudUnbind);
}

bool VuzAvuruzApi::getRouterList() {
    return remoteGetWithUrl(accountUrl(kRouterListPath), RequestTag::kRouterList);
}

bool VuzAvuruzApi::relateRouter(const QString& deviceId) {
    return remotePostWithUrl(accountUrl(kRelatePath), {{"device_id", deviceId}},
                             RequestTag::kRelateRouter);
}

bool VuzAvuruzApi::logOut() {
    return remoteGetWithUrl(accountUrl(kLogoutPath), RequestTag::kCloudLogout);
}

bool VuzAvuruzApi::userLogOut() {
    // The logout request is made before the token is cleared, because a request that reads the
    // token from Env would find none afterwards.
    const bool sent = adminSignedIn() ? adminUserLogout() : logOut();
    // Cleared whatever the value of sent, so the local session ends even when the logout request
    // could not be made.
    Env::sharedEnv().clearToken();
    return sent;
}

bool VuzAvuruzApi::getBindUserList() {
    // The same question goes to different services, and each has its own tag because the answers
    // come from different sources.
    if (!adminSignedIn())
        return remoteGetWithUrl(accountUrl(kBoundUsersPath), RequestTag::kCloudBoundUsers);
    return localGetWithUrl(urlNotRemoteRouter(), QStringLiteral("listuser"),
                           RequestTag::kAdminBoundUsers);
}

bool VuzAvuruzApi::getUserInfo() {
    return remoteGetWithUrl(accountUrl(kGetUserInfoPath), RequestTag::kUserInfo);
}

bool VuzAvuruzApi::updateUserInfo(const QVariantMap& dic) {
    return remotePostWithUrl(accountUrl(kUpdateUserInfoPath), dic, RequestTag::kUserInfoUpdate);
}

bool VuzAvuruzApi::getUserPortrait(const QString& portraitId) {
    WELOG("getUserPortrait: %1", portraitId);
    const QString t = token();
    if (t.isNull())
        return false;
    // The portrait id goes into the body for the cloud and into the user info for the app, so that
    // an answer can be matched to the portrait it belongs to when several are requested.
    return post(plainUrl(kPortraitDownloadPath), QVariantMap{{"portrait_id", portraitId}},
                QVariantMap{{kAccessToken, t}}, RequestTag::kPortrait,
                QVariantMap{{"portrait_id", portraitId}});
}

bool VuzAvuruzApi::uploadUserPortrait(const QByteArray& imgData) {
    const QString t = token();
    if (t.isNull())
        return false;
    // The image bytes are the whole body, which leaves the header as the place for the token.
    return post(plainUrl(kPortraitUploadPath), imgData, QVariantMap{{kAccessToken, t}},
                RequestTag::kPortraitUpload, requestUserInfo());
}

// ---- catalogue, feedback, store, version ----

bool VuzAvuruzApi::getAppListFromCloud() {
    // The router's own command takes just the language. The platform values are needed only in the
    // cloud branch below, where the request has to describe the router itself.
    if (adminSignedIn())
        return localPostWithUrl(urlNotRemoteUser(), QStringLiteral("cloud_app_list"),
                                {{"phone_language", phoneLanguage()}}, RequestTag::kAdminCatalogue);
    const QString t = token();
    if (t.isNull())
        return false;
    // phone_language follows this app's language, while platform_language is the stored router
    // value; the two can differ. Each stored value falls back separately, so a known model can go
    // out together with the default version.
    const QVariantMap body{
        {"platform_version", storedTextOr(SettingsKeys::kOldVersion, kDefaultPlatformVersion)},
        {"phone_language", phoneLanguage()},
        {"platform_language",
         storedTextOr(SettingsKeys::kPlatformLanguage, kDefaultPlatformLanguage)},
        {"platform", storedTextOr(SettingsKeys::kModel, kDefaultPlatform)}};
    return post(cloudHttpsUrl(QString::fromLatin1(kCatalogPath)), body,
                QVariantMap{{kAccessToken, t}}, RequestTag::kCloudCatalogue, requestUserInfo());
}

bool VuzAvuruzApi::getAppIconFromCloud(const QString& logoUid) {
    WELOG("getAppIconFromCloud: %1", logoUid);
    const QString url = withQueryItem(plainUrl(kLogoPath), QStringLiteral("logo_uid"), logoUid);
    // The logo id is sent in the query and again in the body; the copy in the user info lets the
    // answer be assigned to its app.
    return post(url, QVariantMap{{"logo_uid", logoUid}}, QVariantMap(), RequestTag::kAppLogo,
                QVariantMap{{"logo_uid", logoUid}});
}

bool VuzAvuruzApi::submitFeedBackByProblemClass(const QString& problemClass,
                                                const QString& problem) {
    QVariantMap body{{"clientVer", QCoreApplication::applicationVersion()},
                     {"softName", "router"},
                     {"problemClass", problemClass},
                     {"problem", problem},
                     {"clientPlatform", clientPlatform()}};
    QVariantMap header;
    if (adminSignedIn()) {
        // An administrator's feedback is tied to the router by its id in the body, and the header
        // stays empty.
        body.insert(QStringLiteral("router_id"), storedText(SettingsKeys::kRouterId));
    } else {
        const QString t = token();
        if (t.isNull())
            return false;
        header.insert(kAccessToken, t);
    }
    return post(plainUrl(kSubmitFeedbackPath), body, header, RequestTag::kFeedbackSubmit,
                requestUserInfo());
}

bool VuzAvuruzApi::queryNoReadFeedBack() {
    QVariantMap header;
    QString routerId;
    if (adminSignedIn()) {
        routerId = storedText(SettingsKeys::kRouterId);
        // Without a router id there is nothing to ask about for an administrator, so no request is
        // made.
        if (routerId.isEmpty())
            return false;
    } else {
        const QString t = token();
        if (t.isNull())
            return false;
        header.insert(kAccessToken, t);
        // Set to "" and not left null: the body always contains router_id, and for a cloud user it
        // is present but empty.
        routerId = QStringLiteral("");
    }
    return post(plainUrl(kUnreadFeedbackPath), QVariantMap{{"router_id", routerId}}, header,
                RequestTag::kFeedbackUnread, requestUserInfo());
}

bool VuzAvuruzApi::querySelfFeedBackWith(int pos, int cnt) {
    QVariantMap body{{"pos", pos}, {"cnt", cnt}};
    QVariantMap header;
    if (adminSignedIn()) {
        const QString routerId = storedText(SettingsKeys::kRouterId);
        // For an administrator the router id goes into both header and body. A cloud user's body
        // holds only pos and cnt, unlike the unread query, which always includes router_id.
        header.insert(QStringLiteral("router_id"), routerId);
        body.insert(QStringLiteral("router_id"), routerId);
    } else {
        const QString t = token();
        if (t.isNull())
            return false;
        header.insert(kAccessToken, t);
    }
    return post(plainUrl(kFeedbackPath), body, header, RequestTag::kFeedbackHistory,
                requestUserInfo());
}

bool VuzAvuruzApi::routerAppNewVersionCheck() {
    // The language picks one of two lookup addresses; the app id is then added to either as the
    // "id" query item.
    const QString lookup = Env::isEnglish() ? BuiltinSettings::storeLookupUrlEnglish()
                                            : BuiltinSettings::storeLookupUrlChinese();
    const QString url = withQueryItem(lookup, QStringLiteral("id"), BuiltinSettings::appStoreId());
    return get(url, QVariantMap(), RequestTag::kStoreLookup, requestUserInfo());
}

bool VuzAvuruzApi::getAppUpdateInfo() {
    const QString url =
        withQueryItem(plainUrl(kVersionFilePath), QStringLiteral("osName"), QStringLiteral("IOS"));
    return get(url, QVariantMap(), RequestTag::kVersionFile, requestUserInfo());
}
