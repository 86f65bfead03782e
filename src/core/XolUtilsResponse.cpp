#include "core/XolUtils.h"

#include "core/BuiltinSettings.h"
#include "core/CFormat.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/ShellServices.h"
#include "core/WeLog.h"
#include "core/crypto/AESCrypt.h"
#include "platform/network/HttpRequest.h"
#include "platform/system/MainThread.h"
#include "platform/system/Timing.h"
#include "platform/ui/Localized.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

const QString kErrorCode = QStringLiteral("error_code");
const QString kResponse = QStringLiteral("response");

// Answers that come plain: the router's local services and the plain cloud
// calls, and the administrator's unbinding, which the router answers itself.
bool isPlainTag(qint64 tag) {
    return (tag >= RequestTag::kPlainFirst && tag <= RequestTag::kPlainLast) ||
           tag == RequestTag::kAdminUnbind;
}

// Answers whose callers read bytes or only the HTTP status, so that a body
// that is no JSON says nothing about success: the pictures, the
// administrator's unbinding and the version file.
bool isBytesTag(qint64 tag) {
    return RequestTag::answersPicture(tag) || tag == RequestTag::kAdminUnbind ||
           tag == RequestTag::kVersionFile;
}

struct Decoded {
    QString text;
    // The text's UTF-8 where the answer held it as such: a large answer is
    // parsed from it rather than from the text converted back.
    QByteArray utf8;
    // The answer should have been opened (deciphered or inflated) and was not.
    bool unreadable = false;
    bool compressed = false;
};

std::optional<QString> strictUtf8(const QByteArray& bytes) {
    if (!bytes.isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

QString maskedRequestHeaders(const platform::HttpRequest& request) {
    QList<std::pair<QByteArray, QByteArray>> pairs;
    for (auto it = request.requestHeaders.cbegin(); it != request.requestHeaders.cend(); ++it)
        pairs.append({it.key().toUtf8(), it.value().toString().toUtf8()});
    return WeLog::maskHeaders(pairs);
}

// The relay's compressed file lists: a plain object whose "response" is Base64
// of zlib data that inflates to Base64 of the router's JSON text.
Decoded openCompressed(const platform::HttpRequest& request) {
    Decoded out;
    out.compressed = true;
    const QString raw = request.responseString();
    const auto object = XolUtils::jsonObject(raw);
    if (!object) {
        out.unreadable = true;
        return out;
    }
    if (!object->contains(kResponse)) {
        out.text = raw;
        return out;
    }
    const auto zipped =
        QByteArray::fromBase64Encoding(object->value(kResponse).toString().toLatin1());
    if (!zipped) {
        out.unreadable = true;
        return out;
    }
    // What it inflates to is the answer itself, and bounded as one.
    const QByteArray inflated =
        AESCrypt::zlibDecompressed(*zipped, BuiltinSettings::maxCommandAnswerBytes());
    const auto json = QByteArray::fromBase64Encoding(inflated.trimmed());
    const auto text = !inflated.isNull() && json ? strictUtf8(*json) : std::nullopt;
    if (!text) {
        out.unreadable = true;
        return out;
    }
    out.text = *text;
    out.utf8 = *json;
    return out;
}

Decoded openSealed(const platform::HttpRequest& request) {
    Decoded out;
    const QString raw = request.responseString();
    // Answers to the account calls made before a session are sealed with the
    // built-in key, whatever key an earlier session left behind.
    const bool preSession =
        request.tag >= RequestTag::kPreSessionFirst && request.tag <= RequestTag::kPreSessionLast;
    const QString key = preSession
                            ? QString()
                            : Env::sharedEnv().getValueForKey(SettingsKeys::kSecretKey).toString();
    QString opened = AESCrypt::decrypt(raw, key);
    // The cipher writes nothing for text it cannot open.
    bool openedOk = !opened.isNull() && !(opened.isEmpty() && !raw.isEmpty());
    auto object = openedOk ? XolUtils::jsonObject(opened) : std::nullopt;
    // The relay cannot seal with a session key it no longer holds: its answer
    // to a dead or logged-out session comes under the built-in key. Only a
    // JSON object counts, since a wrong key now and then yields valid padding.
    if (!object && !key.isEmpty()) {
        const QString builtin = AESCrypt::decrypt(raw);
        if (auto builtinObject = XolUtils::jsonObject(builtin)) {
            opened = builtin;
            openedOk = true;
            object = std::move(builtinObject);
        }
    }
    bool carriesCode = false;
    if (object && object->contains(kResponse)) {
        const QVariantMap unwrapped = AESCrypt::decryptResp(*object);
        carriesCode = unwrapped.contains(kErrorCode);
        if (unwrapped.contains(kResponse))
            out.text = unwrapped.value(kResponse).toString();
        else
            out.unreadable = true;
    } else {
        carriesCode = object && object->contains(kErrorCode);
        if (openedOk)
            out.text = opened;
        else
            out.unreadable = true;
    }
    // What a failing server sent is worth more to the caller than nothing.
    if (request.statusCode != 200 && !carriesCode)
        out.text = raw;
    return out;
}

// A screen reads an answer's code and then its text, each through the
// decoding: the answer is logged at its first reading only. Requests the
// client never started carry no serial and are logged each time.
bool firstReading(const platform::HttpRequest& request) {
    thread_local quint64 lastLogged = 0;
    if (request.serial == 0)
        return true;
    if (request.serial == lastLogged)
        return false;
    lastLogged = request.serial;
    return true;
}

Decoded decode(const platform::HttpRequest& request) {
    if (isPlainTag(request.tag)) {
        Decoded out;
        out.text = request.responseString();
        // Bytes that are not UTF-8 were replaced in the text; only its own
        // encoding stands for it.
        if (request.responseData.isValidUtf8())
            out.utf8 = request.responseData;
        if (firstReading(request))
            WELOG("handleResponseString requestHeaders:%1 local responseString:%2",
                  maskedRequestHeaders(request), WeLog::maskAnswer(out.text));
        return out;
    }
    const Decoded out = request.responseHeader("X-encrypt") == "false" ? openCompressed(request)
                                                                       : openSealed(request);
    if (firstReading(request))
        WELOG("handleResponseString requestHeaders:%1 remote responseString:%2",
              maskedRequestHeaders(request), WeLog::maskAnswer(out.text));
    return out;
}

QString codeText(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return core::numberText(value.toDouble(), 6);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    default:
        return QString();
    }
}

// One parse of the answer text, and only its code taken out: a listing of
// thousands of entries is not turned into variants here.
XolUtils::OpenedAnswer readAnswer(const Decoded& decoded) {
    XolUtils::OpenedAnswer out;
    if (decoded.text.isEmpty())
        return out;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(
        decoded.utf8.isNull() ? decoded.text.toUtf8() : decoded.utf8, &error);
    if (error.error != QJsonParseError::NoError)
        return out;
    out.json = doc.isObject() || doc.isArray();
    if (doc.isObject()) {
        out.object = doc.object();
        const auto it = out.object->constFind(kErrorCode);
        if (it != out.object->constEnd())
            out.code = codeText(it.value().toVariant());
    }
    return out;
}

// The integer value of a code: its leading digits (after blanks and a sign).
qint64 codeValue(const QString& code) {
    const QString t = code.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    qint64 value = 0;
    for (; i < t.size() && t[i].isDigit() && value < (qint64(1) << 50); ++i)
        value = value * 10 + t[i].digitValue();
    return negative ? -value : value;
}

void logCode(const QString& code) {
    // The code is the peer's text and may be as long as the answer itself.
    if (!code.isNull() && code != QLatin1String("0"))
        WELOG("getResponseError error_code:%1", WeLog::maskAnswer(code));
}

} // namespace

QString XolUtils::handleResponseString(const platform::HttpRequest& request) {
    return decode(request).text;
}

std::optional<QVariantMap> XolUtils::jsonObject(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

std::optional<QVariantMap> XolUtils::jsonObject(const QString& text) {
    return jsonObject(text.toUtf8());
}

QByteArray XolUtils::jsonText(const QVariantMap& map) {
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
}

QString XolUtils::getResponseError(const platform::HttpRequest& request) {
    const QString code = readAnswer(decode(request)).code;
    logCode(code);
    return code;
}

XolUtils::OpenedAnswer XolUtils::openAnswer(const platform::HttpRequest& request) {
    const Decoded decoded = decode(request);
    OpenedAnswer answer = readAnswer(decoded);
    answer.unreadable = decoded.unreadable;
    answer.compressed = decoded.compressed;
    return answer;
}

bool XolUtils::handleResponseError(const platform::HttpRequest& request, bool showError) {
    return handleResponseError(request, openAnswer(request), showError);
}

bool XolUtils::handleResponseError(const platform::HttpRequest& request, const OpenedAnswer& answer,
                                   bool showError) {
    platform::assertMainThread("XolUtils::handleResponseError");
    const QString& code = answer.code;
    logCode(code);
    // The router answers the administrator's unbinding itself and its caller
    // reads only the HTTP status: a code in it must not act on the app's
    // session or state.
    if (request.tag == RequestTag::kAdminUnbind)
        return !code.isNull() && code != QLatin1String("0");
    Env& env = Env::sharedEnv();

    if (code.isNull() || code == QLatin1String("0")) {
        // An answer that should be JSON but could not be opened or read proves
        // nothing: neither success nor a reachable router.
        const bool judged = code == QLatin1String("0") || isBytesTag(request.tag) ||
                            (!answer.unreadable && answer.json);
        if (!judged) {
            WELOG("handleResponseError tag:%1 status:%2 answer could not be read", request.tag,
                  request.statusCode);
            return true;
        }
        env.updateBool(false, SettingsKeys::kUnreachableError);
        return false;
    }

    ShellServices& shell = ShellServices::current();
    switch (codeValue(code)) {
    case 31221:
        env.userLogOut();
        shell.showToastMessage(XolUtils::errorCodeText(code));
        if (!env.getCanSkipMainView())
            platform::runAfter(kPopToLogInDelayMs, nullptr, [] { XolUtils::popToLogIn(); });
        env.setCanSkipMainView(true);
        break;
    case 31028:
        env.updateBool(true, SettingsKeys::kUnreachableError);
        if (showError)
            shell.showToastMessage(XolUtils::errorCodeText(code));
        break;
    case 31223:
        env.removeItemForKey(SettingsKeys::kDiscoveryRouter);
        break;
    case 31053:
    case 31044:
        if (!env.token().isEmpty())
            env.doAutoLogin();
        break;
    case 31029:
        env.removeItemForKey(SettingsKeys::kRidIrurBindRouterMac);
        break;
    default:
        if (showError)
            shell.showToastMessage(XolUtils::errorCodeText(code));
        break;
    }
    return true;
}

QString XolUtils::errorCodeText(const QString& code) {
    const QString text = platform::localized(code, QStringLiteral("ErrorCodes"));
    return text.isEmpty() ? code : text;
}

void XolUtils::popToLogIn() {
    ShellServices::current().pushToLogInView();
}
