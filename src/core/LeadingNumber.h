#pragma once

#include <QString>

namespace core {

// The whole number at the start of a text, as a C number scanner reads it:
// leading white space, at most one sign, then the decimal digits up to the
// first other character; 0 when there are none. A number beyond the 64-bit
// range saturates at its end, so a larger text never reads as a smaller
// number.
qint64 leadingInt64(const QString& text);

} // namespace core
