#pragma once

#include "api/ConnectionDelegate.h"
#include "core/RequestTag.h"
#include "platform/network/HttpRequest.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace platform {
class HttpTask;
}

// The transport under every router command and cloud call: issues GETs and
// POSTs with headers, a tag and a user-info dictionary, keeps its requests in
// flight, refuses to send without a network, prunes piled-up polls, cancels by
// tag and hands every answer to one callback object on the main thread. Main
// thread only.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    // Polls that a GET prunes when they pile up, in this order.
    static constexpr qint64 kPrunedTags[] = {
        RequestTag::kDiscovery, RequestTag::kRouterStatus.local, RequestTag::kRouterStatus.relayed};
    // A GET prunes while more than this many requests are in flight...
    static constexpr int kPruneAboveInFlight = 6;
    // ...cancelling a tag only when at least this many of its requests are pending.
    static constexpr int kPruneTagAtLeast = 5;
    // Counted failures in a row that end the administrator's session.
    static constexpr qint64 kAdminFailuresToDropSession = 8;

    explicit HttpConnection(QObject* parent = nullptr);
    // Requests in flight run on, but nobody hears of them.
    ~HttpConnection() override;

    // 0 no network, 1 cellular, 2 Wi-Fi.
    static int getNetState();

    // GET url with the headers (none when empty). True when the request was issued.
    bool get(const QString& url, const QVariantMap& header, qint64 theTag,
             const QVariantMap& useInfo);
    // POST of the bytes as they are (none for a null array).
    bool post(const QString& url, const QByteArray& bodyData, const QVariantMap& header,
              qint64 theTag, const QVariantMap& useInfo);
    // POST of the dictionary's JSON text in UTF-8.
    bool post(const QString& url, const QVariantMap& body, const QVariantMap& header, qint64 theTag,
              const QVariantMap& useInfo);

    // Cancels every request in flight with the tag; none of them is answered.
    void cancelRequestWithTag(qint64 tag);
    // Cancels the tag's requests only when kPruneTagAtLeast or more are in flight.
    void autoCancelRequestWithTag(qint64 tag);
    void cancelAllRequest();

    // Not owned. A callback object that is a QObject is forgotten when destroyed.
    ConnectionDelegate* callBack() const;
    void setCallBack(ConnectionDelegate* callBack);

    // Context copied into each request's user info by the envelopes.
    const QVariantMap& userInfoDic() const { return m_userInfoDic; }
    QVariantMap& userInfoDic() { return m_userInfoDic; }
    void setUserInfoDic(const QVariantMap& userInfoDic) { m_userInfoDic = userInfoDic; }

    // Requests in flight, all or of one tag.
    int requestCount() const;
    int requestCountWithTag(qint64 tag) const;

    // The administrator's process-wide failure counter.
    static qint64 adminFailureCount();

    // What an answer to the tag holds, which sets how large it may be.
    enum class AnswerKind { Command, Picture, VersionFile };
    static AnswerKind answerKindForTag(qint64 tag);
    // Largest answer taken for the tag (a setting per kind); a larger one
    // fails as a transport failure.
    static qint64 answerLimitForTag(qint64 tag);

    // Hands the built-in transport settings (the extra certificate authority) to
    // the HTTP client; clients call it when made, the transfer workers before
    // their first blocking request.
    static void applyTransportSettings();

protected:
    // Called with each finished or failed request, on the main thread.
    void requestFinished(platform::HttpTask* task, const platform::HttpRequest& request);
    void requestFailed(platform::HttpTask* task, const platform::HttpRequest& request);

private:
    bool issue(platform::HttpRequest request);
    bool refuseForNoNetwork(bool fromGet);
    void forget(platform::HttpTask* task);
    void pruneBeforeGet();

    // The client's requests in flight, in the order issued.
    QList<QPointer<platform::HttpTask>> requestArray;
    ConnectionDelegate* m_callBack = nullptr;
    QPointer<QObject> m_callBackObject;
    bool m_callBackIsObject = false;
    QVariantMap m_userInfoDic;
};
