// Folder listings as the router and the relay send them, read the way the
// folder browser reads them: opened in the local, compressed or sealed form by
// the answer check, taken as a listing, then split into a page of folders and
// files.
//
// Input: one flags byte, then the body.
//   bits 0-1  0 the local answer, 1 the relay's sealed form, 2 the relay's
//             compressed form under its exact header, 3 the compressed form
//             under a header spelt in another case
//   bit 2     the body is the listing's JSON text, sealed (1) or packed (2, 3)
//             here as the peer would, so that the readers behind are reached;
//             otherwise it is the answer as it came
//   bit 3     HTTP status 500 instead of 200

#include "support/FuzzSupport.h"

#include "api/FileListAnswer.h"
#include "core/Env.h"
#include "core/XolUtils.h"
#include "platform/network/HttpRequest.h"

#include <QJsonObject>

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

    Env::sharedEnv().updateObject(kSessionKey, QStringLiteral("secret_key"));
    platform::HttpRequest request;
    request.tag = form == 0 ? 2029 : 3036;
    request.statusCode = flags & 8 ? 500 : 200;
    if (form == 1 && buildHere)
        body = fuzz::relaySealed(body, kSessionKey);
    if (form >= 2) {
        if (buildHere)
            body = fuzz::relayCompressed(body);
        request.responseHeaders.append(
            qMakePair(QByteArray(form == 2 ? "X-encrypt" : "x-encrypt"), QByteArray("false")));
    }
    request.responseData = body;

    const std::optional<QJsonObject> answer =
        FileListAnswer::listing(request, form != 0, XolUtils::openAnswer(request));
    if (!answer)
        return 0;
    const FileListAnswer::Page page = FileListAnswer::page(*answer);
    fuzz::require(page.folderCount >= 0 && page.folderCount <= page.entries.size(),
                  "the folders are a part of the page");
    for (int i = 0; i < page.entries.size(); ++i)
        fuzz::require(FileListAnswer::isFolder(page.entries.at(i)) == (i < page.folderCount),
                      "folders come before files");
    return 0;
}
