#pragma once

#include "sim/SimCodes.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace sim {

// Which listener took a request.
enum class Service { Discovery, RouterLocal, CloudHttps, CloudHttp, RelayData };

// The three local services of the router, plus the discovery listener.
enum class RouterService { Discovery, User, Router, File };

// One request exactly as the simulator received it.
struct ReceivedRequest {
    Service service = Service::RouterLocal;
    QString verb;
    QString path;
    // The raw query text (without "?"), as sent.
    QString query;
    // Header names and values as received (ordered by name).
    QList<QPair<QString, QString>> headers;
    QByteArray body;
    // The command name: the "method" header, or "method" of a relayed message.
    QString command;
    // The deciphered JSON text of a relayed or sealed body, when it could be opened.
    QString openedBody;

    // First header of that name (letter case ignored); null when absent.
    QString header(const QString& name) const;
    bool hasHeader(const QString& name) const { return !header(name).isNull(); }
    // Value of a query parameter; null when absent.
    QString queryValue(const QString& name) const;
    // The opened body (or, failing that, the raw body) read as a JSON object.
    QVariantMap json() const;
};

// Something a test asks the simulator to do instead of (or before) answering.
struct Fault {
    // Answer with this HTTP status (0: the normal status).
    int httpStatus = 0;
    // The router's own answer carries this "error_code" instead of its data.
    QString errorCode;
    // A relayed or sealed cloud call answers {"error_code": this} with no "response".
    QString relayErrorCode;
    // The router's own answer leaves these fields out (its status stays).
    QStringList withoutFields;
    // The answer carries these fields in place of (or besides) its own.
    QVariantMap withFields;
    // Wait this long before answering.
    int delayMs = 0;
    // Close the connection without a complete answer.
    bool drop = false;
    // Keep the answer back until the test lets it go (Simulator::releaseHeld),
    // so that it arrives after something the app does meanwhile.
    bool hold = false;
    // Keep the answer back once the handler has acted (the router stored the
    // block, the relay placed the file), until the test lets it go.
    bool holdAnswer = false;
    // The router's answer is these bytes instead (non-JSON or cut texts); the
    // relay wraps them as it wraps any answer.
    std::optional<QByteArray> body;
    // Requests answered as usual before the fault starts to apply.
    int skip = 0;
    // How many requests the fault applies to; -1: until cleared.
    int times = -1;

    static Fault status(int httpStatus);
    static Fault code(const QString& errorCode);
    static Fault relayCode(const QString& errorCode);
    static Fault without(const QStringList& fields);
    static Fault with(const QVariantMap& fields);
    static Fault delay(int ms);
    static Fault dropped();
    static Fault held();
    static Fault heldAnswer();
    static Fault rawBody(const QByteArray& bytes);
    // The same fault for the next request only.
    Fault once() const;
    // The same fault, once that many requests have been answered as usual.
    Fault after(int requests) const;
};

// A command as a handler sees it, whichever road it came by.
struct SimCall {
    QString command;
    // The JSON body of a local POST, or the keys of a relayed message.
    QVariantMap body;
    // The body bytes as they came on the local network (raw list texts).
    QByteArray rawBody;
    QString token;
    // The "task_id" header of a local call (relayed calls carry it in body).
    QString taskIdHeader;
    bool relayed = false;
    // "GET" or "POST", as the request came (a relayed command: the relay's POST).
    QString verb = QStringLiteral("POST");
    // The raw query text (without "?").
    QString query;
    // A body came that could not be read: not JSON, or sealed with another key.
    bool unreadableBody = false;
};

// A raw answer body produced piece by piece while it is sent, so that a file
// of any size goes out without being held, and paced by the simulator's link.
struct SimStream {
    qint64 length = 0;
    // Fills out with n bytes from offset; false ends the answer broken.
    std::function<bool(qint64 offset, char* out, qint64 n)> read;
    // Faults: the connection closes once this many bytes went out (-1:
    // never); the answer stands still for stallMs once stallAt bytes went out
    // (a negative stallMs: until Simulator::releaseHeld lets it go).
    qint64 cutAt = -1;
    qint64 stallAt = -1;
    int stallMs = 0;
    // From trickleAt bytes on (-1: never), the bytes go one at a time,
    // trickleMs apart: a link that never goes quiet for long, yet never
    // gets anywhere.
    qint64 trickleAt = -1;
    int trickleMs = 0;
};

// What a handler answers: a JSON object, raw bytes with a content type, or a
// raw stream.
struct SimAnswer {
    int httpStatus = 200;
    QVariantMap json;
    QByteArray raw;
    QByteArray contentType;
    bool isRaw = false;
    std::shared_ptr<SimStream> stream;
    // The connection breaks before the answer is complete (the caller's link
    // went down), whatever the handler did first.
    bool dropConnection = false;

    static SimAnswer ok(QVariantMap fields = {});
    static SimAnswer error(const QString& code);
    static SimAnswer bytes(QByteArray data, QByteArray contentType);
    static SimAnswer streamed(std::shared_ptr<SimStream> stream, QByteArray contentType);
    // The data as a stream that trickles from its first byte on.
    static SimAnswer trickled(QByteArray data, QByteArray contentType, int intervalMs);
};

} // namespace sim
