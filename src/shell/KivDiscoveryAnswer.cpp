#include "shell/KivDiscoveryAnswer.h"

#include "core/Env.h"
#include "shell/KivLoginSession.h"

QVariant KivDiscoveryAnswer::present(const QVariantMap& answer, const char* key) {
    const QVariant v = answer.value(QLatin1String(key));
    return v.isNull() ? QVariant() : v;
}

bool KivDiscoveryAnswer::storeIdentity(const QVariantMap& answer) {
    // One write for all of them: the answer comes on the way to the first frame.
    QVariantMap identity;
    identity.insert(QStringLiteral("discovery_initName"), present(answer, "name"));
    identity.insert(QStringLiteral("discovery_router_name"), present(answer, "router_name"));
    const QVariant hasWan = present(answer, "has_wan");
    identity.insert(QStringLiteral("discory_has_wan"),
                    hasWan.isValid() ? hasWan : QVariant(QStringLiteral("1")));
    const QVariant terminalMac = present(answer, "terminal_mac");
    if (terminalMac.isValid())
        identity.insert(QStringLiteral("terminal_mac"), terminalMac);
    identity.insert(QStringLiteral("file_entry"), present(answer, "file_entry"));
    const QString hasConfig = KivLoginSession::valueText(present(answer, "has_config"));
    identity.insert(QStringLiteral("has_config"),
                    hasConfig.isNull() ? QVariant() : QVariant(hasConfig));
    identity.insert(QStringLiteral("sysentry"), present(answer, "sysentry"));
    identity.insert(QStringLiteral("router_id"), present(answer, "router_id"));
    return Env::sharedEnv().setDic(identity);
}
