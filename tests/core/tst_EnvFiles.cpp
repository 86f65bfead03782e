/*
 * Runs Env against the real file system and fixed tables: account names become folder names,
 * folders are created, measured and emptied, file paths are sorted into kinds and icons, and
 * version texts are compared. The slots named with a _data ending fill a table, and Qt Test then
 * calls the slot of the same name once for each row. Env is one object shared by the whole
 * process, so it is emptied before each test, and a test that needs an account sets it first
 * through updateObject. Expected paths are built from the documents folder.
 */
#include "support/TestMain.h"

#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "platform/data/AppPaths.h"
#include "platform/data/SecureStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <thread>
#include <vector>

namespace {

// The kind checks of Env are called with this type both by reference and by pointer, so a type
// with nothing but a path member has to be enough for them.
struct FileEntry {
    QString path;
};

// Makes the parent folders first, because QFile::open does not create them. A failed QVERIFY
// leaves only this helper, so the calling test is marked as failed but still runs on.
void writeFile(const QString& path, qsizetype bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

QString docs() {
    return platform::AppPaths::documents();
}

} // namespace

class TestEnvFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::SecureStore::useInMemoryBackend(true); }
    // Qt Test calls this before each test function and before each data row. Without it an account
    // set by one test would decide the folders of the next.
    void init() { Env::sharedEnv().clearEnv(); }

    // Escaped characters become % and two capital hex digits for each UTF-8 byte. A dot is escaped
    // only at the start of the name, which is enough to rule out ".", ".." and hidden folders:
    // "../../etc/x" gives "%2E.%2F..%2Fetc%2Fx", where the later dots stay as they are.
    void accountFolderName_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("expected");
        QTest::newRow("admin") << "admin"
                               << "admin";
        QTest::newRow("phone number") << "13800000000"
                                      << "13800000000";
        QTest::newRow("mail address") << "a.b+c@x-y.org"
                                      << "a.b+c@x-y.org";
        QTest::newRow("parent folder") << ".."
                                       << "%2E.";
        QTest::newRow("current folder") << "."
                                        << "%2E";
        QTest::newRow("hidden name") << ".x"
                                     << "%2Ex";
        QTest::newRow("separators") << "../../etc/x"
                                    << "%2E.%2F..%2Fetc%2Fx";
        QTest::newRow("backslash and colon") << "a\\b:c"
                                             << "a%5Cb%3Ac";
        // The explicit length of 3 is needed, since the text would otherwise end at the NUL and
        // the row would test plain "a".
        QTest::newRow("nul") << QString::fromUtf8("a\0b", 3) << "a%00b";
        // The percent sign is escaped as well. If it were not, the account "%2E" would share a
        // folder with the account ".", which also becomes "%2E".
        QTest::newRow("percent stays distinct") << "%2E"
                                                << "%252E";
        QTest::newRow("non-ascii") << QStringLiteral("\u00e9") << "%C3%A9";
        // QString compares a null and an empty text as equal, so this row accepts either as the
        // answer.
        QTest::newRow("empty") << "" << QString();
    }
    void accountFolderName() {
        QFETCH(QString, account);
        QFETCH(QString, expected);
        QCOMPARE(Env::accountFolderName(account), expected);
    }

    // Written out as %2F, 300 slashes would take 900 characters, so the result has to be shortened
    // to 200 or less. The two names agree in their first 299 characters; simply cutting the
    // escaped text would give both accounts the same folder, so the short form must also depend on
    // the part that is cut off.
    void longNamesStayOneComponent() {
        const QString a = Env::accountFolderName(QString(300, u'/'));
        const QString b = Env::accountFolderName(QString(299, u'/') + u'x');
        QVERIFY(a.size() <= 200);
        QVERIFY(a != b);
        QVERIFY(!a.contains(u'/'));
    }

    void foldersOfTheAccount() {
        Env& env = Env::sharedEnv();
        // Without an account the component getters answer a null text, not just an empty one.
        QVERIFY(env.getUserDownloadFolderComponent().isNull());
        QVERIFY(env.getUserOnlineReadFolderComponent().isNull());

        env.updateObject("admin", SettingsKeys::kCurrentLoginAccount);
        QCOMPARE(env.getAppFolderPrefix(), docs());
        QCOMPARE(env.DbPath(), docs() + "/admin/admin.sqllite");
        QVERIFY(!QFileInfo::exists(docs() + "/admin")); // DbPath creates nothing
        // The components start with a slash and are relative to the documents folder. Asking for
        // the folders is what creates them: nothing was there after DbPath, and the download
        // folder is a directory at the end of this block.
        QCOMPARE(env.getUserDownloadFolderComponent(), QStringLiteral("/admin/download"));
        QCOMPARE(env.getUserOnlineReadFolderComponent(), QStringLiteral("/admin/onlineBrowserDir"));
        QCOMPARE(env.getUserOnlineReadFolder(), docs() + "/admin/onlineBrowserDir");
        QVERIFY(QFileInfo(docs() + "/admin/download").isDir());

        // A hostile account name stays one folder under the documents folder.
        env.updateObject("../../outside", SettingsKeys::kCurrentLoginAccount);
        const QString dl = env.getUserDownloadFolder();
        // Checked by going up: the download folder and the database share a parent, and the parent
        // of that is the documents folder itself. An unescaped slash in the account name would add
        // levels and break the second comparison.
        QCOMPARE(QFileInfo(dl).absolutePath(), QFileInfo(env.DbPath()).absolutePath());
        QCOMPARE(QFileInfo(QFileInfo(dl).absolutePath()).absolutePath(), docs());
        QVERIFY(QFileInfo(dl).isDir());
        QVERIFY(!QFileInfo::exists(docs() + "/../outside"));
    }

    // With no account set, the database still gets a folder one level below the documents folder.
    // No account may reach it by its name, so the loop tries the plain "~anonymous" as well as the
    // spelling with an escaped tilde.
    void noAccountHasAFolderOfItsOwn() {
        Env& env = Env::sharedEnv();
        const QString db = env.DbPath();
        QVERIFY(db.startsWith(docs() + '/'));
        QVERIFY(db.endsWith(".sqllite"));
        QCOMPARE(QFileInfo(QFileInfo(db).absolutePath()).absolutePath(), docs());
        for (const QString account : {"admin", "~anonymous", "%7Eanonymous"}) {
            env.updateObject(account, SettingsKeys::kCurrentLoginAccount);
            QVERIFY(env.DbPath() != db);
        }
    }

    // Four threads race to create the same two folders. Each call must report success, including
    // one that finds the folder already made by another thread, hence the count of 4. Joining
    // comes before the count is read and before the captured locals go away.
    void concurrentCreationLeavesOneFolder() {
        Env& env = Env::sharedEnv();
        env.updateObject("user1", SettingsKeys::kCurrentLoginAccount);
        std::vector<std::thread> threads;
        std::atomic<int> created{0};
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&] { created += env.createUserFileDirectory() ? 1 : 0; });
        for (auto& t : threads)
            t.join();
        QCOMPARE(created.load(), 4);
        QStringList folders = Env::getFileListWithPath(docs() + "/user1");
        folders.sort();
        QCOMPARE(folders,
                 QStringList({docs() + "/user1/download", docs() + "/user1/onlineBrowserDir"}));
    }

    void cacheSizeAndClearing() {
        Env& env = Env::sharedEnv();
        // These 4096 bytes lie in the folder used without an account. They must neither show up in
        // the cache size nor be removed by clearCache.
        writeFile(docs() + "/~anonymous/download/keep.bin", 4096);
        env.clearCache(); // no account: nothing is removed
        QCOMPARE(env.getCacheSize(), 0.0f);
        QVERIFY(QFileInfo::exists(docs() + "/~anonymous/download/keep.bin"));

        env.updateObject("user1", SettingsKeys::kCurrentLoginAccount);
        const QString dl = env.getUserDownloadFolder();
        writeFile(dl + "/a.bin", 2048);
        writeFile(dl + "/sub/b.bin", 1024);
        writeFile(dl + "/.hidden", 1024);       // a dot entry does not count
        writeFile(dl + "/.dotdir/c.bin", 1024); // but a dot folder's contents do
        // Copies fetched only to be viewed are cache too.
        const QString reading = env.getUserOnlineReadFolder();
        writeFile(reading + "/0f/view.pdf", 1024);
        // Links are neither listed nor followed.
        writeFile(docs() + "/elsewhere/big.bin", 64 * 1024);
        QVERIFY(QFile::link(docs() + "/elsewhere/big.bin", dl + "/link.bin"));
        QVERIFY(QFile::link(docs() + "/elsewhere", dl + "/linkdir"));
        // The size is in units of 1024 bytes: 2048 + 1024 + 1024 + 1024 = 5120 bytes for a.bin,
        // sub/b.bin, .dotdir/c.bin and view.pdf, which gives 5.0. Counting .hidden would make it
        // 6.0, and following either link would add 64.
        QCOMPARE(env.getCacheSize(), 5.0f);
        // Folders first, then files, each in the system's order.
        const QStringList listed = Env::getFileListWithPath(dl);
        // The folder holds six entries; the two links are left out. The halves are sorted
        // separately below because only the order of folders before files is fixed.
        QCOMPARE(listed.size(), 4);
        QStringList folders = listed.mid(0, 2);
        QStringList files = listed.mid(2);
        folders.sort();
        files.sort();
        QCOMPARE(folders, QStringList({dl + "/.dotdir", dl + "/sub"}));
        QCOMPARE(files, QStringList({dl + "/.hidden", dl + "/a.bin"}));

        env.clearCache();
        QCOMPARE(env.getCacheSize(), 0.0f);
        // This comes after getCacheSize, so measuring must not bring the removed folder back.
        // Asking for the download folder, further down, does create it again at the same path.
        QVERIFY(!QFileInfo::exists(dl));
        QVERIFY(!QFileInfo::exists(reading));
        // Clearing removes the links themselves and leaves what they point to.
        QVERIFY(QFileInfo::exists(docs() + "/elsewhere/big.bin"));
        QCOMPARE(env.getUserDownloadFolder(), dl);
        QVERIFY(QFileInfo(dl).isDir());
    }

    void fileKinds() {
        QVERIFY(Env::isVideoFilePath("/d/MOVIE.MKV"));
        QVERIFY(!Env::isVideoFilePath("/d/a.mkv.txt"));
        // Only the end of the name counts: a dot in a folder's name or none at all.
        QVERIFY(!Env::isVideoFilePath("/d/film.mp4/cover"));
        QVERIFY(!Env::isVideoFilePath("/d/mp4"));
        QVERIFY(Env::isVideoFilePath("/d/.mp4"));
        // The suffix mp2 is in both the audio and the video list, so the lists overlap and the
        // order of the checks matters; the icon table expects video to win.
        QVERIFY(Env::isAudioFilePath("x.mp2") && Env::isVideoFilePath("x.mp2"));
        QVERIFY(Env::isDocumentFilePath("notes.PUB"));
        QVERIFY(Env::isPictureFilePath("p.wbmp"));
        QVERIFY(!Env::isPictureFilePath(""));
        // Every text ends with the empty text, so an empty suffix needs its own answer of false.
        QVERIFY(!Env::isSepcificFile("abc", QString()));
        // The counts guard the lists against lost or added entries; a deliberate change to a list
        // has to change its number here too.
        QCOMPARE(Env::videoExtensions().size(), 55);
        QCOMPARE(Env::audioExtensions().size(), 44);
        QCOMPARE(Env::documentExtensions().size(), 17);
        QCOMPARE(Env::pictureExtensions().size(), 8);
        const FileEntry entry{"/disk/clip.MP4"};
        QVERIFY(Env::isVideoFile(entry));
        QVERIFY(Env::isVideoFile(&entry));
        QVERIFY(!Env::isPictureFile(entry));
    }

    void icons_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("icon");
        QTest::newRow("mp3 capitals") << "song.MP3"
                                      << "file_icon_mp3.png";
        QTest::newRow("mp2 is video") << "clip.mp2"
                                      << "file_icon_video.png";
        QTest::newRow("other audio") << "sound.aac"
                                     << "file_icon_default.png";
        QTest::newRow("other document") << "notes.pub"
                                        << "file_icon_default.png";
        QTest::newRow("office") << "sheet.xlsx"
                                << "file_icon_office.png";
        QTest::newRow("text") << "a.lrc"
                              << "file_icon_txt.png";
        QTest::newRow("pdf") << "a.pdf"
                             << "file_icon_pdf.png";
        QTest::newRow("picture") << "a.JPeG"
                                 << "file_icon_picture.png";
        QTest::newRow("theme") << "skin.mtz"
                               << "file_icon_theme.png";
        QTest::newRow("archive") << "a.rar"
                                 << "file_icon_rar.png";
        QTest::newRow("nothing") << ""
                                 << "file_icon_default.png";
    }
    void icons() {
        QFETCH(QString, path);
        QFETCH(QString, icon);
        QCOMPARE(Env::getIconByFilePath(path), icon);
    }

    // The result is -1 when the first version is newer, 1 when the second is, and 0 when they are
    // equal or one is missing. Parts are compared as numbers from the left, so 1.10 beats 1.9.
    // Only when the shared parts are equal does the longer version win: 1.2 against 1.2.0 gives 1,
    // while 1.2.0 against 1.3 is already settled by 2 against 3.
    void upgradeCompare_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("expected");
        QTest::newRow("more parts, newer") << "1.2.3"
                                           << "1.2" << -1;
        QTest::newRow("trailing zero part") << "1.2"
                                            << "1.2.0" << 1;
        QTest::newRow("numeric parts") << "1.10"
                                       << "1.9" << -1;
        QTest::newRow("1.2.0 below 1.3") << "1.2.0"
                                         << "1.3" << 1;
        QTest::newRow("1.3 above 1.2.0") << "1.3"
                                         << "1.2.0" << -1;
        // Compared part by part, 20150101 against 2015 would make the first newer. The expected 0
        // means that both spellings count as the same date.
        QTest::newRow("date against dotted date") << "20150101"
                                                  << "2015.01.01" << 0;
        QTest::newRow("two dates") << "20160101"
                                   << "20150101" << -1;
        QTest::newRow("same date") << "20150101"
                                   << "20150101" << 0;
        QTest::newRow("schema versions") << "10"
                                         << "9" << -1;
        QTest::newRow("equal") << "3.0.1"
                               << "3.0.1" << 0;
        // A part beyond the number range is the largest number, not a shorter one.
        QTest::newRow("part beyond the range") << "1.99999999999999999999"
                                               << "1.1000000000000000000" << -1;
        // The leading space is ignored, so " 2" is 2, and "x3" counts as 0. Both sides then read
        // 2, 0.
        QTest::newRow("junk parts count 0") << " 2.x3"
                                            << "2.0" << 0;
        QTest::newRow("empty first") << ""
                                     << "1.0" << 0;
        QTest::newRow("missing second") << "1.0" << QString() << 0;
    }
    void upgradeCompare() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, expected);
        QCOMPARE(Env::upgradeCompare(first, second), expected);
    }
};

VUZ_TEST_MAIN(TestEnvFiles)
#include "tst_EnvFiles.moc"
