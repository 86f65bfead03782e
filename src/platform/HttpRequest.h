#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace platform {

// One HTTP request as its issuer describes it and, once finished, with what
// came back. A plain value: the HTTP client fills the answer part and hands a
// copy to whoever listens, so readers never race the transfer.
struct HttpRequest {
    // ---- what is sent ----
    QUrl url;
    QByteArray verb = "GET";
    // Header names and values as the issuer gave them (values read as text).
    QVariantMap requestHeaders;
    // Sent as it stands; a null array sends no body.
    QByteArray body;
    qint64 tag = 0;
    QVariantMap userInfo;
    // Inactivity limit: the request fails when nothing moves for this long.
    // 0 or less means no limit.
    int timeoutMs = 15000;
    // Overall limit from the start to the end of the answer, however steadily
    // bytes keep coming. 0 or less means no limit.
    int deadlineMs = 60000;
    // Largest answer body taken. A larger one fails the request (as if no
    // answer came) as soon as it is announced or passes the limit, so no more
    // than about this much is ever held. 0 or less means no limit.
    qint64 maxResponseBytes = 16 * 1024 * 1024;

    // ---- what came back ----
    // The HTTP status of an answer; 0 when no answer arrived.
    int statusCode = 0;
    QByteArray responseData;
    QList<QPair<QByteArray, QByteArray>> responseHeaders;
    // Why no answer arrived (time-out, refused, broken, certificate), empty otherwise.
    QString errorString;
    // The inactivity limit or the deadline ended the request.
    bool timedOut = false;
    // The deadline (not the inactivity limit) ended it.
    bool deadlinePassed = false;
    // The answer was larger than maxResponseBytes.
    bool tooLarge = false;

    // True once an HTTP answer arrived, whatever its status.
    bool hasAnswer() const { return statusCode > 0; }
    // The answer bytes read as UTF-8; a null text when no answer arrived.
    QString responseString() const;
    // Value of an answer header, compared without regard to letter case; null when absent.
    QByteArray responseHeader(const QByteArray& name) const;
    // Value of a request header as text, compared without regard to letter case.
    QString requestHeader(const QString& name) const;
};

} // namespace platform
