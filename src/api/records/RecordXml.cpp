/*
 * Gives text and bytes a printable form for logs, telling null from empty, and reads XML element
 * text that is never null.
 */
#include "api/records/RecordXml.h"

#include "core/WeLog.h"

namespace records {

QString shownText(const QString& s) {
    return s.isNull() ? QStringLiteral("(null)") : s;
}

QString shownData(const QByteArray& data) {
    // isNull(), not isEmpty(): bytes that are empty but not null print as "<>".
    if (data.isNull())
        return QStringLiteral("(null)");
    // Each byte shows as three characters; the log takes only a bounded beginning.
    constexpr qsizetype kShownBytes = WeLog::kMaxAnswerChars / 3;
    if (data.size() <= kShownBytes)
        return QStringLiteral("<%1>").arg(QString::fromLatin1(data.toHex(' ')));
    return QStringLiteral("<%1 ...> (%2 bytes in all)")
        .arg(QString::fromLatin1(data.left(kShownBytes).toHex(' ')))
        .arg(data.size());
}

QString elementText(QXmlStreamReader& reader) {
    // Text of nested elements is joined in, and the reader ends on this element's end tag.
    const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace records
