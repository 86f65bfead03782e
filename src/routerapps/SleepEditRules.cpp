/*
 * Does the time wheels' row arithmetic and tests a period before saving, without keeping any
 * state.
 */
#include "routerapps/SleepEditRules.h"

#include "api/records/HealthSleepEntity.h"
#include "api/records/RecordValue.h"

QStringList SleepEditRules::twoDigitList(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return list;
}

int SleepEditRules::valueOfRow(int row, int listCount) {
    if (listCount <= 0)
        return 0;
    // The remainder of a negative row is negative in C++: row -1 of 24 gives -1, and adding 24
    // makes it 23.
    const int v = row % listCount;
    return v < 0 ? v + listCount : v;
}

int SleepEditRules::rowForText(const QString& text, int listCount) {
    const int value = records::leadingInt(text);
    // Hour 22 goes to row 22 + 1200 = 1222, which valueOfRow turns back into 22.
    return value >= 0 && value < listCount ? middleRow(value, listCount) : -1;
}

bool SleepEditRules::endsNextDay(const QString& startH, const QString& startM, const QString& endH,
                                 const QString& endM) {
    using records::leadingInt;
    // Widened: a router's odd text must not overflow the sum.
    const qint64 start = qint64(leadingInt(startH)) * 60 + leadingInt(startM);
    const qint64 end = qint64(leadingInt(endH)) * 60 + leadingInt(endM);
    // 22:30 to 06:00 compares 1350 with 360 minutes, so it ends the next day; equal times do not.
    return start > end;
}

QString SleepEditRules::saveProblem(const HealthSleepEntity& item, const QVariantList& sleepList) {
    // Times are compared as text, so "6" and "06" count as different.
    if (item.start_h() == item.end_h() && item.start_m() == item.end_m())
        return QStringLiteral("health_sleep_plan_time_length");
    for (const QVariant& entry : sleepList)
        if (HealthSleepEntity::parseDic(entry.toMap()).isEqualTo(item))
            return QStringLiteral("health_sleep_plan_time_same");
    return QString();
}
