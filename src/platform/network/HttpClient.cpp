/*
 * Sends HTTP(S) requests through Qt's network manager and gives back a copy of the request with
 * its answer part filled. start() uses one shared manager and returns a task that deletes itself;
 * perform() runs the same kind of task on the calling thread inside an event loop, but passes
 * plain http to a separate blocking exchange. Limits and cancellation do not finish a task
 * themselves: they set a flag and abort the reply, and onReplyFinished() alone decides between
 * answer and failure. The extra authority path and the TLS settings built from it share one mutex.
 */
#include "platform/network/HttpClient.h"

#include "platform/network/PlainHttpExchange.h"
#include "platform/system/MainThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <limits>

namespace platform {

namespace {

// Answer bytes the transfer may hold unread before it pauses.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

// Guards the extra authority path and also the cached configuration in sslConfiguration(), so code
// that holds it must not call extraCaFile(): the mutex is not recursive.
QMutex& caMutex() {
    static QMutex mutex;
    return mutex;
}

QString& extraCaPathRef() {
    static QString path;
    return path;
}

// Built once per extra-authority path: the system store is a scan of a few
// hundred files.
QSslConfiguration sslConfiguration() {
    static QSslConfiguration cached;
    static QString cachedFor;
    static bool built = false;
    QMutexLocker lock(&caMutex());
    const QString extraPath = extraCaPathRef();
    // Only the path is compared, so new content in the same file is not picked up while the
    // process runs.
    if (built && cachedFor == extraPath)
        return cached;
    QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    if (!extraPath.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraPath, QSsl::Pem);
        // A file without certificates is only warned about; requests then go on with the system
        // authorities alone.
        if (extra.isEmpty())
            qWarning("HttpClient: no certificate in the extra authority file %s",
                     qPrintable(extraPath));
        authorities += extra;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // Replacing the list turns off the on-demand loading of the system store, which
    // is why the system authorities are listed explicitly.
    config.setCaCertificates(authorities);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    cached = config;
    cachedFor = extraPath;
    built = true;
    return cached;
}

// A line break inside a name or value would end the header line early: "a\r\nX: b" would be sent
// as two headers.
bool isSafeHeaderText(const QByteArray& text) {
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

// Leaves out untouched when the request cannot be sent.
bool buildNetworkRequest(const HttpRequest& request, QNetworkRequest& out) {
    if (!HttpClient::isSendable(request))
        return false;
    QNetworkRequest net(request.url);
    bool askedEncoding = false;
    for (auto it = request.requestHeaders.cbegin(); it != request.requestHeaders.cend(); ++it) {
        const QByteArray name = it.key().toUtf8();
        QByteArray value = it.value().toString().toUtf8();
        // A null value would erase the header; an empty one is still sent.
        if (value.isNull())
            value = QByteArray("");
        net.setRawHeader(name, value);
        if (name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0)
            askedEncoding = true;
    }
    // Answers come uncompressed unless the issuer asks otherwise.
    if (!askedEncoding)
        net.setRawHeader("Accept-Encoding", "identity");
    net.setPriority(QNetworkRequest::HighPriority);
    net.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirect must not carry the session headers to another host.
    net.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::SameOriginRedirectPolicy);
    if (request.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        net.setSslConfiguration(sslConfiguration());
    out = net;
    return true;
}

QNetworkReply* send(QNetworkAccessManager& manager, const HttpRequest& request,
                    const QNetworkRequest& net) {
    // An empty but non-null body counts as a body, so such a GET takes the custom road below. The
    // verb is compared with its letter case, so "get" goes there too.
    if (request.verb == "GET" && request.body.isNull())
        return manager.get(net);
    if (request.verb == "HEAD")
        return manager.head(net);
    // A custom verb keeps the manager from inventing a content type for the body.
    return manager.sendCustomRequest(net, request.verb, request.body);
}

// Tells an answer with an error status from a transfer that broke. A 404 has a content error and
// counts as an answer; a connection closed midway through a 200 has a connection error and does
// not, although its status is known. A reply without a status reads as 0.
bool isHttpAnswer(QNetworkReply* reply, int status) {
    if (status <= 0)
        return false;
    const auto error = reply->error();
    if (error == QNetworkReply::NoError)
        return true;
    // Content and server errors are HTTP answers with an error status, and so is a
    // 400 (Qt files it under the protocol errors); everything else (connection,
    // TLS, proxy, broken protocol) means no answer arrived.
    return (error >= QNetworkReply::ContentAccessDenied &&
            error <= QNetworkReply::UnknownContentError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           (error >= QNetworkReply::InternalServerError &&
            error <= QNetworkReply::UnknownServerError);
}

// The QPointer turns null when the manager is deleted, by whichever road, so deleteMainManager()
// cannot delete it twice.
QPointer<QNetworkAccessManager>& mainManagerRef() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

void deleteMainManager() {
    delete mainManagerRef().data();
}

QNetworkAccessManager* mainManager() {
    QPointer<QNetworkAccessManager>& manager = mainManagerRef();
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        // Ending its worker thread closes the kept connections, and closing a
        // TLS one reaches for the application object. As a mere child the
        // manager would go after the application object is already gone, so it
        // goes first, with the routines that run before that.
        qAddPostRoutine(deleteMainManager);
    }
    return manager;
}

} // namespace

// ---- HttpTask ----

HttpTask::HttpTask(HttpRequest request, QObject* parent)
    : QObject(parent)
    , m_request(std::move(request)) {}

HttpTask::~HttpTask() {
    // First, so that a cancel on another thread is done with this task.
    m_cancelHook.reset();
    m_onAnswer = nullptr;
    m_onFailure = nullptr;
    if (m_reply) {
        // Disconnected before the abort, because abort() emits finished() and that must not reach
        // a task being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

// Puts a reply under the task's limits and listens to it. Call it once per task, with the handlers
// already set.
void HttpTask::attach(QNetworkReply* reply) {
    m_reply = reply;
    m_started.start();
    // The transfer pauses while this much waits unread, so a peer that sends
    // faster than the answer is taken in cannot fill memory behind its back.
    reply->setReadBufferSize(kReadBufferBytes);
    if (m_request.timeoutMs > 0) {
        m_idleTimer = new QTimer(this);
        m_idleTimer->setSingleShot(true);
        m_idleTimer->setInterval(m_request.timeoutMs);
        connect(m_idleTimer, &QTimer::timeout, this, &HttpTask::onIdleTimeout);
        // Movement in either direction starts the wait afresh. With a limit of 15000 ms, a peer
        // sending a byte every 10 s never trips it; the deadline is what ends such a request.
        auto restart = [this] {
            if (m_idleTimer && !m_done)
                m_idleTimer->start();
        };
        connect(reply, &QNetworkReply::downloadProgress, this, restart);
        connect(reply, &QNetworkReply::uploadProgress, this, restart);
        m_idleTimer->start();
    }
    if (m_request.deadlineMs > 0) {
        m_deadlineTimer = new QTimer(this);
        m_deadlineTimer->setSingleShot(true);
        connect(m_deadlineTimer, &QTimer::timeout, this, &HttpTask::onDeadline);
        // Zero answer bytes still count the request's own body: 60000 ms, a floor of 1000 bytes
        // per second and a body of 5000 bytes give 65000 ms.
        moveDeadline(0);
        if (m_request.floorBytesPerSecond > 0)
            connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received) {
                // Once a length is announced, onHeaders() has already allowed time for the whole
                // answer, and the bytes so far would only pull the deadline back.
                if (m_announced < 0)
                    moveDeadline(received);
            });
    }
    if (m_request.cancellation)
        m_cancelHook = std::make_unique<Cancellation::Hook>(m_request.cancellation, [this] {
            // The hook may run on the thread that cancels, while the reply belongs to this one.
            // The queued call crosses over, and is dropped if the task is gone by then.
            QMetaObject::invokeMethod(this, &HttpTask::onCancelled, Qt::QueuedConnection);
        });
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpTask::onHeaders);
    connect(reply, &QNetworkReply::readyRead, this, [this] { takeArrived(); });
    connect(reply, &QNetworkReply::finished, this, &HttpTask::onReplyFinished);
}

void HttpTask::setHandlers(Handler onAnswer, Handler onFailure) {
    m_onAnswer = std::move(onAnswer);
    m_onFailure = std::move(onFailure);
}

void HttpTask::clearHandlers() {
    m_onAnswer = nullptr;
    m_onFailure = nullptr;
}

// The abort still leads to onReplyFinished(), which finds no handler and lets a task from start()
// delete itself.
void HttpTask::cancel() {
    clearHandlers();
    // A reply that has ended but not yet been handed out needs no abort.
    if (m_reply && !m_done && !m_reply->isFinished())
        m_reply->abort();
}

void HttpTask::onIdleTimeout() {
    if (m_done || !m_reply)
        return;
    // Set before abort(), which emits finished() and so brings onReplyFinished() to read the flag.
    // The other early endings keep the same order.
    m_request.timedOut = true;
    m_reply->abort();
}

void HttpTask::onDeadline() {
    if (m_done || !m_reply)
        return;
    m_request.timedOut = true;
    m_request.deadlinePassed = true;
    m_reply->abort();
}

void HttpTask::moveDeadline(qint64 answerBytes) {
    if (m_done || !m_deadlineTimer)
        return;
    // The allowance runs from the start, not from now: if it comes to 85000 ms and 2000 have
    // passed, the timer gets 83000. An allowance already used up becomes 0, which fires on the
    // next turn of the event loop.
    const qint64 left = m_request.deadlineAfterMs(answerBytes) - m_started.elapsed();
    m_deadlineTimer->start(int(std::clamp<qint64>(left, 0, std::numeric_limits<int>::max())));
}

void HttpTask::onCancelled() {
    // The queued call can arrive after the request has ended; its result then stands.
    if (m_done || !m_reply)
        return;
    m_request.cancelled = true;
    m_reply->abort();
}

void HttpTask::onHeaders() {
    if (m_done || !m_reply)
        return;
    bool ok = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    // Without a usable length m_announced stays -1, and the deadline keeps following the bytes
    // received.
    if (!ok)
        return;
    // Fails before the body is taken in; a length equal to the limit still passes.
    if (m_request.maxResponseBytes > 0 && announced > m_request.maxResponseBytes) {
        failTooLarge();
        return;
    }
    m_announced = announced;
    if (m_request.floorBytesPerSecond > 0)
        moveDeadline(announced);
}

bool HttpTask::takeArrived() {
    if (m_done || !m_reply)
        return false;
    const qint64 available = m_reply->bytesAvailable();
    if (available <= 0)
        return true;
    // Checked before reading, so m_body never grows past the limit: with 80 bytes held, 30 waiting
    // and a limit of 100, nothing more is read.
    if (m_request.maxResponseBytes > 0 && m_body.size() + available > m_request.maxResponseBytes) {
        failTooLarge();
        return false;
    }
    // Reading also empties the reply's bounded buffer, which lets a paused transfer go on.
    m_body += m_reply->read(available);
    return true;
}

void HttpTask::failTooLarge() {
    if (m_done || !m_reply)
        return;
    m_request.tooLarge = true;
    m_reply->abort();
}

void HttpTask::onReplyFinished() {
    if (m_done || !m_reply)
        return;
    // Set first, so that a timer, a queued cancel or a late signal that still comes in returns at
    // once.
    m_done = true;
    if (m_idleTimer)
        m_idleTimer->stop();
    if (m_deadlineTimer)
        m_deadlineTimer->stop();
    QNetworkReply* reply = m_reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A limit or cancellation that struck outweighs a status that had already arrived.
    bool answered = !m_request.timedOut && !m_request.tooLarge && !m_request.cancelled &&
                    isHttpAnswer(reply, status);
    if (answered) {
        const qint64 max = m_request.maxResponseBytes;
        // Bytes may still wait in the reply when it ends, so the last portion meets the same limit
        // here.
        if (max > 0 && m_body.size() + reply->bytesAvailable() > max) {
            m_request.tooLarge = true;
            answered = false;
        } else {
            m_body += reply->readAll();
        }
    }
    if (answered) {
        m_request.statusCode = status;
        m_request.responseData = std::move(m_body);
        m_request.responseHeaders = reply->rawHeaderPairs();
    } else {
        m_request.statusCode = 0;
        // The order matters: a passed deadline also sets timedOut, so it has to be asked about
        // before the plain time-out.
        if (m_request.cancelled)
            m_request.errorString = QStringLiteral("The request was cancelled");
        else if (m_request.tooLarge)
            m_request.errorString = QStringLiteral("The answer is larger than %1 bytes")
                                        .arg(m_request.maxResponseBytes);
        else if (m_request.deadlinePassed)
            m_request.errorString = QStringLiteral("The request passed its deadline");
        else if (m_request.timedOut)
            m_request.errorString = QStringLiteral("The request timed out");
        else
            m_request.errorString = reply->errorString();
    }
    // Drops what a failed request had received; its partial body is never handed out.
    m_body.clear();
    m_reply = nullptr;
    // Not deleted directly, since this runs inside a signal of that very reply.
    reply->deleteLater();
    m_cancelHook.reset();

    // Moved to a local and the members emptied before the call, so a handler may call cancel() on
    // its task without destroying the function it is running in, and the other handler can never
    // follow.
    Handler handler = answered ? std::move(m_onAnswer) : std::move(m_onFailure);
    clearHandlers();
    if (handler)
        handler(m_request);
    // Only tasks from start() live on the heap for themselves; the one in perform() is on the
    // stack and must not be deleted.
    if (m_selfDeleting)
        deleteLater();
}

// ---- HttpClient ----

bool HttpClient::isSendable(const HttpRequest& request) {
    const QUrl& url = request.url;
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    // A space would split the verb in the request line, where spaces separate the parts.
    if (request.verb.isEmpty() || !isSafeHeaderText(request.verb) || request.verb.contains(' '))
        return false;
    for (auto it = request.requestHeaders.cbegin(); it != request.requestHeaders.cend(); ++it) {
        const QByteArray name = it.key().toUtf8();
        if (name.isEmpty() || name.contains(':') || name.contains(' ') || !isSafeHeaderText(name) ||
            !isSafeHeaderText(it.value().toString().toUtf8()))
            return false;
    }
    return true;
}

HttpTask* HttpClient::start(const HttpRequest& request, HttpTask::Handler onAnswer,
                            HttpTask::Handler onFailure) {
    platform::assertMainThread("HttpClient::start");
    if (!isMainThread()) {
        qWarning("HttpClient::start outside the main thread");
        return nullptr;
    }
    QNetworkRequest net;
    if (!buildNetworkRequest(request, net))
        return nullptr;
    static std::atomic<quint64> lastSerial{0};
    HttpRequest started = request;
    // Counting starts at 1, which leaves 0 for requests that were not started. The issuer's own
    // copy stays unnumbered; the number is in the task's copy.
    started.serial = ++lastSerial;
    QNetworkAccessManager* manager = mainManager();
    // The manager as parent is what lets runningCount() find the task among its direct children.
    auto* task = new HttpTask(std::move(started), manager);
    task->m_selfDeleting = true;
    task->setHandlers(std::move(onAnswer), std::move(onFailure));
    task->attach(send(*manager, request, net));
    return task;
}

int HttpClient::runningCount() {
    platform::assertMainThread("HttpClient::runningCount");
    int count = 0;
    // A finished task remains a child until its deferred deletion, so it is found here but counts
    // as 0.
    for (const HttpTask* task : mainManager()->findChildren<HttpTask*>(Qt::FindDirectChildrenOnly))
        count += task->isDone() ? 0 : 1;
    return count;
}

HttpRequest HttpClient::perform(const HttpRequest& request) {
    HttpRequest result = request;
    QNetworkRequest net;
    if (!buildNetworkRequest(request, net)) {
        result.errorString = QStringLiteral("The request cannot be sent");
        return result;
    }
    // Asked before either road is chosen, so a request cancelled beforehand opens no connection.
    if (request.cancellation && request.cancellation->isCancelled()) {
        result.cancelled = true;
        result.errorString = QStringLiteral("The request was cancelled");
        return result;
    }
    if (request.url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return PlainHttpExchange::perform(request);
    // A manager of its own per call: it lives and dies on the calling thread, which
    // may be a pooled worker that outlives the application object.
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    QEventLoop loop;
    // Declared after the manager and the loop so that it is destroyed before them: its destructor
    // may touch the reply, which the manager owns.
    HttpTask task(request, nullptr);
    auto done = [&result, &loop](const HttpRequest& finished) {
        result = finished;
        loop.quit();
    };
    // One handler serves both outcomes; the caller tells them apart by statusCode.
    task.setHandlers(done, done);
    task.attach(send(manager, request, net));
    // quit() has no effect on a loop that is not running yet, so exec() after an early end would
    // wait forever.
    if (!task.isDone())
        loop.exec();
    return result;
}

void HttpClient::setExtraCaFile(const QString& path) {
    QMutexLocker lock(&caMutex());
    // No rebuilding here: the next https request sees that the path differs from the cached one.
    extraCaPathRef() = path;
}

QString HttpClient::extraCaFile() {
    QMutexLocker lock(&caMutex());
    return extraCaPathRef();
}

} // namespace platform
