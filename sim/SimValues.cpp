/*
 * Converts values that peers exchange as text: times, JSON scalars, decimal numbers and an encoded
 * password. Input outside the expected form comes back as a null QString or -1 rather than as an
 * error.
 */
#include "sim/SimValues.h"

namespace sim {

QString timeText(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString textOf(const QVariant& value) {
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // A whole double prints as digits: 3.0 gives "3", while 2.5 falls through to toString().
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
    }
    if (value.canConvert<QString>() && value.typeId() != QMetaType::QVariantMap &&
        value.typeId() != QMetaType::QVariantList)
        return value.toString();
    return QString();
}

QString decodeCloudPassword(const QString& sent) {
    const auto strict = QByteArray::AbortOnBase64DecodingErrors;
    const auto outer = QByteArray::fromBase64Encoding(sent.toLatin1(), strict);
    if (!outer || outer.decoded.isEmpty())
        return {};
    const QByteArray& shifted = outer.decoded;
    // The shift starts at twice half the length modulo 64 and steps down to that
    // half, then starts again.
    const int half = int((shifted.size() % 64) / 2);
    int shift = 2 * half;
    QByteArray inner(shifted.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < shifted.size(); ++i) {
        // Adding 128 keeps the difference from going negative before the modulo. For 24 bytes half
        // is 12, so shift runs from 24 down to 12 and returns to 24.
        inner[i] = char((int(uchar(shifted.at(i))) - shift + 128) % 128);
        if (--shift < half)
            shift = 2 * half;
    }
    const auto plain = QByteArray::fromBase64Encoding(inner, strict);
    if (!plain)
        return {};
    return QString::fromUtf8(plain.decoded);
}

qint64 decimalText(const QString& text) {
    // Eighteen digits fit a qint64, so toLongLong() cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return -1;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    return text.toLongLong();
}

qint64 decimalValue(const QVariant& value) {
    return value.metaType().id() == QMetaType::QString ? decimalText(value.toString()) : -1;
}

} // namespace sim
