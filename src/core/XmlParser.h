#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class QXmlStreamReader;

// Receives the elements of a document as the parser meets them. Both calls are
// optional.
class XmlParserCallback {
public:
    virtual ~XmlParserCallback() = default;
    // level: 1 for the root element; attributes by name.
    virtual void onXmlElementStart(QXmlStreamReader* parser, qint64 level, const QString& name,
                                   const QVariantMap& attributes) {}
    // value: the text gathered since the last child element started or ended
    // (a leaf's whole text); null when no text has been met yet.
    virtual void onXmlElementEnd(QXmlStreamReader* parser, qint64 level, const QString& name,
                                 const QString& value) {}
};

// Turns a document into element-start and element-end calls with the nesting
// level. One parser may read several documents one after the other; its level
// and gathered text carry over. The callback is used during the call only.
class XmlParser {
public:
    XmlParser() = default;

    // True when the whole document was read.
    bool parseFile(const QString& path, XmlParserCallback* callback);
    bool parseData(const QByteArray& data, XmlParserCallback* callback);

private:
    XmlParserCallback* m_callback = nullptr;
    qint64 m_level = 0;
    QString m_value;
};
