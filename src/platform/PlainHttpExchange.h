#pragma once

#include "platform/HttpRequest.h"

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
};

} // namespace platform
