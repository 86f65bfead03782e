#include "support/TestMain.h"

#include "tree/SourceTree.h"

#include <QTemporaryDir>

// Every C++ file of the tree reads as the repository's clang-format writes it.
class TestFormat : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Installed with the build's tools (scripts/setup): a tree without it
        // cannot be checked, which is a failure rather than a pass.
        QVERIFY2(!sourcetree::clangFormat().isEmpty(), "clang-format is not installed");
    }

    void treeIsFormatted() {
        const QString root = QStringLiteral(VUZ_SOURCE_DIR);
        const QStringList files = sourcetree::codeFiles(root, sourcetree::codeFolders());
        QVERIFY(files.size() > 100);
        const QStringList faults = sourcetree::formatFaults(files);
        for (const QString& fault : faults)
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), "files that clang-format would change (listed above; run "
                                   "clang-format -i on them)");
    }

    // The check runs with the tree's style and fails on what that style changes.
    void misformattedFileIsCaught() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::copy(QStringLiteral(VUZ_SOURCE_DIR "/.clang-format"),
                            dir.filePath(".clang-format")));
        const QString good = dir.filePath("Good.cpp");
        const QString bad = dir.filePath("Bad.cpp");
        // Four-space indents and a 100-column limit are the tree's, not the
        // base style's.
        QVERIFY(vuztest::writeFile(good, "int f(int a) {\n    return a + 1;\n}\n"));
        QVERIFY(vuztest::writeFile(bad, "int f(int a) {\n  return a + 1;\n}\n"));
        QCOMPARE(sourcetree::formatFaults({good}), QStringList());
        const QStringList faults = sourcetree::formatFaults({good, bad});
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults[0].startsWith(bad + ":"), qPrintable(faults[0]));
    }
};

VUZ_TEST_MAIN(TestFormat)
#include "tst_Format.moc"
