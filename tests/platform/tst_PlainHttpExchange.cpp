/*
 * Runs HttpClient::perform against a real loopback socket whose answers are scripted byte for
 * byte. Each test builds a ScriptedPeer on a port the kernel picks, points a request at that port,
 * and then checks both the returned HttpRequest and the bytes the peer stored. The peer serves on
 * its own thread, taking one scripted reply per connection in list order, while perform blocks the
 * test's thread. A reply can be delayed or trickled out, which is how the time limit and cancel
 * tests hold a request in flight. The peer's destructor ends its thread, so it must outlive the
 * exchange.
 */
#include "support/TestMain.h"

#include "platform/network/HttpClient.h"
#include "platform/system/Cancellation.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using platform::HttpClient;
using platform::HttpRequest;

namespace {

// A peer that answers each connection, one after the other, with scripted
// bytes ("{port}" standing for its own port) after reading the request (its
// head and the body its length announces), then closes it. What each
// connection carried is kept.
class ScriptedPeer {
public:
    struct Reply {
        // When empty, the connection is closed after the request has been read, without a single
        // byte of answer.
        QByteArray bytes;
        // Before answering; cut short when the client hangs up.
        int silentMs = 0;
        // Past the head, the answer's bytes go one at a time this far apart
        // (0: all at once) until the client hangs up.
        int trickleMs = 0;
    };

    // Binds to port 0 on loopback, which lets the kernel choose a free port, and reads the choice
    // back with getsockname. If a step fails, port stays 0 and no thread is started, which the
    // destructor allows for with joinable().
    explicit ScriptedPeer(QList<Reply> replies)
        : replies_(std::move(replies)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        // Set before the thread starts, because serve() reads it without a lock to fill in
        // "{port}". The socket is already listening here, so a client may connect before the
        // thread reaches accept().
        port = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: shutting the listener down wakes a serve() blocked in accept(), which
    // then fails and ends the loop, so join() can return. The descriptor is closed only after
    // that, so the thread never uses a number that has been given to something else.
    ~ScriptedPeer() {
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }

    int port = 0;
    // Appended to by the serving thread before it answers, without a lock; tests read it once
    // perform has returned.
    QList<QByteArray> received;
    // Requests read so far, for other threads to watch.
    std::atomic<int> requests{0};

private:
    // One entry per connection. When they run out serve() returns, though the listener stays open
    // until the destructor.
    QList<Reply> replies_;
    int listener_ = -1;
    std::thread thread_;

    void serve() {
        for (const Reply& reply : replies_) {
            // Fails once the destructor has shut the listener down, which is the normal end when
            // fewer connections come than were scripted, as after a redirect that is not followed.
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0)
                return;
            received.append(readRequest(fd));
            // Raised only after the request is stored, so a thread that sees 1 here knows the
            // first request has been read.
            ++requests;
            if (reply.silentMs > 0) {
                // The request has been read by now, so what makes the socket readable is the
                // client closing it. That ends the poll early, and a scripted silence of 30
                // seconds does not hold up the destructor's join.
                pollfd hangUp{fd, POLLIN, 0};
                ::poll(&hangUp, 1, reply.silentMs);
            }
            QByteArray bytes = reply.bytes;
            // Must come before the trickle position is worked out, since the replacement changes
            // the length of the bytes.
            bytes.replace("{port}", QByteArray::number(port));
            // Where the bytes start to come one at a time.
            const qsizetype trickleFrom =
                reply.trickleMs > 0 ? bytes.indexOf("\r\n\r\n") + 4 : bytes.size();
            // Without a trickle, trickleFrom is the full size and everything goes out as one
            // piece. With one, the first piece is the head with its blank line, and each later
            // piece is a single byte after a sleep. An empty answer skips the loop altogether.
            for (qsizetype at = 0; at < bytes.size();) {
                const bool trickling = at >= trickleFrom;
                if (trickling)
                    std::this_thread::sleep_for(std::chrono::milliseconds(reply.trickleMs));
                const qsizetype piece = trickling ? 1 : trickleFrom - at;
                // MSG_NOSIGNAL turns a write to a client that hung up into an error return, which
                // ends the loop; a SIGPIPE would kill the whole test process.
                const ssize_t n = ::send(fd, bytes.constData() + at, size_t(piece), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                // send() may take less than it was offered, so the next round goes on from what
                // was really sent.
                at += n;
            }
            ::close(fd);
        }
    }

    // Collects bytes until the blank line and then as many body bytes as the head announces. A
    // client that hangs up early leaves whatever had arrived by then.
    static QByteArray readRequest(int fd) {
        QByteArray in;
        char piece[65536];
        qsizetype end = -1;
        qint64 length = 0;
        // Here end is the index of the blank line, -1 until it is found, and 4 is the size of
        // "\r\n\r\n". For the body "block" the loop runs until the buffer holds end + 4 + 5 bytes.
        // Without an announced length it stops right after the head, as for the GET that follows a
        // 303.
        while (end < 0 || in.size() < end + 4 + length) {
            const ssize_t n = ::recv(fd, piece, sizeof piece, 0);
            if (n <= 0)
                break;
            in.append(piece, n);
            if (end < 0 && (end = in.indexOf("\r\n\r\n")) >= 0) {
                // Searched in a lower-case copy, so the header's spelling does not matter, while
                // the digits are cut from the original at the same position. The 16 skips
                // "content-length: ", and a match past the head is body text and is ignored.
                const qsizetype at = in.toLower().indexOf("content-length: ");
                if (at >= 0 && at < end)
                    length = in.mid(at + 16, in.indexOf('\r', at) - at - 16).toLongLong();
            }
        }
        return in;
    }
};

// Every header passed in must bring its own "\r\n"; the one added after them forms the blank line
// that ends the head.
QByteArray answer(const QByteArray& headers, const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\n" + headers + "\r\n" + body;
}

} // namespace

// The worker road for plain-HTTP addresses: what it sends, how it reads every
// form of answer a peer may give, and when no answer counts.
class TestPlainHttpExchange : public QObject {
    Q_OBJECT

    static HttpRequest requestTo(int port, const QString& pathAndQuery = "/fcloud/1.0/file") {
        HttpRequest request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery));
        request.verb = "POST";
        request.body = "block";
        // These two headers and the 5-byte body are what later checks count on: the header count
        // of the first test, the redirect test's "block" ending and the floor speed arithmetic.
        request.requestHeaders = {{"method", "download"}, {"Connection", "Close"}};
        return request;
    }

private slots:
    // A block's worth of body, and no header but the issuer's and the client's.
    void sendsTheRequestAsGiven() {
        ScriptedPeer peer({{answer("Content-Length: 2\r\n", "ok")}});
        HttpRequest request = requestTo(peer.port, "/fcloud/1.0/file?sq=1&resid=a%20b");
        // The size is given because the text starts with a NUL byte, which would otherwise end it.
        // 5 + 300000 bytes make the 300005 expected as Content-Length.
        request.body = QByteArray("\0\1raw", 5) + QByteArray(300000, 'b');
        request.requestHeaders.insert("X-Empty", "");
        const HttpRequest done = HttpClient::perform(request);
        QCOMPARE(done.statusCode, 200);
        QCOMPARE(peer.received.size(), 1);
        const QByteArray sent = peer.received.first();
        QVERIFY(sent.startsWith("POST /fcloud/1.0/file?sq=1&resid=a%20b HTTP/1.1\r\n"));
        // Keeps the last header's line end but not the blank line, so every header stands between
        // two "\r\n" and can be matched as a whole line.
        const QByteArray head = sent.left(sent.indexOf("\r\n\r\n") + 2);
        for (const QByteArray& line :
             {QByteArray("method: download"), QByteArray("Connection: Close"),
              "Host: 127.0.0.1:" + QByteArray::number(peer.port),
              QByteArray("Content-Length: 300005"), QByteArray("Accept-Encoding: identity"),
              QByteArray("X-Empty:")})
            QVERIFY2(head.contains("\r\n" + line + "\r\n"), line.constData());
        // The request line and the six headers listed above; a header the client adds on its own
        // would raise the count.
        QCOMPARE(head.count("\r\n"), 7);
        QVERIFY(sent.endsWith("\r\n\r\n" + request.body));
    }

    void readsEveryFormOfAnswer_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("tooLarge");
        // The body a watcher last saw arriving; -1: it was never shown one
        // (only success answers of announced length are watched).
        QTest::addColumn<qint64>("watchedTo");
        const QByteArray big(300000, 'x');
        QTest::newRow("length") << answer("Content-Length: 5\r\n", "hello") << 0LL << 200
                                << QByteArray("hello") << false << qint64(5);
        QTest::newRow("large length") << answer("Content-Length: 300000\r\n", big) << 0LL << 200
                                      << big << false << qint64(300000);
        // The first chunk's extension ";x=1" and the trailer "T: 1" must both be dropped, leaving
        // 3 + 2 bytes of body.
        QTest::newRow("chunked") << answer("Transfer-Encoding: chunked\r\n",
                                           "3;x=1\r\nhel\r\n2\r\nlo\r\n0\r\nT: 1\r\n\r\n")
                                 << 0LL << 200 << QByteArray("hello") << false << qint64(-1);
        // With neither a length nor chunks, the close of the connection marks the end of the body,
        // so here it is not an error.
        QTest::newRow("until close") << QByteArray("HTTP/1.0 200 OK\r\n\r\nhello") << 0LL << 200
                                     << QByteArray("hello") << false << qint64(-1);
        QTest::newRow("interim first")
            << "HTTP/1.1 100 Continue\r\n\r\n" + answer("Content-Length: 2\r\n", "ok") << 0LL << 200
            << QByteArray("ok") << false << qint64(2);
        QTest::newRow("error status is an answer")
            << QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 1\r\n\r\nx") << 0LL << 500
            << QByteArray("x") << false << qint64(-1);
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << 0LL << 204
                                    << QByteArray() << false << qint64(-1);
        // The watcher is shown the 5 bytes that came, yet the result carries neither status nor
        // body, because 10 were announced.
        QTest::newRow("cut before the length") << answer("Content-Length: 10\r\n", "hello") << 0LL
                                               << 0 << QByteArray() << false << qint64(5);
        // The size is hexadecimal: "a" promises 10 bytes and only 3 follow before the close.
        QTest::newRow("cut chunk") << answer("Transfer-Encoding: chunked\r\n", "a\r\nhel") << 0LL
                                   << 0 << QByteArray() << false << qint64(-1);
        QTest::newRow("head only") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n") << 0LL
                                   << 0 << QByteArray() << false << qint64(-1);
        QTest::newRow("not http") << QByteArray("hello there\r\n\r\n") << 0LL << 0 << QByteArray()
                                  << false << qint64(-1);
        QTest::newRow("bad length") << answer("Content-Length: -5\r\n", "hello") << 0LL << 0
                                    << QByteArray() << false << qint64(-1);
        QTest::newRow("bad chunk size") << answer("Transfer-Encoding: chunked\r\n", "zz\r\nhi\r\n")
                                        << 0LL << 0 << QByteArray() << false << qint64(-1);
        QTest::newRow("nothing") << QByteArray() << 0LL << 0 << QByteArray() << false << qint64(-1);
        // Refused on the announced length alone, so the watcher is never called even though the
        // peer sends the body.
        QTest::newRow("announced too large") << answer("Content-Length: 300000\r\n", big) << 1000LL
                                             << 0 << QByteArray() << true << qint64(-1);
        // Hexadecimal 400 is 1024, just over the limit of 1000.
        QTest::newRow("chunks too large")
            << answer("Transfer-Encoding: chunked\r\n",
                      "400\r\n" + QByteArray(1024, 'x') + "\r\n0\r\n\r\n")
            << 1000LL << 0 << QByteArray() << true << qint64(-1);
        QTest::newRow("unannounced too large")
            << "HTTP/1.0 200 OK\r\n\r\n" + big << 1000LL << 0 << QByteArray() << true << qint64(-1);
        // Room for a body is made as it arrives when nothing limits it: an
        // announcement alone must not claim the memory it names.
        QTest::newRow("huge length, no limit")
            << answer("Content-Length: 999999999999999\r\n", "hello") << 0LL << 0 << QByteArray()
            << false << qint64(5);
        QTest::newRow("huge chunk, no limit")
            << answer("Transfer-Encoding: chunked\r\n", "fffffffffffffff\r\nhello") << 0LL << 0
            << QByteArray() << false << qint64(-1);
        QTest::newRow("length past the first room")
            << answer("Content-Length: 3000000\r\n", QByteArray(3000000, 'y')) << 0LL << 200
            << QByteArray(3000000, 'y') << false << qint64(3000000);
        // The limit is inclusive: 5 bytes pass under a limit of 5.
        QTest::newRow("at the limit") << answer("Content-Length: 5\r\n", "hello") << 5LL << 200
                                      << QByteArray("hello") << false << qint64(5);
    }
    void readsEveryFormOfAnswer() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, maxBytes);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, tooLarge);
        QFETCH(qint64, watchedTo);
        ScriptedPeer peer({{bytes}});
        HttpRequest request = requestTo(peer.port);
        request.maxResponseBytes = maxBytes;
        // Starting below zero lets a first call with an empty prefix count as growth, while two
        // calls with the same size do not.
        qint64 seen = -1;
        bool inOrder = true;
        // The last blank line is taken so that an interim answer's head is skipped as well. For
        // chunked rows this is not the body, but those are never watched.
        const QByteArray sentBody = bytes.mid(bytes.lastIndexOf("\r\n\r\n") + 4);
        request.bodyArriving = [&](int watchedStatus, qint64 length, QByteArrayView arrived) {
            // Growing prefixes of the body as sent, under its announced length.
            inOrder = inOrder && watchedStatus == 200 && arrived.size() > seen &&
                      arrived.size() <= length && sentBody.startsWith(arrived);
            seen = arrived.size();
        };
        const HttpRequest done = HttpClient::perform(request);
        // Also true when the watcher was never called; the comparison of seen tells those rows
        // apart.
        QVERIFY(inOrder);
        QCOMPARE(seen, watchedTo);
        QCOMPARE(done.statusCode, status);
        QCOMPARE(done.responseData, body);
        QCOMPARE(done.tooLarge, tooLarge);
        // An error text goes with a missing answer only; a 500 counts as an answer and has none.
        QCOMPARE(done.errorString.isEmpty(), status != 0);
    }

    void repeatedHeadersAreJoined() {
        // The two names differ in case and have another header between them, yet their values come
        // back under one name in the order sent.
        ScriptedPeer peer({{answer("X-A: 1\r\nContent-Length: 0\r\nx-a: 2\r\n", "")}});
        const HttpRequest done = HttpClient::perform(requestTo(peer.port));
        QCOMPARE(done.responseHeader("X-A"), QByteArray("1, 2"));
    }

    void followsRedirectsWithinTheOrigin_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QByteArray>("secondStart"); // empty: not followed, no answer
        QTest::newRow("307 keeps the body") << 307 << "/next?a=1" << QByteArray("POST /next?a=1 ");
        QTest::newRow("303 fetches") << 303 << "/next" << QByteArray("GET /next ");
        QTest::newRow("302 of a POST fetches") << 302 << "/next" << QByteArray("GET /next ");
        // The "{port}" is filled in by the peer, whose port is not known when the rows are made,
        // so only the host differs from the first request.
        QTest::newRow("another host") << 307 << "http://127.0.0.2:{port}/next" << QByteArray();
        QTest::newRow("another port") << 307 << "http://127.0.0.1:1/next" << QByteArray();
    }
    void followsRedirectsWithinTheOrigin() {
        QFETCH(int, status);
        QFETCH(QString, location);
        QFETCH(QByteArray, secondStart);
        const QByteArray redirect =
            QStringLiteral("HTTP/1.1 %1 R\r\nLocation: %2\r\nContent-Length: 0\r\n\r\n")
                .arg(status)
                .arg(location)
                .toLatin1();
        // The second reply is used only if the redirect is followed; otherwise the peer waits in
        // accept() until it is destroyed.
        ScriptedPeer peer({{redirect}, {answer("Content-Length: 4\r\n", "done")}});
        const HttpRequest done = HttpClient::perform(requestTo(peer.port));
        // A redirect that leaves the origin is reported as no answer at all, not as a 307.
        if (secondStart.isEmpty()) {
            QCOMPARE(done.statusCode, 0);
            QCOMPARE(peer.received.size(), 1);
            return;
        }
        QCOMPARE(done.statusCode, 200);
        QCOMPARE(done.responseData, QByteArray("done"));
        QCOMPARE(peer.received.size(), 2);
        QVERIFY(peer.received[1].startsWith(secondStart));
        // Compares two yes-or-no values: the body must be sent again when the second request is a
        // POST and must be gone when it became a GET.
        QCOMPARE(peer.received[1].endsWith("\r\n\r\nblock"), secondStart.startsWith("POST"));
    }

    void timeLimitsEndTheWait_data() {
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<qint64>("floor");  // bytes per second; 0: none
        QTest::addColumn<int>("trickleMs"); // 0: the peer stays silent
        QTest::addColumn<bool>("deadlinePassed");
        // The least the request lasts: a floor speed grows its deadline by
        // what the body and the announced answer take at that speed.
        QTest::addColumn<int>("atLeastMs");
        // With only the inactivity limit set, the request counts as timed out but its deadline as
        // not passed.
        QTest::newRow("silent peer") << 150 << 0 << 0LL << 0 << false << 150;
        QTest::newRow("deadline") << 0 << 150 << 0LL << 0 << true << 150;
        // A byte now and then keeps the inactivity limit at bay; 5 bytes
        // sent and 1000 announced at 1000 bytes a second allow 1005 ms more.
        QTest::newRow("trickle behind its floor speed")
            << 2000 << 300 << 1000LL << 40 << true << 1305;
    }
    void timeLimitsEndTheWait() {
        QFETCH(int, idleMs);
        QFETCH(int, deadlineMs);
        QFETCH(qint64, floor);
        QFETCH(int, trickleMs);
        QFETCH(bool, deadlinePassed);
        QFETCH(int, atLeastMs);
        // The silent rows wait up to 30 seconds, far beyond their 150 ms limits. In the trickle
        // row a byte every 40 ms would need about 40 seconds for the whole body, so the deadline
        // of 1305 ms comes first.
        ScriptedPeer peer({{answer("Content-Length: 1000\r\n", QByteArray(1000, 'x')),
                            trickleMs > 0 ? 0 : 30000, trickleMs}});
        HttpRequest request = requestTo(peer.port);
        request.timeoutMs = idleMs;
        request.deadlineMs = deadlineMs;
        request.floorBytesPerSecond = floor;
        QElapsedTimer clock;
        clock.start();
        const HttpRequest done = HttpClient::perform(request);
        QCOMPARE(done.statusCode, 0);
        // Set for both kinds of limit; deadlinePassed tells which of them ended the wait.
        QVERIFY(done.timedOut);
        QCOMPARE(done.deadlinePassed, deadlinePassed);
        // Only the lower bound is checked. For the trickle row it shows that the 300 ms deadline
        // really was extended.
        QVERIFY(clock.elapsed() >= atLeastMs);
    }

    // A cancel ends the request in flight at once, and one that came first
    // sends nothing.
    void cancelEndsTheRequest_data() {
        QTest::addColumn<bool>("beforeStart");
        QTest::newRow("while waiting for the answer") << false;
        QTest::newRow("before it starts") << true;
    }
    void cancelEndsTheRequest() {
        QFETCH(bool, beforeStart);
        // The long silence keeps the request waiting, so only the cancel can end it soon.
        ScriptedPeer peer({{answer("Content-Length: 2\r\n", "ok"), 30000}});
        HttpRequest request = requestTo(peer.port);
        request.cancellation = std::make_shared<platform::Cancellation>();
        if (beforeStart)
            request.cancellation->cancel();
        QElapsedTimer sinceCancel;
        std::thread canceller([&] {
            if (beforeStart)
                return;
            // Cancelling waits until the peer has read the request, so it is surely in flight.
            // After about 10 seconds of sleeps it cancels anyway, and the test cannot hang.
            for (int waited = 0; peer.requests.load() == 0 && waited < 10000; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            sinceCancel.start();
            request.cancellation->cancel();
        });
        const HttpRequest done = HttpClient::perform(request);
        // Joined before the first check, because a failing QCOMPARE returns from the function and
        // destroying a joinable std::thread ends the process. It also makes sinceCancel, started
        // on the other thread, ready to be read here.
        canceller.join();
        QCOMPARE(done.statusCode, 0);
        QVERIFY(done.cancelled);
        QVERIFY(!done.timedOut);
        QCOMPARE(peer.received.size(), beforeStart ? 0 : 1);
        if (!beforeStart)
            QVERIFY2(sinceCancel.elapsed() < 1000,
                     qPrintable(QString::number(sinceCancel.elapsed())));
    }

    void refusedConnectionIsNoAnswer() {
        int port = 0;
        {
            // Serves nothing: it only obtains a port that was free a moment ago. Leaving the block
            // closes the listener, so the connection attempt below is refused.
            ScriptedPeer closed({});
            port = closed.port;
        }
        const HttpRequest done = HttpClient::perform(requestTo(port));
        QCOMPARE(done.statusCode, 0);
        QVERIFY(!done.errorString.isEmpty());
        QVERIFY(!done.timedOut);
    }
};

// The Q_OBJECT class is defined in this source file, so moc's output has to be included after it.
VUZ_TEST_MAIN(TestPlainHttpExchange)
#include "tst_PlainHttpExchange.moc"
