/*
 * Splits the binary answer to a thumbnail list request into records and recovers the paths their
 * indexes refer to. The reader checks what is left of the body before each record head and each
 * picture, and keeps the records read before a cut.
 */
#include "storage/ThumbnailListAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace {

quint32 u32At(const QByteArray& body, qsizetype at) {
    return qFromBigEndian<quint32>(body.constData() + at);
}

} // namespace

ThumbnailListAnswer::Reading ThumbnailListAnswer::read(const QByteArray& body, qsizetype pathsAsked,
                                                       EmptyRecord empty) {
    Reading reading;
    if (body.size() < kHeadBytes) {
        // An empty body counts as a complete answer without records; 1 to 4 bytes are a head cut
        // short.
        reading.complete = body.isEmpty();
        return reading;
    }
    reading.count = u32At(body, 0);
    qsizetype at = kHeadBytes;
    for (quint32 position = 0; position < reading.count; ++position) {
        if (body.size() - at < kRecordHeadBytes) {
            reading.complete = false;
            break;
        }
        const quint32 index = u32At(body, at);
        const quint32 length = u32At(body, at + 4);
        if (length == 0 && empty == EmptyRecord::Ends)
            break;
        const qsizetype left = body.size() - at - kRecordHeadBytes;
        if (qsizetype(length) > left) {
            reading.complete = false;
            break;
        }
        // A record with a foreign index is left out but still stepped over, so position keeps
        // counting it.
        if (length > 0 && qsizetype(index) < pathsAsked)
            reading.records.append(
                {int(position), int(index), body.mid(at + kRecordHeadBytes, qsizetype(length))});
        at += kRecordHeadBytes + qsizetype(length);
    }
    return reading;
}

QStringList ThumbnailListAnswer::pathsOfRequest(const QByteArray& requestBody) {
    QStringList paths;
    const QJsonArray list =
        QJsonDocument::fromJson(requestBody).object().value(QStringLiteral("list")).toArray();
    for (const QJsonValue& item : list)
        paths.append(item.toObject().value(QStringLiteral("path")).toString());
    return paths;
}
