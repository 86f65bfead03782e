/*
 * Checks how message bodies are sealed with triple DES and how replies are unpacked, including
 * what reaches the log. The cipher results are compared with the openssl command, which must be
 * installed, and packed test data comes from zlib itself, so the code is not measured only against
 * its own output. Many checks separate a null result, meaning refused or failed, from an empty
 * one, because Qt's comparison treats the two as equal.
 */
#include "support/TestMain.h"

#include "LogCapture.h"
#include "core/BuiltinSettings.h"
#include "core/XolUtils.h"
#include "core/crypto/AESCrypt.h"
#include "core/crypto/MyEncrypt.h"

#include <QProcess>
#include <zlib.h>

namespace {

// Runs `openssl enc` on the bytes; empty on failure.
QByteArray openssl(const QStringList& args, const QByteArray& input) {
    QProcess p;
    p.start(QStringLiteral("openssl"), QStringList{QStringLiteral("enc")} + args);
    if (!p.waitForStarted())
        return QByteArray();
    p.write(input);
    // Tells openssl that the input is complete. Without it the command would wait for more, and
    // the wait below has no time limit.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

QByteArray zlibOf(const QByteArray& data) {
    // The worst-case size for this input. compress2 overwrites it with the length really used, to
    // which the buffer is then cut.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return QByteArray();
    out.truncate(qsizetype(size));
    return out;
}

QString b64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

class TestAESCrypt : public QObject {
    Q_OBJECT
private slots:
    // The key is made from the first 16 characters of the digest's text, taken as bytes, not from
    // 16 raw digest bytes. In base64 those 16 bytes become 24 characters.
    void builtinKeyIsBase64OfHalfTheDigest() {
        const QString key = AESCrypt::builtinKeyText();
        QCOMPARE(key.size(), 24);
        const QString digest =
            XolUtils::calcMD5forString(QString::fromLatin1(BuiltinSettings::cipherKeyString()));
        QCOMPARE(QByteArray::fromBase64(key.toLatin1()), digest.left(16).toLatin1());
        QCOMPARE(BuiltinSettings::cipherKeyString().size(), 33);
        QCOMPARE(BuiltinSettings::cipherIv().size(), 8);
    }

    // The cipher needs 24 key bytes. Longer keys are cut and shorter ones are filled up from their
    // own start, down to a least length of 12: a 16-byte key gets its first 8 bytes again, a
    // 12-byte key is doubled. Anything less gives an empty key.
    void keyFromKeyText_data() {
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray k16 = "0123456789abcdef";
        const QByteArray k30 = "0123456789abcdefghijklmnopqrst";
        QTest::newRow("16 bytes: K1 K2 K1") << b64(k16) << QByteArray(k16 + k16.left(8));
        QTest::newRow("30 bytes: first 24") << b64(k30) << k30.left(24);
        QTest::newRow("24 bytes as they are") << b64(k30.left(24)) << k30.left(24);
        QTest::newRow("12 bytes: K K")
            << b64(k16.left(12)) << QByteArray(k16.left(12) + k16.left(12));
        QTest::newRow("11 bytes refused") << b64(k16.left(11)) << QByteArray();
        QTest::newRow("not base64") << "@@@@" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
    }
    void keyFromKeyText() {
        QFETCH(QString, keyText);
        QFETCH(QByteArray, expected);
        QCOMPARE(MyEncrypt::keyFromKeyText(keyText), expected);
    }

    // Padding adds 1 to 8 bytes to fill the last 8-byte block. Seven characters fit into one
    // block, eight need a second for padding alone, and even an empty text gives one block, which
    // is 12 characters in base64.
    void cipherTextSizes() {
        const QString empty = AESCrypt::encrypt(QStringLiteral(""));
        QCOMPARE(empty.size(), 12);
        QCOMPARE(QByteArray::fromBase64(empty.toLatin1()).size(), 8);
        QCOMPARE(QByteArray::fromBase64(AESCrypt::encrypt("12345678").toLatin1()).size(), 16);
        QCOMPARE(QByteArray::fromBase64(AESCrypt::encrypt("1234567").toLatin1()).size(), 8);
    }

    // Leaving out the key and passing the built-in one must come to the same, for sealing and for
    // opening.
    void builtinKeyWhenNoneGiven() {
        const QString text = QStringLiteral(R"({"method":"login","x":"\u4e2d"})");
        const QString sealed = AESCrypt::encrypt(text);
        QCOMPARE(sealed, AESCrypt::encrypt(text, AESCrypt::builtinKeyText()));
        QCOMPARE(AESCrypt::decrypt(sealed), text);
        QCOMPARE(AESCrypt::decrypt(sealed, AESCrypt::builtinKeyText()), text);
    }

    // Byte-for-byte the same cipher text as OpenSSL's command line in both
    // directions, for the built-in key and a session key.
    void matchesOpensslCommandLine_data() {
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("plain");
        // Decodes to 32 bytes, of which the first 24 serve as the key.
        const QString session = b64("0123456789abcdefghijklmnopqrstuv");
        const QString builtin = AESCrypt::builtinKeyText();
        const QString json =
            QStringLiteral(R"({"message":{"method":"wifi_info","n":"\u4e2d\u6587"}})");
        QTest::newRow("builtin empty") << builtin << "";
        QTest::newRow("builtin json") << builtin << json;
        QTest::newRow("session one block") << session << "12345678";
        QTest::newRow("session long") << session << json.repeated(40);
    }
    void matchesOpensslCommandLine() {
        QFETCH(QString, keyText);
        QFETCH(QString, plain);
        // The command takes the key as finished hex bytes, so it gets the one derived from the key
        // text, and the comparison covers the cipher, the chaining and the padding.
        const QByteArray key = MyEncrypt::keyFromKeyText(keyText);
        const QStringList args{"-des-ede3-cbc", "-K", QString::fromLatin1(key.toHex()), "-iv",
                               QString::fromLatin1(BuiltinSettings::cipherIv().toHex())};

        const QByteArray theirs = openssl(args, plain.toUtf8());
        // Even an empty text gives a block of padding, so an empty result can only mean that the
        // command failed.
        QVERIFY(!theirs.isEmpty());
        QCOMPARE(AESCrypt::encrypt(plain, keyText), b64(theirs));
        QCOMPARE(AESCrypt::decrypt(b64(theirs), keyText), plain);

        const QString ours = AESCrypt::encrypt(plain, keyText);
        QCOMPARE(openssl(args + QStringList{"-d"}, QByteArray::fromBase64(ours.toLatin1())),
                 plain.toUtf8());
    }

    // Eleven bytes are one short of the least length. Both directions must answer with a null
    // string, and the inner call seals with the built-in key so that only the opening is refused.
    void refusesShortKeys() {
        const QString shortKey = b64("0123456789a");
        QVERIFY(AESCrypt::encrypt("x", shortKey).isNull());
        QVERIFY(AESCrypt::decrypt(AESCrypt::encrypt("x"), shortKey).isNull());
    }

    void undecipherableGivesEmptyText_data() {
        QTest::addColumn<QString>("cipher");
        const QString good = AESCrypt::encrypt("some plain text here");
        const QByteArray raw = QByteArray::fromBase64(good.toLatin1());
        // The 20 characters are sealed into 24 bytes, and cutting 3 leaves 21, which is no
        // multiple of the 8-byte block.
        QTest::newRow("cut to a non-block length") << b64(raw.left(raw.size() - 3));
        QTest::newRow("not base64") << "!!not base64!!";
        QTest::newRow("empty") << "";
    }
    void undecipherableGivesEmptyText() {
        QFETCH(QString, cipher);
        const QString plain = AESCrypt::decrypt(cipher);
        // Checked on its own, since the comparison below would accept a null string as well.
        QVERIFY(!plain.isNull());
        QCOMPARE(plain, QString(""));
    }

    // The bytes are sealed correctly with the lower-level call, so deciphering succeeds and only
    // the step to text fails: 0xff cannot occur in UTF-8. That gives null, unlike damaged cipher
    // text, which gives an empty string.
    void notUtf8GivesNoText() {
        const QByteArray key = MyEncrypt::keyFromKeyText(AESCrypt::builtinKeyText());
        const QByteArray sealed =
            MyEncrypt::tripleDesCbc("\xff\xfe\xfd", key, BuiltinSettings::cipherIv(), true);
        QVERIFY(AESCrypt::decrypt(b64(sealed)).isNull());
    }

    // The status poll must leave no line in the log. Other bodies are logged once each when they
    // are sealed, with the password's value masked.
    void logsSealedBodiesMaskedExceptStatusPoll() {
        LogCapture log;
        AESCrypt::encrypt(R"({"method":"router_status","access_token":"t1"})");
        QVERIFY(log.lines().isEmpty());
        AESCrypt::encrypt(R"({"method":"login","password":"hunter2"})");
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith(QStringLiteral("AESCrypt.cpp[")));
        QVERIFY(log.lines().first().contains(QStringLiteral("post json: ")));
        QVERIFY(!log.lines().first().contains(QStringLiteral("hunter2")));
        // Both the text and the key are null here.
        AESCrypt::decrypt(AESCrypt::encrypt(QString(), QString()));
        QCOMPARE(log.lines().size(), 1); // a null text is not logged; decrypt never logs
    }

    void tripleDesEcb() {
        const QString key = QStringLiteral("0123456789abcdefghijklmnXYZ"); // first 24 bytes used
        // The Chinese character takes three bytes in UTF-8, so the text is 12 bytes long and ends
        // in the middle of a block.
        const QString plain = QStringLiteral("ecb \u4e2d text");
        const QString sealed = XolUtils::TripleDES(plain, 0, key);
        // This mode uses no start vector, so none is passed, unlike in the CBC test.
        const QByteArray theirs =
            openssl({"-des-ede3", "-K", QString::fromLatin1(key.toUtf8().left(24).toHex())},
                    plain.toUtf8());
        QCOMPARE(sealed, b64(theirs));
        QCOMPARE(XolUtils::TripleDES(sealed, 1, key), plain);
        QVERIFY(XolUtils::TripleDES(plain, 0, "short key").isNull());
        // Decodes to three bytes, less than a block, which gives an empty string; a key that is
        // too short gives null.
        QCOMPARE(XolUtils::TripleDES("AAAA", 1, key), QString(""));
    }

    // Each field is handled by itself. The code is passed on with its type unchanged, so the
    // number 31028 stays a number, and a response that can't be turned into text is left out of
    // the result without affecting the code.
    void decryptResp_data() {
        QTest::addColumn<QVariantMap>("in");
        QTest::addColumn<QVariantMap>("expected");
        const QString json = QStringLiteral(R"({"router_name":"\u4e2d"})");
        const QString encoded = b64(json.toUtf8());
        QTest::newRow("both") << QVariantMap{{"error_code", "0"}, {"response", encoded}}
                              << QVariantMap{{"error_code", "0"}, {"response", json}};
        QTest::newRow("code kept as given")
            << QVariantMap{{"error_code", 31028}} << QVariantMap{{"error_code", 31028}};
        QTest::newRow("no error code")
            << QVariantMap{{"response", encoded}} << QVariantMap{{"response", json}};
        QTest::newRow("response not base64") << QVariantMap{{"error_code", "0"}, {"response", "#"}}
                                             << QVariantMap{{"error_code", "0"}};
        QTest::newRow("response not utf-8")
            << QVariantMap{{"response", b64("\xff\xfe")}} << QVariantMap{};
        QTest::newRow("response not text") << QVariantMap{{"response", 5}} << QVariantMap{};
        QTest::newRow("empty object") << QVariantMap{} << QVariantMap{};
    }
    void decryptResp() {
        QFETCH(QVariantMap, in);
        QFETCH(QVariantMap, expected);
        QCOMPARE(AESCrypt::decryptResp(in), expected);
    }

    // A reply with the sleep status must not be logged. Any other is logged after decoding, with
    // the token replaced by stars and harmless fields such as ttl kept.
    void decryptRespLogsMaskedExceptSleepStatus() {
        LogCapture log;
        AESCrypt::decryptResp({{"response", b64(R"({"sleep_status":"1"})")}});
        QVERIFY(log.lines().isEmpty());
        AESCrypt::decryptResp({{"response", b64(R"({"access_token":"tok5","ttl":60})")}});
        QCOMPARE(log.lines(),
                 QStringList{QStringLiteral(
                     R"(receive json remote decrypt: {"access_token":"***","ttl":60})")});
    }

    void zlibDecompressed_data() {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<qsizetype>("cap");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("isNull");
        // Comes to 1000 bytes, the size that the case for the exact cap relies on.
        const QByteArray text = QByteArray("W3sicGF0aCI6Ii9hIn1d").repeated(50);
        const QByteArray zeros(1 << 20, '\0'); // inflates ~1000x: many buffer growths
        QTest::newRow("valid") << zlibOf(text) << AESCrypt::kMaxInflatedBytes << text << false;
        QTest::newRow("high ratio")
            << zlibOf(zeros) << AESCrypt::kMaxInflatedBytes << zeros << false;
        // The cap itself is still allowed: 1000 bytes with a cap of 1000 come back whole.
        QTest::newRow("exactly the cap") << zlibOf(text) << qsizetype(text.size()) << text << false;
        // One MiB against a cap of 64 KiB is refused outright; the part that would fit is not
        // handed back.
        QTest::newRow("over the cap")
            << zlibOf(zeros) << qsizetype(64 * 1024) << QByteArray() << true;
        // A zlib stream ends in a 4-byte checksum, so cutting 6 bytes also takes some of the
        // packed data.
        QTest::newRow("truncated")
            << zlibOf(text).chopped(6) << AESCrypt::kMaxInflatedBytes << QByteArray() << true;
        QTest::newRow("not zlib") << QByteArray("plain text, not compressed")
                                  << AESCrypt::kMaxInflatedBytes << QByteArray() << true;
        // A valid stream that holds nothing is a success, so the result is empty but not null.
        QTest::newRow("empty stream content")
            << zlibOf(QByteArray()) << AESCrypt::kMaxInflatedBytes << QByteArray("") << false;
    }
    void zlibDecompressed() {
        QFETCH(QByteArray, in);
        QFETCH(qsizetype, cap);
        QFETCH(QByteArray, expected);
        QFETCH(bool, isNull);
        const QByteArray out = AESCrypt::zlibDecompressed(in, cap);
        // Compared separately, because a null and an empty byte array count as equal in the next
        // line.
        QCOMPARE(out.isNull(), isNull);
        QCOMPARE(out, expected);
    }

    // Here there is no stream at all, not even a header. That is not treated as damaged data: the
    // caller gets an empty array that is not null.
    void zlibEmptyInputReturnedAsIs() {
        const QByteArray empty("");
        const QByteArray out = AESCrypt::zlibDecompressed(empty);
        QVERIFY(!out.isNull());
        QVERIFY(out.isEmpty());
    }
};

VUZ_TEST_MAIN(TestAESCrypt)
#include "tst_AESCrypt.moc"
