/*
 * Seals and opens texts across two implementations of one cipher, in both directions and with keys
 * of several lengths, and demands identical sealed text. It then checks that short keys and
 * damaged input are turned away, and that the simulated cloud can undo the app's password
 * encoding. The tests share one cipher object, built from the same key string and IV as the app's
 * settings; a null key text selects the built-in key.
 */
#include "support/TestMain.h"

#include "core/BuiltinSettings.h"
#include "core/XolUtils.h"
#include "core/crypto/AESCrypt.h"
#include "sim/SimCipher.h"
#include "sim/SimValues.h"

// The simulator's cipher is written apart from the app's; both must agree on
// every key form, or the relay tests would prove nothing.
class TestSimCipher : public QObject {
    Q_OBJECT

    sim::SimCipher cipher_{BuiltinSettings::cipherKeyString(), BuiltinSettings::cipherIv()};

private slots:
    // Key texts are base64. AES itself takes 16, 24 or 32 bytes, so the 12 and 30 byte rows check
    // that both sides fit odd lengths alike. The plain texts include an empty one and one whose
    // UTF-8 form is longer than its character count.
    void bothSidesAgree_data() {
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("plain");
        QTest::newRow("built-in key") << QString() << QStringLiteral(R"({"account":"a"})");
        QTest::newRow("12 bytes") << QString::fromLatin1(QByteArray("123456789012").toBase64())
                                  << QStringLiteral("x");
        QTest::newRow("16 bytes") << QString::fromLatin1(QByteArray("0123456789abcdef").toBase64())
                                  << QStringLiteral("exactly8");
        QTest::newRow("24 bytes") << QString::fromLatin1(
                                         QByteArray("0123456789abcdefghijklmn").toBase64())
                                  << QStringLiteral("");
        QTest::newRow("30 bytes") << QString::fromLatin1(
                                         QByteArray("0123456789abcdefghijklmnopqrst").toBase64())
                                  << QStringLiteral("中文 text");
    }
    // Opens the app's text with the simulator, then compares the sealed texts themselves. The
    // exact comparison works only while sealing is repeatable, the same key and text giving the
    // same result.
    void bothSidesAgree() {
        QFETCH(QString, keyText);
        QFETCH(QString, plain);
        QCOMPARE(cipher_.builtinKeyText(), AESCrypt::builtinKeyText());

        const QString sealedByApp = AESCrypt::encrypt(plain, keyText);
        const auto openedBySim = cipher_.open(sealedByApp.toUtf8(), keyText);
        QVERIFY(openedBySim.has_value());
        QCOMPARE(QString::fromUtf8(*openedBySim), plain);

        const QByteArray sealedBySim = cipher_.seal(plain.toUtf8(), keyText);
        QCOMPARE(QString::fromLatin1(sealedBySim), sealedByApp);
        QCOMPARE(AESCrypt::decrypt(QString::fromLatin1(sealedBySim), keyText), plain);
    }

    void shortKeysAndDamageAreRefused() {
        // Eleven bytes, one fewer than the shortest key accepted above.
        const QString shortKey = QString::fromLatin1(QByteArray("0123456789a").toBase64());
        QVERIFY(cipher_.seal("x", shortKey).isEmpty());
        // Eight base64 characters hold 6 bytes, less than one AES block of 16.
        QVERIFY(!cipher_.open(cipher_.seal("hello").left(8)).has_value());
        QVERIFY(!cipher_.open("not base64 !!").has_value());
    }

    // The cloud reads the password the app encodes; lengths around 64 change the shift.
    void cloudReadsTheAppsPasswordEncoding_data() {
        // 48 characters encode to 48 / 3 * 4 = 64 in base64, the border itself; 100 characters
        // encode to 136, well past it.
        QTest::addColumn<QString>("password");
        QTest::newRow("short") << QStringLiteral("demo1234");
        QTest::newRow("one") << QStringLiteral("a");
        QTest::newRow("non-ASCII") << QStringLiteral("密码pass");
        QTest::newRow("encodes to 64") << QString(48, QLatin1Char('x'));
        QTest::newRow("long") << QString(100, QLatin1Char('k'));
    }
    void cloudReadsTheAppsPasswordEncoding() {
        QFETCH(QString, password);
        QCOMPARE(sim::decodeCloudPassword(XolUtils::xolPasswordEnc(password)), password);
    }
    void cloudRefusesTextNotInTheEncoding() {
        // A refusal is a null string, which stays distinct from an empty password.
        QVERIFY(sim::decodeCloudPassword(QStringLiteral("not base64!")).isNull());
        QVERIFY(sim::decodeCloudPassword(QString()).isNull());
    }
};

VUZ_TEST_MAIN(TestSimCipher)
#include "tst_SimCipher.moc"
