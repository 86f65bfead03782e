/*
 * Converts between the stored weekday text and a list of seven flags, and turns either into
 * display text. Row texts start from the stored text and pass through selectedDays; summary starts
 * from flags. Both reach names, which fetches each weekday's wording through the caller's lookup,
 * so no language is fixed here.
 */
#include "routerapps/HealthSleepDays.h"

#include "api/records/HealthSleepEntity.h"

#include <algorithm>

// The index is the weekday digit, so reordering the keys would name the wrong days.
const char* const HealthSleepDays::kDayKeys[kDays] = {
    "health_sleep_sunday",    "health_sleep_monday",   "health_sleep_tuesday",
    "health_sleep_wednesday", "health_sleep_thursday", "health_sleep_friday",
    "health_sleep_saturday"};

namespace {
const QString kSingle = QStringLiteral("-1");
}

QString HealthSleepDays::timeSpan(const HealthSleepEntity& item) {
    const QString sh = item.start_h(), sm = item.start_m(), eh = item.end_h(), em = item.end_m();
    if (sh.isNull() || sm.isNull() || eh.isNull() || em.isNull())
        return QStringLiteral("");
    return QStringLiteral("%1:%2-%3:%4").arg(sh, sm, eh, em);
}

bool HealthSleepDays::isSingle(const QString& repeatDay) {
    return repeatDay.isEmpty() || repeatDay == kSingle;
}

QList<bool> HealthSleepDays::selectedDays(const QString& repeatDay) {
    QList<bool> days(kDays, false);
    if (isSingle(repeatDay))
        return days;
    // The digits are searched one by one, so separators don't matter: "1,3" and "13" both mark
    // Monday and Wednesday. "-1" contains a "1" and would mark Monday, which is why single runs
    // return earlier.
    for (int d = 0; d < kDays; ++d)
        days[d] = repeatDay.contains(QString::number(d));
    return days;
}

QString HealthSleepDays::repeatDay(const QList<bool>& selected) {
    QStringList digits;
    for (int d = 0; d < kDays && d < selected.size(); ++d)
        if (selected[d])
            digits << QString::number(d);
    // Flags 1 and 3 give "1,3". No flags give "-1", which selectedDays reads back as no days.
    return digits.isEmpty() ? kSingle : digits.join(QLatin1Char(','));
}

QString HealthSleepDays::names(const QList<bool>& selected, const TextLookup& text) {
    QStringList list;
    for (int d = 0; d < kDays && d < selected.size(); ++d)
        if (selected[d])
            list << text(QLatin1String(kDayKeys[d]));
    return list.join(QLatin1Char(','));
}

QString HealthSleepDays::summary(const QList<bool>& selected, const TextLookup& text) {
    const auto count = std::count(selected.begin(), selected.end(), true);
    if (count == 0)
        return text(QStringLiteral("None"));
    if (count >= kDays)
        return text(QStringLiteral("health_sleep_everyday"));
    return names(selected, text);
}

QString HealthSleepDays::rowTitleKey(const QString& repeatDay) {
    return isSingle(repeatDay) ? QStringLiteral("health_sleep_single")
                               : QStringLiteral("health_sleep_repeat");
}

QString HealthSleepDays::rowNames(const QString& repeatDay, const TextLookup& text) {
    if (isSingle(repeatDay))
        return QStringLiteral("");
    const QList<bool> days = selectedDays(repeatDay);
    if (std::count(days.begin(), days.end(), true) == kDays)
        return text(QStringLiteral("health_sleep_everyday"));
    return names(days, text);
}
