// The app store's plain decisions: merging the catalogue into the installed
// list, what a row shows of a record, and which logo bytes are used.

#include "platform/ui/ImageLoader.h"
#include "routerapps/AppStoreLists.h"
#include "support/PeerPictures.h"
#include "support/TestMain.h"

#include <QImage>
#include <QJsonDocument>
#include <QTest>

namespace {

// The id doubles as the name, so a row the catalogue has not touched shows up in names() as its
// id, while a merged one shows the catalogue's name.
QVariantMap installedEntry(const QString& id, const QString& version) {
    return {{"app_id", id}, {"name", id}, {"app_version", version}, {"running", "1"}};
}

// An invalid code leaves error_code out of the answer altogether. A valid one keeps its type in
// the JSON, so "0" and 0 stay different inputs.
QByteArray catalogue(const QVariant& code, const QVariantList& list) {
    QVariantMap answer{{"list", list}};
    if (code.isValid())
        answer.insert("error_code", code);
    return QJsonDocument::fromVariant(answer).toJson();
}

// An invalid package leaves the package_name key out, which is not the same as sending it empty.
QVariantMap entry(const QVariant& package, const QString& version, const QString& name) {
    QVariantMap e{{"version", version}, {"name", name}};
    if (package.isValid())
        e.insert("package_name", package);
    return e;
}

// Puts order, origin and update flag into one comparable list: "One+" is a record named One whose
// hasNew is set.
QStringList names(const QList<AppStoreLists::App>& list) {
    QStringList out;
    for (const auto& app : list)
        out.append(app->name + (app->hasNew ? "+" : ""));
    return out;
}

QByteArray png(int side) {
    return vuztest::pngBytes(side, side);
}

} // namespace

class TestAppStoreLists : public QObject {
    Q_OBJECT

private slots:
    // page0 is the installed list after both answers, page1 the cloud list of catalogue entries
    // that matched no installed app.
    void merge_data() {
        QTest::addColumn<QVariantList>("installed");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("page0");
        QTest::addColumn<QStringList>("page1");

        const QVariantList two{installedEntry("a.one", "1.9"), installedEntry("b.two", "2.0")};
        // 1.10 against 1.9 is newer only when the parts are compared as numbers, 10 over 9; as
        // text it would be older. Equal versions, 2.0 and 2.0, set no flag. The catalogue names
        // b.two first, yet the installed order stays.
        QTest::newRow("matched entries replace in place, newer by parts, the rest to page 1")
            << two
            << catalogue("0", {entry("b.two", "2.0", "Two"), entry("c.three", "1", "Three"),
                               entry("a.one", "1.10", "One")})
            << true << QStringList{"One+", "Two"} << QStringList{"Three"};
        QTest::newRow("an entry without a package name matches nothing")
            << two << catalogue("0", {entry(QVariant(), "1", "Lamp")}) << true
            << QStringList{"a.one", "b.two"} << QStringList{"Lamp"};
        // The second a.one keeps its router record, and the entry, once used, does not turn up on
        // page 1 either.
        QTest::newRow("only the first of two equal installed ids is merged")
            << QVariantList{installedEntry("a.one", "1"), installedEntry("a.one", "1")}
            << catalogue("0", {entry("a.one", "2", "One")}) << true << QStringList{"One+", "a.one"}
            << QStringList{};
        QTest::newRow("a numeric code 0 counts")
            << two << catalogue(0, {entry("x", "1", "X")}) << true << QStringList{"a.one", "b.two"}
            << QStringList{"X"};
        // A missing code must not be read as 0, which is what a plain number conversion of an
        // absent value would give.
        QTest::newRow("a missing code is not taken")
            << two << catalogue(QVariant(), {entry("x", "1", "X")}) << false
            << QStringList{"a.one", "b.two"} << QStringList{};
        // The entry would match a.one and carries a higher version, so a merge done in spite of
        // the code would show as "X+".
        QTest::newRow("another code is not taken")
            << two << catalogue("30001", {entry("a.one", "9", "X")}) << false
            << QStringList{"a.one", "b.two"} << QStringList{};
        QTest::newRow("no JSON is not taken") << two << QByteArray("<html>") << false
                                              << QStringList{"a.one", "b.two"} << QStringList{};
        // The junk stands ahead of the good entry, so this also shows that skipping goes on to the
        // rest of the list.
        QTest::newRow("entries that are no objects are skipped")
            << two << catalogue("0", {QString("junk"), 5, entry("z", "1", "Z")}) << true
            << QStringList{"a.one", "b.two"} << QStringList{"Z"};
    }
    // The installed answer has to go in first, because the catalogue is matched against the list
    // it leaves behind.
    void merge() {
        QFETCH(QVariantList, installed);
        QFETCH(QByteArray, answer);
        QFETCH(bool, taken);
        QFETCH(QStringList, page0);
        QFETCH(QStringList, page1);
        AppStoreLists lists;
        lists.takeInstalledAnswer({{"list", installed}});
        QCOMPARE(lists.takeCatalogueAnswer(answer), taken);
        QCOMPARE(names(lists.installed), page0);
        QCOMPARE(names(lists.cloud), page1);
    }

    void mergedRecordKeepsRouterFields() {
        AppStoreLists lists;
        QVariantMap router = installedEntry("a.one", "1.0");
        router.insert("cpu", "7");
        router.insert("can_stop", "1");
        lists.takeInstalledAnswer({{"list", QVariantList{router}}});
        // Holding the old record keeps it alive, so its address cannot be reused and the
        // comparison below really tells a new record from the old one.
        const AppStoreLists::App before = lists.installed.first();
        QVERIFY(lists.takeCatalogueAnswer(catalogue("0", {entry("a.one", "1.1", "One")})));
        const KivAppListResp& merged = *lists.installed.first();
        QVERIFY(lists.installed.first() != before);
        QCOMPARE(merged.cpu, QString("7"));
        QVERIFY(merged.canStop && merged.isRunning);
        // The router's version stays as the installed one; the catalogue's goes into
        // app_new_version beside it.
        QCOMPARE(merged.app_version, QString("1.0"));
        QCOMPARE(merged.app_new_version, QString("1.1"));
    }

    void installedAnswerModelAndEmptyList() {
        AppStoreLists lists;
        // Seeds the cloud list so that its clearing can be seen: an answer without a list empties
        // both pages and still returns its model.
        lists.cloud.append(std::make_shared<KivAppListResp>());
        QCOMPARE(lists.takeInstalledAnswer({{"model", "ZT2"}}), std::optional<QString>("ZT2"));
        QVERIFY(lists.installed.isEmpty() && lists.cloud.isEmpty());
        // A list that is text instead of an array is survived, and without a model the result is
        // nullopt, not an empty string.
        QCOMPARE(lists.takeInstalledAnswer({{"list", "nope"}}), std::nullopt);
    }

    void rowTexts_data() {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("canStop");
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("cpuText");
        QTest::addColumn<QString>("button");
        // A running app never shows a flat zero here: 0 becomes 0.1%, while the same 0 on a
        // stopped app stays 0.0%.
        QTest::newRow("running at 0") << true << true << "0"
                                      << "0.1%"
                                      << "app_manage_stop";
        QTest::newRow("stopped at 0") << false << true << "0"
                                      << "0.0%"
                                      << "app_manage_start";
        QTest::newRow("running at 12, cannot stop") << true << false << "12"
                                                    << "12.0%"
                                                    << "app_manage_gray";
        // canStop matters only while the app runs; a stopped app gets the start image either way.
        QTest::newRow("stopped, cannot stop") << false << false << "3"
                                              << "3.0%"
                                              << "app_manage_start";
    }
    void rowTexts() {
        QFETCH(bool, running);
        QFETCH(bool, canStop);
        QFETCH(QString, cpu);
        KivAppListResp app;
        app.isRunning = running;
        app.canStop = canStop;
        QTEST(AppRows::usageText(running, cpu), "cpuText");
        QTEST(AppRows::stopButtonImage(app), "button");
    }

    void stars() {
        using Lit = std::array<bool, 5>;
        // The value counts down from full: 0 lights five stars, 1 four, 2 three. Both 3 and the
        // fraction 1.5 give nullopt rather than a rounded row.
        QCOMPARE(AppRows::starsLit(0), std::optional<Lit>(Lit{true, true, true, true, true}));
        QCOMPARE(AppRows::starsLit(1), std::optional<Lit>(Lit{true, true, true, true, false}));
        QCOMPARE(AppRows::starsLit(2), std::optional<Lit>(Lit{true, true, true, false, false}));
        QCOMPARE(AppRows::starsLit(3), std::nullopt);
        QCOMPARE(AppRows::starsLit(1.5), std::nullopt);
    }

    // The user icon needs the flag argument and a long enough id together; is_user_ipk stays true
    // throughout, so it alone does not decide.
    void logoPlaceholders() {
        KivAppListResp user;
        user.app_id = "com.user.pkg";
        user.is_user_ipk = true;
        QCOMPARE(AppRows::logoPlaceholder(user, true), QString("app_user_icon"));
        QCOMPARE(AppRows::logoPlaceholder(user, false), QString("app_default_icon"));
        user.app_id = "abc"; // too short for an icon id
        QCOMPARE(AppRows::logoPlaceholder(user, true), QString("app_default_icon"));
    }

    void logoBytes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("used");
        QTest::newRow("a PNG") << 200 << png(48) << true;
        // Same bytes as the row above, so only the status can refuse them.
        QTest::newRow("a PNG with status 500") << 500 << png(48) << false;
        QTest::newRow("a page instead of a picture")
            << 200 << QByteArray("<html>x</html>") << false;
        QTest::newRow("nothing") << 200 << QByteArray() << false;
        // One pixel over the loader's own limit, read from Limits so that the row follows a change
        // there.
        QTest::newRow("larger than a logo can be")
            << 200 << png(platform::ImageLoader::Limits().maxSide + 1) << false;
        // The zeros come after a complete 48 pixel PNG, so its dimensions are fine and the total
        // is over maxBytes by the size of the PNG itself.
        QTest::newRow("too many bytes")
            << 200 << png(48).append(QByteArray(platform::ImageLoader::Limits().maxBytes, '\0'))
            << false;
    }
    void logoBytes() {
        QFETCH(int, status);
        QFETCH(QByteArray, bytes);
        // A null image is how decode reports refused bytes; QTEST compares against the row's
        // "used" column.
        QTEST(!AppLogo::decode(status, bytes).isNull(), "used");
    }
};

VUZ_TEST_MAIN(TestAppStoreLists)
#include "tst_AppStoreLists.moc"
