/*
 * Checks account records in both directions: JSON objects and XML documents are read into records,
 * and records are written out as request bodies. A slot whose name ends in _data fills a table,
 * and Qt Test then runs the slot of the same name once for each row. Records are often compared as
 * one text, through description() or shown(), so that a null string and an empty one can be told
 * apart. The XML tests also check what was logged, by holding a LogLines object while the parser
 * runs.
 */
#include "support/TestMain.h"

#include "RecordTestSupport.h"

#include "api/records/KivAppGradeResp.h"
#include "api/records/KivFeedBackIssueResp.h"
#include "api/records/KivLoginRequest.h"
#include "api/records/KivloginResp.h"
#include "api/records/UserInfoReq.h"
#include "core/WeLog.h"

using namespace recordtest;

namespace {

// Collects the messages (without the file and line prefix) logged while it lives.
class LogLines {
public:
    // The sink keeps a pointer to this object, so the object must stay in place while it is
    // installed. The text after the first "] " is kept: in "[a.cpp:7] text" the mark is at index 8
    // and mid(10) gives "text". A line without the mark is kept whole.
    LogLines() {
        WeLog::setSink([this](const QString& line) {
            const qsizetype cut = line.indexOf(QLatin1String("] "));
            m_lines.append(cut < 0 ? line : line.mid(cut + 2));
        });
    }
    // Without this a later log line would be appended to a list that no longer exists. It leaves
    // no sink at all, rather than putting an earlier one back, so two of these objects must not
    // overlap.
    ~LogLines() { WeLog::setSink(nullptr); }
    QStringList lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// "~" marks a field without a value.
QString shown(const QString& s) {
    // QCOMPARE takes a null QString and an empty one as equal; the mark makes the difference
    // visible in a comparison.
    return s.isNull() ? QStringLiteral("~") : s;
}

} // namespace

class TestAccountRecords : public QObject {
    Q_OBJECT
private slots:
    void loginBodySendsEveryKey() {
        KivLoginRequest req;
        req.account = "13800000000";
        req.password = "enc";
        req.mac = QString(); // a field without a value still goes, as ""
        // The whole body is compared, so a key that is missing or added fails. Fields that were
        // never assigned, such as the one sent as "ttype", go out as "" just like the null mac.
        QCOMPARE(bodyJson(KivLoginRequest::createLoginReqDict(req)),
                 normalized(R"({"account":"13800000000","password":"enc","ttype":"",)"
                            R"("ostype":"","osversion":"","t_company":"","deviceid":"",)"
                            R"("mac":""})"));
        // The dictionary is built anew from the changed record; the key is "deviceid" in lower
        // case, unlike the field's name.
        req.deviceId = "DEV-1";
        QCOMPARE(KivLoginRequest::createLoginReqDict(req).value("deviceid").toString(),
                 QString("DEV-1"));
    }

    void loginAnswerRecord() {
        // Values become text whatever their JSON type: 3600 is read as "3600" and true as "1", not
        // "true". Keys the answer lacks leave their fields null.
        const KivloginResp r(answer(R"({"access_token":"t","ttl":3600,"router_online":true})"));
        QCOMPARE(r.accessToken, QString("t"));
        QCOMPARE(r.ttl, QString("3600"));
        QCOMPARE(r.routerOnline, QString("1"));
        QVERIFY(r.secretKey.isNull());
        QVERIFY(r.portraitId.isNull());
        // A record built without an answer differs from a parsed one here: its secretKey is not
        // null.
        QVERIFY(!KivloginResp().secretKey.isNull());
    }

    // The text columns hold what shown() returns, so "~" expects a null and "" expects an empty
    // string.
    void profile_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("portraitId");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("birthday");
        QTest::addColumn<int>("gender");

        QTest::newRow("all set") << QByteArray(R"({"portrait_id":"p_1","nickname":"Bob",)"
                                               R"("birthday":"1990-01-01","gender":"1"})")
                                 << "p_1"
                                 << "Bob"
                                 << "1990-01-01" << 1;
        // A key present with null gives an empty text, while an absent key leaves a null, as the
        // rows below show for the same fields. The nickname is the exception: with no usable value
        // it falls back to the account.
        QTest::newRow("null nickname is the account, null texts empty")
            << QByteArray(R"({"portrait_id":null,"nickname":null,"birthday":null,"gender":1})")
            << ""
            << "me@example.com"
            << "" << 1;
        // An empty gender counts as absent and gives 2, the value the rows without that key expect
        // as well.
        QTest::newRow("empty nickname is the account")
            << QByteArray(R"({"nickname":"","gender":""})") << "~"
            << "me@example.com"
            << "~" << 2;
        QTest::newRow("numeric portrait id") << QByteArray(R"({"portrait_id":1234})") << "1234"
                                             << "me@example.com"
                                             << "~" << 2;
        // A gender that is present but is no number gives 0, not the 2 of an absent one.
        QTest::newRow("null gender reads as 0") << QByteArray(R"({"gender":null})") << "~"
                                                << "me@example.com"
                                                << "~" << 0;
        QTest::newRow("word gender reads as 0") << QByteArray(R"({"gender":"male"})") << "~"
                                                << "me@example.com"
                                                << "~" << 0;
        QTest::newRow("text <null> is a null too") << QByteArray(R"({"nickname":"<null>"})") << "~"
                                                   << "me@example.com"
                                                   << "~" << 2;
    }
    void profile() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, portraitId);
        QFETCH(QString, nickname);
        QFETCH(QString, birthday);
        QFETCH(int, gender);
        // The second argument is the account, which stands in for a nickname that is absent, null,
        // empty or "<null>".
        const UserInfoReq p(answer(entry.constData()), "me@example.com");
        QCOMPARE(shown(p.portraitId()), portraitId);
        QCOMPARE(shown(p.nickname()), nickname);
        QCOMPARE(shown(p.birthday()), birthday);
        QCOMPARE(p.gender(), gender);
    }

    void profileUpdateBody() {
        UserInfoReq p(answer(R"({"portrait_id":"p","nickname":"Bob","birthday":null,"gender":0})"),
                      "acc");
        // The setter replaces the nickname that was read. The body holds three keys, so the
        // portrait id that was read is not sent, the null birthday goes as "" and the gender 0
        // goes as the text "0".
        p.setNickname("Robert");
        QCOMPARE(bodyJson(p.createUserInfoDict()),
                 normalized(R"({"nickname":"Robert","birthday":"","gender":"0"})"));
        // Fields never read still go, empty.
        const UserInfoReq missing(answer("{}"), QString());
        // With a null account the nickname has nothing to fall back to and goes as "". The gender
        // is sent as "2", its value when absent, and a default-built record gives the same body.
        QCOMPARE(bodyJson(missing.createUserInfoDict()),
                 normalized(R"({"nickname":"","birthday":"","gender":"2"})"));
        QCOMPARE(bodyJson(UserInfoReq().createUserInfoDict()),
                 normalized(R"({"nickname":"","birthday":"","gender":"2"})"));
    }

    // The description lists class, problem, answer, submit time and reply time, with "(null)" for
    // a null field. An absent, null or empty answer reads "Not answered yet", and an absent reply
    // time is empty, while an absent submit time stays null.
    void feedbackItem_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("description");
        QTest::newRow("answered") << QByteArray(R"({"problemClass":"wifi","problem":"slow",)"
                                                R"("feedback":"reboot","submit_time":"t1",)"
                                                R"("reply_time":"t2"})")
                                  << "[wifi,slow,reboot,t1,t2]";
        QTest::newRow("no answer key") << QByteArray(R"({"problemClass":"a","problem":"b"})")
                                       << "[a,b,Not answered yet,(null),]";
        QTest::newRow("empty answer") << QByteArray(R"({"feedback":"","reply_time":""})")
                                      << "[(null),(null),Not answered yet,(null),]";
        QTest::newRow("null answer") << QByteArray(R"({"feedback":null,"reply_time":null})")
                                     << "[(null),(null),Not answered yet,(null),]";
        QTest::newRow("numbers as text") << QByteArray(R"({"problemClass":3,"submit_time":17})")
                                         << "[3,(null),Not answered yet,17,]";
    }
    void feedbackItem() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, description);
        QCOMPARE(KivFeedBackIssueResp(answer(entry.constData())).description(), description);
    }

    void feedbackXml() {
        // Of the problems in the list only the first becomes a record: the second has an empty
        // class and the third has no child elements. The complete problem under <ignored> gives
        // neither a record nor a log line, so the place in the document matters as well as the
        // name.
        const QByteArray xml = R"(<r><list>
            <problem><problemClass>wifi</problemClass><problem>slow</problem>
              <feedback>ok</feedback><extra>x</extra></problem>
            <problem><problemClass></problemClass><problem>no class</problem></problem>
            <problem>text only</problem>
            <other/>
          </list><ignored><problem><problemClass>c</problemClass><problem>p</problem></problem>
          </ignored></r>)";
        LogLines log;
        const auto items = KivFeedBackIssueResp::parseXmlData(xml);
        // The two messages differ in their first letter: lower case for an unknown child of a
        // problem, upper case for an unknown child of the list.
        QCOMPARE(log.lines(), (QStringList{"unknown tag: extra", "Unknown tag: other"}));
        QVERIFY(items.has_value());
        QCOMPARE(items->size(), 1);
        // Fields missing from the XML stay null. The JSON reader's substitutes, "Not answered yet"
        // and the empty reply time, do not apply here.
        QCOMPARE(items->first().description(), QString("[wifi,slow,ok,(null),(null)]"));

        QVERIFY(!KivFeedBackIssueResp::parseXmlData(QByteArray("")).has_value());
        QCOMPARE(log.lines().last(), QString("invalid param. data: <>"));
        // A document that is cut off gives no value, while a complete one without a list gives an
        // empty list; callers can tell failure from "no entries".
        QVERIFY(!KivFeedBackIssueResp::parseXmlData("<r><list><problem>").has_value());
        QCOMPARE(KivFeedBackIssueResp::parseXmlData("<r/>")->size(), 0);
    }

    // The description's order is version, url, level, size, time, desc, with "(null)" for a child
    // that did not occur. The rows with hasRecord false leave the description unused.
    void versionFile_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("hasRecord");
        QTest::addColumn<QString>("description");

        QTest::newRow("known and unknown children")
            << QByteArray("<?xml version=\"1.0\"?><info><version>2.1.0</version>"
                          "<level>1</level><channel>beta</channel></info>")
            << true << "[2.1.0,(null),1,(null),(null),(null)]";
        QTest::newRow("all fields, any root name")
            << QByteArray("<x><version>2</version><url>http://h/a</url><level>0</level>"
                          "<size>100</size><time>t</time><desc>fixes &amp; more</desc></x>")
            << true << "[2,http://h/a,0,100,t,fixes & more]";
        QTest::newRow("a later child wins")
            << QByteArray("<x><version>1</version><version>3</version></x>") << true
            << "[3,(null),(null),(null),(null),(null)]";
        QTest::newRow("empty element is an empty text")
            << QByteArray("<x><desc/></x>") << true << "[(null),(null),(null),(null),(null),]";
        QTest::newRow("no children still gives a record")
            << QByteArray("<x/>") << true << "[(null),(null),(null),(null),(null),(null)]";
        QTest::newRow("no root element") << QByteArray("   ") << false << QString();
        QTest::newRow("not XML") << QByteArray("{\"version\":\"1\"}") << false << QString();
        // The version was already read when the text ends, but a document that is not well-formed
        // to its end gives no record rather than a partly filled one.
        QTest::newRow("cut off") << QByteArray("<x><version>2.0</version><level>1") << false
                                 << QString();
        QTest::newRow("mismatched tags")
            << QByteArray("<x><version>2.0</level></x>") << false << QString();
        QTest::newRow("content after the root")
            << QByteArray("<x><version>2.0</version></x><y/>") << false << QString();
    }
    void versionFile() {
        QFETCH(QByteArray, xml);
        QFETCH(bool, hasRecord);
        QFETCH(QString, description);
        LogLines log;
        const auto grade = KivAppGradeResp::parseXml(xml);
        // Only children of other names are logged.
        const bool unknownChild =
            QByteArray(QTest::currentDataTag()) == "known and unknown children";
        // Blank, broken and cut-off documents must fail without a message; an unknown child is
        // logged yet does not spoil the record.
        QCOMPARE(log.lines(), unknownChild ? QStringList{"Unknown tag: channel"} : QStringList{});
        QCOMPARE(grade.has_value(), hasRecord);
        if (grade) {
            QCOMPARE(grade->description(), description);
            // A <level> child fills the third printed field and not levelVersion, which the
            // description does not show.
            QVERIFY(grade->levelVersion.isNull());
        }
    }

    void versionFileWithoutBytes() {
        LogLines log;
        // Both inputs are refused, but the log tells them apart: "<>" for empty bytes and "(null)"
        // for null ones.
        QVERIFY(!KivAppGradeResp::parseXml(QByteArray("")).has_value());
        QVERIFY(!KivAppGradeResp::parseXml(QByteArray()).has_value());
        QCOMPARE(log.lines(),
                 (QStringList{"invalid param. data: <>", "invalid param. data: (null)"}));
    }

    void versionRecordFromDictionary() {
        // The number 2048 is read as text, and a null desc stays null here, where UserInfoReq
        // turns a null birthday into an empty text.
        const KivAppGradeResp g(answer(R"({"version":"3.0","size":2048,"desc":null})"));
        QCOMPARE(g.description(), QString("[3.0,(null),(null),2048,(null),(null)]"));
    }
};

// The class has Q_OBJECT inside a .cpp, so moc's output must be included after its definition.
VUZ_TEST_MAIN(TestAccountRecords)
#include "tst_AccountRecords.moc"
