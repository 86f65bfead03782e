/*
 * Tests the app records built from router and catalogue entries, and the request bodies built from
 * such records. JSON text is parsed into a map, the map becomes a KivAppListResp, and a second
 * record may be handed in to fill what the map lacks; this is how a catalogue entry is joined with
 * the installed app. The version tests cover the comparison that decides whether an update is on
 * offer. Each test builds its own records in memory, so there is no set-up and no order to keep.
 */
#include "support/TestMain.h"

#include "RecordTestSupport.h"

#include "api/records/KivAppControlReq.h"
#include "api/records/KivAppListResp.h"

using namespace recordtest;

namespace {

// The parser takes the map by pointer, and the local map lives until the finished record is
// returned. A null merge means that there is no record to fill gaps from.
KivAppListResp fromEntry(const char* json, const KivAppListResp* merge = nullptr) {
    const QVariantMap entry = answer(json);
    return KivAppListResp::initWithDicAndMergeObject(&entry, merge);
}

// The router's own entry for an installed app.
KivAppListResp installedApp() {
    // Numbers and texts are mixed on purpose, as both must be accepted. has_wan and has_ios_client
    // differ from their initial values "1" and "", so a merge that wrongly copied them would show.
    return fromEntry(R"({"app_id":"a.b","name":"router name","app_version":"1.9.0",)"
                     R"("running":1,"can_stop":"1","memory":"12","cpu":3,"has_wan":"0",)"
                     R"("has_ios_client":"1","logo_uid":"L1"})");
}

} // namespace

class TestRouterAppRecords : public QObject {
    Q_OBJECT
private slots:
    void catalogueEntryMergesIntoInstalledApp() {
        const KivAppListResp installed = installedApp();
        const KivAppListResp merged = fromEntry(
            R"({"package_name":"a.b","version":"1.10.2","name":"B","summary":"s","size":3.5})",
            &installed);

        // The catalogue entry has only package_name, which fills both identifiers.
        QCOMPARE(merged.app_id, QString("a.b"));
        QCOMPARE(merged.package_name, QString("a.b"));
        // The two versions stay apart: the catalogue's "version" becomes app_new_version, while
        // app_version comes from the installed record.
        QCOMPARE(merged.app_version, QString("1.9.0"));
        QCOMPARE(merged.app_new_version, QString("1.10.2"));
        // The entry's own name wins over "router name" in the merge record.
        QCOMPARE(merged.name, QString("B"));
        QCOMPARE(merged.summary, QString("s"));
        QVERIFY(merged.isRunning);
        QVERIFY(merged.canStop);
        QCOMPARE(merged.memory, QString("12"));
        // The router sent the number 3; the record keeps it as text.
        QCOMPARE(merged.cpu, QString("3"));
        QCOMPARE(merged.logo_uid, QString("L1"));
        QCOMPARE(merged.appSize, std::optional<double>(3.5));
        // The router's own flags never come from the merge record.
        QCOMPARE(merged.has_wan, QString("1"));
        // The installed record holds "1" here, so the empty text shows the initial value and not a
        // merged one.
        QCOMPARE(merged.has_ios_client, QString(""));
        // 1.10.2 is newer than 1.9.0.
        QVERIFY(merged.hasNew);
    }

    void newVersionMark_data() {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<bool>("hasNew");
        // Parts are compared as numbers: 10 is more than 9, although "1.10.2" sorts before "1.9.0"
        // as text.
        QTest::newRow("1.10.2 over 1.9.0") << "1.9.0"
                                           << "1.10.2" << true;
        QTest::newRow("2.0 over 1.9.0") << "1.9.0"
                                        << "2.0" << true;
        QTest::newRow("1.9.0 under 1.10.2") << "1.10.2"
                                            << "1.9.0" << false;
        QTest::newRow("same") << "1.9.0"
                              << "1.9.0" << false;
        // A missing part counts as 0, so 1.2 and 1.2.0 are equal and no update is offered.
        QTest::newRow("trailing zero is the same") << "1.2"
                                                   << "1.2.0" << false;
        QTest::newRow("more parts, newer") << "1.2.0"
                                           << "1.2.0.1" << true;
    }
    void newVersionMark() {
        QFETCH(QString, installed);
        QFETCH(QString, catalogue);
        QFETCH(bool, hasNew);
        // Goes the way of real entries: the installed version arrives under app_version, the
        // catalogue's under version, and the mark is worked out when the second is merged with the
        // first.
        const QVariantMap router{{"app_id", "x.y"}, {"app_version", installed}};
        const KivAppListResp app = KivAppListResp::initWithDicAndMergeObject(&router, nullptr);
        const QVariantMap cloud{{"package_name", "x.y"}, {"version", catalogue}};
        QCOMPARE(KivAppListResp::initWithDicAndMergeObject(&cloud, &app).hasNew, hasNew);
    }

    // Order of precedence: app_id, then package_name, then the merge record's app_id. The last two
    // fill both fields, while an app_id in the entry leaves package_name empty even if the entry
    // has one.
    void identity_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("withMerge");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QString>("packageName");
        QTest::newRow("app_id wins, package_name stays empty")
            << QByteArray(R"({"app_id":"id","package_name":"pkg"})") << true << "id"
            << "";
        QTest::newRow("package_name names both")
            << QByteArray(R"({"package_name":"pkg"})") << true << "pkg"
            << "pkg";
        QTest::newRow("neither key takes the merge record's app_id")
            << QByteArray(R"({"name":"n"})") << true << "a.b"
            << "a.b";
        QTest::newRow("neither key, no merge record")
            << QByteArray(R"({"name":"n"})") << false << ""
            << "";
        QTest::newRow("numeric app_id as text") << QByteArray(R"({"app_id":77})") << false << "77"
                                                << "";
    }
    void identity() {
        QFETCH(QByteArray, entry);
        QFETCH(bool, withMerge);
        QFETCH(QString, appId);
        QFETCH(QString, packageName);
        const KivAppListResp installed = installedApp();
        const KivAppListResp app = fromEntry(entry.constData(), withMerge ? &installed : nullptr);
        QCOMPARE(app.app_id, appId);
        QCOMPARE(app.package_name, packageName);
        // Checked separately because QString treats a null and an empty text as equal, so the
        // comparison above would accept either.
        QVERIFY(!app.package_name.isNull());
    }

    void missingKeysFallBack() {
        KivAppListResp installed = installedApp();
        installed.pkgPath = "/tmp/pkg";
        installed.isAppInstall = true;

        // Present keys win even when empty; missing ones come from the merge record.
        const KivAppListResp merged = fromEntry(R"({"app_id":"a.b","memory":""})", &installed);
        // The key is present, so its empty text replaces the "12" of the merge record.
        QCOMPARE(merged.memory, QString(""));
        QCOMPARE(merged.name, QString("router name"));
        // The installed record has "0", but a flag missing from the entry returns to its initial
        // "1".
        QCOMPARE(merged.has_wan, QString("1"));
        // The package path and the install mark are not carried over when there is an entry, even
        // for the same app.
        QVERIFY(merged.pkgPath.isEmpty());
        QVERIFY(!merged.isAppInstall);

        // Without a merge record a missing key keeps the initial value.
        const KivAppListResp plain = fromEntry("{}");
        QCOMPARE(plain.uploadSpeed, QString("0"));
        QCOMPARE(plain.has_wan, QString("1"));
        QVERIFY(!plain.appSize.has_value());
        QCOMPARE(plain.appLevel, 0.0f);
        QVERIFY(!plain.hasNew);
    }

    // With no entry at all, the merge record is taken over whole, including the fields that a
    // merge with an entry leaves out: pkgPath, isAppInstall and has_wan. With neither, the record
    // has its initial values.
    void withoutEntry() {
        KivAppListResp installed = installedApp();
        installed.pkgPath = "/tmp/pkg";
        installed.isAppInstall = true;
        installed.hasNew = true;
        const KivAppListResp same = KivAppListResp::initWithDicAndMergeObject(nullptr, &installed);
        QCOMPARE(same.pkgPath, QString("/tmp/pkg"));
        QVERIFY(same.isAppInstall);
        QVERIFY(same.hasNew);
        QCOMPARE(same.has_wan, QString("0"));

        const KivAppListResp fresh = KivAppListResp::initWithDicAndMergeObject(nullptr, nullptr);
        QCOMPARE(fresh.has_wan, QString("1"));
        QCOMPARE(fresh.limitDownload, QString("0"));
        // The initial name is empty but not null; both are checked because an equality test cannot
        // tell them apart.
        QVERIFY(!fresh.name.isNull());
        QVERIFY(fresh.name.isEmpty());
    }

    // A flag is set by 1, "1" or true and by nothing else in these rows. The level is cut to a
    // whole number and is 0 where none can be read.
    void entryValues_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("userIpk");
        QTest::addColumn<float>("level");
        // The level 2.7 becomes 2, cut off and not rounded to 3.
        QTest::newRow("number 1") << QByteArray(R"({"running":1,"is_user_ipk":1,"level":2.7})")
                                  << true << true << 2.0f;
        QTest::newRow("text 1") << QByteArray(R"({"running":"1","is_user_ipk":"1","level":"4"})")
                                << true << true << 4.0f;
        QTest::newRow("true reads as 1")
            << QByteArray(R"({"running":true,"is_user_ipk":true})") << true << true << 0.0f;
        // 2 is not 1, and "01" is not the text "1", so both flags stay clear. The level is read
        // from the leading digits of "3 stars".
        QTest::newRow("2 and 01") << QByteArray(
                                         R"({"running":2,"is_user_ipk":"01","level":"3 stars"})")
                                  << false << false << 3.0f;
        QTest::newRow("empty text") << QByteArray(R"({"running":"","is_user_ipk":"","level":""})")
                                    << false << false << 0.0f;
        QTest::newRow("words") << QByteArray(R"({"running":"yes","level":"high"})") << false
                               << false << 0.0f;
        // Values of an unsuitable type fall back to false and 0 instead of failing the whole
        // entry.
        QTest::newRow("null and lists")
            << QByteArray(R"({"running":null,"is_user_ipk":[1],"level":{"a":2}})") << false << false
            << 0.0f;
    }
    void entryValues() {
        QFETCH(QByteArray, entry);
        QFETCH(bool, running);
        QFETCH(bool, userIpk);
        QFETCH(float, level);
        const KivAppListResp app = fromEntry(entry.constData());
        QCOMPARE(app.isRunning, running);
        QCOMPARE(app.is_user_ipk, userIpk);
        QCOMPARE(app.appLevel, level);
    }

    void sizeAndUnconvertedTexts() {
        QCOMPARE(fromEntry(R"({"size":12})").appSize, std::optional<double>(12.0));
        QCOMPARE(fromEntry(R"({"size":"7.5"})").appSize, std::optional<double>(7.5));
        // A null size leaves the optional without a value, which keeps an unknown size apart from
        // a size of 0.
        QVERIFY(!fromEntry(R"({"size":null})").appSize.has_value());
        const KivAppListResp app =
            fromEntry(R"({"developer":null,"description":"d","publish_date":20240101,)"
                      R"("name":5,"version":2})");
        // A JSON null gives a null text, unlike the empty one that a record starts with.
        QVERIFY(app.developer.isNull());
        QCOMPARE(app.desc, QString("d"));
        // The number must come out with all its digits and not in exponent form.
        QCOMPARE(app.publish_date, QString("20240101"));
        QCOMPARE(app.name, QString("5"));
        QCOMPARE(app.app_new_version, QString("2"));
    }

    void versionValue_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<double>("value");
        QTest::newRow("whole number") << "5" << 5.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("three parts") << "3.2.1" << 3.21;
        QTest::newRow("four parts") << "1.2.3.4" << 1.234;
        // Shows why this value cannot order versions: 1.10.2 gives 1.102, which is less than the
        // 1.9 of version 1.9.0. Ordering goes through compareVersions.
        QTest::newRow("two-digit middle part") << "1.10.2" << 1.102;
        QTest::newRow("zero part") << "2.0.1" << 2.01;
        QTest::newRow("not a number") << "beta" << 0.0;
    }
    void versionValue() {
        QFETCH(QString, version);
        QFETCH(double, value);
        // The result has float precision, so the expected number is rounded to float first; as a
        // plain double, 3.21 would differ by more than QCOMPARE allows.
        QCOMPARE(KivAppListResp::versionValue(version), double(float(value)));
    }

    // Versions are compared part by part from the left, and the first difference decides. The
    // order is 1, 0 or -1 exactly.
    void versionOrder_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("1.10 after 1.9") << "1.10"
                                        << "1.9" << 1;
        QTest::newRow("1.10.2 after 1.9.0") << "1.10.2"
                                            << "1.9.0" << 1;
        QTest::newRow("2.0 after 1.99") << "2.0"
                                        << "1.99" << 1;
        // The second part decides, 2 against 3, so having more parts does not make a version
        // newer.
        QTest::newRow("1.2.0 before 1.3") << "1.2.0"
                                          << "1.3" << -1;
        QTest::newRow("padding with zeros") << "1.2"
                                            << "1.2.0.0" << 0;
        QTest::newRow("leading zeros") << "1.02"
                                       << "1.2" << 0;
        QTest::newRow("single numbers") << "10"
                                        << "9" << 1;
        // An empty version equals "0", which also puts it below 0.0.1 in the next row.
        QTest::newRow("empty is zero") << ""
                                       << "0" << 0;
        QTest::newRow("empty before anything") << ""
                                               << "0.0.1" << -1;
        QTest::newRow("suffix after digits ignored") << "2.0-beta"
                                                     << "2.0" << 0;
        // Neither second part fits a 64-bit integer. A conversion that overflowed could make them
        // look equal or turn them round, but the longer run of digits must still win.
        QTest::newRow("parts beyond 64 bits") << "1.100000000000000000000"
                                              << "1.99999999999999999999" << 1;
    }
    void versionOrder() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(KivAppListResp::compareVersions(a, b), order);
        // Swapping the arguments must flip the sign, so each row also tests its mirror image.
        QCOMPARE(KivAppListResp::compareVersions(b, a), -order);
    }

    // The flag chooses the version: when set, only the catalogue version is used; when clear, the
    // installed version comes first and the catalogue version stands in if there is none. Fields
    // without a value are left out of the body.
    void installBodies_data() {
        QTest::addColumn<QVariantMap>("body");
        QTest::addColumn<QByteArray>("expected");

        KivAppListResp catalogueApp;
        catalogueApp.app_id = "a.b";
        catalogueApp.app_new_version = "1.0";
        catalogueApp.app_download_uid = "U";
        QTest::newRow("download, flag clear: catalogue version when none installed")
            << KivAppListResp::createKivAppSetupReqDict(catalogueApp, false)
            << normalized(R"({"app_id":"a.b","app_download_uid":"U","version":"1.0"})");

        KivAppListResp upgrade;
        upgrade.app_id = "a.b";
        upgrade.app_version = "0.9";
        // The installed 0.9 is not used as a substitute when the flag is set, so the body has no
        // version at all.
        QTest::newRow("download, flag set without catalogue version: no version")
            << KivAppListResp::createKivAppSetupReqDict(upgrade, true)
            << normalized(R"({"app_id":"a.b"})");
        QTest::newRow("download, flag clear prefers the installed version")
            << KivAppListResp::createKivAppSetupReqDict(
                   [] {
                       KivAppListResp a;
                       a.app_id = "a.b";
                       a.app_version = "0.9";
                       a.app_new_version = "1.0";
                       return a;
                   }(),
                   false)
            << normalized(R"({"app_id":"a.b","version":"0.9"})");

        // The flag is set here, so the catalogue version "2" is sent; the identifier goes out as
        // app_id although it came from package_name.
        KivAppListResp byPackage;
        byPackage.package_name = "p.q";
        byPackage.app_new_version = "2";
        QTest::newRow("cancel: package_name stands in for an empty app_id")
            << KivAppListResp::createKivAppCancelSetupReqDict(byPackage, true)
            << normalized(R"({"app_id":"p.q","version":"2"})");
        QTest::newRow("progress: nothing set gives an empty body")
            << KivAppListResp::createKivAppSetupProgressReqDict(KivAppListResp(), false)
            << normalized("{}");

        KivAppListResp setup;
        setup.pkgPath = "/mnt/pkg.ipk";
        // Set only to show that this body leaves it out.
        setup.app_id = "ignored";
        QTest::newRow("setup: only the package path")
            << KivAppListResp::createCloudAppSetupReqDict(setup)
            << normalized(R"({"pkgpath":"/mnt/pkg.ipk"})");

        KivAppControlReq control;
        control.appId = "a.b";
        control.control = "start";
        QTest::newRow("control: only app id and command")
            << KivAppControlReq::createKivAppControlReqDict(control)
            << normalized(R"({"app_id":"a.b","control":"start"})");
        // The row above already holds its finished map, so changing the same request now affects
        // only the next row.
        control.limitUpload = "10";
        control.limitDownload = "20";
        QTest::newRow("control: limits under their keys")
            << KivAppControlReq::createKivAppControlReqDict(control)
            << normalized(R"({"app_id":"a.b","control":"start","limit_upload":"10",)"
                          R"("limit_download":"20"})");
    }
    void installBodies() {
        QFETCH(QVariantMap, body);
        QFETCH(QByteArray, expected);
        QCOMPARE(bodyJson(body), expected);
    }

    // A logo uid is used as it is. Without one, the app id with ".png" serves if it is longer than
    // three characters: "abcd" gives "abcd.png", while "abc" gives a null key.
    void iconKey_data() {
        QTest::addColumn<QString>("logoUid");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QString>("key");
        QTest::newRow("logo uid first") << "L9"
                                        << "abcd"
                                        << "L9";
        QTest::newRow("short app id gives none") << ""
                                                 << "abc" << QString();
        QTest::newRow("app id longer than 3") << ""
                                              << "abcd"
                                              << "abcd.png";
    }
    void iconKey() {
        QFETCH(QString, logoUid);
        QFETCH(QString, appId);
        QFETCH(QString, key);
        KivAppListResp app;
        app.logo_uid = logoUid;
        app.app_id = appId;
        QCOMPARE(app.getIconId(), key);
        // The comparison above takes null and empty as equal; this one makes sure that "no icon"
        // is reported as null.
        QCOMPARE(app.getIconId().isNull(), key.isNull());
    }
};

VUZ_TEST_MAIN(TestRouterAppRecords)
#include "tst_RouterAppRecords.moc"
