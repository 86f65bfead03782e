#pragma once

#include "api/HttpConnection.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>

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

protected:
    // The relay POST of an already built message (the token and method added).
    bool relayPostMessage(const QString& method, const QVariantMap& messageKeys, int remoteTag);
    // A mutable copy of the client's user info for one request.
    QVariantMap requestUserInfo() const { return userInfoDic(); }
    static QString sessionToken();
};
