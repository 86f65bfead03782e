#pragma once

#include <QString>
#include <QVariantMap>

// Readers of answer values shared by the Wi-Fi health records and screens.
class BaseEntity {
public:
    // True when the value's text is non-empty and its leading whole number is
    // above 0 ("2" and the number 1 are true, "true" is not); false when missing.
    static bool boolValue(const QVariantMap& dic, const QString& key);
    // The value's leading whole number; -1 when the key is missing or its text
    // is empty (not 0).
    static int intValue(const QVariantMap& dic, const QString& key);
};
