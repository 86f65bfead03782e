#include "api/records/RecordXml.h"

namespace records {

QString shownText(const QString& s) {
    return s.isNull() ? QStringLiteral("(null)") : s;
}

QString shownData(const QByteArray& data) {
    return data.isNull() ? QStringLiteral("(null)")
                         : QStringLiteral("<%1>").arg(QString::fromLatin1(data.toHex(' ')));
}

QString elementText(QXmlStreamReader& reader) {
    const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace records
