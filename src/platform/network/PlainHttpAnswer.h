#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <functional>

namespace platform {

// One answer of the worker road, taken as the HTTP library hands it over:
// its header lines one at a time, then its body in pieces. The library reads
// the wire (status lines, lengths, chunks, interim answers); this keeps what
// the caller is handed: the last head's headers, repeated ones joined as the
// network manager joins them, and the body put into place under the size
// limit, a success body of announced length shown to a watcher as it grows.
class PlainHttpAnswer {
public:
    using BodyArriving = std::function<void(int status, qint64 length, QByteArrayView arrived)>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // maxBytes (if positive) limits the body; arriving, if set, watches it.
    PlainHttpAnswer(qint64 maxBytes, BodyArriving arriving);

    // One header line as received, its line end included or not. A status
    // line starts a new head: what an interim answer said is dropped.
    void headerLine(QByteArrayView line);
    // The next piece of the body of an answer with this status and announced
    // length (-1: none). False, and nothing more taken, once the body ran
    // past the size limit.
    bool bodyPiece(QByteArrayView piece, int status, qint64 announced);

    bool tooLarge() const { return m_tooLarge; }
    const Headers& headers() const { return m_headers; }
    const QByteArray& body() const { return m_body; }
    Headers takeHeaders() { return std::move(m_headers); }
    QByteArray takeBody() { return std::move(m_body); }
    // Compared without regard to letter case; null when absent.
    QByteArray header(const QByteArray& name) const;

private:
    // Room first made for a body of announced length when nothing limits
    // it: a peer's announcement alone never claims memory.
    static constexpr qint64 kFirstRoomUnlimited = 1024 * 1024;

    const qint64 m_maxBytes;
    const BodyArriving m_arriving;
    Headers m_headers;
    QByteArray m_body;
    bool m_tooLarge = false;
    bool m_roomMade = false;
};

} // namespace platform
