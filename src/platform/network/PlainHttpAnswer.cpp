#include "platform/network/PlainHttpAnswer.h"

namespace platform {

PlainHttpAnswer::PlainHttpAnswer(qint64 maxBytes, BodyArriving arriving)
    : m_maxBytes(maxBytes)
    , m_arriving(std::move(arriving)) {}

void PlainHttpAnswer::headerLine(QByteArrayView line) {
    const QByteArray text = line.toByteArray().trimmed();
    if (text.startsWith("HTTP/")) {
        m_headers.clear();
        return;
    }
    const qsizetype colon = text.indexOf(':');
    // The end of the head, and anything that is no header (a line with a
    // stray line end or NUL inside included), add nothing.
    if (colon <= 0 || text.contains('\r') || text.contains('\0'))
        return;
    const QByteArray name = text.left(colon).trimmed();
    const QByteArray value = text.mid(colon + 1).trimmed();
    for (auto& [key, old] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            old += (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0 ? "\n" : ", ") + value;
            return;
        }
    }
    m_headers.append({name, value});
}

bool PlainHttpAnswer::bodyPiece(QByteArrayView piece, int status, qint64 announced) {
    if (m_tooLarge)
        return false;
    if (m_maxBytes > 0 && m_body.size() + piece.size() > m_maxBytes) {
        m_tooLarge = true;
        m_body.clear();
        return false;
    }
    if (!m_roomMade) {
        m_roomMade = true;
        // The whole announced body has its place from the first piece on,
        // so each piece is copied straight to where it belongs.
        if (announced > 0 && (m_maxBytes <= 0 || announced <= m_maxBytes))
            m_body.reserve(
                qsizetype(m_maxBytes > 0 ? announced : std::min(announced, kFirstRoomUnlimited)));
    }
    m_body.append(piece.data(), piece.size());
    if (m_arriving && status >= 200 && status < 300 && announced >= 0 && m_body.size() <= announced)
        m_arriving(status, announced, QByteArrayView(m_body));
    return true;
}

QByteArray PlainHttpAnswer::header(const QByteArray& name) const {
    for (const auto& [key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

} // namespace platform
