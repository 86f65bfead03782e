#include "platform/PlainHttpExchange.h"

#include <QUrl>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The status line and headers of an answer; a longer head is no answer.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// A chunk-size line; anything longer is no chunk size.
constexpr qsizetype kMaxChunkLineBytes = 1024;
// Redirects followed before the request fails.
constexpr int kMaxRedirects = 50;
// Bytes read from the socket at once while the length is not known.
constexpr qsizetype kReadPiece = 64 * 1024;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The socket of one exchange with both time limits: every wait ends at the
// nearer of the inactivity limit (counted from the last byte that moved) and
// the deadline.
class Connection {
public:
    Connection(int idleMs, std::optional<Clock::time_point> deadline)
        : idleMs_(idleMs)
        , deadline_(deadline)
        , lastProgress_(Clock::now()) {}
    ~Connection() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool timedOut = false;
    bool deadlinePassed = false;
    QString error;

    bool open(const QByteArray& host, int port) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        // An address needs no lookup; asking which address families the
        // machine has costs a routing-table query per call.
        hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
        addrinfo* found = nullptr;
        const QByteArray service = QByteArray::number(port);
        if (::getaddrinfo(host.constData(), service.constData(), &hints, &found) != 0) {
            hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
            found = nullptr;
            if (::getaddrinfo(host.constData(), service.constData(), &hints, &found) != 0)
                found = nullptr;
        }
        if (!found) {
            error = QStringLiteral("Host %1 not found").arg(QString::fromLatin1(host));
            return false;
        }
        for (addrinfo* at = found; at; at = at->ai_next) {
            if (connectTo(at))
                break;
            if (timedOut)
                break;
        }
        ::freeaddrinfo(found);
        if (fd_ >= 0)
            error.clear();
        return fd_ >= 0;
    }

    // Sends both pieces whole, as one write where the socket takes it.
    bool sendAll(const QByteArray& head, const QByteArray& body) {
        qsizetype sentHead = 0;
        qsizetype sentBody = 0;
        while (sentHead < head.size() || sentBody < body.size()) {
            iovec pieces[2];
            int count = 0;
            if (sentHead < head.size())
                pieces[count++] = {const_cast<char*>(head.constData() + sentHead),
                                   size_t(head.size() - sentHead)};
            if (sentBody < body.size())
                pieces[count++] = {const_cast<char*>(body.constData() + sentBody),
                                   size_t(body.size() - sentBody)};
            msghdr message{};
            message.msg_iov = pieces;
            message.msg_iovlen = size_t(count);
            const ssize_t n = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    if (!wait(POLLOUT))
                        return false;
                    continue;
                }
                error = systemError(errno);
                return false;
            }
            moved();
            qsizetype left = qsizetype(n);
            const qsizetype fromHead = std::min(left, head.size() - sentHead);
            sentHead += fromHead;
            sentBody += left - fromHead;
        }
        return true;
    }

    // Up to length bytes; 0 at the end of the stream, -1 on a failure.
    qint64 receive(char* into, qint64 length) {
        for (;;) {
            const ssize_t n = ::recv(fd_, into, size_t(length), 0);
            if (n >= 0) {
                if (n > 0)
                    moved();
                return qint64(n);
            }
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!wait(POLLIN))
                    return -1;
                continue;
            }
            error = systemError(errno);
            return -1;
        }
    }

private:
    int fd_ = -1;
    const int idleMs_;
    const std::optional<Clock::time_point> deadline_;
    Clock::time_point lastProgress_;

    void moved() { lastProgress_ = Clock::now(); }

    bool connectTo(const addrinfo* at) {
        const int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                at->ai_protocol);
        if (fd < 0) {
            error = systemError(errno);
            return false;
        }
        fd_ = fd;
        // The head and body leave as one write; holding its last segment back
        // for an acknowledgement only adds a round trip per request.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        int result = ::connect(fd, at->ai_addr, at->ai_addrlen);
        if (result < 0 && errno == EINPROGRESS) {
            if (wait(POLLOUT)) {
                int failure = 0;
                socklen_t size = sizeof failure;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size);
                result = failure == 0 ? 0 : -1;
                errno = failure;
            }
        } else if (result < 0) {
            error = systemError(errno);
        }
        if (result == 0) {
            moved();
            return true;
        }
        if (!timedOut && error.isEmpty())
            error = systemError(errno);
        ::close(fd);
        fd_ = -1;
        return false;
    }

    // Until the socket is ready for events; false once a time limit ended the
    // wait or the wait failed.
    bool wait(short events) {
        for (;;) {
            const auto now = Clock::now();
            std::optional<Clock::time_point> until;
            if (idleMs_ > 0)
                until = lastProgress_ + std::chrono::milliseconds(idleMs_);
            if (deadline_ && (!until || *deadline_ < *until))
                until = deadline_;
            int timeoutMs = -1;
            if (until) {
                if (now >= *until) {
                    timedOut = true;
                    deadlinePassed = deadline_ && now >= *deadline_;
                    return false;
                }
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(*until - now).count();
                timeoutMs = int(std::min<long long>(left, 24LL * 3600 * 1000));
            }
            pollfd watched{fd_, events, 0};
            const int n = ::poll(&watched, 1, timeoutMs);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = systemError(errno);
                return false;
            }
            // A hang-up or an error shows in the read or write that follows.
            if (n > 0)
                return true;
        }
    }
};

// The answer as it comes off the connection: the head line by line through a
// small buffer, a body of known length straight into its place.
class AnswerReader {
public:
    AnswerReader(const PlainHttpExchange::Receive& receive, qint64 maxBytes)
        : receive_(receive)
        , maxBytes_(maxBytes) {}

    // One line without its CR LF; false at the end of the stream, on a
    // failure or when the line runs past maxBytes (taken, the total so far).
    bool line(QByteArray& out, qsizetype maxBytes) {
        out.clear();
        for (;;) {
            // Bytes already searched are not searched again, so a line that
            // comes a few bytes at a time costs no more than one that comes whole.
            const qsizetype newline = buffer_.indexOf('\n', std::max(at_, searched_));
            if (newline >= 0) {
                qsizetype end = newline;
                if (end > at_ && buffer_[end - 1] == '\r')
                    --end;
                out = buffer_.mid(at_, end - at_);
                at_ = newline + 1;
                return out.size() <= maxBytes;
            }
            // Room for the line's CR LF still to come.
            searched_ = buffer_.size();
            if (buffer_.size() - at_ > maxBytes + 2 || !fill())
                return false;
        }
    }

    // Exactly length more bytes onto the end of into; on a failure into
    // keeps what came. Under a size limit the whole length (already checked
    // against it) is made room for at once; without one, room grows as the
    // bytes arrive, so a peer's announcement alone never claims memory.
    // arrived, if set, is shown the bytes appended so far after each piece.
    bool append(QByteArray& into, qint64 length,
                const std::function<void(QByteArrayView)>& arrived = {}) {
        const qsizetype start = into.size();
        qint64 room = maxBytes_ > 0 ? length : std::min(length, kFirstRoomUnlimited);
        into.resize(start + qsizetype(room));
        for (qint64 done = 0; done < length;) {
            if (done == room) {
                room = std::min(length, room * 2);
                into.resize(start + qsizetype(room));
            }
            char* const at = into.data() + start + done;
            qint64 n = std::min<qint64>(room - done, buffer_.size() - at_);
            if (n > 0) {
                std::memcpy(at, buffer_.constData() + at_, size_t(n));
                at_ += qsizetype(n);
            } else if ((n = receive_(at, room - done)) <= 0) {
                into.resize(start + qsizetype(done));
                return false;
            }
            done += n;
            if (arrived)
                arrived(QByteArrayView(into.constData() + start, qsizetype(done)));
        }
        return true;
    }

    // Everything up to the end of the stream, appended; false on a failure or
    // once more than the size limit (if any) is held.
    bool rest(QByteArray& into, bool& tooLarge) {
        into.append(buffer_.constData() + at_, buffer_.size() - at_);
        at_ = buffer_.size();
        for (;;) {
            if (maxBytes_ > 0 && into.size() > maxBytes_) {
                tooLarge = true;
                return false;
            }
            const qsizetype old = into.size();
            into.resize(old + kReadPiece);
            const qint64 n = receive_(into.data() + old, kReadPiece);
            into.resize(old + std::max<qint64>(n, 0));
            if (n == 0)
                return true;
            if (n < 0)
                return false;
        }
    }

private:
    // Room first made for a body of announced length when nothing limits it.
    static constexpr qint64 kFirstRoomUnlimited = 1024 * 1024;

    const PlainHttpExchange::Receive& receive_;
    const qint64 maxBytes_;
    QByteArray buffer_;
    qsizetype at_ = 0;
    // Where the search for the end of the current line goes on.
    qsizetype searched_ = 0;

    bool fill() {
        if (at_ > 0) {
            buffer_.remove(0, at_);
            searched_ = std::max<qsizetype>(searched_ - at_, 0);
            at_ = 0;
        }
        const qsizetype old = buffer_.size();
        buffer_.resize(old + kReadPiece);
        const qint64 n = receive_(buffer_.data() + old, kReadPiece);
        buffer_.resize(old + std::max<qint64>(n, 0));
        return n > 0;
    }
};

using Answer = PlainHttpExchange::Answer;

// A whole non-negative decimal or hexadecimal number; -1 for anything else.
qint64 parseNumber(const QByteArray& text, int base) {
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 15)
        return -1;
    for (char c : trimmed) {
        const bool digit = (c >= '0' && c <= '9') ||
                           (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!digit)
            return -1;
    }
    bool ok = false;
    const qint64 n = trimmed.toLongLong(&ok, base);
    return ok ? n : -1;
}

// The status line and headers; repeated headers are joined as one, as the
// manager road hands them out.
bool readHead(AnswerReader& reader, Answer& answer) {
    QByteArray line;
    qsizetype total = 0;
    if (!reader.line(line, kMaxHeadBytes))
        return false;
    total += line.size();
    // "HTTP/1.x NNN reason"
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ')
        return false;
    const qint64 status = parseNumber(line.mid(9, 3), 10);
    if (status < 100 || status > 999 || (line.size() > 12 && line[12] != ' '))
        return false;
    answer.status = int(status);
    answer.headers.clear();
    for (;;) {
        if (!reader.line(line, kMaxHeadBytes - total))
            return false;
        total += line.size() + 2;
        if (line.isEmpty())
            return true;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return false;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        bool joined = false;
        for (auto& [key, old] : answer.headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) {
                old += (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0 ? "\n" : ", ") + value;
                joined = true;
                break;
            }
        }
        if (!joined)
            answer.headers.append({name, value});
    }
}

bool readChunked(AnswerReader& reader, QByteArray& body, qint64 maxBytes, bool& tooLarge) {
    QByteArray line;
    for (;;) {
        if (!reader.line(line, kMaxChunkLineBytes))
            return false;
        const qsizetype extension = line.indexOf(';');
        const qint64 size = parseNumber(extension < 0 ? line : line.left(extension), 16);
        if (size < 0)
            return false;
        if (size == 0)
            break;
        if (maxBytes > 0 && body.size() + size > maxBytes) {
            tooLarge = true;
            return false;
        }
        if (!reader.append(body, size) || !reader.line(line, 0))
            return false;
    }
    // Trailers, up to the empty line.
    for (qsizetype total = 0; reader.line(line, kMaxHeadBytes - total); total += line.size() + 2) {
        if (line.isEmpty())
            return true;
    }
    return false;
}

bool hasNoBody(const QByteArray& verb, int status) {
    return verb == "HEAD" || status < 200 || status == 204 || status == 304;
}

QByteArray requestHead(const QUrl& url, const QByteArray& verb, const QVariantMap& headers,
                       const QByteArray& body) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port(80) != 80)
        host += ':' + QByteArray::number(url.port());

    QByteArray head = verb + ' ' + target + " HTTP/1.1\r\n";
    bool namedHost = false;
    bool namedEncoding = false;
    bool namedConnection = false;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        const QByteArray name = it.key().toUtf8();
        // The length is the body's own, whatever the issuer wrote.
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            continue;
        namedHost |= name.compare("Host", Qt::CaseInsensitive) == 0;
        namedEncoding |= name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0;
        namedConnection |= name.compare("Connection", Qt::CaseInsensitive) == 0;
        head += name + ": " + it.value().toString().toUtf8() + "\r\n";
    }
    if (!namedHost)
        head += "Host: " + host + "\r\n";
    if (!namedEncoding)
        head += "Accept-Encoding: identity\r\n";
    // Every exchange has a connection of its own.
    if (!namedConnection)
        head += "Connection: close\r\n";
    if (!body.isNull() || verb == "POST" || verb == "PUT")
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "\r\n";
    return head;
}

struct Exchange {
    Answer answer;
    bool answered = false;
    bool tooLarge = false;
    bool timedOut = false;
    bool deadlinePassed = false;
    QString error;
};

Exchange exchangeOnce(const QUrl& url, const QByteArray& verb, const QVariantMap& headers,
                      const QByteArray& body, const HttpRequest& limits,
                      std::optional<Clock::time_point> deadline) {
    Exchange out;
    Connection connection(limits.timeoutMs, deadline);
    auto fail = [&out, &connection](const QString& fallback) {
        out.timedOut = connection.timedOut;
        out.deadlinePassed = connection.deadlinePassed;
        out.error = connection.error.isEmpty() ? fallback : connection.error;
        return out;
    };
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    if (!connection.open(host, url.port(80)))
        return fail(QStringLiteral("Connection refused"));
    // A peer may answer and close before taking the whole body; its answer
    // still counts.
    const bool sent = connection.sendAll(requestHead(url, verb, headers, body), body);
    if (!sent && connection.timedOut)
        return fail(QString());
    const QString sendError = connection.error;

    const PlainHttpExchange::Receive receive = [&connection](char* into, qint64 length) {
        return connection.receive(into, length);
    };
    out.answer =
        PlainHttpExchange::readAnswer(receive, verb, limits.maxResponseBytes, limits.bodyArriving);
    switch (out.answer.outcome) {
    case Answer::Outcome::Complete:
        out.answered = true;
        return out;
    case Answer::Outcome::TooLarge:
        out.tooLarge = true;
        return out;
    case Answer::Outcome::NoAnswer:
        return fail(sendError.isEmpty() ? QStringLiteral("The peer sent no HTTP answer")
                                        : sendError);
    case Answer::Outcome::UnreadableLength:
        return fail(QStringLiteral("The answer's length cannot be read"));
    case Answer::Outcome::Cut:
        break;
    }
    return fail(QStringLiteral("The connection closed before the answer ended"));
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(80) == b.port(80);
}

} // namespace

QByteArray PlainHttpExchange::Answer::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

PlainHttpExchange::Answer PlainHttpExchange::readAnswer(const Receive& receive,
                                                        const QByteArray& verb, qint64 maxBytes,
                                                        const BodyArriving& arriving) {
    Answer answer;
    AnswerReader reader(receive, maxBytes);
    do {
        if (!readHead(reader, answer)) {
            answer = Answer();
            return answer;
        }
        // Interim answers (100 Continue and the like) precede the real one.
    } while (answer.status < 200 && answer.status != 101);

    bool tooLarge = false;
    bool complete = true;
    if (hasNoBody(verb, answer.status)) {
        complete = true;
    } else if (answer.header("Transfer-Encoding").toLower().contains("chunked")) {
        complete = readChunked(reader, answer.body, maxBytes, tooLarge);
    } else if (const QByteArray length = answer.header("Content-Length"); !length.isNull()) {
        const qint64 announced = parseNumber(length, 10);
        if (announced < 0) {
            answer.outcome = Answer::Outcome::UnreadableLength;
            return answer;
        }
        const int status = answer.status;
        std::function<void(QByteArrayView)> watch;
        if (arriving && status >= 200 && status < 300)
            watch = [&arriving, status, announced](QByteArrayView arrived) {
                arriving(status, announced, arrived);
            };
        if (maxBytes > 0 && announced > maxBytes)
            tooLarge = true;
        else
            complete = reader.append(answer.body, announced, watch);
    } else {
        complete = reader.rest(answer.body, tooLarge);
    }
    answer.outcome = tooLarge   ? Answer::Outcome::TooLarge
                     : complete ? Answer::Outcome::Complete
                                : Answer::Outcome::Cut;
    return answer;
}

PlainHttpExchange::Answer PlainHttpExchange::readAnswer(const QByteArray& stream,
                                                        const QByteArray& verb, qint64 maxBytes) {
    qsizetype at = 0;
    return readAnswer(
        [&stream, &at](char* into, qint64 length) {
            const qint64 n = std::min<qint64>(length, stream.size() - at);
            if (n > 0)
                std::memcpy(into, stream.constData() + at, size_t(n));
            at += qsizetype(n);
            return n;
        },
        verb, maxBytes);
}

HttpRequest PlainHttpExchange::perform(const HttpRequest& request) {
    HttpRequest result = request;
    std::optional<Clock::time_point> deadline;
    if (request.deadlineMs > 0)
        deadline = Clock::now() + std::chrono::milliseconds(request.deadlineMs);
    QUrl url = request.url;
    QByteArray verb = request.verb;
    QByteArray body = request.body;
    QVariantMap headers = request.requestHeaders;
    for (int redirects = 0;; ++redirects) {
        Exchange exchange = exchangeOnce(url, verb, headers, body, request, deadline);
        if (!exchange.answered) {
            result.statusCode = 0;
            result.timedOut = exchange.timedOut;
            result.deadlinePassed = exchange.deadlinePassed;
            result.tooLarge = exchange.tooLarge;
            if (exchange.tooLarge)
                result.errorString = QStringLiteral("The answer is larger than %1 bytes")
                                         .arg(request.maxResponseBytes);
            else if (exchange.deadlinePassed)
                result.errorString = QStringLiteral("The request passed its deadline of %1 ms")
                                         .arg(request.deadlineMs);
            else if (exchange.timedOut)
                result.errorString = QStringLiteral("The request timed out");
            else
                result.errorString = exchange.error;
            return result;
        }
        const int status = exchange.answer.status;
        const QByteArray location = exchange.answer.header("Location");
        const bool redirect =
            (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
            !location.isEmpty();
        if (!redirect) {
            result.statusCode = status;
            result.responseData = std::move(exchange.answer.body);
            result.responseHeaders = std::move(exchange.answer.headers);
            return result;
        }
        const QUrl next = url.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
        if (!next.isValid() || !sameOrigin(url, next) || redirects + 1 >= kMaxRedirects) {
            result.statusCode = 0;
            result.errorString = QStringLiteral("A redirect to %1 was not followed")
                                     .arg(QString::fromLatin1(location));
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
