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
    if (built && cachedFor == extraPath)
        return cached;
    QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    if (!extraPath.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraPath, QSsl::Pem);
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

bool isSafeHeaderText(const QByteArray& text) {
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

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
    if (request.verb == "GET" && request.body.isNull())
        return manager.get(net);
    if (request.verb == "HEAD")
        return manager.head(net);
    // A custom verb keeps the manager from inventing a content type for the body.
    return manager.sendCustomRequest(net, request.verb, request.body);
}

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
    , request_(std::move(request)) {}

HttpTask::~HttpTask() {
    // First, so that a cancel on another thread is done with this task.
    cancelHook_.reset();
    onAnswer_ = nullptr;
    onFailure_ = nullptr;
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void HttpTask::attach(QNetworkReply* reply) {
    reply_ = reply;
    started_.start();
    // The transfer pauses while this much waits unread, so a peer that sends
    // faster than the answer is taken in cannot fill memory behind its back.
    reply->setReadBufferSize(kReadBufferBytes);
    if (request_.timeoutMs > 0) {
        idleTimer_ = new QTimer(this);
        idleTimer_->setSingleShot(true);
        idleTimer_->setInterval(request_.timeoutMs);
        connect(idleTimer_, &QTimer::timeout, this, &HttpTask::onIdleTimeout);
        auto restart = [this] {
            if (idleTimer_ && !done_)
                idleTimer_->start();
        };
        connect(reply, &QNetworkReply::downloadProgress, this, restart);
        connect(reply, &QNetworkReply::uploadProgress, this, restart);
        idleTimer_->start();
    }
    if (request_.deadlineMs > 0) {
        deadlineTimer_ = new QTimer(this);
        deadlineTimer_->setSingleShot(true);
        connect(deadlineTimer_, &QTimer::timeout, this, &HttpTask::onDeadline);
        moveDeadline(0);
        if (request_.floorBytesPerSecond > 0)
            connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received) {
                if (announced_ < 0)
                    moveDeadline(received);
            });
    }
    if (request_.cancellation)
        cancelHook_ = std::make_unique<Cancellation::Hook>(request_.cancellation, [this] {
            QMetaObject::invokeMethod(this, &HttpTask::onCancelled, Qt::QueuedConnection);
        });
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpTask::onHeaders);
    connect(reply, &QNetworkReply::readyRead, this, [this] { takeArrived(); });
    connect(reply, &QNetworkReply::finished, this, &HttpTask::onReplyFinished);
}

void HttpTask::setHandlers(Handler onAnswer, Handler onFailure) {
    onAnswer_ = std::move(onAnswer);
    onFailure_ = std::move(onFailure);
}

void HttpTask::clearHandlers() {
    onAnswer_ = nullptr;
    onFailure_ = nullptr;
}

void HttpTask::cancel() {
    clearHandlers();
    // A reply that has ended but not yet been handed out needs no abort.
    if (reply_ && !done_ && !reply_->isFinished())
        reply_->abort();
}

void HttpTask::onIdleTimeout() {
    if (done_ || !reply_)
        return;
    request_.timedOut = true;
    reply_->abort();
}

void HttpTask::onDeadline() {
    if (done_ || !reply_)
        return;
    request_.timedOut = true;
    request_.deadlinePassed = true;
    reply_->abort();
}

void HttpTask::moveDeadline(qint64 answerBytes) {
    if (done_ || !deadlineTimer_)
        return;
    const qint64 left = request_.deadlineAfterMs(answerBytes) - started_.elapsed();
    deadlineTimer_->start(int(std::clamp<qint64>(left, 0, std::numeric_limits<int>::max())));
}

void HttpTask::onCancelled() {
    if (done_ || !reply_)
        return;
    request_.cancelled = true;
    reply_->abort();
}

void HttpTask::onHeaders() {
    if (done_ || !reply_)
        return;
    bool ok = false;
    const qint64 announced = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (!ok)
        return;
    if (request_.maxResponseBytes > 0 && announced > request_.maxResponseBytes) {
        failTooLarge();
        return;
    }
    announced_ = announced;
    if (request_.floorBytesPerSecond > 0)
        moveDeadline(announced);
}

bool HttpTask::takeArrived() {
    if (done_ || !reply_)
        return false;
    const qint64 available = reply_->bytesAvailable();
    if (available <= 0)
        return true;
    if (request_.maxResponseBytes > 0 && body_.size() + available > request_.maxResponseBytes) {
        failTooLarge();
        return false;
    }
    body_ += reply_->read(available);
    return true;
}

void HttpTask::failTooLarge() {
    if (done_ || !reply_)
        return;
    request_.tooLarge = true;
    reply_->abort();
}

void HttpTask::onReplyFinished() {
    if (done_ || !reply_)
        return;
    done_ = true;
    if (idleTimer_)
        idleTimer_->stop();
    if (deadlineTimer_)
        deadlineTimer_->stop();
    QNetworkReply* reply = reply_;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool answered = !request_.timedOut && !request_.tooLarge && !request_.cancelled &&
                    isHttpAnswer(reply, status);
    if (answered) {
        const qint64 max = request_.maxResponseBytes;
        if (max > 0 && body_.size() + reply->bytesAvailable() > max) {
            request_.tooLarge = true;
            answered = false;
        } else {
            body_ += reply->readAll();
        }
    }
    if (answered) {
        request_.statusCode = status;
        request_.responseData = std::move(body_);
        request_.responseHeaders = reply->rawHeaderPairs();
    } else {
        request_.statusCode = 0;
        if (request_.cancelled)
            request_.errorString = QStringLiteral("The request was cancelled");
        else if (request_.tooLarge)
            request_.errorString =
                QStringLiteral("The answer is larger than %1 bytes").arg(request_.maxResponseBytes);
        else if (request_.deadlinePassed)
            request_.errorString = QStringLiteral("The request passed its deadline");
        else if (request_.timedOut)
            request_.errorString = QStringLiteral("The request timed out");
        else
            request_.errorString = reply->errorString();
    }
    body_.clear();
    reply_ = nullptr;
    reply->deleteLater();
    cancelHook_.reset();

    Handler handler = answered ? std::move(onAnswer_) : std::move(onFailure_);
    clearHandlers();
    if (handler)
        handler(request_);
    if (selfDeleting_)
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
    started.serial = ++lastSerial;
    QNetworkAccessManager* manager = mainManager();
    auto* task = new HttpTask(std::move(started), manager);
    task->selfDeleting_ = true;
    task->setHandlers(std::move(onAnswer), std::move(onFailure));
    task->attach(send(*manager, request, net));
    return task;
}

int HttpClient::runningCount() {
    platform::assertMainThread("HttpClient::runningCount");
    int count = 0;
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
    HttpTask task(request, nullptr);
    auto done = [&result, &loop](const HttpRequest& finished) {
        result = finished;
        loop.quit();
    };
    task.setHandlers(done, done);
    task.attach(send(manager, request, net));
    if (!task.isDone())
        loop.exec();
    return result;
}

void HttpClient::setExtraCaFile(const QString& path) {
    QMutexLocker lock(&caMutex());
    extraCaPathRef() = path;
}

QString HttpClient::extraCaFile() {
    QMutexLocker lock(&caMutex());
    return extraCaPathRef();
}

} // namespace platform
