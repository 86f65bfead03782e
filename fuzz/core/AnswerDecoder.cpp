// Answers as the router and the cloud send them, read the way every API
// callback reads them: opened with the session or the built-in key, unpacked
// from the relay's compressed form, then searched for an error code.
//
// Input: one flags byte, then the body.
//   bits 0-1  0 local plain answer, 1 sealed with the session key,
//             2 sealed with the built-in key (before a session),
//             3 the relay's compressed form
//   bit 2     the body is plain text that is sealed (1, 2) or packed (3) here
//             as the peer would, so that the readers behind the cipher are
//             reached; otherwise it is the answer as it came
//   bit 3     HTTP status 500 instead of 200
//   bit 4     the body starts with the session key text, up to a newline

#include "support/FuzzSupport.h"

#include "core/Env.h"
#include "core/XolUtils.h"
#include "core/crypto/AESCrypt.h"
#include "platform/network/HttpRequest.h"

namespace {

const QString kSessionKey = QStringLiteral("c2Vzc2lvbi1rZXktZm9yLXRoZS10ZXN0cw==");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int flags = data[0];
    const int form = flags & 3;
    const bool buildHere = flags & 4;
    QByteArray body = fuzz::bytes(data + 1, size - 1);

    QString key = kSessionKey;
    if (flags & 16) {
        const qsizetype end = body.indexOf('\n');
        key = QString::fromUtf8(body.left(end < 0 ? body.size() : end));
        body = end < 0 ? QByteArray() : body.mid(end + 1);
    }
    Env::sharedEnv().updateObject(key, QStringLiteral("secret_key"));

    platform::HttpRequest request;
    request.requestHeaders = {{QStringLiteral("access_token"), QStringLiteral("tok-secret")},
                              {QStringLiteral("method"), QStringLiteral("router_status")}};
    request.statusCode = flags & 8 ? 500 : 200;
    switch (form) {
    case 0:
        request.tag = 2005;
        break;
    case 1:
    case 2: {
        request.tag = form == 1 ? 3003 : 1001;
        if (!buildHere)
            break;
        const QString plain = QString::fromUtf8(body);
        const QString sealKey = form == 1 ? key : QString();
        const QString sealed = AESCrypt::encrypt(plain, sealKey);
        if (!sealed.isNull())
            fuzz::require(AESCrypt::decrypt(sealed, sealKey) == plain,
                          "sealed text opens to itself");
        body = sealed.toLatin1();
        break;
    }
    default:
        request.tag = 3036;
        request.responseHeaders.append(qMakePair(QByteArray("X-encrypt"), QByteArray("false")));
        if (buildHere)
            body = fuzz::relayCompressed(body);
        break;
    }
    request.responseData = body;

    XolUtils::handleResponseString(request);
    XolUtils::getResponseError(request);
    return 0;
}
