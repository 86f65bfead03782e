/*
 * Decides whether a typed Wi-Fi name and password are acceptable, reads the router's present
 * values and builds the request that changes them. The two rejection methods return a text key for
 * the first rule broken and a null string for acceptance. parseInfo turns the router's JSON into
 * an Info, isUnchanged compares typed values with it, and settingRequest takes the 5 GHz name from
 * name5gFor. No state is kept, so the methods may be called in any order.
 */
#include "settings/KivWiFiRules.h"

#include "api/records/RecordValue.h"
#include "core/XolUtils.h"

#include <QJsonDocument>
#include <QJsonObject>

QString KivWiFiRules::nameRejection(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("wifi_name_is_no_null");
    if (name.size() > kMaxNameLength)
        return QStringLiteral("wifi_name_more_than_28");
    if (!XolUtils::isLetterOrNumber(name.left(1)))
        return QStringLiteral("wifi_name_prefix_is_letter");
    if (name.endsWith(u' '))
        return QStringLiteral("wifi_name_suffix_no_empty");
    if (!XolUtils::isWiFiNameValid(name))
        return QStringLiteral("wifi_name_characters");
    return QString();
}

QString KivWiFiRules::passwordRejection(const QString& password, bool emptyRefused) {
    if (password.isEmpty())
        return emptyRefused ? QStringLiteral("wifi_pass_no_empty") : QString();
    if (password.size() > kMaxPasswordLength)
        return QStringLiteral("wifi_pass_more_than_32");
    if (password.size() < kMinPasswordLength)
        return QStringLiteral("wifi_pass_less_than_8");
    if (XolUtils::isCommaAndQuotationLimit(password))
        return QStringLiteral("wifi_pass_comma_quote_limit");
    for (const QChar c : password) {
        // Both ends of the block pass: the router's own test excludes them.
        if (c.unicode() > 0x4E00 && c.unicode() < 0x9FFF)
            return QStringLiteral("wifi_pass_have_chinese");
    }
    return QString();
}

QString KivWiFiRules::name5gFor(const QString& name24g) {
    // "Home" becomes "Home_5G"; an empty name stays empty, so the bare suffix is not taken for a
    // name.
    return name24g.isEmpty() ? QString() : name24g + QStringLiteral("_5G");
}

bool KivWiFiRules::saveEnabled(const QString& name24g, const QString& password) {
    return !name24g.isEmpty() || password.size() >= kMinPasswordLength;
}

KivWiFiRules::Info KivWiFiRules::parseInfo(const QString& answer) {
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    // Malformed JSON gives a null document, which fails this test as an array does.
    if (!doc.isObject())
        return {};
    const QJsonObject object = doc.object();
    auto text = [&object](const char* key) {
        return records::plainTextAt(object, QLatin1String(key));
    };
    return {text("name24g"), text("name5g"), text("password24g")};
}

bool KivWiFiRules::isUnchanged(const Info& router, const QString& name24g, const QString& name5g,
                               const QString& password) {
    // QString's == treats null and empty as equal, so a value the router left out matches an empty
    // field.
    return name24g == router.name24g && name5g == router.name5g && password == router.password24g;
}

KivWiFiSettingReq KivWiFiRules::settingRequest(const QString& name24g, const QString& password) {
    // A field not assigned below keeps the request's default, so an empty name or password leaves
    // its pair of fields untouched.
    KivWiFiSettingReq req;
    if (!name24g.isEmpty()) {
        req.name24g = name24g;
        req.name5g = name5gFor(name24g);
    }
    if (!password.isEmpty()) {
        req.pwd24g = password;
        req.pwd5g = password;
    }
    return req;
}
