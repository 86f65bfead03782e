/*
 * Tests how HttpConnection keeps track of its requests by tag, reports to its callback object and
 * counts the failures of an administrator session. Three kinds of peer drive it: the simulator
 * answers, the silent peer leaves requests in flight until they time out or are cancelled, and
 * refusing URLs fail quickly. The network type, the timeout variable, the signed-in session and
 * the failure counter outlive a single test. For this reason init and cleanup restore the first
 * three, and the tests that read the counter begin with resetAdminCounter.
 */
#include "support/TestMain.h"

#include "ApiTestSupport.h"
#include "api/HttpConnection.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"

using apitest::RecordingDelegate;
using platform::NetworkMonitor;

namespace {

// "2003x5,7000x2" -> five requests of tag 2003, then two of tag 7000.
QList<qint64> tagsFrom(const QString& list) {
    QList<qint64> tags;
    // Skipping empty parts makes an empty text give an empty list, which the offline row uses to
    // say that nothing remains.
    for (const QString& part : list.split(u',', Qt::SkipEmptyParts)) {
        // Each part needs its "x" and a count, since the second piece is read without a check:
        // "7000x2" gives "7000" and "2".
        const QStringList pieces = part.split(u'x');
        for (int i = 0; i < pieces.at(1).toInt(); ++i)
            tags.append(pieces.at(0).toLongLong());
    }
    return tags;
}

// A callback object that takes answers only and leaves networkNotAvailable
// to the default.
class AnswersOnlyDelegate : public ConnectionDelegate {
public:
    // Both callbacks feed one counter, because the test using this class only asks whether
    // anything arrived at all.
    void connectionSucessed(const platform::HttpRequest&) override { ++finished; }
    void connectionFailed(const platform::HttpRequest&) override { ++finished; }
    int finished = 0;
};

} // namespace

class TestHttpConnection : public QObject {
    Q_OBJECT

    apitest::SimHarness harness_;
    apitest::SilentPeer silent_;

    QString routerUrl() const {
        return QStringLiteral("http://%1/fcloud/1.0/router").arg(harness_.routerAddress());
    }

    // Brings the process-wide counter back to 0 through a success.
    void resetAdminCounter() {
        // Signing in comes first, as the counter follows administrator sessions; the answered
        // request after it then sets the count to 0.
        vuztest::signInAdmin(harness_.sim);
        HttpConnection client;
        RecordingDelegate delegate;
        client.setCallBack(&delegate);
        QVERIFY(client.get(routerUrl(), {{"method", "router_status"}}, 2005, {}));
        QTRY_COMPARE(delegate.finished(), 1);
        QCOMPARE(HttpConnection::adminFailureCount(), qint64(0));
    }

    // Fails n requests at once, each refused by a port of its own (with a tag
    // that is never pruned).
    void failRequests(HttpConnection& client, RecordingDelegate& delegate, int n,
                      const QString& method = QStringLiteral("router_status")) {
        // Counting from the present size lets a test call this repeatedly with one delegate: after
        // 7 failures, a call for 7 more waits until there are 14.
        const qsizetype before = delegate.failures.size();
        for (const QString& url : apitest::refusingUrls(n))
            QVERIFY(client.get(url, {{"method", method}}, 2011, {}));
        QTRY_COMPARE(delegate.failures.size(), before + n);
    }

private slots:
    void initTestCase() { QVERIFY2(harness_.start(), qPrintable(harness_.sim.error())); }
    void init() {
        harness_.resetEnv();
        qunsetenv("VUZ_NET_TIMEOUT");
    }
    // Qt Test runs this after a failed test as well, so a test that stops while offline does not
    // leave the next one without a network.
    void cleanup() {
        NetworkMonitor::instance().setType(NetworkMonitor::WiFi);
        qunsetenv("VUZ_NET_TIMEOUT");
    }

    // Together the rows fix the rule: a GET that finds seven or more requests in flight drops a
    // tag that has five or more of them, and the total is counted again before the next tag. The
    // request 9999 is the one being sent, so it appears in what remains whenever it went out.
    void pilesOfPollsArePruned_data() {
        QTest::addColumn<QString>("inFlight");
        QTest::addColumn<bool>("isPost");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("remaining");

        // Seven are in flight and 2003 has five of them, so those go; the two of 7000 stay and the
        // new request makes three.
        QTest::newRow("five discoveries of seven go")
            << "2003x5,7000x2" << false << false << "7000x2,9999x1";
        // Seven in flight is enough to look for a pile, but the largest tag has four.
        QTest::newRow("no tag reaches five")
            << "2003x4,2005x3" << false << false << "2003x4,2005x3,9999x1";
        QTest::newRow("eight relayed polls all go") << "3003x8" << false << false << "9999x1";
        // Ten are in flight. Dropping the five of 2003 leaves five, which is below seven, so 2005
        // stays although it also has five.
        QTest::newRow("recounted between tags")
            << "2003x5,2005x5" << false << false << "2005x5,9999x1";
        // The tag has more than five, but the total of six is one short.
        QTest::newRow("six in flight prune nothing")
            << "2003x6" << false << false << "2003x6,9999x1";
        QTest::newRow("a POST never prunes") << "3003x8" << true << false << "3003x8,9999x1";
        // The refused GET has already dropped the old polls and adds nothing itself, so the list
        // ends up empty.
        QTest::newRow("pruning comes before the network check") << "3003x8" << false << true << "";
    }
    void pilesOfPollsArePruned() {
        QFETCH(QString, inFlight);
        QFETCH(bool, isPost);
        QFETCH(bool, offline);
        QFETCH(QString, remaining);

        HttpConnection client;
        RecordingDelegate delegate;
        client.setCallBack(&delegate);
        // Set up with POSTs, which never prune.
        for (qint64 tag : tagsFrom(inFlight))
            QVERIFY(client.post(silent_.url(), QByteArray("{}"), {{"method", "poll"}}, tag, {}));
        QCOMPARE(client.requestCount(), int(tagsFrom(inFlight).size()));
        if (offline)
            NetworkMonitor::instance().setType(NetworkMonitor::None);
        // Tag 9999 occurs in no inFlight column, so the new request can be told from those set up
        // before.
        const bool sent = isPost ? client.post(silent_.url(), QByteArray("{}"), {}, 9999, {})
                                 : client.get(silent_.url(), {{"method", "poll"}}, 9999, {});
        QCOMPARE(sent, !offline);

        const QList<qint64> expected = tagsFrom(remaining);
        QCOMPARE(client.requestCount(), int(expected.size()));
        // Names each tag used in the rows, so that pruned tags are checked for a count of 0 too. A
        // row with a new tag needs it added here.
        for (qint64 tag : {2003, 2005, 3003, 7000, 9999})
            QCOMPARE(client.requestCountWithTag(tag), int(expected.count(tag)));
        // Pruned requests are cancelled, not failed.
        QTest::qWait(50);
        // The wait gives a late callback time to show up before the count is read.
        QCOMPARE(delegate.finished(), 0);
        client.cancelAllRequest();
    }

    void cancelledTagIsNeverAnswered() {
        // Shortens the timeout so that a request to the silent peer ends within the time
        // QTRY_COMPARE waits.
        qputenv("VUZ_NET_TIMEOUT", "1");
        HttpConnection client;
        RecordingDelegate delegate;
        client.setCallBack(&delegate);
        QVERIFY(client.get(silent_.url(), {{"method", "a"}}, 2011, {}));
        QVERIFY(client.post(silent_.url(), QVariantMap{{"k", "v"}}, {}, 2011, {}));
        QVERIFY(client.get(silent_.url(), {{"method", "b"}}, 2013, {}));
        // Takes the GET and the POST together, since both carry tag 2011, and leaves 2013 alone.
        client.cancelRequestWithTag(2011);
        QCOMPARE(client.requestCount(), 1);
        // The survivor times out; the cancelled ones never report anything.
        QTRY_COMPARE(delegate.finished(), 1);
        QCOMPARE(delegate.failedTags(), QList<qint64>{2013});
        QVERIFY(delegate.failures[0].timedOut);
        QTest::qWait(200);
        QCOMPARE(delegate.finished(), 1);
        QCOMPARE(client.requestCount(), 0);
    }

    // Covers both orders of destruction: first the client goes while its callback object lives on,
    // then the callback object goes while its client still has a request in flight.
    void droppedClientAndCallbackHearNothing() {
        qputenv("VUZ_NET_TIMEOUT", "1");
        RecordingDelegate survivor;
        {
            auto* client = new HttpConnection;
            client->setCallBack(&survivor);
            QVERIFY(client->get(silent_.url(), {{"method", "a"}}, 2005, {}));
            delete client;
        }
        HttpConnection client;
        auto* gone = new RecordingDelegate;
        client.setCallBack(gone);
        QVERIFY(client.get(silent_.url(), {{"method", "a"}}, 2005, {}));
        delete gone;
        QCOMPARE(client.callBack(), nullptr);
        // Without a callback object the request still runs to its timeout, and it must leave the
        // client's list even though there is nobody to tell.
        QTRY_COMPARE(client.requestCount(), 0);
        QCOMPARE(survivor.finished(), 0);
    }

    // Runs the same refusals with a callback object that overrides networkNotAvailable and with
    // one that does not, to show that overriding it is optional.
    void noNetworkRefusesAndTellsTheCallbackObject_data() {
        QTest::addColumn<bool>("overrides");
        QTest::newRow("overrides the callback") << true;
        QTest::newRow("keeps the default") << false;
    }
    void noNetworkRefusesAndTellsTheCallbackObject() {
        QFETCH(bool, overrides);
        NetworkMonitor::instance().setType(NetworkMonitor::None);
        QCOMPARE(HttpConnection::getNetState(), 0);
        QStringList lines;
        WeLog::setSink([&lines](const QString& line) { lines.append(line); });
        HttpConnection client;
        RecordingDelegate delegate;
        AnswersOnlyDelegate answersOnly;
        // The cast gives both branches the common base type; two unrelated derived pointers would
        // not compile in one conditional expression.
        client.setCallBack(overrides ? static_cast<ConnectionDelegate*>(&delegate) : &answersOnly);
        QVERIFY(!client.get(routerUrl(), {{"method", "router_status"}}, 2005, {}));
        QCOMPARE(delegate.noNetwork, overrides ? 1 : 0);
        QVERIFY(!client.post(routerUrl(), QByteArray("{}"), {{"method", "x"}}, 2060, {}));
        QCOMPARE(delegate.noNetwork, overrides ? 2 : 0);
        WeLog::setSink(nullptr);
        // One line for the refused GET and one for the refused POST. The text says that the
        // network cannot be reached.
        QCOMPARE(lines.filter(QStringLiteral("无法连接到网络")).size(), 2);
        QCOMPARE(client.requestCount(), 0);
        QTest::qWait(50);
        QCOMPARE(delegate.finished(), 0);
        QCOMPARE(answersOnly.finished, 0);
        // The refusal happens before anything is sent, so the simulator has seen no request.
        QCOMPARE(harness_.sim.log().count(), 0);
    }

    // The states are 0 for no usable network, 1 for cellular and 2 for WiFi.
    void netStateFollowsTheNetworkType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("state");
        QTest::newRow("none") << int(NetworkMonitor::None) << 0;
        QTest::newRow("no indicator") << int(NetworkMonitor::NoIndicator) << 0;
        QTest::newRow("2G") << int(NetworkMonitor::Cellular2G) << 1;
        QTest::newRow("4G") << int(NetworkMonitor::Cellular4G) << 1;
        // Passed as a bare number to show that this code counts as no network, even though
        // cellular types give 1.
        QTest::newRow("code 4") << 4 << 0;
        QTest::newRow("wifi") << int(NetworkMonitor::WiFi) << 2;
    }
    void netStateFollowsTheNetworkType() {
        QFETCH(int, type);
        QFETCH(int, state);
        NetworkMonitor::instance().setType(type);
        QCOMPARE(HttpConnection::getNetState(), state);
    }

    // Sends one request that is answered with 404 and one that times out. The 404 must arrive as
    // an answer, and the tag and userInfo tell which request each callback belongs to.
    void answersAndFailuresArriveWithTheirRequest() {
        qputenv("VUZ_NET_TIMEOUT", "1");
        HttpConnection client;
        RecordingDelegate delegate;
        client.setCallBack(&delegate);
        harness_.sim.faults().set("router_status", sim::Fault::status(404).once());
        QVERIFY(client.get(routerUrl(), {{"method", "router_status"}}, 2005, {{"n", 1}}));
        QVERIFY(client.get(silent_.url(), {{"method", "router_status"}}, 2049, {{"n", 2}}));
        QTRY_COMPARE(delegate.finished(), 2);
        QCOMPARE(delegate.answers.size(), 1);
        QCOMPARE(delegate.answers[0].statusCode, 404);
        QCOMPARE(delegate.answers[0].userInfo.value("n").toInt(), 1);
        QCOMPARE(delegate.failures[0].tag, qint64(2049));
        QVERIFY(delegate.failures[0].timedOut);
        QCOMPARE(client.requestCount(), 0);
    }

    // The counter is shared by the process, so the test starts from a known 0. It then walks
    // through 7, 0, 7, 8 and 10 and checks at each stage whether the session's token is still
    // there.
    void administratorSessionEndsAtExactlyEightFailures() {
        resetAdminCounter();
        HttpConnection client;
        RecordingDelegate delegate;
        client.setCallBack(&delegate);

        // Seven, a success, seven more: never eight in a row.
        failRequests(client, delegate, 7);
        QCOMPARE(HttpConnection::adminFailureCount(), qint64(7));
        QVERIFY(client.get(routerUrl(), {{"method", "router_status"}}, 2005, {}));
        QTRY_COMPARE(delegate.answers.size(), 1);
        QCOMPARE(HttpConnection::adminFailureCount(), qint64(0));
        failRequests(client, delegate, 7);
        // Fourteen failures have happened by now, but the success between them started the count
        // again, so the token is kept.
        QVERIFY(!Env::sharedEnv().token().isEmpty());

        // Discovery failures do not count.
        failRequests(client, delegate, 3, QStringLiteral("discovery"));
        QCOMPARE(HttpConnection::adminFailureCount(), qint64(7));
        QVERIFY(!Env::sharedEnv().token().isEmpty());

        // The eighth counted failure in a row. It empties the token, but the environment still
        // reports an administrator.
        failRequests(client, delegate, 1);
        QCOMPARE(HttpConnection::adminFailureCount(), qint64(8));
        QVERIFY(Env::sharedEnv().token().isEmpty());
        QVERIFY(Env::sharedEnv().isAdmin());

        // A new session survives the ninth and tenth failure.
        const QString fresh = harness_.sim.router().newAdminToken();
        Env::sharedEnv().updateObject(fresh, SettingsKeys::kAdminAccessToken);
        // The token is dropped when the count is exactly 8, not from 8 upwards; otherwise the
        // failures 9 and 10 would end the new session as well.
        failRequests(client, delegate, 2);
        QCOMPARE(HttpConnection::adminFailureCount(), qint64(10));
        QCOMPARE(Env::sharedEnv().token(), fresh);
        // Leaves the shared counter at 0 for the tests that follow.
        resetAdminCounter();
    }

    void cloudUserFailuresAreNotCounted() {
        resetAdminCounter();
        // resetAdminCounter has signed in an administrator, so the environment is reset before the
        // cloud user signs in.
        harness_.resetEnv();
        vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount(), {.atHome = true});
        HttpConnection client;
        RecordingDelegate delegate;
        client.setCallBack(&delegate);
        // Nine is one more than would end an administrator session, so a counted failure would
        // show in both checks below.
        failRequests(client, delegate, 9);
        QCOMPARE(HttpConnection::adminFailureCount(), qint64(0));
        QVERIFY(!Env::sharedEnv().token().isEmpty());
    }
};

VUZ_TEST_MAIN(TestHttpConnection)
#include "tst_HttpConnection.moc"
