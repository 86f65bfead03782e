#pragma once

#include "api/HttpConnection.h"
#include "core/RequestTag.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>

class KivAppControlReq;
class KivAppListResp;
class KivBigImgReq;
class KivFileListReq;
class KivLoginRequest;
class KivRouterInitSetReq;
class KivStaticipSetReq;
class KivStreamListReq;
class KivTerminalSetReq;
class KivWiFiSettingReq;

// The API client: one operation per router command or cloud call, standing
// on the envelopes below. Each envelope reads the session, the mode and the
// addresses from Env at the moment of the call, and returns true when the
// request was handed to the transport; false means nothing was sent and no
// callback follows. Main thread only.
class VuzAvuruzApi : public HttpConnection {
    Q_OBJECT
public:
    // Paths of the router's local services and of the cloud.
    static constexpr const char* kUserServicePath = "/fcloud/1.0/user";
    static constexpr const char* kRouterServicePath = "/fcloud/1.0/router";
    static constexpr const char* kFileServicePath = "/fcloud/1.0/file";
    static constexpr const char* kDiscoveryPath = "/fcloud/1.0/router";
    static constexpr const char* kRelayPath = "/remotectrl/rctrl/user/client_rctrl_request.do";
    static constexpr const char* kAccountServiceRoot = "/ucloud/https/encrypt/";

    explicit VuzAvuruzApi(QObject* parent = nullptr);

    // ---- mode and addresses ----

    // Router commands go through the cloud relay.
    static bool isRemoteCtl();
    // The router's local services at the address discovery stored
    // (SettingsKeys::kSysEntry, kFileEntry); null when that address is missing or not a plain
    // host[:port].
    static QString urlNotRemoteUser();
    static QString urlNotRemoteRouter();
    static QString urlNotRemoteFile();
    // The discovery address (a built-in setting).
    static QString discoveryUrl();
    // The cloud HTTPS and HTTP bases followed by the path.
    static QString cloudHttpsUrl(const QString& path);
    static QString cloudHttpUrl(const QString& path);
    // The command relay, with "ios" set to "1".
    static QString relayUrl();
    // The URL with the query parameter "ios" set to "1" (an existing value
    // replaced); null for a null or unusable URL.
    static QString withIosParameter(const QString& url);
    // The URL with one query parameter set (an existing value replaced), its
    // value percent-encoded whole, so that no value can end the parameter, add
    // another or change the path. Null for a null or unusable URL.
    static QString withQueryItem(const QString& url, const QString& name, const QString& value);
    // Host and port of an address a peer gave, accepted only as host[:port]
    // (a name, an IPv4 address or a bracketed IPv6 address).
    static std::optional<std::pair<QString, int>> parseHostPort(const QString& address);

    // ---- envelopes ----

    // Local: headers "access_token" and "method"; refused without a token.
    bool localGetWithUrl(const QString& url, const QString& method, int tag);
    bool localPostWithUrl(const QString& url, const QString& method, const QVariantMap& bodyDic,
                          int tag);
    // First-time setup: always local, "access_token" empty, tag
    // RequestTag::kRouterInit.local.
    bool initRouterLocalPostWithMethod(const QString& method, const QVariantMap& bodyDic);
    // Relay: a sealed message {"message": {"access_token", "method", body keys}}.
    bool remoteCtrlGetWithMethod(const QString& method, int remoteTag);
    bool remoteCtrlPostWithMethod(const QString& method, const QVariantMap& bodyDic, int remoteTag);
    // Cloud calls with a session: "ios" set, header "access_token"; the POST body
    // sealed with the session key.
    bool remoteGetWithUrl(const QString& url, int remoteTag);
    bool remotePostWithUrl(const QString& url, const QVariantMap& bodyDic, int remoteTag);
    // Cloud account calls before a session: the account service root plus the
    // path, "ios" set, no headers, the body sealed with the built-in key.
    bool preSessionPostWithPath(const QString& path, const QVariantMap& bodyDic, int tag);
    // Discovery and the local net-type detection: a GET on the discovery
    // address with the single header "method".
    bool discoveryGetWithMethod(const QString& method, int tag);

    // ---- dispatchers: relay in remote mode, the local service otherwise ----

    // The request goes with the pair's relayed tag through the relay, with its
    // local one otherwise.
    bool userGetWithMethod(const QString& method, RequestTag::Pair tags);
    bool ctrlGetWithMethod(const QString& method, RequestTag::Pair tags);
    bool fileGetWithMethod(const QString& method, RequestTag::Pair tags);
    bool userPostWithMethod(const QString& method, const QVariantMap& bodyDic,
                            RequestTag::Pair tags);
    bool ctrlPostWithMethod(const QString& method, const QVariantMap& bodyDic,
                            RequestTag::Pair tags);
    bool filePostWithMethod(const QString& method, const QVariantMap& bodyDic,
                            RequestTag::Pair tags);

    // ---- router commands ----
    // Each returns true when its request was handed to the transport. The
    // answer arrives with the local tag, or with the relay tag when the
    // command went through the cloud relay.

    // The administrator's session and discovery. Log-in, log-out and binding
    // always go to the router's user service on the local network.
    // pwd: the password's lower-case MD5 hex; sent without a session token.
    bool adminUserLoginWithPwd(const QString& pwd, const QString& deviceId, const QString& mac);
    bool adminUserLogout();
    // adminPwd: the administrator password's MD5 hex; null leaves it out.
    bool adminUserToBindWithAccount(const QString& account, const QString& adminPwd);
    // Takes the typed texts; only their MD5 hex digests are sent.
    bool AdminUserchangePwdWithOldPwd(const QString& oldPwd, const QString& newPwd);
    // Sent with or without a session, in every mode.
    bool discoveryRouter();

    // Status, system actions, speed test, firmware, name and lamp.
    bool getRouterState();
    bool getRouterBaseInfo();
    bool formatRouterDisk();
    bool restartRouter();
    bool shutdownRouter();
    // The factory reset.
    bool restoreRouter();
    bool routerWakeUp();
    bool routerSleep();
    // "1" starts a new test, "0" asks for the state of the running one.
    bool checkRouterSpeed(const QString& startNewCheck);
    bool getUpgradeInfo();
    bool romDownload();
    bool romDownloadCancel();
    bool romDownloadProgress(const QString& version);
    bool upgradeRouterWithVer(const QString& version);
    bool modifyRouterName(const QString& routerName);
    // "0" switches the lamp on, "1" off. The value also stays in the client's
    // user info under "close_led", for this and every later request.
    bool indicatingLampControl(const QString& closeLed);

    // Wi-Fi, WAN, first-time setup and guest Wi-Fi.
    bool getWiFiInfo();
    bool wifiConfigWith(const KivWiFiSettingReq& req);
    bool getNetWorkInfo();
    bool dialConfigWith(const QString& account, const QString& pwd, const QString& dns,
                        const QString& dns_b, const QString& isDefinedDns);
    bool staticipConfigWith(const KivStaticipSetReq& req);
    bool dynamicipConfig(const QString& dns, const QString& dns_b, const QString& isDefinedDns);
    // On the local network a discovery GET without a token; the relay otherwise.
    bool getNetTypeDetect();
    // On the local network sent with an empty token, also while signed in.
    bool routerInitConfigWith(const KivRouterInitSetReq& req);
    bool getGuestWiFiInfo();
    bool setGuestWiFi(const QVariantMap& dic);

    // Wi-Fi health, connected devices and router apps.
    bool getHealthInfo();
    bool setHealthMode(const QVariantMap& dic);
    bool setHealthLed(const QVariantMap& dic);
    // The three sleep-item commands share one tag pair.
    bool healthSleepItemAdd(const QVariantMap& dic);
    bool healthSleepItemModify(const QVariantMap& dic);
    bool healthSleepItemDelete(const QVariantMap& dic);
    bool queryTerminalInfo();
    bool terminalConfigWith(const KivTerminalSetReq& req);
    bool getTerminalBlackList();
    // enable: "1" puts the device on the block list, "0" takes it off.
    bool setTerminalBlack(const QString& mac, const QString& enable);
    bool getAppListInfo();
    bool appControl(const KivAppControlReq& req);
    bool appSetup(const KivAppListResp& app);
    bool cloudAppDownload(const KivAppListResp& app, bool isFastSetup);
    bool AppCancelDownload(const KivAppListResp& app, bool isFastSetup);
    bool appCancelSetup(const KivAppListResp& app);
    bool appSetupProgress(const KivAppListResp& app, bool isFastSetup);

    // ---- cloud account ----
    // Calls of the cloud's account service and picture service. Before a
    // session (RequestTag::kPreSessionFirst to kPreSessionLast) the body is
    // sealed with the built-in key and no token goes; afterwards the token
    // goes in a header and bodies are sealed with the session key. Unbinding,
    // log-out and the bound users take the administrator's road to the router
    // when "admin" is signed in.

    // The verification picture for a code id (HTTP GET, no token).
    bool getVCodePic(const QString& codeId);
    bool getSMSCodeWithPhone(const QString& phone, const QString& vcode, const QString& codeId,
                             bool isFindPwd);
    // newPwd and the passwords below: already passed through the password encoding.
    bool findPwdWithPhone(const QString& phone, const QString& code, const QString& newPwd);
    bool registerWithAccount(const QString& account, const QString& pwd, const QString& deviceId,
                             const QString& code);
    bool loginWith(const KivLoginRequest& req);
    // The administrator's request carries the client's user info; a cloud
    // user's carries only {"account": account}.
    bool unBindWithAccount(const QString& account);
    bool getRouterList();
    bool relateRouter(const QString& deviceId);
    bool logOut();
    // Signs out of the router or the cloud, then ends the session in every
    // case, also when nothing could be sent.
    bool userLogOut();
    bool getBindUserList();
    bool getUserInfo();
    bool updateUserInfo(const QVariantMap& dic);
    // The request's user info is only {"portrait_id": portraitId}.
    bool getUserPortrait(const QString& portraitId);
    // The JPEG bytes, sent as they are.
    bool uploadUserPortrait(const QByteArray& imgData);

    // ---- catalogue, feedback, store, version ----
    // Plain (unsealed) calls. The catalogue and the feedback calls take the
    // administrator's road when "admin" is signed in, whatever the mode.

    bool getAppListFromCloud();
    // The request's user info is only {"logo_uid": logoUid}.
    bool getAppIconFromCloud(const QString& logoUid);
    bool submitFeedBackByProblemClass(const QString& problemClass, const QString& problem);
    bool queryNoReadFeedBack();
    // pos counts from 1.
    bool querySelfFeedBackWith(int pos, int cnt);
    // The platform store's entry for this app.
    bool routerAppNewVersionCheck();
    // The cloud's version file of this app (XML bytes).
    bool getAppUpdateInfo();

    // ---- files ----
    // Commands of the router's file service, locally or through the relay by
    // the mode. A task id is passed on as the router gave it (text or number);
    // an invalid one is left out.

    bool getPartionInfo();
    bool unInstallExternalDisk();
    bool mkdirPath(const QString& path);
    // taskId: the previous page's listing id; null for a first page.
    bool getDirFileList(const KivFileListReq& req, const QString& taskId);
    // listText: locally the JSON text {"list": [...]}, sent as it stands;
    // through the relay the JSON text of the bare array. Nothing is sent when
    // the relay's text is not JSON.
    bool moveFileDir(const QString& listText);
    bool copyFileDir(const QString& listText);
    bool deleteFileDir(const QString& listText);
    bool queryTaskProgress(const QVariant& taskId);
    bool cancelTask(const QVariant& taskId);
    bool queryMoveFileDir(const QVariant& taskId);
    bool queryCopyFileDir(const QVariant& taskId);
    bool queryDeleteFileDir(const QVariant& taskId);
    bool getAlbumPathWith(const QString& ttype, const QString& terminalId);
    bool renameFileDir(const QString& newPath, const QString& oldPath);
    bool searchPath(const QString& path, const QString& keyWord, const QString& re);
    // Thumbnails are asked of the router on the local network only.
    bool getThumbnail(const KivBigImgReq& req);
    bool getThumbnailList(const KivBigImgReq& req);
    bool getStreamList(const KivStreamListReq& req);
    bool queryListrecycle(const QString& start, const QString& limit);
    bool restoreFileDir(const QVariant& param);
    bool clearRecycle();
    bool getStreamUrlWithPath(const QString& path);
    // The cloud file relay's completion check: the dictionary as plain JSON
    // with the token header, in either mode.
    bool queryRemoteFileComplete(const QVariantMap& dic);

protected:
    // The relay POST of an already built message (the token and method added).
    bool relayPostMessage(const QString& method, const QVariantMap& messageKeys, int remoteTag);
    // A mutable copy of the client's user info for one request.
    QVariantMap requestUserInfo() const { return userInfoDic(); }
    static QString sessionToken();
};
