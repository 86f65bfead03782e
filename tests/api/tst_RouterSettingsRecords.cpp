/*
 * Checks how router settings records become request bodies and how JSON answers become records.
 * One table pairs a body built by a record's static create function with the JSON it must match;
 * another pairs a device entry with the text that one field must then hold. A null QString (no
 * value) and an empty one count as different results, because some bodies drop a field without a
 * value while others send it as empty text. The test functions share no mutable state, so none
 * depends on another having run first.
 */
#include "support/TestMain.h"

#include "RecordTestSupport.h"

#include "api/records/KivRouterInitSetReq.h"
#include "api/records/KivRouterSatusResp.h"
#include "api/records/KivStaticipSetReq.h"
#include "api/records/KivTerminalSetReq.h"
#include "api/records/KivTerminalStatusResp.h"
#include "api/records/KivWiFiSettingReq.h"

using namespace recordtest;

namespace {

// Fills the fields of a setup without dial-up and leaves account, netWork_pwd and the address
// fields as constructed. Two rows start from this record, so a value changed here affects both of
// their expected bodies.
KivRouterInitSetReq wizardRequest() {
    KivRouterInitSetReq r;
    r.network_type = "1";
    r.name24 = "home";
    r.pwd24 = "secret24";
    r.name5 = "home_5G";
    r.pwd5 = "secret5";
    r.router_name = "R1";
    r.admin_pwd = "0cc175b9c0f1b6a831c399e269772661";
    return r;
}

// Lets a table row choose a member by its text key. Calling value() with a key that is not listed
// gives an invalid QVariant whose text is null, so a mistyped key looks just like a field without
// a value and a row expecting null would still pass. transfer is not listed because it is compared
// as a number.
QVariantMap terminalField(const KivTerminalStatusResp& t) {
    return {{"name", t.name},
            {"time", t.time},
            {"upload_speed", t.upload_speed},
            {"download_speed", t.download_speed},
            {"limit_upload", t.limit_upload},
            {"limit_download", t.limit_download},
            {"ctype", t.ctype},
            {"ip", t.ip},
            {"mac", t.mac},
            {"can_internet", t.can_internet},
            {"can_store_public", t.can_store_public},
            {"can_store_private", t.can_store_private},
            {"signal_value", t.signal_value},
            {"logo_path", t.logo_path},
            {"limit_enable", t.limit_enable},
            {"priority", t.priority}};
}

} // namespace

// Qt Test runs the private slots by name and feeds a function from the one with the same name plus
// _data, so the two must be renamed together. Q_OBJECT in a .cpp file also needs the .moc include
// at the end, which carries this file's name.
class TestRouterSettingsRecords : public QObject {
    Q_OBJECT
private slots:
    // The body is built while the table is being filled and the row stores the finished
    // QVariantMap, so the records in the blocks below need not outlive their row.
    void requestBodies_data() {
        QTest::addColumn<QVariantMap>("body");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("wifi: nothing set gives an empty body")
            << KivWiFiSettingReq::createWiFiSettingDict(KivWiFiSettingReq()) << normalized("{}");
        {
            // pwd24g holds two blanks and must come back as two blanks, so the builder may test
            // for emptiness but must not trim first.
            KivWiFiSettingReq r;
            r.name24g = "home";
            r.pwd24g = "  ";
            r.name5g = "home_5G";
            r.pwd5g = QString(); // no value is left out like ""
            QTest::newRow("wifi: names and passwords, blanks unchanged, switches never sent")
                << KivWiFiSettingReq::createWiFiSettingDict(r)
                << normalized(R"({"name24g":"home","password24g":"  ","name5g":"home_5G"})");
        }
        {
            KivWiFiSettingReq r;
            r.enableWiFi24 = "0";
            r.enableWiFi5 = "1";
            QTest::newRow("wifi: switches under their keys")
                << KivWiFiSettingReq::createWiFiSettingDict(r)
                << normalized(R"({"enable_wifi_24":"0","enable_wifi_5":"1"})");
        }
        QTest::newRow("static ip: all five keys even when empty")
            << KivStaticipSetReq::createStaticipSetReqDict(KivStaticipSetReq())
            << normalized(
                   R"({"ip_address":"","subnet_mask":"","default_gateway":"","dns":"","dns_b":""})");
        {
            // This body has a fixed set of keys, unlike the WiFi one: the null subnetMask and
            // dns_b must come out as "", neither as JSON null nor as a missing key.
            KivStaticipSetReq r;
            r.ipAddress = "10.0.0.2";
            r.subnetMask = QString();
            r.defGateway = "10.0.0.1";
            r.dns = " ";
            r.dns_b = QString();
            QTest::newRow("static ip: no value goes as empty text")
                << KivStaticipSetReq::createStaticipSetReqDict(r)
                << normalized(R"({"ip_address":"10.0.0.2","subnet_mask":"",)"
                              R"("default_gateway":"10.0.0.1","dns":" ","dns_b":""})");
        }
        QTest::newRow("setup: wizard without dial-up leaves account and static keys out")
            << KivRouterInitSetReq::createRouterInitSetReqDict(wizardRequest())
            << normalized(R"({"network_type":"1","name24g":"home","password24g":"secret24",)"
                          R"("name5g":"home_5G","password5g":"secret5","router_name":"R1",)"
                          R"("a_password":"0cc175b9c0f1b6a831c399e269772661"})");
        {
            // Several keys differ from the member names: netWork_pwd goes out as i_password,
            // admin_pwd as a_password and pwd24 as password24g. network_type changes from "1" to
            // "0"; the other wizard values stay.
            KivRouterInitSetReq r = wizardRequest();
            r.account = "dial";
            r.netWork_pwd = "pw";
            r.network_type = "0";
            r.ip_address = "1.2.3.4";
            r.subnet_mask = "255.0.0.0";
            r.def_gateway = "1.0.0.1";
            r.dns = "8.8.8.8";
            QTest::newRow("setup: every field under its own key")
                << KivRouterInitSetReq::createRouterInitSetReqDict(r)
                << normalized(R"({"account":"dial","i_password":"pw","network_type":"0",)"
                              R"("ip_address":"1.2.3.4","subnet_mask":"255.0.0.0",)"
                              R"("default_gateway":"1.0.0.1","dns":"8.8.8.8",)"
                              R"("name24g":"home","password24g":"secret24","name5g":"home_5G",)"
                              R"("password5g":"secret5","router_name":"R1",)"
                              R"("a_password":"0cc175b9c0f1b6a831c399e269772661"})");
        }
        {
            // Two kinds of field must stay out of the body here: the storage switches set to "",
            // and name and both limits, which are not touched at all.
            KivTerminalSetReq r;
            r.can_store_public = "";
            r.can_store_private = "";
            r.mac = "AA:BB:CC:DD:EE:FF";
            r.can_internet = "0";
            QTest::newRow("privilege: one switch flipped sends only mac and that switch")
                << KivTerminalSetReq::createTerminalSetReqDict(r)
                << normalized(R"({"mac":"AA:BB:CC:DD:EE:FF","can_internet":"0"})");
        }
        {
            // The limits differ (100 and 200), as do the two storage switches, so swapped keys
            // would show. limit_downl is sent as limit_download.
            KivTerminalSetReq r;
            r.name = "tv";
            r.mac = "m";
            r.limit_upload = "100";
            r.limit_downl = "200";
            r.can_internet = "1";
            r.can_store_public = "1";
            r.can_store_private = "0";
            QTest::newRow("privilege: every field under its own key")
                << KivTerminalSetReq::createTerminalSetReqDict(r)
                << normalized(R"({"name":"tv","mac":"m","limit_upload":"100",)"
                              R"("limit_download":"200","can_internet":"1",)"
                              R"("can_store_public":"1","can_store_private":"0"})");
        }
    }
    void requestBodies() {
        QFETCH(QVariantMap, body);
        QFETCH(QByteArray, expected);
        // Both sides are compared as bytes, which is why the expected literals pass through
        // normalized(): they list keys in a free order, while a QVariantMap is sorted by key.
        QCOMPARE(bodyJson(body), expected);
    }

    void newRecordsHoldEmptyTexts() {
        const QVariantMap fields = terminalField(KivTerminalStatusResp());
        // isEmpty() is also true for a null QString, so isNull() has to be tested separately. The
        // key serves as the failure message and tells which field broke the rule.
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            QVERIFY2(!it->toString().isNull() && it->toString().isEmpty(), qPrintable(it.key()));
        }
        // transfer is a QVariant and, unlike the texts, starts without a value.
        QVERIFY(!KivTerminalStatusResp().transfer.isValid());
        QVERIFY(!KivStaticipSetReq().dns_b.isNull());
        QVERIFY(!KivRouterSatusResp().has_wan.isNull());
    }

    // The isNull column is needed because QString() == "" is true in Qt: the expected text alone
    // could not tell a missing priority from an empty one.
    void deviceEntry_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("isNull");

        QTest::newRow("speed number as decimal text")
            << QByteArray(R"({"upload_speed":12})") << "upload_speed"
            << "12" << false;
        QTest::newRow("speed fraction")
            << QByteArray(R"({"download_speed":2.5})") << "download_speed"
            << "2.5" << false;
        QTest::newRow("text unchanged") << QByteArray(R"({"ctype":"LAN"})") << "ctype"
                                        << "LAN" << false;
        QTest::newRow("boolean as 1") << QByteArray(R"({"can_internet":true})") << "can_internet"
                                      << "1" << false;
        QTest::newRow("boolean as 0")
            << QByteArray(R"({"can_store_public":false})") << "can_store_public"
            << "0" << false;
        QTest::newRow("missing priority has no value, not empty")
            << QByteArray(R"({"name":"pc"})") << "priority" << QString() << true;
        QTest::newRow("empty text stays empty") << QByteArray(R"({"priority":""})") << "priority"
                                                << "" << false;
        QTest::newRow("missing name") << QByteArray("{}") << "name" << QString() << true;
        QTest::newRow("name as number keeps its digits") << QByteArray(R"({"name":42})") << "name"
                                                         << "42" << false;
        // These rows show two ways of reading a field. mac gives no value for null and name gives
        // none for a list, while limit_download and upload_speed take a text form, so null becomes
        // "<null>" and an object becomes its JSON.
        QTest::newRow("null mac carries no value")
            << QByteArray(R"({"mac":null})") << "mac" << QString() << true;
        QTest::newRow("null in a text-form field reads as <null>")
            << QByteArray(R"({"limit_download":null})") << "limit_download"
            << "<null>" << false;
        QTest::newRow("list where a name belongs carries no value")
            << QByteArray(R"({"name":[1,2]})") << "name" << QString() << true;
        QTest::newRow("object where a speed belongs reads as its JSON")
            << QByteArray(R"({"upload_speed":{"a":1}})") << "upload_speed"
            << R"({"a":1})" << false;
        // Both limits are present with different values, so reading the wrong key would give "100"
        // instead of "300".
        QTest::newRow("keys are the property names")
            << QByteArray(R"({"limit_download":"300","limit_upload":"100"})") << "limit_download"
            << "300" << false;
    }
    void deviceEntry() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(bool, isNull);
        const KivTerminalStatusResp t(answer(entry.constData()));
        // A null QString stays null on its way through QVariant and toString(), which the null
        // check below relies on.
        const QString value = terminalField(t).value(field).toString();
        QCOMPARE(value.isNull(), isNull);
        QCOMPARE(value, expected);
    }

    void deviceTrafficKeepsTheNumber() {
        QCOMPARE(KivTerminalStatusResp(answer(R"({"transfer":12.5})")).transfer.toDouble(), 12.5);
        QCOMPARE(KivTerminalStatusResp(answer(R"({"transfer":"7"})")).transfer.toDouble(), 7.0);
        QVERIFY(!KivTerminalStatusResp(answer(R"({"transfer":null})")).transfer.isValid());
        QVERIFY(!KivTerminalStatusResp(answer("{}")).transfer.isValid());
    }

    void routerStatusRecordReadsEachKeyAsItStands() {
        // has_wan is not in this answer and must be null, although a default-built record holds a
        // non-null text there: a parsed record does not fall back to the default for an absent
        // key.
        const KivRouterSatusResp s(answer(R"({"name":"R","free":1024,"has_5g":"1"})"));
        QCOMPARE(s.name, QString("R"));
        QCOMPARE(s.free, QString("1024"));
        QCOMPARE(s.has_5g, QString("1"));
        QVERIFY(s.wan_ip.isNull());
        QVERIFY(s.has_wan.isNull());
    }
};

VUZ_TEST_MAIN(TestRouterSettingsRecords)
#include "tst_RouterSettingsRecords.moc"
