#include "support/TestMain.h"

#include "StoreTestKit.h"

using namespace storetest;

// The transfer database: the schema version rule when it is opened, and rows
// of both tables written by the store and read back by a later store.
class TestTransferDatabase : public QObject {
    Q_OBJECT

    static void insertOldDownloadRow(RawDb& db, const QString& resid) {
        db.exec("insert into DownloadRecord (resid,name,fileSize,downloadedSize,downloadUrl,"
                "fileStatus,isDir,isRemoteMode,mac) values (?,?,?,?,?,?,?,?,?)",
                {resid, "/mnt/k.bin", 10, 0, "/alice/download/k.bin", 2, 0, 0, kMac});
    }

private slots:
    void init() {
        resetPhone();
        signIn("alice");
    }
    void cleanup() { platform::waitForBackgroundJobs(); }

    void schemaVersionDecidesWhetherRowsSurvive_data() {
        QTest::addColumn<QVariant>("previous");
        QTest::addColumn<bool>("kept");
        QTest::newRow("none") << QVariant() << false;
        QTest::newRow("empty") << QVariant("") << false;
        QTest::newRow("9") << QVariant("9") << false;
        QTest::newRow("9.5") << QVariant("9.5") << false;
        QTest::newRow("10") << QVariant("10") << true;
        QTest::newRow("11") << QVariant("11") << true;
        QTest::newRow("not a number") << QVariant("abc") << false;
    }
    void schemaVersionDecidesWhetherRowsSurvive() {
        QFETCH(QVariant, previous);
        QFETCH(bool, kept);
        const QString path = Env::sharedEnv().DbPath();
        {
            RawDb db(path);
            for (const QString& create : TransferRows::schema().split(';'))
                db.exec(create);
            insertOldDownloadRow(db, "OLD");
        }
        Env::sharedEnv().updateObject(previous, "preDBVersion");

        auto store = KivFileDb::open();
        QVERIFY(store);
        QCOMPARE(Env::sharedEnv().getValueForKey("preDBVersion").toString(), QString("10"));
        QCOMPARE(store->downloadingArray().size(), kept ? 1 : 0);
        RawDb db(path);
        QCOMPARE(db.count("DownloadRecord"), kept ? 1 : 0);
        QCOMPARE(db.count("UploadRecord"), 0);
    }

    void firstOpeningCreatesTheTablesInTheAccountsFolder() {
        auto store = KivFileDb::open();
        QVERIFY(store);
        QCOMPARE(store->dbPath(), Env::sharedEnv().getAppFolderPrefix() + "/alice/alice.sqllite");
        RawDb db(store->dbPath());
        QCOMPARE(db.count("DownloadRecord"), 0);
        QCOMPARE(db.count("UploadRecord"), 0);
        QSqlQuery mode = db.exec("PRAGMA journal_mode");
        QVERIFY(mode.next());
        QCOMPARE(mode.value(0).toString(), QString("wal"));
    }

    void noStoreWhileTheFileCannotBeOpened() {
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
            QVERIFY(inserted.value("server_ip").isNull());
            QCOMPARE(inserted.value("name").toString(), QString("/mnt/ridirur/Share/big.iso"));

            record->setFileSize(std::numeric_limits<quint64>::max());
            record->setDownloadedSize(524288);
            record->setFileStatus(TransferState::Paused);
            record->setSqNum(3);
            record->setEndDate("2024-06-01 12:00:00");
            record->setDownloadingFilePathInRouter("/mnt/ridirur/Share/big.iso/part");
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
        QCOMPARE(loaded->sqMax(), 0);
        QCOMPARE(loaded->endDate(), QString("2024-06-01 12:00:00"));
        QCOMPARE(loaded->downloadingFilePathInRouter(), QString("/mnt/ridirur/Share/big.iso/part"));
        QCOMPARE(loaded->downloadingFileOffset(), 1ull << 40);
        QCOMPARE(loaded->download_ip(), QString("203.0.113.5"));
        QCOMPARE(loaded->pathInPhone(), QString("/alice/download/big.iso"));
        QCOMPARE(loaded->macAddress(), kMac);
        QCOMPARE(loaded->isRemote(), 0);
        QVERIFY(loaded->isSaveToDb());
    }

    void uploadRowsRoundTrip() {
        QString folderResid;
        QString fileResid;
        {
            auto store = KivFileDb::open();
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
            folder->setUploadedSize(10);
            folder->setSqMax(4);
            folder->setUpload_ip("203.0.113.6");
            store->updateUploadFileRecord(folder);
        }

        auto store = KivFileDb::open();
        const auto folder = store->getUploadingRecordFromArray(folderResid);
        QVERIFY(folder);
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

    void rowsOfOtherRoutersStayUnloaded() {
        const QString path = Env::sharedEnv().DbPath();
        { KivFileDb::open(); }
        {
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
        QCOMPARE(RawDb(path).count("DownloadRecord"), 3);
    }

    void storedValuesOfOtherTypesReadAsSqliteConvertsThem() {
        const QString path = Env::sharedEnv().DbPath();
        { KivFileDb::open(); }
        {
            RawDb db(path);
            db.exec("insert into UploadRecord (resid,name,uploadUrl,fileSize,uploadedSize,"
                    "fileStatus,isDir,sqNum,isRemoteMode,mac,subFilesOffsetDictionary) values "
                    "('ODD',X'2F616C6963652F646F776E6C6F61642F62','/mnt/b',1e300,'12abc',NULL,"
                    "'1',-5e30,0,?,'k:1+R,bad')",
                    {kMac});
        }
        auto store = KivFileDb::open();
        const auto odd = store->getUploadingRecordFromArray("ODD");
        QVERIFY(odd);
        QCOMPARE(odd->pathInPhone(), QString("/alice/download/b"));
        QCOMPARE(odd->fileSize(), quint64(std::numeric_limits<qint64>::max()));
        QCOMPARE(odd->uploadedSize(), 12u);
        QCOMPARE(odd->fileStatus(), 0);
        QCOMPARE(odd->sqNum(), std::numeric_limits<qint32>::min());
        QCOMPARE(odd->subFilesDic().value(), KivFileUploadRecord::SubFileMap({{"k", "1+R"}}));
        QVERIFY(odd->tempPathInRouter().isNull());
    }
};

VUZ_TEST_MAIN(TestTransferDatabase)
#include "tst_TransferDatabase.moc"
