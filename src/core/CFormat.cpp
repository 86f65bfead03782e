#include "core/CFormat.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace core {

QString cformat(const char* format, ...) {
    char buffer[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return {};
    return QString::fromLatin1(buffer, std::min<int>(n, int(sizeof buffer) - 1));
}

} // namespace core
