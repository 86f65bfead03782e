/*
 * Turns the router's and the catalogue's answers into the two app lists, and record fields into
 * what a row shows. The installed answer has to be taken first, because it empties both lists; the
 * catalogue answer then either merges into an installed record or adds a cloud one. The AppRows
 * functions keep no state and work from their arguments alone.
 */
#include "routerapps/AppStoreLists.h"

#include "platform/ui/ImageLoader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// Lets a JSON number and a JSON string compare alike: 0 and "0" both give "0". Numbers lose any
// fraction, and other types, such as booleans, give a null string.
QString textOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    default:
        return QString();
    }
}

} // namespace

std::optional<QString> AppStoreLists::takeInstalledAnswer(const QVariantMap& answer) {
    installed.clear();
    cloud.clear();
    for (const QVariant& entry : answer.value(QStringLiteral("list")).toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap map = entry.toMap();
        installed.append(std::make_shared<KivAppListResp>(
            KivAppListResp::initWithDicAndMergeObject(&map, nullptr)));
    }
    const QVariant model = answer.value(QStringLiteral("model"));
    if (!model.isValid() || model.isNull())
        return std::nullopt;
    return model.toString();
}

bool AppStoreLists::takeCatalogueAnswer(const QByteArray& answer) {
    const QJsonDocument doc = QJsonDocument::fromJson(answer);
    if (!doc.isObject())
        return false;
    const QVariantMap map = doc.object().toVariantMap();
    const QVariant code = map.value(QStringLiteral("error_code"));
    if (!code.isValid() || textOf(code) != QLatin1String("0"))
        return false;
    // Only the cloud list restarts, so taking a second catalogue answer does not double its
    // entries; the installed records stay and are merged again.
    cloud.clear();
    for (const QVariant& entry : map.value(QStringLiteral("list")).toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap item = entry.toMap();
        const QVariant package = item.value(QStringLiteral("package_name"));
        // Stays -1 when no installed app matches or the entry has no package name; the entry then
        // goes to the cloud list.
        qsizetype match = -1;
        if (package.isValid()) {
            const QString name = textOf(package);
            for (qsizetype i = 0; i < installed.size(); ++i) {
                if (installed[i]->app_id == name) {
                    match = i;
                    break;
                }
            }
        }
        // Merging builds a new record from the entry and the installed one, so a screen that holds
        // the old pointer keeps its record unchanged.
        auto record = std::make_shared<KivAppListResp>(KivAppListResp::initWithDicAndMergeObject(
            &item, match >= 0 ? installed[match].get() : nullptr));
        // The merged record takes the old one's index, which keeps the installed order.
        if (match >= 0)
            installed[match] = record;
        else
            cloud.append(record);
    }
    return true;
}

namespace AppRows {

// The value is joined as text, not calculated: "12" gives "12.0%", and a stopped app's "0" gives
// "0.0%".
QString usageText(bool isRunning, const QString& value) {
    if (isRunning && value == QLatin1String("0"))
        return QStringLiteral("0.1%");
    return value + QStringLiteral(".0%");
}

QString stopButtonImage(const KivAppListResp& app) {
    if (!app.isRunning)
        return QStringLiteral("app_manage_start");
    return app.canStop ? QStringLiteral("app_manage_stop") : QStringLiteral("app_manage_gray");
}

// The scale runs downwards: level 0 lights five stars, 1 four and 2 three. The comparison is
// exact, so 1.5 gives no answer.
std::optional<std::array<bool, 5>> starsLit(double level) {
    if (level == 0.0)
        return std::array<bool, 5>{true, true, true, true, true};
    if (level == 1.0)
        return std::array<bool, 5>{true, true, true, true, false};
    if (level == 2.0)
        return std::array<bool, 5>{true, true, true, false, false};
    return std::nullopt;
}

QString logoPlaceholder(const KivAppListResp& app, bool installedPage) {
    if (installedPage && !app.getIconId().isEmpty() && app.is_user_ipk)
        return QStringLiteral("app_user_icon");
    return QStringLiteral("app_default_icon");
}

} // namespace AppRows

namespace AppLogo {

QImage decode(int httpStatus, const QByteArray& bytes) {
    return httpStatus == 200 ? platform::ImageLoader::decode(bytes) : QImage();
}

} // namespace AppLogo
