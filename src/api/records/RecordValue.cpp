/*
 * Converts loosely typed answer values into the texts and numbers the records hold. textForm()
 * renders a value of nearly any type, plainText() narrows that to single values, and the lookup
 * functions add the key search, with null for a missing key. The leading-number functions read a
 * number off the front of a text, and putIfNotEmpty() serves the request bodies. No state is kept
 * between calls.
 */
#include "api/records/RecordValue.h"

#include "core/CFormat.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <algorithm>
#include <climits>
#include <cmath>

namespace records {

namespace {

QString numberText(double d) {
    return core::numberText(d, QLocale::FloatingPointShortest);
}

bool isNullValue(const QVariant& value) {
    // A variant holding nullptr, which is how a JSON null arrives, counts as valid, so isValid()
    // alone would miss it.
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

} // namespace

QString textForm(const QVariant& value) {
    if (isNullValue(value))
        return QStringLiteral("<null>");
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        // QVariant's own toString() would give "true" or "false" here.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Kept apart from the signed types: an unsigned value above 9223372036854775807 would come
        // out negative through toLongLong().
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QVariantHash:
    case QMetaType::QStringList:
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    default:
        break;
    }
    // A wrapped JSON value is unpacked and rendered by its inner type. toVariant() does not return
    // another QJsonValue, so this recurses once.
    if (value.metaType() == QMetaType::fromType<QJsonValue>())
        return textForm(value.value<QJsonValue>().toVariant());
    if (value.canConvert<QString>())
        return value.toString();
    return QString();
}

QString plainText(const QVariant& value) {
    if (isNullValue(value))
        return QString();
    // Containers must be caught before the call to textForm(), which would turn them into JSON
    // text.
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QVariantHash:
    case QMetaType::QStringList:
        return QString();
    default:
        break;
    }
    // Unpacked here and not left to textForm(), which would render a wrapped null as "<null>" and
    // a wrapped array as JSON; this way both give null.
    if (value.metaType() == QMetaType::fromType<QJsonValue>())
        return plainText(value.value<QJsonValue>().toVariant());
    return textForm(value);
}

QString textAt(const QVariantMap& dic, const QString& key) {
    const auto it = dic.constFind(key);
    return it == dic.constEnd() ? QString() : textForm(*it);
}

QString plainTextAt(const QVariantMap& dic, const QString& key) {
    const auto it = dic.constFind(key);
    return it == dic.constEnd() ? QString() : plainText(*it);
}

QString plainTextAt(const QJsonObject& object, const QString& key) {
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return QString();
    // Texts, nearly every value a listing of thousands holds, without a variant.
    if (it.value().isString())
        return it.value().toString();
    return plainText(it.value().toVariant());
}

int leadingInt(const QString& text) {
    // Clamping comes before the narrowing cast, so 3000000000 becomes 2147483647 and does not wrap
    // to a negative number.
    return int(std::clamp<qint64>(leadingInt64(text), INT_MIN, INT_MAX));
}

double leadingDouble(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    // Tests the bound itself, so callers may pass an index at the end. It accepts only 0 to 9,
    // where QChar::isDigit() would also take digits of other scripts.
    auto isDigit = [&](qsizetype k) { return k < n && text.at(k) >= u'0' && text.at(k) <= u'9'; };
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    bool digits = false;
    while (isDigit(i)) {
        ++i;
        digits = true;
    }
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (isDigit(i)) {
            ++i;
            digits = true;
        }
    }
    // Catches a lone sign or point. One digit on either side of the point is enough, so "5." and
    // ".5" both go on.
    if (!digits)
        return 0.0;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        // The exponent is scanned with a separate index and taken only when digits follow: "2e3x"
        // gives 2000, while "2em" stops before the e and gives 2.
        qsizetype k = i + 1;
        if (k < n && (text.at(k) == u'+' || text.at(k) == u'-'))
            ++k;
        if (isDigit(k)) {
            while (isDigit(k))
                ++k;
            i = k;
        }
    }
    bool ok = false;
    const double d = text.mid(start, i - start).toDouble(&ok);
    // A number too large for a double, such as "1e999", gives 0 and not infinity.
    return ok && std::isfinite(d) ? d : 0.0;
}

void putIfNotEmpty(QVariantMap& dic, const QString& key, const QString& value) {
    // isEmpty() is true for null as well as "", so neither adds a key. A key already in the map
    // keeps its old value then.
    if (!value.isEmpty())
        dic.insert(key, value);
}

} // namespace records
