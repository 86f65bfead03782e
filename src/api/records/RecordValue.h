#pragma once

#include "core/LeadingNumber.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// How the records read answer values. Answers come from JSON, so a value may be
// a text, a number, a boolean, null or a container wherever a text is expected.
// The router and the cloud speak the text forms below; reading never fails.
namespace records {

// The text a value stands for: a text as it is, a number as its decimal digits
// (12, 2.7), a boolean as "1" or "0", null as "<null>", a container as its
// compact JSON text.
QString textForm(const QVariant& value);

// A value taken as the text it carries: like textForm(), except that null and
// containers carry no text and give no value (a null QString).
QString plainText(const QVariant& value);

// textForm()/plainText() of dic[key]; a key that is missing gives no value
// (a null QString, never "").
QString textAt(const QVariantMap& dic, const QString& key);
QString plainTextAt(const QVariantMap& dic, const QString& key);
// The same read from a JSON object, without turning it into a map first.
QString plainTextAt(const QJsonObject& object, const QString& key);

// The whole number at the start of a text: leading blanks and one sign are
// allowed, the digits stop at the first other character, 0 when there are
// none; saturates at the int range.
int leadingInt(const QString& text);
// The same, saturating at the 64-bit range (the core's reader).
using core::leadingInt64;

// The decimal number at the start of a text (digits, one point, an exponent),
// 0 when there is none.
double leadingDouble(const QString& text);

// The integer value of a value: leadingInt() of its text form.
inline int intValueOf(const QVariant& value) {
    return leadingInt(textForm(value));
}

// Puts dic[key] = value when the value is a non-empty text.
void putIfNotEmpty(QVariantMap& dic, const QString& key, const QString& value);

} // namespace records
