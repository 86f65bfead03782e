/*
 * Both readers turn the value under a key into text first and read its leading number, so
 * boolValue gives false for negative numbers as well as for 0.
 */
#include "api/records/BaseEntity.h"

#include "api/records/RecordValue.h"

bool BaseEntity::boolValue(const QVariantMap& dic, const QString& key) {
    const QString text = records::textAt(dic, key);
    return !text.isEmpty() && records::leadingInt(text) > 0;
}

int BaseEntity::intValue(const QVariantMap& dic, const QString& key) {
    const QString text = records::textAt(dic, key);
    return text.isEmpty() ? -1 : records::leadingInt(text);
}
