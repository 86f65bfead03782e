/*
 * Builds short display texts from numbers and strings. cformat hands its format to vsnprintf,
 * while withFloat, withText and withInt each give fillFirst a converter that recognises one kind
 * of placeholder; fillFirst does the scanning, the copying and the "%%" handling. numberText
 * stands apart and picks between a whole-number and a significant-digit form.
 */
#include "core/CFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace core {

QString cformat(const char* format, ...) {
    char buffer[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A negative count means the formatting failed, so the buffer is not read.
    if (n < 0)
        return {};
    // vsnprintf returns the length the full text would have had, which can exceed the buffer: for
    // 200 wanted characters only the 127 written are read.
    return QString::fromLatin1(buffer, std::min<int>(n, int(sizeof buffer) - 1));
}

namespace {

// The text after the placeholder that the converter recognises at format[i]
// ('%' there); the converter gives the replacement and the length it took, or
// a negative length when the conversion is not its own.
template <typename Convert> QString fillFirst(const QString& format, Convert convert) {
    QString out;
    out.reserve(format.size() + 16);
    bool filled = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A "%" at the very end is copied as it is, which also lets the converters read the
        // character at + 1 without a check.
        if (c != u'%' || i + 1 >= format.size()) {
            out.append(c);
            continue;
        }
        if (format.at(i + 1) == u'%') {
            out.append(u'%');
            ++i;
            continue;
        }
        QString replacement;
        // Only the first match is filled: "%d of %d" with 3 gives "3 of %d".
        const qsizetype taken = filled ? -1 : convert(format, i, &replacement);
        if (taken < 0) {
            out.append(c);
            continue;
        }
        out.append(replacement);
        filled = true;
        // The loop's own ++i steps over the last character, so "%.1f", four long, advances i by 3
        // here.
        i += taken - 1;
    }
    return out;
}

} // namespace

QString withFloat(const QString& format, double value) {
    return fillFirst(format, [value](const QString& f, qsizetype at, QString* out) -> qsizetype {
        qsizetype j = at + 1;
        int precision = 6;
        if (j < f.size() && f.at(j) == u'0')
            ++j; // "%0.1f" pads nothing without a width
        if (j < f.size() && f.at(j) == u'.') {
            ++j;
            precision = 0;
            // Stopping once precision reaches 10 keeps it below 100: "%.12f" is read whole,
            // whereas "%.123f" meets the 3 where an "f" is expected and stays unfilled. "%.f"
            // means precision 0.
            while (j < f.size() && f.at(j).isDigit() && precision < 10)
                precision = precision * 10 + f.at(j++).digitValue();
        }
        if (j >= f.size() || f.at(j) != u'f')
            return -1;
        *out = QString::number(value, 'f', precision);
        return j - at + 1;
    });
}

QString withText(const QString& format, const QString& text) {
    return fillFirst(format, [&text](const QString& f, qsizetype at, QString* out) -> qsizetype {
        if (f.at(at + 1) != u'@')
            return -1;
        *out = text;
        return 2;
    });
}

QString withInt(const QString& format, qint64 value) {
    return fillFirst(format, [value](const QString& f, qsizetype at, QString* out) -> qsizetype {
        qsizetype j = at + 1;
        // Length modifiers are skipped without being counted, because the value is a qint64
        // whatever the format says.
        while (j < f.size() && f.at(j) == u'l')
            ++j;
        if (j >= f.size() || (f.at(j) != u'd' && f.at(j) != u'i'))
            return -1;
        *out = QString::number(value);
        return j - at + 1;
    });
}

// Below 9.0e15 a double holds whole numbers exactly, so the cast loses nothing. With precision 6,
// 1234567.0 gives "1234567", where the "g" form would give "1.23457e+06"; 2.5, NaN and infinity
// take the "g" form.
QString numberText(double value, int precision) {
    // The range is tested before the conversion: converting a value beyond it
    // is undefined.
    if (std::isfinite(value) && std::fabs(value) < 9.0e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', precision);
}

} // namespace core
