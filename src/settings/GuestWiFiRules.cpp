/*
 * Checks a guest network form, builds the body that saves it, and reads the router's answers.
 * Input goes through saveRejection() as text, with the duration parsed by durationValue(), and
 * saveBody() sends that text on unchanged. On the way back parseInfo() reads the stored settings
 * and saveVerdict() judges a save, both through the same JSON helpers.
 */
#include "settings/GuestWiFiRules.h"

#include "core/XolUtils.h"
#include "platform/ui/Localized.h"
#include "shell/KivLoginSession.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <limits>

namespace {

// Null means the answer is not a JSON object, which keeps it apart from an object that is merely
// empty.
std::optional<QVariantMap> objectOf(const QString& answer) {
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

QString textOf(const QVariantMap& map, const char* key) {
    return KivLoginSession::valueText(map.value(QLatin1String(key)));
}

} // namespace

// Accepts only the ASCII digits 0 to 9, so signs, blanks and digits of other scripts fail. Empty
// text passes, as there is no character to refuse.
bool GuestWiFiRules::validateNumber(const QString& text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Reads leading whitespace, one optional sign, then digits up to the first other character: " 12h"
// gives 12, "-5" gives -5, and text without leading digits gives 0.
qint64 GuestWiFiRules::durationValue(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    constexpr qint64 kLimit = std::numeric_limits<int>::max();
    qint64 value = 0;
    // Capped at every step, not at the end: the value never exceeds the int maximum before it is
    // multiplied by 10, so qint64 cannot overflow however many digits follow.
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        value = std::min(kLimit, value * 10 + (text.at(i).unicode() - u'0'));
    return negative ? -value : value;
}

// Returns the localization key of the first rule broken, or a null string when the form may be
// saved. The password is checked first, and only for the encrypted type; its length is counted in
// UTF-16 units.
QString GuestWiFiRules::saveRejection(const QString& cryptType, const QString& password,
                                      const QString& duration) {
    if (cryptType == QLatin1String(kEncrypted) && password.size() < kMinPasswordLength)
        return QStringLiteral("wifi_pass_less_than_8");
    // Text that does not parse counts as 0 and is compared with the minimum like a typed 0.
    if (duration.isEmpty() || durationValue(duration) < kMinHours)
        return QStringLiteral("guest_open_time_limit");
    if (durationValue(duration) > kMaxHours)
        return QStringLiteral("guest_open_time_limit_max");
    return QString();
}

QVariantMap GuestWiFiRules::saveBody(bool enabled, const QString& password, const QString& duration,
                                     const QString& cryptType) {
    // The router reads all four keys: a missing one would be a value it guesses.
    auto text = [](const QString& v) { return v.isNull() ? QStringLiteral("") : v; };
    return {{QStringLiteral("enable_wifi"), enabled ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("password"), text(password)},
            {QStringLiteral("on_duration"), text(duration)},
            {QStringLiteral("crypt_type"), text(cryptType)}};
}

std::optional<GuestWiFiRules::Info> GuestWiFiRules::parseInfo(const QString& answer) {
    const std::optional<QVariantMap> map = objectOf(answer);
    if (!map)
        return std::nullopt;
    Info info;
    // The name is overwritten only when the key is there, so an answer without it keeps the
    // default of Info.
    if (map->contains(QStringLiteral("name")))
        info.name = textOf(*map, "name");
    info.password = textOf(*map, "password");
    info.duration = textOf(*map, "on_duration");
    // Only an exact match counts as open; any other text leaves the flag false.
    info.open = textOf(*map, "crypt_type") == QLatin1String(kOpen);
    info.enabled = textOf(*map, "enable_wifi") == QLatin1String("1");
    return info;
}

GuestWiFiRules::SaveVerdict GuestWiFiRules::saveVerdict(int httpStatus, const QString& answer,
                                                        const QString& errorCode) {
    SaveVerdict v;
    if (errorCode == QLatin1String("31209")) {
        // The router's code for a refused guest setting shares its text with "3".
        v.toast = XolUtils::errorCodeText(QStringLiteral("3"));
        return v;
    }
    // A null code or "0" reports no error and falls through to the status check. Any other code
    // wins over the status, so the router's own reason is shown even with a failed status.
    if (!errorCode.isNull() && errorCode != QLatin1String("0")) {
        v.toast = XolUtils::errorCodeText(errorCode);
        return v;
    }
    // Only a complete answer tells that the router took the setting.
    if (httpStatus != 200) {
        v.toast = platform::localized(QStringLiteral("error_network_error"));
        return v;
    }
    v.success = true;
    // The restart flag is read only from a JSON object; with any other body it keeps its default.
    if (const std::optional<QVariantMap> map = objectOf(answer))
        v.restartsNetwork = textOf(*map, "is_restart_network") == QLatin1String("1");
    return v;
}
