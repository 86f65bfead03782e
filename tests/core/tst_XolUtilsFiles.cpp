/*
 * Runs the file helpers against real files in one temporary folder: sizes, copying, moving,
 * deleting, creating folders, and storing plain data as a CBOR archive. A table of empty and
 * missing paths checks that such calls fail and leave the folder as it was. The archive tests
 * write values and read them back, then feed in damaged or oversized files, which have to read as
 * an invalid QVariant. The folder is emptied after each test, so tests do not see each other's
 * files.
 */
#include "support/TestMain.h"

#include "LogCapture.h"
#include "core/XolUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointF>
#include <QTemporaryDir>

using vuztest::writeFile;

namespace {

QByteArray readFile(const QString& path) {
    // A file that cannot be opened reads as empty, so comparing with non-empty content also proves
    // that the file exists.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// CBOR head of the archive's self-describing mark.
const QByteArray kMark = QByteArray::fromHex("d9d9f7");

} // namespace

class TestXolUtilsFiles : public QObject {
    Q_OBJECT
private slots:
    // A failed check in init skips the test, so nothing runs without a usable folder.
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup() {
        // The folder is removed and made again under the same path, so m_dir stays valid and still
        // deletes it at the end.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // {missing} stands for a path where nothing is.
    void emptyOrMissingPathsDoNothing_data() {
        // "op" names the helper to call, and the two paths are its arguments. Braces are filled in
        // when the row runs: {file} is a standing file that holds "kept", {dir} is the scratch
        // folder itself.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("size, empty") << "fileSize"
                                     << ""
                                     << "";
        QTest::newRow("size, missing") << "fileSize"
                                       << "{missing}"
                                       << "";
        QTest::newRow("copy, empty source") << "copyFile"
                                            << ""
                                            << "{dir}/t";
        QTest::newRow("copy, empty target") << "copyFile"
                                            << "{file}"
                                            << "";
        QTest::newRow("copy, missing source") << "copyFile"
                                              << "{missing}"
                                              << "{dir}/t";
        QTest::newRow("move, empty source") << "moveFile"
                                            << ""
                                            << "{dir}/t";
        QTest::newRow("move, empty target") << "moveFile"
                                            << "{file}"
                                            << "";
        QTest::newRow("move, missing source") << "moveFile"
                                              << "{missing}"
                                              << "{dir}/t";
        QTest::newRow("write, empty") << "writeObject"
                                      << ""
                                      << "";
        // Writing an archive does not create missing parents; callers have to make the folder
        // first, for example with checkCreateDir.
        QTest::newRow("write, missing folder") << "writeObject"
                                               << "{missing}/a"
                                               << "";
        QTest::newRow("read, empty") << "readObject"
                                     << ""
                                     << "";
        QTest::newRow("read, missing") << "readObject"
                                       << "{missing}"
                                       << "";
        // The path exists here, so a mere existence check would not be enough to refuse it.
        QTest::newRow("read, a folder") << "readObject"
                                        << "{dir}"
                                        << "";
        // QDir takes an empty path as the current folder, so an empty argument has to be stopped
        // before it gets that far.
        QTest::newRow("remove, empty") << "deletePath"
                                       << ""
                                       << "";
        QTest::newRow("remove, missing") << "deletePath"
                                         << "{missing}"
                                         << "";
        QTest::newRow("ensure folder, empty") << "checkCreateDir"
                                              << ""
                                              << "";
    }
    void emptyOrMissingPathsDoNothing() {
        QFETCH(QString, op);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QString file = m_dir.filePath("file");
        QVERIFY(writeFile(file, "kept"));
        // Both paths are edited in place, so "{missing}/a" turns into a file inside a folder that
        // does not exist.
        for (QString* p : {&first, &second})
            p->replace("{missing}", m_dir.filePath("missing"))
                .replace("{file}", file)
                .replace("{dir}", m_dir.path());
        // Taken after "file" is written, so it is part of the expected listing. Hidden entries are
        // included so that a leftover dot file would show up as well.
        const QStringList before =
            QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);

        // Stays invalid for reading, deleting and creating folders: the first is checked on the
        // spot, the other two give no answer. Those rows rest on the listing and the content check
        // below.
        QVariant answer;
        if (op == "fileSize")
            answer = XolUtils::fileSize(first);
        else if (op == "copyFile")
            answer = XolUtils::copyFile(first, second);
        else if (op == "moveFile")
            answer = XolUtils::moveFile(first, second);
        else if (op == "writeObject")
            answer = XolUtils::writeObject(first, QVariantMap{{"a", 1}});
        else if (op == "readObject")
            QVERIFY(!XolUtils::readObject(first).isValid());
        else if (op == "deletePath")
            XolUtils::deletePath(first);
        else
            XolUtils::checkCreateDir(first);

        if (answer.isValid())
            QVERIFY2(!answer.toBool(), qPrintable(answer.toString())); // false or 0
        QCOMPARE(
            QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            before);
        QCOMPARE(readFile(file), QByteArray("kept"));
    }

    void copyMoveAndRemove() {
        const QString src = m_dir.filePath("a.txt");
        QVERIFY(writeFile(src, "hello"));
        QCOMPARE(XolUtils::fileSize(src), 5);

        QVERIFY(XolUtils::copyFile(src, m_dir.filePath("b.txt")));
        QCOMPARE(readFile(m_dir.filePath("b.txt")), QByteArray("hello"));
        // A copy leaves its source in place, unlike the move further down.
        QVERIFY(QFileInfo::exists(src));

        // Nothing is overwritten: a standing target makes copy and move fail.
        QVERIFY(writeFile(m_dir.filePath("c.txt"), "other"));
        QVERIFY(!XolUtils::copyFile(src, m_dir.filePath("c.txt")));
        QVERIFY(!XolUtils::moveFile(src, m_dir.filePath("c.txt")));
        QCOMPARE(readFile(m_dir.filePath("c.txt")), QByteArray("other"));
        QCOMPARE(readFile(src), QByteArray("hello"));

        QVERIFY(XolUtils::moveFile(src, m_dir.filePath("d.txt")));
        QVERIFY(!QFileInfo::exists(src));
        QCOMPARE(readFile(m_dir.filePath("d.txt")), QByteArray("hello"));

        // Folder trees.
        const QString tree = m_dir.filePath("tree");
        QVERIFY(QDir().mkpath(tree + "/sub"));
        QVERIFY(writeFile(tree + "/sub/f", "x"));
        // Folders are copied with all that lies below them. The original tree stays and is used
        // again for the background deletion at the end.
        QVERIFY(XolUtils::copyFile(tree, m_dir.filePath("copy")));
        QCOMPARE(readFile(m_dir.filePath("copy/sub/f")), QByteArray("x"));
        QVERIFY(XolUtils::moveFile(m_dir.filePath("copy"), m_dir.filePath("moved")));
        QCOMPARE(readFile(m_dir.filePath("moved/sub/f")), QByteArray("x"));

        {
            LogCapture log;
            XolUtils::deleteDirectory(m_dir.filePath("moved"));
            // The second call finds no folder any more and logs a failure in place of success. The
            // double space in the expected line is part of the text.
            XolUtils::deleteDirectory(m_dir.filePath("moved"));
            QCOMPARE(log.lines(),
                     QStringList({"delete directory success: " + m_dir.filePath("moved"),
                                  "delete  directory fails: " + m_dir.filePath("moved")}));
        }
        QVERIFY(!QFileInfo::exists(m_dir.filePath("moved")));

        XolUtils::deletePath(m_dir.filePath("d.txt"));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("d.txt")));

        XolUtils::clearTrashPathBackground(tree);
        // The folder may still be there when the call returns, so its absence is polled for and
        // not checked once.
        QTRY_VERIFY(!QFileInfo::exists(tree));
    }

    void checkCreateDirMakesTheFolder() {
        // Missing parents are made.
        const QString nested = m_dir.filePath("x/y/z");
        // None of the three levels exists yet.
        XolUtils::checkCreateDir(nested);
        QVERIFY(QFileInfo(nested).isDir());
        // A standing folder keeps what it holds.
        QVERIFY(writeFile(nested + "/keep", "k"));
        XolUtils::checkCreateDir(nested);
        QCOMPARE(readFile(nested + "/keep"), QByteArray("k"));
        // A file in the way gives way to the folder.
        const QString blocked = m_dir.filePath("blocked");
        QVERIFY(writeFile(blocked, "file"));
        XolUtils::checkCreateDir(blocked);
        QVERIFY(QFileInfo(blocked).isDir());
    }

    void archiveRoundTrip() {
        // The fraction of .123 seconds shows that milliseconds survive the archive.
        const QDateTime when = QDateTime::fromString("2015-03-04T05:06:07.123Z", Qt::ISODate);
        // Covers the kinds of plain data, nested ones included. The byte array is given its length
        // because its first byte is zero, which would otherwise end it at once.
        const QVariantMap object{{"name", "router"},
                                 {"count", 3},
                                 {"ratio", 0.5},
                                 {"on", true},
                                 {"bytes", QByteArray("\x00\x01\xff", 3)},
                                 {"when", when},
                                 {"none", QVariant::fromValue(nullptr)},
                                 {"list", QVariantList{1, "two", QVariantMap{{"k", "v"}}}}};
        const QString path = m_dir.filePath("object.archive");
        QVERIFY(XolUtils::writeObject(path, object));
        const QVariantMap back = XolUtils::readObject(path).toMap();
        QCOMPARE(back.keys(), object.keys());
        QCOMPARE(back["name"].toString(), QStringLiteral("router"));
        // Read through a conversion, since an integer may come back in a wider type than the int
        // that was stored.
        QCOMPARE(back["count"].toLongLong(), 3);
        QCOMPARE(back["ratio"].toDouble(), 0.5);
        QCOMPARE(back["on"].toBool(), true);
        QCOMPARE(back["bytes"].toByteArray(), QByteArray("\x00\x01\xff", 3));
        QCOMPARE(back["when"].toDateTime(), when);
        // A stored null has to come back as nullptr. A lost key would give an invalid QVariant,
        // whose type differs.
        QCOMPARE(back["none"].metaType().id(), int(QMetaType::Nullptr));
        const QVariantList list = back["list"].toList();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[1].toString(), QStringLiteral("two"));
        QCOMPARE(list[2].toMap()["k"].toString(), QStringLiteral("v"));

        // Replacing an archive leaves the new one whole.
        QVERIFY(XolUtils::writeObject(path, QVariantList{"again"}));
        QCOMPARE(XolUtils::readObject(path).toList(), QVariantList{"again"});

        // Only plain data is archived; the old file stays as it was.
        QVERIFY(!XolUtils::writeObject(path, QVariantMap{{"p", QPointF(1, 2)}}));
        QCOMPARE(XolUtils::readObject(path).toList(), QVariantList{"again"});
    }

    void damagedArchivesReadAsNull_data() {
        QTest::addColumn<QByteArray>("content");
        const QByteArray good = kMark + QByteArray::fromHex("a1616101"); // {"a": 1}
        QTest::newRow("empty file") << QByteArray();
        // Without its last byte the map has a key but no value.
        QTest::newRow("cut short") << good.left(good.size() - 1);
        QTest::newRow("junk after the value") << good + "junk";
        // The same value is sound CBOR, but without the mark in front it is not taken for an
        // archive.
        QTest::newRow("no archive mark") << QByteArray::fromHex("a1616101");
        QTest::newRow("text file") << QByteArray("just some text\n");
        // The head promises vastly more items than the one byte behind it can supply. Reserving
        // room by that claim would exhaust memory before the shortage was noticed.
        QTest::newRow("list claiming 2^63 items")
            << kMark + QByteArray::fromHex("9b7fffffffffffffff01");
        QTest::newRow("text claiming 2^63 bytes")
            << kMark + QByteArray::fromHex("7b7fffffffffffffff41");
        // Each of the 100000 bytes opens a list of one item and the last byte closes the chain
        // with a number. The data is complete, so depth alone is the ground for refusal; reading
        // it by plain recursion could exhaust the stack.
        QTest::newRow("nested beyond any sense")
            << kMark + QByteArray(100000, char(0x81)) + QByteArray(1, char(0x01));
    }
    void damagedArchivesReadAsNull() {
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath("damaged");
        QVERIFY(writeFile(path, content));
        QVERIFY(!XolUtils::readObject(path).isValid());
    }

    void oversizedArchiveIsNotRead() {
        const QString path = m_dir.filePath("huge");
        QVERIFY(writeFile(path, kMark + QByteArray::fromHex("5a7fffffff")));
        QFile f(path);
        // One byte more than kMaxArchiveBytes is the smallest size over the limit.
        QVERIFY(f.resize(XolUtils::kMaxArchiveBytes + 1)); // sparse: costs no disk
        QVERIFY(!XolUtils::readObject(path).isValid());
    }

private:
    // Shared by all tests of the class; its destructor removes the folder from disk.
    QTemporaryDir m_dir;
};

VUZ_TEST_MAIN(TestXolUtilsFiles)
#include "tst_XolUtilsFiles.moc"
