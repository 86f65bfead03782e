/*
 * Checks how an HTTP answer becomes a text, an error code and a reaction of the app. Many tests
 * build an HttpRequest by hand, with a tag, a status and a body that may be sealed or compressed,
 * and pass it to XolUtils; others send calls through VuzAvuruzApi to the simulator and read what
 * the delegate received. The request's tag takes part in choosing how the body is opened, so a
 * row's tag and body have to fit together. The session, its key and the router entries live in the
 * shared Env, which init() resets before each row. RecordingShell counts the toasts, log-outs and
 * sign-ins that an answer sets off.
 */
#include "support/TestMain.h"

#include "ApiTestSupport.h"
#include "api/FileListAnswer.h"
#include "api/VuzAvuruzApi.h"
#include "core/LogCapture.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Localized.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <zlib.h>

using apitest::RecordingDelegate;
using apitest::RecordingShell;
using platform::HttpRequest;

// Lets a test table carry whole requests in a column. The macro has to stand at global scope,
// ahead of the first use of the type in a QVariant.
Q_DECLARE_METATYPE(platform::HttpRequest)

namespace {

// Expected back byte for byte after unwrapping, so the unwrapped router answer must not be parsed
// and written again.
const QByteArray kInner = R"({"error_code":"0","name":"x"})";

// Compact form with the keys in sorted order, which is why the expected texts in the tables can be
// compared as plain strings.
QByteArray json(const QVariantMap& map) {
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
}

HttpRequest answer(qint64 tag, int status, const QByteArray& body,
                   const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
    HttpRequest r;
    r.tag = tag;
    r.statusCode = status;
    r.responseData = body;
    r.responseHeaders = headers;
    // decodingLogsMaskSecrets() looks for this token in the log.
    r.requestHeaders = {{"access_token", "tok-secret-123"}, {"method", "router_status"}};
    return r;
}

QByteArray zlib(const QByteArray& data) {
    // Goes in as the room available, the worst case for this input, and comes back from compress2
    // as the length written; the buffer is cut to that.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(int(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), 9);
    out.resize(int(size));
    return out;
}

// The relay's compressed form of a router answer.
QByteArray compressed(const QByteArray& inner) {
    // Three layers: the inner text as Base64, deflated, then Base64 again so that it fits in JSON.
    // The inflated size is therefore that of the Base64 text, a third more than the inner JSON.
    // The outer object is not sealed.
    return json({{"error_code", "0"}, {"response", zlib(inner.toBase64()).toBase64()}});
}

// Marks a body as unsealed and compressed. The spelling matters to the listing reader, which does
// not accept the name in lower case.
const QList<QPair<QByteArray, QByteArray>> kPlainForm{{"X-encrypt", "false"}};

} // namespace

// One simulator serves the whole class, while the session state is built anew for each row. A test
// that only needs an answer's bytes builds them with sealed(), foreignSealed(), relayed() or
// compressed().
class TestAnswerDecoding : public QObject {
    Q_OBJECT

    apitest::SimHarness harness_;
    // The session key of the answers built here (24 bytes of key material).
    const QString kKey = QStringLiteral("c2Vzc2lvbi1rZXktZm9yLXRoZS10ZXN0cw==");

    // Sealed as the cloud seals: with the session key, or the built-in one.
    QByteArray sealed(const QVariantMap& map, bool withSessionKey = true) const {
        return harness_.sim.cipher().seal(json(map), withSessionKey ? kKey : QString());
    }
    // Sealed with a key neither the session nor the app knows.
    QByteArray foreignSealed(const QVariantMap& map) const {
        return harness_.sim.cipher().seal(json(map), QStringLiteral("Zm9yZWlnbi1rZXktMTIzNDU2"));
    }
    // Builds the relay's two layers: the router's answer as Base64 under "response", next to the
    // relay's own code, and the whole sealed with the session key. An invalid QVariant leaves the
    // code out.
    QByteArray relayed(const QByteArray& inner, const QVariant& outerCode = "0") const {
        QVariantMap outer{{"response", QString::fromLatin1(inner.toBase64())}};
        if (outerCode.isValid())
            outer.insert("error_code", outerCode);
        return sealed(outer);
    }

private slots:
    // If the simulator does not start, Qt Test skips the remaining test functions instead of
    // failing them one by one.
    void initTestCase() { QVERIFY2(harness_.start(), qPrintable(harness_.sim.error())); }
    // The order matters: the reset comes first, then the sign-in, and kKey last, so that the key
    // held is the one sealed() uses. Tests that exchange messages with the simulator sign in
    // again, because kKey belongs to the hand-built answers.
    void init() {
        harness_.resetEnv();
        vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount());
        Env::sharedEnv().updateObject(kKey, SettingsKeys::kSecretKey);
    }
    // Runs after a failed row too, where a slot was left early. It detaches a sink that points at
    // a slot's local list, and it keeps the size limit of one test from reaching the next.
    void cleanup() {
        WeLog::setSink(nullptr);
        qunsetenv("VUZ_MAX_COMMAND_ANSWER");
    }

    void answerText_data() {
        QTest::addColumn<HttpRequest>("request");
        QTest::addColumn<QString>("text");

        // The length is given because the bytes begin with zeros; taken as a C string they would
        // be empty.
        const QByteArray binary("\x00\x00\x00\x01\xff\xd8", 6);
        QTest::newRow("local as it came")
            << answer(2005, 200, " {\"a\": 1} ") << QStringLiteral(" {\"a\": 1} ");
        QTest::newRow("local error status as it came")
            << answer(2049, 500, "oops") << QStringLiteral("oops");
        // An empty answer gives an empty text, not a null one. Null is kept for bodies that could
        // not be opened.
        QTest::newRow("local empty") << answer(2005, 200, "") << QStringLiteral("");
        QTest::newRow("unbinding answered plain by the router")
            << answer(1004, 200, R"({"error_code":"0"})") << R"({"error_code":"0"})";
        QTest::newRow("relay unwrapped") << answer(3003, 200, relayed(kInner)) << QString(kInner);
        QTest::newRow("relay without its own code")
            << answer(3003, 200, relayed(kInner, QVariant())) << QString(kInner);
        // Without a "response" there is nothing to unwrap, so the opened outer object itself is
        // the text.
        QTest::newRow("relay's own code, no response")
            << answer(3003, 200, sealed({{"error_code", "31028"}})) << R"({"error_code":"31028"})";
        QTest::newRow("cloud account answer")
            << answer(3056, 200, sealed({{"error_code", "0"}, {"nickname", "N"}}))
            << R"({"error_code":"0","nickname":"N"})";
        // An unsealed error page is passed on as it came when the status is 500. With status 200 a
        // body that cannot be opened gives null, as in "cannot be opened" below.
        QTest::newRow("status 500 without a code comes raw")
            << answer(3003, 500, "Internal Server Error") << "Internal Server Error";
        QTest::newRow("status 500 with a code is opened")
            << answer(3003, 500, sealed({{"error_code", "31001"}})) << R"({"error_code":"31001"})";
        QTest::newRow("cannot be opened") << answer(3003, 200, "bm90IHNlYWxlZA==") << QString();
        // The key init() stored does not open this answer, so the reader has to go on to the
        // built-in one; the next row shows that a third key gives null.
        QTest::newRow("built-in key while a session key is held")
            << answer(3003, 200, sealed({{"error_code", "31221"}}, false))
            << R"({"error_code":"31221"})";
        QTest::newRow("foreign key")
            << answer(3003, 200, foreignSealed({{"error_code", "0"}})) << QString();
        QTest::newRow("compressed list")
            << answer(3036, 200, compressed(kInner), kPlainForm) << QString(kInner);
        QTest::newRow("compressed, damaged")
            << answer(3036, 200, json({{"response", "AAAA"}}), kPlainForm) << QString();
        // The header announces the compressed form, but with no "response" to inflate the object
        // is returned as it stands.
        QTest::newRow("compressed form with the relay's code only")
            << answer(3036, 200, R"({"error_code":"31028"})", kPlainForm)
            << R"({"error_code":"31028"})";
        // The bytes pass through UTF-8 decoding, in which \xff and \xd8 become replacement
        // characters, so this text cannot be turned back into the original bytes.
        QTest::newRow("bytes") << answer(2039, 200, binary) << QString::fromUtf8(binary);
    }
    void answerText() {
        QFETCH(HttpRequest, request);
        QFETCH(QString, text);
        const QString got = XolUtils::handleResponseString(request);
        QCOMPARE(got, text);
        // The comparison above treats null and empty as equal; this one separates "could not be
        // read" from "was empty".
        QCOMPARE(got.isNull(), text.isNull());
    }

    // The command client, the block transfers and the partition list read an
    // answer through this one reader: only a JSON object is one.
    void jsonObjectIsOnlyAnObject_data() {
        // An empty object is a value, while empty input, blanks and other valid JSON such as 1 or
        // "a" are not. Text left over after the object spoils the whole.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("isObject");
        QTest::addColumn<QVariantMap>("object");
        QTest::newRow("object") << QByteArray(R"({"a":1,"b":"x"})") << true
                                << QVariantMap{{"a", 1}, {"b", "x"}};
        QTest::newRow("blanks around")
            << QByteArray(" {\"a\": 1}\n") << true << QVariantMap{{"a", 1}};
        QTest::newRow("empty object") << QByteArray("{}") << true << QVariantMap();
        QTest::newRow("empty") << QByteArray("") << false << QVariantMap();
        QTest::newRow("null") << QByteArray() << false << QVariantMap();
        QTest::newRow("blanks only") << QByteArray("  ") << false << QVariantMap();
        QTest::newRow("no JSON") << QByteArray("oops") << false << QVariantMap();
        QTest::newRow("cut short") << QByteArray(R"({"a":)") << false << QVariantMap();
        QTest::newRow("garbage after") << QByteArray(R"({"a":1}x)") << false << QVariantMap();
        QTest::newRow("array") << QByteArray(R"([{"a":1}])") << false << QVariantMap();
        QTest::newRow("number") << QByteArray("1") << false << QVariantMap();
        QTest::newRow("string") << QByteArray(R"("a")") << false << QVariantMap();
    }
    void jsonObjectIsOnlyAnObject() {
        QFETCH(QByteArray, text);
        QFETCH(bool, isObject);
        QFETCH(QVariantMap, object);
        // The overloads for bytes and for text must agree on the same input.
        for (const auto& got :
             {XolUtils::jsonObject(text), XolUtils::jsonObject(QString::fromUtf8(text))}) {
            QCOMPARE(got.has_value(), isObject);
            if (got)
                QCOMPARE(*got, object);
        }
    }

    // The cloud seals its answers to calls made before a session with the built-in
    // key, even while a key of an earlier (expired) session is still held.
    void preSessionAnswersUseTheBuiltinKey_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("staleSessionKey");
        // Four tags with and without a held key make eight rows.
        for (const int tag : {1000, 1001, 1002, 1003}) {
            QTest::addRow("%d, no session key", tag) << tag << false;
            QTest::addRow("%d, stale session key", tag) << tag << true;
        }
    }
    void preSessionAnswersUseTheBuiltinKey() {
        QFETCH(int, tag);
        QFETCH(bool, staleSessionKey);
        // The key goes in as bytes here, where init() stores text. Without a stale key the entry
        // must be removed, since init() has already put one there.
        if (staleSessionKey)
            Env::sharedEnv().updateObject(kKey.toUtf8(), SettingsKeys::kSecretKey);
        else
            Env::sharedEnv().removeItemForKey(SettingsKeys::kSecretKey);
        // Sealed with the built-in key in both cases, so a reader that trusted the held key alone
        // would fail on the stale rows.
        const HttpRequest r = answer(tag, 200, sealed({{"access_token", "t"}}, false));
        QCOMPARE(XolUtils::handleResponseString(r), QStringLiteral(R"({"access_token":"t"})"));
        Env::sharedEnv().removeItemForKey(SettingsKeys::kSecretKey);
    }

    void codeForms_data() {
        // A number and a text give the same code, and 0 gives "0" rather than nothing. A null code
        // means there was none to read: the key is absent, the top level is an array or the body
        // is no JSON.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::newRow("text") << QByteArray(R"({"error_code":"31029"})") << "31029";
        QTest::newRow("number") << QByteArray(R"({"error_code":31029})") << "31029";
        QTest::newRow("zero") << QByteArray(R"({"error_code":0})") << "0";
        QTest::newRow("absent") << QByteArray(R"({"name":"x"})") << QString();
        QTest::newRow("array") << QByteArray(R"([{"error_code":"1"}])") << QString();
        QTest::newRow("not json") << QByteArray("<html>") << QString();
    }
    void codeForms() {
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        const QString got = XolUtils::getResponseError(answer(2005, 200, body));
        QCOMPARE(got, code);
        QCOMPARE(got.isNull(), code.isNull());
    }

    // The columns after signedIn are the outcome: the return value, the toasts, whether the
    // unreachable flag is set and the two router entries remain, and the counts of sign-ins,
    // log-outs and login screens.
    void errorReactions_data() {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<bool>("showError");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<int>("toasts");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<bool>("discoveredKept");
        QTest::addColumn<bool>("boundKept");
        QTest::addColumn<int>("autoLogins");
        QTest::addColumn<int>("logOuts");
        QTest::addColumn<int>("loginPushes");

        // The flag starts out set, so false here means that the answer cleared it.
        QTest::newRow("success clears the flag")
            << QVariant("0") << true << true << false << 0 << false << true << true << 0 << 0 << 0;
        QTest::newRow("no code is success")
            << QVariant() << true << true << false << 0 << false << true << true << 0 << 0 << 0;
        QTest::newRow("31221 always shown, logs out, opens login")
            << QVariant("31221") << false << true << true << 1 << true << true << true << 0 << 1
            << 1;
        QTest::newRow("31028 silent") << QVariant("31028") << false << true << true << 0 << true
                                      << true << true << 0 << 0 << 0;
        QTest::newRow("31028 shown") << QVariant("31028") << true << true << true << 1 << true
                                     << true << true << 0 << 0 << 0;
        // No toast appears although showError is true; this code, like 31053, 31044 and 31029
        // below, acts without a message.
        QTest::newRow("31223 forgets the discovered router")
            << QVariant("31223") << true << true << true << 0 << true << false << true << 0 << 0
            << 0;
        QTest::newRow("31053 signs in again") << QVariant("31053") << true << true << true << 0
                                              << true << true << true << 1 << 0 << 0;
        QTest::newRow("31044 signs in again") << QVariant("31044") << true << true << true << 0
                                              << true << true << true << 1 << 0 << 0;
        // Same code as the row above, but without a token there is no session to renew. It still
        // counts as an error and leaves the flag set.
        QTest::newRow("31044 without a session does nothing")
            << QVariant("31044") << true << false << true << 0 << true << true << true << 0 << 0
            << 0;
        // The code arrives as a JSON number and must act like the text "31029". It drops the bound
        // router and keeps the discovered one, the reverse of 31223.
        QTest::newRow("31029 as a number forgets the bound router")
            << QVariant(31029) << true << true << true << 0 << true << true << false << 0 << 0 << 0;
        QTest::newRow("other code shown") << QVariant("40000") << true << true << true << 1 << true
                                          << true << true << 0 << 0 << 0;
        QTest::newRow("other code silent") << QVariant("40000") << false << true << true << 0
                                           << true << true << true << 0 << 0 << 0;
    }
    void errorReactions() {
        QFETCH(QVariant, code);
        QFETCH(bool, showError);
        QFETCH(bool, signedIn);
        QFETCH(bool, isError);
        QFETCH(int, toasts);
        QFETCH(bool, unreachable);
        QFETCH(bool, discoveredKept);
        QFETCH(bool, boundKept);
        QFETCH(int, autoLogins);
        QFETCH(int, logOuts);
        QFETCH(int, loginPushes);

        // Must exist before the answer is handled, since it does the counting.
        RecordingShell shell;
        Env& env = Env::sharedEnv();
        // Seeded so that a reaction which removes the entry or clears the flag can be seen; an
        // absent entry would look the same either way.
        env.updateObject(harness_.sim.router().mac, SettingsKeys::kDiscoveryRouter);
        env.updateBool(true, SettingsKeys::kUnreachableError);
        if (!signedIn) {
            env.clearToken();
            // Written after clearToken(), so that the entry is there whatever the clearing
            // removed. Signed-in rows have it from the sign-in in init().
            env.updateObject(harness_.sim.router().mac, SettingsKeys::kRidIrurBindRouterMac);
        }
        QVariantMap body{{"name", "x"}};
        if (code.isValid())
            body.insert("error_code", code);

        QCOMPARE(XolUtils::handleResponseError(answer(2005, 200, json(body)), showError), isError);
        QCOMPARE(shell.toasts.size(), toasts);
        // For 40000 the toast carries the bare code as its text.
        if (toasts == 1 && code.toString() == "40000")
            QCOMPARE(shell.toasts.first(), QStringLiteral("40000"));
        QCOMPARE(env.getBoolForKey(SettingsKeys::kUnreachableError), unreachable);
        QCOMPARE(env.getValueForKey(SettingsKeys::kDiscoveryRouter).isValid(), discoveredKept);
        QCOMPARE(env.getValueForKey(SettingsKeys::kRidIrurBindRouterMac).isValid(), boundKept);
        QCOMPARE(shell.autoLogins, autoLogins);
        QCOMPARE(shell.logOuts, logOuts);
        // The login screen comes later, never at once.
        QCOMPARE(shell.loginPushes, 0);
        // The wait runs the event loop, which the delayed push needs. Rows that expect no push do
        // not wait for one.
        if (loginPushes > 0)
            QTRY_COMPARE(shell.loginPushes, loginPushes);
        // Of the codes in this table only 31221 sets this flag on the home page.
        QCOMPARE(shell.home.canSkip_, code.toString() == "31221");
    }

    void forcedLogOutOpensTheLoginScreenOnce_data() {
        QTest::addColumn<bool>("mainFrameBuilt");
        QTest::addColumn<int>("loginPushes");
        // Two codes arrive in a row: the first sets the home page's flag and schedules the screen,
        // and the second finds the flag set and adds none.
        QTest::newRow("home page present") << true << 1;
        // Before the main frame the flag cannot be set, so each code schedules it.
        QTest::newRow("no main frame yet") << false << 2;
    }
    void forcedLogOutOpensTheLoginScreenOnce() {
        QFETCH(bool, mainFrameBuilt);
        QFETCH(int, loginPushes);
        RecordingShell shell(mainFrameBuilt);
        const HttpRequest r = answer(2005, 200, R"({"error_code":"31221"})");
        QVERIFY(XolUtils::handleResponseError(r, false));
        QVERIFY(XolUtils::handleResponseError(r, false));
        // The log-out and the toast are not merged; both happen again for the second code.
        QCOMPARE(shell.logOuts, 2);
        QCOMPARE(shell.toasts.size(), 2);
        QTRY_COMPARE(shell.loginPushes, loginPushes);
        // Reaching the expected count does not show that it stays there. Twice the delay gives a
        // surplus push time to arrive.
        QTest::qWait(2 * XolUtils::kPopToLogInDelayMs);
        QCOMPARE(shell.loginPushes, loginPushes);
    }

    // The relay answers 31221 under the session key while it holds it, and
    // under the built-in key once the session is gone: both log the user out.
    void endedSessionLogsOutThroughTheRelay_data() {
        QTest::addColumn<bool>("sessionDropped");
        QTest::newRow("sealed with the session key") << false;
        QTest::newRow("session dropped, sealed with the built-in key") << true;
    }
    void endedSessionLogsOutThroughTheRelay() {
        QFETCH(bool, sessionDropped);
        // Signs in afresh, because the relay seals with the key of a real session and init() has
        // left kKey in its place.
        const QString token =
            vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount());
        // Closing the session on the cloud's side leaves the app still holding its key, so the app
        // meets a built-in seal it did not expect. In the other case the session stays alive and a
        // single injected fault supplies the code.
        if (sessionDropped)
            harness_.sim.cloud().closeSession(token);
        else
            harness_.sim.faults().set("router_status", sim::Fault::relayCode("31221").once());
        RecordingShell shell;
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        QVERIFY(api.ctrlGetWithMethod("router_status", RequestTag::kRouterStatus));
        QTRY_COMPARE(delegate.finished(), 1);
        QCOMPARE(delegate.answers.size(), 1);
        // The code must be readable under either seal; the reaction below depends on it.
        QCOMPARE(XolUtils::getResponseError(delegate.answers[0]), QStringLiteral("31221"));
        QVERIFY(XolUtils::handleResponseError(delegate.answers[0], false));
        QCOMPARE(shell.logOuts, 1);
        // The toast shows the text found for the code in the "ErrorCodes" table, although
        // showError is false.
        QCOMPARE(shell.toasts,
                 QStringList{platform::localized(QStringLiteral("31221"), "ErrorCodes")});
        QTRY_COMPARE(shell.loginPushes, 1);
    }

    void unreadableAnswersAreNeitherSuccessNorReachability_data() {
        // An answer that gives no JSON object must not pass for "no error_code, so success". The
        // tags 2039 and 2076 are the exception: their bodies are bytes, where the lack of a code
        // means nothing.
        QTest::addColumn<HttpRequest>("request");
        QTest::addColumn<bool>("isError");
        QTest::newRow("relayed, cannot be opened") << answer(3003, 200, "bm90IHNlYWxlZA==") << true;
        QTest::newRow("relayed, foreign key")
            << answer(3003, 200, foreignSealed({{"error_code", "0"}})) << true;
        QTest::newRow("relayed, error page")
            << answer(3003, 502, "<html>Bad gateway</html>") << true;
        QTest::newRow("compressed, damaged")
            << answer(3036, 200, json({{"response", "AAAA"}}), kPlainForm) << true;
        QTest::newRow("local, not json") << answer(2005, 200, "<html>") << true;
        QTest::newRow("local, empty") << answer(2005, 200, "") << true;
        QTest::newRow("local, error page") << answer(2005, 404, "Not Found") << true;
        // The length is explicit because of the zero bytes, as in answerText_data().
        QTest::newRow("thumbnails are bytes")
            << answer(2039, 200, QByteArray("\x00\x00\x00\x01\x00", 5)) << false;
        QTest::newRow("portrait is bytes") << answer(2076, 200, "\xff\xd8\xff") << false;
    }
    void unreadableAnswersAreNeitherSuccessNorReachability() {
        QFETCH(HttpRequest, request);
        QFETCH(bool, isError);
        RecordingShell shell;
        Env::sharedEnv().updateBool(true, SettingsKeys::kUnreachableError);
        QCOMPARE(XolUtils::handleResponseError(request, true), isError);
        // The flag was set beforehand. A good answer clears it and an unreadable one leaves it, so
        // both outcomes equal isError.
        QCOMPARE(Env::sharedEnv().getBoolForKey(SettingsKeys::kUnreachableError), isError);
        // There is no code to show or act on, so nothing appears even with showError true.
        QVERIFY(shell.toasts.isEmpty());
        QCOMPARE(shell.logOuts + shell.autoLogins, 0);
    }

    // A compressed answer is bounded by what it inflates to, as any command
    // answer is: a small body that inflates past the limit is unreadable,
    // however well-formed, and the inflating stops there.
    void compressedAnswerIsBoundedByWhatItInflatesTo_data() {
        QTest::addColumn<int>("innerBytes");
        QTest::addColumn<bool>("read");
        // Base64 of 3n bytes is 4n characters: 49152 bytes inflate to 65536.
        QTest::newRow("inflates to the limit") << 49152 << true;
        // One byte more starts a new group of three: 49153 bytes make 16385 groups and, with
        // padding, 65540 characters, which is 4 over the limit of 65536.
        QTest::newRow("inflates past the limit") << 49153 << false;
    }
    void compressedAnswerIsBoundedByWhatItInflatesTo() {
        QFETCH(int, innerBytes);
        QFETCH(bool, read);
        // Read by the decoder as its limit in bytes; cleanup() removes it again, also when a check
        // below fails.
        qputenv("VUZ_MAX_COMMAND_ANSWER", "65536");
        const QByteArray head = "{\"error_code\":\"0\",\"pad\":\"";
        // The head is 25 characters and the tail 2, so the first row gets 49125 of filler; the
        // next line confirms the total.
        const QByteArray inner = head + QByteArray(innerBytes - head.size() - 2, 'x') + "\"}";
        QCOMPARE(inner.size(), innerBytes);
        const HttpRequest r = answer(3036, 200, compressed(inner), kPlainForm);
        // The repeated filler shrinks to a small body, so a limit on the received size alone would
        // let both rows through.
        QVERIFY(r.responseData.size() < 4096);
        RecordingShell shell;
        QCOMPARE(XolUtils::handleResponseString(r), read ? QString(inner) : QString());
        QCOMPARE(XolUtils::handleResponseError(r, true), !read);
        QVERIFY(shell.toasts.isEmpty());
    }

    // A folder listing is read from the answer the check opened, by the
    // listing's own rules: the router's only from HTTP 200, the relay's
    // compressed form only under its header's exact name.
    void listingFromTheOpenedAnswer_data() {
        QTest::addColumn<HttpRequest>("request");
        QTest::addColumn<bool>("relayed");
        QTest::addColumn<QString>("firstPath"); // null: no listing
        const QByteArray list = R"({"error_code":"0","list":[{"path":"/mnt/a","isdir":"1"}]})";
        QTest::newRow("local") << answer(2029, 200, list) << false << "/mnt/a";
        QTest::newRow("local, not 200") << answer(2029, 500, list) << false << QString();
        // The stray byte becomes U+FFFD, and the listing is read all the same instead of being
        // lost over one bad name.
        QTest::newRow("local, a byte that is no UTF-8")
            << answer(2029, 200,
                      R"({"error_code":"0","list":[{"path":"/mnt/)"
                      "\xff"
                      R"("}]})")
            << false << QString::fromUtf8("/mnt/\xef\xbf\xbd");
        QTest::newRow("relay, sealed") << answer(3036, 200, relayed(list)) << true << "/mnt/a";
        QTest::newRow("relay, compressed")
            << answer(3036, 200, compressed(list), kPlainForm) << true << "/mnt/a";
        // The same bytes as the row above. Under this spelling they are not taken as compressed,
        // and no listing results.
        QTest::newRow("relay, compressed under the header in lower case")
            << answer(3036, 200, compressed(list), {{"x-encrypt", "false"}}) << true << QString();
    }
    void listingFromTheOpenedAnswer() {
        QFETCH(HttpRequest, request);
        QFETCH(bool, relayed);
        // openAnswer() does the opening once and listing() works on its result, still looking at
        // the request for the status and the header.
        QFETCH(QString, firstPath);
        const auto listing =
            FileListAnswer::listing(request, relayed, XolUtils::openAnswer(request));
        QCOMPARE(listing.has_value(), !firstPath.isNull());
        // value(0) yields a default entry when the list is empty, so that case fails the
        // comparison instead of reading past the end.
        if (listing)
            QCOMPARE(FileListAnswer::page(*listing).entries.value(0).path, firstPath);
    }

    // The router's own answer to the administrator's unbinding is read plain,
    // and whatever code it carries acts on nothing: no toast, no log-out, no
    // change to the session, the routers or the unreachable flag.
    void unbindingAnswerRunsNoReactions() {
        // Any delayed reaction would come at the next turn of the event loop.
        const double scale = platform::Timing::scale();
        // With scale 0 a delayed reaction, such as the login screen, would fall due at once and
        // show up in the short wait below.
        platform::Timing::setScale(0);
        RecordingShell shell;
        Env& env = Env::sharedEnv();
        env.updateObject(harness_.sim.router().mac, SettingsKeys::kDiscoveryRouter);
        env.updateObject(harness_.sim.router().mac, SettingsKeys::kRidIrurBindRouterMac);
        env.updateBool(true, SettingsKeys::kUnreachableError);
        const QString token = env.token();
        for (const char* code : {"31221", "31028", "31223", "31053", "31029", "40000"}) {
            const HttpRequest r = answer(1004, 200, json({{"error_code", code}}));
            QCOMPARE(XolUtils::handleResponseString(r), QString(json({{"error_code", code}})));
            // The code is still reported as an error to the caller; it is only the reactions that
            // stay away.
            QVERIFY(XolUtils::handleResponseError(r, true));
        }
        // An empty body counts as success under this tag, while under 2005 it is an error.
        QVERIFY(!XolUtils::handleResponseError(answer(1004, 200, ""), true));
        QVERIFY(!XolUtils::handleResponseError(answer(1004, 200, R"({"error_code":"0"})"), true));
        QTest::qWait(10);
        // Put back before the checks below, as a failing one leaves the slot at that point.
        platform::Timing::setScale(scale);
        QVERIFY(shell.toasts.isEmpty());
        QCOMPARE(shell.logOuts + shell.autoLogins + shell.loginPushes, 0);
        QVERIFY(!shell.home.canSkip_);
        QCOMPARE(env.token(), token);
        QVERIFY(env.getValueForKey(SettingsKeys::kDiscoveryRouter).isValid());
        QVERIFY(env.getValueForKey(SettingsKeys::kRidIrurBindRouterMac).isValid());
        // Even the successful answer above must leave the flag alone, which a success under other
        // tags would clear.
        QVERIFY(env.getBoolForKey(SettingsKeys::kUnreachableError));
    }

    void decodingLogsMaskSecrets() {
        QStringList lines;
        WeLog::setSink([&lines](const QString& line) { lines.append(line); });
        // The password travels both ways: in plain JSON from the router, then inside a relayed
        // answer, where it becomes readable only after opening.
        XolUtils::handleResponseString(
            answer(2011, 200, R"({"error_code":"0","password24g":"wifi-pass-9"})"));
        XolUtils::handleResponseString(
            answer(3011, 200, relayed(R"({"error_code":"0","password24g":"wifi-pass-9"})")));
        const QString all = lines.join('\n');
        // Shows that both answers were logged at all; with an empty log the two checks below would
        // prove nothing.
        QCOMPARE(lines.filter("handleResponseString").size(), 2);
        QVERIFY(!all.contains("tok-secret-123"));
        QVERIFY(!all.contains("wifi-pass-9"));
    }

    // A screen reads an answer's code, then its text: the answer is logged
    // once, and each of two answers to the same poll is logged.
    void eachAnswerIsLoggedOnce_data() {
        QTest::addColumn<bool>("atHome");
        QTest::newRow("router on the local network") << true;
        QTest::newRow("through the relay") << false;
    }
    void eachAnswerIsLoggedOnce() {
        QFETCH(bool, atHome);
        // A second sign-in places the router on the local network or behind the relay, which
        // decides the road and so the tag that comes back: 2005 or 3003.
        vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount(),
                              {.atHome = atHome});
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        // The same poll twice gives two answers alike in tag and method, so logging once per tag
        // would lose the second.
        QVERIFY(api.ctrlGetWithMethod("router_status", RequestTag::kRouterStatus));
        QVERIFY(api.ctrlGetWithMethod("router_status", RequestTag::kRouterStatus));
        QTRY_COMPARE(delegate.finished(), 2);
        QCOMPARE(delegate.answers.size(), 2);
        // Starts after the answers have arrived, so what it holds comes from the reading below and
        // not from the sending.
        LogCapture log;
        for (const HttpRequest& r : delegate.answers) {
            QCOMPARE(r.tag, qint64(atHome ? 2005 : 3003));
            // Three readers go over the same answer; for two answers that makes six readings and
            // must give two log lines.
            QVERIFY(!XolUtils::handleResponseError(r, false));
            QVERIFY(XolUtils::jsonObject(XolUtils::handleResponseString(r)));
            XolUtils::getResponseError(r);
        }
        const QStringList lines = log.lines().filter("handleResponseString");
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).contains(atHome ? "local responseString" : "remote responseString"));
    }

    void relayedAnswersFromTheSimulator() {
        vuztest::signInRemote(harness_.sim, apitest::SimHarness::cloudAccount());
        RecordingShell shell;
        // The handler returns the path it was sent, so a correct listing also proves that the
        // request's body reached the router.
        harness_.sim.router().setCommand(
            sim::RouterService::File, "filelist", [](const sim::SimCall& call) {
                return sim::SimAnswer::ok(
                    {{"list", QVariantList{QVariantMap{{"path", call.body.value("path")}}}},
                     {"offset", "1"}});
            });
        VuzAvuruzApi api;
        RecordingDelegate delegate;
        api.setCallBack(&delegate);
        QVERIFY(api.ctrlGetWithMethod("router_status", RequestTag::kRouterStatus));
        QVERIFY(api.filePostWithMethod("filelist", {{"path", "/data"}}, RequestTag::kFileList));
        QTRY_COMPARE(delegate.finished(), 2);
        QCOMPARE(delegate.answers.size(), 2);
        // The answers may arrive in either order, so the tag tells them apart.
        for (const HttpRequest& r : delegate.answers) {
            QVERIFY(!XolUtils::handleResponseError(r, true));
            const QVariantMap got =
                QJsonDocument::fromJson(XolUtils::handleResponseString(r).toUtf8())
                    .object()
                    .toVariantMap();
            if (r.tag == 3003) {
                // The status answer comes sealed and without the header, the file list compressed
                // and with it; one run covers both forms as the simulator sends them.
                QVERIFY(r.responseHeader("X-encrypt").isNull());
                QCOMPARE(got.value("router_name").toString(), harness_.sim.router().routerName);
            } else {
                QCOMPARE(r.tag, qint64(3036));
                QCOMPARE(r.responseHeader("x-encrypt"), QByteArray("false"));
                QCOMPARE(got.value("list").toList().first().toMap().value("path").toString(),
                         QStringLiteral("/data"));
            }
        }

        // The relay cannot reach the router.
        harness_.sim.faults().set("router_status", sim::Fault::relayCode("31028").once());
        QVERIFY(api.ctrlGetWithMethod("router_status", RequestTag::kRouterStatus));
        QTRY_COMPARE(delegate.finished(), 3);
        QVERIFY(XolUtils::handleResponseError(delegate.answers.last(), false));
        QVERIFY(Env::sharedEnv().getBoolForKey(SettingsKeys::kUnreachableError));
        // Covers all three answers: the first two succeeded, and the last was handled with
        // showError false.
        QVERIFY(shell.toasts.isEmpty());
    }
};

// The moc output follows the class, which is defined in this .cpp and has Q_OBJECT.
VUZ_TEST_MAIN(TestAnswerDecoding)
#include "tst_AnswerDecoding.moc"
