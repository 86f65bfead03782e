/*
 * Pins down how numbers, sizes, durations, colours and encoded bytes turn into text and back, and
 * how labels and text views are measured. Most tests are tables whose rows sit on the borders
 * where the unit, the number of decimals or the fallback changes. Absent or unreadable input has a
 * fixed answer too: a zero text, a null, a default or the input itself, depending on the helper.
 */
#include "support/TestMain.h"

#include "core/CFormat.h"
#include "core/XolUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <limits>

using Range = XolUtils::Range;
// Lets a list of ranges travel through a QVariant, which a test data column requires.
Q_DECLARE_METATYPE(QList<XolUtils::Range>)

class TestXolUtilsFormat : public QObject {
    Q_OBJECT
private slots:
    void speedTexts_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("expected");
        // kind: kb = handSpeedValueKB, split = ...ForSplit, x8 = handSpeedValueX8, mb =
        // handleMBtoFloatValue
        QTest::newRow("kb absent") << "kb" << QVariant() << "0KB/s";
        // Absent, empty, unreadable and zero input share one text without decimals.
        QTest::newRow("kb empty") << "kb" << QVariant(QString("")) << "0KB/s";
        QTest::newRow("kb no number") << "kb" << QVariant(QString("abc")) << "0KB/s";
        QTest::newRow("kb zero") << "kb" << QVariant(0) << "0KB/s";
        QTest::newRow("kb 5") << "kb" << QVariant(QString("5")) << "5.00KB/s";
        // Decimals are chosen before rounding: 9.999 still counts as below 10 and keeps two, so it
        // prints as 10.00.
        QTest::newRow("kb 9.999") << "kb" << QVariant(QString("9.999")) << "10.00KB/s";
        QTest::newRow("kb negative") << "kb" << QVariant(-3) << "-3.00KB/s";
        QTest::newRow("kb 500") << "kb" << QVariant(500) << "500KB/s";
        // The unit is also chosen before rounding. 1023.9 is below 1024 and stays in KB although
        // it prints as 1024.
        QTest::newRow("kb 1023.9") << "kb" << QVariant(QString("1023.9")) << "1024KB/s";
        QTest::newRow("kb 1024") << "kb" << QVariant(1024) << "1.00MB/s";
        // 20480 / 1024 = 20, which gets one decimal; 1 MB gets two, and 200 MB in the next row
        // gets none.
        QTest::newRow("kb 20480") << "kb" << QVariant(20480) << "20.0MB/s";
        QTest::newRow("kb 204800") << "kb" << QVariant(204800.0) << "200MB/s";
        QTest::newRow("split empty") << "split" << QVariant(QString("")) << "0,KB/s";
        // A given number below one shows as 1, while empty text shows as 0. The comma lets the
        // caller split the number from its unit.
        QTest::newRow("split 0") << "split" << QVariant(QString("0")) << "1,KB/s";
        QTest::newRow("split 0.5") << "split" << QVariant(QString("0.5")) << "1,KB/s";
        QTest::newRow("split 1.6") << "split" << QVariant(QString("1.6")) << "2,KB/s";
        QTest::newRow("split 2048") << "split" << QVariant(QString("2048")) << "2.00,MB/s";
        QTest::newRow("split 20480") << "split" << QVariant(QString("20480")) << "20.0,MB/s";
        QTest::newRow("split 102400") << "split" << QVariant(QString("102400")) << "100,MB/s";
        QTest::newRow("x8 empty") << "x8" << QVariant(QString()) << "0,Kb/s";
        // The input is multiplied by 8 first: 127.9 gives 1023.2 and stays in Kb, while 128 gives
        // exactly 1024 and moves to Mb.
        QTest::newRow("x8 127.9") << "x8" << QVariant(QString("127.9")) << "1023,Kb/s";
        QTest::newRow("x8 128") << "x8" << QVariant(QString("128")) << "1.00,Mb/s";
        QTest::newRow("x8 1280") << "x8" << QVariant(QString("1280")) << "10.0,Mb/s";
        QTest::newRow("x8 12800") << "x8" << QVariant(QString("12800")) << "100,Mb/s";
        // Converting a double outside the int range is undefined, so the result is held at the
        // largest int.
        QTest::newRow("x8 beyond the int range")
            << "x8" << QVariant(QString("1e30")) << "2147483647,Mb/s";
        // A negative value is below 1024 and so keeps the smaller unit, held at the smallest int.
        QTest::newRow("x8 far below zero")
            << "x8" << QVariant(QString("-1e30")) << "-2147483648,Kb/s";
        QTest::newRow("mb absent") << "mb" << QVariant() << "0MB";
        QTest::newRow("mb zero") << "mb" << QVariant(0) << "0MB";
        // Below 100 the value gets two decimals even when it rounds up to 100.00; 500 gets one.
        QTest::newRow("mb 99.999") << "mb" << QVariant(QString("99.999")) << "100.00MB";
        QTest::newRow("mb 500") << "mb" << QVariant(500) << "500.0MB";
        QTest::newRow("mb 1024") << "mb" << QVariant(1024) << "1.0GB";
        // 1048576 is 1024 * 1024, so two divisions lead to TB, which has two decimals where GB has
        // one.
        QTest::newRow("mb 1048576") << "mb" << QVariant(1048576) << "1.00TB";
    }
    void speedTexts() {
        QFETCH(QString, kind);
        QFETCH(QVariant, input);
        QFETCH(QString, expected);
        QString actual;
        // "kb" and "mb" take the QVariant itself and so can see an absent value; the other two are
        // given text.
        if (kind == "kb")
            actual = XolUtils::handSpeedValueKB(input);
        else if (kind == "split")
            actual = XolUtils::handSpeedValueKBForSplit(input.toString());
        else if (kind == "x8")
            actual = XolUtils::handSpeedValueX8(input.toString());
        else
            actual = XolUtils::handleMBtoFloatValue(input);
        QCOMPARE(actual, expected);
    }

    void fileSizeTexts_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1022") << 1022 << "1022 bytes";
        // KB begins one byte early: 1023 / 1024 is about 0.999 and rounds to 1.0, while 1022 is
        // still shown in bytes.
        QTest::newRow("1023") << 1023 << "1.0KB";
        QTest::newRow("1.5 MB") << 1572864 << "1.5MB";
        // The largest int is one byte short of 2 GB and rounds up to it. This unit is set off by a
        // space, unlike KB and MB.
        QTest::newRow("2 GB") << 2147483647 << "2.0 GB";
    }
    void fileSizeTexts() {
        QFETCH(int, bytes);
        QFETCH(QString, expected);
        QCOMPARE(XolUtils::stringFromFileSize(bytes), expected);
    }

    void base64Decoding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected"); // null: no value
        QTest::newRow("plain") << "YWJj" << QByteArray("abc");
        QTest::newRow("one pad") << "YWI=" << QByteArray("ab");
        QTest::newRow("two pads") << "YQ==" << QByteArray("a");
        // Missing padding is not made up for: the text has to come in whole groups of four.
        QTest::newRow("three chars") << "YWJ" << QByteArray();
        QTest::newRow("only pads") << "====" << QByteArray();
        QTest::newRow("inner pad") << "YW=j" << QByteArray();
        // The last group has one character before its pads. That carries 6 bits, too few for a
        // byte.
        QTest::newRow("single char group") << "YWJjZ===" << QByteArray();
        // "-" belongs to the URL variant of Base64, which is not accepted.
        QTest::newRow("outside alphabet") << "YW-j" << QByteArray();
        // The accented letter is one QChar, so the length of four is right and the alphabet check
        // has to catch it.
        QTest::newRow("non-ascii") << QString::fromUtf8("YW\xc3\xa9j") << QByteArray();
        QTest::newRow("absent") << QString() << QByteArray();
    }
    void base64Decoding() {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        const QByteArray actual = XolUtils::base64DecodeString(text);
        // Null means refused, and QByteArray compares null and empty as equal, so this is checked
        // on its own.
        QCOMPARE(actual.isNull(), expected.isNull());
        QCOMPARE(actual, expected);
    }

    void base64Encoding() {
        QCOMPARE(XolUtils::base64StringFromData("abcd"), QString("YWJjZA=="));
        QVERIFY(XolUtils::base64StringFromData(QByteArray()).isNull());
        // 200 bytes are 66 groups of three and two left over, so the text ends in one pad. The
        // byte has its top bit set, which would show up sign errors.
        const QByteArray bytes(200, '\xfe');
        QCOMPARE(XolUtils::base64DecodeString(XolUtils::base64StringFromData(bytes)), bytes);
    }

    void textHelpers() {
        QCOMPARE(XolUtils::parseBoolean("TRUE", false), true);
        QCOMPARE(XolUtils::parseBoolean("No", true), false);
        // The second argument is the answer for text that is neither a yes nor a no, null
        // included. Letter case does not matter.
        QCOMPARE(XolUtils::parseBoolean("maybe", true), true);
        QCOMPARE(XolUtils::parseBoolean(QString(), false), false);

        QCOMPARE(XolUtils::commaStringFromStringArray({"a", "b", "c"}), QString("a,b,c"));
        QCOMPARE(XolUtils::commaStringFromStringArray({}), QString(""));
        // Blanks, tabs and line ends around an item are trimmed, and items left empty are dropped.
        QCOMPARE(XolUtils::parseCommaString(" a ,\tb\r\n,,c"), QStringList({"a", "b", "c"}));
        QVERIFY(XolUtils::parseCommaString(" , ,\t,").isEmpty());

        // The second argument is a set of characters, not a substring: "-" and "_" are replaced
        // wherever either occurs.
        QCOMPARE(XolUtils::replaceString("a-b_c", "-_", "+"), QString("a+b+c"));
        QCOMPARE(XolUtils::replaceString("a-b", QString(), "+"), QString("a-b"));

        // The parameter name is matched in any letter case, its quotes are removed and the value
        // ends at the semicolon.
        QCOMPARE(XolUtils::parseCharsetInContentType("text/html; Charset=\"GBK\"; q=1"),
                 QString("GBK"));
        QVERIFY(XolUtils::parseCharsetInContentType("text/html").isNull());

        // Channels are written as fractions in the order red, green, blue, alpha; 51 / 255 = 0.2.
        QCOMPARE(XolUtils::stringFromUIColor(QColor(255, 0, 51)),
                 QString("1.000000,0.000000,0.200000,1.000000"));
        QCOMPARE(XolUtils::stringFromUIColor(QColor()), QString(""));
        QCOMPARE(XolUtils::colorFromNSString("0,1,0,0.5"), QColor::fromRgbF(0, 1, 0, 0.5f));
        // All four channels are required, so a text without alpha gives an invalid colour, not an
        // opaque one.
        QVERIFY(!XolUtils::colorFromNSString("0,1,0").isValid());
    }

    void textFromBytesInCharsets() {
        const QByteArray gbk("\xc4\xe3\xba\xc3"); // "ni hao" in GBK
        const QString expected = QString::fromUtf8("\xe4\xbd\xa0\xe5\xa5\xbd");
        QCOMPARE(XolUtils::stringFromData(gbk, "gbk"), expected);
        // Not UTF-8, so the GBK fallback reads it.
        QCOMPARE(XolUtils::stringFromData(gbk, QString()), expected);
        // An unknown charset name is no failure: the bytes are still read, here as UTF-8.
        QCOMPARE(XolUtils::stringFromData("caf\xc3\xa9", "no-such-charset"),
                 QString::fromUtf8("caf\xc3\xa9"));
        QCOMPARE(XolUtils::stringFromData("caf\xe9", "ISO-8859-1"),
                 QString::fromUtf8("caf\xc3\xa9"));
        QCOMPARE(XolUtils::stringFromData(QByteArray(), "utf-8"), QString(""));
    }

    // Peers' numbers: a value beyond the integer range must not be converted
    // to one (that is undefined), and prints in its "g" form instead.
    void answerNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 42.0 << 15 << "42";
        QTest::newRow("negative whole") << -7.0 << 15 << "-7";
        QTest::newRow("fraction") << 12.5 << 15 << "12.5";
        // Sixteen digits come out in full although the precision is 15, so whole numbers in range
        // do not go through the "g" form.
        QTest::newRow("largest whole") << 8.0e15 << 15 << "8000000000000000";
        QTest::newRow("beyond the range") << 9.97e80 << 15 << "9.97e+80";
        QTest::newRow("beyond, negative") << -1.0e300 << 6 << "-1e+300";
        // Infinity and NaN have no integer value either and take the same route.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 6 << "inf";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 6 << "nan";
    }
    void answerNumbers() {
        QFETCH(double, value);
        QFETCH(int, precision);
        QFETCH(QString, expected);
        QCOMPARE(core::numberText(value, precision), expected);
    }

    void ranges_data() {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QList<Range>>("expected");
        QTest::newRow("empty") << QVariantList{} << QList<Range>{};
        // Values are sorted and text counts as a number: 1, 2, 3, 5, 7, 8 gives runs written as
        // start and length, so {1, 3} covers 1 to 3.
        QTest::newRow("runs") << QVariantList{5, QString("1"), 2, 3, 7, 8}
                              << QList<Range>{{1, 3}, {5, 1}, {7, 2}};
        // The second 1 is not one more than the first, so it closes that run and opens its own: 1
        // alone, then 1 and 2.
        QTest::newRow("repeat starts a run")
            << QVariantList{1, 1, 2} << QList<Range>{{1, 1}, {1, 2}};
    }
    void ranges() {
        QFETCH(QVariantList, values);
        QFETCH(QList<Range>, expected);
        QVERIFY(XolUtils::genRangeFromIntArray(values) == expected);
    }

    void durations_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("59") << qint64(59) << "0:59";
        QTest::newRow("75") << qint64(75) << "1:15";
        QTest::newRow("3599") << qint64(3599) << "59:59";
        // The hour part appears from 3600 seconds on, and minutes are then padded to two digits;
        // 75 seconds shows them unpadded.
        QTest::newRow("3600") << qint64(3600) << "1:00:00";
        QTest::newRow("3661") << qint64(3661) << "1:01:01";
        // 360000 / 3600 = 100: hours keep counting and do not roll over into days.
        QTest::newRow("100 h") << qint64(360000) << "100:00:00";
    }
    void durations() {
        QFETCH(qint64, seconds);
        QFETCH(QString, expected);
        QCOMPARE(XolUtils::timeDurationStrWithSecond(seconds), expected);
    }

    void dates() {
        QCOMPARE(XolUtils::todayZeroTime().time(), QTime(0, 0));
        QCOMPARE(XolUtils::todayZeroTime().date(), QDate::currentDate());
        QCOMPARE(XolUtils::todayTimeStr().size(), 8);
        // The hour text is the day text with two more characters, so one is a prefix of the other.
        QVERIFY(XolUtils::todayCurHourTimeStr().startsWith(XolUtils::todayTimeStr()));
        QCOMPARE(XolUtils::todayCurHourTimeStr().size(), 10);
    }

    void weekDaysPassUnknownTextsThrough() {
        QCOMPARE(XolUtils::localizedWeekDayStr("xyz"), QString("xyz"));
        QCOMPARE(XolUtils::localizedWeekDayStr(QString()), QString(""));
        // "teu", spelled this way, is accepted as a key. The results are compared with each other
        // because the shown text depends on the language.
        QCOMPARE(XolUtils::localizedWeekDayStr("Tuesday"), XolUtils::localizedWeekDayStr("teu"));
        // Guards the line above, which would also hold if both keys led to some shared wrong
        // answer equal to the day name.
        QVERIFY(XolUtils::localizedWeekDayStr("Tuesday") != QString("Tuesday"));
    }

    void textMeasures() {
        platform::Label label("Hello world, this is a long label text");
        platform::setFrame(&label, QRectF(0, 0, 60, 20));
        const double oneLine = XolUtils::getLabelWidth(&label);
        // The width is that of the text on one line, so it exceeds the 60 pixel frame that would
        // otherwise limit it.
        QVERIFY(oneLine > 60);
        const double single = XolUtils::getLabelHeight(&label);
        QVERIFY(single > 0);
        // Zero lifts the line limit, so the text wraps at the frame's width and needs more than
        // two lines.
        label.setNumberOfLines(0);
        const double wrapped = XolUtils::getLabelHeight(&label);
        QVERIFY(wrapped > 2 * single);
        label.setNumberOfLines(2);
        const double two = XolUtils::getLabelHeight(&label);
        // With a limit of two the height lies strictly between one line and the full text.
        QVERIFY(two > single && two < wrapped);

        platform::TextView text;
        // Each of the 5000 letters becomes "ab ", and the blanks give the narrow view places to
        // wrap.
        text.setText(QString(5000, QLatin1Char('x')).replace(QLatin1Char('x'), "ab "));
        platform::setFrame(&text, QRectF(0, 0, 50, 100));
        // The wrapped text would be far taller; the answer is capped at 1024.
        QCOMPARE(XolUtils::getTextViewHeight(&text), 1024.0);
        QCOMPARE(XolUtils::getLabelWidth(nullptr), 0.0);
        QCOMPARE(XolUtils::getTextViewHeight(nullptr), 0.0);
    }
};

VUZ_TEST_MAIN(TestXolUtilsFormat)
#include "tst_XolUtilsFormat.moc"
