#pragma once

#include "sim/SimCodes.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace sim {

// Which listener took a request.
enum class Service { Discovery, RouterLocal, CloudHttps, CloudHttp };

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
    // Wait this long before answering.
    int delayMs = 0;
    // Close the connection without a complete answer.
    bool drop = false;
    // The router's answer is these bytes instead (non-JSON or cut texts); the
    // relay wraps them as it wraps any answer.
    std::optional<QByteArray> body;
    // How many requests the fault applies to; -1: until cleared.
    int times = -1;

    static Fault status(int httpStatus);
    static Fault code(const QString& errorCode);
    static Fault relayCode(const QString& errorCode);
    static Fault without(const QStringList& fields);
    static Fault delay(int ms);
    static Fault dropped();
    static Fault rawBody(const QByteArray& bytes);
    // The same fault for the next request only.
    Fault once() const;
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

// What a handler answers: a JSON object, or raw bytes with a content type.
struct SimAnswer {
    int httpStatus = 200;
    QVariantMap json;
    QByteArray raw;
    QByteArray contentType;
    bool isRaw = false;

    static SimAnswer ok(QVariantMap fields = {});
    static SimAnswer error(const QString& code);
    static SimAnswer bytes(QByteArray data, QByteArray contentType);
};

} // namespace sim
