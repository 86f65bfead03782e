#include "shell/KivLoginSession.h"

#include "core/Env.h"
#include "core/XolUtils.h"
#include "core/crypto/AESCrypt.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/View.h"

#include <QJsonDocument>

namespace {

QVariant present(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QLatin1String(key));
    return v.isNull() ? QVariant() : v;
}

} // namespace

KivLoginRequest KivLoginSession::cloudLoginRequest(const QString& account, const QString& password,
                                                   const QString& terminalMac) {
    KivLoginRequest req;
    req.account = account;
    req.password = XolUtils::xolPasswordEnc(password);
    req.ttype = QStringLiteral("PHONE");
    req.ostype = QStringLiteral("IOS");
    req.osversion = QStringLiteral("ios") + QString::number(platform::kSystemVersion, 'f', 1);
    req.t_company = QStringLiteral("apple");
    req.deviceId = XolUtils::UUIDString();
    req.mac = terminalMac;
    return req;
}

QString KivLoginSession::valueText(const QVariant& v) {
    return Env::valueText(v);
}

QVariantMap KivLoginSession::openCloudAnswer(const QString& text) {
    // The opened text carries the token and the key: it is never logged.
    const QString opened = AESCrypt::decrypt(text);
    if (opened.isEmpty())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(opened.toUtf8());
    return doc.isObject() ? doc.toVariant().toMap() : QVariantMap();
}

KivLoginSession::Result KivLoginSession::storeCloudSession(const QVariantMap& answer) {
    Result result;
    const QString token = valueText(present(answer, "access_token"));
    if (token.isEmpty() || token.size() > kMaxTokenChars)
        return result;
    Env& env = Env::sharedEnv();
    bool saved = env.updateObject(token, QStringLiteral("ridIrur_access_token"));
    saved &= env.updateObject(present(answer, "ttl"), QStringLiteral("ridIrur_ttl"));
    // The session key is kept as the bytes of its text, the form the cipher takes.
    saved &= env.updateObject(valueText(present(answer, "secret_key")).toUtf8(),
                              QStringLiteral("secret_key"));
    saved &= env.updateObject(QStringLiteral("0"), QStringLiteral("current_user_has_logout"));
    // An account without a bound router must not inherit the router of the
    // account signed in before it.
    saved &= env.updateObject(present(answer, "router_mac"),
                              QStringLiteral("ridIrur_bind_router_mac_address"));
    const QVariant routerName = present(answer, "router_name");
    if (routerName.isValid())
        saved &= env.updateObject(routerName, QStringLiteral("router_name"));
    const QVariant online = present(answer, "router_online");
    if (online.isValid())
        saved &= env.updateObject(online, QStringLiteral("ridIrur_bind_router_online"));
    const QVariant portrait = present(answer, "portrait_id");
    if (portrait.isValid()) {
        const QString newId = valueText(portrait);
        const QString oldId = valueText(env.getValueForKey(QStringLiteral("ridIrur_portrait_id")));
        if (oldId.isEmpty()) {
            saved &= env.updateObject(newId, QStringLiteral("ridIrur_portrait_id"));
        } else if (oldId != newId) {
            // The cached portrait belongs to the old id.
            platform::ImageCache::shared().removeImage(oldId);
            saved &= env.updateObject(newId, QStringLiteral("ridIrur_portrait_id"));
        }
    }
    result.stored = true;
    result.flushed = saved;
    return result;
}

KivLoginSession::Result KivLoginSession::storeAdminSession(const QVariantMap& answer) {
    Result result;
    const QString token = valueText(present(answer, "access_token"));
    if (token.isEmpty() || token.size() > kMaxTokenChars)
        return result;
    Env& env = Env::sharedEnv();
    bool saved = env.updateObject(token, QStringLiteral("admin_access_token"));
    saved &= env.updateObject(present(answer, "ttl"), QStringLiteral("admin_ttl"));
    saved &= env.updateObject(QStringLiteral("0"), QStringLiteral("current_user_has_logout"));
    result.stored = true;
    result.flushed = saved;
    return result;
}
