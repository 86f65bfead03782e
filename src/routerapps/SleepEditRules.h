#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class HealthSleepEntity;

// The sleep period editor's arithmetic and checks. Each time wheel repeats
// its list (24 hours or 60 minutes) kRepeatCount times and is kept on the
// middle copy, so it spins on either way without reaching an end.
class SleepEditRules {
public:
    SleepEditRules() = delete;

    static constexpr int kRepeatCount = 100;
    static constexpr int kHours = 24;
    static constexpr int kMinutes = 60;

    // "00" .. "(count-1)", two digits.
    static QStringList twoDigitList(int count);
    static int rowCount(int listCount) { return listCount * kRepeatCount; }
    // The value a row of the wheel stands for.
    static int valueOfRow(int row, int listCount);
    // The value's row in the middle copy.
    static int middleRow(int value, int listCount) { return value + listCount * kRepeatCount / 2; }
    // Where a wheel goes for a time text: the middle copy of its value, or -1
    // when the value lies outside the list (the wheel stays).
    static int rowForText(const QString& text, int listCount);

    // The period ends on the next day: its start lies after its end (texts
    // read as whole numbers, an empty one as 0).
    static bool endsNextDay(const QString& startH, const QString& startM, const QString& endH,
                            const QString& endM);

    // Why the period cannot be saved as it stands: "health_sleep_plan_time_length"
    // for equal start and end, "health_sleep_plan_time_same" when a listed
    // period (the schedule's entries as received) has its times and weekdays;
    // null when it can go.
    static QString saveProblem(const HealthSleepEntity& item, const QVariantList& sleepList);
};
