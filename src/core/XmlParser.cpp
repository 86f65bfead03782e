/*
 * Walks an XML document token by token and turns its elements into callback calls. A file is read
 * whole and handed to parseData, which tracks the nesting level and gathers text between tags in
 * members that outlast the call. Calls go out while reading, so a document that ends in failure
 * may already have delivered some of its elements.
 */
#include "core/XmlParser.h"

#include <QFile>
#include <QXmlStreamReader>

bool XmlParser::parseFile(const QString& path, XmlParserCallback* callback) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // readAll returns whatever it got before a read error, so only this check tells a cut-off file
    // from a complete one.
    if (file.error() != QFileDevice::NoError)
        return false;
    return parseData(data, callback);
}

bool XmlParser::parseData(const QByteArray& data, XmlParserCallback* callback) {
    if (data.isEmpty())
        return false;
    m_callback = callback;
    QXmlStreamReader reader(data);
    // Emptying keeps "no text yet" (null) apart from "no text since the last tag" ("").
    auto emptyValue = [this] {
        if (!m_value.isNull())
            m_value = QString(QLatin1String(""));
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            emptyValue();
            // Raised before the start call and lowered after the end call, so both report the same
            // level for an element.
            ++m_level;
            if (m_callback) {
                QVariantMap attributes;
                for (const QXmlStreamAttribute& a : reader.attributes())
                    attributes.insert(a.qualifiedName().toString(), a.value().toString());
                m_callback->onXmlElementStart(&reader, m_level, reader.name().toString(),
                                              attributes);
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (m_value.isNull())
                m_value = QString(QLatin1String(""));
            // Appended because one run of text may arrive in several pieces; white space between
            // tags counts too.
            m_value.append(reader.text());
            break;
        case QXmlStreamReader::EndElement:
            // For <a>x<b>y</b>z</a> the end of b gets "y" and the end of a gets "z"; the "x" was
            // dropped when b started.
            if (m_callback)
                m_callback->onXmlElementEnd(&reader, m_level, reader.name().toString(), m_value);
            emptyValue();
            --m_level;
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            // Peers' documents never declare types or entities; a declaration
            // could only be used to blow up the expansion, so the document is
            // refused.
            reader.raiseError(QStringLiteral("document type declarations are not read"));
            break;
        default:
            break;
        }
    }
    m_callback = nullptr;
    return !reader.hasError();
}
