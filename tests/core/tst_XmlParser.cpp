/*
 * Checks the XML parser and writer, first apart and then together. Parser tests flatten the
 * callbacks into text lines and compare the whole sequence, so order, level and value are checked
 * at once. Writer tests look at the target bytes before and after a flush, since output is held
 * back until a threshold, an explicit flush or the end of the writer. The file round trip feeds
 * what the writer stored back through the parser.
 */
#include "support/TestMain.h"

#include "core/XmlParser.h"
#include "core/XmlWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Records every call as one line.
class Recorder : public XmlParserCallback {
public:
    QStringList calls;
    void onXmlElementStart(QXmlStreamReader*, qint64 level, const QString& name,
                           const QVariantMap& attributes) override {
        QString line = QString("start %1 %2").arg(name).arg(level);
        // A QVariantMap iterates in key order, so attributes are recorded sorted by name, not as
        // they stood in the document.
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            line += QString(" %1=%2").arg(it.key(), it.value().toString());
        calls << line;
    }
    void onXmlElementEnd(QXmlStreamReader*, qint64 level, const QString& name,
                         const QString& value) override {
        // Null is spelled out because it would otherwise look like an empty value, which shows as
        // a bare trailing space.
        calls
            << QString("end %1 %2 %3").arg(name).arg(level).arg(value.isNull() ? "<null>" : value);
    }
};

const QByteArray kDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";

} // namespace

class TestXml : public QObject {
    Q_OBJECT
private slots:
    void parserGivesLevelsAndTextAfterLastChild() {
        Recorder rec;
        XmlParser parser;
        QVERIFY(parser.parseData("<a k=\"v\">x<b>y</b>z</a>", &rec));
        // The root has level 1. The "x" before the child is dropped and the end of "a" carries
        // just the "z" that follows it.
        QCOMPARE(rec.calls, QStringList({"start a 1 k=v", "start b 2", "end b 2 y", "end a 1 z"}));
    }

    void leafWithoutTextBeforeAnyTextIsNull() {
        Recorder rec;
        XmlParser parser;
        QVERIFY(parser.parseData("<r><e/><f>t</f><g/></r>", &rec));
        // Before the first text there is no value; afterwards an element without text has "".
        QCOMPARE(rec.calls, QStringList({"start r 1", "start e 2", "end e 2 <null>", "start f 2",
                                         "end f 2 t", "start g 2", "end g 2 ", "end r 1 "}));
    }

    void malformedDocumentStopsAfterEarlierElements() {
        Recorder rec;
        XmlParser parser;
        QVERIFY(!parser.parseData("<a><b>1</b><c></a>", &rec));
        // Callbacks made before the error stand even though the parse returns false, so a caller
        // may already hold part of a document. The comparison stops after three lines and leaves
        // open what is reported for the unclosed "c".
        QCOMPARE(rec.calls.mid(0, 3), QStringList({"start a 1", "start b 2", "end b 2 1"}));
        QVERIFY(!parser.parseData(QByteArray(), &rec));
        QVERIFY(!parser.parseFile("/nonexistent/file.xml", &rec));
    }

    void documentTypeDeclarationsAreRefused() {
        // The second entity refers to the first eight times, so &b; would expand to 80 characters.
        // The document is refused before even its root is reported.
        const QByteArray laughs = kDeclaration + R"(<!DOCTYPE v [<!ENTITY a "aaaaaaaaaa">)"
                                                 R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>)"
                                                 "<v><level>&b;</level></v>";
        Recorder rec;
        XmlParser parser;
        QVERIFY(!parser.parseData(laughs, &rec));
        QVERIFY(rec.calls.isEmpty());
        // The same parser then accepts a plain document with the same XML declaration: a failed
        // parse leaves it usable, and the declaration was not the cause.
        QVERIFY(parser.parseData(kDeclaration + "<v><level>1</level></v>", &rec));
    }

    void memoryWriterWritesTagsWithoutSpacing() {
        QByteArray data("old content");
        {
            XmlWriter writer(&data);
            // Constructing the writer already empties the target, before any tag is written.
            QVERIFY(data.isEmpty());
            QVERIFY(writer.writeStartTag("a"));
            QVERIFY(writer.writeStringTag("b", "x", false));
            QVERIFY(writer.writeEndTag("a"));
            // Below the threshold nothing is written out yet.
            QVERIFY(data.isEmpty());
            QVERIFY(writer.flush());
            // The XML declaration comes out ahead of the first tag without being asked for. Later
            // flushes append and do not repeat it.
            QCOMPARE(data, kDeclaration + "<a><b>x</b></a>");
            QVERIFY(writer.writeIntTag("i", 9876543210123LL));
            QVERIFY(writer.writeDoubleTag("d", 1.5));
            // The last argument picks the form of the text: true wraps it in CDATA, false puts it
            // out unescaped.
            QVERIFY(writer.writeStringTag("c", "1<2", true));
            QVERIFY(writer.writeStringTag("p", "1<2", false));
        }
        // The end of the writer flushes.
        QCOMPARE(data, kDeclaration + "<a><b>x</b></a><i>9876543210123</i><d>1.500000</d>"
                                      "<c><![CDATA[1<2]]></c><p>1<2</p>");
    }

    void writerFlushesOnceThresholdIsReached() {
        QByteArray data;
        XmlWriter writer(&data);
        // The value alone is as long as the threshold, so with its tags the write flushes by
        // itself and no flush() call is needed.
        const QString big(XmlWriter::kFlushThreshold, QLatin1Char('v'));
        QVERIFY(writer.writeStringTag("t", big, false));
        QVERIFY(data.size() > XmlWriter::kFlushThreshold);
        // With no target, a small write still succeeds because it is merely held back; the loss
        // shows at the flush.
        writer.setOData(nullptr);
        QVERIFY(writer.writeStartTag("x"));
        QVERIFY(!writer.flush());
    }

    void roundTripThroughAFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("deep/er/doc.xml");
        {
            // The inner scope ends the writer, which flushes it before the file is read. Neither
            // parent folder exists beforehand.
            auto writer = XmlWriter::initWithFile(path);
            QVERIFY(writer);
            writer->writeStartTag("list");
            // CDATA carries the "&" and "<bar>" through as text, so the parser does not take them
            // for markup.
            writer->writeStringTag("name", QString::fromUtf8("caf\xc3\xa9 & <bar>"), true);
            writer->writeIntTag("count", 3);
            writer->writeEndTag("list");
        }
        Recorder rec;
        XmlParser parser;
        QVERIFY(parser.parseFile(path, &rec));
        QCOMPARE(rec.calls, QStringList({"start list 1", "start name 2",
                                         QString::fromUtf8("end name 2 caf\xc3\xa9 & <bar>"),
                                         "start count 2", "end count 2 3", "end list 1 "}));
        QVERIFY(!XmlWriter::initWithFile(QString()));
    }

    void fileInTheWayOfTheFolderIsReplaced() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("sub"));
        // Opening for writing creates an empty file under the name that the folder needs.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        {
            auto writer = XmlWriter::initWithFile(dir.filePath("sub/doc.xml"));
            QVERIFY(writer);
            QVERIFY(writer->writeStringTag("a", "b", false));
            QVERIFY(writer->flush());
            QVERIFY(!writer->bError());
        }
        QVERIFY(QFileInfo(dir.filePath("sub")).isDir());
    }

    void failedFileWriteSetsTheErrorFlag() {
        QTemporaryDir dir;
        // A folder where the file should be: the file cannot open.
        QVERIFY(QDir().mkpath(dir.filePath("doc.xml")));
        auto writer = XmlWriter::initWithFile(dir.filePath("doc.xml"));
        QVERIFY(writer);
        QVERIFY(writer->writeStartTag("a"));
        // The start tag was accepted because it went to memory. The file is first needed here, so
        // callers learn of a bad path from flush() or bError(), not from the tag calls.
        QVERIFY(!writer->flush());
        QVERIFY(writer->bError());
    }
};

VUZ_TEST_MAIN(TestXml)
#include "tst_XmlParser.moc"
