/*
 * Checks the text, address, URL, encoding and identifier helpers of XolUtils with fixed inputs and
 * expected results. Qt Test runs the private slots in declaration order, and a slot ending in
 * _data supplies the rows for the slot named without that suffix. The tests pass values straight
 * to static helpers, so no fixture is shared. The exceptions are the MAC address test, which edits
 * an environment variable, and the device identifier test, which switches the secure store to
 * memory before using it.
 */
#include "support/TestMain.h"

#include "core/SettingsKeys.h"
#include "core/XolUtils.h"

#include "platform/data/SecureStore.h"

#include <QRegularExpression>

class TestXolUtilsValidation : public QObject {
    Q_OBJECT
private slots:
    // Each row names a validator in "check", the text to give it and the verdict expected. A new
    // row needs no new code as long as its check name has a branch in validators().
    void validators_data() {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("ip zeros") << "ip"
                                  << "0.0.0.0" << true;
        QTest::newRow("ip max") << "ip"
                                << "255.255.255.255" << true;
        QTest::newRow("ip 256") << "ip"
                                << "256.1.1.1" << false;
        // A leading zero is refused although 01 would be within 0 to 255.
        QTest::newRow("ip leading zero") << "ip"
                                         << "192.168.01.1" << false;
        QTest::newRow("ip three parts") << "ip"
                                        << "1.2.3" << false;
        QTest::newRow("ip empty") << "ip"
                                  << "" << false;
        QTest::newRow("ip trailing text") << "ip"
                                          << "1.2.3.4x" << false;
        // Underscore, hyphen and space are accepted alongside letters and digits, while the rows
        // below refuse a dot and an accented letter.
        QTest::newRow("wifi ok") << "wifi"
                                 << "My_Net-5 G" << true;
        QTest::newRow("wifi empty") << "wifi"
                                    << "" << false;
        QTest::newRow("wifi dot") << "wifi"
                                  << "my.net" << false;
        QTest::newRow("wifi non-ascii") << "wifi" << QString::fromUtf8("caf\xc3\xa9") << false;
        QTest::newRow("alnum ok") << "alnum"
                                  << "abc123" << true;
        QTest::newRow("alnum space") << "alnum"
                                     << "abc 123" << false;
        // A valid number has exactly 11 digits and begins with 1. The next three rows break one of
        // these conditions at a time.
        QTest::newRow("phone ok") << "phone"
                                  << "13812345678" << true;
        QTest::newRow("phone ten") << "phone"
                                   << "1381234567" << false;
        QTest::newRow("phone twelve") << "phone"
                                      << "138123456789" << false;
        QTest::newRow("phone not 1") << "phone"
                                     << "23812345678" << false;
        QTest::newRow("mail ok") << "mail"
                                 << "a.b@mail.example.com" << true;
        QTest::newRow("mail no dot") << "mail"
                                     << "a@localhost" << false;
        QTest::newRow("mail one letter tld") << "mail"
                                             << "a@example.c" << false;
        QTest::newRow("mail no user") << "mail"
                                      << "@example.com" << false;
        // The literal is split because b is a hexadecimal digit: written in one piece, the escape
        // \x8c would swallow it. One full-width comma among letters is enough for true.
        QTest::newRow("quote full-width comma") << "quote"
                                                << QString::fromUtf8("a\xef\xbc\x8c"
                                                                     "b")
                                                << true;
        QTest::newRow("quote curly") << "quote" << QString::fromUtf8("\xe2\x80\x9chi") << true;
        QTest::newRow("quote apostrophe") << "quote"
                                          << "it's" << true;
        QTest::newRow("quote letters") << "quote"
                                       << "plain" << false;
        QTest::newRow("number int") << "number"
                                    << "12" << true;
        // White space around the number, including a newline, is tolerated. The "number two" row
        // shows that it may also separate two numbers.
        QTest::newRow("number spaced") << "number"
                                       << " -3 \n"
                                       << true;
        QTest::newRow("number fraction") << "number"
                                         << "12.5" << true;
        QTest::newRow("number two") << "number"
                                    << "12 34" << true;
        QTest::newRow("number exp") << "number"
                                    << "1.5e3" << true;
        QTest::newRow("number empty") << "number"
                                      << "" << false;
        QTest::newRow("number trailing") << "number"
                                         << "12a" << false;
        QTest::newRow("number comma") << "number"
                                      << "1,5" << false;
        QTest::newRow("number two dots") << "number"
                                         << "1.2.3" << false;
        // This text is not valid JSON, yet true is expected: the check is looser than parsing.
        QTest::newRow("json object") << "json"
                                     << "x{" << true;
        QTest::newRow("json none") << "json"
                                   << "plain" << false;
    }
    void validators() {
        QFETCH(QString, check);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        bool actual = false;
        // The names must match the "check" column exactly. A misspelt name raises no error but
        // falls through to the last branch and is tested as JSON.
        if (check == "ip")
            actual = XolUtils::isIpAddress(text);
        else if (check == "wifi")
            actual = XolUtils::isWiFiNameValid(text);
        else if (check == "alnum")
            actual = XolUtils::isLetterOrNumber(text);
        else if (check == "phone")
            actual = XolUtils::isMobilePhoneNumber(text);
        else if (check == "mail")
            actual = XolUtils::isEmailAddress(text);
        else if (check == "quote")
            actual = XolUtils::isCommaAndQuotationLimit(text);
        else if (check == "number")
            actual = XolUtils::isNumberValue(text);
        else
            actual = XolUtils::isJsonString(text);
        QCOMPARE(actual, expected);
    }

    // Absent input has to give a null string, not just an empty one. QCOMPARE treats QString() and
    // QString("") as equal, so isNull() is used where the difference matters.
    void absentTexts() {
        QVERIFY(!XolUtils::isNumberValue(QString()));
        QVERIFY(!XolUtils::isJsonString(QString()));
        QVERIFY(XolUtils::SHA1Hash(QString()).isNull());
        QVERIFY(XolUtils::xolPasswordEnc(QString("")).isNull());
        QVERIFY(XolUtils::xolPasswordDec(QString()).isNull());
        // None of these characters belongs to the Base64 alphabet, so decoding fails and the
        // failure shows as null.
        QVERIFY(XolUtils::xolPasswordDec("!!!!").isNull());
    }

    void addresses() {
        QCOMPARE(XolUtils::getIp3Prefix("192.168.1.10"), QString("192.168.1"));
        QCOMPARE(XolUtils::getIp3Prefix("router"), QString("router"));
        // With three labels the first is dropped and the dot before the second stays: a.b.c gives
        // .b.c. A two-label name and a numeric address come back unchanged.
        QCOMPARE(XolUtils::getHostDomain("a.b.c"), QString(".b.c"));
        QCOMPARE(XolUtils::getHostDomain("b.c"), QString("b.c"));
        QCOMPARE(XolUtils::getHostDomain("10.0.0.1"), QString("10.0.0.1"));
    }

    void urlHelpers() {
        // A plus becomes a space, and the three escapes %E4%BD%A0 are joined as UTF-8 bytes into
        // one character.
        QCOMPARE(XolUtils::urlDecodedString("a+b%20c%E4%BD%A0"),
                 QString::fromUtf8("a b c\xe4\xbd\xa0"));
        // Three ways to fail: an escape cut short, one with non-hexadecimal digits, and one that
        // is well formed but whose byte FF cannot occur in UTF-8. Each fails the whole text
        // instead of returning the readable part.
        QVERIFY(XolUtils::urlDecodedString("bad%2").isNull());
        QVERIFY(XolUtils::urlDecodedString("bad%zz").isNull());
        QVERIFY(XolUtils::urlDecodedString("%FF").isNull());

        // The name also matches at the end of a longer one: xid=1 answers for id before id=2 is
        // reached.
        QCOMPARE(XolUtils::getParameter("id", "http://h/p?xid=1&id=2"), QString("1"));
        QCOMPARE(XolUtils::getParameter("id", "http://h/p?a=1&id=2"), QString("2"));
        QVERIFY(XolUtils::getParameter("id", "http://h/p").isNull());
        QVERIFY(XolUtils::getParameter("id", "http://h/p?").isNull());

        // For a repeated name the last value wins, so a is 3. The entry c, without an equals sign,
        // and d, whose value cannot be decoded, are left out without spoiling the others.
        const QVariantMap all =
            XolUtils::getAllParameterFromUrl("http://h/p?a=1&b=x+y&a=3&c&d=%zz");
        QCOMPARE(all, (QVariantMap{{"a", "3"}, {"b", "x y"}}));

        QCOMPARE(XolUtils::getURLHost("http://example.com:81/x"), QString("example.com"));
        QCOMPARE(XolUtils::getURLHost(""), QString(""));
        QVERIFY(XolUtils::getURLHost("no host here").isNull());

        // The text after the last slash is replaced. A leading slash in the new name is not
        // doubled, so both calls give the same address.
        QCOMPARE(XolUtils::replaceURL("http://h/a/b.jpg", "c.png"), QString("http://h/a/c.png"));
        QCOMPARE(XolUtils::replaceURL("http://h/a/b.jpg", "/c.png"), QString("http://h/a/c.png"));
        QVERIFY(XolUtils::replaceURL("nourl", "c").isNull());
    }

    void passwordEncoding_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("short") << "abc";
        QTest::newRow("unicode") << QString::fromUtf8("p\xc3\xa4ss\xe5\xaf\x86\xe7\xa0\x81!");
        // 48 bytes give a Base64 text of 64 characters: no shift at all.
        QTest::newRow("no shift") << QString(48, QLatin1Char('k'));
        // 200 bytes make 268 Base64 characters, well past the 64 of the row above, so lengths on
        // both sides of that point are covered.
        QTest::newRow("long") << QString(200, QLatin1Char('z'));
    }
    void passwordEncoding() {
        QFETCH(QString, password);
        // Encoding and decoding are checked against each other here, which would miss a change
        // made alike in both. The fixed texts in passwordEncodingKnownAnswers() catch that.
        const QString encoded = XolUtils::xolPasswordEnc(password);
        QVERIFY(!encoded.isEmpty());
        QCOMPARE(XolUtils::xolPasswordDec(encoded), password);
    }

    void passwordEncodingKnownAnswers() {
        QCOMPARE(XolUtils::xolPasswordEnc("abc"), QString("XVpMbg=="));
        QCOMPARE(XolUtils::xolPasswordDec("XVpMbg=="), QString("abc"));
        const QString k48(48, QLatin1Char('k'));
        // Since 64 characters are not shifted, the result must equal plain Base64 applied twice,
        // which gives an expected value without a literal.
        QCOMPARE(XolUtils::xolPasswordEnc(k48),
                 XolUtils::base64StringFromData(
                     XolUtils::base64StringFromData(k48.toUtf8()).toLatin1()));
    }

    void digest() {
        QCOMPARE(XolUtils::SHA1Hash("abc"), QString("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    }

    void macAddressOfConfiguredInterface() {
        // A configured name that matches no interface must give null and not fall back to another
        // interface.
        qputenv("VUZ_MAC_INTERFACE", "no-such-interface0");
        QVERIFY(XolUtils::getMacAddress().isNull());
        QVERIFY(XolUtils::macaddress().isNull());
        // The variable has to go before the next call, or the lookup would still ask for the
        // missing interface.
        qunsetenv("VUZ_MAC_INTERFACE");
        const QString mac = XolUtils::getMacAddress();
        if (mac.isNull())
            QSKIP("this machine has no interface with a hardware address");
        QVERIFY(QRegularExpression("^([0-9A-F]{2}:){5}[0-9A-F]{2}$").match(mac).hasMatch());
        // The second form is the same address without colons, 12 characters instead of 17. The
        // copy is needed because remove() changes the string in place.
        QCOMPARE(XolUtils::macaddress(), QString(mac).remove(':'));
    }

    void deviceIdentifierIsKeptInTheSecureStore() {
        // Must come before the first UUIDString() call, so that the identifier is created in
        // memory and not in the real store of the machine.
        platform::SecureStore::useInMemoryBackend(true);
        const QString id = XolUtils::UUIDString();
        QVERIFY(QRegularExpression("^[0-9A-F-]{36}$").match(id).hasMatch());
        // The second call must return the stored identifier, not generate a new one. The next line
        // confirms which key holds it.
        QCOMPARE(XolUtils::UUIDString(), id);
        QCOMPARE(platform::SecureStore::value(SettingsKeys::kDeviceIdentifier), id);
    }

    // The limit itself is excluded, so 7 allows 0 to 6. A limit of 0 leaves no valid range and
    // gives 0.
    void randomStaysBelowLimit() {
        for (int i = 0; i < 200; ++i) {
            const int r = XolUtils::randLimit(7);
            QVERIFY(r >= 0 && r < 7);
        }
        QCOMPARE(XolUtils::randLimit(0), 0);
    }
};

// The .moc file is included after the class because Q_OBJECT is used in a .cpp file: its generated
// code needs the full class definition.
VUZ_TEST_MAIN(TestXolUtilsValidation)
#include "tst_XolUtilsValidation.moc"
