#pragma once

#include <QString>

namespace core {

// A short text formatted with printf rules (rounding included), for texts that
// must read exactly as the C formats they are defined by. At most 127 bytes.
QString cformat(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace core
