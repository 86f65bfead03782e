/*
 * Holds upwardIncludes() to two standards: the real tree under VUZ_SOURCE_DIR must give no fault,
 * and small temporary trees with a planted include must give either none or exactly the expected
 * one. Qt Test runs plantedIncludes() once per row of plantedIncludes_data(), and each run builds
 * its own tree. The planted rows show that an empty result for the real tree does not come from a
 * checker that finds nothing.
 */
#include "support/TestMain.h"

#include "tree/SourceTree.h"

#include <QTemporaryDir>

// The folders of src/ include only folders below them.
class TestLayering : public QObject {
    Q_OBJECT
private slots:
    void sourceTreeIncludesDownwardsOnly() {
        const QString root = QStringLiteral(VUZ_SOURCE_DIR);
        // A wrong root would yield no files and so no faults, and the test would pass without
        // checking anything.
        QVERIFY(!sourcetree::codeFiles(root, {QStringLiteral("src")}).isEmpty());
        const QList<sourcetree::IncludeFault> faults = sourcetree::upwardIncludes(root);
        for (const sourcetree::IncludeFault& fault : faults)
            qWarning().noquote() << fault.text();
        QVERIFY2(faults.isEmpty(), "upward includes in src/ (listed above)");
    }

    // A small tree with one planted include in a file of src/<folder>; every
    // folder of the order has a header the include can find.
    void plantedIncludes_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("caught");
        // Only the start of the expected text, since the fault may go on to list the allowed
        // folders; rows that are not caught never read it.
        QTest::addColumn<QString>("reason");
        QTest::newRow("a lower folder") << "home/Page.cpp"
                                        << "#include \"core/H.h\"" << false << "";
        QTest::newRow("its own folder") << "transfer/Row.cpp"
                                        << "#include \"transfer/H.h\"" << false << "";
        QTest::newRow("a system header") << "core/Env.cpp"
                                         << "#include <QString>" << false << "";
        // Resolves beside Call.cpp to src/api/H.h; no H.h lies directly in src/ or the root.
        QTest::newRow("beside, same folder") << "api/Call.cpp"
                                             << "#include \"H.h\"" << false << "";
        QTest::newRow("one folder up")
            << "core/Env.cpp"
            << "#include \"api/H.h\"" << true << "src/core reaches up to src/api";
        // The first folder under src/ sets the rank, so platform/ui counts as platform, at index
        // 0.
        QTest::newRow("angle brackets, spaced")
            << "platform/ui/View.cpp"
            << "  #  include <shell/H.h>" << true << "src/platform reaches up to src/shell";
        QTest::newRow("feature beside feature")
            << "storage/Browser.h"
            << "#include \"settings/H.h\"" << true << "src/storage reaches up to src/settings";
        // Found beside the file and resolved to home, index 10 against 4 for accounts.
        QTest::newRow("relative path up")
            << "accounts/Login.cpp"
            << "#include \"../home/H.h\"" << true << "src/accounts reaches up to src/home";
        QTest::newRow("the simulator") << "app/Wiring.cpp"
                                       << "#include \"sim/Simulator.h\"" << true << "outside src/";
        QTest::newRow("a folder not in the order")
            << "extra/Thing.cpp"
            << "#include \"core/H.h\"" << true << "src/extra is not in the folder order";
    }
    void plantedIncludes() {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, caught);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        for (const QString& folder : sourcetree::folderOrder()) {
            // An include that resolves to no file passes as a system header, so without these
            // headers the upward rows would report nothing.
            QVERIFY(QDir().mkpath(root + "/src/" + folder));
            QVERIFY(vuztest::writeFile(root + "/src/" + folder + "/H.h", "#pragma once\n"));
        }
        QVERIFY(QDir().mkpath(root + "/sim"));
        QVERIFY(vuztest::writeFile(root + "/sim/Simulator.h", "#pragma once\n"));
        const QString path = root + "/src/" + file;
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // The include stands on line 4, after lines that only look like includes.
        QVERIFY(vuztest::writeFile(path, "// #include \"app/H.h\" is not an include\n"
                                         "#include \"platform/H.h\"\n"
                                         "\n" +
                                             include.toUtf8() + "\nint x;\n"));

        const QList<sourcetree::IncludeFault> faults = sourcetree::upwardIncludes(root);
        if (!caught) {
            // value(0) gives a default fault on an empty list, where faults[0] would be out of
            // range.
            QVERIFY2(faults.isEmpty(), qPrintable(faults.value(0).text()));
            return;
        }
        QCOMPARE(faults.size(), 1);
        QCOMPARE(faults[0].file, "src/" + file);
        QCOMPARE(faults[0].line, reason.contains("not in the folder order") ? 2 : 4);
        QVERIFY2(faults[0].reason.startsWith(reason), qPrintable(faults[0].text()));
    }
};

VUZ_TEST_MAIN(TestLayering)
#include "tst_Layering.moc"
