// What the router's block file service and the cloud's file relay send back to
// a download, read the way the download tasks read it: a framed block, the
// data-server lookup, a relayed control answer, a folder listing (local,
// sealed or compressed) and the paths of its entries, and an upload answer.
//
// Input: one flags byte, then the body.
//   bits 0-2  0 a block answer ("download")
//             1 a lookup answer
//             2 a relayed control answer, sealed with the session key
//             3 a local listing
//             4 a relayed listing, sealed
//             5 a relayed listing, compressed ("X-encrypt: false")
//             6 an upload answer ("upload_meta")
//             7 a listing's entry path: the body is "<folder>\n<entry path>"
//   bit 3     the body is plain text that is sealed (2, 4) or packed (5) here
//             as the peer would, so that the readers behind the envelope are
//             reached; otherwise it is the answer as it came
//   bit 4     HTTP status 500 instead of 200

#include "support/FuzzSupport.h"

#include "platform/network/HttpRequest.h"
#include "transfer/BlockFileProtocol.h"
#include "transfer/KivDownloadFolderItem.h"

#include <QUrl>
#include <QtEndian>

namespace {

const QString kSessionKey = QStringLiteral("c2Vzc2lvbi1rZXktZm9yLXRoZS10ZXN0cw==");

bool sameFrame(const BlockFileProtocol::DownloadFrame& a,
               const BlockFileProtocol::DownloadFrame& b) {
    return a.problem == b.problem && a.blockSize == b.blockSize &&
           a.payloadOffset == b.payloadOffset && a.payloadLength == b.payloadLength;
}

void checkFrame(const QByteArray& body) {
    using Problem = BlockFileProtocol::DownloadFrame::Problem;
    const auto frame = BlockFileProtocol::readDownloadFrame(body);
    fuzz::require(frame.problem != Problem::HeaderIncomplete, "a whole answer is all there is");
    // Read while it arrives, an answer either waits for its header or reads
    // as it will once whole.
    const qint64 header =
        body.size() >= 4 ? 4 + qint64(qFromBigEndian<quint32>(body.constData())) : 0;
    for (qint64 cut : {qint64(0), qint64(3), qint64(4), header - 1, header, qint64(body.size() / 2),
                       qint64(body.size())}) {
        if (cut < 0 || cut > body.size())
            continue;
        const auto early = BlockFileProtocol::readDownloadFrame(
            QByteArrayView(body).first(qsizetype(cut)), body.size());
        fuzz::require(early.problem == Problem::HeaderIncomplete || sameFrame(early, frame),
                      "an arriving answer reads as the whole one once its header is in");
    }
    if (!frame.ok())
        return;
    fuzz::require(frame.payloadLength > 0, "a usable block carries bytes");
    fuzz::require(frame.blockSize == qint64(frame.payloadLength),
                  "a usable block is as long as its header says");
    fuzz::require(frame.payloadOffset >= 4 &&
                      frame.payloadOffset + frame.payloadLength == body.size(),
                  "the payload lies inside the answer, up to its end");
}

void checkLookup(const platform::HttpRequest& answered) {
    const auto address = BlockFileProtocol::readLookupAnswer(answered);
    if (!address)
        return;
    const QString url = BlockFileProtocol::dataBlockUrl(
        *address, BlockFileProtocol::kDataDownloadPath, QStringLiteral("r"), 1, std::nullopt);
    fuzz::require(!url.isEmpty(), "a taken address makes a data-block address");
    const QUrl parsed(url, QUrl::StrictMode);
    fuzz::require(parsed.isValid() && parsed.scheme() == QLatin1String("http") &&
                      parsed.path() == QLatin1String(BlockFileProtocol::kDataDownloadPath) &&
                      parsed.userInfo().isEmpty() && parsed.fragment().isEmpty(),
                  "the address names only a host and a port");
}

void checkEntryPath(const QByteArray& body) {
    const qsizetype cut = body.indexOf('\n');
    if (cut < 0)
        return;
    const QString folder = QString::fromUtf8(body.left(cut));
    const QString path = QString::fromUtf8(body.mid(cut + 1));
    const QString relative = KivDownloadFolderItem::relativePathInside(path, folder);
    if (relative.isNull())
        return;
    fuzz::require(relative.startsWith(u'/'), "a relative part starts below the folder");
    for (const QString& part : relative.mid(1).split(u'/'))
        fuzz::require(!part.isEmpty() && part != u"." && part != u"..",
                      "a relative part never leaves or names the folder itself");
    fuzz::require(path.endsWith(relative), "the relative part is the path's own end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int flags = data[0];
    const int form = flags & 7;
    const bool buildHere = flags & 8;
    QByteArray body = fuzz::bytes(data + 1, size - 1);

    platform::HttpRequest answered;
    answered.statusCode = flags & 16 ? 500 : 200;
    switch (form) {
    case 0:
        checkFrame(body);
        return 0;
    case 7:
        checkEntryPath(body);
        return 0;
    case 2:
    case 4:
        if (buildHere)
            body = fuzz::relaySealed(body, kSessionKey);
        break;
    case 5:
        answered.responseHeaders.append(qMakePair(QByteArray("X-encrypt"), QByteArray("false")));
        if (buildHere)
            body = fuzz::relayCompressed(body);
        break;
    default:
        break;
    }
    answered.responseData = body;

    switch (form) {
    case 1:
        checkLookup(answered);
        break;
    case 2:
        if (const auto answer = BlockFileProtocol::readRelayAnswer(answered, kSessionKey, false))
            BlockFileProtocol::isAccepted(*answer);
        break;
    case 6:
        BlockFileProtocol::readUploadMetaAnswer(answered);
        break;
    default:
        if (const auto listing = BlockFileProtocol::readListing(answered, form != 3, kSessionKey))
            fuzz::require(listing->value(QStringLiteral("list")).metaType().id() ==
                              QMetaType::QVariantList,
                          "a listing holds a list");
        break;
    }
    return 0;
}
