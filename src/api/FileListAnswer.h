#pragma once

#include "api/records/KivFileListResp.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace platform {
struct HttpRequest;
}

// The answer to a "filelist" listing: how it is unwrapped and what one page of
// it holds. The router and the relay are peers: whatever they send, the
// readers give a value or nothing, never fail.
class FileListAnswer {
public:
    FileListAnswer() = delete;

    // The answer header that marks the relay's compressed form; the name is
    // compared exactly and only the value "false" counts.
    static constexpr const char* kCompressedHeader = "X-encrypt";
    // Most bytes one compressed answer may inflate to.
    static constexpr qsizetype kMaxInflatedBytes = qsizetype(32) * 1024 * 1024;

    // A local answer: its JSON object, read only from an HTTP 200 answer.
    static std::optional<QJsonObject> openLocal(const platform::HttpRequest& request);
    // A relayed answer, whatever its HTTP status: the compressed form (Base64,
    // zlib, Base64, JSON) under the exact header, else the sealed form
    // (deciphered with the session key, its "response" unwrapped, JSON).
    static std::optional<QJsonObject> openRelayed(const platform::HttpRequest& request,
                                                  const QString& sessionKey);
    // The two relay forms on their own.
    static std::optional<QJsonObject> openCompressed(const QByteArray& body);
    static std::optional<QJsonObject> openSealed(const QString& body, const QString& sessionKey);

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
