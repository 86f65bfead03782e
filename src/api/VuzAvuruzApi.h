#pragma once

#include "api/HttpConnection.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>

class KivAppControlReq;
class KivAppListResp;
class KivRouterInitSetReq;
class KivStaticipSetReq;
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
    // The first-time setup's local tag.
    static constexpr int kRouterInitTag = 2021;

    explicit VuzAvuruzApi(QObject* parent = nullptr);

    // ---- mode and addresses ----

    // Router commands go through the cloud relay.
    static bool isRemoteCtl();
    // The router's local services at the address discovery stored ("sysentry",
    // "file_entry"); null when that address is missing or not a plain host[:port].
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
    // Host and port of an address a peer gave, accepted only as host[:port]
    // (a name, an IPv4 address or a bracketed IPv6 address).
    static std::optional<std::pair<QString, int>> parseHostPort(const QString& address);

    // ---- envelopes ----

    // Local: headers "access_token" and "method"; refused without a token.
    bool localGetWithUrl(const QString& url, const QString& method, int tag);
    bool localPostWithUrl(const QString& url, const QString& method, const QVariantMap& bodyDic,
                          int tag);
    // First-time setup: always local, "access_token" empty, tag kRouterInitTag.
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

    bool userGetWithMethod(const QString& method, int tag, int remoteTag);
    bool ctrlGetWithMethod(const QString& method, int tag, int remoteTag);
    bool fileGetWithMethod(const QString& method, int tag, int remoteTag);
    bool userPostWithMethod(const QString& method, const QVariantMap& bodyDic, int tag,
                            int remoteTag);
    bool ctrlPostWithMethod(const QString& method, const QVariantMap& bodyDic, int tag,
                            int remoteTag);
    bool filePostWithMethod(const QString& method, const QVariantMap& bodyDic, int tag,
                            int remoteTag);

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

protected:
    // The relay POST of an already built message (the token and method added).
    bool relayPostMessage(const QString& method, const QVariantMap& messageKeys, int remoteTag);
    // A mutable copy of the client's user info for one request.
    QVariantMap requestUserInfo() const { return userInfoDic(); }
    static QString sessionToken();
};
