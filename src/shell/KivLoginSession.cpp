/*
 * Turns an account and password into a cloud login request, and login answers into entries in the
 * settings that Env shares. A cloud answer goes through openCloudAnswer, which decrypts and parses
 * it, and the resulting map then goes to storeCloudSession. An administrator's answer is handed to
 * storeAdminSession as a map already. Both store functions check the token before their first
 * write, so a refused answer leaves the settings as they were.
 */
#include "shell/KivLoginSession.h"

#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "core/crypto/AESCrypt.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/View.h"

#include <QJsonDocument>

namespace {

// A JSON null becomes a variant that is null yet valid. Mapping it to an invalid one lets the
// isValid() tests below treat it like a missing key.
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
    // One decimal is always written, so a system version of 9 gives "ios9.0".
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
    // The empty map returned here holds no token, so storeCloudSession refuses it.
    if (opened.isEmpty())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(opened.toUtf8());
    return doc.isObject() ? doc.toVariant().toMap() : QVariantMap();
}

KivLoginSession::Result KivLoginSession::storeCloudSession(const QVariantMap& answer) {
    Result result;
    const QString token = valueText(present(answer, "access_token"));
    // A token of 4096 characters passes and one of 4097 does not. The refusal returns stored false
    // but flushed still true, so callers must look at stored first.
    if (token.isEmpty() || token.size() > kMaxTokenChars)
        return result;
    Env& env = Env::sharedEnv();
    // The &= lines attempt every write even after one has failed; a single failure is enough to
    // leave saved false.
    bool saved = env.updateObject(token, SettingsKeys::kRidIrurAccessToken);
    saved &= env.updateObject(present(answer, "ttl"), SettingsKeys::kRidIrurTtl);
    // The session key is kept as the bytes of its text, the form the cipher takes.
    saved &= env.updateObject(valueText(present(answer, "secret_key")).toUtf8(),
                              SettingsKeys::kSecretKey);
    saved &= env.updateObject(QStringLiteral("0"), SettingsKeys::kCurrentUserHasLogout);
    // An account without a bound router must not inherit the router of the
    // account signed in before it.
    saved &= env.updateObject(present(answer, "router_mac"), SettingsKeys::kRidIrurBindRouterMac);
    const QVariant routerName = present(answer, "router_name");
    if (routerName.isValid())
        saved &= env.updateObject(routerName, SettingsKeys::kRouterName);
    const QVariant online = present(answer, "router_online");
    if (online.isValid())
        saved &= env.updateObject(online, SettingsKeys::kRidIrurBindRouterOnline);
    const QVariant portrait = present(answer, "portrait_id");
    if (portrait.isValid()) {
        const QString newId = valueText(portrait);
        // Both ids are compared as text, so a stored "7" equals a numeric 7 and nothing is
        // touched. If 8 arrives, the image cached under "7" is dropped before "8" is stored.
        const QString oldId = valueText(env.getValueForKey(SettingsKeys::kRidIrurPortraitId));
        if (oldId.isEmpty()) {
            saved &= env.updateObject(newId, SettingsKeys::kRidIrurPortraitId);
        } else if (oldId != newId) {
            // The cached portrait belongs to the old id.
            platform::ImageCache::shared().removeImage(oldId);
            saved &= env.updateObject(newId, SettingsKeys::kRidIrurPortraitId);
        }
    }
    // A failed write still counts as stored; only flushed reports it.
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
    bool saved = env.updateObject(token, SettingsKeys::kAdminAccessToken);
    saved &= env.updateObject(present(answer, "ttl"), SettingsKeys::kAdminTtl);
    saved &= env.updateObject(QStringLiteral("0"), SettingsKeys::kCurrentUserHasLogout);
    result.stored = true;
    result.flushed = saved;
    return result;
}
