/*
 * Fills a listing entry from a map, a JSON object or a stream, all through readEntry(). The stream
 * form is a map that encodeWithCoder() writes under the same keys readEntry() looks up, so a key
 * renamed on one side must be renamed on the other.
 */
#include "api/records/KivFileListResp.h"

#include "api/records/RecordValue.h"
#include "api/records/RecordXml.h"
#include "platform/data/PlainData.h"

#include <QDataStream>

using records::shownText;

KivFileListResp::KivFileListResp()
    : path("")
    , ctime("")
    , mtime("")
    , size("")
    , isdir("")
    , file_number("") {}

namespace {

// An answer entry's six texts, from a map or straight from a JSON object. The
// keys are literals, made without allocating for each of thousands of entries.
template <typename Dic> void readEntry(KivFileListResp& entry, const Dic& dic) {
    entry.path = records::plainTextAt(dic, QStringLiteral("path"));
    entry.ctime = records::plainTextAt(dic, QStringLiteral("ctime"));
    entry.mtime = records::plainTextAt(dic, QStringLiteral("mtime"));
    entry.size = records::plainTextAt(dic, QStringLiteral("size"));
    entry.isdir = records::plainTextAt(dic, QStringLiteral("isdir"));
    entry.file_number = records::plainTextAt(dic, QStringLiteral("file_number"));
}

} // namespace

// Leaves isSelect at false: the selection mark is read only from the stream form.
KivFileListResp::KivFileListResp(const QVariantMap& dic) {
    readEntry(*this, dic);
}

KivFileListResp::KivFileListResp(const QJsonObject& dic) {
    readEntry(*this, dic);
}

KivFileListResp::KivFileListResp(QDataStream& coder) {
    // An entry is a handful of short texts; anything larger is not one.
    platform::PlainDataLimits limits;
    limits.maxBytes = 1024 * 1024;
    limits.maxDepth = 1;
    // A written entry is one flat map of at most seven values, well under this limit.
    limits.maxValues = 64;
    const auto read = platform::PlainData::readStreamVariantMap(coder, limits);
    // The texts are still null here, not "", because this constructor does not run the default
    // one.
    if (!read)
        return;
    const QVariantMap& archive = *read;
    readEntry(*this, archive);
    // A record without the mark gives an invalid variant, which toInt() reads as 0, so the entry
    // comes back unselected.
    isSelect = archive.value("isSelect").toInt() != 0;
}

QString KivFileListResp::description() const {
    // All places are filled in one pass, so a path containing "%2" is shown unchanged.
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
        .arg(shownText(path), shownText(ctime), shownText(mtime), shownText(size), shownText(isdir),
             shownText(file_number), QString::number(isSelect ? 1 : 0));
}

void KivFileListResp::encodeWithCoder(QDataStream& coder) const {
    QVariantMap archive;
    auto put = [&](const char* key, const QString& value) {
        // A null text is left out and reads back as null, while "" is written and reads back as
        // "". This keeps the two apart over a round trip.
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
