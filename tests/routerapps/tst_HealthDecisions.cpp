/*
 * Table-driven checks of the health feature's rules as plain functions: wave rings, sleep page
 * layout, period texts, weekday codes, time wheels, save checks, fading and the parsing of the
 * router's answer. JSON texts are turned into periods by a helper, and localised texts are
 * replaced by their keys, so the expected values hold in any language. Most tests are single calls
 * compared with a row of data. The wave and the fade carry state from tick to tick, so their order
 * of calls matters.
 */
#include "api/records/HealthSleepEntity.h"
#include "routerapps/HealthAnswer.h"
#include "routerapps/HealthModes.h"
#include "routerapps/HealthSleepDays.h"
#include "routerapps/HealthSleepLayout.h"
#include "routerapps/SleepEditRules.h"
#include "routerapps/SleepWheelFade.h"
#include "support/TestMain.h"

#include <QJsonDocument>

namespace {

// Texts by key stand in for the localised ones.
QString key(const QString& k) {
    return k;
}

// Fields left out of the JSON stay out of the map given to parseDic(), which the rows with missing
// times or days rely on. Text that is no object gives a period without fields.
HealthSleepEntity period(const QByteArray& json) {
    return HealthSleepEntity::parseDic(QJsonDocument::fromJson(json).toVariant().toMap(), key);
}

// Rings are numbered from 1, and the first character is ring 1. Two rings showing out of four read
// "oo..", so a gap in the middle would be seen as well.
QString rings(int intensity, int step) {
    QString shown;
    for (int ring = 1; ring <= HealthModes::kRingCount; ++ring)
        shown +=
            HealthModes::ringShown(intensity, step, ring) ? QLatin1Char('o') : QLatin1Char('.');
    return shown;
}

} // namespace

// The Wi-Fi health screens' decisions, without widgets.
class TestHealthDecisions : public QObject {
    Q_OBJECT
private slots:
    // Intensity and choice are different numbers: intensity 0 is choice 1, intensity 1 is choice
    // 0, and 2 is 2 in both. A choice of -1 marks an intensity without a mode, for which the
    // remaining columns are not read.
    void modes_data() {
        QTest::addColumn<int>("intensity");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("ringCount");
        QTest::newRow("standard") << 0 << 1 << "standard_mode"
                                  << "" << 3;
        QTest::newRow("health") << 1 << 0 << "health_mode"
                                << "health_circle_icon1" << 2;
        QTest::newRow("through-wall") << 2 << 2 << "through_wall_mode"
                                      << "health_circle_icon3" << 4;
        QTest::newRow("unknown 5") << 5 << -1 << ""
                                   << "" << 0;
        QTest::newRow("missing") << -1 << -1 << ""
                                 << "" << 0;
    }
    void modes() {
        QFETCH(int, intensity);
        QFETCH(int, choice);
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(int, ringCount);
        const HealthMode* mode = HealthModes::find(intensity);
        QCOMPARE(mode != nullptr, choice >= 0);
        // An unknown intensity must give a null mode, and there is nothing further to compare.
        if (!mode)
            return;
        QCOMPARE(mode->choice, choice);
        // The way back from choice to intensity must lead to where the row began, for example 1 to
        // 0 to 1.
        QCOMPARE(HealthModes::intensityOfChoice(choice), intensity);
        QCOMPARE(mode->nameKey, name);
        QCOMPARE(mode->centreIcon, icon);
        QCOMPARE(int(mode->rings.size()), ringCount);
    }

    // The rings of each tick of one whole cycle and the first tick of the next.
    void wave_data() {
        // Entry i holds the rings at step i. The standard mode gains a ring at steps 1, 2 and 3,
        // holds all three up to step 7, and returns to step 0 with nothing shown. The hold differs
        // by mode, so the cycle lengths do not follow from the ring counts.
        QTest::addColumn<int>("intensity");
        QTest::addColumn<QStringList>("ticks");
        QTest::newRow("standard: 3 rings in 8 ticks")
            << 0
            << QStringList{"....", "o...", "oo..", "ooo.", "ooo.", "ooo.", "ooo.", "ooo.", "...."};
        QTest::newRow("health: 2 rings in 9 ticks")
            << 1 << QStringList{"....", "o...", "oo..", "oo..", "oo..",
                                "oo..", "oo..", "oo..", "oo..", "...."};
        QTest::newRow("through-wall: 4 rings in 10 ticks")
            << 2 << QStringList{"....", "o...", "oo..", "ooo.", "oooo", "oooo",
                                "oooo", "oooo", "oooo", "oooo", "...."};
        // An intensity without a mode shows no ring at any step and can still be asked for its
        // next one.
        QTest::newRow("no mode: nothing") << 7 << QStringList{"....", "....", "...."};
    }
    void wave() {
        QFETCH(int, intensity);
        QFETCH(QStringList, ticks);
        int step = 0;
        QStringList seen;
        for (int i = 0; i < ticks.size(); ++i) {
            // The rings are read before the step moves on, so the first entry is step 0.
            seen << rings(intensity, step);
            step = HealthModes::nextStep(intensity, step);
        }
        QCOMPARE(seen, ticks);
    }

    // The rules have an order: off hides everything, even in delete mode; then delete mode shows
    // the table and cancel, even with no periods; after that the number of periods picks the
    // action bar or the add bar.
    void sleepPageLayouts_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("deleteMode");
        QTest::addColumn<int>("periods");
        QTest::addColumn<QString>("shown"); // table, action bar, add bar, cancel
        QTest::newRow("on, delete mode") << true << true << 2 << "T..C";
        QTest::newRow("on, delete mode, empty") << true << true << 0 << "T..C";
        QTest::newRow("on, periods") << true << false << 1 << "TA..";
        QTest::newRow("on, empty") << true << false << 0 << "T.D.";
        QTest::newRow("off") << false << false << 3 << "....";
        QTest::newRow("off, delete mode") << false << true << 3 << "....";
    }
    void sleepPageLayouts() {
        QFETCH(bool, on);
        QFETCH(bool, deleteMode);
        QFETCH(int, periods);
        QFETCH(QString, shown);
        const HealthSleepLayout l = HealthSleepLayout::of(on, deleteMode, periods);
        // The first part is made a QString so that the plus signs join text; two bare literals
        // could not be added.
        const QString got = QString(l.table ? "T" : ".") + (l.actionBar ? "A" : ".") +
                            (l.addBar ? "D" : ".") + (l.cancelBtn ? "C" : ".");
        QCOMPARE(got, shown);
    }

    void rowTexts_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("span");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("names");
        // The router sends "6" and "0" without leading zeros, and the span pads both to 06:00.
        QTest::newRow("1,3,5") << QByteArray(R"({"start_h":"22","start_m":"30","end_h":"6",)"
                                             R"("end_m":"0","repeat_day":"1,3,5"})")
                               << "22:30-06:00"
                               << "health_sleep_repeat"
                               << "health_sleep_monday,health_sleep_wednesday,health_sleep_friday";
        // Names follow the week from Sunday and not the order of the code, so "6,0" gives Sunday
        // before Saturday.
        QTest::newRow("6,0: Sunday first")
            << QByteArray(
                   R"({"start_h":"1","start_m":"5","end_h":"2","end_m":"5","repeat_day":"6,0"})")
            << "01:05-02:05"
            << "health_sleep_repeat"
            << "health_sleep_sunday,health_sleep_saturday";
        QTest::newRow("all days") << QByteArray(
                                         R"({"start_h":"1","start_m":"5","end_h":"2","end_m":"5",)"
                                         R"("repeat_day":"0,1,2,3,4,5,6"})")
                                  << "01:05-02:05"
                                  << "health_sleep_repeat"
                                  << "health_sleep_everyday";
        // The text holds the digit 1 but must not be read as Monday: "-1" stands for a period that
        // does not repeat.
        QTest::newRow("-1: once") << QByteArray(R"({"repeat_day":"-1"})") << ""
                                  << "health_sleep_single"
                                  << "";
        QTest::newRow("empty: once") << QByteArray(R"({"repeat_day":""})") << ""
                                     << "health_sleep_single"
                                     << "";
        QTest::newRow("missing days: once") << QByteArray("{}") << ""
                                            << "health_sleep_single"
                                            << "";
        // One missing part of the four is enough to leave the span empty; title and weekdays are
        // worked out regardless.
        QTest::newRow("no end_m: no span")
            << QByteArray(R"({"start_h":"22","start_m":"30","end_h":"6","repeat_day":"2"})") << ""
            << "health_sleep_repeat"
            << "health_sleep_tuesday";
        // The hour is not brought into range or turned into 00:00.
        QTest::newRow("hour 24 shows as it came")
            << QByteArray(R"({"start_h":"24","start_m":"00","end_h":"6","end_m":"0"})")
            << "24:00-06:00"
            << "health_sleep_single"
            << "";
        // A code that is neither empty nor "-1" counts as repeating, even when none of its digits
        // is a weekday, so the title says repeat and the names stay empty.
        QTest::newRow("no weekday digits") << QByteArray(R"({"repeat_day":"8,9"})") << ""
                                           << "health_sleep_repeat"
                                           << "";
    }
    void rowTexts() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, span);
        QFETCH(QString, title);
        QFETCH(QString, names);
        const HealthSleepEntity e = period(entry);
        QCOMPARE(HealthSleepDays::timeSpan(e), span);
        // The title comes back as a key to be localised by the caller, while rowNames() gets the
        // localising function and returns finished text.
        QCOMPARE(HealthSleepDays::rowTitleKey(e.repeat_day()), title);
        QCOMPARE(HealthSleepDays::rowNames(e.repeat_day(), key), names);
    }

    // The editor's weekday buttons: what a repeat_day selects, and the code and
    // summary the chosen buttons give.
    void weekdays_data() {
        // The buttons column has one character for each weekday, with Sunday at index 0, so
        // ".x.x.x." is days 1, 3 and 5.
        QTest::addColumn<QString>("repeatDay");
        QTest::addColumn<QString>("buttons"); // Sunday .. Saturday
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("summary");
        // No button chosen is written as "-1", the code for a single period, and summed up as
        // "None".
        QTest::newRow("none") << "-1"
                              << "......."
                              << "-1"
                              << "None";
        QTest::newRow("Mon, Wed, Fri") << "1,3,5"
                                       << ".x.x.x."
                                       << "1,3,5"
                                       << "health_sleep_monday,health_sleep_wednesday,"
                                          "health_sleep_friday";
        // What comes back is the sorted form: "6,0" lights the first and last buttons, and these
        // give "0,6".
        QTest::newRow("Sat and Sun, Sunday first") << "6,0"
                                                   << "x.....x"
                                                   << "0,6"
                                                   << "health_sleep_sunday,health_sleep_saturday";
        QTest::newRow("all seven") << "0,1,2,3,4,5,6"
                                   << "xxxxxxx"
                                   << "0,1,2,3,4,5,6"
                                   << "health_sleep_everyday";
        // Weekday digits are picked out wherever they stand, and the characters around them are
        // dropped when the code is written again.
        QTest::newRow("digits anywhere") << "x5y"
                                         << ".....x."
                                         << "5"
                                         << "health_sleep_friday";
        QTest::newRow("empty text") << ""
                                    << "......."
                                    << "-1"
                                    << "None";
    }
    // The first call reads a code into buttons; the other two work on those same buttons, so code
    // and summary are checked for what an editor would hold after loading the text.
    void weekdays() {
        QFETCH(QString, repeatDay);
        QFETCH(QString, buttons);
        QFETCH(QString, code);
        QFETCH(QString, summary);
        const QList<bool> days = HealthSleepDays::selectedDays(repeatDay);
        QString got;
        for (bool d : days)
            got += d ? QLatin1Char('x') : QLatin1Char('.');
        QCOMPARE(got, buttons);
        QCOMPARE(HealthSleepDays::repeatDay(days), code);
        QCOMPARE(HealthSleepDays::summary(days, key), summary);
    }

    // A wheel repeats its list 100 times. The value is the row modulo the list's length, and the
    // middle row is 50 copies down plus the value: row 29 of the hours is 29 - 24 = 5, and its
    // middle row is 50 * 24 + 5 = 1205.
    void wheelRows_data() {
        QTest::addColumn<int>("listCount");
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("middle");
        QTest::newRow("hour 5 in the middle copy") << 24 << 1205 << 5 << 1205;
        QTest::newRow("hour 5 of an outer copy") << 24 << 29 << 5 << 1205;
        QTest::newRow("first row") << 24 << 0 << 0 << 1200;
        // Row 2399 is the last of 24 * 100: 99 full copies take 2376 rows, which leaves 23, and
        // 1200 + 23 is 1223.
        QTest::newRow("last row of the hours") << 24 << 2399 << 23 << 1223;
        QTest::newRow("minute 59") << 60 << 59 << 59 << 3059;
        // 5940 is 99 * 60, the start of the last copy, so the value is 0 and the middle row 3000.
        QTest::newRow("minute 0 near the end") << 60 << 5940 << 0 << 3000;
    }
    // Moving to the middle copy keeps the value shown and leaves about fifty copies to turn
    // through either way.
    void wheelRows() {
        QFETCH(int, listCount);
        QFETCH(int, reported);
        QFETCH(int, value);
        QFETCH(int, middle);
        QCOMPARE(SleepEditRules::rowCount(listCount), listCount * 100);
        QCOMPARE(SleepEditRules::valueOfRow(reported, listCount), value);
        QCOMPARE(SleepEditRules::middleRow(value, listCount), middle);
    }

    // A text outside the list gives -1 instead of a row. Hours end at 23, so "24" is refused here
    // although a period's row shows it unchanged.
    void wheelForText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("listCount");
        QTest::addColumn<int>("row");
        QTest::newRow("hour 07") << "07" << 24 << 1207;
        QTest::newRow("hour 23") << "23" << 24 << 1223;
        QTest::newRow("hour 24 stays") << "24" << 24 << -1;
        QTest::newRow("minute -5 stays") << "-5" << 60 << -1;
        QTest::newRow("minute 59") << "59" << 60 << 3059;
    }
    void wheelForText() {
        QFETCH(QString, text);
        QFETCH(int, listCount);
        QFETCH(int, row);
        QCOMPARE(SleepEditRules::rowForText(text, listCount), row);
        // A round trip through the middle copy: value 7 becomes row 1207 or 3007, returns as 7 and
        // picks "07" from the list.
        QCOMPARE(SleepEditRules::twoDigitList(listCount).value(SleepEditRules::valueOfRow(
                     SleepEditRules::middleRow(7, listCount), listCount)),
                 QStringLiteral("07"));
    }

    // The end falls on the next day when its time is earlier than the start: 22:30 after 22:31
    // does, equal times do not. Empty texts count as zero, so four of them are equal.
    void nextDay_data() {
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<bool>("nextDay");
        QTest::newRow("23:00-07:00") << QStringList{"23", "00", "07", "00"} << true;
        QTest::newRow("07:00-23:00") << QStringList{"07", "00", "23", "00"} << false;
        QTest::newRow("equal") << QStringList{"22", "30", "22", "30"} << false;
        QTest::newRow("a minute back") << QStringList{"22", "31", "22", "30"} << true;
        QTest::newRow("empty titles count 0") << QStringList{"", "", "", ""} << false;
    }
    void nextDay() {
        QFETCH(QStringList, times);
        QFETCH(bool, nextDay);
        // The order is start hour, start minute, end hour, end minute.
        QCOMPARE(SleepEditRules::endsNextDay(times[0], times[1], times[2], times[3]), nextDay);
    }

    // The result is the key of the message to show, and an empty one means that the period may be
    // saved.
    void saveChecks_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("problem");
        const QByteArray listed = R"([{"id":"1","start_h":"23","start_m":"00","end_h":"07",)"
                                  R"("end_m":"00","repeat_day":"1,3,5"}])";
        QTest::newRow("equal times")
            << QByteArray(R"({"start_h":"22","start_m":"30","end_h":"22","end_m":"30"})")
            << QByteArray("[]") << "health_sleep_plan_time_length";
        // The ids differ, 9 against 1, yet times and weekdays agree, and that makes it a
        // duplicate.
        QTest::newRow("same as a listed one, id aside")
            << QByteArray(R"({"id":"9","start_h":"23","start_m":"00","end_h":"07","end_m":"00",)"
                          R"("repeat_day":"1,3,5"})")
            << listed << "health_sleep_plan_time_same";
        // A changed weekday is enough to make the period a different one, even with the id and
        // times of the listed entry.
        QTest::newRow("other weekdays go")
            << QByteArray(R"({"id":"1","start_h":"23","start_m":"00","end_h":"07","end_m":"00",)"
                          R"("repeat_day":"1,3"})")
            << listed << QString();
        // The end hour "7" has to match the listed "07", so the missing zero must not hide a
        // duplicate.
        QTest::newRow("single hour 7 entries compare as texts")
            << QByteArray(R"({"start_h":"23","start_m":"00","end_h":"7","end_m":"00",)"
                          R"("repeat_day":"1,3,5"})")
            << listed << "health_sleep_plan_time_same";
    }
    void saveChecks() {
        QFETCH(QByteArray, item);
        QFETCH(QByteArray, list);
        QFETCH(QString, problem);
        // The item goes in as a parsed period and the list as raw entries, so saveProblem() has to
        // make the two comparable itself.
        QCOMPARE(SleepEditRules::saveProblem(period(item),
                                             QJsonDocument::fromJson(list).toVariant().toList()),
                 problem);
    }

    // Ten ticks from fully shown down to the floor, then nothing until the
    // wheel turns again.
    void fade() {
        SleepWheelFade fade;
        QVERIFY(fade.tick().isEmpty()); // all wheels at rest from the start
        // A request for a title starts the fade of that wheel alone; the others go on reporting
        // nothing.
        fade.titleRequested(2);
        QList<double> wheelAlphas;
        QList<double> buttonAlphas;
        // Two ticks more than a fade takes, to show that the eleventh and twelfth add no change.
        for (int i = 0; i < 12; ++i) {
            for (const SleepWheelFade::Change& c : fade.tick()) {
                QCOMPARE(c.wheel, 2);
                wheelAlphas << c.containerAlpha;
                buttonAlphas << c.buttonAlpha;
            }
        }
        QCOMPARE(wheelAlphas.size(), 10);
        QVERIFY(qFuzzyCompare(wheelAlphas.first(), 0.9));
        QCOMPARE(wheelAlphas.last(), SleepWheelFade::kMinAlpha);
        // The button comes up as the wheel fades: 0.1 against 0.9 on the first tick.
        QVERIFY(qFuzzyCompare(buttonAlphas.first(), 0.1));
        QVERIFY(qFuzzyCompare(buttonAlphas.last(), 0.97));
        // Sorted when read backwards means that the alpha never rises from one tick to the next.
        QVERIFY(std::is_sorted(wheelAlphas.rbegin(), wheelAlphas.rend()));
        // Many ticks later a turn starts the fade again from the top.
        for (int i = 0; i < 1000; ++i)
            QVERIFY(fade.tick().isEmpty());
        fade.titleRequested(0);
        fade.titleRequested(3);
        // One tick moves all fading wheels together and returns one change for each, here for
        // wheels 0 and 3.
        const QList<SleepWheelFade::Change> both = fade.tick();
        QCOMPARE(both.size(), 2);
        QCOMPARE(both[0].wheel, 0);
        QCOMPARE(both[1].wheel, 3);
        // An index without a wheel is ignored: the next tick still reports the two that are
        // fading, now at their second step.
        fade.titleRequested(9); // no such wheel
        QCOMPARE(fade.tick().size(), 2);
    }

    void healthAnswers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("intensity");
        QTest::addColumn<bool>("sleep");
        QTest::addColumn<int>("periods");
        // The empty object in the list counts as a period, which makes two.
        QTest::newRow("full") << R"({"intensity":"2","enable_sleep":"1","list":[{"id":"1"},{}]})"
                              << true << 2 << true << 2;
        // Numbers are taken as well as the quoted digits of the other rows.
        QTest::newRow("numbers") << R"({"intensity":0,"enable_sleep":0,"list":[]})" << true << 0
                                 << false << 0;
        // A missing intensity reads as -1 and not as 0, which is a real mode. An enable_sleep of
        // "2" counts as on.
        QTest::newRow("no intensity, no list")
            << R"({"enable_sleep":"2"})" << true << -1 << true << 0;
        // An object where the list should be gives no periods but leaves the answer readable.
        // Intensity 5 passes through as it is; whether a mode exists for it is decided by
        // HealthModes::find().
        QTest::newRow("list no array")
            << R"({"intensity":"5","list":{"id":"1"}})" << true << 5 << false << 0;
        // Text that is no JSON object is unreadable, and the fields keep the values for a missing
        // intensity, sleep off and no periods.
        QTest::newRow("not JSON") << "<html>" << false << -1 << false << 0;
        QTest::newRow("an array") << "[1]" << false << -1 << false << 0;
    }
    void healthAnswers() {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(int, intensity);
        QFETCH(bool, sleep);
        QFETCH(int, periods);
        const HealthAnswer a = HealthAnswer::parse(text);
        QCOMPARE(a.readable, readable);
        QCOMPARE(a.intensity, intensity);
        QCOMPARE(a.enableSleep, sleep);
        QCOMPARE(int(a.list.size()), periods);
    }
};

VUZ_TEST_MAIN(TestHealthDecisions)
#include "tst_HealthDecisions.moc"
