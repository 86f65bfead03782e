#include "api/records/KivFileListResp.h"

#include "api/records/RecordValue.h"
#include "api/records/RecordXml.h"
#include "platform/PlainData.h"

#include <QDataStream>

using records::shownText;

KivFileListResp::KivFileListResp()
    : path("")
    , ctime("")
    , mtime("")
    , size("")
    , isdir("")
    , file_number("") {}

KivFileListResp::KivFileListResp(const QVariantMap& dic)
    : path(records::plainTextAt(dic, "path"))
    , ctime(records::plainTextAt(dic, "ctime"))
    , mtime(records::plainTextAt(dic, "mtime"))
    , size(records::plainTextAt(dic, "size"))
    , isdir(records::plainTextAt(dic, "isdir"))
    , file_number(records::plainTextAt(dic, "file_number"))
    , isSelect(false) {}

KivFileListResp::KivFileListResp(QDataStream& coder) {
    // An entry is a handful of short texts; anything larger is not one.
    platform::PlainDataLimits limits;
    limits.maxBytes = 1024 * 1024;
    limits.maxDepth = 1;
    limits.maxValues = 64;
    const auto read = platform::PlainData::readStreamVariantMap(coder, limits);
    if (!read)
        return;
    const QVariantMap& archive = *read;
    path = records::plainTextAt(archive, "path");
    ctime = records::plainTextAt(archive, "ctime");
    mtime = records::plainTextAt(archive, "mtime");
    size = records::plainTextAt(archive, "size");
    isdir = records::plainTextAt(archive, "isdir");
    file_number = records::plainTextAt(archive, "file_number");
    isSelect = archive.value("isSelect").toInt() != 0;
}

QString KivFileListResp::description() const {
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
        .arg(shownText(path), shownText(ctime), shownText(mtime), shownText(size), shownText(isdir),
             shownText(file_number), QString::number(isSelect ? 1 : 0));
}

void KivFileListResp::encodeWithCoder(QDataStream& coder) const {
    QVariantMap archive;
    auto put = [&](const char* key, const QString& value) {
        if (!value.isNull())
            archive.insert(QLatin1String(key), value);
    };
    put("path", path);
    put("ctime", ctime);
    put("mtime", mtime);
    put("size", size);
    put("isdir", isdir);
    put("file_number", file_number);
    archive.insert("isSelect", isSelect ? 1 : 0);
    coder << archive;
}
