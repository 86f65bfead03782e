/*
 * Checks a sleep period record from construction and parsing through to the bodies it sends and
 * its comparison with another period. Time and display texts are passed in, so defaults and
 * countdown strings come out the same on each run. Most cases are table rows that build an entity
 * or parse a small JSON entry and compare the outcome. Unset (null) fields matter throughout: they
 * are left out of the add body and make a comparison fail, while empty texts are kept and sent.
 */
#include "support/TestMain.h"

#include "RecordTestSupport.h"

#include "api/records/HealthSleepEntity.h"

using namespace recordtest;

namespace {

QString shortTexts(const QString& key) {
    static const QHash<QString, QString> texts{
        {"health_sleep_day", "d"},    {"health_sleep_hour", "h"},
        {"health_sleep_minute", "m"}, {"health_sleep_plan_count_down", "off in "},
        {"health_sleep_later", ""},   {"health_sleep_doing", "sleeping"},
    };
    return texts.value(key, QStringLiteral("?") + key);
}

// The late hour is useful: one hour on is 23:40 and two hours on is 00:40, so the default period
// runs past midnight.
const QDateTime kNow(QDate(2024, 5, 6), QTime(22, 40, 0));

HealthSleepEntity parse(const QByteArray& json) {
    return HealthSleepEntity::parseDic(answer(json.constData()), kNow, shortTexts);
}

// The constructor fills in default times from kNow, and all five are then overwritten. What
// remains from it is the switch, which is on, and the null id.
HealthSleepEntity period(const QString& sh, const QString& sm, const QString& eh, const QString& em,
                         const QString& days) {
    HealthSleepEntity e(kNow);
    e.setStart_h(sh);
    e.setStart_m(sm);
    e.setEnd_h(eh);
    e.setEnd_m(em);
    e.setRepeat_day(days);
    return e;
}

} // namespace

// QTest::addColumn and QFETCH need the type known to the meta-type system. The macro has to stand
// at global scope and before the first use in the class below.
Q_DECLARE_METATYPE(HealthSleepEntity)

class TestSleepScheduleRecords : public QObject {
    Q_OBJECT
private slots:
    // The id is null until one is set, whereas a parsed entry without an id holds an empty text.
    // The hours are two digits even at midnight, "00" and not "0".
    void newPeriodStartsInAnHour() {
        const HealthSleepEntity e(kNow);
        QVERIFY(e.isEnable());
        QCOMPARE(e.start_h(), QString("23"));
        QCOMPARE(e.start_m(), QString("40"));
        QCOMPARE(e.end_h(), QString("00"));
        QCOMPARE(e.end_m(), QString("40"));
        QCOMPARE(e.repeat_day(), QString("-1"));
        QVERIFY(e.itemId().isNull());
        QVERIFY(e.countdownStr().isNull());
    }

    void parseEntry_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("period"); // start_h:start_m-end_h:end_m, "~" for no value
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("countdown");

        // Numbers and one-digit texts are both padded: 7 becomes "07" and "5" becomes "05". 1500
        // minutes are 1440 + 60, one day and one hour with nothing left over, hence "1d1h".
        QTest::newRow("full entry, days hide minutes")
            << QByteArray(R"({"id":12,"enable":1,"start_h":7,"start_m":"5","end_h":"23",)"
                          R"("end_m":30,"repeat_day":"1,3,5","countdown_m":1500})")
            << "12" << true << "07:05-23:30"
            << "1,3,5"
            << "off in 1d1h";
        // 90 minutes split into 60 + 30. The entry has no times or days, so those stay null, while
        // the missing id becomes an empty text.
        QTest::newRow("hours and minutes") << QByteArray(R"({"enable":"1","countdown_m":90})") << ""
                                           << true << "~:~-~:~" << QString() << "off in 1h30m";
        // 1440 minutes are exactly one day. The zero hours are dropped, so the result is "1d" and
        // not "1d0h". The countdown may arrive as text as well as a number.
        QTest::newRow("a whole day") << QByteArray(R"({"enable":1,"countdown_m":"1440"})") << ""
                                     << true << "~:~-~:~" << QString() << "off in 1d";
        QTest::newRow("zero means running now")
            << QByteArray(R"({"enable":1,"countdown_m":0})") << "" << true << "~:~-~:~" << QString()
            << "sleeping";
        // Compare with the row above: the number 0 gives the running text, but "00" does not, so a
        // zero countdown is not recognised by its numeric value alone.
        QTest::newRow("text 00 is no countdown") << QByteArray(R"({"enable":1,"countdown_m":"00"})")
                                                 << "" << true << "~:~-~:~" << QString() << "";
        QTest::newRow("switched off shows no countdown")
            << QByteArray(R"({"enable":0,"countdown_m":90})") << "" << false << "~:~-~:~"
            << QString() << "";
        QTest::newRow("negative and non-numeric countdowns are empty")
            << QByteArray(R"({"enable":1,"countdown_m":"-90"})") << "" << true << "~:~-~:~"
            << QString() << "";
        QTest::newRow("word countdown") << QByteArray(R"({"enable":1,"countdown_m":"soon"})") << ""
                                        << true << "~:~-~:~" << QString() << "";
        QTest::newRow("enable 2 is on")
            << QByteArray(R"({"enable":2})") << "" << true << "~:~-~:~" << QString() << "";
        QTest::newRow("enable text true is off")
            << QByteArray(R"({"enable":"true"})") << "" << false << "~:~-~:~" << QString() << "";
        QTest::newRow("JSON true is on")
            << QByteArray(R"({"enable":true})") << "" << true << "~:~-~:~" << QString() << "";
        // Padding applies to a single character: "9" becomes "09", while "" and "123" pass
        // through. With no enable key the entry counts as switched off.
        QTest::newRow("empty texts stay empty, long ones unpadded")
            << QByteArray(R"({"id":"","start_h":"","start_m":"123","end_h":"9","end_m":"00",)"
                          R"("repeat_day":"-1"})")
            << "" << false << ":123-09:00"
            << "-1"
            << "";
    }
    void parseEntry() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, id);
        QFETCH(bool, enabled);
        QFETCH(QString, period);
        QFETCH(QString, days);
        QFETCH(QString, countdown);
        const HealthSleepEntity e = parse(entry);
        // Makes a null part visible as "~" in the joined text; without it, null and empty parts
        // would look the same.
        auto shown = [](const QString& s) { return s.isNull() ? QStringLiteral("~") : s; };
        QCOMPARE(e.itemId(), id);
        // QCOMARE treats null and empty strings as equal, so the null state needs its own check
        // here and for the days and the countdown below.
        QVERIFY(!e.itemId().isNull());
        QCOMPARE(e.isEnable(), enabled);
        QCOMPARE(
            QStringLiteral("%1:%2-%3:%4")
                .arg(shown(e.start_h()), shown(e.start_m()), shown(e.end_h()), shown(e.end_m())),
            period);
        QCOMPARE(e.repeat_day(), days);
        QCOMPARE(e.repeat_day().isNull(), days.isNull());
        QCOMPARE(e.countdownStr(), countdown);
        QVERIFY(!e.countdownStr().isNull());
    }

    // Without a lookup the keys themselves appear, which exposes the order of the parts: opening
    // text, hours with unit, minutes with unit, closing text. 61 minutes give 1 and 1.
    void countdownWithoutLookupUsesKeys() {
        const HealthSleepEntity e =
            HealthSleepEntity::parseDic(answer(R"({"enable":1,"countdown_m":61})"));
        QCOMPARE(e.countdownStr(),
                 QString("health_sleep_plan_count_down1health_sleep_hour1health_sleep_minute"
                         "health_sleep_later"));
    }

    // A missing key and an empty text both read as -1, but JSON null reads as 0. The boolean is
    // true in the rows whose integer is above zero, so -1 and -4 are both false.
    void answerReaders_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<int>("intValue");
        QTest::addColumn<bool>("boolValue");
        QTest::newRow("missing") << QByteArray("{}") << -1 << false;
        QTest::newRow("empty text") << QByteArray(R"({"v":""})") << -1 << false;
        QTest::newRow("text 3") << QByteArray(R"({"v":"3"})") << 3 << true;
        QTest::newRow("number 0") << QByteArray(R"({"v":0})") << 0 << false;
        // Parsing skips the leading blank, takes the sign and digits and stops at "x", giving -4.
        // Later rows show that 2.9 is cut to 2, not rounded to 3, and that a 20-digit number stops
        // at INT_MAX instead of wrapping.
        QTest::newRow("leading blanks and sign") << QByteArray(R"({"v":" -4x"})") << -4 << false;
        QTest::newRow("fraction") << QByteArray(R"({"v":2.9})") << 2 << true;
        QTest::newRow("word") << QByteArray(R"({"v":"high"})") << 0 << false;
        QTest::newRow("too large saturates")
            << QByteArray(R"({"v":"99999999999999999999"})") << INT_MAX << true;
        QTest::newRow("null") << QByteArray(R"({"v":null})") << 0 << false;
    }
    void answerReaders() {
        QFETCH(QByteArray, entry);
        QFETCH(int, intValue);
        QFETCH(bool, boolValue);
        const QVariantMap dic = answer(entry.constData());
        QCOMPARE(BaseEntity::intValue(dic, "v"), intValue);
        QCOMPARE(BaseEntity::boolValue(dic, "v"), boolValue);
    }

    void bodies_data() {
        QTest::addColumn<QVariantMap>("body");
        QTest::addColumn<QByteArray>("expected");

        // One switched-off record with an id feeds three rows. The add body ignores both settings:
        // it sends enable "1" and no id, while the two modify bodies carry "12" and "0".
        HealthSleepEntity off = period("07", "05", "23", "30", "1,3,5");
        off.setIsEnable(false);
        off.setItemId("12");
        QTest::newRow("add always switches on")
            << off.getAddDic()
            << normalized(R"({"enable":"1","start_h":"07","start_m":"05","end_h":"23",)"
                          R"("end_m":"30","repeat_day":"1,3,5"})");
        QTest::newRow("modify sends the switch as it is")
            << off.getModifyDic()
            << normalized(R"({"id":"12","enable":"0","start_h":"07","start_m":"05",)"
                          R"("end_h":"23","end_m":"30","repeat_day":"1,3,5"})");
        QTest::newRow("switch only")
            << off.getModifyEnableDic() << normalized(R"({"id":"12","enable":"0"})");

        const HealthSleepEntity fresh(kNow);
        QTest::newRow("switch of an item without id sends an empty id")
            << fresh.getModifyEnableDic() << normalized(R"({"id":"","enable":"1"})");

        // start_m is absent from the entry and therefore from the body, while end_m is "" and is
        // sent. The id 5 is parsed but has no place in an add body.
        const HealthSleepEntity partial =
            parse(R"({"id":5,"enable":1,"start_h":"01","end_h":"02","end_m":"","repeat_day":"0"})");
        QTest::newRow("unset fields are left out, empty ones sent")
            << partial.getAddDic()
            << normalized(R"({"enable":"1","start_h":"01","end_h":"02","end_m":"",)"
                          R"("repeat_day":"0"})");
    }
    void bodies() {
        QFETCH(QVariantMap, body);
        QFETCH(QByteArray, expected);
        QCOMPARE(bodyJson(body), expected);
    }

    void comparison_data() {
        QTest::addColumn<HealthSleepEntity>("a");
        QTest::addColumn<HealthSleepEntity>("b");
        QTest::addColumn<bool>("equal");

        // b is copied before the ids and the switch are set, so the two differ in nothing else.
        HealthSleepEntity a = period("07", "05", "23", "30", "1,3,5");
        HealthSleepEntity b = a;
        a.setItemId("1");
        b.setItemId("2");
        b.setIsEnable(false);
        QTest::newRow("id and switch do not count") << a << b << true;
        QTest::newRow("end minute differs")
            << a << period("07", "05", "23", "31", "1,3,5") << false;
        QTest::newRow("days differ") << a << period("07", "05", "23", "30", "1,3") << false;
        // Fields are compared as texts, so "7" and "07" differ although they name the same hour.
        QTest::newRow("padded and unpadded differ")
            << a << period("7", "05", "23", "30", "1,3,5") << false;
        // start_m is missing and stays null. Since such an entity is not even equal to itself,
        // isEqualTo() cannot be relied on to find an incomplete entity in a list.
        const HealthSleepEntity noStartMinute =
            parse(R"({"start_h":"07","end_h":"23","end_m":"30","repeat_day":"1,3,5"})");
        QTest::newRow("an unset field equals nothing, not even itself")
            << noStartMinute << noStartMinute << false;
        QTest::newRow("unset against set") << a << noStartMinute << false;
    }
    void comparison() {
        QFETCH(HealthSleepEntity, a);
        QFETCH(HealthSleepEntity, b);
        QFETCH(bool, equal);
        // Checked in both directions, because the result must not depend on which side holds the
        // unset field.
        QCOMPARE(a.isEqualTo(b), equal);
        QCOMPARE(b.isEqualTo(a), equal);
    }
};

VUZ_TEST_MAIN(TestSleepScheduleRecords)
#include "tst_SleepScheduleRecords.moc"
