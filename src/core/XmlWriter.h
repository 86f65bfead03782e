#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QFile;

// Builds an XML document tag by tag, into a byte buffer or a file. Names and
// values go out as given (no escaping): text that may hold markup is written as
// CDATA. Output is kept until 4096 characters are pending, then written out.
class XmlWriter {
public:
    // Memory mode: the buffer (owned by the caller, who must keep it alive while
    // the writer lives) is emptied and receives the document on each flush.
    explicit XmlWriter(QByteArray* data);
    // File mode: creates the file's folder, then opens the file for writing,
    // replacing it. Nothing for an empty path. A file that fails to open shows as
    // a failed write at the first flush.
    static std::unique_ptr<XmlWriter> initWithFile(const QString& path);
    ~XmlWriter();

    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    // Each answers false only when a flush it caused failed.
    bool writeStartTag(const QString& name);
    bool writeEndTag(const QString& name);
    bool writeStringTag(const QString& name, const QString& value, bool cdata);
    bool writeIntTag(const QString& name, qint64 value);
    bool writeDoubleTag(const QString& name, double value);

    bool checkFlush();
    bool flush();

    bool bError() const { return m_bError; }
    void setBError(bool value) { m_bError = value; }
    QByteArray* oData() const { return m_oData; }
    void setOData(QByteArray* data) { m_oData = data; }

    static constexpr int kFlushThreshold = 4096;
    static constexpr int kBufferReserve = 4224;

private:
    XmlWriter();

    std::unique_ptr<QFile> m_outStream;
    QString m_buf;
    bool m_bError = false;
    QByteArray* m_oData = nullptr;
};
