/*
 * Reads a JSON text into a HealthAnswer that starts from its defaults, so text that fails to parse
 * comes back with those defaults untouched.
 */
#include "routerapps/HealthAnswer.h"

#include "api/records/BaseEntity.h"

#include <QJsonDocument>
#include <QJsonObject>

HealthAnswer HealthAnswer::parse(const QString& text) {
    HealthAnswer answer;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return answer;
    const QVariantMap dic = doc.object().toVariantMap();
    // Set before the fields are read: an object that lacks them all still counts as readable.
    answer.readable = true;
    answer.intensity = BaseEntity::intValue(dic, QStringLiteral("intensity"));
    answer.enableSleep = BaseEntity::boolValue(dic, QStringLiteral("enable_sleep"));
    const QVariant list = dic.value(QStringLiteral("list"));
    if (list.typeId() == QMetaType::QVariantList)
        answer.list = list.toList();
    return answer;
}
