/*
 * Reads the answers of the status and discovery requests in two ways: into Env, where the rest of
 * the app finds the router's state, and into plain texts for labels. It also holds the rules that
 * compare routers by MAC: which one is reached, whether a new one has to be bound, and whether
 * shown figures belong to another. A field an answer lacks may keep, clear or replace the stored
 * value, depending on the key.
 */
#include "home/KivHomeAnswers.h"

#include "api/records/RecordValue.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "home/KivStatusScene.h"
#include "platform/ui/Localized.h"
#include "shell/KivDiscoveryAnswer.h"

namespace {

QVariant present(const QVariantMap& answer, const char* key) {
    return KivDiscoveryAnswer::present(answer, key);
}

// The text under the field, or removes the key when the answer has none.
void storeText(Env& env, const QVariantMap& answer, const char* from, const QString& to) {
    // Null and empty differ here: an empty text in the answer is stored, and only a null one
    // removes the key.
    const QString value = KivHomeAnswers::text(answer, from);
    env.updateObject(value.isNull() ? QVariant() : QVariant(value), to);
}

// The value under the field; a field the answer lacks leaves the key as it is.
void storePresent(Env& env, const QVariantMap& answer, const char* from, const QString& to) {
    const QVariant v = present(answer, from);
    if (v.isValid())
        env.updateObject(v, to);
}

// A missing or empty network_status counts as 1, so an answer silent about the network stores "0",
// no error. With network_status "0", a wan_link of "2" gives "3", and a missing wan_link gives
// "2".
QString networkErrorOf(const QVariantMap& answer) {
    QString status = KivHomeAnswers::text(answer, "network_status");
    if (status.isEmpty())
        status = QStringLiteral("1");
    if (records::leadingInt(status) != 0)
        return QStringLiteral("0");
    QString wan = KivHomeAnswers::text(answer, "wan_link");
    if (wan.isEmpty())
        wan = QStringLiteral("1");
    switch (records::leadingInt(wan)) {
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
    return records::plainTextAt(answer, QLatin1String(key));
}

QPair<QString, QString> KivHomeAnswers::speedTexts(const QString& kbPerSecond,
                                                   const QString& caption, bool english) {
    const QString split = XolUtils::handSpeedValueKBForSplit(kbPerSecond);
    // The split text holds the number before its first comma and the unit after it: "1.5,MB/s"
    // would give "1.5" and "MB/s".
    QString number = split.section(QLatin1Char(','), 0, 0);
    QString unit = split.section(QLatin1Char(','), 1);
    if (english) {
        number.prepend(QLatin1Char(' '));
        unit.prepend(QLatin1Char(' '));
    }
    QString lines = caption;
    // One word per line keeps the caption narrow beside the number: "Upload speed" takes two
    // lines.
    lines.replace(QLatin1Char(' '), QLatin1Char('\n'));
    return {number, unit + QLatin1Char('\n') + lines};
}

KivHomeAnswers::StatusTexts KivHomeAnswers::statusTexts(const QVariantMap& answer, bool english) {
    StatusTexts t;
    t.devices = text(answer, "connect_terminal");
    if (t.devices.isNull())
        t.devices = QStringLiteral("0");
    // The run time comes in minutes. 3125 gives 3125 / 1440 = 2 days, the remaining 245 give 4
    // hours, and 3125 % 60 leaves 5 minutes.
    const int minutes = records::leadingInt(text(answer, "run_time"));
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
        env.updateObject(name, SettingsKeys::kRouterName);
    storePresent(env, answer, "new_version", SettingsKeys::kNewVersion);
    storePresent(env, answer, "old_version", SettingsKeys::kOldVersion);
    // Only a full answer (one with the router's name) says the disk is gone.
    if (!name.isNull())
        env.updateObject(present(answer, "usb_id"), SettingsKeys::kUsbId);
    const QVariant language = present(answer, "platform_language");
    // Unlike the versions above, a missing language does not keep the old value: it is overwritten
    // with "CN".
    env.updateObject(language.isValid() ? language : QVariant(QStringLiteral("CN")),
                     SettingsKeys::kPlatformLanguage);

    const QString sleep = text(answer, "sleep_status");
    if (!sleep.isNull()) {
        const int state = records::leadingInt(sleep);
        // States 1 to 3 are stored as the router sent them, other values as "0". An answer without
        // the field leaves the stored state alone.
        env.updateObject(state >= 1 && state <= 3 ? sleep : QStringLiteral("0"),
                         SettingsKeys::kBeingSleep);
    }
    storeText(env, answer, "password_24g_flag", SettingsKeys::kWifiPassword2GError);
    storeText(env, answer, "password_5g_flag", SettingsKeys::kWifiPassword5GError);
    env.updateObject(networkErrorOf(answer), SettingsKeys::kRouterNetworkError);
    storeText(env, answer, "store_status", SettingsKeys::kRouterStoreError);
    storeText(env, answer, "has_config", SettingsKeys::kConfigError);
}

QString KivHomeAnswers::newBoundRouter(const QVariantMap& answer) {
    const QString mac = text(answer, "mac");
    if (mac.isNull())
        return QString();
    const QVariant bound = Env::sharedEnv().getValueForKey(SettingsKeys::kRidIrurBindRouterMac);
    if (bound.isValid() && records::plainText(bound) == mac)
        return QString();
    return mac;
}

std::optional<QString> KivHomeAnswers::reachedRouter() {
    Env& env = Env::sharedEnv();
    // Through the relay the result always has a value, so an account without a router reads as "no
    // router" and not as "not known yet".
    if (env.isRemoteMode())
        return env.getTextForKey(SettingsKeys::kRidIrurBindRouterMac);
    const QVariant found = env.getValueForKey(SettingsKeys::kDiscoveryRouter);
    if (!found.isValid())
        return std::nullopt;
    return records::plainText(found);
}

bool KivHomeAnswers::figuresOfAnotherRouter(const QString& figuresMac,
                                            const std::optional<QString>& reachedMac) {
    // Unknown on either side means no: without a figures MAC there is nothing to replace, and an
    // unknown router must not wipe the figures. A reached MAC of "" does count as different.
    return !figuresMac.isEmpty() && reachedMac && *reachedMac != figuresMac;
}

bool KivHomeAnswers::storeDiscovery(const QString& body) {
    // A body that is no JSON object becomes an empty answer, so it leaves no MAC of an earlier
    // discovery behind as the router found.
    const QVariantMap answer = XolUtils::jsonObject(body).value_or(QVariantMap());
    KivDiscoveryAnswer::storeIdentity(answer);
    return Env::sharedEnv().updateObject(present(answer, "mac"), SettingsKeys::kDiscoveryRouter);
}
