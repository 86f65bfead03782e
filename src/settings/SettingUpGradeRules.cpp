/*
 * Turns version strings and the router's JSON answers into plain values for the firmware screen.
 * versionStatus decides what is shown and whether an upgrade is on offer, while the two parsers
 * fall back to defaults when the text is not a JSON object. parseProgress passes its text through
 * leadingFloat, and the resulting number later decides whether the firmware gets installed.
 */
#include "settings/SettingUpGradeRules.h"

#include "core/CFormat.h"
#include "core/Env.h"
#include "platform/ui/Localized.h"
#include "shell/KivLoginSession.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

SettingUpGradeRules::VersionStatus SettingUpGradeRules::versionStatus(const QString& current,
                                                                      const QString& newest) {
    VersionStatus s;
    QString known = current;
    if (!current.isEmpty())
        s.currentLine = core::withText(
            platform::localized(QStringLiteral("settings_router_current_version")), current);
    else
        known = QStringLiteral("0");
    s.newest = newest.isEmpty() ? known : newest;
    // An unknown current version takes part as "0": with nothing stored and "1.2" announced, "1.2"
    // is compared with "0". A result of -1 means that the first argument is the newer one.
    s.isNeedUp = Env::upgradeCompare(newest, known) == -1;
    return s;
}

SettingUpGradeRules::FirmwareInfo SettingUpGradeRules::parseFirmwareInfo(const QString& answer) {
    FirmwareInfo info;
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    const QVariantMap map = doc.isObject() ? doc.object().toVariantMap() : QVariantMap();
    info.changeLog = KivLoginSession::valueText(map.value(QStringLiteral("change_log")));
    if (info.changeLog.isNull())
        info.changeLog = QStringLiteral("");
    const QString version = KivLoginSession::valueText(map.value(QStringLiteral("version")));
    if (!version.isEmpty())
        info.version = version;
    return info;
}

// The pattern is anchored at the start, so "45.5%" gives 45.5 and "about 45" gives 0.
float SettingUpGradeRules::leadingFloat(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0.0f;
    bool ok = false;
    const float v = m.captured(0).trimmed().toFloat(&ok);
    // An exponent beyond the float range reads as a value past 100, never as 100.
    if (!ok)
        return m.captured(0).trimmed().startsWith(u'-') ? -1.0f : 1000.0f;
    return v;
}

SettingUpGradeRules::Progress SettingUpGradeRules::parseProgress(const QString& answer) {
    Progress p;
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    if (!doc.isObject())
        return p;
    p.text = KivLoginSession::valueText(doc.object().value(QStringLiteral("percent")).toVariant());
    p.value = leadingFloat(p.text);
    return p;
}
