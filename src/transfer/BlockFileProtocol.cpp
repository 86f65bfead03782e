/*
 * Builds the HTTP requests of block transfers and folder listings and reads their answers, for the
 * router's file service and for the cloud relay. A caller takes a Session from currentSession,
 * passes it to a request builder, runs the request through send and gives the result to the
 * matching reader. Relay control messages are sealed with the session's secret key, and sealed
 * answers are opened with it. For relayed blocks, the address from readLookupAnswer goes into
 * dataBlockUrl. Readers report a refused answer by an empty optional, a false flag or a problem
 * value.
 */
#include "transfer/BlockFileProtocol.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/KivFileListReq.h"
#include "core/BuiltinSettings.h"
#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "core/crypto/AESCrypt.h"
#include "core/crypto/MyEncrypt.h"
#include "platform/network/CurlLibrary.h"
#include "platform/network/HttpClient.h"
#include "platform/system/Timing.h"
#include "platform/ui/Localized.h"
#include "shell/KivRazAvIvUIOps.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

const QString kAccessToken = QStringLiteral("access_token");
const QString kMethod = QStringLiteral("method");
const QString kErrorCode = QStringLiteral("error_code");
const QString kResponse = QStringLiteral("response");

QString decimal(qint64 n) {
    return QString::number(n);
}

int seconds(int s) {
    return s * 1000;
}

// A whole non-negative number given as a JSON number or as decimal text; -1
// for anything else.
qint64 wholeNumber(const QJsonValue& value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The bound lies just below 2^53, up to which a double holds every whole number exactly.
        // 4096.5, -1 and 1e16 all give -1.
        if (!std::isfinite(d) || d < 0 || std::floor(d) != d || d > 9.0e15)
            return -1;
        return qint64(d);
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        // Eighteen digits stay below the qint64 maximum of about 9.2e18, so the conversion cannot
        // overflow. Leading zeros count towards the length.
        if (text.isEmpty() || text.size() > 18)
            return -1;
        for (QChar c : text) {
            // isDigit also accepts the digits of other scripts, hence the ASCII test. A sign is
            // refused as well, so "+5" gives -1.
            if (!c.isDigit() || c.unicode() > 127)
                return -1;
        }
        return text.toLongLong();
    }
    return -1;
}

// The transport cipher's text of {"message": message}, as UTF-8 bytes; null
// when the key yields no cipher.
QByteArray sealedMessage(const QVariantMap& message, const QString& key) {
    const QString sealed = AESCrypt::encrypt(
        QString::fromUtf8(XolUtils::jsonText({{QStringLiteral("message"), message}})), key);
    return sealed.isNull() ? QByteArray() : sealed.toUtf8();
}

// A block may take its inactivity limit, plus what its bytes take at the
// floor speed: however slowly they move, a block that falls that far behind
// is given up, so no peer can hold a worker for ever with a byte now and then.
// The answer counts with at most answerLimit bytes, which is also the most
// taken: a longer one is refused as soon as it is announced.
void limitAsBlock(platform::HttpRequest& request, qint64 answerLimit) {
    // Copies the timeout, so timeoutMs has to be set before this function is called.
    request.deadlineMs = request.timeoutMs;
    request.floorBytesPerSecond = BuiltinSettings::blockFloorBytesPerSecond();
    // The limit stays at 1 or more even for a block of length 0, as blockLength gives past the
    // file's end.
    request.maxResponseBytes = std::max<qint64>(1, answerLimit);
}

platform::HttpRequest cloudRequest(const BlockFileProtocol::Session& session, const QString& url,
                                   const QByteArray& verb) {
    platform::HttpRequest request;
    // Strict mode makes a malformed address an invalid URL instead of letting Qt mend it into
    // another one.
    request.url = QUrl(url, QUrl::StrictMode);
    request.verb = verb;
    request.requestHeaders.insert(kAccessToken, session.token);
    request.timeoutMs = seconds(BuiltinSettings::relayTimeoutSeconds());
    return request;
}

// The relay's sealed envelope around the router's answer text.
std::optional<QVariantMap> openSealed(const QByteArray& body, const QString& key) {
    // Two layers are opened: the body decrypts to a JSON envelope, then decryptResp unwraps the
    // envelope's "response", whose text must itself be a JSON object. A failure at any layer gives
    // no answer.
    const QString opened = AESCrypt::decrypt(QString::fromUtf8(body), key);
    if (opened.isEmpty())
        return std::nullopt;
    const auto envelope = XolUtils::jsonObject(opened.toUtf8());
    if (!envelope || !envelope->contains(kResponse))
        return std::nullopt;
    const QVariantMap unwrapped = AESCrypt::decryptResp(*envelope);
    if (!unwrapped.contains(kResponse))
        return std::nullopt;
    return XolUtils::jsonObject(unwrapped.value(kResponse).toString().toUtf8());
}

} // namespace

using Session = BlockFileProtocol::Session;

// Reads token, key and service URL in one go, so that all requests built from one Session agree
// with each other.
Session BlockFileProtocol::currentSession() {
    Env& env = Env::sharedEnv();
    Session session;
    session.token = env.token();
    session.secretKey = env.getValueForKey(SettingsKeys::kSecretKey).toString();
    session.fileServiceUrl = VuzAvuruzApi::urlNotRemoteFile();
    return session;
}

// ---- block arithmetic ----

qint32 BlockFileProtocol::blockSizeFor(quint64 fileSize, qint32 roadBlockSize) {
    // A file no larger than the road's block becomes one block of its own size: 1000 bytes on a
    // road of 4096 give 1000, and an empty file gives 0. roadBlockSize must not be negative, as it
    // would compare as a huge unsigned number.
    return fileSize > quint64(roadBlockSize) ? roadBlockSize : qint32(fileSize);
}

qint32 BlockFileProtocol::blockCount(quint64 fileSize, qint32 blockSize) {
    // An empty file still counts as one block, and so does a block size of 0, which would
    // otherwise be divided by below.
    if (blockSize <= 0 || fileSize <= quint64(blockSize))
        return 1;
    // Rounds up: 10 bytes in blocks of 4 give 13 / 4 = 3, and 8 bytes give 11 / 4 = 2.
    const quint64 count = (fileSize + quint64(blockSize) - 1) / quint64(blockSize);
    return count > quint64(INT32_MAX) ? INT32_MAX : qint32(count);
}

quint64 BlockFileProtocol::blockOffset(qint32 sq, qint32 blockSize) {
    // Blocks are numbered from 1: with blocks of 4 bytes, block 3 starts at 8. Both factors are
    // widened first, so offsets beyond 4 GB do not overflow.
    return sq <= 1 || blockSize <= 0 ? 0 : quint64(sq - 1) * quint64(blockSize);
}

quint64 BlockFileProtocol::blockLength(qint32 sq, quint64 fileSize, qint32 blockSize) {
    const quint64 offset = blockOffset(sq, blockSize);
    // Without this test the unsigned subtraction below would wrap for a block past the end. In a
    // file of 10 bytes with blocks of 4, block 3 starts at 8 and holds 2 bytes, while block 4
    // starts at 12 and holds none.
    if (offset >= fileSize)
        return 0;
    return std::min<quint64>(quint64(std::max(blockSize, 0)), fileSize - offset);
}

// ---- local download ----

qint64 BlockFileProtocol::downloadAnswerLimit(quint64 wanted) {
    const qint64 most = BuiltinSettings::maxBlockAnswerBytes();
    // What comes before the payload at most: the 4-byte header length and the largest header that
    // readDownloadFrame accepts.
    constexpr qint64 kFrame = 4 + kMaxFrameHeaderBytes;
    // A wanted of 0 means the remaining length is not known, so only the general maximum applies.
    // Large values leave here too, which keeps the sum below from overflowing.
    if (wanted == 0 || wanted >= quint64(most))
        return most;
    return std::min(most, kFrame + qint64(wanted));
}

platform::HttpRequest BlockFileProtocol::downloadRequest(const Session& session,
                                                         const QString& routerPath, quint64 offset,
                                                         quint64 wanted) {
    platform::HttpRequest request;
    request.url = QUrl(session.fileServiceUrl, QUrl::StrictMode);
    request.verb = "POST";
    request.requestHeaders = {{kAccessToken, session.token},
                              {QStringLiteral("Connection"), QStringLiteral("Close")},
                              {kMethod, QStringLiteral("download")}};
    // The request names only where to start, not how much to send; wanted merely limits the size
    // of the answer.
    request.body = XolUtils::jsonText({{QStringLiteral("path"), routerPath},
                                       {QStringLiteral("offset"), decimal(qint64(offset))}});
    request.timeoutMs = seconds(BuiltinSettings::blockTimeoutSeconds());
    limitAsBlock(request, downloadAnswerLimit(wanted));
    return request;
}

BlockFileProtocol::DownloadFrame BlockFileProtocol::readDownloadFrame(const QByteArray& answer,
                                                                      quint64 wanted) {
    // With the whole answer at hand, arrived and answerLength agree, so HeaderIncomplete cannot
    // come out of this overload.
    return readDownloadFrame(QByteArrayView(answer), answer.size(), wanted);
}

BlockFileProtocol::DownloadFrame
BlockFileProtocol::readDownloadFrame(QByteArrayView arrived, qint64 answerLength, quint64 wanted) {
    using Problem = DownloadFrame::Problem;
    // Works on a prefix of the answer too: answerLength is the full length, arrived what is there
    // so far. HeaderIncomplete means that more bytes may still settle the matter; the other
    // problems are final, because further bytes would not change them.
    DownloadFrame frame;
    if (answerLength < 4) {
        frame.problem = Problem::NoHeaderLength;
        return frame;
    }
    if (arrived.size() < 4) {
        frame.problem = Problem::HeaderIncomplete;
        return frame;
    }
    const quint32 headerLength = qFromBigEndian<quint32>(arrived.data());
    // Compared as 64-bit numbers against what follows the length field, so a claimed length near 4
    // GB cannot wrap. In an answer of 104 bytes the header may take 100 at most.
    if (qint64(headerLength) > answerLength - 4) {
        frame.problem = Problem::HeaderPastEnd;
        return frame;
    }
    // Tested before the test for missing bytes, so that a caller never goes on waiting for a
    // header that would be refused anyway.
    if (qint64(headerLength) > kMaxFrameHeaderBytes) {
        frame.problem = Problem::HeaderTooLarge;
        return frame;
    }
    if (qint64(arrived.size()) < 4 + qint64(headerLength)) {
        frame.problem = Problem::HeaderIncomplete;
        return frame;
    }
    QJsonParseError error{};
    // The header bytes are wrapped without a copy, so arrived has to stay valid during the call.
    const QJsonDocument header = QJsonDocument::fromJson(
        QByteArray::fromRawData(arrived.data() + 4, qsizetype(headerLength)), &error);
    if (error.error != QJsonParseError::NoError || !header.isObject()) {
        frame.problem = Problem::HeaderNotObject;
        return frame;
    }
    frame.payloadOffset = 4 + qsizetype(headerLength);
    // Taken from the full length, not from what has arrived. With 104 bytes and a header of 20,
    // the payload starts at 24 and is 80 long, so block_size must say 80.
    frame.payloadLength = qsizetype(answerLength) - frame.payloadOffset;
    frame.blockSize = wholeNumber(header.object().value(QStringLiteral("block_size")));
    // The first problem that fits is the one reported. Offset, length and block size stay filled
    // in beside it, so a caller has to look at problem before using them.
    if (frame.blockSize < 0)
        frame.problem = Problem::NoBlockSize;
    else if (frame.blockSize == 0)
        frame.problem = Problem::ZeroBlockSize;
    else if (frame.blockSize != qint64(frame.payloadLength))
        frame.problem = Problem::BlockSizeMismatch;
    else if (wanted > 0 && quint64(frame.payloadLength) > wanted)
        frame.problem = Problem::LongerThanWanted;
    return frame;
}

const char* BlockFileProtocol::problemText(DownloadFrame::Problem problem) {
    using Problem = DownloadFrame::Problem;
    switch (problem) {
    case Problem::None:
        return "ok";
    case Problem::NoHeaderLength:
        return "answer shorter than its header length";
    case Problem::HeaderPastEnd:
        return "header runs past the answer";
    case Problem::HeaderTooLarge:
        return "header too large";
    case Problem::HeaderNotObject:
        return "header is no JSON object";
    case Problem::NoBlockSize:
        return "no block_size";
    case Problem::ZeroBlockSize:
        return "block_size 0";
    case Problem::BlockSizeMismatch:
        return "payload length differs from block_size";
    case Problem::LongerThanWanted:
        return "more payload than the file holds past the offset";
    case Problem::HeaderIncomplete:
        return "header not arrived yet";
    }
    // Reached only by a value that has no case above.
    return "?";
}

// ---- local upload ----

QByteArray BlockFileProtocol::uploadMetaBody(const UploadMeta& meta, const QByteArray& block) {
    // The MD5 is worked out here only when the caller brings none. block_size is the block's real
    // length, so a short last block declares its own size and not the usual one.
    const QByteArray metaText = XolUtils::jsonText({
        {QStringLiteral("path"), meta.path},
        {QStringLiteral("offset"), decimal(qint64(meta.offset))},
        {QStringLiteral("file_size"), decimal(qint64(meta.fileSize))},
        {QStringLiteral("block_md5"),
         meta.blockMd5.isEmpty() ? KivFileUtils::makeFileBlockMd5(block) : meta.blockMd5},
        {QStringLiteral("block_size"), decimal(block.size())},
        {QStringLiteral("ondup"), QStringLiteral("newcopy")},
        {QStringLiteral("is_thumb"), QStringLiteral("0")},
    });
    QByteArray body;
    body.reserve(4 + metaText.size() + block.size());
    // The receiver finds the end of the JSON by this big-endian length: 200 bytes of JSON start
    // with 00 00 00 C8, and with a block of 1000 bytes the body is 1204 long.
    char length[4];
    qToBigEndian<quint32>(quint32(metaText.size()), length);
    body.append(length, 4);
    body.append(metaText);
    body.append(block);
    return body;
}

platform::HttpRequest BlockFileProtocol::uploadMetaRequest(const Session& session,
                                                           const UploadMeta& meta,
                                                           const QByteArray& block) {
    platform::HttpRequest request;
    request.url = QUrl(session.fileServiceUrl, QUrl::StrictMode);
    request.verb = "POST";
    // The boundary is new for each request but does not occur in the body, which is framed by its
    // length field as uploadMetaBody builds it.
    request.requestHeaders = {
        {kAccessToken, session.token},
        {QStringLiteral("Connection"), QStringLiteral("Close")},
        {kMethod, QStringLiteral("upload_meta")},
        {QStringLiteral("Content-Type"),
         QStringLiteral("%1;boundary=%2")
             .arg(QStringLiteral("multipart/form-data"), KivFileUtils::genUuid())},
    };
    request.body = uploadMetaBody(meta, block);
    request.timeoutMs = seconds(BuiltinSettings::blockTimeoutSeconds());
    limitAsBlock(request, kMaxUploadAnswerBytes);
    return request;
}

BlockFileProtocol::UploadMetaAnswer
BlockFileProtocol::readUploadMetaAnswer(const platform::HttpRequest& answered) {
    UploadMetaAnswer out;
    const auto object = XolUtils::jsonObject(answered.responseData);
    if (!object)
        return out;
    // The name is filled in even for an answer that reports an error, so stored has to be checked
    // on its own.
    const QVariant filename = object->value(QStringLiteral("filename"));
    if (filename.metaType().id() == QMetaType::QString)
        out.filename = filename.toString();
    // Both are needed: a 200 can still carry an error code in its JSON.
    out.stored = answered.statusCode == 200 && isAccepted(*object);
    return out;
}

// ---- relay control messages ----

platform::HttpRequest BlockFileProtocol::relayMessageRequest(const Session& session,
                                                             const QString& method,
                                                             const QVariantMap& arguments) {
    // Method and token are inserted last, so they replace arguments of the same name. The token
    // travels twice, inside the sealed message and as the header that cloudRequest sets.
    QVariantMap message = arguments;
    message.insert(kMethod, method);
    message.insert(kAccessToken, session.token);
    platform::HttpRequest request = cloudRequest(session, VuzAvuruzApi::relayUrl(), "POST");
    request.body = sealedMessage(message, session.secretKey);
    // An empty URL marks a request whose message could not be sealed; a caller can tell it by that
    // before sending.
    if (request.body.isNull())
        request.url = QUrl();
    return request;
}

QVariantMap BlockFileProtocol::downloadFileInfoArguments(const QString& resid,
                                                         const QString& routerPath,
                                                         qint32 blockSize) {
    return {{QStringLiteral("resid"), resid},
            {QStringLiteral("path"), routerPath},
            {QStringLiteral("block_size"), decimal(blockSize)}};
}

QVariantMap BlockFileProtocol::uploadFileInfoArguments(const QString& resid,
                                                       const QString& routerPath, quint64 fileSize,
                                                       qint32 blockSize) {
    // ondup and is_thumb have the same values as in uploadMetaBody, so an upload asks for the same
    // treatment on both routes.
    return {{QStringLiteral("resid"), resid},
            {QStringLiteral("path"), routerPath},
            {QStringLiteral("file_size"), decimal(qint64(fileSize))},
            {QStringLiteral("block_size"), decimal(blockSize)},
            {QStringLiteral("ondup"), QStringLiteral("newcopy")},
            {QStringLiteral("is_thumb"), QStringLiteral("0")}};
}

QVariantMap BlockFileProtocol::uploadFileEndArguments(const QString& resid,
                                                      const QString& serverAddress) {
    return {{QStringLiteral("resid"), resid}, {QStringLiteral("ip"), serverAddress}};
}

std::optional<QVariantMap> BlockFileProtocol::readRelayAnswer(const platform::HttpRequest& answered,
                                                              const QString& key,
                                                              bool requireStatus200) {
    // With requireStatus200 false, the body is opened whatever the status was, so a sealed error
    // message can still be read.
    if (!answered.hasAnswer() || (requireStatus200 && answered.statusCode != 200))
        return std::nullopt;
    return openSealed(answered.responseData, key);
}

bool BlockFileProtocol::isAccepted(const QVariantMap& answer) {
    // An answer without an error code counts as success, so even an empty JSON object is accepted.
    if (!answer.contains(kErrorCode))
        return true;
    const QVariant code = answer.value(kErrorCode);
    // The code may come as text or as a number: "0", " 0 " and 0 pass, while "00" and "0.0" do
    // not. Other types, such as a boolean or null, are refused rather than converted, since false
    // would otherwise turn into 0.
    switch (code.metaType().id()) {
    case QMetaType::QString:
        return code.toString().trimmed() == QLatin1String("0");
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return code.toDouble() == 0.0;
    default:
        return false;
    }
}

// ---- data-server lookup ----

platform::HttpRequest BlockFileProtocol::downloadLookupRequest(const Session& session,
                                                               const QString& resid) {
    const QString url = VuzAvuruzApi::withIosParameter(
        VuzAvuruzApi::cloudHttpsUrl(QString::fromLatin1(kLookupPath)));
    platform::HttpRequest request = cloudRequest(session, url, "POST");
    // Only the resid goes into the sealed message; the token is sent as a header. As with relay
    // messages, failed sealing empties the URL.
    request.body = sealedMessage({{QStringLiteral("resid"), resid}}, session.secretKey);
    if (request.body.isNull())
        request.url = QUrl();
    return request;
}

platform::HttpRequest BlockFileProtocol::uploadLookupRequest(const Session& session) {
    // Same path as the download lookup, but a GET without a body: no resid is sent here.
    const QString url = VuzAvuruzApi::withIosParameter(
        VuzAvuruzApi::cloudHttpsUrl(QString::fromLatin1(kLookupPath)));
    return cloudRequest(session, url, "GET");
}

std::optional<QString> BlockFileProtocol::readLookupAnswer(const platform::HttpRequest& answered) {
    // The status is not tested beyond there being an answer; the JSON body decides.
    if (!answered.hasAnswer())
        return std::nullopt;
    const auto object = XolUtils::jsonObject(answered.responseData);
    if (!object || !isAccepted(*object))
        return std::nullopt;
    const QVariant ip = object->value(QStringLiteral("ip"));
    if (ip.metaType().id() != QMetaType::QString)
        return std::nullopt;
    // The address is tried out in a block URL with a placeholder resid and block 1, since only its
    // host and port are in question here.
    const QString address = ip.toString();
    // Taken only when it names a host a block address can be made for: a
    // text the URL rules refuse (a line break, say) would only fail later.
    if (!VuzAvuruzApi::parseHostPort(address) ||
        dataBlockUrl(address, kDataDownloadPath, QStringLiteral("0"), 1, std::nullopt).isEmpty())
        return std::nullopt;
    return address;
}

// ---- data blocks ----

QString BlockFileProtocol::dataBlockUrl(const QString& serverAddress, const char* path,
                                        const QString& resid, qint32 sq,
                                        std::optional<qint32> blockCount) {
    // An address that cannot be used gives an empty string, which leaves the request builders with
    // an empty URL.
    const auto hostPort = VuzAvuruzApi::parseHostPort(serverAddress);
    if (!hostPort)
        return QString();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(hostPort->first, QUrl::StrictMode);
    // An address without a port of its own gets the configured data port.
    url.setPort(hostPort->second > 0 ? hostPort->second : BuiltinSettings::fileRelayDataPort());
    url.setPath(QString::fromLatin1(path));
    // Encoding each value by itself keeps it from splitting the query: "a&b" becomes "a%26b". The
    // names are constants and go in as they are.
    auto item = [](const char* name, const QString& value) {
        return QString::fromLatin1(name) + u'=' +
               QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    QStringList items{item("from", QString::fromLatin1(kFrom)), item("resid", resid),
                      item("sq", decimal(sq))};
    // The total number of blocks is added only when given: uploads pass it, downloads and the
    // trial in readLookupAnswer do not.
    if (blockCount)
        items.append(item("mb", decimal(*blockCount)));
    url.setQuery(items.join(u'&'), QUrl::StrictMode);
    // A host that strict mode refuses leaves the host empty, so that is tested besides validity.
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    return url.toString(QUrl::FullyEncoded);
}

platform::HttpRequest BlockFileProtocol::dataBlockDownloadRequest(const Session& session,
                                                                  const QString& serverAddress,
                                                                  const QString& resid, qint32 sq,
                                                                  quint64 blockLength) {
    platform::HttpRequest request = cloudRequest(
        session, dataBlockUrl(serverAddress, kDataDownloadPath, resid, sq, std::nullopt), "GET");
    // The smaller value is picked while both are still unsigned, so a huge blockLength cannot turn
    // negative in the cast. The answer is the bare block without a header, so no frame is added to
    // the limit.
    limitAsBlock(request, qint64(std::min<quint64>(blockLength, quint64(kRelayDownloadBlockSize))));
    return request;
}

platform::HttpRequest BlockFileProtocol::dataBlockUploadRequest(const Session& session,
                                                                const QString& serverAddress,
                                                                const QString& resid, qint32 sq,
                                                                qint32 blockCount,
                                                                const QByteArray& block) {
    platform::HttpRequest request = cloudRequest(
        session, dataBlockUrl(serverAddress, kDataUploadPath, resid, sq, blockCount), "POST");
    // A null body would send none at all; an empty block is still a body.
    request.body = block.isNull() ? QByteArray("") : block;
    // The limit is for the server's short reply, not for the block being sent.
    limitAsBlock(request, kMaxUploadAnswerBytes);
    return request;
}

bool BlockFileProtocol::dataBlockStored(const platform::HttpRequest& answered) {
    if (answered.statusCode != 200)
        return false;
    // A status alone is all some data servers say; a body that says
    // anything but success (an error code, a page that is no JSON) outweighs it.
    if (answered.responseData.trimmed().isEmpty())
        return true;
    // With status 200, a blank body, {} and {"error_code": 0} all count as stored, while
    // {"error_code": 5} or a page of HTML does not.
    const auto object = XolUtils::jsonObject(answered.responseData);
    return object && isAccepted(*object);
}

// ---- folder listings ----

namespace {
// The whole folder in one answer: no limit, no offset.
QVariantMap listingArguments(const QString& folder) {
    // Both listing routes take their arguments from here, so they ask for the same order of
    // entries.
    KivFileListReq req;
    req.path = folder;
    req.by = QStringLiteral("name");
    req.order = QStringLiteral("desc");
    return KivFileListReq::createFileListReqDict(req);
}
} // namespace

platform::HttpRequest BlockFileProtocol::localListingRequest(const Session& session,
                                                             const QString& folder) {
    platform::HttpRequest request;
    request.url = QUrl(session.fileServiceUrl, QUrl::StrictMode);
    request.verb = "POST";
    request.requestHeaders = {{kAccessToken, session.token}, {kMethod, QStringLiteral("filelist")}};
    request.body = XolUtils::jsonText(listingArguments(folder));
    // Unlike the block requests, this one does not go through limitAsBlock: no deadline, floor
    // speed or answer limit is set here.
    request.timeoutMs = seconds(BuiltinSettings::folderListTimeoutSeconds());
    return request;
}

platform::HttpRequest BlockFileProtocol::relayListingRequest(const Session& session,
                                                             const QString& folder) {
    platform::HttpRequest request =
        relayMessageRequest(session, QStringLiteral("filelist"), listingArguments(folder));
    // Replaces the relay timeout that cloudRequest has set.
    request.timeoutMs = seconds(BuiltinSettings::folderListTimeoutSeconds());
    return request;
}

namespace {

// The length of the UTF-8 sequence that begins at i, or 0 when the bytes
// there are none (a stray continuation, an overlong form, a surrogate, past
// U+10FFFF, or cut off by the end).
int utf8SequenceAt(const QByteArray& bytes, qsizetype i) {
    // Bytes past the end read as 0, which is no continuation byte, so a sequence cut off by the
    // end fails without a separate length test.
    const auto at = [&](qsizetype k) { return k < bytes.size() ? uchar(bytes.at(k)) : uchar(0); };
    const auto follows = [&](qsizetype k) { return (at(k) & 0xC0) == 0x80; };
    const uchar lead = at(i);
    const uchar next = at(i + 1);
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(i + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0 the second byte must be A0 or more, or the form is overlong; after ED it must
        // be 9F or less, or the result is a surrogate. ED A0 80, which would be U+D800, therefore
        // gives 0.
        const bool second = lead == 0xE0   ? next >= 0xA0 && next <= 0xBF
                            : lead == 0xED ? next >= 0x80 && next <= 0x9F
                                           : follows(i + 1);
        return second && follows(i + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After F0, a second byte below 90 would be overlong; after F4, one above 8F would lie
        // past U+10FFFF.
        const bool second = lead == 0xF0   ? next >= 0x90 && next <= 0xBF
                            : lead == 0xF4 ? next >= 0x80 && next <= 0x8F
                                           : follows(i + 1);
        return second && follows(i + 2) && follows(i + 3) ? 4 : 0;
    }
    return 0;
}

bool holdsText(const QVariant& value, const QString& text) {
    // Goes down through nested maps and lists to any depth; numbers, booleans and null hold no
    // text and end in the false below.
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().contains(text);
    if (value.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        return std::any_of(map.cbegin(), map.cend(),
                           [&](const QVariant& v) { return holdsText(v, text); });
    }
    if (value.metaType().id() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        return std::any_of(list.cbegin(), list.cend(),
                           [&](const QVariant& v) { return holdsText(v, text); });
    }
    return false;
}

// A listing's JSON, also when some of its texts hold bytes that are no UTF-8
// (which the JSON reader refuses outright): those bytes are read as a mark,
// a character the listing's own bytes do not hold, and the entries with a
// mark anywhere in them are taken out of "list".
std::optional<BlockFileProtocol::FolderListing> listingOf(const QByteArray& bytes) {
    using FolderListing = BlockFileProtocol::FolderListing;
    const QString kList = QStringLiteral("list");
    std::optional<QVariantMap> object = XolUtils::jsonObject(bytes);
    if (object)
        return FolderListing{std::move(*object), {}};
    // Finds out why the JSON reader refused the bytes. Only invalid UTF-8 is worth the repair
    // below; a syntax error would remain after it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens only on conversion to a QString, so without this variable hasError would
    // have nothing to report.
    [[maybe_unused]] const QString decoded = utf8.decode(bytes); // decoded once made a text
    if (!utf8.hasError())
        return std::nullopt; // no JSON for another reason
    // Noncharacters: meant for a program's own use, never for a name.
    QString mark;
    // Takes the first of the 32 candidates that is absent from the bytes, so a mark found later
    // stands for a bad byte and not for a character the router sent as such.
    for (char16_t c = 0xFDD0; c <= 0xFDEF && mark.isNull(); ++c) {
        if (!bytes.contains(QString(QChar(c)).toUtf8()))
            mark = QString(QChar(c));
    }
    if (mark.isNull())
        return std::nullopt;
    const QByteArray markBytes = mark.toUtf8();
    QByteArray read;
    read.reserve(bytes.size() + 16);
    // Copies valid sequences as they are and steps over bad bytes one at a time, so reading falls
    // back into step at the next valid lead byte: 61 FF 62 becomes "a", the mark, "b". One bad
    // byte thus spoils only the text it stands in.
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = utf8SequenceAt(bytes, i);
        if (length == 0) {
            read.append(markBytes);
            ++i;
        } else {
            read.append(bytes.constData() + i, length);
            i += length;
        }
    }
    object = XolUtils::jsonObject(read);
    if (!object)
        return std::nullopt;
    FolderListing out;
    QVariantList kept;
    for (const QVariant& item : object->value(kList).toList()) {
        if (!holdsText(item, mark)) {
            kept.append(item);
            continue;
        }
        // The path is kept for telling the user or the log which entry was left out. It no longer
        // names the file on the router, as its bad bytes are now replacement characters; it is
        // empty for an entry without a path.
        QString path = item.toMap().value(QStringLiteral("path")).toString();
        out.unreadable.append(path.replace(mark, QChar(QChar::ReplacementCharacter)));
    }
    // A missing or mistyped "list" is left as it is, so that readFolderListing still refuses it.
    // Putting the empty kept list there would make a broken answer look like an empty folder.
    if (object->value(kList).metaType().id() == QMetaType::QVariantList)
        object->insert(kList, kept);
    out.listing = std::move(*object);
    return out;
}

// The router's answer bytes inside the relay's sealed envelope.
std::optional<QByteArray> openSealedBytes(const QByteArray& body, const QString& key) {
    // Differs from openSealed in returning the router's raw bytes: turned into a QString, bytes
    // that are no UTF-8 would be lost before listingOf could mark them.
    const QString opened = AESCrypt::decrypt(QString::fromUtf8(body), key);
    if (opened.isEmpty())
        return std::nullopt;
    const auto envelope = XolUtils::jsonObject(opened.toUtf8());
    if (!envelope)
        return std::nullopt;
    const QVariant response = envelope->value(kResponse);
    if (response.metaType().id() != QMetaType::QString)
        return std::nullopt;
    // Decoding stops at a foreign character; the lenient form would skip it and return damaged
    // bytes.
    auto decoded = QByteArray::fromBase64Encoding(response.toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

// The router's answer bytes inside the relay's compressed form:
// {"response": Base64 of zlib data of Base64 of the router's answer}.
std::optional<QByteArray> openCompressedBytes(const QByteArray& body) {
    const auto envelope = XolUtils::jsonObject(body);
    if (!envelope)
        return std::nullopt;
    const QVariant response = envelope->value(kResponse);
    if (response.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const auto zipped = QByteArray::fromBase64Encoding(response.toString().toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!zipped)
        return std::nullopt;
    // Null stands for data that could not be inflated and is told apart from an empty result.
    const QByteArray inflated = AESCrypt::zlibDecompressed(*zipped);
    if (inflated.isNull())
        return std::nullopt;
    // The strict decoder would refuse a line break at the end, so white space around the inner
    // Base64 is cut off first.
    auto json =
        QByteArray::fromBase64Encoding(inflated.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!json)
        return std::nullopt;
    return std::move(*json);
}

} // namespace

std::optional<BlockFileProtocol::FolderListing>
BlockFileProtocol::readFolderListing(const platform::HttpRequest& answered, bool relayed,
                                     const QString& key) {
    // Required on both routes, before the body is looked at.
    if (answered.statusCode != 200)
        return std::nullopt;
    // Three forms lead to the same bytes: plain JSON from the router, the compressed form when the
    // relay says "X-encrypt: false", and the sealed form otherwise. A relay answer without that
    // header is thus taken as sealed.
    std::optional<QByteArray> bytes;
    if (!relayed)
        bytes = answered.responseData;
    else if (answered.responseHeader("X-encrypt") == "false")
        bytes = openCompressedBytes(answered.responseData);
    else
        bytes = openSealedBytes(answered.responseData, key);
    auto listing = bytes ? listingOf(*bytes) : std::nullopt;
    // An empty list passes, since it is an empty folder. An answer that has no list at all, such
    // as one with only an error code, is a failure, and callers must keep the two apart.
    if (!listing ||
        listing->listing.value(QStringLiteral("list")).metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    return listing;
}

std::optional<QVariantMap> BlockFileProtocol::readListing(const platform::HttpRequest& answered,
                                                          bool relayed, const QString& key) {
    // Drops the paths of the entries that were left out. A caller that must know whether the
    // listing is whole has to use readFolderListing.
    auto listing = readFolderListing(answered, relayed, key);
    if (!listing)
        return std::nullopt;
    return std::move(listing->listing);
}

// ---- sending ----

namespace {

// Plain-HTTP exchanges (the router's file service, the relay's data servers)
// go through the HTTP library loaded at the first block. Without it every
// transfer fails: the user hears once what is missing.
void checkBlockLibrary(const QUrl& url) {
    static std::atomic<bool> told{false};
    // A cheap way out for each request after the message has been shown, and for requests that do
    // not use plain HTTP.
    if (told.load() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return;
    QString why;
    // While the library is there, told stays false. When it is missing, exchange lets just one of
    // several threads that arrive together go on to the message.
    if (platform::CurlLibrary::get(&why) || told.exchange(true))
        return;
    WELOG("block transfers cannot run: %1", why);
    // Requests may be sent from worker threads, but the toast belongs to the main thread.
    platform::runOnMain([] {
        KivRazAvIvUIOps::showToastMessage(
            platform::localized(QStringLiteral("transfer_http_library_missing")));
    });
}

} // namespace

platform::HttpRequest
BlockFileProtocol::send(platform::HttpRequest request,
                        const std::shared_ptr<platform::Cancellation>& cancellation) {
    // Without a cancellation passed in, the request keeps whatever it already carries.
    if (cancellation)
        request.cancellation = cancellation;
    // Only informs the user and holds nothing back: the request is performed in either case, and
    // the caller learns of a failure from the result.
    checkBlockLibrary(request.url);
    return platform::HttpClient::perform(request);
}
