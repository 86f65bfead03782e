/*
 * Checks how core::leadingInt64 reads a whole number from the start of a text: blanks are skipped,
 * one sign may follow, then digits are taken up to the first other character. Qt Test runs the
 * checking slot once for each row of its _data slot, so a new case needs only a new row.
 */
#include "support/TestMain.h"

#include "core/LeadingNumber.h"

#include <limits>

class TestLeadingNumber : public QObject {
    Q_OBJECT
private slots:
    void leadingInt64_data() {
        constexpr qint64 kMax = std::numeric_limits<qint64>::max();
        constexpr qint64 kMin = std::numeric_limits<qint64>::min();
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("null") << QString() << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("blanks only") << " \t\n" << qint64(0);
        QTest::newRow("no digits") << "abc" << qint64(0);
        QTest::newRow("plain") << "12" << qint64(12);
        QTest::newRow("leading zeros") << "007" << qint64(7);
        QTest::newRow("leading blanks") << " \t 42" << qint64(42);
        QTest::newRow("trailing garbage") << "42abc" << qint64(42);
        QTest::newRow("stops at a point") << "12.9" << qint64(12);
        QTest::newRow("stops at an exponent") << "1e3" << qint64(1);
        QTest::newRow("stops at a blank") << "1 2" << qint64(1);
        QTest::newRow("garbage first") << "x12" << qint64(0);
        QTest::newRow("plus") << "+7" << qint64(7);
        QTest::newRow("minus") << "-7" << qint64(-7);
        QTest::newRow("sign alone") << "-" << qint64(0);
        QTest::newRow("two signs") << "+-3" << qint64(0);
        QTest::newRow("blank after the sign") << "- 3" << qint64(0);
        // An Arabic-Indic one and a fullwidth two are digits to Unicode, yet only 0 to 9 count
        // here.
        QTest::newRow("other scripts' digits") << QString::fromUtf8("\u0661\uFF12") << qint64(0);
        QTest::newRow("largest") << "9223372036854775807" << kMax;
        QTest::newRow("one past the largest") << "9223372036854775808" << kMax;
        QTest::newRow("far past the largest") << "99999999999999999999999" << kMax;
        // Its magnitude is one more than kMax, so it cannot be read as a positive qint64 and then
        // negated.
        QTest::newRow("smallest") << "-9223372036854775808" << kMin;
        QTest::newRow("one past the smallest") << "-9223372036854775809" << kMin;
        QTest::newRow("far past the smallest") << "-99999999999999999999999" << kMin;
        // The number is ten times 2 to the power of 64, so a 64-bit sum that wrapped would end at
        // 0 instead of the limit.
        QTest::newRow("overflow, then garbage") << "  +184467440737095516160x" << kMax;
    }
    void leadingInt64() {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(core::leadingInt64(text), expected);
    }
};

VUZ_TEST_MAIN(TestLeadingNumber)
#include "tst_LeadingNumber.moc"
