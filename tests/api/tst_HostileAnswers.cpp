/*
 * Sends real HTTP requests over loopback to a misbehaving server and checks that size and time
 * limits end them. HostilePeer waits for a request, writes the chosen head and then a body that is
 * endless, trickled or fixed. The first group of tests calls HttpClient directly and gathers the
 * callbacks in an Outcome; the later ones go through HttpConnection, with limits taken from
 * environment variables and results kept by a RecordingDelegate. The peer runs in the test's own
 * thread, so it makes progress only while the event loop turns, which is why results are awaited
 * with the QTRY macros. The environment is cleared around each test because it is shared by the
 * whole process.
 */
#include "support/TestMain.h"

#include "ApiTestSupport.h"
#include "api/HttpConnection.h"
#include "core/WeLog.h"
#include "platform/network/HttpClient.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <zlib.h>

using apitest::RecordingDelegate;
using platform::HttpClient;
using platform::HttpRequest;

namespace {

// A peer that answers every request the way a hostile or broken server
// would: a head of its choosing, then a body that is endless, trickled or
// fixed. It counts what it managed to hand to the connection.
class HostilePeer : public QTcpServer {
public:
    // Endless writes for as long as the client stays connected, Trickle sends one byte per timer
    // tick, and Fixed sends its bytes and then closes.
    enum class Body { Endless, Trickle, Fixed };

    HostilePeer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                serve(socket);
        });
        // No port is given, so the system picks a free one. url() therefore gives a usable address
        // only after this call.
        listen(QHostAddress::LocalHost);
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/x").arg(serverPort()); }

    // Without a Content-Length the body ends when the connection closes, so a client cannot know
    // the size in advance.
    QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    Body body = Body::Fixed;
    QByteArray fixed;
    int trickleMs = 50;

    // Counts bytes passed on to the system, head included. Some may still sit in socket buffers,
    // so this can exceed what the client has read.
    qint64 written = 0;
    bool clientClosed = false;

private:
    void serve(QTcpSocket* socket) {
        socket->setParent(this);
        // The request may arrive in several pieces. The shared buffer lives as long as the lambda
        // that collects them.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 n) { written += n; });
        connect(socket, &QTcpSocket::disconnected, this, [this] { clientClosed = true; });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n") || request->isNull())
                return;
            // Emptied so that another request on the same connection must bring its own blank line
            // before it is answered.
            request->clear();
            socket->write(head);
            answer(socket);
        });
    }

    void answer(QTcpSocket* socket) {
        switch (body) {
        case Body::Fixed:
            socket->write(fixed);
            // Closes only after the queued bytes are written, so the fixed body is not cut short.
            socket->disconnectFromHost();
            break;
        case Body::Endless: {
            // Keeps a little queued, so that what was written is what the
            // other side took in (plus the system's buffers).
            auto more = [socket] {
                static const QByteArray zeros(64 * 1024, '0');
                // write() merely queues, so without the cap this loop would not end while
                // connected. Starting from an empty queue it adds four blocks of 64 KiB and stops
                // at 256 KiB.
                while (socket->state() == QAbstractSocket::ConnectedState &&
                       socket->bytesToWrite() < 256 * 1024)
                    socket->write(zeros);
            };
            // Each time the system takes some bytes, the queue is topped up again. The stream thus
            // runs at the speed of the reader.
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            break;
        }
        case Body::Trickle: {
            // The socket owns the timer, so the trickle ends when the socket is destroyed.
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] {
                if (socket->state() == QAbstractSocket::ConnectedState)
                    socket->write("0");
            });
            timer->start(trickleMs);
            break;
        }
        }
    }
};

// gzip data that inflates to the given number of zero bytes.
QByteArray gzipOfZeros(qint64 size) {
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const QByteArray chunk(1024 * 1024, '\0');
    QByteArray out;
    char buffer[64 * 1024];
    // One chunk of zeros is fed again and again, so the full size is never held in memory. The
    // size must be above zero: otherwise the loop does not run and the result is empty.
    for (qint64 left = size; left > 0 || zs.avail_in > 0;) {
        if (zs.avail_in == 0) {
            const qint64 n = std::min<qint64>(left, chunk.size());
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData()));
            zs.avail_in = uInt(n);
            left -= n;
        }
        // left has already been lowered for the chunk now being fed, so the last chunk gets
        // Z_FINISH. For 256 MiB that means 255 chunks without a flush and one that ends the
        // stream.
        const int flush = left > 0 ? Z_NO_FLUSH : Z_FINISH;
        // A completely filled buffer means deflate may have more to give, so it is called again.
        // Spare room means the input is used up and, with Z_FINISH, that the stream is complete.
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buffer);
            zs.avail_out = sizeof buffer;
            deflate(&zs, flush);
            out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
}

// The callbacks write here through a reference, so an Outcome must outlive its request. Counters
// are used because they would reveal a request that reports twice.
struct Outcome {
    int answers = 0;
    int failures = 0;
    HttpRequest last;
};

} // namespace

class TestHostileAnswers : public QObject {
    Q_OBJECT

    static void startInto(const HttpRequest& request, Outcome& outcome) {
        // A failed check returns from this helper alone. The calling test goes on and then fails
        // at its own wait.
        QVERIFY(HttpClient::start(
            request,
            [&outcome](const HttpRequest& r) {
                ++outcome.answers;
                outcome.last = r;
            },
            [&outcome](const HttpRequest& r) {
                ++outcome.failures;
                outcome.last = r;
            }));
    }

    static void clearSettings() {
        for (const char* name : {"VUZ_NET_TIMEOUT", "VUZ_NET_DEADLINE", "VUZ_MAX_COMMAND_ANSWER",
                                 "VUZ_MAX_PICTURE_ANSWER", "VUZ_MAX_VERSION_FILE"})
            qunsetenv(name);
    }

private slots:
    // Clearing here as well as in cleanup() keeps out values set in the environment before the
    // program started.
    void init() {
        clearSettings();
        platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
    }
    void cleanup() { clearSettings(); }

    // However an oversized answer comes, reading stops soon after the limit
    // and the request fails; the peer cannot push much more than the limit
    // plus what the system's socket buffers hold.
    void oversizedAnswersFailAndStopBeingRead_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("length announced")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 200000000\r\n\r\n");
        QTest::newRow("no length, until the peer closes")
            << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        // The limit holds for error answers too: a long error page must not be read to its end.
        QTest::newRow("error status")
            << QByteArray("HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\n\r\n");
    }
    void oversizedAnswersFailAndStopBeingRead() {
        QFETCH(QByteArray, head);
        HostilePeer peer;
        peer.head = head;
        peer.body = HostilePeer::Body::Endless;
        HttpRequest request;
        request.url = QUrl(peer.url());
        // This is 1048576 bytes, the number that the error text is searched for below.
        request.maxResponseBytes = 1024 * 1024;
        Outcome outcome;
        startInto(request, outcome);
        QTRY_COMPARE_WITH_TIMEOUT(outcome.failures, 1, 20000);
        QCOMPARE(outcome.answers, 0);
        QVERIFY(outcome.last.tooLarge);
        QVERIFY(!outcome.last.timedOut);
        // The peer did send a status line, but a dropped answer shows neither its status nor the
        // part of the body already read.
        QCOMPARE(outcome.last.statusCode, 0);
        QVERIFY(outcome.last.responseData.isEmpty());
        QVERIFY2(outcome.last.errorString.contains("1048576"),
                 qPrintable(outcome.last.errorString));
        // Reporting the failure is not enough; the connection has to be closed, or the peer could
        // go on sending.
        QTRY_VERIFY(peer.clientClosed);
        // 64 MiB leaves ample room for socket buffers above the 1 MiB limit, yet is far below the
        // 200000000 bytes one row announces.
        QVERIFY2(peer.written < 64 * 1024 * 1024, qPrintable(QString::number(peer.written)));
    }

    // An answer at the limit is taken whole.
    void answerAtTheLimitIsTaken() {
        HostilePeer peer;
        peer.fixed = QByteArray(1000, 'x');
        peer.head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n";
        HttpRequest request;
        request.url = QUrl(peer.url());
        // Body and limit are both 1000 bytes, so this fails if the limit itself is treated as too
        // large.
        request.maxResponseBytes = 1000;
        Outcome outcome;
        startInto(request, outcome);
        QTRY_COMPARE(outcome.answers, 1);
        QCOMPARE(outcome.last.responseData, peer.fixed);
    }

    // One byte now and then keeps the inactivity limit from ever firing; the
    // deadline ends the request anyway.
    void trickledAnswerMeetsItsDeadline() {
        HostilePeer peer;
        // At one byte per 50 ms the announced 100000 bytes would take 5000 seconds, so the answer
        // cannot complete before a limit ends it.
        peer.head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
        peer.body = HostilePeer::Body::Trickle;
        peer.trickleMs = 50;
        HttpRequest request;
        request.url = QUrl(peer.url());
        // The trickle comes many times per inactivity limit, so only a stall
        // of the whole process could let that limit fire first.
        request.timeoutMs = 2000;
        request.deadlineMs = 3000;
        Outcome outcome;
        QElapsedTimer clock;
        clock.start();
        startInto(request, outcome);
        QTRY_COMPARE_WITH_TIMEOUT(outcome.failures, 1, 20000);
        // It outlived the inactivity limit: only the deadline could end it.
        QVERIFY(clock.elapsed() > request.timeoutMs);
        QVERIFY(outcome.last.timedOut);
        // Passing the deadline sets both flags; deadlinePassed is the one that names the cause.
        QVERIFY(outcome.last.deadlinePassed);
        QTRY_VERIFY(peer.clientClosed);
    }

    // A compressed body is never inflated behind the caller's back: it comes
    // as sent, within the limit.
    void compressionBombStaysCompressed() {
        HostilePeer peer;
        peer.fixed = gzipOfZeros(qint64(256) << 20);
        // Makes sure the sent form is well below the 4 MiB limit used below, while its 256 MiB of
        // content is far above it. Inflating the body would therefore break the limit or change
        // the data compared.
        QVERIFY(peer.fixed.size() < 1024 * 1024);
        peer.head = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                    QByteArray::number(peer.fixed.size()) + "\r\nConnection: close\r\n\r\n";
        // The result must be the same whether the caller sets no headers or asks for gzip itself.
        for (const QVariantMap& headers :
             {QVariantMap(), QVariantMap{{"Accept-Encoding", "gzip, deflate"}}}) {
            HttpRequest request;
            request.url = QUrl(peer.url());
            request.requestHeaders = headers;
            request.maxResponseBytes = 4 * 1024 * 1024;
            Outcome outcome;
            startInto(request, outcome);
            // Waits for either result, so a failure shows at the next check instead of after the
            // full 20 seconds.
            QTRY_COMPARE_WITH_TIMEOUT(outcome.answers + outcome.failures, 1, 20000);
            QCOMPARE(outcome.answers, 1);
            QCOMPARE(outcome.last.responseData, peer.fixed);
        }
    }

    // Through the API client the limits are settings: one per kind of answer,
    // and the overall deadline; a request past them fails as a transport
    // failure and says why in the log.
    void apiAnswersAreCappedByKind_data() {
        QTest::addColumn<qint64>("tag");
        QTest::addColumn<int>("limit");
        // The tag passed to get() decides which limit applies. The three limits differ, so a tag
        // put under the wrong kind is noticed.
        QTest::newRow("local command") << qint64(2005) << 1000;
        QTest::newRow("relayed command") << qint64(3003) << 1000;
        QTest::newRow("account call") << qint64(1003) << 1000;
        QTest::newRow("verification picture") << qint64(1006) << 2000;
        QTest::newRow("thumbnail") << qint64(2038) << 2000;
        QTest::newRow("portrait") << qint64(2076) << 2000;
        QTest::newRow("router app logo") << qint64(3059) << 2000;
        QTest::newRow("version file") << qint64(3075) << 3000;
    }
    void apiAnswersAreCappedByKind() {
        QFETCH(qint64, tag);
        QFETCH(int, limit);
        qputenv("VUZ_MAX_COMMAND_ANSWER", "1000");
        qputenv("VUZ_MAX_PICTURE_ANSWER", "2000");
        qputenv("VUZ_MAX_VERSION_FILE", "3000");
        QStringList lines;
        WeLog::setSink([&lines](const QString& line) { lines.append(line); });
        // Tries both sides of the border: with a limit of 1000, a body of 1000 bytes is delivered
        // and one of 1001 is dropped. The head gives no length, so the excess shows only as the
        // bytes arrive.
        for (int size : {limit, limit + 1}) {
            HostilePeer peer;
            peer.fixed = QByteArray(size, 'x');
            peer.head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
            HttpConnection client;
            RecordingDelegate delegate;
            client.setCallBack(&delegate);
            QVERIFY(client.get(peer.url(), {}, tag, {}));
            QTRY_COMPARE(delegate.finished(), 1);
            if (size == limit) {
                QCOMPARE(delegate.answers.size(), 1);
                QCOMPARE(delegate.answers.first().responseData.size(), limit);
            } else {
                QCOMPARE(delegate.failures.size(), 1);
                QVERIFY(delegate.failures.first().tooLarge);
            }
        }
        // The sink refers to the local list, so it is taken out once both rounds are over.
        WeLog::setSink(nullptr);
        const QStringList dropped = lines.filter("is larger than");
        // One line for two requests: the answer at the limit must not be logged as too large.
        QCOMPARE(dropped.size(), 1);
        // The match stops before the port, which differs from one peer to the next.
        QVERIFY(dropped.first().contains(
            QStringLiteral("answer of tag %1 from http://127.0.0.1:").arg(tag)));
        QVERIFY(dropped.first().contains(QStringLiteral("larger than %1 bytes").arg(limit)));
    }

    void apiRequestsMeetTheDeadlineSetting() {
        // The settings are in seconds: the deadline of 3 appears as 3000 ms in the log line below.
        // A byte every 100 ms keeps the 2 second inactivity limit from ending the request first.
        qputenv("VUZ_NET_TIMEOUT", "2");
        qputenv("VUZ_NET_DEADLINE", "3");
        HostilePeer peer;
        peer.head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
        peer.body = HostilePeer::Body::Trickle;
        peer.trickleMs = 100;
        QStringList lines;
        WeLog::setSink([&lines](const QString& line) { lines.append(line); });
        HttpConnection client;
        RecordingDelegate delegate;
        client.setCallBack(&delegate);
        QVERIFY(client.get(peer.url(), {}, 2005, {}));
        QTRY_COMPARE_WITH_TIMEOUT(delegate.failures.size(), 1, 20000);
        WeLog::setSink(nullptr);
        QVERIFY(delegate.failures.first().deadlinePassed);
        QVERIFY2(lines.filter("took more than 3000 ms: dropped as a transport failure").size() == 1,
                 qPrintable(lines.join('\n')));
    }
};

VUZ_TEST_MAIN(TestHostileAnswers)
#include "tst_HostileAnswers.moc"
