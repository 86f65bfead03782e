/*
 * Turns the selected listing entries into a title and a text of labelled lines with a blank line
 * between them. One entry is described by its own fields; several share the folder as location and
 * a summed size. Numbers arrive as record texts and are parsed here, and -1 stands for a value
 * that gets no line.
 */
#include "storage/FileAttributeTexts.h"

#include "api/records/RecordValue.h"
#include "core/KivFileUtils.h"
#include "platform/ui/Localized.h"

#include <QStringList>

namespace {

QString nameOf(const QString& path) {
    return path.section(u'/', -1);
}

// Gives the readable size with the exact byte count in brackets, since a float cannot hold every
// large count. One arg() call fills all places at once, so a percent sign in a text is not taken
// for a place marker.
QString sizeLine(qint64 bytes) {
    return QStringLiteral("%1: %2(%3 %4)")
        .arg(platform::localized("file_info_size"), KivFileUtils::handFileSizeValue(float(bytes)),
             QString::number(bytes), platform::localized("file_info_byte"));
}

} // namespace

qint64 FileAttributeTexts::totalSize(const QList<qint64>& sizes) {
    qint64 total = 0;
    // Sizes 5, -1 and 3 give 8: the first is taken as it is, the -1 is skipped and the 3 is added.
    for (const qint64 s : sizes) {
        if (total <= 0)
            total = s;
        else if (s >= 0)
            total += s;
    }
    return total;
}

std::optional<FileAttributeTexts::Texts>
FileAttributeTexts::attributes(const QList<KivFileListResp>& selected, const QString& folder) {
    if (selected.isEmpty())
        return std::nullopt;
    Texts out;
    QStringList lines;
    if (selected.size() == 1) {
        const KivFileListResp& entry = selected.first();
        out.title = nameOf(entry.path);
        lines << QStringLiteral("%1:%2").arg(platform::localized("file_info_location"), entry.path);
        const qint64 size = records::leadingInt64(entry.size);
        if (size != -1)
            lines << sizeLine(size);
        // The entry count is shown for directories only, and as the listing's own text.
        if (records::leadingInt(entry.isdir) == 1 && records::leadingInt64(entry.file_number) != -1)
            lines << QStringLiteral("%1: %2").arg(platform::localized("file_info_count"),
                                                  entry.file_number);
        lines << QStringLiteral("%1: %2").arg(platform::localized("file_info_time"), entry.mtime);
    } else {
        out.title = platform::localized("file_attribute");
        lines << QStringLiteral("%1:%2").arg(platform::localized("file_info_location"), folder);
        QList<qint64> sizes;
        for (const KivFileListResp& entry : selected)
            sizes << records::leadingInt64(entry.size);
        const qint64 total = totalSize(sizes);
        if (total != -1)
            lines << sizeLine(total);
        // The time is that of the last entry in the selection's order, which need not be the
        // newest.
        lines << QStringLiteral("%1: %2").arg(platform::localized("file_info_time"),
                                              selected.last().mtime);
    }
    out.text = lines.join(QStringLiteral("\n\n"));
    return out;
}
