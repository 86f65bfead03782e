#include "core/LeadingNumber.h"

#include <limits>

namespace core {

qint64 leadingInt64(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // The magnitude stops one past the largest value, which keeps it bounded
    // while the digits go on.
    constexpr quint64 kCap = quint64(std::numeric_limits<qint64>::max()) + 1;
    quint64 v = 0;
    for (; i < n && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const quint64 digit = quint64(text.at(i).unicode() - u'0');
        v = v > (kCap - digit) / 10 ? kCap : v * 10 + digit;
    }
    if (negative)
        return v >= kCap ? std::numeric_limits<qint64>::min() : -qint64(v);
    return v >= kCap ? std::numeric_limits<qint64>::max() : qint64(v);
}

} // namespace core
