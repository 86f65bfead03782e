/*
 * Gathers a router discovery answer into one settings map and hands it to Env in a single setDic
 * call, whose result is returned to the caller. Values are read through present(), which folds a
 * missing field and a JSON null into the same invalid value.
 */
#include "shell/KivDiscoveryAnswer.h"

#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "shell/KivLoginSession.h"

QVariant KivDiscoveryAnswer::present(const QVariantMap& answer, const char* key) {
    const QVariant v = answer.value(QLatin1String(key));
    return v.isNull() ? QVariant() : v;
}

bool KivDiscoveryAnswer::storeIdentity(const QVariantMap& answer) {
    // One write for all of them: the answer comes on the way to the first frame.
    QVariantMap identity;
    identity.insert(SettingsKeys::kDiscoveryInitName, present(answer, "name"));
    identity.insert(SettingsKeys::kDiscoveryRouterName, present(answer, "router_name"));
    const QVariant hasWan = present(answer, "has_wan");
    // A router that does not report the flag is stored as having a WAN port.
    identity.insert(SettingsKeys::kDiscoveryHasWan,
                    hasWan.isValid() ? hasWan : QVariant(QStringLiteral("1")));
    const QVariant terminalMac = present(answer, "terminal_mac");
    // Inserted only when present, because an invalid value would remove the stored MAC.
    if (terminalMac.isValid())
        identity.insert(SettingsKeys::kTerminalMac, terminalMac);
    identity.insert(SettingsKeys::kFileEntry, present(answer, "file_entry"));
    const QString hasConfig = KivLoginSession::valueText(present(answer, "has_config"));
    identity.insert(SettingsKeys::kHasConfig,
                    hasConfig.isNull() ? QVariant() : QVariant(hasConfig));
    identity.insert(SettingsKeys::kSysEntry, present(answer, "sysentry"));
    identity.insert(SettingsKeys::kRouterId, present(answer, "router_id"));
    return Env::sharedEnv().setDic(identity);
}
