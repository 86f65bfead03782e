// The device screens' decisions, each by a table of cases.

#include "home/KivDeviceLogo.h"
#include "home/KivTerminalRules.h"
#include "platform/ui/Localized.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>

// Checks the decisions behind the device screens as plain function calls, with no screen and no
// router. Most tests come in pairs: the slot ending in _data fills a table, and Qt Test runs the
// slot of the same name once per row. Small helpers turn field maps into device records, records
// into names and requests into JSON text, so that the tables can hold plain values. No device
// record or request is carried from one test to the next.
Q_DECLARE_METATYPE(KivTerminalSetReq)

using namespace KivTerminalRules;

namespace {

// Fields missing from the map are missing for the rule too, so a row can test what an absent value
// means by leaving it out.
KivTerminalStatusResp device(const QVariantMap& fields) {
    return KivTerminalStatusResp(fields);
}

QStringList names(const QList<KivTerminalStatusResp>& devices) {
    QStringList out;
    for (const auto& d : devices)
        out << d.name;
    return out;
}

// QJsonObject keeps its keys sorted and the compact form adds no spaces, so equal requests give
// equal text. Comparing the whole text also shows up a field that should not have been sent.
QString bodyOf(const KivTerminalSetReq& req) {
    return QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(KivTerminalSetReq::createTerminalSetReqDict(req)))
            .toJson(QJsonDocument::Compact));
}

} // namespace

class DeviceRules : public QObject {
    Q_OBJECT
private slots:
    void listOrder_data() {
        QTest::addColumn<QStringList>("entries"); // "name=mac"
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("phone first though it sorts last")
            << QStringList{"a=1", "zz=9", "b=2"} << "9" << QStringList{"zz", "a", "b"};
        // Both entries carry the phone's MAC and come first in the order of the answer; sorted by
        // name, x would precede y.
        QTest::newRow("two entries of the phone, answer order")
            << QStringList{"c=1", "y=9", "x=9"} << "9" << QStringList{"y", "x", "c"};
        // Compared by character code, B (66) comes before a (97) and b (98).
        QTest::newRow("case-sensitive by codes")
            << QStringList{"b=1", "B=2", "a=3"} << "9" << QStringList{"B", "a", "b"};
        QTest::newRow("no phone MAC known: all by name")
            << QStringList{"b=1", "a=", "c=3"} << "" << QStringList{"a", "b", "c"};
        // If case were ignored, both entries would count as the phone and keep the answer's order,
        // b before a.
        QTest::newRow("phone MAC compared exactly")
            << QStringList{"b=AA", "a=aa"} << "aa" << QStringList{"a", "b"};
    }
    void listOrder() {
        QFETCH(QStringList, entries);
        QFETCH(QString, phone);
        QFETCH(QStringList, expected);
        QList<KivTerminalStatusResp> devices;
        // The text before the first equals sign is the name and all that follows is the MAC, so
        // "a=" gives a device with an empty MAC.
        for (const QString& e : entries)
            devices << device({{"name", e.section('=', 0, 0)}, {"mac", e.section('=', 1)}});
        QCOMPARE(names(KivTerminalRules::listOrder(devices, phone)), expected);
    }

    void sectionShape_data() {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<bool>("canBlock");
        QTest::addColumn<bool>("disk");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("sections"); // B A L I
        QTest::addColumn<int>("accessRows");
        QTest::addColumn<int>("infoRows");
        const QVariantMap wifi{{"ctype", "5G"}, {"priority", "1"}, {"limit_enable", "0"}};
        QTest::newRow("all four") << wifi << true << true << "ZT1"
                                  << "BALI" << 3 << 8;
        // limit_enable is absent here and the limits section still appears: a missing value counts
        // as enabled.
        QTest::newRow("wired: no block")
            << QVariantMap{{"ctype", "LAN"}, {"priority", "2"}} << true << true << "ZT1"
            << "ALI" << 3 << 8;
        // An empty model counts as one with private storage, hence three access rows. Without a
        // priority the info section loses one row, 8 to 7.
        QTest::newRow("no ctype counts as wireless") << QVariantMap{} << true << true << ""
                                                     << "BALI" << 3 << 7;
        QTest::newRow("blocking not offered") << wifi << false << true << "ZT1"
                                              << "ALI" << 3 << 8;
        QTest::newRow("small model: two access rows") << wifi << true << true << "ZT3"
                                                      << "BALI" << 2 << 8;
        QTest::newRow("no disk: two access rows") << wifi << true << false << "ZT1"
                                                  << "BALI" << 2 << 8;
        // limit_enable is inverted: "1" takes the limits section away. An empty priority drops the
        // info row just as a missing one does.
        QTest::newRow("limits off, empty priority")
            << QVariantMap{{"ctype", "2.4G"}, {"limit_enable", "1"}, {"priority", ""}} << true
            << true << "ZT1"
            << "BAI" << 3 << 7;
    }
    void sectionShape() {
        QFETCH(QVariantMap, fields);
        QFETCH(bool, canBlock);
        QFETCH(bool, disk);
        QFETCH(QString, model);
        QFETCH(QString, sections);
        QFETCH(int, accessRows);
        QFETCH(int, infoRows);
        const DetailShape shape = detailShape(device(fields), canBlock, disk, model);
        QString letters;
        // The enum value picks the letter, so the expected strings rely on Section counting from 0
        // in the order of "BALI".
        for (Section s : shape.sections)
            letters += QString("BALI").at(int(s));
        QCOMPARE(letters, sections);
        QCOMPARE(shape.accessRows, accessRows);
        QCOMPARE(shape.infoRows, infoRows);
        // titleKeys runs parallel to sections, with one list of row titles for each; the info
        // section is last in every case.
        QCOMPARE(shape.titleKeys.size(), shape.sections.size());
        QCOMPARE(shape.titleKeys.last().size(), infoRows);
        // The priority title is the first info row exactly when there are 8 rows; with 7, another
        // title leads.
        QCOMPARE(shape.titleKeys.last().first() == "terminal_qos_priority", infoRows == 8);
        QCOMPARE(shape.titleKeys.last().last(), QString("terminal_mac_address"));
    }

    void deviceName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        QTest::newRow("sixteen") << QString(16, 'a') << QString();
        QTest::newRow("seventeen") << QString(17, 'a') << "terminal_name_more_than_16";
        // Length is counted in UTF-16 units. The emoji takes two, so 15 + 2 = 17 exceeds the limit
        // of 16 although only 16 characters are seen.
        QTest::newRow("outside the BMP counts two")
            << QString(15, 'a') + QString::fromUcs4(U"\U0001F600") << "terminal_name_more_than_16";
        QTest::newRow("empty") << ""
                               << "terminal_name_is_null";
        // This name breaks the rules for both ends; the leading space is the one reported.
        QTest::newRow("spaces only") << "   "
                                     << "terminal_name_start_with_space";
        QTest::newRow("trailing space") << "tv "
                                        << "terminal_name_end_with_space";
        QTest::newRow("space inside") << "my tv" << QString();
        QTest::newRow("full-width comma") << "a\uFF0Cb"
                                          << "terminal_name_not_contain_char";
        // The typographic apostrophe is refused like the full-width comma, so a name such as this
        // one has to be typed without it.
        QTest::newRow("curly quote") << "Bob\u2019s"
                                     << "terminal_name_not_contain_char";
        QTest::newRow("ampersand") << "a&b"
                                   << "terminal_name_not_contain_char";
    }
    void deviceName() {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        QCOMPARE(deviceNameProblem(name), problem);
    }

    // Whole numbers only, and what is checked is what is sent.
    void speedLimit_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("value");
        QTest::newRow("0") << "0" << QString() << "0";
        QTest::newRow("10000") << "10000" << QString() << "10000";
        QTest::newRow("10001") << "10001"
                               << "terminal_value_less_than_10000" << QString();
        // Twenty digits do not fit a 64-bit integer, so a plain conversion would fail. The input
        // must still be reported as too large and not as something other than a number.
        QTest::newRow("huge") << "99999999999999999999"
                              << "terminal_value_less_than_10000" << QString();
        // A negative whole number has a message of its own, while a fraction counts as not being a
        // number.
        QTest::newRow("-1") << "-1"
                            << "terminal_value_more_than_zero" << QString();
        QTest::newRow("1.5") << "1.5"
                             << "terminal_only_input_number" << QString();
        QTest::newRow("letters") << "abc"
                                 << "terminal_only_input_number" << QString();
        QTest::newRow("digits then letters") << "12kb"
                                             << "terminal_only_input_number" << QString();
        // Qt's own conversion accepts leading blanks and a plus sign, so this input is refused
        // only if the characters themselves are checked.
        QTest::newRow("blank and plus") << " +7"
                                        << "terminal_only_input_number" << QString();
        QTest::newRow("empty") << ""
                               << "terminal_uplink_value_is_null" << QString();
        // The value handed back is the number written plainly, so the leading zero does not reach
        // the request.
        QTest::newRow("0100 sent plainly") << "0100" << QString() << "100";
    }
    void speedLimit() {
        QFETCH(QString, typed);
        QFETCH(QString, problem);
        QFETCH(QString, value);
        const LimitCheck check = checkSpeedLimit(typed);
        QCOMPARE(check.problem, problem);
        QCOMPARE(check.value, value);
    }

    void sameLimitAndShown() {
        QVERIFY(sameLimit("100", "100"));
        // Limits are compared as numbers, so a leading zero makes no difference.
        QVERIFY(sameLimit("100", "0100"));
        QVERIFY(!sameLimit("100", "1000"));
        // An empty field is not the same as zero, although Qt's conversion would turn both into 0.
        QVERIFY(!sameLimit("0", ""));
        const auto limited =
            device({{"priority", "2"}, {"limit_upload", "7"}, {"limit_download", "9"}});
        QCOMPARE(shownLimit(limited, true), QString("7"));
        QCOMPARE(shownLimit(limited, false), QString("9"));
        // With priority "0" or "1" the stored 7 is hidden and "0" is shown; the device above, with
        // priority "2", shows its stored limits.
        for (const char* p : {"0", "1"})
            QCOMPARE(shownLimit(device({{"priority", p}, {"limit_upload", "7"}}), true),
                     QString("0"));
    }

    // Each request carries the MAC and the one field just changed.
    void privilegeBodies_data() {
        // A column of this type works only because KivTerminalSetReq is declared to the Qt meta
        // type system; the row is stored in a QVariant.
        QTest::addColumn<KivTerminalSetReq>("req");
        QTest::addColumn<QString>("body");
        QTest::newRow("rename") << renameRequest("m1", "TV") << R"({"mac":"m1","name":"TV"})";
        // Taking access away sends "1" and granting it sends "0", for all three kinds of access.
        QTest::newRow("internet off")
            << accessRequest("m1", Access::Internet, false) << R"({"can_internet":"1","mac":"m1"})";
        QTest::newRow("public on") << accessRequest("m1", Access::StorePublic, true)
                                   << R"({"can_store_public":"0","mac":"m1"})";
        QTest::newRow("private off") << accessRequest("m1", Access::StorePrivate, false)
                                     << R"({"can_store_private":"1","mac":"m1"})";
        // The flag chooses the direction, true for upload and false for download; the other limit
        // is left out of the request.
        QTest::newRow("upload") << limitRequest("m1", true, "100")
                                << R"({"limit_upload":"100","mac":"m1"})";
        QTest::newRow("download") << limitRequest("m1", false, "5")
                                  << R"({"limit_download":"5","mac":"m1"})";
    }
    void privilegeBodies() {
        QFETCH(KivTerminalSetReq, req);
        QFETCH(QString, body);
        QCOMPARE(bodyOf(req), body);
    }

    void accessSwitches() {
        // Whatever does not read as a number other than zero allows access: empty text and letters
        // count like "0". The values below, "-1" among them, forbid it.
        for (const char* on : {"0", "", "00", "x"})
            QVERIFY2(accessAllowed(on), on);
        QVERIFY(accessAllowed(QString()));
        for (const char* off : {"1", "2", "-1"})
            QVERIFY2(!accessAllowed(off), off);
        KivTerminalStatusResp d = device({{"can_internet", "0"}, {"can_store_public", "1"}});
        // Only the field carried by the request is copied into the record. The request holds no
        // can_store_public, so that value stays "1".
        applyAccess(d, accessRequest("m", Access::Internet, false));
        QCOMPARE(d.can_internet, QString("1"));
        QCOMPARE(d.can_store_public, QString("1"));
        QVERIFY(!isAccessTag(1009) && isAccessTag(1012) && !isAccessTag(1013));
    }

    void runTime_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0 << "0 d 0 h 00 min";
        // 1445 minutes are one day of 1440 and 5 more. Minutes are padded to two digits, days and
        // hours are not.
        QTest::newRow("1445") << 1445 << "1 d 0 h 05 min";
        QTest::newRow("1450") << 1450 << "1 d 0 h 10 min";
        QTest::newRow("1439") << 1439 << "0 d 23 h 59 min";
    }
    void runTime() {
        QFETCH(int, minutes);
        QFETCH(QString, expected);
        // The expected texts are the English ones, so the language has to be set before the call.
        platform::setLanguageEnglish(true);
        QCOMPARE(runTimeText(minutes), expected);
    }

    void listAnswer_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("devices");
        QTest::addColumn<QString>("canBlacklist");
        // can_blacklist arrives as a number here and as text in the next row; both come out as
        // text.
        QTest::newRow("two devices")
            << R"({"list":[{"mac":"a"},{"mac":"b"}],"can_blacklist":1})" << true << 2 << "1";
        QTest::newRow("no list") << R"({"can_blacklist":"0"})" << true << 0 << "0";
        QTest::newRow("list not an array") << R"({"list":"x"})" << true << 0 << QString();
        // Entries that are not objects are skipped one by one, so the single device among the four
        // survives.
        QTest::newRow("entries not objects")
            << R"({"list":[1,"a",null,{"mac":"c"}]})" << true << 1 << QString();
        // Unreadable is kept apart from an empty list, so that a web page sent in place of the
        // answer is not taken for a router without devices. A JSON array at the top level is
        // unreadable too.
        QTest::newRow("no JSON") << "<html>portal</html>" << false << 0 << QString();
        QTest::newRow("JSON array") << "[1]" << false << 0 << QString();
    }
    void listAnswer() {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(int, devices);
        QFETCH(QString, canBlacklist);
        const ListAnswer answer = readListAnswer(text);
        QCOMPARE(answer.readable, readable);
        QCOMPARE(answer.devices.size(), devices);
        QCOMPARE(answer.canBlacklist, canBlacklist);
    }

    void logoUrl_data() {
        QTest::addColumn<QString>("logoPath");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("url");
        QTest::newRow("local: the router's URL") << "http://192.168.10.1:8080/logo/a.png" << false
                                                 << "http://192.168.10.1:8080/logo/a.png";
        // The router's entry names port 8080, yet this address without a port is accepted: only
        // the host has to match, and the scheme may be http or https.
        QTest::newRow("local: https")
            << "https://192.168.10.1/a.png" << false << "https://192.168.10.1/a.png";
        QTest::newRow("local: another host") << "http://evil.example/a.png" << false << "";
        QTest::newRow("local: file scheme") << "file:///etc/passwd" << false << "";
        QTest::newRow("local: resource scheme") << "qrc:/images/a.png" << false << "";
        QTest::newRow("local: no URL") << "a.png" << false << "";
        QTest::newRow("empty") << "" << false << "";
        // In remote mode only what follows the last slash is used, appended to the cloud's logo
        // folder; the router's host and folders are dropped.
        QTest::newRow("remote: last component")
            << "http://192.168.10.1/x/y/a.png" << true
            << "http://cloud.test:81/resources/images/logo/a.png";
        QTest::newRow("remote: no slash")
            << "a.png" << true << "http://cloud.test:81/resources/images/logo/a.png";
        // The last slash of the whole text stands in the query here, so the name is "y" and not "a
        // b.png".
        QTest::newRow("remote: the last slash counts, also in a query")
            << "http://r/logo/a b.png?x=../y" << true
            << "http://cloud.test:81/resources/images/logo/y";
        // The existing escape is kept as it is; escaping it once more would give %2520 and another
        // file name.
        QTest::newRow("remote: escaped name")
            << "http://r/logo/a%20b.png" << true
            << "http://cloud.test:81/resources/images/logo/a%20b.png";
        QTest::newRow("remote: dot dot") << "http://r/logo/.." << true << "";
        // The name is unescaped before it is compared with the dot names, so this row ends like
        // the one above.
        QTest::newRow("remote: escaped dot dot") << "http://r/logo/%2e%2E" << true << "";
        QTest::newRow("remote: dot") << "http://r/." << true << "";
        QTest::newRow("remote: trailing slash") << "http://r/logo/" << true << "";
        QTest::newRow("remote: escaped slash stays one segment")
            << "http://r/logo/a%2F..%2Fb" << true
            << "http://cloud.test:81/resources/images/logo/a%2F..%2Fb";
        // Both characters belong to the file name, so they stay escaped; a bare question mark or
        // hash would cut the path short.
        QTest::newRow("remote: question mark")
            << "http://r/logo/a%3Fb#c" << true
            << "http://cloud.test:81/resources/images/logo/a%3Fb%23c";
    }
    void logoUrl() {
        QFETCH(QString, logoPath);
        QFETCH(bool, remote);
        QFETCH(QString, url);
        KivDeviceLogo::Place place;
        place.remote = remote;
        place.routerEntry = QStringLiteral("192.168.10.1:8080");
        place.cloudHost = QStringLiteral("cloud.test");
        place.cloudHttpPort = 81;
        // The fully encoded form keeps escapes such as %2F visible in the comparison. A refused
        // path is an empty URL, which gives empty text.
        QCOMPARE(KivDeviceLogo::logoUrl(logoPath, place).toString(QUrl::FullyEncoded), url);
    }
};

VUZ_TEST_MAIN(DeviceRules)
#include "tst_DeviceRules.moc"
