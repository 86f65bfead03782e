#include "shell/KivDiscoveryAnswer.h"

#include "core/Env.h"
#include "shell/KivLoginSession.h"

QVariant KivDiscoveryAnswer::present(const QVariantMap& answer, const char* key) {
    const QVariant v = answer.value(QLatin1String(key));
    return v.isNull() ? QVariant() : v;
}

bool KivDiscoveryAnswer::storeIdentity(const QVariantMap& answer) {
    Env& env = Env::sharedEnv();
    env.updateObject(present(answer, "name"), QStringLiteral("discovery_initName"));
    env.updateObject(present(answer, "router_name"), QStringLiteral("discovery_router_name"));
    const QVariant hasWan = present(answer, "has_wan");
    env.updateObject(hasWan.isValid() ? hasWan : QVariant(QStringLiteral("1")),
                     QStringLiteral("discory_has_wan"));
    const QVariant terminalMac = present(answer, "terminal_mac");
    if (terminalMac.isValid())
        env.updateObject(terminalMac, QStringLiteral("terminal_mac"));
    env.updateObject(present(answer, "file_entry"), QStringLiteral("file_entry"));
    const QString hasConfig = KivLoginSession::valueText(present(answer, "has_config"));
    env.updateObject(hasConfig.isNull() ? QVariant() : QVariant(hasConfig),
                     QStringLiteral("has_config"));
    env.updateObject(present(answer, "sysentry"), QStringLiteral("sysentry"));
    return env.updateObject(present(answer, "router_id"), QStringLiteral("router_id"));
}
