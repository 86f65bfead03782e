#include "api/FileListAnswer.h"

#include "api/records/RecordValue.h"
#include "core/crypto/AESCrypt.h"
#include "platform/HttpRequest.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kResponse = QStringLiteral("response");

std::optional<QVariantMap> jsonObject(const QByteArray& utf8) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

std::optional<QByteArray> strictBase64(const QByteArray& text) {
    auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

} // namespace

std::optional<QVariantMap> FileListAnswer::openLocal(const platform::HttpRequest& request) {
    if (request.statusCode != 200)
        return std::nullopt;
    return jsonObject(request.responseData);
}

std::optional<QVariantMap> FileListAnswer::openRelayed(const platform::HttpRequest& request,
                                                       const QString& sessionKey) {
    for (const auto& [name, value] : request.responseHeaders) {
        if (name == kCompressedHeader && value == "false")
            return openCompressed(request.responseData);
    }
    return openSealed(request.responseString(), sessionKey);
}

std::optional<QVariantMap> FileListAnswer::openCompressed(const QByteArray& body) {
    const auto outer = jsonObject(body);
    if (!outer)
        return std::nullopt;
    const QVariant response = outer->value(kResponse);
    if (response.typeId() != QMetaType::QString)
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

std::optional<QVariantMap> FileListAnswer::openSealed(const QString& body,
                                                      const QString& sessionKey) {
    if (body.isEmpty() || sessionKey.isEmpty())
        return std::nullopt;
    const QString opened = AESCrypt::decrypt(body, sessionKey);
    if (opened.isEmpty())
        return std::nullopt;
    const auto wrapper = jsonObject(opened.toUtf8());
    if (!wrapper)
        return std::nullopt;
    const QVariant response = AESCrypt::decryptResp(*wrapper).value(kResponse);
    if (response.typeId() != QMetaType::QString)
        return std::nullopt;
    return jsonObject(response.toString().toUtf8());
}

FileListAnswer::Page FileListAnswer::page(const QVariantMap& answer) {
    Page out;
    out.offset = records::plainTextAt(answer, QStringLiteral("offset"));
    out.taskId = records::plainTextAt(answer, QStringLiteral("task_id"));
    const QVariant list = answer.value(QStringLiteral("list"));
    if (list.typeId() != QMetaType::QVariantList)
        return out;
    QList<KivFileListResp> files;
    for (const QVariant& item : list.toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            continue;
        KivFileListResp entry(item.toMap());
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
