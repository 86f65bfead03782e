// An answer on a plain-HTTP connection as the worker road takes it from the
// HTTP library: its heads line by line, then its body in pieces. The first
// byte chooses the body limit and how small the pieces are; the second the
// status and what length the library says was announced; the rest is what
// the peer sent, its heads (each "HTTP/..." up to an empty line) and then
// the body.

#include "support/FuzzSupport.h"

#include "platform/network/PlainHttpAnswer.h"

using platform::PlainHttpAnswer;

namespace {

struct Taken {
    PlainHttpAnswer answer;
    qint64 announced = -1;
    int status = 200;
};

void take(Taken& taken, const QList<QByteArray>& lines, const QByteArray& body, qint64 piece) {
    for (const QByteArray& line : lines)
        taken.answer.headerLine(line);
    for (qsizetype at = 0; at < body.size(); at += piece) {
        const qsizetype n = qsizetype(qMin<qint64>(piece, body.size() - at));
        if (!taken.answer.bodyPiece(QByteArrayView(body).sliced(at, n), taken.status,
                                    taken.announced))
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t choice = data[0];
    const uint8_t announce = data[1];
    const QByteArray stream = fuzz::bytes(data + 2, size - 2);
    static constexpr qint64 kLimits[] = {0, 1, 64, 16 * 1024 * 1024};
    const qint64 maxBytes = kLimits[choice & 3];
    const qint64 piece = 1 + (choice >> 2);

    QList<QByteArray> lines;
    qsizetype at = 0;
    while (stream.mid(at).startsWith("HTTP/")) {
        const qsizetype end = stream.indexOf("\r\n\r\n", at);
        const qsizetype stop = end < 0 ? stream.size() : end + 4;
        for (qsizetype from = at; from < stop;) {
            const qsizetype newline = stream.indexOf('\n', from);
            const qsizetype next = newline < 0 || newline >= stop ? stop : newline + 1;
            lines.append(stream.mid(from, next - from));
            from = next;
        }
        at = stop;
    }
    const QByteArray body = stream.mid(at);
    const int status = (announce & 0x80) ? 500 : 200;
    const qint64 announced = (announce & 3) == 0   ? body.size()
                             : (announce & 3) == 1 ? -1
                                                   : qint64((announce >> 2) & 0x1f) * 7;

    auto make = [&](QList<QByteArray>& shown) {
        return PlainHttpAnswer(maxBytes, [&shown](int, qint64 length, QByteArrayView arrived) {
            fuzz::require(arrived.size() <= length, "a watcher sees no more than announced");
            shown.append(arrived.toByteArray());
        });
    };
    QList<QByteArray> wholeShown;
    QList<QByteArray> piecedShown;
    Taken whole{make(wholeShown), announced, status};
    Taken pieced{make(piecedShown), announced, status};
    take(whole, lines, body, qMax<qint64>(body.size(), 1));
    take(pieced, lines, body, piece);

    // Where the library splits the body must not change what is kept.
    fuzz::require(whole.answer.tooLarge() == pieced.answer.tooLarge(),
                  "same outcome in any pieces");
    fuzz::require(whole.answer.headers() == pieced.answer.headers(), "same headers in any pieces");
    for (const auto& [name, value] : whole.answer.headers())
        fuzz::require(!name.isEmpty() && !name.contains(':') && !name.contains('\n') &&
                          !name.contains('\r') && !value.contains('\r'),
                      "a header is one name and its value");
    if (whole.answer.tooLarge()) {
        fuzz::require(maxBytes > 0 && body.size() > maxBytes, "too large only past the limit");
        fuzz::require(pieced.answer.body().isEmpty(), "nothing kept of a body too large");
        return 0;
    }
    fuzz::require(pieced.answer.body() == body, "the body kept as it came");
    fuzz::require(piecedShown.isEmpty() || (status == 200 && announced >= 0),
                  "only a success body of announced length is watched");
    if (status == 200 && announced == body.size() && !body.isEmpty())
        fuzz::require(!piecedShown.isEmpty() && piecedShown.last() == body,
                      "the watcher sees the whole body arrive");
    for (qsizetype i = 0; i < piecedShown.size(); ++i)
        fuzz::require(body.startsWith(piecedShown[i]) &&
                          (i == 0 || piecedShown[i].size() > piecedShown[i - 1].size()),
                      "the watcher sees the body grow in place");
    return 0;
}
