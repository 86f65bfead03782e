/*
 * Checks the Wi-Fi input rules and the decisions of the setup wizard as plain functions, with
 * values in and values out, so no screen, simulator or event loop takes part. Most tests are
 * tables: a _data method lists the inputs with the expected result, and the test of the same name
 * makes one or two calls per row. Many rows sit right on a limit or break two rules at once, which
 * pins down both the limits and the order of the checks. The last tests go through several calls
 * in sequence, carrying the state from one to the next as a caller would.
 */
#include "support/TestMain.h"

#include "settings/KivInitSettingFlow.h"
#include "settings/KivWiFiRules.h"

#include <QCryptographicHash>

using Flow = KivInitSettingFlow;
using Rules = KivWiFiRules;

// Columns of test data are stored by meta type, so these enums are declared to it. The macro has
// to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(KivInitSettingFlow::Detection)
Q_DECLARE_METATYPE(KivInitSettingFlow::Outcome)

namespace {

// Lengths are in UTF-16 units, as QString counts them.
QString repeat(int units, QChar c = u'a') {
    return QString(units, c);
}

// Gives a braced list its type: the << of a test row cannot tell by itself that such a list is
// meant as a QVariantMap.
QVariantMap body(const QVariantMap& map) {
    return map;
}

// Lower-case hex of the hash over the UTF-8 bytes.
QString md5(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

// The Wi-Fi rules and the setup wizard's decisions, without screens.
class TestWifiRules : public QObject {
    Q_OBJECT
private slots:
    // The first failing test names the toast; both screens share it.
    void nameRule_data() {
        // The rows together show the order of the checks: empty, too long, first character,
        // trailing space, then the characters in between.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("empty") << ""
                               << "wifi_name_is_no_null";
        // 1 + 27 = 28 units is the longest name accepted; the next row has one more.
        QTest::newRow("28 units") << "A" + repeat(27) << "";
        QTest::newRow("29 units") << "A" + repeat(28) << "wifi_name_more_than_28";
        // Breaks both the length and the first-character rule; the length is named because it is
        // checked earlier.
        QTest::newRow("29 with a bad first") << "_" + repeat(28) << "wifi_name_more_than_28";
        // A digit may come first as well, although the key of the refusal speaks of a letter.
        QTest::newRow("leading digit") << "1home"
                                       << "";
        QTest::newRow("leading underscore") << "_home"
                                            << "wifi_name_prefix_is_letter";
        QTest::newRow("leading hyphen") << "-home"
                                        << "wifi_name_prefix_is_letter";
        QTest::newRow("leading space") << " home"
                                       << "wifi_name_prefix_is_letter";
        // A space is allowed inside a name, as the next row shows, but not at its end.
        QTest::newRow("trailing space") << "home "
                                        << "wifi_name_suffix_no_empty";
        QTest::newRow("inner space, _ and -") << "my home_net-2"
                                              << "";
        QTest::newRow("full stop") << "home.net"
                                   << "wifi_name_characters";
        QTest::newRow("non-ASCII letter") << "homé"
                                          << "wifi_name_characters";
        // Wrong both as a first character and as a character at all; the first-character rule
        // answers.
        QTest::newRow("non-ASCII first") << "é"
                                         << "wifi_name_prefix_is_letter";
    }
    void nameRule() {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(Rules::nameRejection(name), key.isEmpty() ? QString() : key);
    }

    // The settings screen keeps the router's password for an empty one; the
    // wizard needs a password.
    void passwordRule_data() {
        QTest::addColumn<QString>("password");
        // The two key columns differ only in the row for the empty password.
        QTest::addColumn<QString>("screenKey");
        QTest::addColumn<QString>("wizardKey");
        QTest::newRow("empty") << ""
                               << ""
                               << "wifi_pass_no_empty";
        // Both limits belong to the allowed range: 8 and 32 units pass, 7 and 33 do not.
        QTest::newRow("7 units") << repeat(7) << "wifi_pass_less_than_8"
                                 << "wifi_pass_less_than_8";
        QTest::newRow("8 units") << repeat(8) << ""
                                 << "";
        QTest::newRow("32 units") << repeat(32) << ""
                                  << "";
        QTest::newRow("33 units") << repeat(33) << "wifi_pass_more_than_32"
                                  << "wifi_pass_more_than_32";
        // A character beyond the basic plane counts two units.
        QTest::newRow("emoji makes 33")
            << repeat(31) + QString::fromUtf8("\xF0\x9F\x98\x80") << "wifi_pass_more_than_32"
            << "wifi_pass_more_than_32";
        // Each character is appended to eight letters. The 9 units are within the length limits,
        // so the refusal can only come from the character itself.
        const QList<QPair<const char*, char16_t>> quotes{{"comma", u','},
                                                         {"full-width comma", u'\uFF0C'},
                                                         {"apostrophe", u'\''},
                                                         {"left single", u'\u2018'},
                                                         {"right single", u'\u2019'},
                                                         {"quotation mark", u'"'},
                                                         {"left double", u'\u201C'},
                                                         {"right double", u'\u201D'}};
        for (const auto& [name, c] : quotes)
            QTest::newRow(name) << repeat(8) + QChar(c) << "wifi_pass_comma_quote_limit"
                                << "wifi_pass_comma_quote_limit";
        // The refused range excludes both its ends: U+4E00 and U+9FFF pass, while their inner
        // neighbours U+4E01 and U+9FFE are refused.
        QTest::newRow("U+4E00") << repeat(8) + QChar(0x4E00) << ""
                                << "";
        QTest::newRow("U+4E01") << repeat(8) + QChar(0x4E01) << "wifi_pass_have_chinese"
                                << "wifi_pass_have_chinese";
        QTest::newRow("U+9FFE") << repeat(8) + QChar(0x9FFE) << "wifi_pass_have_chinese"
                                << "wifi_pass_have_chinese";
        QTest::newRow("U+9FFF") << repeat(8) + QChar(0x9FFF) << ""
                                << "";
        // Three units with a comma break two rules, and the length is the one reported.
        QTest::newRow("quote before length") << "a,b"
                                             << "wifi_pass_less_than_8"
                                             << "wifi_pass_less_than_8";
    }
    void passwordRule() {
        QFETCH(QString, password);
        QFETCH(QString, screenKey);
        QFETCH(QString, wizardKey);
        QCOMPARE(Rules::passwordRejection(password), screenKey.isEmpty() ? QString() : screenKey);
        // The second argument says that a password is required, as the wizard does; without it an
        // empty one passes.
        QCOMPARE(Rules::passwordRejection(password, true),
                 wizardKey.isEmpty() ? QString() : wizardKey);
    }

    void saveEnablement_data() {
        // Save is enabled by any name, or by a password of at least 8 units without a name. It
        // does not promise that the input is valid: the name with "abc" enables it, though
        // passwordRejection refuses three units.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing") << ""
                                 << "" << false;
        QTest::newRow("a name") << "h"
                                << "" << true;
        QTest::newRow("no name, 7") << "" << repeat(7) << false;
        QTest::newRow("no name, 8") << "" << repeat(8) << true;
        QTest::newRow("a name, 3") << "home"
                                   << "abc" << true;
    }
    void saveEnablement() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        QCOMPARE(Rules::saveEnabled(name, password), enabled);
    }

    // Unchanged only when all three equal what the router said; the 5 GHz
    // name counts as the field shows it.
    void noChange() {
        // The order is 2.4 GHz name, 5 GHz name, password.
        const Rules::Info router{"Home", "Home 5", "secret88"};
        QVERIFY(Rules::isUnchanged(router, "Home", "Home 5", "secret88"));
        // The router's "Home 5" and the shown "Home_5G" differ, which alone makes it a change.
        QVERIFY(!Rules::isUnchanged(router, "Home", "Home_5G", "secret88"));
        // An empty password differs from the stored "secret88" and so counts as a change; in the
        // next line both sides are empty and it does not.
        QVERIFY(!Rules::isUnchanged(router, "Home", "Home 5", ""));
        QVERIFY(Rules::isUnchanged({"Home", "Home_5G", ""}, "Home", "Home_5G", ""));
        QVERIFY(!Rules::isUnchanged(router, "Home2", "Home 5", "secret88"));
    }

    void settingRequest_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QVariantMap>("expected");
        // One name and one password serve both bands: the 5 GHz name is the name with "_5G" added,
        // and the password is sent twice.
        QTest::newRow("both") << "Home"
                              << "secret88"
                              << body({{"name24g", "Home"},
                                       {"name5g", "Home_5G"},
                                       {"password24g", "secret88"},
                                       {"password5g", "secret88"}});
        // With an empty password both password keys are left out altogether, not sent empty.
        QTest::newRow("name only") << "Home"
                                   << "" << body({{"name24g", "Home"}, {"name5g", "Home_5G"}});
    }
    void settingRequest() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QVariantMap, expected);
        // The request is compared as the dictionary made from it, so the names of the keys are
        // checked along with the values.
        QCOMPARE(KivWiFiSettingReq::createWiFiSettingDict(Rules::settingRequest(name, password)),
                 expected);
    }

    void wifiInfo() {
        // The number 12 is read as the text "12", and the unknown key with its array does not
        // disturb the rest.
        const Rules::Info read =
            Rules::parseInfo(R"({"name24g":"Home","name5g":12,"password24g":"secret88","x":[1]})");
        QCOMPARE(read, (Rules::Info{"Home", "12", "secret88"}));
        // Empty text, a JSON array, plain text and a truncated object all give an empty Info, so
        // the caller has no parse error to handle.
        for (const char* bad : {"", "[]", "not json", "{\"name24g\":"})
            QCOMPARE(Rules::parseInfo(QString::fromLatin1(bad)), Rules::Info());
        // A container is no name.
        QCOMPARE(Rules::parseInfo(R"({"name24g":{"a":1}})").name24g, QString());
    }

    // Remote: the stored name and WAN flag; local: the discovery answer's,
    // with a WAN port unless a value other than "1" was stored.
    void prefill_data() {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QVariant>("discoveryHasWan");
        QTest::addColumn<bool>("storedHasWan");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasWan");
        // In the first four rows the discovery value and the stored flag contradict each other, so
        // reading the wrong source would turn the result round.
        QTest::newRow("remote, WAN") << true << QVariant("0") << true << "Stored" << true;
        QTest::newRow("remote, no WAN") << true << QVariant("1") << false << "Stored" << false;
        QTest::newRow("local, 1") << false << QVariant("1") << false << "Found" << true;
        QTest::newRow("local, 0") << false << QVariant("0") << true << "Found" << false;
        // Anything given that is not "1" means no WAN port, even a word like "yes".
        QTest::newRow("local, yes") << false << QVariant("yes") << true << "Found" << false;
        // The number 1 counts like the text "1".
        QTest::newRow("local, number 1") << false << QVariant(1) << true << "Found" << true;
        // An invalid QVariant stands for nothing having been stored, and then a WAN port is
        // assumed, whatever the stored flag says.
        QTest::newRow("local, nothing") << false << QVariant() << false << "Found" << true;
    }
    void prefill() {
        QFETCH(bool, remote);
        QFETCH(QVariant, discoveryHasWan);
        QFETCH(bool, storedHasWan);
        QFETCH(QString, name);
        QFETCH(bool, hasWan);
        // Both names are passed in each row; the remote flag alone decides whether "Stored" or
        // "Found" comes back.
        const Flow::Prefill p = Flow::prefill(remote, QVariant("Stored"), storedHasWan,
                                              QVariant("Found"), discoveryHasWan);
        QCOMPARE(p.name, name);
        QCOMPARE(p.hasWan, hasWan);
    }

    void detection_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<Flow::Detection>("expected");
        QTest::newRow("dhcp") << R"({"netType":"dhcp"})" << Flow::Detection::Dhcp;
        // An error_code of "0" is no error, so the netType still decides.
        QTest::newRow("disconnect")
            << R"({"netType":"disconnect","error_code":"0"})" << Flow::Detection::Disconnected;
        // Any netType other than "dhcp" and "disconnect" leads to manual setup, as do an empty or
        // missing one and an answer that cannot be parsed.
        QTest::newRow("pppoe") << R"({"netType":"pppoe"})" << Flow::Detection::Manual;
        QTest::newRow("empty") << R"({"netType":""})" << Flow::Detection::Manual;
        QTest::newRow("missing") << R"({})" << Flow::Detection::Manual;
        QTest::newRow("not json") << "oops" << Flow::Detection::Manual;
        // A real error code outweighs the netType: "dhcp" is not acted on here. The code may be a
        // number as well as a string.
        QTest::newRow("error code")
            << R"({"netType":"dhcp","error_code":31001})" << Flow::Detection::Ignored;
    }
    void detection() {
        QFETCH(QString, answer);
        QFETCH(Flow::Detection, expected);
        QCOMPARE(Flow::detection(answer), expected);
    }

    // Only a 200 with a JSON object and no error code is a success.
    void settingAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<Flow::Outcome>("outcome");
        QTest::addColumn<QString>("code");
        QTest::newRow("ok") << 200 << "{}" << Flow::Outcome::Success << "";
        QTest::newRow("code 0") << 200 << R"({"error_code":"0"})" << Flow::Outcome::Success << "";
        QTest::newRow("code") << 200 << R"({"error_code":"31221"})" << Flow::Outcome::ErrorCode
                              << "31221";
        // The number 31004 is handed on as the text "31004".
        QTest::newRow("numeric code")
            << 200 << R"({"error_code":31004})" << Flow::Outcome::ErrorCode << "31004";
        // The code wins over the HTTP status, so the user can be told the reason; without a code
        // the same status is a plain failure.
        QTest::newRow("500 with code")
            << 500 << R"({"error_code":"31001"})" << Flow::Outcome::ErrorCode << "31001";
        QTest::newRow("500 without code") << 500 << "{}" << Flow::Outcome::Failed << "";
        QTest::newRow("not json") << 200 << "<html/>" << Flow::Outcome::Failed << "";
        // Valid JSON, but not an object, so even a 200 does not make it a success.
        QTest::newRow("array") << 200 << "[]" << Flow::Outcome::Failed << "";
        QTest::newRow("empty") << 200 << "" << Flow::Outcome::Failed << "";
    }
    void settingAnswer() {
        QFETCH(int, status);
        QFETCH(QString, answer);
        QFETCH(Flow::Outcome, outcome);
        QFETCH(QString, code);
        const Flow::Judgement j = Flow::settingAnswer(status, answer);
        QCOMPARE(j.outcome, outcome);
        QCOMPARE(j.code, code.isEmpty() ? QString() : code);
    }

    // The checks of the remote wait: the codes read at each check, the
    // status requests made and whether the router was seen configured.
    void remoteWait_data() {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("checks");
        QTest::addColumn<bool>("configured");
        // The check that first sees the router configured still asks for the status; the next one
        // ends the wait. That makes two checks and one request.
        QTest::newRow("configured at once") << QList<int>{3, 3} << 2 << true;
        // Two checks see 7, the third sees 2 and the fourth ends the wait: four checks, three
        // requests.
        QTest::newRow("configured at the third") << QList<int>{7, 7, 2, 2} << 4 << true;
        // The wait gives up at the eleventh check, after ten status requests.
        QTest::newRow("never") << QList<int>(11, 7) << 11 << false;
        // A code seen in the very last check still counts, even though that check ends the wait.
        QTest::newRow("only at the end") << (QList<int>(10, 7) << 3) << 11 << true;
        // Code 0 counts as configured just like 2 and 3 in the rows above; 7 does not.
        QTest::newRow("no home page") << QList<int>{0, 0} << 2 << true;
    }
    void remoteWait() {
        QFETCH(QList<int>, codes);
        QFETCH(int, checks);
        QFETCH(bool, configured);
        // check() gets its state as arguments and returns the new one. The caller keeps count and
        // seen and must pass both back at the next check.
        int count = 0;
        bool seen = false;
        int made = 0;
        int requests = 0;
        for (int code : codes) {
            const Flow::Check c = Flow::check(count, code, seen);
            ++made;
            count = c.count;
            seen = c.configured;
            // The state is taken over before leaving, so what the last check saw is not lost. The
            // check that ends the wait asks for no further status.
            if (c.end)
                break;
            QVERIFY(c.askStatus);
            ++requests;
        }
        QCOMPARE(made, checks);
        // Also fails if the wait did not end by the last code, since there would then be as many
        // requests as checks.
        QCOMPARE(requests, checks - 1);
        QCOMPARE(seen, configured);
    }

    void requestBody() {
        KivRouterInitSetReq req;
        req.network_type = "1";
        // The wizard can go back and choose another connection type. After the change to dynamic
        // IP, the body must no longer hold the account "acc" or its password.
        Flow::setDialUp(req, "acc", "pw");
        Flow::setDynamicIp(req);
        Flow::setWifi(req, "Home", "secret88");
        // The Wi-Fi step fills more than the Wi-Fi keys: the name also becomes router_name, and
        // a_password is the MD5 of the Wi-Fi password, while the Wi-Fi password itself goes out as
        // typed.
        const QVariantMap expected{{"network_type", "1"},          {"name24g", "Home"},
                                   {"name5g", "Home_5G"},          {"password24g", "secret88"},
                                   {"password5g", "secret88"},     {"router_name", "Home"},
                                   {"a_password", md5("secret88")}};
        QCOMPARE(KivRouterInitSetReq::createRouterInitSetReqDict(req), expected);
    }
};

// As the test class is defined in this source file, its generated .moc file is included right
// after.
VUZ_TEST_MAIN(TestWifiRules)
#include "tst_WifiRules.moc"
