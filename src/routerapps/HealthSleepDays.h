#pragma once

#include <QList>
#include <QString>
#include <functional>

class HealthSleepEntity;

// The texts of a sleep period: its time span and its weekdays, both as the
// list row shows them and as the editor's weekday buttons write them.
// Weekdays are digits "0" Sunday .. "6" Saturday; "-1" is a single run.
class HealthSleepDays {
public:
    HealthSleepDays() = delete;

    using TextLookup = std::function<QString(const QString& key)>;
    static constexpr int kDays = 7;
    static const char* const kDayKeys[kDays];

    // "22:30-06:00"; empty unless all four times are there.
    static QString timeSpan(const HealthSleepEntity& item);

    // The weekdays whose digit occurs anywhere in repeat_day; none for "-1"
    // or a missing or empty text.
    static QList<bool> selectedDays(const QString& repeatDay);
    // The repeat_day of the chosen weekdays: their digits in weekday order
    // joined by ",", or "-1" for none.
    static QString repeatDay(const QList<bool>& selected);
    // The editor's summary: "None", "health_sleep_everyday" for all seven,
    // else the chosen weekdays' names joined by ",".
    static QString summary(const QList<bool>& selected, const TextLookup& text);

    // The row's title in front of the names: "health_sleep_single" for a
    // single run ("-1", empty or missing), else "health_sleep_repeat".
    static QString rowTitleKey(const QString& repeatDay);
    // The row's names: empty for a single run, "health_sleep_everyday" for
    // all seven days, else the names in weekday order joined by ",".
    static QString rowNames(const QString& repeatDay, const TextLookup& text);

private:
    static bool isSingle(const QString& repeatDay);
    static QString names(const QList<bool>& selected, const TextLookup& text);
};
