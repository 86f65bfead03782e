/*
 * Text and header lookups on a request, where header names match in any letter case and the first
 * match wins.
 */
#include "platform/HttpRequest.h"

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
        // A header present with a null value comes back empty but not null, so a null result means
        // it is absent.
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

} // namespace platform
