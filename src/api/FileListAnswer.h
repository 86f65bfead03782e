#pragma once

#include "api/records/KivFileListResp.h"
#include "core/XolUtils.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The answer to a "filelist" listing and what one page of it holds, read from
// the answer as the answer check opened it (XolUtils::openAnswer): a listing
// of thousands of entries is deciphered, inflated and parsed once. The router
// and the relay are peers: whatever they send, the readers give a value or
// nothing, never fail.
class FileListAnswer {
public:
    FileListAnswer() = delete;

    // The header that marks the relay's compressed form; for a listing the
    // name is compared exactly and only the value "false" counts.
    static constexpr const char* kCompressedHeader = "X-encrypt";

    // The listing's JSON object: the router's own only from an HTTP 200
    // answer, the relay's whatever its status. The answer check takes the
    // compressed form's header in any case; an answer it opened in another
    // form than a listing is read in holds no listing.
    static std::optional<QJsonObject> listing(const platform::HttpRequest& request, bool relayed,
                                              const XolUtils::OpenedAnswer& opened);

    struct Page {
        // The page's folders in answer order, then its files in answer order.
        QList<KivFileListResp> entries;
        int folderCount = 0;
        // "offset" and "task_id" as text (a number as its decimal digits); null
        // when missing or not a plain value.
        QString offset;
        QString taskId;
    };
    // Items of "list" that are not objects are left out; a "list" that is not
    // an array holds no entries.
    static Page page(const QJsonObject& answer);

    // A folder entry: "isdir" with the whole number 1.
    static bool isFolder(const KivFileListResp& entry);
};
