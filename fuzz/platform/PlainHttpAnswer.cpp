// An answer on a plain-HTTP connection, as the worker road reads it. The first
// byte chooses the request verb, the body limit and how small the pieces are
// that the connection hands over; the rest is what the peer sent.

#include "support/FuzzSupport.h"

#include "platform/PlainHttpExchange.h"

#include <cstring>

using platform::PlainHttpExchange;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    const QByteArray stream = fuzz::bytes(data + 1, size - 1);
    const QByteArray verb = (choice & 1) ? "HEAD" : "GET";
    static constexpr qint64 kLimits[] = {0, 1, 64, 16 * 1024 * 1024};
    const qint64 maxBytes = kLimits[(choice >> 1) & 3];
    const qint64 piece = 1 + (choice >> 3);

    const PlainHttpExchange::Answer whole = PlainHttpExchange::readAnswer(stream, verb, maxBytes);
    qsizetype at = 0;
    const PlainHttpExchange::Answer pieced = PlainHttpExchange::readAnswer(
        [&](char* into, qint64 length) {
            fuzz::require(length > 0, "a read asks for at least one byte");
            const qint64 n = std::min({length, piece, qint64(stream.size() - at)});
            std::memcpy(into, stream.constData() + at, size_t(n));
            at += qsizetype(n);
            return n;
        },
        verb, maxBytes);

    using Outcome = PlainHttpExchange::Answer::Outcome;
    // Where the connection splits its bytes must not change what is read.
    fuzz::require(whole.outcome == pieced.outcome, "same outcome in any pieces");
    fuzz::require(whole.status == pieced.status, "same status in any pieces");
    fuzz::require(whole.headers == pieced.headers, "same headers in any pieces");
    if (whole.outcome == Outcome::Complete)
        fuzz::require(whole.body == pieced.body, "same body in any pieces");
    if (whole.outcome == Outcome::NoAnswer)
        fuzz::require(whole.status == 0 && whole.headers.isEmpty(), "no answer has no status");
    else
        fuzz::require(whole.status >= 200 || whole.status == 101, "only a final status is kept");
    if (whole.outcome == Outcome::Complete && maxBytes > 0)
        fuzz::require(whole.body.size() <= maxBytes, "a taken body keeps to the limit");
    if (whole.outcome == Outcome::Complete && verb == "HEAD")
        fuzz::require(whole.body.isEmpty(), "an answer to HEAD has no body");
    return 0;
}
