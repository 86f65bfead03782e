#include "support/TestMain.h"

#include "platform/system/UrlOpener.h"

using platform::UrlOpener;

// Which URLs are handed on depends on the schemes something has registered;
// a test run launches nothing and only records.
class TestUrlOpener : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { UrlOpener::shared().reset(); }

    void schemesDecideWhatOpens_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("registered"); // before asking
        QTest::addColumn<QStringList>("unregistered");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https at start")
            << "https://store.example/app" << QStringList{} << QStringList{} << true;
        QTest::newRow("http at start")
            << "http://example.com" << QStringList{} << QStringList{} << true;
        QTest::newRow("partner scheme unknown")
            << "partnerapp://open" << QStringList{} << QStringList{} << false;
        QTest::newRow("partner scheme registered, letter case ignored")
            << "PartnerApp://open" << QStringList{"partnerAPP"} << QStringList{} << true;
        QTest::newRow("registered then removed") << "partnerapp://open" << QStringList{"partnerapp"}
                                                 << QStringList{"partnerapp"} << false;
        QTest::newRow("https removed")
            << "https://store.example/app" << QStringList{} << QStringList{"https"} << false;
        QTest::newRow("no scheme")
            << "store.example/app" << QStringList{} << QStringList{} << false;
        QTest::newRow("empty") << "" << QStringList{""} << QStringList{} << false;
    }
    void schemesDecideWhatOpens() {
        QFETCH(QString, url);
        QFETCH(QStringList, registered);
        QFETCH(QStringList, unregistered);
        QFETCH(bool, opens);
        UrlOpener& opener = UrlOpener::shared();
        for (const QString& scheme : registered)
            opener.setSchemeAvailable(scheme, true);
        for (const QString& scheme : unregistered)
            opener.setSchemeAvailable(scheme, false);
        QCOMPARE(opener.canOpenURL(QUrl(url)), opens);
        QCOMPARE(opener.openURL(QUrl(url)), opens);
        QCOMPARE(opener.openedURLs(), opens ? QList<QUrl>{QUrl(url)} : QList<QUrl>{});
    }

    // A reset is a fresh start: the record is empty and only http(s) open.
    void resetForgetsOpenedUrlsAndSchemes() {
        UrlOpener& opener = UrlOpener::shared();
        opener.setSchemeAvailable("partnerapp", true);
        opener.setSchemeAvailable("https", false);
        QVERIFY(opener.openURL(QUrl("partnerapp://x")));
        opener.reset();
        QVERIFY(opener.openedURLs().isEmpty());
        QVERIFY(!opener.canOpenURL(QUrl("partnerapp://x")));
        QVERIFY(opener.canOpenURL(QUrl("https://x")));
    }
};

VUZ_TEST_MAIN(TestUrlOpener)
#include "tst_UrlOpener.moc"
