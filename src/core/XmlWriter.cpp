#include "core/XmlWriter.h"

#include "core/WeLog.h"
#include "core/XolUtils.h"

#include <QFile>
#include <QFileInfo>

XmlWriter::XmlWriter() {
    _buf.reserve(kBufferReserve);
    _buf += QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    _bError = false;
}

XmlWriter::XmlWriter(QByteArray* data)
    : XmlWriter() {
    m_oData = data;
    if (m_oData)
        m_oData->clear();
}

std::unique_ptr<XmlWriter> XmlWriter::initWithFile(const QString& path) {
    if (path.isEmpty())
        return nullptr;
    XolUtils::checkCreateDir(QFileInfo(path).absolutePath());
    std::unique_ptr<XmlWriter> writer(new XmlWriter);
    writer->_outStream = std::make_unique<QFile>(path);
    // A failed open is noticed by the first flush.
    (void)writer->_outStream->open(QIODevice::WriteOnly | QIODevice::Truncate);
    return writer;
}

XmlWriter::~XmlWriter() {
    flush();
    if (_outStream)
        _outStream->close();
}

bool XmlWriter::writeStartTag(const QString& name) {
    _buf += QLatin1Char('<') + name + QLatin1Char('>');
    return checkFlush();
}

bool XmlWriter::writeEndTag(const QString& name) {
    _buf += QLatin1String("</") + name + QLatin1Char('>');
    return checkFlush();
}

bool XmlWriter::writeStringTag(const QString& name, const QString& value, bool cdata) {
    if (!writeStartTag(name))
        return false;
    if (cdata)
        _buf += QLatin1String("<![CDATA[");
    if (!value.isNull())
        _buf += value;
    if (cdata)
        _buf += QLatin1String("]]>");
    return writeEndTag(name);
}

bool XmlWriter::writeIntTag(const QString& name, qint64 value) {
    return writeStringTag(name, QString::number(value), false);
}

bool XmlWriter::writeDoubleTag(const QString& name, double value) {
    return writeStringTag(name, QString::asprintf("%f", value), false);
}

bool XmlWriter::checkFlush() {
    if (_buf.size() < kFlushThreshold)
        return true;
    return flush();
}

bool XmlWriter::flush() {
    if (_buf.isEmpty())
        return true;
    const QByteArray bytes = _buf.toUtf8();
    _buf.clear();
    if (_outStream) {
        qint64 written = 0;
        while (written < bytes.size()) {
            const qint64 n = _outStream->isOpen() ? _outStream->write(bytes.constData() + written,
                                                                      bytes.size() - written)
                                                  : -1;
            if (n <= 0) {
                _bError = true;
                return false;
            }
            written += n;
        }
        // Pending bytes reach the file now, so a failure shows here and not later.
        if (!_outStream->flush()) {
            _bError = true;
            return false;
        }
        return true;
    }
    if (!m_oData)
        return false;
    m_oData->append(bytes);
    WeLog::writeSystemLog(QStringLiteral("flush xml: ") + QString::fromUtf8(*m_oData));
    return true;
}
