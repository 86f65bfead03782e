#include "home/KivHomeAnswers.h"

#include "core/Env.h"
#include "core/XolUtils.h"
#include "home/KivStatusScene.h"
#include "platform/ui/Localized.h"
#include "shell/KivLoginSession.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QVariant present(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QLatin1String(key));
    return v.isNull() ? QVariant() : v;
}

// The text under the key, or removes the key when the answer has none.
void storeText(Env& env, const QVariantMap& answer, const char* from, const char* to) {
    const QString value = KivHomeAnswers::text(answer, from);
    env.updateObject(value.isNull() ? QVariant() : QVariant(value), QLatin1String(to));
}

QString networkErrorOf(const QVariantMap& answer) {
    QString status = KivHomeAnswers::text(answer, "network_status");
    if (status.isEmpty())
        status = QStringLiteral("1");
    if (KivStatusScene::leadingInt(status) != 0)
        return QStringLiteral("0");
    QString wan = KivHomeAnswers::text(answer, "wan_link");
    if (wan.isEmpty())
        wan = QStringLiteral("1");
    switch (KivStatusScene::leadingInt(wan)) {
    case 0:
        return QStringLiteral("1"); // cable unplugged
    case 2:
        return QStringLiteral("3"); // WAN settings wrong
    default:
        return QStringLiteral("2"); // no internet for another reason
    }
}

} // namespace

QString KivHomeAnswers::text(const QVariantMap& answer, const char* key) {
    return KivLoginSession::valueText(present(answer, key));
}

bool KivHomeAnswers::readObject(const QString& text, QVariantMap* object) {
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return false;
    *object = doc.object().toVariantMap();
    return true;
}

QPair<QString, QString> KivHomeAnswers::speedTexts(const QString& kbPerSecond,
                                                   const QString& caption, bool english) {
    const QString split = XolUtils::handSpeedValueKBForSplit(kbPerSecond);
    QString number = split.section(QLatin1Char(','), 0, 0);
    QString unit = split.section(QLatin1Char(','), 1);
    if (english) {
        number.prepend(QLatin1Char(' '));
        unit.prepend(QLatin1Char(' '));
    }
    QString lines = caption;
    lines.replace(QLatin1Char(' '), QLatin1Char('\n'));
    return {number, unit + QLatin1Char('\n') + lines};
}

KivHomeAnswers::StatusTexts KivHomeAnswers::statusTexts(const QVariantMap& answer, bool english) {
    StatusTexts t;
    t.devices = text(answer, "connect_terminal");
    if (t.devices.isNull())
        t.devices = QStringLiteral("0");
    const int minutes = KivStatusScene::leadingInt(text(answer, "run_time"));
    t.days = minutes / 1440;
    t.hours = (minutes % 1440) / 60;
    t.minutes = minutes % 60;
    const auto up = speedTexts(text(answer, "upload_speed"),
                               platform::localized(QStringLiteral("upload_speed")), english);
    t.upNumber = up.first;
    t.upUnit = up.second;
    const auto down = speedTexts(text(answer, "download_speed"),
                                 platform::localized(QStringLiteral("download_speed")), english);
    t.downNumber = down.first;
    t.downUnit = down.second;
    return t;
}

void KivHomeAnswers::storeStatus(const QVariantMap& answer) {
    Env& env = Env::sharedEnv();
    const QString name = text(answer, "name");
    if (!name.isNull())
        env.updateObject(name, QStringLiteral("router_name"));
    for (const char* key : {"new_version", "old_version"}) {
        const QVariant v = present(answer, key);
        if (v.isValid())
            env.updateObject(v, QLatin1String(key));
    }
    // Only a full answer (one with the router's name) says the disk is gone.
    if (!name.isNull())
        env.updateObject(present(answer, "usb_id"), QStringLiteral("usb_id"));
    const QVariant language = present(answer, "platform_language");
    env.updateObject(language.isValid() ? language : QVariant(QStringLiteral("CN")),
                     QStringLiteral("platform_language"));

    const QString sleep = text(answer, "sleep_status");
    if (!sleep.isNull()) {
        const int state = KivStatusScene::leadingInt(sleep);
        env.updateObject(state >= 1 && state <= 3 ? sleep : QStringLiteral("0"),
                         QStringLiteral("beingSleep"));
    }
    storeText(env, answer, "password_24g_flag", "wifipwd_2G_error");
    storeText(env, answer, "password_5g_flag", "wifipwd_5G_error");
    env.updateObject(networkErrorOf(answer), QStringLiteral("router_network_error"));
    storeText(env, answer, "store_status", "router_store_error");
    storeText(env, answer, "has_config", "config_error");
}

QString KivHomeAnswers::newBoundRouter(const QVariantMap& answer) {
    const QString mac = text(answer, "mac");
    if (mac.isNull())
        return QString();
    const QVariant bound =
        Env::sharedEnv().getValueForKey(QStringLiteral("ridIrur_bind_router_mac_address"));
    if (bound.isValid() && KivLoginSession::valueText(bound) == mac)
        return QString();
    return mac;
}

bool KivHomeAnswers::storeDiscovery(const QString& body) {
    QVariantMap answer;
    readObject(body, &answer);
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
    storeText(env, answer, "has_config", "has_config");
    env.updateObject(present(answer, "sysentry"), QStringLiteral("sysentry"));
    env.updateObject(present(answer, "router_id"), QStringLiteral("router_id"));
    return env.updateObject(present(answer, "mac"), QStringLiteral("discoveryRouter"));
}
