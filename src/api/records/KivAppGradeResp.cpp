#include "api/records/KivAppGradeResp.h"

#include "api/records/RecordValue.h"
#include "core/WeLog.h"

#include <QXmlStreamReader>

namespace {
QString shown(const QString& s) {
    return s.isNull() ? QStringLiteral("(null)") : s;
}

QString dataText(const QByteArray& data) {
    return data.isNull() ? QStringLiteral("(null)")
                         : QStringLiteral("<%1>").arg(QString::fromLatin1(data.toHex(' ')));
}

// The element's text, "" for an empty element (never without a value).
QString elementText(QXmlStreamReader& reader) {
    const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

KivAppGradeResp::KivAppGradeResp(const QVariantMap& dic)
    : version(records::plainTextAt(dic, "version"))
    , url(records::plainTextAt(dic, "url"))
    , level(records::plainTextAt(dic, "level"))
    , size(records::plainTextAt(dic, "size"))
    , time(records::plainTextAt(dic, "time"))
    , desc(records::plainTextAt(dic, "desc")) {}

QString KivAppGradeResp::description() const {
    return QStringLiteral("[%1,%2,%3,%4,%5,%6]")
        .arg(shown(version), shown(url), shown(level), shown(size), shown(time), shown(desc));
}

std::optional<KivAppGradeResp> KivAppGradeResp::parseXml(const QByteArray& data) {
    if (data.isEmpty()) {
        WELOG("invalid param. data: %1", dataText(data));
        return std::nullopt;
    }
    QXmlStreamReader reader(data);
    if (!reader.readNextStartElement())
        return std::nullopt; // no root element

    KivAppGradeResp grade;
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        QString KivAppGradeResp::*field = nullptr;
        if (name == QLatin1String("version"))
            field = &KivAppGradeResp::version;
        else if (name == QLatin1String("url"))
            field = &KivAppGradeResp::url;
        else if (name == QLatin1String("level"))
            field = &KivAppGradeResp::level;
        else if (name == QLatin1String("size"))
            field = &KivAppGradeResp::size;
        else if (name == QLatin1String("time"))
            field = &KivAppGradeResp::time;
        else if (name == QLatin1String("desc"))
            field = &KivAppGradeResp::desc;

        if (field) {
            grade.*field = elementText(reader);
        } else {
            WELOG("Unknown tag: %1", name);
            reader.skipCurrentElement();
        }
    }
    // Read the rest, so that a document broken after the root's children is
    // refused as a whole.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return std::nullopt;
    return grade;
}
