/*
 * Checks the text helpers for addresses, percent encoding, MD5 and substring search, mostly
 * through small tables of input and expected output. Much of it pins down edge cases where null,
 * empty and absent input give different answers. Since Qt compares a null and an empty QString as
 * equal, nullness is asserted separately where it matters.
 */
#include "support/TestMain.h"

#include "core/XolUtils.h"

class TestXolUtilsDigest : public QObject {
    Q_OBJECT
private slots:
    void setURL_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no query") << "/a/b"
                                  << "ios"
                                  << "1"
                                  << "/a/b?ios=1";
        // A query that already ends in "?" or "&" gets no second separator before the new pair.
        QTest::newRow("bare question mark") << "/a/b?"
                                            << "ios"
                                            << "1"
                                            << "/a/b?ios=1";
        QTest::newRow("trailing ampersand") << "/a/b?x=2&"
                                            << "ios"
                                            << "1"
                                            << "/a/b?x=2&ios=1";
        // An existing value is replaced in place, up to the next "&" or the end of the text, so
        // the order of the parameters is kept.
        QTest::newRow("replace first") << "/a/b?ios=0&x=2"
                                       << "ios"
                                       << "1"
                                       << "/a/b?ios=1&x=2";
        QTest::newRow("replace last") << "/a/b?x=2&ios=0"
                                      << "ios"
                                      << "1"
                                      << "/a/b?x=2&ios=1";
        // The name has to start a parameter. Here "ios=" is found inside "xios=3", is refused
        // because of the "x" before it, and the pair is appended instead.
        QTest::newRow("suffix of other name") << "/a/b?xios=3"
                                              << "ios"
                                              << "1"
                                              << "/a/b?xios=3&ios=1";
        // A refused match does not end the search: the later "ios=4" is still found and replaced,
        // not doubled.
        QTest::newRow("found after refused one") << "/a?xios=3&ios=4"
                                                 << "ios"
                                                 << "1"
                                                 << "/a?xios=3&ios=1";
        // The value is encoded before it goes in; a raw "&" would split it into two parameters.
        QTest::newRow("value encoded") << "/a"
                                       << "q"
                                       << "a b&c"
                                       << "/a?q=a%20b%26c";
        QTest::newRow("null value") << "/a"
                                    << "q" << QString() << "/a?q=";
        // Without a name there is nothing to set, so the address comes back unchanged.
        QTest::newRow("empty name") << "/a?x=1"
                                    << ""
                                    << "1"
                                    << "/a?x=1";
        QTest::newRow("null url") << QString() << "ios"
                                  << "1" << QString();
    }
    void setURL() {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const QString got = XolUtils::setURL(url, name, value);
        QCOMPARE(got, expected);
        // QCOMPARE above would accept an empty string for a null one.
        QCOMPARE(got.isNull(), expected.isNull());
    }

    void urlEncodedString() {
        QCOMPARE(XolUtils::urlEncodedString("AZaz09-._~"), QStringLiteral("AZaz09-._~"));
        // The space becomes %20, not the "+" of form encoding.
        QCOMPARE(XolUtils::urlEncodedString("!*'();:@&=+$,/?%#[] "),
                 QStringLiteral("%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20"));
        // Characters outside ASCII are encoded as their UTF-8 bytes, here two for the first and
        // three for the second.
        QCOMPARE(XolUtils::urlEncodedString(QStringLiteral("\u00e9\u4e2d")),
                 QStringLiteral("%C3%A9%E4%B8%AD"));
        QVERIFY(XolUtils::urlEncodedString(QString()).isNull());
        QCOMPARE(XolUtils::urlEncodedString(""), QString(""));
    }

    void calcMD5forString() {
        QCOMPARE(XolUtils::calcMD5forString("abc"),
                 QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        QCOMPARE(XolUtils::calcMD5forString(QStringLiteral("\u4e2d\u6587")),
                 QStringLiteral("a7bac2239fcdcb3a067903d8077c4a07"));
        // Empty text gives null, not the digest that MD5 defines for zero bytes.
        QVERIFY(XolUtils::calcMD5forString("").isNull());
        QVERIFY(XolUtils::calcMD5forString(QString()).isNull());
    }

    void isContainsString_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<bool>("expected");
        QTest::newRow("case sensitive") << "Discovery failed"
                                        << "discovery" << false;
        QTest::newRow("anywhere") << "router_discovery"
                                  << "disc" << true;
        // Unlike QString::contains, an empty part counts as not found.
        QTest::newRow("empty part") << "abc"
                                    << "" << false;
        // A null text answers true whatever is searched for, so callers can't read true as proof
        // that the text exists.
        QTest::newRow("absent text") << QString() << "x" << true;
    }
    void isContainsString() {
        QFETCH(QString, text);
        QFETCH(QString, sub);
        QFETCH(bool, expected);
        QCOMPARE(XolUtils::isContainsString(text, sub), expected);
    }
};

VUZ_TEST_MAIN(TestXolUtilsDigest)
#include "tst_XolUtilsDigest.moc"
