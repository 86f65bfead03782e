/*
 * Turns get() and post() calls into HTTP tasks with time and size limits and reports the outcome
 * to the delegate. A call checks the network, fills in a request and hands it to issue(), which
 * starts the task, sets its two handlers and records it in requestArray. The outcome returns
 * through requestFinished() or requestFailed(), which tell the delegate first and forget the task
 * afterwards. Both also work on one process-wide failure counter, which ends the administrator's
 * session at its threshold.
 */
#include "api/HttpConnection.h"

#include "core/BuiltinSettings.h"
#include "core/Env.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/network/HttpClient.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/system/MainThread.h"

namespace {

// One counter for the whole process; touched on the main thread only.
qint64 g_adminFailureCount = 0;

const QString kNoNetworkLine = QStringLiteral("无法连接到网络");

// The discovery and status polls would flood the log every few seconds.
bool isQuietPoll(const QVariantMap& header) {
    const QVariant method = header.value(QStringLiteral("method"));
    if (!method.isValid() || method.isNull())
        return false;
    const QString text = method.toString();
    return text.contains(QLatin1String("discovery")) ||
           text.contains(QLatin1String("router_status"));
}

QList<std::pair<QByteArray, QByteArray>> headerPairs(const QVariantMap& header) {
    QList<std::pair<QByteArray, QByteArray>> pairs;
    for (auto it = header.cbegin(); it != header.cend(); ++it)
        pairs.append({it.key().toUtf8(), it.value().toString().toUtf8()});
    return pairs;
}

// Discovery runs without a session, also while the router is away; its
// failures say nothing about the administrator's session.
bool countsAsAdminFailure(const platform::HttpRequest& request) {
    return !request.requestHeader(QStringLiteral("method")).contains(QLatin1String("discovery"));
}

} // namespace

HttpConnection::HttpConnection(QObject* parent)
    : QObject(parent) {
    platform::assertMainThread("HttpConnection::HttpConnection");
    applyTransportSettings();
}

HttpConnection::~HttpConnection() {
    for (const QPointer<platform::HttpTask>& task : std::as_const(requestArray)) {
        if (task)
            task->clearHandlers();
    }
    requestArray.clear();
    m_callBack = nullptr;
    m_callBackObject = nullptr;
}

void HttpConnection::applyTransportSettings() {
    platform::HttpClient::setExtraCaFile(BuiltinSettings::extraCaFile());
}

int HttpConnection::getNetState() {
    switch (platform::NetworkMonitor::instance().type()) {
    case platform::NetworkMonitor::Cellular2G:
    case platform::NetworkMonitor::Cellular3G:
    case platform::NetworkMonitor::Cellular4G:
        return 1;
    case platform::NetworkMonitor::WiFi:
        return 2;
    // A network type not listed above counts as no network, and refuseForNoNetwork() then stops
    // GETs and POSTs alike. A new type needs a case here before it can be used.
    default:
        return 0;
    }
}

ConnectionDelegate* HttpConnection::callBack() const {
    // The QPointer shows when a QObject delegate was destroyed. A plain delegate gives no such
    // sign, so its owner must call setCallBack(nullptr) before it goes away.
    if (m_callBackIsObject && !m_callBackObject)
        return nullptr;
    return m_callBack;
}

void HttpConnection::setCallBack(ConnectionDelegate* callBack) {
    platform::assertMainThread("HttpConnection::setCallBack");
    m_callBack = callBack;
    // Finds the QObject part of the delegate, if it has one; a null delegate gives null too and
    // leaves the flag false.
    QObject* object = dynamic_cast<QObject*>(callBack);
    m_callBackObject = object;
    m_callBackIsObject = object != nullptr;
}

int HttpConnection::requestCount() const {
    int n = 0;
    for (const auto& task : requestArray)
        n += task ? 1 : 0;
    return n;
}

int HttpConnection::requestCountWithTag(qint64 tag) const {
    int n = 0;
    for (const auto& task : requestArray)
        n += (task && task->tag() == tag) ? 1 : 0;
    return n;
}

qint64 HttpConnection::adminFailureCount() {
    return g_adminFailureCount;
}

// On refusal the delegate hears networkNotAvailable() inside the call, before get() or post()
// returns false.
bool HttpConnection::refuseForNoNetwork(bool fromGet) {
    if (getNetState() != 0)
        return false;
    if (fromGet)
        WELOG(kNoNetworkLine);
    else
        WeLog::writeSystemLog(kNoNetworkLine);
    if (ConnectionDelegate* delegate = callBack())
        delegate->networkNotAvailable();
    return true;
}

void HttpConnection::pruneBeforeGet() {
    for (qint64 tag : kPrunedTags) {
        // Counted anew for every tag, since cancelling one may have made enough room. With 7 in
        // flight, 5 of them discovery, 7 > 6 and 5 >= 5 cancel all five; the remaining 2 then
        // spare the status tags. With only 4 discovery requests, none of those is cancelled.
        if (requestCount() > kPruneAboveInFlight)
            autoCancelRequestWithTag(tag);
    }
}

bool HttpConnection::get(const QString& url, const QVariantMap& header, qint64 theTag,
                         const QVariantMap& useInfo) {
    platform::assertMainThread("HttpConnection::get");
    // Comes before the network check, so piled-up polls are cleared even by a GET that is then
    // refused.
    pruneBeforeGet();
    if (refuseForNoNetwork(true))
        return false;
    // A null URL is what the address builders return for an unusable address. It ends here without
    // a word to the delegate.
    if (url.isNull())
        return false;
    if (!header.isEmpty() && !isQuietPoll(header))
        WELOG("get %1 %2", WeLog::maskAnswer(url), WeLog::maskHeaders(headerPairs(header)));
    platform::HttpRequest request;
    request.url = QUrl(url, QUrl::StrictMode);
    request.verb = "GET";
    request.requestHeaders = header;
    request.tag = theTag;
    request.userInfo = useInfo;
    return issue(std::move(request));
}

bool HttpConnection::post(const QString& url, const QByteArray& bodyData, const QVariantMap& header,
                          qint64 theTag, const QVariantMap& useInfo) {
    platform::assertMainThread("HttpConnection::post");
    if (refuseForNoNetwork(false))
        return false;
    if (url.isNull())
        return false;
    platform::HttpRequest request;
    request.url = QUrl(url, QUrl::StrictMode);
    request.verb = "POST";
    request.body = bodyData.isNull() ? QByteArray("") : bodyData;
    request.requestHeaders = header;
    request.tag = theTag;
    request.userInfo = useInfo;
    return issue(std::move(request));
}

bool HttpConnection::post(const QString& url, const QVariantMap& body, const QVariantMap& header,
                          qint64 theTag, const QVariantMap& useInfo) {
    platform::assertMainThread("HttpConnection::post");
    return post(url, XolUtils::jsonText(body), header, theTag, useInfo);
}

HttpConnection::AnswerKind HttpConnection::answerKindForTag(qint64 tag) {
    if (RequestTag::answersPicture(tag))
        return AnswerKind::Picture;
    if (tag == RequestTag::kVersionFile)
        return AnswerKind::VersionFile;
    // The fallback for all other tags. A new picture tag must be known to
    // RequestTag::answersPicture(), or its answers are held to the command limit.
    return AnswerKind::Command;
}

qint64 HttpConnection::answerLimitForTag(qint64 tag) {
    switch (answerKindForTag(tag)) {
    case AnswerKind::Picture:
        return BuiltinSettings::maxPictureAnswerBytes();
    case AnswerKind::VersionFile:
        return BuiltinSettings::maxVersionFileBytes();
    case AnswerKind::Command:
        break;
    }
    return BuiltinSettings::maxCommandAnswerBytes();
}

bool HttpConnection::issue(platform::HttpRequest request) {
    // The settings are in seconds, the request in milliseconds: 15 becomes 15000. The size limit
    // below depends on the tag, so callers must set it before they come here.
    request.timeoutMs = BuiltinSettings::networkTimeoutSeconds() * 1000;
    request.deadlineMs = BuiltinSettings::networkDeadlineSeconds() * 1000;
    request.maxResponseBytes = answerLimitForTag(request.tag);
    platform::HttpTask* task = platform::HttpClient::start(request);
    if (!task)
        return false;
    // Either object may be gone when the outcome arrives. Without the client the handler does
    // nothing; without the task it passes null, which forget() accepts.
    QPointer<HttpConnection> self(this);
    QPointer<platform::HttpTask> guard(task);
    task->setHandlers(
        [self, guard](const platform::HttpRequest& finished) {
            if (self)
                self->requestFinished(guard, finished);
        },
        [self, guard](const platform::HttpRequest& failed) {
            if (self)
                self->requestFailed(guard, failed);
        });
    requestArray.append(task);
    return true;
}

void HttpConnection::forget(platform::HttpTask* task) {
    if (task)
        task->clearHandlers();
    requestArray.removeIf(
        [task](const QPointer<platform::HttpTask>& t) { return !t || t.data() == task; });
}

void HttpConnection::requestFinished(platform::HttpTask* task,
                                     const platform::HttpRequest& request) {
    QPointer<HttpConnection> self(this);
    if (ConnectionDelegate* delegate = callBack())
        delegate->connectionSucessed(request);
    // The callback object may have dropped this client.
    if (self)
        forget(task);
    // Uses only process-wide state, so it works even if the callback deleted this client. The role
    // is read after the callback, which may have changed it. A finished discovery resets the
    // counter too; only its failures are left out.
    if (Env::sharedEnv().isAdmin())
        g_adminFailureCount = 0;
}

void HttpConnection::requestFailed(platform::HttpTask* task, const platform::HttpRequest& request) {
    // The query and user info are cut off so that their values stay out of the log.
    const QString where = request.url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    if (request.tooLarge)
        WELOG("answer of tag %1 from %2 is larger than %3 bytes: dropped as a transport failure",
              request.tag, where, request.maxResponseBytes);
    else if (request.deadlinePassed)
        WELOG("request of tag %1 to %2 took more than %3 ms: dropped as a transport failure",
              request.tag, where, request.deadlineMs);
    QPointer<HttpConnection> self(this);
    if (ConnectionDelegate* delegate = callBack())
        delegate->connectionFailed(request);
    if (self)
        forget(task);
    // Seven counted failures leave the session alone and the eighth clears the token; a request
    // finished in between, with the administrator signed in, starts the count at 0 again.
    if (Env::sharedEnv().isAdmin() && countsAsAdminFailure(request)) {
        // Exactly at the threshold: later failures count on without clearing again.
        if (++g_adminFailureCount == kAdminFailuresToDropSession)
            Env::sharedEnv().clearToken();
    }
}

void HttpConnection::cancelRequestWithTag(qint64 tag) {
    platform::assertMainThread("HttpConnection::cancelRequestWithTag");
    // requestArray shrinks inside the loop, so the loop walks a copy.
    const auto copy = requestArray;
    for (const QPointer<platform::HttpTask>& task : copy) {
        if (task && task->tag() == tag) {
            task->cancel();
            requestArray.removeOne(task);
        }
    }
    // Sweeps out entries whose task died earlier or during its own cancel().
    requestArray.removeAll(QPointer<platform::HttpTask>());
}

void HttpConnection::autoCancelRequestWithTag(qint64 tag) {
    platform::assertMainThread("HttpConnection::autoCancelRequestWithTag");
    if (requestCountWithTag(tag) >= kPruneTagAtLeast)
        cancelRequestWithTag(tag);
}

void HttpConnection::cancelAllRequest() {
    platform::assertMainThread("HttpConnection::cancelAllRequest");
    const auto copy = requestArray;
    for (const QPointer<platform::HttpTask>& task : copy) {
        if (task)
            task->cancel();
    }
    requestArray.clear();
}
