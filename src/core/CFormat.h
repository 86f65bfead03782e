#pragma once

#include <QString>

namespace core {

// A short text formatted with printf rules (rounding included), for texts that
// must read exactly as the C formats they are defined by. At most 127 bytes.
QString cformat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A translated format with one placeholder filled: the first "%f" (with an
// optional precision, "%.1f") by the number, the first "%@" by the text. The
// format comes from a string table, so it never reaches printf itself; "%%"
// stands for "%". Without the placeholder the format comes back unchanged.
QString withFloat(const QString& format, double value);
QString withText(const QString& format, const QString& text);
// The same for the first "%d" ("%ld", "%i") and a whole number.
QString withInt(const QString& format, qint64 value);

// A number of a peer's answer as text: a whole number within ±9e15 prints
// without a fraction, as the peers wrote it; anything else in the "g" form
// with the given significant digits (QLocale::FloatingPointShortest for the
// fewest that read back the same value).
QString numberText(double value, int precision);

} // namespace core
