#pragma once

#include "platform/network/HttpRequest.h"
#include "platform/system/Cancellation.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QNetworkReply;
class QTimer;

namespace platform {

// One request in flight on the main thread. It belongs to the HTTP client and
// deletes itself after its answer has been handed out; hold it in a QPointer.
class HttpTask : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const HttpRequest&)>;

    ~HttpTask() override;

    // What was sent; once done, with the answer.
    const HttpRequest& request() const { return m_request; }
    qint64 tag() const { return m_request.tag; }
    bool isDone() const { return m_done; }

    // Exactly one of the two is called later, on the main thread: onAnswer when an
    // HTTP answer arrived (whatever its status), onFailure when none did.
    void setHandlers(Handler onAnswer, Handler onFailure);
    // Nobody hears of the request any more; it runs on to its end.
    void clearHandlers();
    // Clears the handlers and stops the transfer; no handler is ever called.
    void cancel();

private:
    friend class HttpClient;
    explicit HttpTask(HttpRequest request, QObject* parent);
    void attach(QNetworkReply* reply);
    void onIdleTimeout();
    void onDeadline();
    // Moves the deadline to what answerBytes allow at the request's floor speed.
    void moveDeadline(qint64 answerBytes);
    // The request's cancellation ended it: no answer.
    void onCancelled();
    void onHeaders();
    // Moves what has arrived into the answer; false once it passed the limit.
    bool takeArrived();
    void failTooLarge();
    void onReplyFinished();

    HttpRequest m_request;
    QPointer<QNetworkReply> m_reply;
    QTimer* m_idleTimer = nullptr;
    QTimer* m_deadlineTimer = nullptr;
    QElapsedTimer m_started;
    // The answer's announced length; -1 while none is known.
    qint64 m_announced = -1;
    std::unique_ptr<Cancellation::Hook> m_cancelHook;
    QByteArray m_body;
    Handler m_onAnswer;
    Handler m_onFailure;
    bool m_done = false;
    bool m_selfDeleting = false;
};

// The asynchronous and the blocking HTTP(S) client. HTTPS checks the server's
// certificate against the system's authorities plus an optional extra
// authority file. The client adds no content type of its own and asks for
// uncompressed answers; redirects are followed only within the same origin.
class HttpClient {
public:
    HttpClient() = delete;

    // Main thread only. Starts the request; null when it cannot be sent (no valid
    // http(s) URL, a header that would break the request line). Handlers given
    // here are in place before any answer can arrive.
    static HttpTask* start(const HttpRequest& request, HttpTask::Handler onAnswer = {},
                           HttpTask::Handler onFailure = {});
    // Main thread only. Requests started above that have not ended yet, also
    // those whose issuer has gone (a secure connection torn down at exit
    // leaves the network layer's state behind, so tests let them end first).
    static int runningCount();

    // Worker threads only (it blocks until the answer or the failure): sends the
    // request and returns it with its answer. A request that cannot be sent comes
    // back with statusCode 0 and an error text.
    static HttpRequest perform(const HttpRequest& request);

    // PEM file of an extra certificate authority trusted beside the system's
    // (empty: none). Any thread; applies to requests started afterwards.
    static void setExtraCaFile(const QString& path);
    static QString extraCaFile();

    // Whether a request carries what the client can send (scheme, host, headers).
    static bool isSendable(const HttpRequest& request);
};

} // namespace platform
