#pragma once

#include "core/WeLog.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QXmlStreamReader>
#include <initializer_list>
#include <utility>

// How the records read the small XML documents the cloud serves, and how they
// print themselves in descriptions and logs.
namespace records {

// The text as it is, "(null)" for a text without a value.
QString shownText(const QString& s);

// "<hex bytes>", "(null)" for null bytes.
QString shownData(const QByteArray& data);

// The element's text, "" for an empty element (never without a value).
QString elementText(QXmlStreamReader& reader);

// Which child element sets which text field of a record.
template <class Record>
using TextFields = std::initializer_list<std::pair<QLatin1String, QString Record::*>>;

// Reads the children of the current element: a child named in `fields` sets
// that field to its text (a later one wins); any other is logged with
// `unknownTag` (its name replaces %1) and skipped. Returns whether the element
// had any child.
template <class Record>
bool readTextFields(QXmlStreamReader& reader, Record& record, TextFields<Record> fields,
                    const char* unknownTag) {
    bool hasChildren = false;
    while (reader.readNextStartElement()) {
        hasChildren = true;
        const QString name = reader.name().toString();
        QString Record::*field = nullptr;
        for (const auto& [tag, member] : fields) {
            if (name == tag) {
                field = member;
                break;
            }
        }
        if (field) {
            record.*field = elementText(reader);
        } else {
            WELOG(unknownTag, name);
            reader.skipCurrentElement();
        }
    }
    return hasChildren;
}

} // namespace records
