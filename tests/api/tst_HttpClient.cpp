/*
 * Exercises HttpClient against a simulator owned by the test class: the simulator's log shows what
 * went out, and the callbacks show what came back. The simulator starts once for the class, while
 * its log and faults are cleared before each test, so a log entry belongs to the test that reads
 * it. Tests of the asynchronous path go through startInto, spin the event loop until one callback
 * has been counted, and then check whether it was an answer or a failure. The blocking path,
 * perform, returns the finished request instead of calling back.
 */
#include "support/TestMain.h"

#include "platform/network/HttpClient.h"
#include "sim/Simulator.h"

#include <QPointer>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpTask;

namespace {

// Counters instead of a flag: a request reported to both callbacks, or twice to one, by the time
// of the check gives a sum of 2 and not the expected 1.
struct Outcome {
    int answers = 0;
    int failures = 0;
    HttpRequest last;
};

} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT

    sim::Simulator sim_;

    // Host and port are read from the simulator on each call, so it must have been started before
    // a URL is built.
    QUrl routerUrl(const QString& leaf = QStringLiteral("router")) const {
        QUrl url;
        url.setScheme("http");
        url.setHost(sim_.host());
        url.setPort(sim_.routerPort());
        url.setPath("/fcloud/1.0/" + leaf);
        return url;
    }
    // The path must begin with a slash, because QUrl treats a URL with a host and a relative path
    // as invalid.
    QUrl cloudUrl(const QString& path) const {
        QUrl url;
        url.setScheme("https");
        url.setHost(sim_.host());
        url.setPort(sim_.cloudHttpsPort());
        url.setPath(path);
        return url;
    }
    // Both callbacks keep a reference to the outcome, so it has to outlive the request or the
    // request has to be cancelled first. The result is null when the client refuses the request,
    // which is why callers wrap it in QVERIFY.
    static HttpTask* startInto(const HttpRequest& request, Outcome& outcome) {
        return HttpClient::start(
            request,
            [&outcome](const HttpRequest& r) {
                ++outcome.answers;
                outcome.last = r;
            },
            [&outcome](const HttpRequest& r) {
                ++outcome.failures;
                outcome.last = r;
            });
    }

private slots:
    void initTestCase() {
        sim::SimConfig config;
        config.cipherKeyString = "0123456789abcdef0123456789abcdefX";
        config.cipherIv = "12345678";
        QVERIFY2(sim_.start(config), qPrintable(sim_.error()));
        HttpClient::setExtraCaFile(sim_.caFile());
    }
    void init() {
        sim_.log().clear();
        sim_.faults().clear();
        // The setting is static and so shared by the whole process; it is put back before each
        // test to keep tests independent of their order.
        HttpClient::setExtraCaFile(sim_.caFile());
    }
    void cleanupTestCase() { sim_.stop(); }

    void sendsExactlyWhatItIsGiven_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::newRow("get") << QByteArray("GET") << QByteArray() << QString();
        QTest::newRow("post json") << QByteArray("POST") << QByteArray(R"({"a":"1"})") << QString();
        // The length is given because the first byte is zero: built from the pointer alone, the
        // array would end there and be empty.
        QTest::newRow("post bytes")
            << QByteArray("POST") << QByteArray("\x00\x01raw", 5) << QString();
        QTest::newRow("asked type")
            << QByteArray("POST") << QByteArray("x") << QStringLiteral("image/jpeg");
    }
    // Sends each row and compares the two ends: tag and userInfo must come back with the answer,
    // while verb, path, body and headers must reach the simulator unchanged. An empty contentType
    // means that no such header is set, and then none may arrive.
    void sendsExactlyWhatItIsGiven() {
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        HttpRequest request;
        request.url = routerUrl();
        request.verb = verb;
        request.body = body;
        request.tag = 2005;
        request.userInfo = {{"k", "v"}};
        // A command of the verb, so that the router answers rather than refuses it.
        const QString command = verb == "GET" ? "router_status" : "update_router_name";
        request.requestHeaders = {{"method", command}, {"access_token", "tok"}};
        if (!contentType.isEmpty())
            request.requestHeaders.insert("Content-Type", contentType);
        Outcome outcome;
        QVERIFY(startInto(request, outcome));
        // The callbacks need a running event loop. QTRY_COMPARE turns it until the sum is 1 or its
        // default five seconds are over.
        QTRY_COMPARE(outcome.answers + outcome.failures, 1);
        QCOMPARE(outcome.answers, 1);
        QCOMPARE(outcome.last.tag, qint64(2005));
        QCOMPARE(outcome.last.userInfo.value("k").toString(), QStringLiteral("v"));
        QCOMPARE(outcome.last.statusCode, 200);

        const sim::ReceivedRequest got = sim_.log().last();
        QCOMPARE(got.verb, QString::fromLatin1(verb));
        QCOMPARE(got.path, QStringLiteral("/fcloud/1.0/router"));
        QCOMPARE(got.body, body);
        QCOMPARE(got.header("method"), command);
        QCOMPARE(got.header("access_token"), QStringLiteral("tok"));
        // Nothing the issuer did not ask for that would change how a peer reads the body.
        QCOMPARE(got.header("Content-Type"), contentType.isEmpty() ? QString() : contentType);
        // Rules out this exact value alone; another encoding, or no header, passes.
        QVERIFY(got.header("Accept-Encoding") != QStringLiteral("gzip, deflate"));
    }

    void errorStatusIsAnAnswerAndBrokenConnectionIsAFailure() {
        HttpRequest request;
        request.url = routerUrl();
        request.requestHeaders = {{"method", "router_status"}};

        // A refusal is an answer whatever family Qt files its status under.
        for (const int status : {400, 404, 500}) {
            // The fault is keyed by the value sent in the method header and is used up by one
            // request, so each round sets its own.
            sim_.faults().set("router_status", sim::Fault::status(status).once());
            // Needs to be new in each round: with the count of the round before, the wait below
            // would be satisfied at once.
            Outcome outcome;
            QVERIFY(startInto(request, outcome));
            QTRY_COMPARE(outcome.answers + outcome.failures, 1);
            QCOMPARE(outcome.answers, 1);
            QCOMPARE(outcome.last.statusCode, status);
        }

        // Every try is dropped: the client may resend an idempotent request once on a
        // connection it reused, and that retry must not find a healthy peer.
        sim_.faults().set("router_status", sim::Fault::dropped());
        Outcome dropped;
        QVERIFY(startInto(request, dropped));
        QTRY_COMPARE(dropped.answers + dropped.failures, 1);
        sim_.faults().clear();
        QCOMPARE(dropped.failures, 1);
        // Without an answer the status stays 0 and the response text is null, not merely empty, so
        // a caller can tell this from an answer with no body.
        QCOMPARE(dropped.last.statusCode, 0);
        QVERIFY(dropped.last.responseString().isNull());
    }

    void silentPeerTimesOut() {
        // The peer waits 5000 ms and the client 200 ms, so the timeout comes first by a wide
        // margin.
        sim_.faults().set("router_status", sim::Fault::delay(5000).once());
        HttpRequest request;
        request.url = routerUrl();
        request.requestHeaders = {{"method", "router_status"}};
        request.timeoutMs = 200;
        Outcome outcome;
        QVERIFY(startInto(request, outcome));
        QTRY_COMPARE(outcome.answers + outcome.failures, 1);
        QCOMPARE(outcome.failures, 1);
        QVERIFY(outcome.last.timedOut);
    }

    void cancelledRequestIsNeverHeardOf() {
        // One answer is held back for 300 ms. Whichever of the two requests meets the fault, the
        // wait for the second one is long enough to cover it.
        sim_.faults().set("router_status", sim::Fault::delay(300).once());
        HttpRequest request;
        request.url = routerUrl();
        request.requestHeaders = {{"method", "router_status"}};
        Outcome outcome;
        // QPointer becomes null when the task is deleted, which lets the test see further down
        // that a cancelled task goes away without the caller deleting it.
        QPointer<HttpTask> task = startInto(request, outcome);
        QVERIFY(task);
        task->cancel();
        // A second request on the same road proves the loop ran past the cancelled one.
        Outcome after;
        QVERIFY(startInto(request, after));
        QTRY_COMPARE(after.answers, 1);
        QTRY_VERIFY(!task);
        QCOMPARE(outcome.answers + outcome.failures, 0);
    }

    void unsendableRequestsAreRefused_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("headerValue");
        QTest::newRow("no host") << QUrl("http:///fcloud/1.0/router") << QString("x");
        QTest::newRow("file scheme") << QUrl("file:///etc/passwd") << QString("x");
        QTest::newRow("empty") << QUrl() << QString("x");
        // The URL is well formed in this row, so the line break in the header value is the one
        // reason left to refuse. Sent as it stands, it would end the header and begin another.
        QTest::newRow("header injection")
            << QUrl("http://127.0.0.1:1/fcloud/1.0/router") << QString("x\r\nEvil: 1");
    }
    void unsendableRequestsAreRefused() {
        QFETCH(QUrl, url);
        QFETCH(QString, headerValue);
        HttpRequest request;
        request.url = url;
        request.requestHeaders = {{"method", headerValue}};
        QVERIFY(!HttpClient::start(request));
        // start reports a refusal by returning null, but perform has to return a request, so it
        // reports the same refusal as status 0 with an error text.
        const HttpRequest blocking = HttpClient::perform(request);
        QCOMPARE(blocking.statusCode, 0);
        QVERIFY(!blocking.errorString.isEmpty());
    }

    void httpsTrustsTheExtraAuthorityOnly() {
        HttpRequest request;
        request.url = cloudUrl("/ucloud/https/encrypt/login/logout.do");
        request.requestHeaders = {{"access_token", "none"}};

        Outcome trusted;
        QVERIFY(startInto(request, trusted));
        QTRY_COMPARE(trusted.answers + trusted.failures, 1);
        QCOMPARE(trusted.answers, 1);

        // A peer whose certificate comes from another authority is refused.
        sim::Simulator stranger;
        sim::SimConfig config;
        config.cipherKeyString = "0123456789abcdef0123456789abcdefX";
        config.cipherIv = "12345678";
        QVERIFY2(stranger.start(config), qPrintable(stranger.error()));
        // Host, path and headers stay as they were; with the port alone changed, the certificate
        // behind it decides the result.
        request.url.setPort(stranger.cloudHttpsPort());
        Outcome untrusted;
        QVERIFY(startInto(request, untrusted));
        QTRY_COMPARE(untrusted.answers + untrusted.failures, 1);
        QCOMPARE(untrusted.failures, 1);
        // An empty log shows that the connection ended before the request was handed over, not
        // after the peer had read it.
        QCOMPARE(stranger.log().count(), 0);
    }

    void blockingVariantWorksFromWorkers() {
        HttpRequest request;
        request.url = routerUrl("file");
        request.verb = "POST";
        request.body = "block";
        request.requestHeaders = {{"method", "upload_block"}};
        // The lambda takes a copy, so the worker shares no variable with the test. Meanwhile the
        // test thread keeps its event loop turning in QTRY_VERIFY, and result() is read once the
        // future has finished and no longer blocks.
        auto future = QtConcurrent::run([request] { return HttpClient::perform(request); });
        QTRY_VERIFY(future.isFinished());
        const HttpRequest done = future.result();
        QCOMPARE(done.statusCode, 200);
        QVERIFY(done.responseString().contains("error_code"));
        QCOMPARE(sim_.log().last().body, QByteArray("block"));

        // The same over HTTPS, as the extra authority must also apply to requests made on a worker
        // thread.
        HttpRequest secure;
        secure.url = cloudUrl("/ucloud/https/encrypt/login/logout.do");
        auto secureFuture = QtConcurrent::run([secure] { return HttpClient::perform(secure); });
        QTRY_VERIFY(secureFuture.isFinished());
        QCOMPARE(secureFuture.result().statusCode, 200);
    }
};

VUZ_TEST_MAIN(TestHttpClient)
#include "tst_HttpClient.moc"
