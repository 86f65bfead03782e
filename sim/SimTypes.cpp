/*
 * Gives bodies to the value types that carry a request to a handler and its answer back. A request
 * is read through lookups in which null means absent. Each fault factory sets one field of a
 * default Fault, so the other fields keep their neutral values, while once() and after() return
 * changed copies and can be chained. Answers are JSON unless isRaw is set; then the body is either
 * the raw bytes or a stream.
 */
#include "sim/SimTypes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <cstring>

namespace sim {

QString ReceivedRequest::header(const QString& name) const {
    for (const auto& [key, value] : headers) {
        // A header that came with a null value is returned as empty but not null, because
        // hasHeader() takes null for absent.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QStringLiteral("") : value;
    }
    return QString();
}

QString ReceivedRequest::queryValue(const QString& name) const {
    const QUrlQuery q(query);
    if (!q.hasQueryItem(name))
        return QString();
    return q.queryItemValue(name, QUrl::FullyDecoded);
}

QVariantMap ReceivedRequest::json() const {
    // An opened body wins as soon as it is not null, even when empty. Broken JSON and JSON that is
    // no object, such as an array, both give an empty map.
    const QByteArray text = openedBody.isNull() ? body : openedBody.toUtf8();
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    return doc.isObject() ? doc.object().toVariantMap() : QVariantMap();
}

Fault Fault::status(int httpStatus) {
    Fault f;
    f.httpStatus = httpStatus;
    return f;
}

Fault Fault::code(const QString& errorCode) {
    Fault f;
    f.errorCode = errorCode;
    return f;
}

Fault Fault::relayCode(const QString& errorCode) {
    Fault f;
    f.relayErrorCode = errorCode;
    return f;
}

Fault Fault::without(const QStringList& fields) {
    Fault f;
    f.withoutFields = fields;
    return f;
}

Fault Fault::with(const QVariantMap& fields) {
    Fault f;
    f.withFields = fields;
    return f;
}

Fault Fault::delay(int ms) {
    Fault f;
    f.delayMs = ms;
    return f;
}

Fault Fault::dropped() {
    Fault f;
    f.drop = true;
    return f;
}

Fault Fault::held() {
    Fault f;
    f.hold = true;
    return f;
}

Fault Fault::heldAnswer() {
    Fault f;
    f.holdAnswer = true;
    return f;
}

Fault Fault::rawBody(const QByteArray& bytes) {
    Fault f;
    f.body = bytes;
    return f;
}

Fault Fault::after(int requests) const {
    Fault f = *this;
    f.skip = requests;
    return f;
}

Fault Fault::once() const {
    Fault f = *this;
    f.times = 1;
    return f;
}

SimAnswer SimAnswer::ok(QVariantMap fields) {
    SimAnswer answer;
    // An "error_code" the handler put in itself is kept; "0" is only the default.
    if (!fields.contains(QStringLiteral("error_code")))
        fields.insert(QStringLiteral("error_code"), QStringLiteral("0"));
    answer.json = std::move(fields);
    return answer;
}

SimAnswer SimAnswer::error(const QString& code) {
    SimAnswer answer;
    answer.json.insert(QStringLiteral("error_code"), code);
    return answer;
}

SimAnswer SimAnswer::bytes(QByteArray data, QByteArray contentType) {
    SimAnswer answer;
    answer.isRaw = true;
    answer.raw = std::move(data);
    answer.contentType = std::move(contentType);
    return answer;
}

SimAnswer SimAnswer::trickled(QByteArray data, QByteArray contentType, int intervalMs) {
    auto stream = std::make_shared<SimStream>();
    // The length is taken before the capture below moves the data away.
    stream->length = data.size();
    // The lambda owns the bytes, so the stream can still be read after this call has returned.
    stream->read = [data = std::move(data)](qint64 offset, char* out, qint64 n) {
        if (offset < 0 || n < 0 || offset + n > data.size())
            return false;
        std::memcpy(out, data.constData() + offset, size_t(n));
        return true;
    };
    stream->trickleAt = 0;
    stream->trickleMs = intervalMs;
    return streamed(std::move(stream), std::move(contentType));
}

SimAnswer SimAnswer::streamed(std::shared_ptr<SimStream> stream, QByteArray contentType) {
    SimAnswer answer;
    answer.isRaw = true;
    answer.stream = std::move(stream);
    answer.contentType = std::move(contentType);
    return answer;
}

} // namespace sim
