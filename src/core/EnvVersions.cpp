#include "core/Env.h"

#include "core/LeadingNumber.h"

#include <algorithm>

// ---- versions ----

int Env::upgradeCompare(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty())
        return 0;
    // Date-like versions ("20150101") read as "2015.01.01". Both sides get the
    // same reading so that two such versions compare by their numbers.
    auto reading = [](const QString& v) {
        if (v.contains(u'.') || v.size() < 4)
            return v;
        return v.left(v.size() - 4) + u'.' + v.mid(v.size() - 4, 2) + u'.' + v.right(2);
    };
    const QStringList a = reading(first).split(u'.');
    const QStringList b = reading(second).split(u'.');
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = i < a.size() ? core::leadingInt64(a.at(i)) : 0;
        const qint64 y = i < b.size() ? core::leadingInt64(b.at(i)) : 0;
        if (x != y)
            return x > y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() > b.size() ? -1 : 1;
    return 0;
}
