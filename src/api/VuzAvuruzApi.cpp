/*
 * Builds the service addresses and wraps a command in the envelope its route needs, then gives it
 * to the inherited get() or post(). The dispatchers choose the route by mode: a local service
 * takes token and method as headers and plain JSON as the body, the relay one encrypted message
 * holding all of it. An unusable address travels on as a null string and is refused by the
 * transport, whereas a missing token or a failed encryption stops the call in the envelope.
 */
#include "api/VuzAvuruzApi.h"

#include "core/BuiltinSettings.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "core/crypto/AESCrypt.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString kAccessToken = QStringLiteral("access_token");
const QString kMethod = QStringLiteral("method");

QString buildUrl(const QString& scheme, const QString& host, int port, const QString& path) {
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host, QUrl::StrictMode);
    if (port > 0)
        url.setPort(port);
    // DecodedMode takes the path as plain text, so "/a?b" comes out as "/a%3Fb" and cannot start a
    // query.
    url.setPath(path, QUrl::DecodedMode);
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    return url.toString(QUrl::FullyEncoded);
}

// A router service at the address discovery stored under the key.
QString localServiceUrl(const QString& addressKey, const char* path) {
    const QString address = Env::sharedEnv().getValueForKey(addressKey).toString();
    const auto hostPort = VuzAvuruzApi::parseHostPort(address);
    if (!hostPort)
        return QString();
    return buildUrl(QStringLiteral("http"), hostPort->first, hostPort->second,
                    QString::fromLatin1(path));
}

QString secretKey() {
    return Env::sharedEnv().getValueForKey(SettingsKeys::kSecretKey).toString();
}

} // namespace

VuzAvuruzApi::VuzAvuruzApi(QObject* parent)
    : HttpConnection(parent) {}

// ---- mode and addresses ----

bool VuzAvuruzApi::isRemoteCtl() {
    return Env::sharedEnv().isRemoteMode();
}

QString VuzAvuruzApi::sessionToken() {
    const QString token = Env::sharedEnv().token();
    // Turns an empty token into a null one, since the envelopes test with isNull().
    return token.isEmpty() ? QString() : token;
}

// The user and router services share one stored address and differ in the path. The file service
// has an address of its own, so its commands can be refused while the other two still work.
QString VuzAvuruzApi::urlNotRemoteUser() {
    return localServiceUrl(SettingsKeys::kSysEntry, kUserServicePath);
}

QString VuzAvuruzApi::urlNotRemoteRouter() {
    return localServiceUrl(SettingsKeys::kSysEntry, kRouterServicePath);
}

QString VuzAvuruzApi::urlNotRemoteFile() {
    return localServiceUrl(SettingsKeys::kFileEntry, kFileServicePath);
}

QString VuzAvuruzApi::discoveryUrl() {
    return buildUrl(QStringLiteral("http"), BuiltinSettings::discoveryHost(),
                    BuiltinSettings::discoveryPort(), QString::fromLatin1(kDiscoveryPath));
}

QString VuzAvuruzApi::cloudHttpsUrl(const QString& path) {
    return buildUrl(QStringLiteral("https"), BuiltinSettings::cloudHost(),
                    BuiltinSettings::cloudHttpsPort(), path);
}

QString VuzAvuruzApi::cloudHttpUrl(const QString& path) {
    return buildUrl(QStringLiteral("http"), BuiltinSettings::cloudHost(),
                    BuiltinSettings::cloudHttpPort(), path);
}

QString VuzAvuruzApi::relayUrl() {
    return withIosParameter(cloudHttpsUrl(QString::fromLatin1(kRelayPath)));
}

QString VuzAvuruzApi::withIosParameter(const QString& url) {
    return withQueryItem(url, QStringLiteral("ios"), QStringLiteral("1"));
}

QString VuzAvuruzApi::withQueryItem(const QString& url, const QString& name, const QString& value) {
    if (url.isEmpty())
        return QString();
    QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return QString();
    QUrlQuery query(parsed);
    // Removing first makes the new value the only one, placed last: "?ios=0&a=1" becomes
    // "?a=1&ios=1".
    query.removeAllQueryItems(name);
    query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    parsed.setQuery(query);
    return parsed.toString(QUrl::FullyEncoded);
}

std::optional<std::pair<QString, int>> VuzAvuruzApi::parseHostPort(const QString& address) {
    // The length is capped before any parsing, because the text comes from a peer.
    if (address.isEmpty() || address.size() > 300)
        return std::nullopt;
    QString host;
    QString portText;
    // IPv6 needs brackets because its own colons would confuse the split below. In "[::1]:80" the
    // bracket closes at index 4, so mid(1, 3) gives "::1" and the rest, ":80", gives the port text
    // "80".
    if (address.startsWith(u'[')) {
        const qsizetype close = address.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        host = address.mid(1, close - 1);
        const QString rest = address.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return std::nullopt;
            portText = rest.mid(1);
            if (portText.isEmpty())
                return std::nullopt;
        }
        const QHostAddress ip(host);
        if (ip.isNull() || ip.protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
    } else {
        const QStringList parts = address.split(u':');
        // A bare IPv6 address has at least two colons and is refused here.
        if (parts.size() > 2)
            return std::nullopt;
        host = parts.first();
        if (parts.size() == 2) {
            portText = parts.at(1);
            if (portText.isEmpty())
                return std::nullopt;
        }
        // A label has at most 63 characters, 1 + 61 + 1, and no hyphen at either end; an IPv4
        // address passes as four labels of digits. "/", "@" and "?" do not match, so a peer cannot
        // add a path, user name or query to the address.
        static const QRegularExpression name(
            QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                           "(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
        if (host.size() > 253 || !name.match(host).hasMatch())
            return std::nullopt;
    }
    // 0 in the result means that no port was given, and buildUrl() then sets none. An explicit 0
    // is refused, as is "99999", which passes the five-digit pattern but not the range; the
    // pattern also keeps toInt() from overflowing.
    int port = 0;
    if (!portText.isEmpty()) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        if (!digits.match(portText).hasMatch())
            return std::nullopt;
        port = portText.toInt();
        if (port < 1 || port > 65535)
            return std::nullopt;
    }
    return std::make_pair(host, port);
}

// ---- envelopes ----

bool VuzAvuruzApi::localGetWithUrl(const QString& url, const QString& method, int tag) {
    const QString token = sessionToken();
    if (token.isNull())
        return false;
    const QVariantMap header{{kAccessToken, token}, {kMethod, method}};
    return get(url, header, tag, requestUserInfo());
}

bool VuzAvuruzApi::localPostWithUrl(const QString& url, const QString& method,
                                    const QVariantMap& bodyDic, int tag) {
    const QString token = sessionToken();
    if (token.isNull())
        return false;
    const QVariantMap header{{kAccessToken, token}, {kMethod, method}};
    return post(url, bodyDic, header, tag, requestUserInfo());
}

bool VuzAvuruzApi::initRouterLocalPostWithMethod(const QString& method,
                                                 const QVariantMap& bodyDic) {
    // The header is present but blank, and sessionToken() is not asked, so setup works before
    // anyone has signed in.
    const QVariantMap header{{kAccessToken, QStringLiteral("")}, {kMethod, method}};
    return post(urlNotRemoteRouter(), bodyDic, header, RequestTag::kRouterInit.local,
                requestUserInfo());
}

bool VuzAvuruzApi::relayPostMessage(const QString& method, const QVariantMap& messageKeys,
                                    int remoteTag) {
    const QString url = relayUrl();
    const QString token = sessionToken();
    if (token.isNull())
        return false;
    QVariantMap message{{kAccessToken, token}};
    if (!method.isEmpty())
        message.insert(kMethod, method);
    // insert() replaces, so a body key named "access_token" or "method" wins over the value set
    // above.
    for (auto it = messageKeys.cbegin(); it != messageKeys.cend(); ++it)
        message.insert(it.key(), it.value());
    const QString sealed = AESCrypt::encrypt(
        QString::fromUtf8(XolUtils::jsonText({{QStringLiteral("message"), message}})), secretKey());
    if (sealed.isNull())
        return false;
    return post(url, sealed.toUtf8(), QVariantMap{{kAccessToken, token}}, remoteTag,
                requestUserInfo());
}

// A "get" through the relay is still a POST, because the method name has to travel inside the
// sealed message; it merely adds no body keys.
bool VuzAvuruzApi::remoteCtrlGetWithMethod(const QString& method, int remoteTag) {
    return relayPostMessage(method, QVariantMap(), remoteTag);
}

bool VuzAvuruzApi::remoteCtrlPostWithMethod(const QString& method, const QVariantMap& bodyDic,
                                            int remoteTag) {
    return relayPostMessage(method, bodyDic, remoteTag);
}

bool VuzAvuruzApi::remoteGetWithUrl(const QString& url, int remoteTag) {
    const QString target = withIosParameter(url);
    const QString token = sessionToken();
    if (token.isNull())
        return false;
    return get(target, QVariantMap{{kAccessToken, token}}, remoteTag, requestUserInfo());
}

bool VuzAvuruzApi::remotePostWithUrl(const QString& url, const QVariantMap& bodyDic,
                                     int remoteTag) {
    const QString target = withIosParameter(url);
    const QString token = sessionToken();
    if (token.isNull())
        return false;
    // Unlike a relay message, the body is sealed as it is, without a "message" wrapper, token or
    // method; the URL itself has to name the operation.
    const QString sealed =
        AESCrypt::encrypt(QString::fromUtf8(XolUtils::jsonText(bodyDic)), secretKey());
    if (sealed.isNull())
        return false;
    return post(target, sealed.toUtf8(), QVariantMap{{kAccessToken, token}}, remoteTag,
                requestUserInfo());
}

bool VuzAvuruzApi::preSessionPostWithPath(const QString& path, const QVariantMap& bodyDic,
                                          int tag) {
    // The root ends in a slash, so the path must start without one: "x.do" gives
    // "/ucloud/https/encrypt/x.do". A "?" in the path would be encoded, so it cannot carry query
    // parameters.
    const QString url =
        withIosParameter(cloudHttpsUrl(QString::fromLatin1(kAccountServiceRoot) + path));
    const QString sealed = AESCrypt::encrypt(QString::fromUtf8(XolUtils::jsonText(bodyDic)));
    if (sealed.isNull())
        return false;
    return post(url, sealed.toUtf8(), QVariantMap(), tag, requestUserInfo());
}

// Needs no session. The "method" header is also what the transport reads to keep discovery out of
// the log and out of the failure count.
bool VuzAvuruzApi::discoveryGetWithMethod(const QString& method, int tag) {
    return get(discoveryUrl(), QVariantMap{{kMethod, method}}, tag, requestUserInfo());
}

// ---- dispatchers ----

bool VuzAvuruzApi::userGetWithMethod(const QString& method, RequestTag::Pair tags) {
    // The tag is chosen together with the route, so the answer's tag tells which way the command
    // went. The relay gets just the method name; the choice of service matters for the local
    // address alone.
    if (isRemoteCtl())
        return remoteCtrlGetWithMethod(method, tags.relayed);
    return localGetWithUrl(urlNotRemoteUser(), method, tags.local);
}

bool VuzAvuruzApi::ctrlGetWithMethod(const QString& method, RequestTag::Pair tags) {
    if (isRemoteCtl())
        return remoteCtrlGetWithMethod(method, tags.relayed);
    return localGetWithUrl(urlNotRemoteRouter(), method, tags.local);
}

bool VuzAvuruzApi::fileGetWithMethod(const QString& method, RequestTag::Pair tags) {
    if (isRemoteCtl())
        return remoteCtrlGetWithMethod(method, tags.relayed);
    return localGetWithUrl(urlNotRemoteFile(), method, tags.local);
}

bool VuzAvuruzApi::userPostWithMethod(const QString& method, const QVariantMap& bodyDic,
                                      RequestTag::Pair tags) {
    // Logged before the mode and token checks, so the line shows an attempt, not a request that
    // was sent.
    WELOG("post %1 %2", method, WeLog::maskMap(bodyDic));
    if (isRemoteCtl())
        return remoteCtrlPostWithMethod(method, bodyDic, tags.relayed);
    return localPostWithUrl(urlNotRemoteUser(), method, bodyDic, tags.local);
}

bool VuzAvuruzApi::ctrlPostWithMethod(const QString& method, const QVariantMap& bodyDic,
                                      RequestTag::Pair tags) {
    WELOG("post %1 %2", method, WeLog::maskMap(bodyDic));
    if (isRemoteCtl())
        return remoteCtrlPostWithMethod(method, bodyDic, tags.relayed);
    return localPostWithUrl(urlNotRemoteRouter(), method, bodyDic, tags.local);
}

bool VuzAvuruzApi::filePostWithMethod(const QString& method, const QVariantMap& bodyDic,
                                      RequestTag::Pair tags) {
    WELOG("post %1 %2", method, WeLog::maskMap(bodyDic));
    // Through the relay the body keys sit beside the token and method in one message; locally they
    // make up the whole JSON body.
    if (isRemoteCtl())
        return remoteCtrlPostWithMethod(method, bodyDic, tags.relayed);
    return localPostWithUrl(urlNotRemoteFile(), method, bodyDic, tags.local);
}
