#include "platform/network/PlainHttpExchange.h"

#include "platform/network/CurlLibrary.h"
#include "platform/network/PlainHttpAnswer.h"
#include "platform/system/Cancellation.h"

#include <QUrl>

#include <chrono>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Redirects followed before the request fails.
constexpr int kMaxRedirects = 50;
// Bytes the library takes off the socket at once: its largest, so that a
// block arrives in few pieces.
constexpr long kReceiveBufferBytes = CURL_MAX_READ_SIZE;
// Bytes of a body handed to the socket at once: an upload block whole.
constexpr long kSendBufferBytes = 512 * 1024;

// The worker thread's easy handle: made at its first exchange, its settings
// cleared for each one after, freed when the thread ends. What it keeps
// between exchanges is its own set-up, never a connection (see perform).
//
// It also knows the connections it has open, so that a cancel on another
// thread can shut them under the library's wait. They are tracked here, not
// per exchange, because the library closes a connection when it sees fit.
class ThreadHandle {
public:
    ThreadHandle() = default;
    ~ThreadHandle() {
        if (m_easy)
            m_curl->easyCleanup(m_easy);
    }
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;

    static ThreadHandle& current() {
        thread_local ThreadHandle handle;
        return handle;
    }

    // The handle with its settings cleared; null when none can be made.
    CURL* fresh(const CurlLibrary& curl) {
        if (m_easy) {
            curl.easyReset(m_easy);
            return m_easy;
        }
        m_curl = &curl;
        m_easy = curl.easyInit();
        return m_easy;
    }

    // The cancellation of the exchange under way, asked before a connection opens.
    void setCancellation(std::shared_ptr<Cancellation> cancellation) {
        std::lock_guard lock(m_mutex);
        m_cancellation = std::move(cancellation);
    }

    // Shuts every connection open now: the library's wait ends at once.
    void shutSockets() {
        std::lock_guard lock(m_mutex);
        for (curl_socket_t fd : m_sockets)
            ::shutdown(fd, SHUT_RDWR);
    }

    static curl_socket_t open(void* handle, curlsocktype, curl_sockaddr* address) {
        auto* self = static_cast<ThreadHandle*>(handle);
        const curl_socket_t fd =
            ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd == CURL_SOCKET_BAD)
            return fd;
        std::lock_guard lock(self->m_mutex);
        // Looked at under the lock the cancel's shutting takes: a cancel
        // either came before and is seen here, or comes after and finds the
        // socket.
        if (self->m_cancellation && self->m_cancellation->isCancelled()) {
            ::close(fd);
            return CURL_SOCKET_BAD;
        }
        self->m_sockets.push_back(fd);
        return fd;
    }

    static int close(void* handle, curl_socket_t fd) {
        auto* self = static_cast<ThreadHandle*>(handle);
        {
            std::lock_guard lock(self->m_mutex);
            std::erase(self->m_sockets, fd);
        }
        return ::close(fd);
    }

private:
    const CurlLibrary* m_curl = nullptr;
    CURL* m_easy = nullptr;
    std::mutex m_mutex;
    std::shared_ptr<Cancellation> m_cancellation;
    std::vector<curl_socket_t> m_sockets;
};

qint64 msSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// What the library's calls back see of one exchange.
struct Transfer {
    Transfer(const HttpRequest& limits, Clock::time_point begun, const CurlLibrary& library,
             CURL* handle)
        : request(limits)
        , start(begun)
        , curl(library)
        , easy(handle)
        , answer(limits.maxResponseBytes, limits.bodyArriving)
        , lastMoved(Clock::now()) {}

    const HttpRequest& request;
    // When the request (not this exchange of it) began.
    const Clock::time_point start;
    const CurlLibrary& curl;
    CURL* const easy;
    PlainHttpAnswer answer;
    // Of the answer whose body is arriving, read at its first piece.
    bool bodyBegun = false;
    int status = 0;
    qint64 announced = -1;

    Clock::time_point lastMoved;
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    bool idle = false;
    bool pastDeadline = false;
    bool cancelled = false;
};

size_t onHeader(char* line, size_t size, size_t count, void* state) {
    static_cast<Transfer*>(state)->answer.headerLine(QByteArrayView(line, qsizetype(size * count)));
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* state) {
    auto* t = static_cast<Transfer*>(state);
    if (!t->bodyBegun) {
        t->bodyBegun = true;
        long status = 0;
        curl_off_t length = -1;
        t->curl.easyGetinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        t->curl.easyGetinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        t->status = int(status);
        t->announced = qint64(length);
    }
    const qsizetype n = qsizetype(size * count);
    // Anything but the whole piece taken ends the transfer.
    return t->answer.bodyPiece(QByteArrayView(data, n), t->status, t->announced) ? size_t(n) : 0;
}

// Called between the library's waits (at least about once a second): the
// time limits and the cancel, any of which ends the transfer.
int onProgress(void* state, curl_off_t downTotal, curl_off_t downNow, curl_off_t,
               curl_off_t upNow) {
    auto* t = static_cast<Transfer*>(state);
    const HttpRequest& request = t->request;
    if (request.cancellation && request.cancellation->isCancelled()) {
        t->cancelled = true;
        return 1;
    }
    const auto now = Clock::now();
    if (downNow != t->lastDown || upNow != t->lastUp) {
        t->lastDown = downNow;
        t->lastUp = upNow;
        t->lastMoved = now;
    }
    if (request.timeoutMs > 0 && msSince(t->lastMoved, now) >= request.timeoutMs) {
        t->idle = true;
        return 1;
    }
    const qint64 allowed = request.deadlineAfterMs(downTotal > 0 ? downTotal : downNow);
    if (allowed > 0 && msSince(t->start, now) >= allowed) {
        t->pastDeadline = true;
        return 1;
    }
    return 0;
}

bool names(const QVariantMap& headers, const char* name) {
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The issuer's headers as given, with the client's own defaults, and none of
// the library's: what goes out is what the issuer and the client say.
class HeaderList {
public:
    HeaderList(const CurlLibrary& curl, const QVariantMap& headers)
        : m_curl(curl) {
        for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
            const QByteArray name = it.key().toUtf8();
            // The length is the body's own, whatever the issuer wrote.
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                continue;
            const QByteArray value = it.value().toString().toUtf8();
            // "Name;" is how the library is told to send a header with no value.
            add(value.isEmpty() ? name + ';' : name + ": " + value);
        }
        if (!names(headers, "Accept-Encoding"))
            add("Accept-Encoding: identity");
        // Every exchange has a connection of its own.
        if (!names(headers, "Connection"))
            add("Connection: close");
        // "Name:" keeps the library from adding a header of its own.
        for (const char* own : {"Accept", "Expect", "Content-Type"}) {
            if (!names(headers, own))
                add(QByteArray(own) + ':');
        }
    }
    ~HeaderList() { m_curl.slistFreeAll(m_list); }
    HeaderList(const HeaderList&) = delete;
    HeaderList& operator=(const HeaderList&) = delete;

    curl_slist* list() const { return m_list; }
    bool complete() const { return m_complete; }

private:
    void add(const QByteArray& line) {
        curl_slist* grown = m_curl.slistAppend(m_list, line.constData());
        if (grown)
            m_list = grown;
        else
            m_complete = false;
    }

    const CurlLibrary& m_curl;
    curl_slist* m_list = nullptr;
    bool m_complete = true;
};

struct Exchange {
    bool answered = false;
    int status = 0;
    PlainHttpAnswer::Headers headers;
    QByteArray body;
    QByteArray location;
    bool tooLarge = false;
    bool timedOut = false;
    bool deadlinePassed = false;
    bool cancelled = false;
    QString error;
};

// The latest the request may end whatever it has moved; none when only the
// floor speed, growing with an answer of no limit, bounds it.
std::optional<Clock::time_point> overallDeadline(const HttpRequest& request,
                                                 Clock::time_point start) {
    if (request.deadlineMs <= 0 ||
        (request.floorBytesPerSecond > 0 && request.maxResponseBytes <= 0))
        return std::nullopt;
    const qint64 answerBytes = request.floorBytesPerSecond > 0 ? request.maxResponseBytes : 0;
    return start + std::chrono::milliseconds(request.deadlineAfterMs(answerBytes));
}

Exchange exchangeOnce(const QUrl& url, const QByteArray& verb, const QVariantMap& headers,
                      const QByteArray& body, const HttpRequest& request, Clock::time_point start) {
    Exchange out;
    const CurlLibrary* library = CurlLibrary::get(&out.error);
    if (!library)
        return out;
    const CurlLibrary& curl = *library;
    ThreadHandle& handle = ThreadHandle::current();
    CURL* easy = handle.fresh(curl);
    if (!easy) {
        out.error = QStringLiteral("No HTTP handle could be made");
        return out;
    }
    const auto deadline = overallDeadline(request, start);
    if (deadline && Clock::now() >= *deadline) {
        out.timedOut = out.deadlinePassed = true;
        return out;
    }
    const HeaderList headerList(curl, headers);
    if (!headerList.complete()) {
        out.error = QStringLiteral("The request's headers could not be set");
        return out;
    }
    Transfer transfer(request, start, curl, easy);
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toString(QUrl::FullyEncoded).toUtf8();

    curl.easySetopt(easy, CURLOPT_URL, address.constData());
    curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl.easySetopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // The path goes out as the issuer's address has it.
    curl.easySetopt(easy, CURLOPT_PATH_AS_IS, 1L);
    // No proxy named in the environment stands between the phone and its router.
    curl.easySetopt(easy, CURLOPT_PROXY, "");
    curl.easySetopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The head and a body leave in as few writes as the socket takes;
    // holding their last segment back for an acknowledgement only adds a
    // round trip per request.
    curl.easySetopt(easy, CURLOPT_TCP_NODELAY, 1L);
    curl.easySetopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl.easySetopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, kSendBufferBytes);
    curl.easySetopt(easy, CURLOPT_HTTPHEADER, headerList.list());
    curl.easySetopt(easy, CURLOPT_ERRORBUFFER, errorText);

    if (verb == "HEAD") {
        curl.easySetopt(easy, CURLOPT_NOBODY, 1L);
    } else if (verb == "GET" && body.isNull()) {
        curl.easySetopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl.easySetopt(easy, CURLOPT_POST, 1L);
        // Sent from where it lies; a null body is an empty one.
        curl.easySetopt(easy, CURLOPT_POSTFIELDS, body.isNull() ? "" : body.constData());
        curl.easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        if (verb != "POST")
            curl.easySetopt(easy, CURLOPT_CUSTOMREQUEST, verb.constData());
    }

    if (request.timeoutMs > 0)
        curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(request.timeoutMs));
    // The library counts its limit in whole milliseconds from a moment of
    // its own: rounded up and one more, it never ends the wait before the
    // deadline does.
    long overallLimitMs = 0;
    if (deadline) {
        overallLimitMs = long(std::max<qint64>(
            1, std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count() + 1));
        curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, overallLimitMs);
    }
    if (request.maxResponseBytes > 0)
        curl.easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxResponseBytes));

    curl.easySetopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl.easySetopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl.easySetopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl.easySetopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl.easySetopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl.easySetopt(easy, CURLOPT_OPENSOCKETFUNCTION, &ThreadHandle::open);
    curl.easySetopt(easy, CURLOPT_OPENSOCKETDATA, &handle);
    curl.easySetopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &ThreadHandle::close);
    curl.easySetopt(easy, CURLOPT_CLOSESOCKETDATA, &handle);

    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    handle.setCancellation(request.cancellation);
    {
        // A cancel shuts the connection under the library's wait, which then
        // ends at once instead of at a time limit.
        const Cancellation::Hook hook(request.cancellation, [&handle] { handle.shutSockets(); });
        if (!request.cancellation || !request.cancellation->isCancelled())
            result = curl.easyPerform(easy);
    }
    handle.setCancellation(nullptr);
    // Nothing of this exchange may reach the handle's next one.
    curl.easySetopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl.easySetopt(easy, CURLOPT_ERRORBUFFER, nullptr);

    long status = 0;
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (result == CURLE_OK && status > 0) {
        out.answered = true;
        out.status = int(status);
        out.location = transfer.answer.header("Location");
        out.headers = transfer.answer.takeHeaders();
        out.body = transfer.answer.takeBody();
        return out;
    }
    // The library ends both its connect limit (the inactivity limit while
    // connecting) and its overall limit (the deadline) with the same code.
    // Which one it was follows from how far it got, not from a clock read
    // here alone: the library's clock is not quite this one.
    curl_off_t connectedAfterUs = 0;
    long requestBytes = 0;
    curl.easyGetinfo(easy, CURLINFO_CONNECT_TIME_T, &connectedAfterUs);
    curl.easyGetinfo(easy, CURLINFO_REQUEST_SIZE, &requestBytes);
    const bool connected = connectedAfterUs > 0 || requestBytes > 0;
    const bool deadlineReached =
        deadline && (Clock::now() >= *deadline || connected || request.timeoutMs <= 0 ||
                     overallLimitMs <= request.timeoutMs);
    if (transfer.cancelled || (request.cancellation && request.cancellation->isCancelled())) {
        out.cancelled = true;
        out.error = QStringLiteral("The request was cancelled");
    } else if (transfer.answer.tooLarge() || result == CURLE_FILESIZE_EXCEEDED) {
        out.tooLarge = true;
    } else if (transfer.pastDeadline || (result == CURLE_OPERATION_TIMEDOUT && deadlineReached)) {
        out.timedOut = out.deadlinePassed = true;
    } else if (transfer.idle || result == CURLE_OPERATION_TIMEDOUT) {
        out.timedOut = true;
    } else {
        out.error = QString::fromUtf8(*errorText ? errorText : curl.easyStrerror(result));
        if (out.error.isEmpty())
            out.error = QStringLiteral("The peer sent no HTTP answer");
    }
    return out;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(80) == b.port(80);
}

} // namespace

HttpRequest PlainHttpExchange::perform(const HttpRequest& request) {
    HttpRequest result = request;
    const auto start = Clock::now();
    QUrl url = request.url;
    QByteArray verb = request.verb;
    QByteArray body = request.body;
    QVariantMap headers = request.requestHeaders;
    for (int redirects = 0;; ++redirects) {
        Exchange exchange = exchangeOnce(url, verb, headers, body, request, start);
        if (!exchange.answered) {
            result.statusCode = 0;
            result.timedOut = exchange.timedOut;
            result.deadlinePassed = exchange.deadlinePassed;
            result.tooLarge = exchange.tooLarge;
            result.cancelled = exchange.cancelled;
            if (exchange.tooLarge)
                result.errorString = QStringLiteral("The answer is larger than %1 bytes")
                                         .arg(request.maxResponseBytes);
            else if (exchange.deadlinePassed)
                result.errorString = QStringLiteral("The request passed its deadline");
            else if (exchange.timedOut)
                result.errorString = QStringLiteral("The request timed out");
            else
                result.errorString = exchange.error;
            return result;
        }
        const int status = exchange.status;
        const bool redirect =
            (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
            !exchange.location.isEmpty();
        if (!redirect) {
            result.statusCode = status;
            result.responseData = std::move(exchange.body);
            result.responseHeaders = std::move(exchange.headers);
            return result;
        }
        const QUrl next = url.resolved(QUrl::fromEncoded(exchange.location, QUrl::StrictMode));
        if (!next.isValid() || !sameOrigin(url, next) || redirects + 1 >= kMaxRedirects) {
            result.statusCode = 0;
            result.errorString = QStringLiteral("A redirect to %1 was not followed")
                                     .arg(QString::fromLatin1(exchange.location));
            return result;
        }
        // As browsers do: a "see other", and a moved POST, fetch the new
        // address without the body.
        if ((status == 303 && verb != "HEAD") ||
            ((status == 301 || status == 302) && verb == "POST")) {
            verb = "GET";
            body = QByteArray();
            for (auto it = headers.begin(); it != headers.end();) {
                if (it.key().compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0)
                    it = headers.erase(it);
                else
                    ++it;
            }
        }
        url = next;
    }
}

} // namespace platform
