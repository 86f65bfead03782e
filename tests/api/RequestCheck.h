#pragma once

// A table row's description of one request, checked against what the
// simulator received: the road it took, verb, path, exact query, the headers
// the app sets, the exact body in its form, the tag and user info it came back with.

#include "ApiTestSupport.h"
#include "api/VuzAvuruzApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace apitest {

// Stands for the session token of the row's sign-in.
inline const QString kToken = QStringLiteral("<token>");

// road: "local" (a router service), "relay" (the command relay), "cloud" (the
// cloud's HTTPS service), "plain" (the cloud's HTTP services).
// headers: the expected values of "access_token", "method", "router_id" and
// "task_id"; a name left out must be absent.
// bodyForm: "none", "json" (the body map), "raw" (the body bytes), "relay" (the
// opened relay message), "session" or "builtin" (the body map opened with
// that key).
inline void addRequestColumns() {
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("tag");
    QTest::addColumn<QVariantMap>("query");
    QTest::addColumn<QVariantMap>("headers");
    QTest::addColumn<QString>("bodyForm");
    QTest::addColumn<QVariant>("body");
    QTest::addColumn<QVariantMap>("userInfo");
}

inline QVariantMap withToken(QVariantMap map, const QString& token) {
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().toString() == kToken)
            it.value() = token;
    }
    return map;
}

inline QJsonObject jsonObjectOf(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// Checks the one request the call sent and its answer against the row; the
// caller then looks at QTest::currentTestFailed().
inline void checkSentRequest(SimHarness& harness, const RecordingDelegate& delegate,
                             const QString& token) {
    QFETCH(QString, road);
    QFETCH(QString, verb);
    QFETCH(QString, path);
    QFETCH(qint64, tag);
    QFETCH(QVariantMap, query);
    QFETCH(QVariantMap, headers);
    QFETCH(QString, bodyForm);
    QFETCH(QVariant, body);
    QFETCH(QVariantMap, userInfo);

    // Whether a refusal (such as a 400) arrives as an answer is the transport's
    // business; here the request counts.
    QTRY_COMPARE(delegate.finished(), 1);
    const platform::HttpRequest& done =
        delegate.answers.isEmpty() ? delegate.failures[0] : delegate.answers[0];
    QCOMPARE(done.tag, tag);
    QCOMPARE(done.userInfo, userInfo);

    QCOMPARE(harness.sim.log().count(), 1);
    const sim::ReceivedRequest got = harness.sim.log().last();
    const sim::Service service = road == "local"   ? sim::Service::RouterLocal
                                 : road == "plain" ? sim::Service::CloudHttp
                                                   : sim::Service::CloudHttps;
    QCOMPARE(int(got.service), int(service));
    QCOMPARE(got.verb, verb);
    QCOMPARE(got.path, road == "relay" ? QString::fromLatin1(VuzAvuruzApi::kRelayPath) : path);

    QVariantMap sentQuery;
    const auto items = QUrlQuery(got.query).queryItems(QUrl::FullyDecoded);
    for (const auto& [name, value] : items)
        sentQuery.insert(name, value);
    QCOMPARE(items.size(), sentQuery.size());
    const QVariantMap expectedQuery = road == "relay" ? QVariantMap{{"ios", "1"}} : query;
    QCOMPARE(sentQuery, expectedQuery);

    const QVariantMap expectedHeaders = withToken(headers, token);
    for (const char* name : {"access_token", "method", "router_id", "task_id"}) {
        const QString key = QString::fromLatin1(name);
        QCOMPARE(got.hasHeader(key), expectedHeaders.contains(key));
        if (expectedHeaders.contains(key))
            QCOMPARE(got.header(key), expectedHeaders.value(key).toString());
    }
    QVERIFY(!got.hasHeader("Content-Type"));

    if (bodyForm == "none") {
        QVERIFY(got.body.isEmpty());
    } else if (bodyForm == "raw") {
        QCOMPARE(got.body, body.toByteArray());
    } else if (bodyForm == "json") {
        QCOMPARE(jsonObjectOf(got.body),
                 QJsonObject::fromVariantMap(withToken(body.toMap(), token)));
    } else if (bodyForm == "relay") {
        QVERIFY2(!got.openedBody.isNull(), "the relay could not open the message");
        const QJsonObject envelope = jsonObjectOf(got.openedBody.toUtf8());
        QCOMPARE(envelope.keys(), QStringList{"message"});
        QCOMPARE(envelope.value("message").toObject(),
                 QJsonObject::fromVariantMap(withToken(body.toMap(), token)));
    } else {
        const QString key =
            bodyForm == "session" ? harness.sim.cloud().session(token)->secretKey : QString();
        const auto opened = harness.sim.cipher().open(got.body, key);
        QVERIFY2(opened.has_value(), "the cloud could not open the body");
        QCOMPARE(jsonObjectOf(*opened), QJsonObject::fromVariantMap(body.toMap()));
    }
}

// Checks that a refused call sent nothing and that no callback follows.
inline void checkNothingSent(SimHarness& harness, const HttpConnection& client,
                             const RecordingDelegate& delegate) {
    QCOMPARE(client.requestCount(), 0);
    QTest::qWait(20);
    QCOMPARE(delegate.finished(), 0);
    QCOMPARE(harness.sim.log().count(), 0);
}

} // namespace apitest
