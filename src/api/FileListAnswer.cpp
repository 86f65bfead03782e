#include "api/FileListAnswer.h"

#include "api/records/RecordValue.h"
#include "core/crypto/AESCrypt.h"
#include "platform/HttpRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kResponse = QStringLiteral("response");

std::optional<QJsonObject> jsonObject(const QByteArray& utf8) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<QByteArray> strictBase64(const QByteArray& text) {
    auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

} // namespace

std::optional<QJsonObject> FileListAnswer::openLocal(const platform::HttpRequest& request) {
    if (request.statusCode != 200)
        return std::nullopt;
    return jsonObject(request.responseData);
}

std::optional<QJsonObject> FileListAnswer::openRelayed(const platform::HttpRequest& request,
                                                       const QString& sessionKey) {
    for (const auto& [name, value] : request.responseHeaders) {
        if (name == kCompressedHeader && value == "false")
            return openCompressed(request.responseData);
    }
    return openSealed(request.responseString(), sessionKey);
}

std::optional<QJsonObject> FileListAnswer::openCompressed(const QByteArray& body) {
    const auto outer = jsonObject(body);
    if (!outer)
        return std::nullopt;
    const QJsonValue response = outer->value(kResponse);
    if (!response.isString())
        return std::nullopt;
    const auto zipped = strictBase64(response.toString().toLatin1());
    if (!zipped || zipped->isEmpty())
        return std::nullopt;
    const QByteArray inflated = AESCrypt::zlibDecompressed(*zipped, kMaxInflatedBytes);
    if (inflated.isEmpty())
        return std::nullopt;
    const auto json = strictBase64(inflated);
    if (!json)
        return std::nullopt;
    return jsonObject(*json);
}

std::optional<QJsonObject> FileListAnswer::openSealed(const QString& body,
                                                      const QString& sessionKey) {
    if (body.isEmpty() || sessionKey.isEmpty())
        return std::nullopt;
    const QString opened = AESCrypt::decrypt(body, sessionKey);
    if (opened.isEmpty())
        return std::nullopt;
    const auto wrapper = jsonObject(opened.toUtf8());
    if (!wrapper)
        return std::nullopt;
    const QVariant response = AESCrypt::decryptResp(wrapper->toVariantMap()).value(kResponse);
    if (response.typeId() != QMetaType::QString)
        return std::nullopt;
    return jsonObject(response.toString().toUtf8());
}

FileListAnswer::Page FileListAnswer::page(const QJsonObject& answer) {
    Page out;
    out.offset = records::plainTextAt(answer, QStringLiteral("offset"));
    out.taskId = records::plainTextAt(answer, QStringLiteral("task_id"));
    const QJsonValue list = answer.value(QStringLiteral("list"));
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
    out.folderCount = int(out.entries.size());
    out.entries.append(files);
    return out;
}

bool FileListAnswer::isFolder(const KivFileListResp& entry) {
    return records::leadingInt(entry.isdir) == 1;
}
