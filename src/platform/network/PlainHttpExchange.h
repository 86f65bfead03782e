#pragma once

#include "platform/network/HttpRequest.h"

namespace platform {

// One plain-HTTP/1.1 exchange run to its end on the calling thread through
// libcurl's easy interface: the worker road of the HTTP client for "http"
// addresses, where a whole network manager per call (a thread of its own,
// the body handed over in small pieces, segments held back for
// acknowledgements) cost more than a block's own bytes. Each worker thread
// keeps one handle between exchanges; every exchange still has a connection
// of its own, as the block service asks.
//
// It keeps the client's rules: the issuer's headers as given and nothing the
// library would add on its own, uncompressed answers unless asked
// otherwise, redirects followed within the same origin, the inactivity limit
// (looked at about once a second while nothing moves), the deadline (with
// its floor speed), the answer size limit and the cancellation; any HTTP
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
