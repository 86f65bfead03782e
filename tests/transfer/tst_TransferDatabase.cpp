/*
 * Checks how KivFileDb opens, repairs, reads and writes the account's SQLite file. A test
 * typically prepares that file on disk, opens a store on it with KivFileDb::open(), and then
 * judges the result through a separate raw connection, through a store opened later, or both.
 * Stores live in inner scopes so that one is closed before the next is opened, which stands for a
 * restart of the app. The helpers at the top create conditions a plain test process would not
 * meet, such as permission bits that bind root or a file nobody may change. Each test starts on a
 * reset phone with the same account signed in.
 */
#include "support/TestMain.h"

#include "StoreTestKit.h"
#include "core/SettingsKeys.h"
#include "platform/system/Timing.h"
#include "platform/ui/Localized.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Window.h"
#include "support/TestSeed.h"
#include "support/ToastRecorder.h"

#include <QScopeGuard>
#include <QSqlError>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace storetest;

namespace {

// Permission bits bind the calling thread even when the tests run as root, as
// they do in CI: root's overrides are left out of the thread's effective
// capabilities while this lives. The store works on its caller's thread.
class PermissionBitsBind {
public:
    explicit PermissionBitsBind(bool evenForOthersFiles = false) {
        // For an ordinary user the permission bits bind already, so nothing is changed and
        // m_active stays false.
        if (geteuid() != 0)
            return;
        // Version 3 of this interface hands back the capability sets in two 32-bit halves, hence
        // the arrays of two; process id 0 in the header means the calling thread.
        syscall(SYS_capget, &m_header, m_saved);
        // Works on a copy, because the destructor needs the sets as they were.
        __user_cap_data_struct bound[2] = {m_saved[0], m_saved[1]};
        // Only the effective set is reduced. The capabilities stay in the permitted set, and that
        // is what allows the destructor to raise them again.
        bound[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
        // CAP_FOWNER lets a process change the mode of a file it does not own. Leaving it out
        // stops the store from giving itself write permission on another user's file or folder.
        if (evenForOthersFiles)
            bound[0].effective &= ~CAP_TO_MASK(CAP_FOWNER);
        // When the call fails the thread still has its old sets, so the destructor has nothing to
        // put back.
        m_active = syscall(SYS_capset, &m_header, bound) == 0;
    }
    ~PermissionBitsBind() {
        if (m_active)
            syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would restore the saved capabilities a second time, possibly while another instance
    // still relies on them being reduced.
    PermissionBitsBind(const PermissionBitsBind&) = delete;
    PermissionBitsBind& operator=(const PermissionBitsBind&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

// Names of what was moved aside for this database, found next to it by the suffix .damaged- and
// whatever follows. Folders are listed too, since one of the tests puts a folder where the file
// belongs.
QStringList keptAside(const QString& dbPath) {
    const QFileInfo db(dbPath);
    QStringList kept =
        QDir(db.absolutePath())
            .entryList({db.fileName() + ".damaged-*"},
                       QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    // SQLite's companion files are dropped from the list, so a database moved aside together with
    // its -wal and -shm files still counts as one.
    kept.removeIf([](const QString& name) {
        return name.endsWith("-wal") || name.endsWith("-shm") || name.endsWith("-journal");
    });
    return kept;
}

// Sets or clears the file's immutable flag (nobody may change, move or
// remove it); false when the system does not let this process.
bool setImmutable(const QString& path, bool on) {
    // Opening for reading is enough, because the flags are changed by ioctl and not by writing to
    // the file; an immutable file could not be opened for writing anyway, and clearing the flag
    // has to work as well.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // The set call replaces all flags at once, so the current ones are read first and only the
    // immutable bit is switched.
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// A store of the account with that many transfers saved, closed again.
void saveTransfers(int count) {
    // The paths run from /mnt/old/0.bin upwards, so the transfers do not collide, and the store is
    // closed when the function returns.
    auto store = KivFileDb::open();
    for (int i = 0; i < count; ++i)
        store->makeDownlodFile(entry(QString("/mnt/old/%1.bin").arg(i), "100"), false, true);
}

} // namespace

// The transfer database: the schema version rule when it is opened, and rows
// of both tables written by the store and read back by a later store.
class TestTransferDatabase : public QObject {
    Q_OBJECT

    vuztest::TestSeed m_seed{"TransferDatabase"};

    // Adds a row past the store, with this router's address, local mode and 0 of 10 bytes moved,
    // so a store of the signed-in account loads it unless a test changes something. Columns left
    // out keep their defaults.
    static void insertOldDownloadRow(RawDb& db, const QString& resid) {
        db.exec("insert into DownloadRecord (resid,name,fileSize,downloadedSize,downloadUrl,"
                "fileStatus,isDir,isRemoteMode,mac) values (?,?,?,?,?,?,?,?,?)",
                {resid, "/mnt/k.bin", 10, 0, "/alice/download/k.bin", TransferState::Running, 0, 0,
                 kMac});
    }

private slots:
    void init() {
        resetPhone();
        signIn("alice");
    }
    // Work still running in the background could otherwise touch the files while the next test
    // resets the phone.
    void cleanup() { platform::waitForBackgroundJobs(); }

    void schemaVersionDecidesWhetherRowsSurvive_data() {
        QTest::addColumn<QVariant>("previous"); // in the settings
        QTest::addColumn<int>("own");           // in the file; 0: none
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("version"); // in the file afterwards
        // Files from before the version was kept in them: the settings decide,
        // and settings that were lost drop nothing.
        QTest::newRow("no settings") << QVariant() << 0 << true << 10;
        // An empty setting is treated like a missing one and drops nothing, unlike the text "abc"
        // below, which counts as an older version.
        QTest::newRow("empty") << QVariant("") << 0 << true << 10;
        QTest::newRow("9") << QVariant("9") << 0 << false << 10;
        // A fraction below 10 is still older than 10, so it must not be rounded up into a version
        // that keeps the rows.
        QTest::newRow("9.5") << QVariant("9.5") << 0 << false << 10;
        QTest::newRow("10") << QVariant("10") << 0 << true << 10;
        // A newer version in the settings keeps the rows too, but the file, which had no version,
        // is stamped with 10.
        QTest::newRow("11") << QVariant("11") << 0 << true << 10;
        QTest::newRow("not a number") << QVariant("abc") << 0 << false << 10;
        // The file's own version decides whatever the settings say.
        QTest::newRow("own 10, no settings") << QVariant() << 10 << true << 10;
        QTest::newRow("own 10, settings 9") << QVariant("9") << 10 << true << 10;
        QTest::newRow("own 9, settings 10") << QVariant("10") << 9 << false << 10;
        // A file from a newer schema is neither emptied nor stamped back to 10.
        QTest::newRow("own 11 stays") << QVariant() << 11 << true << 11;
    }
    void schemaVersionDecidesWhetherRowsSurvive() {
        QFETCH(QVariant, previous);
        QFETCH(int, own);
        QFETCH(bool, kept);
        QFETCH(int, version);
        const QString path = Env::sharedEnv().DbPath();
        {
            RawDb db(path);
            for (const QString& create : TransferRows::schema().split(';'))
                db.exec(create);
            insertOldDownloadRow(db, "OLD");
            // SQLite reports 0 for a file whose user_version was not set, so 0 here stands for a
            // file without a version.
            db.exec(QString("PRAGMA user_version=%1").arg(own));
        }
        Env::sharedEnv().updateObject(previous, SettingsKeys::kPreDbVersion);

        auto store = KivFileDb::open();
        QVERIFY(store);
        // The setting ends at 10 in all the cases, including the one where the file itself stays
        // at 11.
        QCOMPARE(Env::sharedEnv().getValueForKey(SettingsKeys::kPreDbVersion).toString(),
                 QString("10"));
        QCOMPARE(store->downloadingArray().size(), kept ? 1 : 0);
        RawDb db(path);
        // Counting over a raw connection tells rows deleted from the file apart from rows the
        // store merely did not load.
        QCOMPARE(db.count("DownloadRecord"), kept ? 1 : 0);
        QCOMPARE(db.count("UploadRecord"), 0);
        QSqlQuery stored = db.exec("PRAGMA user_version");
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toInt(), version);
    }

    void aLostSettingsFileKeepsTheTransfers() {
        QString resid;
        {
            auto store = KivFileDb::open();
            resid = store->makeDownlodFile(entry("/mnt/keep.bin", "100"), false, true)->resid();
        }
        // The settings file was set aside as unreadable: no version in it.
        Env::sharedEnv().removeItemForKey(SettingsKeys::kPreDbVersion);
        // A missing setting also looks like the first start of the app, so the opening must not
        // conclude from it that the rows are old.
        auto store = KivFileDb::open();
        QVERIFY(store->getDownloadingRecordFromArray(resid));
    }

    void firstOpeningCreatesTheTablesInTheAccountsFolder() {
        auto store = KivFileDb::open();
        QVERIFY(store);
        QCOMPARE(store->dbPath(), Env::sharedEnv().getAppFolderPrefix() + "/alice/alice.sqllite");
        RawDb db(store->dbPath());
        QCOMPARE(db.count("DownloadRecord"), 0);
        QCOMPARE(db.count("UploadRecord"), 0);
        // Write-ahead logging is recorded in the file itself, so a second connection can read back
        // the mode the store chose.
        QSqlQuery mode = db.exec("PRAGMA journal_mode");
        QVERIFY(mode.next());
        QCOMPARE(mode.value(0).toString(), QString("wal"));
    }

    void noStoreWhileTheFileCannotBeOpened() {
        // SQLite creates a missing file but not a missing folder, so open() has nowhere to put the
        // database and returns null. Once the folder is back, the next call works without further
        // help.
        QDir(platform::AppPaths::documents() + "/alice").removeRecursively();
        QVERIFY(!KivFileDb::open());
        Env::sharedEnv().createUserFileDirectory();
        QVERIFY(KivFileDb::open());
    }

    void downloadRowsRoundTrip() {
        QString resid;
        {
            auto store = KivFileDb::open();
            const auto record =
                store->makeDownlodFile(entry("/mnt/ridirur/Share/big.iso", "100"), false, true);
            resid = record->resid();
            RawDb db(store->dbPath());
            const QVariantMap inserted = db.row("DownloadRecord", resid);
            QVERIFY(inserted.contains("server_ip"));
            // The insert leaves the address null rather than writing an empty text, and only a
            // later update fills it in.
            QVERIFY(inserted.value("server_ip").isNull());
            QCOMPARE(inserted.value("name").toString(), QString("/mnt/ridirur/Share/big.iso"));

            // SQLite integers are signed 64-bit, so this value does not fit as it is; it comes
            // back intact only if writing and reading convert it in matching ways.
            record->setFileSize(std::numeric_limits<quint64>::max());
            record->setDownloadedSize(524288);
            record->setFileStatus(TransferState::Paused);
            record->setSqNum(3);
            record->setEndDate("2024-06-01 12:00:00");
            record->setDownloadingFilePathInRouter("/mnt/ridirur/Share/big.iso/part");
            // 2 to the power of 40 does not fit in 32 bits, so a narrowing anywhere on the way to
            // the file and back would show.
            record->setDownloadingFileOffset(1ull << 40);
            record->setDownload_ip("203.0.113.5");
            // Not stored, or written only by the insert.
            record->setSqMax(99);
            record->setPathInPhone("/alice/download/elsewhere.iso");
            store->updateDownloadRecord(record);
        }

        auto store = KivFileDb::open();
        const auto loaded = store->getDownloadingRecordFromArray(resid);
        QVERIFY(loaded);
        QCOMPARE(loaded->fileSize(), std::numeric_limits<quint64>::max());
        QCOMPARE(loaded->downloadedSize(), 524288u);
        QCOMPARE(loaded->fileStatus(), TransferState::Paused);
        QCOMPARE(loaded->sqNum(), 3);
        // The 99 set above was not stored, so the loaded record has the default, and pathInPhone
        // further down is the path from the insert, not the later one.
        QCOMPARE(loaded->sqMax(), 0);
        QCOMPARE(loaded->endDate(), QString("2024-06-01 12:00:00"));
        QCOMPARE(loaded->downloadingFilePathInRouter(), QString("/mnt/ridirur/Share/big.iso/part"));
        QCOMPARE(loaded->downloadingFileOffset(), 1ull << 40);
        QCOMPARE(loaded->download_ip(), QString("203.0.113.5"));
        QCOMPARE(loaded->pathInPhone(), QString("/alice/download/big.iso"));
        QCOMPARE(loaded->macAddress(), kMac);
        QCOMPARE(loaded->isRemote(), 0);
        // A loaded record is marked as having a row, although this object was not the one that was
        // inserted.
        QVERIFY(loaded->isSaveToDb());
    }

    void uploadRowsRoundTrip() {
        QString folderResid;
        QString fileResid;
        {
            auto store = KivFileDb::open();
            // The record is added in a separate call, so the map and the temporary path set in
            // between are already part of the insert.
            const auto folder = store->makeUploadFile("/alice/download/dir", true, "/mnt/up/dir");
            folder->setSubFilesDicStr("k1:10+S1,k2:0+S2");
            folder->setTempPathInRouter("/mnt/up/.tmp1");
            store->addUploadFileRecord(folder);
            const auto file = store->makeUploadFile("/alice/download/f.txt", false, "/mnt/up/f");
            file->setSubFilesDicStr("k3:5+S3"); // a file has no map to read back
            store->addUploadFileRecord(file);
            folderResid = folder->resid();
            fileResid = file->resid();

            RawDb db(store->dbPath());
            QVERIFY(db.row("UploadRecord", folderResid).value("server_ip").isNull());
            // Set after the insert, so these three values can reach the file only through the
            // update below.
            folder->setUploadedSize(10);
            folder->setSqMax(4);
            folder->setUpload_ip("203.0.113.6");
            store->updateUploadFileRecord(folder);
        }

        auto store = KivFileDb::open();
        const auto folder = store->getUploadingRecordFromArray(folderResid);
        QVERIFY(folder);
        // The text is split at commas into entries and at the colon into key and value, so
        // "k1:10+S1" becomes k1 with the value "10+S1".
        QCOMPARE(folder->subFilesDic().value(),
                 KivFileUploadRecord::SubFileMap({{"k1", "10+S1"}, {"k2", "0+S2"}}));
        QCOMPARE(folder->tempPathInRouter(), QString("/mnt/up/.tmp1"));
        QCOMPARE(folder->uploadedSize(), 10u);
        QCOMPARE(folder->sqMax(), 4);
        QCOMPARE(folder->upload_ip(), QString("203.0.113.6"));
        QCOMPARE(folder->isDir(), 1);
        QCOMPARE(folder->fileStatus(), TransferState::Waiting);
        const auto file = store->getUploadingRecordFromArray(fileResid);
        QVERIFY(file);
        QVERIFY(!file->subFilesDic().has_value());
        QCOMPARE(file->pathInRouter(), QString("/mnt/up/f"));
    }

    // A file made before the upload rows kept what a resumed upload must
    // know of the router: its rows stay, the columns are added, and what the
    // store writes into them comes back, for a file and for a folder.
    void filesFromBeforeTheAddedColumnsKeepTheirRows() {
        const QString path = Env::sharedEnv().DbPath();
        {
            RawDb db(path);
            for (const QString& create : TransferRows::schema().split(';'))
                db.exec(create);
            // Version 10 makes the opening keep the rows; with 9 here both would be dropped before
            // the columns mattered.
            db.exec("PRAGMA user_version=10");
            db.exec(
                "insert into UploadRecord (resid,name,uploadUrl,dirName,fileSize,uploadedSize,"
                "fileStatus,isDir,isRemoteMode,mac) values "
                "('FILE','/alice/download/f','/mnt/up/f','/mnt/up/.p1-f',600000,262144,2,0,0,?)",
                {kMac});
            db.exec("insert into UploadRecord (resid,name,uploadUrl,fileSize,fileStatus,isDir,"
                    "isRemoteMode,mac,subFilesOffsetDictionary) values "
                    "('DIR','/alice/download/d','/mnt/up/d',9,2,1,0,?,'k1:10+S1')",
                    {kMac});
        }
        // Open sub-files are filed under the MD5 of their path on the phone, so the test computes
        // the same key to look the entry up later.
        const QString key = KivFileUploadRecord::md5("/alice/download/d/x.bin");
        {
            auto store = KivFileDb::open();
            QVERIFY(store);
            const auto file = store->getUploadingRecordFromArray("FILE");
            const auto folder = store->getUploadingRecordFromArray("DIR");
            QVERIFY(file && folder);
            QCOMPARE(file->uploadedSize(), 262144u);
            // For rows that existed before the columns were added, the new values must read as
            // nothing in doubt and no open sub-file.
            QVERIFY(!file->blockInDoubt());
            QVERIFY(folder->openSubFiles().isEmpty());
            QCOMPARE(folder->subFilesDic().value(),
                     KivFileUploadRecord::SubFileMap({{"k1", "10+S1"}}));

            file->setBlockInDoubt(true);
            store->updateUploadFileRecord(file);
            KivFileUploadRecord sub;
            sub.setPathInPhone("/alice/download/d/x.bin");
            sub.setFileSize(1ull << 40);
            // The quotes, comma and colon in this name would break a stored form that joined its
            // parts without escaping them.
            sub.setTempPathInRouter("/mnt/up/d/.p2-x, \"odd\": name");
            sub.setBlockInDoubt(true);
            folder->setOpenSubFile(sub);
            store->updateUploadFileRecord(folder);
        }
        RawDb db(path);
        // Two rows after three changes to them show that the updates changed the old rows in
        // place.
        QCOMPARE(db.count("UploadRecord"), 2);
        auto store = KivFileDb::open();
        QVERIFY(store->getUploadingRecordFromArray("FILE")->blockInDoubt());
        const auto open = store->getUploadingRecordFromArray("DIR")->openSubFiles();
        QCOMPARE(open.keys(), QStringList{key});
        QCOMPARE(open.value(key), (KivFileUploadRecord::OpenSubFile{
                                      1ull << 40, "/mnt/up/d/.p2-x, \"odd\": name", true}));
    }

    void rowsOfOtherRoutersStayUnloaded() {
        const QString path = Env::sharedEnv().DbPath();
        { KivFileDb::open(); }
        {
            // MINE matches the session, OTHER differs only in its router address and RELAYED only
            // in its mode, so each condition is tested by itself.
            RawDb db(path);
            insertOldDownloadRow(db, "MINE");
            db.exec("insert into DownloadRecord (resid,name,fileSize,downloadUrl,isRemoteMode,mac) "
                    "values ('OTHER','/mnt/o','5','/alice/download/o',0,'AA:BB:CC:00:00:09')");
            db.exec("insert into DownloadRecord (resid,name,fileSize,downloadUrl,isRemoteMode,mac) "
                    "values ('RELAYED','/mnt/r','5','/alice/download/r',1,?)",
                    {kMac});
        }
        auto store = KivFileDb::open();
        QCOMPARE(store->downloadingArray().size(), 1);
        QCOMPARE(store->downloadingArray().value(0)->resid(), QString("MINE"));
        // The two unlisted rows are still in the file, ready for a session they do match.
        QCOMPARE(RawDb(path).count("DownloadRecord"), 3);
    }

    void storedValuesOfOtherTypesReadAsSqliteConvertsThem() {
        const QString path = Env::sharedEnv().DbPath();
        { KivFileDb::open(); }
        {
            RawDb db(path);
            // SQLite lets a column hold a value of another type, so this row mixes a blob for the
            // name, a real beyond 64 bits for the size, digits held as a blob, a null state and a
            // number sent as text.
            db.exec("insert into UploadRecord (resid,name,uploadUrl,fileSize,uploadedSize,"
                    "fileStatus,isDir,sqNum,isRemoteMode,mac,subFilesOffsetDictionary) values "
                    "('ODD',X'2F616C6963652F646F776E6C6F61642F62','/mnt/b',1e300,X'3132',NULL,"
                    "'1',-5e30,0,?,'k:1+R,bad')",
                    {kMac});
        }
        auto store = KivFileDb::open();
        const auto odd = store->getUploadingRecordFromArray("ODD");
        QVERIFY(odd);
        QCOMPARE(odd->pathInPhone(), QString("/alice/download/b"));
        // A real too large for a signed 64-bit integer is held at its maximum. The 12 bytes moved
        // are therefore within the size, and the row is not rejected as damaged.
        QCOMPARE(odd->fileSize(), quint64(std::numeric_limits<qint64>::max()));
        QCOMPARE(odd->uploadedSize(), 12u);
        QCOMPARE(odd->fileStatus(), 0);
        // The number is limited to the 32-bit minimum. Simply cutting the 64-bit minimum down to
        // its lower 32 bits would have given 0.
        QCOMPARE(odd->sqNum(), std::numeric_limits<qint32>::min());
        // The piece "bad" has no colon and is dropped without losing the entry before it.
        QCOMPARE(odd->subFilesDic().value(), KivFileUploadRecord::SubFileMap({{"k", "1+R"}}));
        QVERIFY(odd->tempPathInRouter().isNull());
    }

    void damagedFilesAreSetAsideForANewOne_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("random bytes") << "random bytes";
        QTest::newRow("cut file") << "cut";
        QTest::newRow("cut inside its header") << "cut header";
        QTest::newRow("damaged pages") << "damaged pages";
        QTest::newRow("tables of other columns") << "other columns";
        QTest::newRow("a table of other columns in other letter case") << "other case";
        QTest::newRow("a view where a table belongs") << "view";
        QTest::newRow("an index where a table belongs") << "index";
        QTest::newRow("a folder where the file belongs") << "folder";
    }
    void damagedFilesAreSetAsideForANewOne() {
        QFETCH(QString, damage);
        const QString path = Env::sharedEnv().DbPath();
        // These four kinds spoil a real database with rows in it; the others build something
        // unsuitable at the path from scratch.
        if (damage == "random bytes" || damage == "cut" || damage == "cut header" ||
            damage == "damaged pages") {
            saveTransfers(300);
            // The file object ends with this branch, which flushes its writes before the spoilt
            // file is read back below.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            if (damage == "random bytes") {
                QByteArray noise(16384, Qt::Uninitialized);
                m_seed.random().fillRange(reinterpret_cast<quint32*>(noise.data()),
                                          noise.size() / 4);
                // Emptied first, so that nothing of the old database is left behind the 16384
                // bytes of noise.
                QVERIFY(file.resize(0));
                file.write(noise);
            } else if (damage == "cut") {
                // The header survives, but the file is now shorter than the number of pages it
                // promises.
                QVERIFY(file.resize(file.size() * 6 / 10));
            } else if (damage == "cut header") {
                // An SQLite header takes 100 bytes, so 50 leave only its first half.
                QVERIFY(file.resize(50));
            } else {
                QVERIFY(file.size() > 8 * 4096);
                // Bytes 8192 to 24575 are overwritten and the start of the file stays whole, so it
                // still looks like a database until later pages are read. The size check above
                // makes sure the damage falls inside the file.
                file.seek(2 * 4096);
                file.write(QByteArray(4 * 4096, char(0xA5)));
            }
        } else if (damage == "other columns" || damage == "other case") {
            RawDb db(path);
            // SQLite compares table names without regard to case, so the lower-case table occupies
            // the same name and a comparison by exact spelling would miss it.
            const QString name = damage == "other case" ? "downloadrecord" : "DownloadRecord";
            db.exec("CREATE TABLE " + name + " (id INTEGER PRIMARY KEY, title TEXT)");
            db.exec("INSERT INTO " + name + " (title) VALUES ('kept')");
        } else if (damage == "view") {
            RawDb db(path);
            db.exec(TransferRows::schema().split(';').first()); // UploadRecord as it should be
            // Views share their names with tables, and this one even offers columns that can be
            // selected, but it cannot take the inserted rows.
            db.exec("CREATE VIEW DownloadRecord AS SELECT * FROM UploadRecord");
        } else if (damage == "index") {
            RawDb db(path);
            db.exec("CREATE TABLE other (resid TEXT)");
            // An index takes its name from the same pool as tables, so a table called
            // DownloadRecord cannot be created beside it.
            db.exec("CREATE INDEX DownloadRecord ON other (resid)");
        } else {
            QVERIFY(QDir().mkpath(path));
        }
        QByteArray before;
        // A folder cannot be opened for reading like this, so the bytes stay empty and the
        // comparison at the end is left out for that case.
        if (QFile original(path); original.open(QIODevice::ReadOnly))
            before = original.readAll();

        QString resid;
        {
            auto store = KivFileDb::open();
            QVERIFY(store);
            resid = store->makeDownlodFile(entry("/mnt/new.bin", "100"), false, true)->resid();
        }
        // The second opening shows that the replacement is itself a sound database: the new
        // transfer is found, and no second file is moved aside.
        auto store = KivFileDb::open();
        QVERIFY(store->getDownloadingRecordFromArray(resid));
        QCOMPARE(store->downloadingArray().size(), 1);

        const QStringList aside = keptAside(path);
        QCOMPARE(aside.size(), 1);
        if (!before.isEmpty()) {
            QFile kept(QFileInfo(path).absolutePath() + "/" + aside.first());
            QVERIFY(kept.open(QIODevice::ReadOnly));
            // What was set aside is byte for byte the file from before, so no repair was tried on
            // it in place.
            QCOMPARE(kept.readAll(), before);
        }
    }

    void filesThatCannotBeWrittenGetTheirWritePermissionBack_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("read-only file") << false;
        QTest::newRow("read-only folder") << true;
    }
    void filesThatCannotBeWrittenGetTheirWritePermissionBack() {
        QFETCH(bool, folder);
        const QString path = Env::sharedEnv().DbPath();
        saveTransfers(1);
        // A read-only folder matters even when the file in it is writable, because SQLite has to
        // create its log files beside the database.
        const QString target = folder ? QFileInfo(path).absolutePath() : path;
        // The folder keeps its execute bits; without them the path could not be entered, which is
        // a different failure from not being able to write.
        const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther |
                              (folder ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther
                                      : QFileDevice::Permissions());
        QVERIFY(QFile::setPermissions(target, readOnly));

        QString resid;
        {
            // Without this, root would write straight past the permission bits and the store would
            // have nothing to mend. CAP_FOWNER is kept, although the owner could change the mode
            // without it as well.
            PermissionBitsBind bind;
            {
                auto store = KivFileDb::open();
                QVERIFY(store);
                QCOMPARE(store->downloadingArray().size(), 1);
                resid = store->makeDownlodFile(entry("/mnt/new.bin", "100"), false, true)->resid();
            }
            auto store = KivFileDb::open();
            QVERIFY(store->getDownloadingRecordFromArray(resid));
            QCOMPARE(store->downloadingArray().size(), 2);
        }
        // The permission was mended on the original, so there was no reason to move the file
        // aside.
        QVERIFY(QFileInfo(target).permissions() & QFile::WriteOwner);
        QVERIFY(keptAside(path).isEmpty());
    }

    void aStoreThatCannotSaveTellsTheUserOnce() {
        if (geteuid() != 0)
            QSKIP("only root can give the account's folder to another user");
        const QString folder = QFileInfo(Env::sharedEnv().DbPath()).absolutePath();
        // With the folder belonging to someone else and CAP_FOWNER left out below, the store can
        // neither write there nor restore the permission itself.
        QVERIFY(chown(folder.toLocal8Bit().constData(), 65534, 65534) == 0);
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther));
        platform::Window window;
        window.makeKeyAndVisible();
        // Collects the text of the toasts currently in the window, so the test can empty the
        // window and look again.
        const auto toasts = [&] {
            QStringList texts;
            for (auto* hud : window.findChildren<platform::ProgressHud*>())
                texts << hud->labelText();
            return texts;
        };
        {
            PermissionBitsBind bind(true);
            auto store = KivFileDb::open();
            QVERIFY(store);
            QCOMPARE(toasts(), QStringList{platform::localized("transfer_records_not_saved")});
            // The first message is removed so that the later check sees only what the following
            // saves add, which must be nothing.
            qDeleteAll(window.findChildren<platform::ProgressHud*>());
            // The transfers of this run are still listed.
            const auto record = store->makeDownlodFile(entry("/mnt/new.bin", "100"), false, true);
            QVERIFY(record);
            record->setDownloadedSize(50);
            store->updateDownloadRecord(record);
            // The list holds the very record that was returned, so its progress stays visible
            // although it could not be saved.
            QCOMPARE(store->downloadingArray(), QList<KivFileDownloadRecordPtr>{record});
            QVERIFY(toasts().isEmpty());
        }
        // Gives the folder back to root and makes it writable, so that later tests can work in it.
        QVERIFY(chown(folder.toLocal8Bit().constData(), 0, 0) == 0);
        QVERIFY(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // While another process holds the file locked past the wait for it, the
    // writes are kept, the user is told once, and once the lock is let go
    // they land in the order they were made: the new transfer, its progress,
    // and the deletion of an older one.
    void writesWhileTheFileIsLockedLandOnceItIsFree() {
        platform::Timing::setScale(0); // the wait for the lock included
        // The guard puts the time scale back even when a check fails and returns early, as the
        // scale is shared with the tests that follow.
        const auto restoreScale = qScopeGuard([] { platform::Timing::setScale(1.0); });
        platform::Window window;
        window.makeKeyAndVisible();
        vuztest::ToastRecorder toasts;
        const QString path = Env::sharedEnv().DbPath();
        QString added;
        {
            auto store = KivFileDb::open();
            const auto older = store->makeDownlodFile(entry("/mnt/older.bin", "100"), false, true);
            RawDb other(path);
            // BEGIN IMMEDIATE takes the write lock at once without changing anything. Others can
            // still read, which the row counts below depend on, but the store's writes are held
            // up.
            QVERIFY(other.exec("BEGIN IMMEDIATE").isActive());
            const auto record = store->makeDownlodFile(entry("/mnt/new.bin", "100"), false, true);
            added = record->resid();
            for (const quint64 done : {20u, 40u}) {
                record->setDownloadedSize(done);
                store->updateDownloadRecord(record);
            }
            store->deleteDownloadFileRecord(older);
            // Both the insert and the deletion are waiting: had the insert landed there would be
            // two rows, and had the deletion landed alone there would be none.
            QCOMPARE(RawDb(path).count("DownloadRecord"), 1); // only the older one so far
            QTRY_COMPARE(toasts.texts,
                         QStringList{platform::localized("transfer_records_not_saved")});
            // Nothing was changed in this transaction, so rolling it back only lets go of the
            // lock.
            other.exec("ROLLBACK");
            // No store method is called after the lock is released, so the store has to retry by
            // itself while the test polls. Finding 40 and not 20 shows that the updates kept their
            // order.
            QTRY_COMPARE(RawDb(path).row("DownloadRecord", added).value("downloadedSize").toInt(),
                         40);
            // This is not polled: by the time the progress can be seen, the deletion made after it
            // must have landed as well.
            QVERIFY(RawDb(path).row("DownloadRecord", older->resid()).isEmpty());
            QCOMPARE(RawDb(path).count("DownloadRecord"), 1);
        }
        auto store = KivFileDb::open();
        QCOMPARE(store->downloadingArray().size(), 1);
        QCOMPARE(store->getDownloadingRecordFromArray(added)->downloadedSize(), 40u);
        // The waiting writes and the later opening added no second message.
        QCOMPARE(toasts.texts.size(), 1);
    }

    // A file that can be read but not written (immutable: it cannot even be
    // moved; another user's and read-only: it is moved aside for a new one)
    // still shows its transfers; where a new file could be made they are
    // saved in it and stay after a restart.
    void aFileThatCannotBeWrittenIsStillRead_data() {
        QTest::addColumn<bool>("immutable");
        QTest::addColumn<bool>("keptAfterRestart");
        // Made before the upload table's added columns, which it cannot take.
        QTest::addColumn<bool>("older");
        QTest::newRow("immutable file") << true << false << false;
        QTest::newRow("another user's read-only file") << false << true << false;
        QTest::newRow("older immutable file") << true << false << true;
        QTest::newRow("another user's older read-only file") << false << true << true;
    }
    void aFileThatCannotBeWrittenIsStillRead() {
        QFETCH(bool, immutable);
        QFETCH(bool, keptAfterRestart);
        QFETCH(bool, older);
        if (geteuid() != 0)
            QSKIP("only root can make a file immutable or give it to another user");
        const QString path = Env::sharedEnv().DbPath();
        QString download;
        QString upload;
        {
            auto store = KivFileDb::open();
            download = store->makeDownlodFile(entry("/mnt/kept.bin", "100"), false, true)->resid();
            const auto record = store->makeUploadFile("/alice/download/u.txt", false, "/mnt/u");
            store->addUploadFileRecord(record);
            upload = record->resid();
        }
        if (older) {
            RawDb db(path);
            // Dropping these columns turns the file just written into the older form, with its
            // rows still in place.
            for (const auto& column : TransferRows::addedColumns())
                QVERIFY(!db.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                                     .arg(QLatin1String(column.table), QLatin1String(column.name)))
                             .lastError()
                             .isValid());
        }
        if (immutable) {
            // Not all file systems support the flag, and then the test is skipped because its
            // condition cannot be set up.
            if (!setImmutable(path, true))
                QSKIP("the file system does not take the immutable flag here");
        } else {
            // The owner is changed first and the mode second, both with root's full capabilities.
            // Read permission for others remains, so the store can still load the rows.
            QVERIFY(chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));
        }
        // An immutable file cannot be deleted, so the flag has to be cleared on early returns too,
        // or the next reset of the phone would fail on it.
        const auto release = qScopeGuard([&] {
            if (immutable)
                setImmutable(path, false);
        });
        QString made;
        {
            PermissionBitsBind bind(true);
            auto store = KivFileDb::open();
            QVERIFY(store);
            QVERIFY(store->getDownloadingRecordFromArray(download));
            QVERIFY(store->getUploadingRecordFromArray(upload));
            // In this run the new transfer is listed in all four cases, whether or not a file
            // could be found to save it in.
            made = store->makeDownlodFile(entry("/mnt/made.bin", "100"), false, true)->resid();
            QVERIFY(store->getDownloadingRecordFromArray(made));
        }
        // The reduced capabilities are gone by now, but an immutable file is still immutable, so
        // this opening again only reads it.
        auto store = KivFileDb::open();
        QVERIFY(store->getDownloadingRecordFromArray(download));
        QVERIFY(store->getUploadingRecordFromArray(upload));
        // A read-only file was moved aside and its transfers saved in a new one, which also took
        // this transfer. An immutable file allows neither, so the transfer is lost with its run.
        QCOMPARE(store->getDownloadingRecordFromArray(made) != nullptr, keptAfterRestart);
        QCOMPARE(keptAside(path).size(), immutable ? 0 : 1);
    }

    void aFailedWriteIsRolledBackAndTheNextOneLands() {
        auto store = KivFileDb::open();
        const auto record = store->makeDownlodFile(entry("/mnt/t.bin", "100"), false, true);
        // A statement that fails half-way, after it changed a row and added one.
        RawDb(store->dbPath())
            .exec(QStringLiteral("CREATE TRIGGER refuse AFTER UPDATE ON DownloadRecord WHEN "
                                 "NEW.fileStatus = %1 BEGIN INSERT INTO UploadRecord (resid) "
                                 "VALUES ('trace'); SELECT RAISE(FAIL, 'refused'); END")
                      .arg(TransferState::Failed));
        record->setDownloadedSize(40);
        record->setFileStatus(TransferState::Failed);
        // RAISE(FAIL) stops the statement but keeps what it changed so far, unlike ABORT. The new
        // state and the added trace row therefore disappear only if the store rolls back.
        store->updateDownloadRecord(record);
        {
            RawDb db(store->dbPath());
            const QVariantMap row = db.row("DownloadRecord", record->resid());
            QCOMPARE(row.value("fileStatus").toInt(), int(TransferState::Running));
            QCOMPARE(row.value("downloadedSize").toInt(), 0);
            QCOMPARE(db.count("UploadRecord"), 0);
        }
        // The record in memory still has the 40 bytes from the failed save, so this update writes
        // them along with the new state.
        record->setFileStatus(TransferState::Paused);
        store->updateDownloadRecord(record);
        const QVariantMap row = RawDb(store->dbPath()).row("DownloadRecord", record->resid());
        QCOMPARE(row.value("fileStatus").toInt(), int(TransferState::Paused));
        QCOMPARE(row.value("downloadedSize").toInt(), 40);
    }

    void writesFromManyThreadsAllLand() {
        auto store = KivFileDb::open();
        constexpr int kThreads = 4;
        constexpr int kEach = 40;
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t) {
            // The thread's number is captured by value, since the loop goes on changing it; the
            // store is captured by reference and outlives the threads, which are joined below.
            writers.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) {
                    // Each thread builds its own records, with ids from T0-0 to T3-39, so the
                    // store is the only object the threads share.
                    auto record = std::make_shared<KivFileDownloadRecord>();
                    record->setResid(QString("T%1-%2").arg(t).arg(i));
                    record->setPathInRouter(QString("/mnt/%1-%2.bin").arg(t).arg(i));
                    record->setPathInPhone(QString("/alice/download/%1-%2.bin").arg(t).arg(i));
                    record->setFileSize(100);
                    record->setFileStatus(TransferState::Running);
                    record->setMacAddress(kMac);
                    record->setIsRemote(0);
                    store->addDownloadRecord(record);
                    record->setDownloadedSize(7);
                    store->updateDownloadRecord(record);
                }
            });
        }
        // Joining first makes sure that all the calls into the store have returned before the rows
        // are counted.
        for (auto& writer : writers)
            writer.join();
        RawDb db(store->dbPath());
        // Only a row that was both inserted and then updated has 7 here, so the expected 160
        // covers both kinds of write.
        QSqlQuery saved = db.exec("SELECT count(*) FROM DownloadRecord WHERE downloadedSize = 7");
        QVERIFY(saved.next());
        QCOMPARE(saved.value(0).toInt(), kThreads * kEach);
    }

    // A row that no task could have written is damaged: a value that is not
    // a number where a number belongs, or a file's moved size outside
    // 0..fileSize (a negative one as stored reads back huge). It is skipped,
    // never read as finished.
    void damagedRowsAreSkipped_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("change"); // as SQL; both rows have fileSize 10
        QTest::addColumn<bool>("loaded");
        QTest::newRow("size abc") << "DownloadRecord"
                                  << "fileSize = 'abc'" << false;
        // A plain SQLite conversion would read this text as 12, so the leftover letters have to be
        // noticed for the row to count as damaged.
        QTest::newRow("size with a tail") << "DownloadRecord"
                                          << "downloadedSize = '12abc'" << false;
        QTest::newRow("state empty") << "DownloadRecord"
                                     << "fileStatus = ''" << false;
        QTest::newRow("blob") << "DownloadRecord"
                              << "sqNum = X'00'" << false;
        QTest::newRow("upload size abc") << "UploadRecord"
                                         << "uploadedSize = 'abc'" << false;
        // These bytes are digits and read as 10, so a blob is accepted when it spells a number,
        // unlike the one above.
        QTest::newRow("blob of digits") << "DownloadRecord"
                                        << "fileSize = X'3130'" << true;
        // The size is brought down to the largest signed 64-bit value, and 0 bytes moved still lie
        // within it, so the row is loaded.
        QTest::newRow("huge real") << "DownloadRecord"
                                   << "fileSize = 1e300" << true;
        QTest::newRow("uploaded -5") << "UploadRecord"
                                     << "uploadedSize = -5" << false;
        // The same huge real is refused here, because as the moved size it lies far beyond the
        // file size of 10.
        QTest::newRow("uploaded 1e300") << "UploadRecord"
                                        << "uploadedSize = 1e300" << false;
        // 9 of 10 bytes is an ordinary unfinished upload; together with 11 of 10 below it marks
        // both sides of the limit.
        QTest::newRow("uploaded part") << "UploadRecord"
                                       << "uploadedSize = 9" << true;
        QTest::newRow("downloaded past the size") << "DownloadRecord"
                                                  << "downloadedSize = 11" << false;
        QTest::newRow("downloaded -1") << "DownloadRecord"
                                       << "downloadedSize = -1" << false;
        // A folder's size is the router's word; its files may add up to more.
        QTest::newRow("folder downloaded past its size")
            << "DownloadRecord"
            << "downloadedSize = 11, isDir = 1" << true;
    }
    void damagedRowsAreSkipped() {
        QFETCH(QString, table);
        QFETCH(QString, change);
        QFETCH(bool, loaded);
        const QString path = Env::sharedEnv().DbPath();
        { KivFileDb::open(); }
        {
            RawDb db(path);
            insertOldDownloadRow(db, "ODD");
            db.exec("insert into UploadRecord (resid,name,uploadUrl,fileSize,uploadedSize,"
                    "fileStatus,isDir,isRemoteMode,mac) values ('ODD','/alice/download/u','/mnt/u',"
                    "10,0,1,0,0,?)",
                    {kMac});
            // The statement has no WHERE clause, which is enough because the table holds just the
            // one row; the row in the other table stays valid.
            db.exec("UPDATE " + table + " SET " + change);
        }
        auto store = KivFileDb::open();
        const bool found = table == "DownloadRecord"
                               ? store->getDownloadingRecordFromArray("ODD") != nullptr
                               : store->getUploadingRecordFromArray("ODD") != nullptr;
        QCOMPARE(found, loaded);
        // Never read as finished instead.
        QVERIFY(store->finishDownloadArray().isEmpty());
        // Both lists of finished transfers must be empty in all cases, including those where the
        // row is loaded, since none of these rows is in a finished state.
        QVERIFY(store->finishUploadArray().isEmpty());
    }
};

VUZ_TEST_MAIN(TestTransferDatabase)
#include "tst_TransferDatabase.moc"
