/*
 * Checks PositionalFile, which writes at given offsets into a file that must already exist, by
 * comparing the whole file afterwards with bytes worked out in memory. Each test makes its own
 * temporary folder, opens a file there and reads the result back through a separate QFile. The
 * object moves between closed and open: openExisting ties it to one file, not just to a path, and
 * writeAt and resize fail when it is closed or that file has been removed.
 */
#include "support/TestMain.h"

#include "platform/data/PositionalFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using platform::PositionalFile;
using vuztest::writeFile;

namespace {

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bytes that differ at every position, so a piece landing at a wrong offset shows.
QByteArray pattern(qsizetype size, int seed) {
    // The i / 251 term breaks the 256-byte cycle of i * 7: with seed 1, position 0 holds 1 but
    // position 256 holds 2.
    QByteArray out(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char((i * 7 + seed + i / 251) & 0xff);
    return out;
}

} // namespace

class TestPositionalFile : public QObject {
    Q_OBJECT
private slots:
    void writesLandAtTheirOffsets_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("into an empty file") << QByteArray() << qint64(0) << pattern(1000, 1);
        QTest::newRow("over the middle") << pattern(4000, 2) << qint64(1000) << pattern(500, 3);
        QTest::newRow("past the end leaves a hole of zeros")
            << pattern(10, 4) << qint64(5000) << pattern(20, 5);
        // More than one write call's worth, at an odd offset.
        QTest::newRow("a large block") << pattern(300, 6) << qint64(77) << pattern(1100000, 7);
        QTest::newRow("nothing") << pattern(50, 8) << qint64(20) << QByteArray();
    }
    void writesLandAtTheirOffsets() {
        QFETCH(QByteArray, before);
        QFETCH(qint64, offset);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.bin");
        QVERIFY(writeFile(path, before));

        // Models the write in memory. For 10 bytes before and 20 at offset 5000 the buffer grows
        // to 5020, with zeros from 10 to 4999.
        QByteArray expected = before;
        if (expected.size() < offset + bytes.size())
            expected.resize(qsizetype(std::max<qint64>(expected.size(), offset + bytes.size())),
                            '\0');
        expected.replace(qsizetype(offset), bytes.size(), bytes);

        PositionalFile file;
        QVERIFY(file.openExisting(path));
        QVERIFY(file.writeAt(quint64(offset), bytes.constData(), bytes.size()));
        QCOMPARE(readAll(path), expected);
    }

    // Nothing is made: not a missing file, not through a folder.
    void opensOnlyExistingFiles() {
        QTemporaryDir dir;
        PositionalFile file;
        QVERIFY(!file.openExisting(dir.filePath("missing.bin")));
        QVERIFY(!QFile::exists(dir.filePath("missing.bin")));
        QVERIFY(!file.openExisting(dir.path()));
        QVERIFY(!file.openExisting(QString()));
        QVERIFY(!file.isOpen());
        QVERIFY(!file.writeAt(0, "x", 1));
    }

    // A file removed while open takes no more writes and is not brought back;
    // a new one at the same path is another file.
    void removedFileTakesNoWrites() {
        QTemporaryDir dir;
        const QString path = dir.filePath("f.bin");
        QVERIFY(writeFile(path, "abc"));
        PositionalFile file;
        QVERIFY(file.openExisting(path));
        QCOMPARE(file.path(), path);
        QVERIFY(QFile::remove(path));
        // The open handle outlives the removed name, so a plain write would go to a file nobody
        // can reach; it has to be reported as a failure.
        QVERIFY(!file.writeAt(0, "xyz", 3));
        QVERIFY(!file.resize(0));
        QVERIFY(!QFile::exists(path));

        QVERIFY(writeFile(path, "new"));
        QVERIFY(!file.writeAt(0, "xyz", 3));
        QCOMPARE(readAll(path), QByteArray("new"));
        // Opening again without closing first moves the object to the new file.
        QVERIFY(file.openExisting(path));
        QVERIFY(file.writeAt(1, "Z", 1));
        QCOMPARE(readAll(path), QByteArray("nZw"));
    }

    void resizeCutsAndExtends() {
        QTemporaryDir dir;
        const QString path = dir.filePath("f.bin");
        QVERIFY(writeFile(path, "abcdef"));
        PositionalFile file;
        QVERIFY(file.openExisting(path));
        QVERIFY(file.resize(2));
        QCOMPARE(readAll(path), QByteArray("ab"));
        QVERIFY(file.resize(4));
        // The length is given because the zeros added by the extension would otherwise end the
        // literal.
        QCOMPARE(readAll(path), QByteArray("ab\0\0", 4));
        QVERIFY(file.resize(0));
        QCOMPARE(QFileInfo(path).size(), 0);
        // Closing also forgets the path, and later calls fail.
        file.close();
        QVERIFY(!file.isOpen());
        QVERIFY(file.path().isEmpty());
        QVERIFY(!file.resize(0));
    }
};

VUZ_TEST_MAIN(TestPositionalFile)
#include "tst_PositionalFile.moc"
