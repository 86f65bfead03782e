#include "platform/network/HttpRequest.h"

namespace platform {

QString HttpRequest::responseString() const {
    if (!hasAnswer())
        return QString();
    if (responseData.isEmpty())
        return QStringLiteral("");
    return QString::fromUtf8(responseData);
}

QByteArray HttpRequest::responseHeader(const QByteArray& name) const {
    for (const auto& [key, value] : responseHeaders) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QByteArray("") : value;
    }
    return QByteArray();
}

QString HttpRequest::requestHeader(const QString& name) const {
    for (auto it = requestHeaders.cbegin(); it != requestHeaders.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    }
    return QString();
}

qint64 HttpRequest::deadlineAfterMs(qint64 answerBytes) const {
    if (deadlineMs <= 0)
        return 0;
    if (floorBytesPerSecond <= 0)
        return deadlineMs;
    // A peer's announcement may be any number; past this it makes no difference.
    constexpr qint64 kMostBytes = qint64(1) << 50;
    const qint64 bytes = qMin(body.size() + qBound<qint64>(0, answerBytes, kMostBytes), kMostBytes);
    // Rounded up, so a floor never makes the deadline shorter than it says.
    return deadlineMs + (bytes * 1000 + floorBytesPerSecond - 1) / floorBytesPerSecond;
}

} // namespace platform
