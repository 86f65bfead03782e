/*
 * Checks the rules behind a WAN settings screen without any screen or router: reading the router's
 * answer, choosing a page from a scroll offset, validating a save and building its body, filling
 * in address fields, and scrolling for a focused field. JSON text goes through parseRespResult,
 * whose loaded values and optional network type then feed the save functions together with a typed
 * form. A save comes back either as a toast key or as a body to send, and the tables pin which of
 * the two wins and in what order the checks run. Tests share only constants and small JSON
 * helpers, so they can run in any order.
 */
#include "support/TestMain.h"

#include "settings/SettingInternetRules.h"

#include <QJsonDocument>
#include <QJsonObject>

using Rules = SettingInternetRules;
using Page = SettingInternetRules::Page;
using Field = SettingInternetRules::Field;

// Page and Field travel through the test tables as column types, which Qt stores by metatype. The
// declarations must stand at global scope and before the first addColumn or QFETCH that uses them.
Q_DECLARE_METATYPE(SettingInternetRules::Page)
Q_DECLARE_METATYPE(SettingInternetRules::Field)

namespace {

// Empty or malformed text gives a null document, whose object is empty, so the result is an empty
// map and a typo in a row's JSON looks like an answer with no keys.
QVariantMap json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object().toVariantMap();
}

// QJsonObject keeps its keys sorted, so expected bodies must list them alphabetically (account,
// dns, dns_b, is_defined_dns, password). Comparing text also catches a flag sent as the number 0
// instead of the string "0".
QByteArray bodyText(const QVariantMap& body) {
    return QJsonDocument::fromVariant(body).toJson(QJsonDocument::Compact);
}

// What a router on PPPoE with custom DNS on reports, read as the screen reads it.
Rules::Loaded loadedFrom(const QByteArray& answer) {
    // Drops the network type; tests that need it call parseRespResult themselves.
    return Rules::parseRespResult(json(answer)).loaded;
}

const QByteArray kPppoeAnswer =
    "{\"network_type\":\"0\",\"account\":\"user1\",\"password\":\"pw1\",\"is_defined_dns\":\"1\","
    "\"defined_dns\":\"8.8.8.8\",\"defined_dns_b\":\"\",\"is_defined_dns_dhcp\":\"1\","
    "\"defined_dns_dhcp\":\"1.1.1.1\",\"defined_dns_b_dhcp\":\"1.0.0.1\","
    "\"ip_address\":\"10.0.0.2\",\"subnet_mask\":\"255.0.0.0\",\"default_gateway\":\"10.0.0.1\","
    "\"dns\":\"10.0.0.1\",\"dns_b\":\"\",\"lan_gateway\":\"192.168.1.1\"}";

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name plus _data first to
// fill its table. Renaming one of a pair without the other breaks the link between them.
class TestWanRules : public QObject {
    Q_OBJECT
private slots:
    // The answer's values, flags and WAN type as the pages take them.
    void answers_data() {
        // Values are streamed in the order of the columns and must match their types. A plain
        // literal is stored as QString, so JSON texts need an explicit QByteArray.
        QTest::addColumn<QByteArray>("answer");
        // PPPoE flag, dynamic flag, dynamic DNS 1, type (-1: unchanged).
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("flagDhcp");
        // A null and an empty QString compare equal, so QString() here means "no text" of either
        // kind. answerValues tells the two apart with isNull.
        QTest::addColumn<QString>("dnsDhcp");
        QTest::addColumn<int>("type");
        QTest::newRow("pppoe") << kPppoeAnswer << "1"
                               << "1"
                               << "1.1.1.1" << 0;
        for (int t : {1, 2, 3})
            QTest::newRow(qPrintable(QString("type %1").arg(t)))
                << QByteArray("{\"network_type\":\"" + QByteArray::number(t) + "\"}") << "0"
                << "0" << QString() << t;
        // An unknown type leaves the optional empty instead of falling back to 0, so the caller
        // can keep the type it had.
        QTest::newRow("type 5 changes nothing") << QByteArray("{\"network_type\":\"5\"}") << "0"
                                                << "0" << QString() << -1;
        QTest::newRow("type as a number") << QByteArray("{\"network_type\":2}") << "0"
                                          << "0" << QString() << 2;
        // Leading digits count and the rest is dropped: "1abc" reads as 1, whereas "pppoe" below
        // has no leading digits and reads as 0.
        QTest::newRow("type 1abc") << QByteArray("{\"network_type\":\"1abc\"}") << "0"
                                   << "0" << QString() << 1;
        // 99999999999 is beyond the 32-bit maximum of 2147483647. It must give no type, not a
        // wrapped or clamped number that might land on a known one.
        QTest::newRow("type 99999999999") << QByteArray("{\"network_type\":\"99999999999\"}") << "0"
                                          << "0" << QString() << -1;
        QTest::newRow("type -1") << QByteArray("{\"network_type\":\"-1\"}") << "0"
                                 << "0" << QString() << -1;
        QTest::newRow("type not numeric") << QByteArray("{\"network_type\":\"pppoe\"}") << "0"
                                          << "0" << QString() << 0;
        // A missing type reads as 0, the PPPoE type, unlike the unknown type 5, which gives none.
        QTest::newRow("no keys") << QByteArray("{}") << "0"
                                 << "0" << QString() << 0;
        // Without the dynamic-IP keys the dynamic page takes the PPPoE ones.
        QTest::newRow("no dhcp keys")
            << QByteArray("{\"network_type\":1,\"is_defined_dns\":1,\"defined_dns\":\"9.9.9.9\"}")
            << "1"
            << "1"
            << "9.9.9.9" << 1;
        QTest::newRow("dhcp flag given, servers missing")
            << QByteArray("{\"is_defined_dns\":\"1\",\"defined_dns\":\"9.9.9.9\","
                          "\"is_defined_dns_dhcp\":\"1\"}")
            << "1"
            << "1" << QString() << 0;
        // Only certain spellings switch a flag on. The string "true" and an empty string both read
        // as "0", while JSON true in the next row reads as "1".
        QTest::newRow("flags true / empty")
            << QByteArray("{\"is_defined_dns\":\"true\",\"is_defined_dns_dhcp\":\"\"}") << "0"
            << "0" << QString() << 0;
        // The PPPoE flag is "1" here, so a dynamic flag of "0" shows that the 2 was read from its
        // own key and not replaced by the PPPoE value.
        QTest::newRow("flags JSON true / 2")
            << QByteArray("{\"is_defined_dns\":true,\"is_defined_dns_dhcp\":2}") << "1"
            << "0" << QString() << 0;
    }
    void answers() {
        QFETCH(QByteArray, answer);
        QFETCH(int, type);
        const Rules::Answer read = Rules::parseRespResult(json(answer));
        QTEST(read.loaded.dns_is_define, "flag");
        QTEST(read.loaded.dns_is_define_dhcp, "flagDhcp");
        QTEST(read.loaded.default_defined_dns_dhcp, "dnsDhcp");
        // The optional is flattened to -1 because a table column holds a plain int.
        QCOMPARE(read.netType.value_or(-1), type);
    }

    // Missing keys stay unset, except the PPPoE servers; numbers become text.
    void answerValues() {
        // Null means the router did not report a value, and the save rules depend on it: an unset
        // value differs even from an empty field. That is why these checks use isNull, as
        // comparing with "" would pass for both.
        const Rules::Loaded empty = loadedFrom("{}");
        QVERIFY(empty.default_account.isNull());
        QVERIFY(empty.default_ip_addess.isNull());
        QVERIFY(empty.lanGateway.isNull());
        // The PPPoE servers are empty but not null, so an empty DNS field equals them. The PPPoE
        // row "unchanged with an empty loaded DNS" relies on this: its answer has no defined_dns
        // key, yet the save reports no change.
        QVERIFY(!empty.default_defined_dns.isNull() && empty.default_defined_dns.isEmpty());
        QVERIFY(!empty.default_defined_dns_b.isNull() && empty.default_defined_dns_b.isEmpty());
        const Rules::Loaded numbers =
            loadedFrom("{\"account\":12345678901,\"password\":0.5,\"dns_b\":\"\",\"dns\":null}");
        // The account is too large for 32 bits and must come out digit for digit, with no exponent
        // and no truncation.
        QCOMPARE(numbers.default_account, QStringLiteral("12345678901"));
        QCOMPARE(numbers.default_password, QStringLiteral("0.5"));
        // An empty string counts as a reported value, while JSON null counts as a missing key.
        QVERIFY(!numbers.default_dns_b.isNull());
        QVERIFY(numbers.default_dns.isNull());
    }

    // Below 200 is PPPoE, 200 up to and including 480 is dynamic, and beyond that is static. The
    // fractions guard the edges: 199.9 must not round up to 200, nor 480.5 be cut to 480. A
    // negative offset stays on the first page.
    void offsets_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<Page>("page");
        QTest::newRow("0") << 0.0 << Page::Pppoe;
        QTest::newRow("199") << 199.0 << Page::Pppoe;
        QTest::newRow("199.9") << 199.9 << Page::Pppoe;
        QTest::newRow("200") << 200.0 << Page::Dynamic;
        QTest::newRow("480") << 480.0 << Page::Dynamic;
        QTest::newRow("480.5") << 480.5 << Page::Static;
        QTest::newRow("481") << 481.0 << Page::Static;
        QTest::newRow("-10") << -10.0 << Page::Pppoe;
    }
    void offsets() {
        QFETCH(double, x);
        QTEST(Rules::pageForOffset(x), "page");
    }

    // PPPoE: the checks in their order, then the body.
    void pppoe_data() {
        QTest::addColumn<QStringList>("form"); // account, password, dns, dns_b, custom
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QByteArray>("body");
        // The base answer for most rows: PPPoE active, custom DNS off and no servers. Rows that
        // must get past the "no change" check type user2 instead of user1.
        const QByteArray off = "{\"network_type\":\"0\",\"account\":\"user1\",\"password\":\"pw1\","
                               "\"is_defined_dns\":\"0\"}";
        // Account, password and DNS are all wrong here, and only the account is reported, since
        // the first failing check ends the save.
        QTest::newRow("empty account first") << QStringList{"", "", "x", "", "1"} << off
                                             << "prompt_input_valid_account" << QByteArray();
        QTest::newRow("empty password") << QStringList{"a", "", "", "", "0"} << off
                                        << "prompt_input_valid_password" << QByteArray();
        QTest::newRow("unchanged, custom DNS off")
            << QStringList{"user1", "pw1", "8.8.8.8", "", "0"} << off
            << "prompt_internet_info_no_change" << QByteArray();
        // The form matches the loaded values, yet the save goes out because the active type is 1:
        // switching to PPPoE is itself a change. replace() edits in place, so it works on a copy
        // of the const answer.
        QTest::newRow("same texts while dynamic")
            << QStringList{"user1", "pw1", "8.8.8.8", "", "0"}
            << QByteArray(off).replace("\"network_type\":\"0\"", "\"network_type\":\"1\"")
            << QString()
            << QByteArray("{\"account\":\"user1\",\"is_defined_dns\":\"0\",\"password\":\"pw1\"}");
        // Account and password are unchanged; the flag going from "0" to "1" is enough. An empty
        // second server is valid and is sent as an empty string.
        QTest::newRow("custom DNS switched on is a change")
            << QStringList{"user1", "pw1", "8.8.8.8", "", "1"} << off << QString()
            << QByteArray("{\"account\":\"user1\",\"dns\":\"8.8.8.8\",\"dns_b\":\"\","
                          "\"is_defined_dns\":\"1\",\"password\":\"pw1\"}");
        // "No change" comes before the DNS checks.
        QTest::newRow("unchanged with an empty loaded DNS")
            << QStringList{"user1", "pw1", "", "", "1"}
            << QByteArray("{\"network_type\":\"0\",\"account\":\"user1\",\"password\":\"pw1\","
                          "\"is_defined_dns\":\"1\"}")
            << "prompt_internet_info_no_change" << QByteArray();
        QTest::newRow("DNS 1 empty") << QStringList{"user2", "pw1", "", "", "1"} << off
                                     << "promot_input_dns_limit" << QByteArray();
        // An octet may be at most 255, so 256 fails although the text has four parts.
        QTest::newRow("DNS 1 8.8.8.256") << QStringList{"user2", "pw1", "8.8.8.256", "", "1"} << off
                                         << "prompt_input_valid_dns" << QByteArray();
        QTest::newRow("DNS 2 invalid") << QStringList{"user2", "pw1", "8.8.8.8", "8.8", "1"} << off
                                       << "prompt_input_valid_dns2" << QByteArray();
        QTest::newRow("custom DNS off ignores the DNS fields")
            << QStringList{"user2", "pw1", "bad", "worse", "0"} << off << QString()
            << QByteArray("{\"account\":\"user2\",\"is_defined_dns\":\"0\",\"password\":\"pw1\"}");
        // Nothing loaded yet: an unset value equals no field, even an empty one.
        QTest::newRow("nothing loaded")
            << QStringList{"a", "b", "", "", "0"} << QByteArray() << QString()
            << QByteArray("{\"account\":\"a\",\"is_defined_dns\":\"0\","
                          "\"password\":\"b\"}");
    }
    void pppoe() {
        QFETCH(QStringList, form);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, body);
        Rules::PppoeForm f{form[0], form[1], form[2], form[3], form[4] == "1"};
        const Rules::Answer read = Rules::parseRespResult(json(answer));
        // A null answer stands for "nothing loaded" and bypasses the parser's values. Parsing it
        // would give an empty map, hence type 0 and empty, non-null DNS servers, which is a
        // different state from a fresh Loaded with kOther.
        const int netType = answer.isNull() ? Rules::kOther : read.netType.value_or(3);
        const Rules::Loaded loaded = answer.isNull() ? Rules::Loaded{} : read.loaded;
        const Rules::Save save = Rules::savePppoe(f, loaded, netType);
        QTEST(save.toast, "toast");
        // A null body in the table means the save must be refused, so every row checks both the
        // toast and whether anything is sent.
        QCOMPARE(save.sends(), !body.isNull());
        if (save.sends())
            QCOMPARE(bodyText(save.body), body);
    }

    void dynamic_data() {
        QTest::addColumn<QStringList>("form"); // dns, dns_b, custom
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QByteArray>("body");
        const QByteArray on = "{\"network_type\":\"1\",\"is_defined_dns_dhcp\":\"1\","
                              "\"defined_dns_dhcp\":\"1.1.1.1\",\"defined_dns_b_dhcp\":\"\"}";
        QTest::newRow("unchanged") << QStringList{"1.1.1.1", "", "1"} << on
                                   << "prompt_internet_info_no_change" << QByteArray();
        // Same form and values as the row above; only the type differs. With type 3 active,
        // matching values do not count as "no change".
        QTest::newRow("type 3 always sends")
            << QStringList{"1.1.1.1", "", "1"}
            << QByteArray(on).replace("\"network_type\":\"1\"", "\"network_type\":\"3\"")
            << QString()
            << QByteArray("{\"dns\":\"1.1.1.1\",\"dns_b\":\"\",\"is_defined_dns\":\"1\"}");
        QTest::newRow("off sends the flag alone")
            << QStringList{"1.1.1.1", "2.2.2.2", "0"} << on << QString()
            << QByteArray("{\"is_defined_dns\":\"0\"}");
        // Type 2 is active here, so the form cannot be taken for unchanged and the DNS checks are
        // reached.
        QTest::newRow("DNS 1 empty")
            << QStringList{"", "", "1"} << QByteArray("{\"network_type\":\"2\"}")
            << "promot_input_dns_limit" << QByteArray();
        QTest::newRow("DNS 2 invalid")
            << QStringList{"1.1.1.1", "1.1.1", "1"} << QByteArray("{\"network_type\":\"2\"}")
            << "prompt_input_valid_dns2" << QByteArray();
    }
    void dynamic() {
        QFETCH(QStringList, form);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, body);
        const Rules::Answer read = Rules::parseRespResult(json(answer));
        Rules::DynamicForm f{form[0], form[1], form[2] == "1"};
        // A type the parser could not settle counts as 3, which by the "type 3 always sends" row
        // is not compared as unchanged.
        const Rules::Save save = Rules::saveDynamic(f, read.loaded, read.netType.value_or(3));
        QTEST(save.toast, "toast");
        if (save.sends())
            QCOMPARE(bodyText(save.body), body);
    }

    // Static: IP, WAN/LAN segment, mask, gateway, DNS 1, DNS 2, then "no change".
    void staticSave_data() {
        QTest::addColumn<QStringList>("form"); // ip, mask, gateway, dns, dns_b
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("toast");
        // These texts equal the values staticSave loads, so an untouched copy is the "unchanged"
        // form. Change both places together.
        const QStringList ok{"10.0.0.2", "255.0.0.0", "10.0.0.1", "10.0.0.1", ""};
        // Replaces one field in a copy of the good form: 0 is the IP, 1 the mask, 2 the gateway, 3
        // and 4 the DNS servers.
        auto with = [&](int i, const QString& v) {
            QStringList f = ok;
            f[i] = v;
            return f;
        };
        QTest::newRow("ip empty") << with(0, "") << "1"
                                  << "prompt_input_valid_ip";
        // Leading zeros are refused; some address parsers would take 010 as octal and read it as
        // 8.
        QTest::newRow("ip 010.0.0.1") << with(0, "010.0.0.1") << "1"
                                      << "prompt_input_valid_ip";
        QTest::newRow("ip in the LAN segment, mask bad")
            << QStringList{"192.168.1.20", "x", "", "", ""} << "1"
            << "prompt_internet_wan_lan_same";
        QTest::newRow("ip 192.168.10.20 passes")
            << QStringList{"192.168.10.20", "255.255.0.0", "192.168.10.1", "8.8.8.8", ""} << "1"
            << QString();
        QTest::newRow("mask empty") << with(1, "") << "1"
                                    << "prompt_input_valid_mask";
        // The mask has to look like an address, but its set bits need not be contiguous.
        QTest::newRow("mask 255.0.255.0 passes") << with(1, "255.0.255.0") << "1" << QString();
        QTest::newRow("gateway invalid") << with(2, "10.0.0") << "1"
                                         << "prompt_input_valid_gate";
        // An empty first server gives the plain "valid DNS" toast here, not the
        // promot_input_dns_limit toast that the PPPoE and dynamic pages give.
        QTest::newRow("DNS 1 empty") << with(3, "") << "1"
                                     << "prompt_input_valid_dns";
        QTest::newRow("DNS 2 invalid") << with(4, "1.2.3.4.5") << "1"
                                       << "prompt_input_valid_dns2";
        QTest::newRow("unchanged while static") << ok << "2"
                                                << "prompt_internet_info_no_change";
        // Type 0 is active, so the same five values are sent in order to switch to static.
        QTest::newRow("unchanged while PPPoE") << ok << "0" << QString();
        QTest::newRow("invalid DNS 2 before no change") << with(4, "x") << "2"
                                                        << "prompt_input_valid_dns2";
    }
    void staticSave() {
        QFETCH(QStringList, form);
        QFETCH(QString, type);
        const Rules::Answer read = Rules::parseRespResult(
            json("{\"ip_address\":\"10.0.0.2\",\"subnet_mask\":\"255.0.0.0\","
                 "\"default_gateway\":\"10.0.0.1\",\"dns\":\"10.0.0.1\",\"dns_b\":\"\","
                 "\"lan_gateway\":\"192.168.1.1\",\"network_type\":\"" +
                 type.toLatin1() + "\"}"));
        Rules::StaticForm f{form[0], form[1], form[2], form[3], form[4]};
        // The dereference needs a type the parser accepts. The rows use 0, 1 and 2; a row with a
        // type such as 5 would leave the optional empty.
        const Rules::Save save = Rules::saveStatic(f, read.loaded, *read.netType);
        QTEST(save.toast, "toast");
        if (save.sends()) {
            // QVariantMap returns its keys sorted, so the expected list is alphabetical. All five
            // keys are sent, even when the second DNS server is empty.
            QCOMPARE(save.body.keys(),
                     QStringList({"default_gateway", "dns", "dns_b", "ip_address", "subnet_mask"}));
            QCOMPARE(save.body.value("ip_address").toString(), form[0]);
            // An empty second server must go out as an empty string, not as a null one.
            QVERIFY(!save.body.value("dns_b").toString().isNull());
        }
    }

    // An unset or invalid LAN address skips the segment check.
    void lanGatewayUnknown() {
        Rules::StaticForm f{"192.168.1.20", "255.255.255.0", "192.168.1.1", "192.168.1.1", ""};
        // The default Loaded has a null LAN gateway, and kOther keeps the "no change" check from
        // stopping the save.
        QVERIFY(Rules::saveStatic(f, {}, Rules::kOther).sends());
        Rules::Loaded odd;
        odd.lanGateway = QStringLiteral("192.168.1");
        QVERIFY(Rules::saveStatic(f, odd, Rules::kOther).sends());
    }

    void autoFill_data() {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("maskToast");
        QTest::addColumn<QString>("typedMask"); // mask field when the gateway begins
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QString>("gatewayToast");
        QTest::newRow("10.2.3.4") << "10.2.3.4"
                                  << "255.0.0.0" << QString() << "255.0.0.0"
                                  << "10.1.1.1" << QString();
        QTest::newRow("172.16.5.4") << "172.16.5.4"
                                    << "255.255.0.0" << QString() << "255.255.0.0"
                                    << "172.16.1.1" << QString();
        QTest::newRow("192.168.1.20") << "192.168.1.20"
                                      << "255.255.255.0" << QString() << "255.255.255.0"
                                      << "192.168.1.1" << QString();
        QTest::newRow("230.1.1.1, mask typed")
            << "230.1.1.1" << QString() << QString() << "255.0.0.0" << QString() << QString();
        QTest::newRow("230.1.1.1, mask empty") << "230.1.1.1" << QString() << QString() << QString()
                                               << QString() << "prompt_input_valid_mask";
        // The missing IP is reported by both fills, even though a mask is already typed.
        QTest::newRow("empty ip") << QString() << QString() << "prompt_input_valid_ip"
                                  << "255.0.0.0" << QString() << "prompt_input_valid_ip";
    }
    void autoFill() {
        QFETCH(QString, ip);
        QFETCH(QString, typedMask);
        // The first argument is what the target field already holds; empty means it may be filled.
        const Rules::Fill mask = Rules::subnetMaskFor(QString(), ip);
        QTEST(mask.text, "mask");
        QTEST(mask.toast, "maskToast");
        const Rules::Fill gateway = Rules::defaultGatewayFor(QString(), ip, typedMask);
        QTEST(gateway.text, "gateway");
        QTEST(gateway.toast, "gatewayToast");
        // A field that holds text is never overwritten, nor complained about.
        const Rules::Fill kept = Rules::subnetMaskFor(QStringLiteral("1"), ip);
        QVERIFY(kept.text.isNull() && kept.toast.isNull());
        // The mask is empty as well, so a filled gateway field must also silence the complaint
        // about a missing mask.
        const Rules::Fill keptGateway = Rules::defaultGatewayFor(QStringLiteral("1"), ip, "");
        QVERIFY(keptGateway.text.isNull() && keptGateway.toast.isNull());
    }

    void ipFromGateway() {
        // Gives the first three octets with the trailing dot, leaving only the host number to
        // type. A gateway of three octets or none gives null, as does an IP field that already
        // holds text.
        QCOMPARE(Rules::ipFromGateway("", "192.168.10.1"), QStringLiteral("192.168.10."));
        QVERIFY(Rules::ipFromGateway("", "192.168.10").isNull());
        QVERIFY(Rules::ipFromGateway("", "").isNull());
        QVERIFY(Rules::ipFromGateway("1", "192.168.10.1").isNull());
    }

    void moves_data() {
        QTest::addColumn<Field>("field");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("y"); // NaN: no move
        // NaN marks "no move" because 0 is a real target, as for the static gateway at height 568.
        const double none = qQNaN();
        const struct {
            Field field;
            const char* name;
            double at480, at568;
        } table[] = {
            {Field::PppoeAccount, "pppoe account", 10, 30},
            {Field::PppoePassword, "pppoe password", 10, 30},
            {Field::PppoeDns, "pppoe dns", -40, 30},
            {Field::PppoeDns_b, "pppoe dns_b", -40, 30},
            {Field::DynamicDns, "dynamic dns", -20, 30},
            {Field::DynamicDns_b, "dynamic dns_b", -20, 30},
            {Field::StaticIp, "static ip", none, none},
            {Field::StaticMask, "static mask", 10, none},
            {Field::StaticGateway, "static gateway", -65, 0},
            {Field::StaticDns, "static dns", -65, 0},
            {Field::StaticDns_b, "static dns_b", -65, 0},
        };
        // Each field is tried at four heights. 650 must give the same target as 568, so that value
        // covers a range of screens, and at 667 no field moves.
        for (const auto& row : table) {
            // The joined name is a temporary, which is fine because newRow copies its tag.
            QTest::newRow(QByteArray(row.name) + " 480") << row.field << 480.0 << row.at480;
            QTest::newRow(QByteArray(row.name) + " 568") << row.field << 568.0 << row.at568;
            QTest::newRow(QByteArray(row.name) + " 650") << row.field << 650.0 << row.at568;
            QTest::newRow(QByteArray(row.name) + " 667") << row.field << 667.0 << none;
        }
    }
    void moves() {
        QFETCH(Field, field);
        QFETCH(double, height);
        QFETCH(double, y);
        const std::optional<double> target = Rules::scrollTargetFor(field, height);
        // NaN is not equal to itself, so the marker has to be tested with qIsNaN. Comparing
        // presence first also makes a missing move fail here before the target is read.
        QCOMPARE(target.has_value(), !qIsNaN(y));
        if (target)
            QCOMPARE(*target, y);
    }
};

// Q_OBJECT in a .cpp file needs its moc output included by hand. That include must come after the
// class definition, and its name follows this source file's name.
VUZ_TEST_MAIN(TestWanRules)
#include "tst_WanRules.moc"
