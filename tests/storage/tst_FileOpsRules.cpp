// The decisions behind the folder browser's work on entries, without screens:
// name rules, the bars of a selection, paste and delete bodies, attribute
// texts and the reading of a task's progress.

#include "platform/ui/Localized.h"
#include "storage/FileAttributeTexts.h"
#include "storage/FileNameRules.h"
#include "storage/FilePasteRules.h"
#include "storage/FileSelection.h"
#include "storage/FileTaskProgress.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Builds one listing entry with the fields these tests need. Size, folder flag and entry count are
// text, so a test can pass "-1" as well as a real number. The defaults describe a plain file with
// the fixed time that the attribute rows expect again in their texts. isSelect is not touched
// here; a test that needs a marked entry sets it afterwards.
KivFileListResp entry(const QString& path, const QString& size, const QString& isdir = "0",
                      const QString& fileNumber = "0",
                      const QString& mtime = "2014-08-12 10:20:33") {
    KivFileListResp e;
    e.path = path;
    e.size = size;
    e.isdir = isdir;
    e.file_number = fileNumber;
    e.mtime = mtime;
    return e;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table first,
// and the slot of the same name then runs once per row, reading its columns with QFETCH. Column
// names and types must therefore agree between the two. The rules are called directly with plain
// values, so no row depends on another.
class TestFileOpsRules : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The attribute and progress rows compare whole English
    // sentences such as "Modified: " and "Copying ", so the language has to be fixed before any of
    // them is built.
    void initTestCase() { platform::setLanguageEnglish(true); }

    // The message column holds a text key, not a displayed text, and an empty one means the name
    // is accepted. The folder flag only changes the start of the key, folder_ or file_. Several
    // rows break two rules at once to pin down which one is reported.
    void nameRules_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("isDir");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty folder") << "" << qint64(1) << "folder_name_is_null";
        QTest::newRow("empty file") << "" << qint64(0) << "file_name_is_null";
        QTest::newRow("null name") << QString() << qint64(0) << "file_name_is_null";
        QTest::newRow(".config") << ".config" << qint64(0) << "file_name_prefix_is_point";
        // This name has a leading point and a forbidden colon. The point is reported, so that
        // check must come before the one for characters.
        QTest::newRow("point before colon") << ".a:b" << qint64(1) << "folder_name_prefix_is_point";
        QTest::newRow("32 units") << QString(32, 'a') << qint64(0) << QString();
        // 32 letters and a colon make 33 units with a forbidden character among them. Length is
        // reported, so it too is checked before the characters.
        QTest::newRow("33 with colon")
            << QString(32, 'a') + ":" << qint64(1) << "folder_name_more_than_32";
        // A character beyond the basic plane is two UTF-16 units.
        QTest::newRow("16 emoji") << QString::fromUtf8("😀").repeated(16) << qint64(0) << QString();
        // 17 characters of two units each make 34, over the limit of 32, while 16 of them just
        // fit. Counting visible characters instead of units would wrongly accept this row.
        QTest::newRow("17 emoji") << QString::fromUtf8("😀").repeated(17) << qint64(0)
                                  << "file_name_more_than_32";
        const QString forbidden = "\\/:*?\"<>|`";
        // Each forbidden character gets a row of its own, so a failure names the character. It
        // stands between two letters, which keeps the empty and leading point rules out of the
        // result.
        for (const QChar c : forbidden)
            QTest::addRow("a%cb", c.toLatin1())
                << QStringLiteral("a%1b").arg(c) << qint64(0) << "file_name_limit";
        QTest::newRow("folder with bar") << "x|y" << qint64(1) << "folder_name_limit";
        QTest::newRow("blank and dot inside") << "my file.txt" << qint64(0) << QString();
        // Blanks are not trimmed before the check: a name of three blanks counts as three units
        // and is accepted, not treated as empty.
        QTest::newRow("blanks only") << "   " << qint64(1) << QString();
        QTest::newRow("2014") << "2014" << qint64(1) << QString();
    }
    void nameRules() {
        QFETCH(QString, name);
        QFETCH(qint64, isDir);
        QFETCH(QString, message);
        QCOMPARE(FileNameRules::violation(name, isDir), message);
    }

    // A null selectAll text stands for a hidden button, so one column gives both its visibility
    // and its label.
    void selectionFaces_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("more");
        QTest::addColumn<bool>("reload");
        QTest::addColumn<QString>("selectAll");
        QTest::newRow("none of three") << 0 << 3 << false << true << QString();
        // With a single listed entry, selecting it already selects everything. The select-all
        // button stays hidden and reload stays shown, although a selection exists; with more
        // entries listed, one selected entry turns both around.
        QTest::newRow("one of one") << 1 << 1 << true << true << QString();
        QTest::newRow("one of three") << 1 << 3 << true << false << "file_select_all";
        QTest::newRow("three of three") << 3 << 3 << true << false << "file_cancel_select_all";
        QTest::newRow("two of two") << 2 << 2 << true << false << "file_cancel_select_all";
    }
    void selectionFaces() {
        QFETCH(int, selected);
        QFETCH(int, listed);
        QFETCH(bool, more);
        QFETCH(bool, reload);
        QFETCH(QString, selectAll);
        const FileSelection::Faces f = FileSelection::faces(selected, listed);
        QCOMPARE(f.moreAndDownload, more);
        QCOMPARE(f.reloadShown, reload);
        // The test is for null, not for empty, so the rows without a button must use QString() and
        // not "".
        QCOMPARE(f.selectAllShown, !selectAll.isNull());
        QCOMPARE(f.selectAllText, selectAll);
    }

    void selectionInListOrder() {
        QList<KivFileListResp> list{entry("/mnt/a", "1"), entry("/mnt/b", "1"),
                                    entry("/mnt/c", "1")};
        // The marks are set last entry first. The result must still come out as a, c, because
        // selected() follows the list and not the order of marking.
        list[2].isSelect = true;
        list[0].isSelect = true;
        const QList<KivFileListResp> picked = FileSelection::selected(list);
        QCOMPARE(picked.size(), 2);
        QCOMPARE(picked.at(0).path, QString("/mnt/a"));
        QCOMPARE(picked.at(1).path, QString("/mnt/c"));
        // The arguments are the selected and the listed count. All selected ends the selection, a
        // part of them marks the rest, and with none selected nothing happens.
        QCOMPARE(FileSelection::selectAll(3, 3), FileSelection::SelectAll::EndSelection);
        QCOMPARE(FileSelection::selectAll(1, 3), FileSelection::SelectAll::MarkAll);
        QCOMPARE(FileSelection::selectAll(0, 3), FileSelection::SelectAll::Nothing);
    }

    // Each row gives the stored source paths, the target folder and the route. The body is
    // compared as text, so the order of the keys and the absence of blanks count too. A refused
    // paste has an empty body.
    void pasteBodies_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("toasts");
        QTest::addColumn<QString>("body");
        const QStringList xy{"/mnt/A/x", "/mnt/A/y"};
        QTest::newRow("local") << xy << "/mnt/B" << false << false << 0
                               << R"({"list":[{"from":"/mnt/A/x","to":"/mnt/B"},)"
                                  R"({"from":"/mnt/A/y","to":"/mnt/B"}]})";
        // The relay takes the bare array, while the local route wraps the same array in an object
        // under "list".
        QTest::newRow("relay") << xy << "/mnt/B" << true << false << 0
                               << R"([{"from":"/mnt/A/x","to":"/mnt/B"},)"
                                  R"({"from":"/mnt/A/y","to":"/mnt/B"}])";
        // A source equal to the target folder is dropped and counted as one toast. Here that
        // leaves nothing to send, so the paste is refused.
        QTest::newRow("same path single")
            << QStringList{"/mnt/A/F"} << "/mnt/A/F" << false << true << 1 << QString();
        // Only the equal path is dropped: F costs one toast, G is still sent, and the paste is not
        // refused because one entry remains.
        QTest::newRow("same path mixed")
            << QStringList{"/mnt/A/F", "/mnt/A/G"} << "/mnt/A/F" << false << false << 1
            << R"({"list":[{"from":"/mnt/A/G","to":"/mnt/A/F"}]})";
        QTest::newRow("into own subfolder is sent")
            << QStringList{"/mnt/A/F"} << "/mnt/A/F/sub" << false << false << 0
            << R"({"list":[{"from":"/mnt/A/F","to":"/mnt/A/F/sub"}]})";
        // Quotes and backslashes in a path stay inside their JSON text.
        QTest::newRow("quote in path")
            << QStringList{"/mnt/A/a\"],\"x"} << "/mnt/B" << true << false << 0
            << "[{\"from\":\"/mnt/A/a\\\"],\\\"x\",\"to\":\"/mnt/B\"}]";
    }
    void pasteBodies() {
        QFETCH(QStringList, stored);
        QFETCH(QString, folder);
        QFETCH(bool, remote);
        QFETCH(bool, refused);
        QFETCH(int, toasts);
        QFETCH(QString, body);
        const FilePasteRules::Paste p = FilePasteRules::paste(stored, folder, remote);
        QCOMPARE(p.refused, refused);
        QCOMPARE(p.samePathToasts, toasts);
        QCOMPARE(p.body, body);
    }

    // Deleting follows the same split as pasting: an object with "list" locally, a bare array for
    // the relay. The paths keep their order.
    void deleteBodies() {
        const QStringList paths{"/mnt/a", "/mnt/b", "/mnt/c"};
        QCOMPARE(FilePasteRules::deleteBody(paths, false),
                 QString(R"({"list":[{"path":"/mnt/a"},{"path":"/mnt/b"},{"path":"/mnt/c"}]})"));
        QCOMPARE(FilePasteRules::deleteBody(paths, true),
                 QString(R"([{"path":"/mnt/a"},{"path":"/mnt/b"},{"path":"/mnt/c"}])"));
    }

    // Single entries show their own name and path; several entries share the title "Attributes"
    // and the location of the open folder. Lines without a usable value are left out together with
    // their blank line, so each expected text also checks the spacing.
    void attributeTexts_data() {
        QTest::addColumn<QList<KivFileListResp>>("selected");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Must stay equal to the default time in entry(), since most rows rely on that default.
        const QString t = "2014-08-12 10:20:33";
        QTest::newRow("file of 2048 bytes")
            << QList<KivFileListResp>{entry("/mnt/ridirur/a.txt", "2048")} << "a.txt"
            << "Location:/mnt/ridirur/a.txt\n\nSize: 2.0 KB(2048 bytes)\n\nModified: " + t;
        // 123456789 / (1024 * 1024) is about 117.74, shown with one decimal as 117.7 MB. The exact
        // byte count follows in brackets.
        QTest::newRow("file of 123456789 bytes")
            << QList<KivFileListResp>{entry("/mnt/b.mkv", "123456789")} << "b.mkv"
            << "Location:/mnt/b.mkv\n\nSize: 117.7 MB(123456789 bytes)\n\nModified: " + t;
        // A size of -1 means unknown and removes the size line; the entry count is judged
        // separately and stays.
        QTest::newRow("folder of 12, size -1")
            << QList<KivFileListResp>{entry("/mnt/F", "-1", "1", "12")} << "F"
            << "Location:/mnt/F\n\nItems: 12\n\nModified: " + t;
        QTest::newRow("folder of -1 entries")
            << QList<KivFileListResp>{entry("/mnt/F", "-1", "1", "-1")} << "F"
            << "Location:/mnt/F\n\nModified: " + t;
        QTest::newRow("folder with all four lines")
            << QList<KivFileListResp>{entry("/mnt/F", "10", "1", "3")} << "F"
            << "Location:/mnt/F\n\nSize: 10 B(10 bytes)\n\nItems: 3\n\nModified: " + t;
        // Sizes are added up, 100 + 300 = 400, but the time is taken from the last entry. The two
        // times are plain words to show that they are passed through as text, neither parsed nor
        // compared.
        QTest::newRow("two files")
            << QList<KivFileListResp>{entry("/mnt/A/x", "100", "0", "0", "first"),
                                      entry("/mnt/A/y", "300", "0", "0", "second")}
            << "Attributes"
            << "Location:/mnt/A\n\nSize: 400 B(400 bytes)\n\nModified: second";
        QTest::newRow("sizes -1, -1")
            << QList<KivFileListResp>{entry("/mnt/A/x", "-1"), entry("/mnt/A/y", "-1")}
            << "Attributes"
            << "Location:/mnt/A\n\nModified: " + t;
        QTest::newRow("sizes -1, 5")
            << QList<KivFileListResp>{entry("/mnt/A/x", "-1"), entry("/mnt/A/y", "5")}
            << "Attributes"
            << "Location:/mnt/A\n\nSize: 5 B(5 bytes)\n\nModified: " + t;
        // An unknown size is skipped in the sum whichever place it has. Adding it as a number
        // would give 4 bytes instead of 5.
        QTest::newRow("sizes 5, -1")
            << QList<KivFileListResp>{entry("/mnt/A/x", "5"), entry("/mnt/A/y", "-1")}
            << "Attributes"
            << "Location:/mnt/A\n\nSize: 5 B(5 bytes)\n\nModified: " + t;
        // For several entries a total of 0 also leaves out the size line, so a known empty file
        // next to an unknown one shows no size.
        QTest::newRow("sizes 0, -1")
            << QList<KivFileListResp>{entry("/mnt/A/x", "0"), entry("/mnt/A/y", "-1")}
            << "Attributes"
            << "Location:/mnt/A\n\nModified: " + t;
    }
    void attributeTexts() {
        QFETCH(QList<KivFileListResp>, selected);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const auto texts = FileAttributeTexts::attributes(selected, "/mnt/A");
        // QVERIFY leaves the test when there is no result, which keeps the accesses below from
        // reading an empty one. An empty selection is the case that gives none, checked at the end
        // for every row.
        QVERIFY(texts);
        QCOMPARE(texts->title, title);
        QCOMPARE(texts->text, text);
        QVERIFY(!FileAttributeTexts::attributes({}, "/mnt/A"));
    }

    // The answers carry numbers both as JSON numbers and as text, and both must read alike. The
    // ring is the progress divided by 100, and the type chooses the verb and the end message.
    void taskProgress_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("ring");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QString>("endMessage");
        QTest::addColumn<QString>("status");
        QTest::newRow("100") << R"({"progress":100})"
                             << "fileMove" << 1.0 << true << "file_move_success" << QString();
        QTest::newRow("100.0 text")
            << R"({"progress":"100.0"})"
            << "fileDelete" << 1.0 << true << "file_delete_success" << QString();
        // The end depends on the progress alone. A type that is not known still ends the task,
        // only without a message.
        QTest::newRow("100, unknown type") << R"({"progress":"100"})"
                                           << "other" << 1.0 << true << QString() << QString();
        // 99.9 is not rounded up to the end. With empty sizes the status is just the verb and its
        // trailing blank, without figures or percent.
        QTest::newRow("99.9") << R"({"progress":"99.9","size":"","complete_size":""})"
                              << "fileCopy" << 0.999 << false << QString() << "Copying ";
        // Sizes count in KB, so 2048 reads as 2.0 MB. The percent comes from the progress field
        // and not from the sizes, which would give 50% here.
        QTest::newRow("45 of 2048")
            << R"({"progress":45,"size":2048,"complete_size":"1024"})"
            << "fileCopy" << 0.45 << false << QString() << "Copying (1.0 MB/2.0 MB)45%";
        QTest::newRow("512 of 1536")
            << R"({"progress":"33","size":"1536","complete_size":"512"})"
            << "fileMove" << 0.33 << false << QString() << "Moving (512 KB/1.5 MB)33%";
        // 1048576 KB / 1024 / 1024 = 1.0 GB. A done size of 0 is a value like any other and is
        // shown, unlike an empty one.
        QTest::newRow("a gigabyte")
            << R"({"progress":"1","size":"1048576","complete_size":"0"})"
            << "fileDelete" << 0.01 << false << QString() << "Deleting (0 KB/1.0 GB)1%";
        QTest::newRow("no size") << R"({"progress":"45","complete_size":"1024"})"
                                 << "fileCopy" << 0.45 << false << QString() << "Copying ";
        QTest::newRow("empty done") << R"({"progress":"45","size":"10","complete_size":""})"
                                    << "fileCopy" << 0.45 << false << QString() << "Copying ";
        QTest::newRow("unknown type") << R"({"progress":"5","size":"1","complete_size":"1"})"
                                      << "" << 0.05 << false << QString() << "(1 KB/1 KB)5%";
    }
    void taskProgress() {
        QFETCH(QString, answer);
        QFETCH(QString, type);
        QFETCH(double, ring);
        QFETCH(bool, ended);
        QFETCH(QString, endMessage);
        QFETCH(QString, status);
        const auto r =
            FileTaskProgress::read(QJsonDocument::fromJson(answer.toUtf8()).object(), type);
        // The ring is a computed fraction, so it is compared with a tolerance instead of exactly.
        QVERIFY(qAbs(r.ring - ring) < 1e-6);
        QCOMPARE(r.ended, ended);
        QCOMPARE(r.endMessage, endMessage);
        // The status matters only while the task runs, so the rows that end leave it empty and it
        // is not compared for them.
        if (!ended)
            QCOMPARE(r.status, status);
    }

    // Copy and move wait longer between queries over the relay, 10000 ms against 3000; delete
    // keeps 1500 ms on both routes. Each action has one tag per route.
    void taskPace_data() {
        QTest::addColumn<qint64>("tag");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("copy local") << qint64(2032) << false << 3000;
        QTest::newRow("copy relay") << qint64(3039) << true << 10000;
        QTest::newRow("move local") << qint64(2030) << false << 3000;
        QTest::newRow("move relay") << qint64(3037) << true << 10000;
        QTest::newRow("delete local") << qint64(2034) << false << 1500;
        QTest::newRow("delete relay") << qint64(3043) << true << 1500;
    }
    void taskPace() {
        QFETCH(qint64, tag);
        QFETCH(bool, remote);
        QFETCH(int, pauseMs);
        // The tag is first turned into a task type, so a row fails if either the mapping or the
        // pause is wrong.
        QCOMPARE(FileTaskProgress::pauseMs(FileTaskProgress::taskTypeForTag(tag), remote), pauseMs);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the moc output has to be included after it for
// its meta-object code to be compiled.
VUZ_TEST_MAIN(TestFileOpsRules)
#include "tst_FileOpsRules.moc"
