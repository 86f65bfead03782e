/*
 * Decides whether an opened file list answer may be used, and turns its JSON into a page with the
 * folders ahead of the files.
 */
#include "api/FileListAnswer.h"

#include "api/records/RecordValue.h"
#include "platform/network/HttpRequest.h"

#include <QJsonArray>
#include <QJsonObject>

std::optional<QJsonObject> FileListAnswer::listing(const platform::HttpRequest& request,
                                                   bool relayed,
                                                   const XolUtils::OpenedAnswer& opened) {
    // A direct answer needs status 200. For a relayed one the status is not looked at here.
    if (!relayed)
        return request.statusCode == 200 ? opened.object : std::nullopt;
    bool compressed = false;
    for (const auto& [name, value] : request.responseHeaders)
        compressed = compressed || (name == kCompressedHeader && value == "false");
    return compressed == opened.compressed ? opened.object : std::nullopt;
}

FileListAnswer::Page FileListAnswer::page(const QJsonObject& answer) {
    Page out;
    out.offset = records::plainTextAt(answer, QStringLiteral("offset"));
    out.taskId = records::plainTextAt(answer, QStringLiteral("task_id"));
    const QJsonValue list = answer.value(QStringLiteral("list"));
    // Without a list array the page still carries its offset and task id, but no entries.
    if (!list.isArray())
        return out;
    const QJsonArray items = list.toArray();
    out.entries.reserve(items.size());
    QList<KivFileListResp> files;
    for (const QJsonValue& item : items) {
        if (!item.isObject())
            continue;
        KivFileListResp entry(item.toObject());
        if (isFolder(entry))
            out.entries.append(std::move(entry));
        else
            files.append(std::move(entry));
    }
    // Counted while entries holds folders alone, so the files must be appended afterwards. File a,
    // folder b, file c become b, a, c with a folderCount of 1.
    out.folderCount = int(out.entries.size());
    out.entries.append(files);
    return out;
}

bool FileListAnswer::isFolder(const KivFileListResp& entry) {
    return records::leadingInt(entry.isdir) == 1;
}
