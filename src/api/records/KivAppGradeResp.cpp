/*
 * Fills a version record from a dictionary or from XML bytes and formats it as one line of text.
 * The XML path reads the root's children through a table of tags and member pointers, then runs to
 * the end of the document before it hands out the record. levelVersion is set by neither path.
 */
#include "api/records/KivAppGradeResp.h"

#include "api/records/RecordValue.h"
#include "api/records/RecordXml.h"
#include "core/WeLog.h"

#include <QXmlStreamReader>

using records::shownText;

KivAppGradeResp::KivAppGradeResp(const QVariantMap& dic)
    : version(records::plainTextAt(dic, "version"))
    , url(records::plainTextAt(dic, "url"))
    , level(records::plainTextAt(dic, "level"))
    , size(records::plainTextAt(dic, "size"))
    , time(records::plainTextAt(dic, "time"))
    , desc(records::plainTextAt(dic, "desc")) {}

// All texts go into one arg call, which replaces the markers in a single pass, so a "%1" inside
// desc is not taken for a marker.
QString KivAppGradeResp::description() const {
    return QStringLiteral("[%1,%2,%3,%4,%5,%6]")
        .arg(shownText(version), shownText(url), shownText(level), shownText(size), shownText(time),
             shownText(desc));
}

std::optional<KivAppGradeResp> KivAppGradeResp::parseXml(const QByteArray& data) {
    if (data.isEmpty()) {
        WELOG("invalid param. data: %1", records::shownData(data));
        return std::nullopt;
    }
    QXmlStreamReader reader(data);
    if (!reader.readNextStartElement())
        return std::nullopt; // no root element

    KivAppGradeResp grade;
    // Each pair ties a tag to the member it fills; a new field needs a pair here and a line in the
    // dictionary constructor.
    records::readTextFields<KivAppGradeResp>(reader, grade,
                                             {{QLatin1String("version"), &KivAppGradeResp::version},
                                              {QLatin1String("url"), &KivAppGradeResp::url},
                                              {QLatin1String("level"), &KivAppGradeResp::level},
                                              {QLatin1String("size"), &KivAppGradeResp::size},
                                              {QLatin1String("time"), &KivAppGradeResp::time},
                                              {QLatin1String("desc"), &KivAppGradeResp::desc}},
                                             "Unknown tag: %1");
    // Read the rest, so that a document broken after the root's children is
    // refused as a whole.
    while (!reader.atEnd())
        reader.readNext();
    // The reader keeps its first error and then reports atEnd, so this check also catches errors
    // from reading the children. Fields read before the error are dropped with the record.
    if (reader.hasError())
        return std::nullopt;
    return grade;
}
