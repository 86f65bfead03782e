#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace platform {

class Cancellation;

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
    // A floor speed in bytes per second for a request whose size is known
    // only as it goes (a block): the deadline grows by the time the request's
    // body and the answer's body take at this speed (the answer's announced
    // length, or while none is known, the bytes that came so far). A peer that
    // keeps the inactivity limit at bay with a byte now and then is still
    // given up once the request falls that far behind. 0 or less: no floor;
    // without a deadline it has no effect.
    qint64 floorBytesPerSecond = 0;
    // Largest answer body taken. A larger one fails the request (as if no
    // answer came) as soon as it is announced or passes the limit, so no more
    // than about this much is ever held. 0 or less means no limit.
    qint64 maxResponseBytes = 16 * 1024 * 1024;
    // Watches the body of a success (2xx) answer of announced length arrive,
    // on the sending thread while the request runs: the status, the announced
    // length and the bytes so far (called again as more land; bytes already
    // shown stay in place). Lets a caller put a large body to use while the
    // rest is still on the way. Only the worker road for "http" addresses
    // calls it, so a caller must still work from the finished answer alone.
    std::function<void(int status, qint64 length, QByteArrayView arrived)> bodyArriving;
    // Once cancelled (also before the request starts), the request ends at
    // once with no answer and `cancelled` set. Null: nothing cancels it.
    std::shared_ptr<Cancellation> cancellation;

    // Told apart from every other request the client started in this
    // process (copies keep it); 0 for a request it never started.
    quint64 serial = 0;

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
    // Its cancellation ended it.
    bool cancelled = false;

    // True once an HTTP answer arrived, whatever its status.
    bool hasAnswer() const { return statusCode > 0; }
    // The answer bytes read as UTF-8; a null text when no answer arrived.
    QString responseString() const;
    // Value of an answer header, compared without regard to letter case; null when absent.
    QByteArray responseHeader(const QByteArray& name) const;
    // Value of a request header as text, compared without regard to letter case.
    QString requestHeader(const QString& name) const;
    // Milliseconds from the start that the deadline allows once answerBytes
    // of the answer are known (see floorBytesPerSecond); 0: no deadline.
    qint64 deadlineAfterMs(qint64 answerBytes) const;
};

} // namespace platform
