/*
 * Exercises the transfer record store against a real database file and a phone folder that are set
 * up anew for each test. Helpers build download and upload records, the tests pass them to the
 * store's add, update, delete and sort calls, and the results are checked in three places: the
 * in-memory lists, the changed flags and the rows read through a separate raw connection. Much of
 * it turns on identity, whether a call matches a record by its resid or only by being the very
 * same object. Sorting works in background jobs, so those are waited for before the lists are read
 * or the store is destroyed.
 */
#include "support/TestMain.h"

#include "StoreTestKit.h"
#include "core/KivFileUtils.h"
#include "core/SettingsKeys.h"

#include <thread>
#include <vector>

using namespace storetest;

// The record store: record factories with free local names, the list filters,
// the writes and their effect on the lists, the flags and the rows, and sorting.
class TestTransferStore : public QObject {
    Q_OBJECT

    std::unique_ptr<KivFileDb> store;

    static QString downloadFolder() { return Env::sharedEnv().getUserDownloadFolder(); }

    // With its phone file holding at least the bytes moved.
    KivFileDownloadRecordPtr download(const QString& name, quint64 size, quint64 done = 0) {
        // The record is built by hand and is not yet in the store; each test decides which call
        // brings it in.
        auto record = std::make_shared<KivFileDownloadRecord>();
        record->setResid(KivFileUtils::makeResId());
        record->setPathInRouter("/mnt/ridirur/Share/" + name);
        record->setPathInPhone(Env::sharedEnv().getUserDownloadFolderComponent() + "/" + name);
        record->setFileSize(size);
        record->setDownloadedSize(done);
        record->setFileStatus(TransferState::Running);
        record->setMacAddress(kMac);
        record->setIsRemote(0);
        QFile file(record->fullPathInPhone());
        // A file that is already long enough is kept, so two records of one name can share it: a
        // record of p.bin with 50 bytes done writes 50, and a later one with 10 done leaves them.
        // With nothing done no file is made. The local QFile closes on return, so the store sees
        // the full length when it compares it with the bytes counted.
        if (done > 0 && quint64(file.size()) < done && file.open(QIODevice::WriteOnly))
            file.write(QByteArray(qsizetype(done), 'd'));
        return record;
    }

    KivFileUploadRecordPtr upload(const QString& phonePath, quint64 size, quint64 done = 0) {
        // Uploads go through the store's own factory, so they need an open store that has seen a
        // router; before that the factory returns null and the next line would crash. The record
        // is not listed until a test adds or updates it.
        auto record = store->makeUploadFile(phonePath, false, "/mnt/ridirur/Share/up");
        record->setFileSize(size);
        record->setUploadedSize(done);
        return record;
    }

    // Reads the database file directly, so a check on a row cannot be satisfied by what the store
    // merely holds in memory.
    RawDb raw() { return RawDb(store->dbPath()); }

private slots:
    // Runs before each test function and each data row, so no list, row or phone file carries
    // over. The account is signed in before the store is opened, and a failed check here skips the
    // test.
    void init() {
        resetPhone();
        signIn("alice");
        store = KivFileDb::open();
        QVERIFY(store);
    }
    void cleanup() {
        // A sort may still be running in the background and working on the store, so the jobs have
        // to end before the store is destroyed.
        platform::waitForBackgroundJobs();
        store.reset();
    }

    void downloadRecordsGetFreeLocalNames_data() {
        QTest::addColumn<QString>("routerPath");
        // The size is text because that is how a router listing gives it, including "-1" for a
        // folder.
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("localName"); // empty: no record
        QTest::addColumn<int>("state");
        const QString share = "/mnt/ridirur/Share/";
        QTest::newRow("free name")
            << share + "a.jpg"
            << "10" << false << true << QStringList() << "a.jpg" << TransferState::Running;
        // Numbering starts at _0, not _1: with a.jpg taken the next name is a_0.jpg, and with both
        // taken it is a_1.jpg.
        QTest::newRow("taken once")
            << share + "a.jpg"
            << "10" << false << true << QStringList{"a.jpg"} << "a_0.jpg" << TransferState::Running;
        QTest::newRow("taken twice") << share + "a.jpg"
                                     << "10" << false << true << QStringList{"a.jpg", "a_0.jpg"}
                                     << "a_1.jpg" << TransferState::Running;
        // The first ".gz" ends the base, so "x.gz.gz" splits into "x" and "gz". The numbered names
        // are x_0.gz and x_1.gz, not x.gz_0.gz.
        QTest::newRow("extension twice: base ends at its first occurrence")
            << share + "x.gz.gz"
            << "10" << false << true << QStringList{"x.gz.gz", "x_0.gz"} << "x_1.gz"
            << TransferState::Running;
        QTest::newRow("dotless name is numbered too")
            << share + "README"
            << "10" << false << true << QStringList{"README"} << "README_0"
            << TransferState::Running;
        QTest::newRow("empty file made finished")
            << share + "e.txt"
            << "0" << false << true << QStringList() << "e.txt" << TransferState::Finished;
        QTest::newRow("folder of size -1")
            << share + "Photos"
            << "-1" << true << true << QStringList() << "Photos" << TransferState::Running;
        // Merged, a file there of the listed size would pass for this folder's.
        QTest::newRow("folder name taken: numbered after its whole name")
            << share + "v1.2"
            << "-1" << true << true << QStringList{"v1.2", "v1.2_0"} << "v1.2_1"
            << TransferState::Running;
        // From here on the last part of the path cannot serve as a local name: it is empty, points
        // to a folder itself or its parent, or contains a NUL. The factory refuses these, and the
        // state column is not read.
        QTest::newRow("name ending the path with a slash")
            << share << "10" << false << true << QStringList() << "" << 0;
        QTest::newRow("dot-dot") << share + ".."
                                 << "10" << true << true << QStringList() << "" << 0;
        QTest::newRow("dot") << share + "."
                             << "10" << false << false << QStringList() << "" << 0;
        QTest::newRow("NUL") << share + QString("a") + QChar(0) + "b"
                             << "10" << false << true << QStringList() << "" << 0;
    }
    void downloadRecordsGetFreeLocalNames() {
        QFETCH(QString, routerPath);
        QFETCH(QString, size);
        QFETCH(bool, folder);
        QFETCH(bool, keep);
        QFETCH(QStringList, taken);
        QFETCH(QString, localName);
        QFETCH(int, state);
        // The taken names have to exist on disk before the factory is called, and in the kind the
        // record will have: folders for a folder, files for a file.
        for (const QString& name : taken) {
            if (folder)
                QDir().mkpath(downloadFolder() + "/" + name);
            else
                touch(downloadFolder() + "/" + name);
        }

        const auto record = store->makeDownlodFile(entry(routerPath, size, folder), folder, keep);
        // A refused name must leave nothing behind, so the table is checked as well as the
        // returned pointer.
        if (localName.isEmpty()) {
            QVERIFY(!record);
            QCOMPARE(raw().count("DownloadRecord"), 0);
            return;
        }
        QVERIFY(record);
        QCOMPARE(record->pathInPhone(), "/alice/download/" + localName);
        QCOMPARE(record->fileStatus(), state);
        QCOMPARE(record->resid().size(), 32);
        QCOMPARE(record->macAddress(), kMac);
        QCOMPARE(record->isRemote(), 0);
        QCOMPARE(record->isDir(), folder ? 1 : 0);
        QVERIFY(record->isSaveToDb());
        if (folder) {
            // The listing gave -1, which the record does not keep: a folder starts with a size of
            // 1.
            QCOMPARE(record->fileSize(), 1u);
            // Made at once: the next folder of that name finds it taken.
            QVERIFY(QFileInfo(record->fullPathInPhone()).isDir());
        }
        // An empty file has no bytes to wait for, so its record goes straight to the finished list
        // and never appears among the running downloads.
        if (state == TransferState::Finished) {
            QCOMPARE(QFileInfo(record->fullPathInPhone()).size(), 0);
            QVERIFY(listed(store->finishDownloadArray(), record->resid()));
            QVERIFY(!listed(store->downloadingArray(), record->resid()));
        } else {
            // value(0) gives a null pointer for an empty list, so a missing record fails the
            // comparison instead of crashing. The pointers are compared, so the list must hold the
            // very object that was returned.
            QCOMPARE(store->downloadingArray().value(0), record);
        }
        QVERIFY(store->isDownloadRecordChanged());
        QCOMPARE(raw().row("DownloadRecord", record->resid()).value("fileStatus").toInt(), state);
    }

    // Every view of one router file names the same copy, under the file's
    // name; a file of that name in another router folder has its own.
    void viewOnlyFetchesAreNeitherListedNorStored() {
        // Cleared first, so that the check at the end can tell whether a view-only fetch raised
        // it.
        store->setIsDownloadRecordChanged(false);
        const auto picture = entry("/mnt/ridirur/Share/p.jpg", "100");
        const auto first = store->makeDownlodFile(picture, false, false);
        QVERIFY(first);
        QVERIFY(first->pathInPhone().startsWith("/alice/onlineBrowserDir/"));
        QCOMPARE(first->pathInPhone().section('/', -1), QString("p.jpg"));
        QCOMPARE(first->fileStatus(), TransferState::Running);
        QVERIFY(!first->isSaveToDb());
        // The copy now exists on disk. A download to keep would be numbered at this point, but a
        // second view must find the same path again, with a resid of its own.
        touch(first->fullPathInPhone());

        const auto second = store->makeDownlodFile(picture, false, false);
        QCOMPARE(second->pathInPhone(), first->pathInPhone());
        QVERIFY(second->resid() != first->resid());
        const auto namesake =
            store->makeDownlodFile(entry("/mnt/ridirur/Other/p.jpg", "100"), false, false);
        QCOMPARE(namesake->pathInPhone().section('/', -1), QString("p.jpg"));
        // The last parts are equal, so the two paths can differ only in the folder above them.
        // Without that, viewing one p.jpg would show the bytes of the other.
        QVERIFY(namesake->pathInPhone() != first->pathInPhone());
        QVERIFY(store->downloadingArray().isEmpty());
        QVERIFY(!store->isDownloadRecordChanged());
        QCOMPARE(raw().count("DownloadRecord"), 0);
    }

    void noRecordsBeforeARouterWasSeen() {
        // The store from init() already knows a router, so it is closed, the phone is cleared and
        // the account signs in again with no router given before a new store is opened.
        store.reset();
        resetPhone();
        signIn("alice", QString());
        store = KivFileDb::open();
        QVERIFY(!store->makeDownlodFile(entry("/mnt/a.txt", "3"), false, true));
        QVERIFY(!store->makeUploadFile("/alice/download/a.txt", false, "/mnt/a.txt"));

        // A MAC that cannot be read now does not forget the router seen before.
        Env::sharedEnv().updateObject(kMac, SettingsKeys::kDiscoveryRouter);
        // The check has to run while the key is set, as this is when the store takes over the MAC.
        // Once the key is removed, a new record still gets that MAC from the store's memory.
        QVERIFY(store->checkIsRouterStatusChange());
        Env::sharedEnv().removeItemForKey(SettingsKeys::kDiscoveryRouter);
        const auto record = store->makeUploadFile("/alice/download/a.txt", false, "/mnt/a.txt");
        QVERIFY(record);
        QCOMPARE(record->macAddress(), kMac);
        // Uploads start out waiting, while the download factory hands out running records.
        QCOMPARE(record->fileStatus(), TransferState::Waiting);
    }

    void listFiltersKeepTheAccountsTransfers() {
        // Another account's path is dropped from the list without an error, so the caller gets no
        // sign of it.
        const auto outside = download("x.bin", 10);
        outside->setPathInPhone("/bob/download/x.bin");
        store->addOrUpdateDownloadingRecordToArray(outside);
        const auto prefixOnly = download("y.bin", 10);
        // The account's folder is compared as plain text, so "/alice/downloadX/y.bin" passes
        // because it begins with "/alice/download".
        prefixOnly->setPathInPhone("/alice/downloadX/y.bin"); // the folder is a text prefix
        store->addOrUpdateDownloadingRecordToArray(prefixOnly);
        QCOMPARE(store->downloadingArray(), QList<KivFileDownloadRecordPtr>({prefixOnly}));

        // An upload without a leading folder, such as this asset address or the album name
        // "Camera", cannot be tied to an account by its path and is listed. Only the path inside
        // another account's folder is left out.
        const auto asset =
            upload("assets-library://asset/asset.JPG?id=7&ext=JPG", 10); // in no folder
        const auto foreign = upload("/bob/download/z.bin", 10);
        const auto album = upload("Camera", 10);
        for (const auto& record : {asset, foreign, album})
            store->addUploadFileRecord(record);
        QCOMPARE(store->uploadingArray(), QList<KivFileUploadRecordPtr>({asset, album}));
        // The ignored one still has its row.
        QCOMPARE(raw().row("UploadRecord", foreign->resid()).value("name").toString(),
                 foreign->pathInPhone());
    }

    void finishingRuleMovesTransfersBetweenLists() {
        // A paused download whose bytes are all in is finished at its next save.
        const auto paused = download("p.bin", 50, 50);
        paused->setFileStatus(TransferState::Paused);
        // The listed object has 10 of 50 bytes and the saved one has all 50, with only the resid
        // in common. The update must judge the object it is given and take the listed one out by
        // resid.
        const auto listedCopy = download("p.bin", 50, 10);
        listedCopy->setResid(paused->resid());
        store->addDownloadRecord(listedCopy);
        store->updateDownloadRecord(paused);
        QCOMPARE(paused->fileStatus(), TransferState::Finished);
        QVERIFY(!listed(store->downloadingArray(), paused->resid()));
        QVERIFY(listed(store->finishDownloadArray(), paused->resid()));

        // The same transfer running again comes back and leaves the finished list.
        const auto again = download("p.bin", 60, 50);
        again->setResid(paused->resid());
        store->addOrUpdateDownloadingRecordToArray(again);
        QVERIFY(listed(store->downloadingArray(), paused->resid()));
        QVERIFY(!listed(store->finishDownloadArray(), paused->resid()));

        // Another object of a listed transfer refreshes the listed one.
        const auto refresh = download("p.bin", 60, 55);
        refresh->setResid(paused->resid());
        store->addOrUpdateDownloadingRecordToArray(refresh);
        // The list keeps the object it had and copies the new progress into it, 55 bytes here.
        // Whoever already holds that object sees the new numbers, which would stop if the list
        // swapped objects.
        QCOMPARE(store->getDownloadingRecordFromArray(paused->resid()), again);
        QCOMPARE(again->downloadedSize(), 55u);

        // Every byte counted over a phone file cleared away since: a resume
        // point, not a finished download.
        const auto lost = download("lost.bin", 50, 50);
        // The helper wrote 50 bytes, so removing them leaves a record that counts 50 of 50 with
        // nothing on disk. Finishing compares the phone file too, so the transfer stays running.
        QVERIFY(QFile::remove(lost->fullPathInPhone()));
        store->addDownloadRecord(lost);
        QCOMPARE(lost->fileStatus(), TransferState::Running);
        QVERIFY(listed(store->downloadingArray(), lost->resid()));

        // A folder is finished on its task's word, not by the sizes of its files.
        const auto folder = download("Folder", 50, 50);
        // The helper made a plain file under this name, which has to go before the record can
        // stand for a folder.
        QVERIFY(QFile::remove(folder->fullPathInPhone()));
        folder->setIsDir(1);
        store->addDownloadRecord(folder);
        QCOMPARE(folder->fileStatus(), TransferState::Running);
        folder->setFileStatus(TransferState::Finished);
        store->updateDownloadRecord(folder);
        QVERIFY(listed(store->finishDownloadArray(), folder->resid()));

        // Uploads need a size: an empty upload is never finished by the store,
        // and one its task marked failed stays failed.
        const auto empty = upload("/alice/download/e.txt", 0);
        empty->setFileStatus(TransferState::Failed);
        store->addUploadFileRecord(empty);
        store->updateUploadFileRecord(empty);
        QCOMPARE(empty->fileStatus(), TransferState::Failed);
        QVERIFY(listed(store->uploadingArray(), empty->resid()));
    }

    // Every byte counted finishes only a local file, whose last block the
    // router answered: a relayed file waits for its notice, a folder for its
    // task's end. Such a row stays unfinished, also when it is loaded again.
    void uploadsFinishOnlyWhenConfirmed_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("finished");
        // The four rows differ in one thing at a time. With all 10 bytes counted, mode 0 and no
        // folder is enough to finish; mode 1 or a folder needs the finished state to be set by the
        // task.
        QTest::newRow("local file, its last block answered")
            << 0 << false << int(TransferState::Running) << true;
        QTest::newRow("relayed file, its notice unanswered")
            << 1 << false << int(TransferState::Running) << false;
        QTest::newRow("folder, its task not at the end")
            << 0 << true << int(TransferState::Running) << false;
        QTest::newRow("relayed file its task finished")
            << 1 << false << int(TransferState::Finished) << true;
    }
    void uploadsFinishOnlyWhenConfirmed() {
        QFETCH(int, mode);
        QFETCH(bool, folder);
        QFETCH(int, state);
        QFETCH(bool, finished);
        const auto record = upload("/alice/download/whole.bin", 10);
        record->setIsRemoteMode(mode);
        record->setIsDir(folder ? 1 : 0);
        record->setFileStatus(state);
        // Added with 0 of 10 bytes, so it is the update after the last byte, not the add, that has
        // to decide.
        store->addUploadFileRecord(record);
        record->setUploadedSize(10);
        store->updateUploadFileRecord(record);
        QCOMPARE(listed(store->finishUploadArray(), record->resid()), finished);
        QCOMPARE(listed(store->uploadingArray(), record->resid()), !finished);
        // An unconfirmed upload keeps its own state in the row. If Finished were written here, the
        // next start would list it as done.
        QCOMPARE(raw().row("UploadRecord", record->resid()).value("fileStatus").toInt(),
                 finished ? int(TransferState::Finished) : state);
        if (mode == 0) {
            // The new store is opened before the assignment destroys the old one. It has only the
            // database to go by, so its lists show whether the row alone leads to the same
            // decision; the record is therefore looked up by resid.
            store = KivFileDb::open();
            QCOMPARE(listed(store->finishUploadArray(), record->resid()), finished);
            QCOMPARE(listed(store->uploadingArray(), record->resid()), !finished);
        }
    }

    void writesSetTheirFlagsAndRows() {
        // Both flags start cleared and are cleared again between steps, because they stay set
        // until someone resets them and would otherwise hide which call raised them.
        store->setIsDownloadRecordChanged(false);
        store->setIsUploadRecordChanged(false);

        const auto up = upload("/alice/download/u.bin", 100);
        store->addUploadFileRecord(up);
        // Adding an upload does not raise its flag; only the update does. For downloads the add
        // raises it already, as checked further down.
        QVERIFY(!store->isUploadRecordChanged());
        QVERIFY(raw().row("UploadRecord", up->resid()).value("server_ip").isNull());
        up->setUploadedSize(40);
        // The address is not known when the row is inserted, so the update has to write this
        // column along with the progress.
        up->setUpload_ip("10.1.1.1:80");
        store->updateUploadFileRecord(up);
        QVERIFY(store->isUploadRecordChanged());
        QCOMPARE(raw().row("UploadRecord", up->resid()).value("server_ip").toString(),
                 QString("10.1.1.1:80"));

        // A record that describes a listed transfer but is another object
        // deletes nothing.
        const auto down = download("d.bin", 100);
        store->addDownloadRecord(down);
        QVERIFY(store->isDownloadRecordChanged());
        store->setIsDownloadRecordChanged(false);
        // It has the same resid and path but is a different object. Deletion goes by the object,
        // so the list, the row and the flag all stay as they were.
        const auto lookalike = download("d.bin", 100);
        lookalike->setResid(down->resid());
        store->deleteDownloadFileRecord(lookalike);
        QVERIFY(!store->isDownloadRecordChanged());
        QVERIFY(listed(store->downloadingArray(), down->resid()));
        QVERIFY(!raw().row("DownloadRecord", down->resid()).isEmpty());

        store->deleteDownloadFileRecord(down);
        QVERIFY(store->isDownloadRecordChanged());
        QVERIFY(store->downloadingArray().isEmpty());
        QVERIFY(raw().row("DownloadRecord", down->resid()).isEmpty());

        // An album backup upload is never inserted: its finished save lists it
        // but writes no row.
        const auto backup = upload("assets-library://asset/asset.JPG?id=9&ext=JPG", 10, 10);
        // The record was never added, and with 10 of 10 bytes its first update finishes it. An
        // update changes an existing row and does not insert one, so the entry lives in the list
        // only, though the flag still tells the views to refresh.
        store->setIsUploadRecordChanged(false);
        store->updateUploadFileRecord(backup);
        QVERIFY(listed(store->finishUploadArray(), backup->resid()));
        QVERIFY(store->isUploadRecordChanged());
        QVERIFY(raw().row("UploadRecord", backup->resid()).isEmpty());
    }

    void aDeletedTransferStaysDeleted() {
        const auto record = download("gone.bin", 100, 20);
        store->addDownloadRecord(record);
        // The deletion takes the record out of the store, but the shared pointer lives on, as it
        // does in a task that has not yet stopped.
        store->deleteDownloadFileRecord(record);

        // Its task unwinds and saves it once more, finished.
        record->setDownloadedSize(100);
        store->updateDownloadRecord(record);
        // Both lists are checked, since a late save could bring the record back as finished or as
        // running. The missing row shows that the save does not insert one either.
        QVERIFY(!listed(store->finishDownloadArray(), record->resid()));
        QVERIFY(store->downloadingArray().isEmpty());
        QVERIFY(raw().row("DownloadRecord", record->resid()).isEmpty());

        const auto up = upload("/alice/download/gone.txt", 10, 3);
        store->addUploadFileRecord(up);
        store->deleteUploadFileRecord(up);
        // All 10 bytes are now counted on a local file, which would finish a known upload. For a
        // deleted one it must not create a finished entry.
        up->setUploadedSize(10);
        store->updateUploadFileRecord(up);
        QVERIFY(store->finishUploadArray().isEmpty());
    }

    void finishedDownloadsAreDeletedByTheirEntry_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the listed entry") << "listed";
        QTest::newRow("an entry with its resid") << "resid";
        QTest::newRow("a picker entry with its phone path") << "phone path";
    }
    void finishedDownloadsAreDeletedByTheirEntry() {
        QFETCH(QString, how);
        // Both are complete, with their bytes on disk, so adding them puts them straight on the
        // finished list. The second one shows that a deletion takes no more than the entry asked
        // for.
        const auto done = download("f.bin", 5, 5);
        const auto other = download("g.bin", 5, 5);
        store->addDownloadRecord(done);
        store->addDownloadRecord(other);
        // This is the very entry the list holds. The other two cases replace it with a new object,
        // which can be matched only by its resid or, when that is left empty, by its phone path.
        KivLocalFilePtr entry = store->getFinishDownloadRecord(done->resid());
        if (how != "listed") {
            entry = std::make_shared<KivLocalFile>();
            entry->fileShortName = "f.bin";
            entry->filePhonePath = done->pathInPhone();
            if (how == "resid")
                entry->resid = done->resid();
        }
        store->deleteDownloadFileInfo(entry);

        QVERIFY(!listed(store->finishDownloadArray(), done->resid()));
        QVERIFY(listed(store->finishDownloadArray(), other->resid()));
        QVERIFY(raw().row("DownloadRecord", done->resid()).isEmpty());
        QVERIFY(!raw().row("DownloadRecord", other->resid()).isEmpty());

        // Finished uploads go only by their very entry.
        const auto up = upload("/alice/download/u.bin", 5, 5);
        store->updateUploadFileRecord(up);
        // The copy has every field of the listed entry, the resid included, and still deletes
        // nothing. Finished uploads are compared by object, unlike the downloads above.
        auto lookalike = std::make_shared<KivLocalFile>(*store->getFinishUploadRecord(up->resid()));
        store->deleteUploadFileInfo(lookalike);
        QVERIFY(listed(store->finishUploadArray(), up->resid()));
    }

    void sortingOrdersNewestFirst() {
        // No end date is set for this one or for laterStart, so they are ordered by their begin
        // dates, below the records that have ended.
        const auto running = download("r.bin", 10);
        running->setBeginDate("2024-05-02 10:00:00");
        const auto older = download("o.bin", 10);
        older->setBeginDate("2024-05-01 09:00:00");
        older->setEndDate("2024-05-01 09:30:00");
        const auto newer = download("n.bin", 10);
        // It began an hour before the older one but ended two days later, so its first place shows
        // that the end date decides, not the begin date.
        newer->setBeginDate("2024-05-01 08:00:00");
        newer->setEndDate("2024-05-03 09:30:00");
        const auto laterStart = download("l.bin", 10);
        laterStart->setBeginDate("2024-05-04 10:00:00");
        for (const auto& record : {running, older, newer, laterStart})
            store->addOrUpdateDownloadingRecordToArray(record);
        // Cleared after the adds, so that only the sort could raise it again.
        store->setIsDownloadRecordChanged(false);

        store->sortAllDownloadRecords();
        // The sort call may return before the new order is in place, so the list is read only
        // after the jobs have ended.
        platform::waitForBackgroundJobs();
        // Ended records come first, 05-03 before 05-01, followed by those without an end, begun
        // 05-04 before 05-02. Sorting changes the order and no record, so the flag stays clear.
        QCOMPARE(store->downloadingArray(),
                 QList<KivFileDownloadRecordPtr>({newer, older, laterStart, running}));
        QVERIFY(!store->isDownloadRecordChanged());
    }

    void workersAddingDuringASortLoseNothing() {
        constexpr int kWorkers = 4;
        constexpr int kEach = 150;
        std::atomic<int> finishedWorkers{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w) {
            // The counter and the store are shared by reference, but w is copied, because the loop
            // changes it while the threads run.
            workers.emplace_back([&, w] {
                for (int i = 0; i < kEach; ++i) {
                    // The worker number and the index make each name unique, and with nothing done
                    // no phone file is written.
                    const auto record = download(QString("w%1-%2.bin").arg(w).arg(i), 10);
                    record->setBeginDate(KivFileUtils::currDatatime());
                    store->addOrUpdateDownloadingRecordToArray(record);
                }
                ++finishedWorkers;
            });
        }
        // Sorts are started for as long as records come in. A sort that copied the list, ordered
        // the copy and put it back would drop whatever was added in between.
        while (finishedWorkers.load() < kWorkers) {
            store->sortAllDownloadRecords();
            store->sortAllUploadRecords();
        }
        // The counter only says that the loops are done. The threads must still be joined, since
        // destroying a joinable std::thread ends the program.
        for (auto& worker : workers)
            worker.join();
        store->sortAllDownloadRecords();
        platform::waitForBackgroundJobs();
        // Four workers with 150 records each make 600. A lost record gives less, and one put back
        // twice gives more.
        QCOMPARE(store->downloadingArray().size(), kWorkers * kEach);
    }
};

VUZ_TEST_MAIN(TestTransferStore)
#include "tst_TransferStore.moc"
