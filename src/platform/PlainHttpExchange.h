#pragma once

#include "platform/HttpRequest.h"

#include <functional>

namespace platform {

// One plain-HTTP/1.1 exchange on its own connection, run to its end on the
// calling thread with a blocking socket: the request's head and body leave in
// one write with no send delay, and the answer's body is read straight into
// place. It is the worker road of the HTTP client for "http" addresses, where
// a whole network manager per call (a thread of its own, the body handed over
// in small pieces, segments held back for acknowledgements) cost more than a
// block's own bytes.
//
// It keeps the client's rules: the issuer's headers as given, uncompressed
// answers unless asked otherwise, redirects followed within the same origin,
// the inactivity limit, the deadline and the answer size limit; any HTTP
// answer is an answer, a connection that ends before the announced end is
// none.
class PlainHttpExchange {
public:
    PlainHttpExchange() = delete;

    // The request with its answer; statusCode 0 and an error text when none
    // came. The request must be sendable and its scheme "http".
    static HttpRequest perform(const HttpRequest& request);

    // One answer as read off a connection: the first final status (interim
    // 1xx answers skipped), its headers and its whole body.
    struct Answer {
        enum class Outcome {
            Complete,
            NoAnswer,         // no status line and headers that can be read
            UnreadableLength, // a Content-Length that is no length
            Cut,              // the stream ended (or failed) before the body did
            TooLarge,         // the body was announced or ran past maxBytes
        };
        Outcome outcome = Outcome::NoAnswer;
        int status = 0;
        // Repeated headers joined as one, as the network manager hands them out.
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // Compared without regard to letter case; null when absent.
        QByteArray header(const QByteArray& name) const;
    };

    // Up to length bytes into place; 0 at the end of the stream, -1 on a
    // failure.
    using Receive = std::function<qint64(char* into, qint64 length)>;
    // As HttpRequest::bodyArriving.
    using BodyArriving = std::function<void(int status, qint64 length, QByteArrayView arrived)>;

    // Reads one answer to a request with the given verb (a "HEAD" answer has
    // no body) from whatever receive delivers; maxBytes (if positive) limits
    // the body. Reads no further than the answer's end where its length is
    // known. arriving, if set, watches a success answer's body of announced
    // length as it comes in.
    static Answer readAnswer(const Receive& receive, const QByteArray& verb, qint64 maxBytes,
                             const BodyArriving& arriving = {});
    // The same from bytes already at hand, the stream ending after them.
    static Answer readAnswer(const QByteArray& stream, const QByteArray& verb, qint64 maxBytes);
};

} // namespace platform
