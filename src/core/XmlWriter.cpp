/*
 * Gathers XML text in a character buffer and passes it on as UTF-8 to a file or a caller's byte
 * array. The tag methods build on writeStartTag and writeEndTag, each of which ends in checkFlush,
 * so output moves on in chunks as the buffer fills. The destructor flushes the remainder, which
 * makes the result complete only once the writer is gone or flush has been called.
 */
#include "core/XmlWriter.h"

#include "core/WeLog.h"
#include "core/XolUtils.h"

#include <QFile>
#include <QFileInfo>

XmlWriter::XmlWriter() {
    m_buf.reserve(kBufferReserve);
    // The declaration is pending from the start, so even a writer that gets no tags puts it out.
    m_buf += QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    m_bError = false;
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
    // Must come before the open, which creates a missing file but not a missing folder.
    XolUtils::checkCreateDir(QFileInfo(path).absolutePath());
    std::unique_ptr<XmlWriter> writer(new XmlWriter);
    writer->m_outStream = std::make_unique<QFile>(path);
    // A failed open is noticed by the first flush.
    (void)writer->m_outStream->open(QIODevice::WriteOnly | QIODevice::Truncate);
    return writer;
}

XmlWriter::~XmlWriter() {
    // Still appends to the caller's array in memory mode, so that array has to outlive this call.
    flush();
    if (m_outStream)
        m_outStream->close();
}

bool XmlWriter::writeStartTag(const QString& name) {
    m_buf += QLatin1Char('<') + name + QLatin1Char('>');
    return checkFlush();
}

bool XmlWriter::writeEndTag(const QString& name) {
    m_buf += QLatin1String("</") + name + QLatin1Char('>');
    return checkFlush();
}

bool XmlWriter::writeStringTag(const QString& name, const QString& value, bool cdata) {
    if (!writeStartTag(name))
        return false;
    if (cdata)
        m_buf += QLatin1String("<![CDATA[");
    if (!value.isNull())
        m_buf += value;
    if (cdata)
        m_buf += QLatin1String("]]>");
    return writeEndTag(name);
}

bool XmlWriter::writeIntTag(const QString& name, qint64 value) {
    return writeStringTag(name, QString::number(value), false);
}

bool XmlWriter::writeDoubleTag(const QString& name, double value) {
    // "%f" always gives six decimals: 1.5 is written as 1.500000.
    return writeStringTag(name, QString::asprintf("%f", value), false);
}

bool XmlWriter::checkFlush() {
    // Counts UTF-16 units, not bytes: 4095 pending units wait, 4096 go out.
    if (m_buf.size() < kFlushThreshold)
        return true;
    return flush();
}

bool XmlWriter::flush() {
    if (m_buf.isEmpty())
        return true;
    const QByteArray bytes = m_buf.toUtf8();
    // Emptied before the write, so text from a failed write is not tried again by a later flush.
    m_buf.clear();
    if (m_outStream) {
        qint64 written = 0;
        while (written < bytes.size()) {
            const qint64 n = m_outStream->isOpen() ? m_outStream->write(bytes.constData() + written,
                                                                        bytes.size() - written)
                                                   : -1;
            // A result of 0 counts as failure as well, since the loop would otherwise never
            // advance. The error flag stays set until setBError clears it.
            if (n <= 0) {
                m_bError = true;
                return false;
            }
            written += n;
        }
        // Pending bytes reach the file now, so a failure shows here and not later.
        if (!m_outStream->flush()) {
            m_bError = true;
            return false;
        }
        return true;
    }
    // With neither file nor array the text is dropped and the call fails, but the error flag is
    // left alone.
    if (!m_oData)
        return false;
    m_oData->append(bytes);
    WeLog::writeSystemLog(QStringLiteral("flush xml: ") + QString::fromUtf8(*m_oData));
    return true;
}
