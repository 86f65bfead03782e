#include "support/TestMain.h"

#include "DownloadTestKit.h"
#include "StoreTestKit.h"
#include "core/LogCapture.h"
#include "sim/SimCodes.h"
#include "sim/SimValues.h"
#include "transfer/KivDownloadFolderItem.h"
#include "transfer/TransferPaths.h"
#include "transfer/TransferState.h"

#include <QDirIterator>

using namespace dltest;
using Kind = sim::BlockFault::Kind;

// Folder downloads: the walk of the router's listings (locally and through
// the relay), the tree rebuilt on the phone, the record's state, size and
// resume point, and listings a router should never send.
class TestFolderDownload : public QObject {
    Q_OBJECT

    Phone phone;
    const QString root = kShare + "/Folder";
    // Listings the router answers instead of its disk's, by router path.
    std::shared_ptr<QMap<QString, sim::SimAnswer>> listings =
        std::make_shared<QMap<QString, sim::SimAnswer>>();
    // While set, every folder under the root lists one folder more inside it.
    std::shared_ptr<std::atomic<bool>> endless = std::make_shared<std::atomic<bool>>(false);

    // Folder/d.bin, c.bin, b.bin, a.bin (listed in that order: by name,
    // descending), Folder/Sub/e.bin, an empty file and an empty folder.
    QMap<QString, QByteArray> putTree(qint64 fileSize) {
        QMap<QString, QByteArray> files;
        quint32 seed = 1;
        for (const QString name : {"/d.bin", "/c.bin", "/b.bin", "/a.bin", "/Sub/e.bin"})
            files.insert(name, phone.putFile(root + name, fileSize, seed++));
        files.insert("/Sub/zero.bin", phone.putFile(root + "/Sub/zero.bin", 0));
        phone.putFolder(root + "/Sub/Empty");
        return files;
    }
    static qint64 total(const QMap<QString, QByteArray>& files) {
        qint64 sum = 0;
        for (const QByteArray& data : files)
            sum += data.size();
        return sum;
    }

    KivFileDownloadRecordPtr folderRecord(const QString& size) {
        return Phone::record(Phone::entry(root, size, true));
    }

    // An entry of a listing: files of 1000 bytes, folders without a size.
    static QVariant listed(const QString& path, bool folder = false) {
        return QVariantMap{
            {"path", path}, {"size", folder ? "-1" : "1000"}, {"isdir", folder ? "1" : "0"}};
    }
    // The router lists the downloaded folder so instead of what its disk holds.
    void listRootAs(const QVariantList& items) {
        std::lock_guard guard(phone.sim.stateLock());
        listings->insert(root, sim::SimAnswer::ok({{"list", items}}));
    }

    // Data-server lookups of the relay.
    qsizetype lookups() { return phone.sim.log().withPath(sim::BlockPaths::kLookup).size(); }

    // Router paths of the files whose blocks were asked for, once each, in order.
    QStringList filesAsked() {
        QStringList paths;
        for (const auto& r : phone.sent("download"))
            paths.append(r.json().value("path").toString());
        for (const auto& r : phone.sent("download_file_info"))
            paths.append(r.json().value("message").toMap().value("path").toString());
        paths.removeDuplicates();
        return paths;
    }

    void checkEqual(const KivFileDownloadRecordPtr& record,
                    const QMap<QString, QByteArray>& files) {
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QVERIFY2(sha256(fileBytes(record->fullPathInPhone() + it.key())) == sha256(it.value()),
                     qPrintable(it.key()));
    }

    // Every file and folder under the local folder, relative to it.
    static QStringList localTree(const QString& folder) {
        QStringList found;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next().mid(folder.size()));
        found.sort();
        return found;
    }

    // Each case starts from an empty download folder of the account.
    void signIn(bool remote) {
        if (remote) {
            phone.reset();
            vuztest::signInRemote(phone.sim, kCloudAccount, kWithFolders);
        }
        QDir(appFolderJoin(Env::sharedEnv().getUserDownloadFolderComponent())).removeRecursively();
    }

private slots:
    void initTestCase() {
        QVERIFY(phone.start());
        std::lock_guard guard(phone.sim.stateLock());
        sim::SimRouter& router = phone.sim.router();
        const auto disk = sim::SimDisk::of(router);
        router.setCommand(
            sim::RouterService::File, "filelist",
            [disk, &router, listings = listings, endless = endless,
             root = root](const sim::SimCall& call) {
                const QString path = sim::textOf(call.body.value("path"));
                if (listings->contains(path))
                    return listings->value(path);
                if (endless->load() && path.startsWith(root))
                    return sim::SimAnswer::ok(
                        {{"list", QVariantList{QVariantMap{
                                      {"path", path + "/d"}, {"size", "-1"}, {"isdir", "1"}}}}});
                return disk->run(call, router.fileEntry)
                    .value_or(
                        sim::SimAnswer::error(QString::fromLatin1(sim::code::kUnknownCommand)));
            });
    }
    void init() {
        phone.reset();
        vuztest::signInLocal(phone.sim, kWithFolders);
        signIn(false);
        phone.sim.setCompressedRelayCommands({"filelist"});
        std::lock_guard guard(phone.sim.stateLock());
        listings->clear();
        endless->store(false);
        QDir(phone.hostPath(root)).removeRecursively();
    }

    void fetchesTheWholeTree_data() {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("withSize");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("local, listed without size") << false << false << false;
        QTest::newRow("local, with size") << false << true << false;
        QTest::newRow("relay, compressed listings, without size") << true << false << true;
        QTest::newRow("relay, sealed listings, with size") << true << true << false;
    }
    void fetchesTheWholeTree() {
        QFETCH(bool, remote);
        QFETCH(bool, withSize);
        QFETCH(bool, compressed);
        signIn(remote);
        phone.sim.setCompressedRelayCommands(compressed ? QSet<QString>{"filelist"}
                                                        : QSet<QString>{});
        const auto files = putTree(100000);
        const auto record = folderRecord(withSize ? QString::number(total(files)) : "-1");
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));

        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(qint64(record->fileSize()), total(files));
        QCOMPARE(record->downloadedSize(), record->fileSize());
        QCOMPARE(record->downloadingFilePathInRouter(), QString());
        QVERIFY(!record->endDate().isEmpty());
        checkEqual(record, files);
        QVERIFY(QFileInfo(record->fullPathInPhone() + "/Sub/Empty").isDir());
        // One listing per folder, the whole folder by name, descending.
        const auto lists = phone.sent("filelist");
        QCOMPARE(lists.size(), 3);
        for (const auto& r : lists) {
            const QVariantMap asked = remote ? r.json().value("message").toMap() : r.json();
            QCOMPARE(asked.value("by").toString(), QString("name"));
            QCOMPARE(asked.value("order").toString(), QString("desc"));
            QVERIFY(!asked.contains("limit") && !asked.contains("offset"));
        }
        QCOMPARE(filesAsked().mid(0, 4), (QStringList{root + "/Sub/e.bin", root + "/d.bin",
                                                      root + "/c.bin", root + "/b.bin"}));
        if (remote) { // every file with bytes asks for its own data server
            QCOMPARE(phone.sent("download_file_info").size(), 5);
            QCOMPARE(lookups(), 5);
        }
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        QCOMPARE(raw.row("DownloadRecord", record->resid()).value("fileStatus").toInt(),
                 TransferState::Finished);
    }

    // Listed with size 1 (as a size the router did not give is stored): the
    // tree is counted first, and a tree without files is done at size 0.
    void onlyEmptyFoldersAreDoneAtSizeZero() {
        phone.putFolder(root + "/A/B");
        phone.putFolder(root + "/C");
        const auto record = folderRecord("1");
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(record->fileSize(), quint64(0));
        QCOMPARE(record->downloadedSize(), quint64(0));
        QCOMPARE(localTree(record->fullPathInPhone()), (QStringList{"/A", "/A/B", "/C"}));
    }

    void recordsNotWaitingOrRunningAreLeftAlone_data() {
        QTest::addColumn<int>("state");
        QTest::newRow("finished") << TransferState::Finished;
        QTest::newRow("failed") << TransferState::Failed;
        QTest::newRow("paused") << TransferState::Paused;
    }
    void recordsNotWaitingOrRunningAreLeftAlone() {
        QFETCH(int, state);
        putTree(1000);
        const auto record = folderRecord("-1");
        record->setFileStatus(state);
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));
        QCOMPARE(phone.sim.log().count(), 0);
        QCOMPARE(record->fileStatus(), state);
        QCOMPARE(record->fileSize(), quint64(1));
        QVERIFY(record->endDate().isEmpty());
    }

    // A phone folder of the same name is never this download's: not the
    // folder of another router folder of that name, not that of this folder
    // downloaded before its files changed (without shrinking), not one made
    // on the phone. The download takes a free name, as a file does, and
    // fetches every file; the other folder stays as it was.
    void neverMergesIntoAnotherLocalFolder_data() {
        QTest::addColumn<QString>("before"); // what made the phone folder of that name
        QTest::newRow("another router folder of that name") << "other";
        QTest::newRow("this folder, before its files changed") << "changed";
        QTest::newRow("a folder made on the phone") << "phone";
    }
    void neverMergesIntoAnotherLocalFolder() {
        QFETCH(QString, before);
        const QString other = kShare + "/Other/Folder";
        QMap<QString, QByteArray> files;
        QString earlierLocal;
        QMap<QString, QByteArray> earlierBytes;
        if (before == "phone") {
            files = putTree(100000);
            earlierLocal =
                appFolderJoin(Env::sharedEnv().getUserDownloadFolderComponent()) + "/Folder";
            for (const QString name : {"/d.bin", "/c.bin", "/Sub/e.bin"}) {
                earlierBytes.insert(name, QByteArray(100000, 'k'));
                QDir().mkpath(QFileInfo(earlierLocal + name).absolutePath());
                QFile f(earlierLocal + name);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(earlierBytes.value(name));
            }
        } else {
            // The earlier download's files, of the sizes the new one lists.
            const QString earlierRoot = before == "other" ? other : root;
            for (const QString name : {"/d.bin", "/c.bin", "/Sub/e.bin"})
                earlierBytes.insert(name, phone.putFile(earlierRoot + name, 100000, 90));
            const auto earlier = Phone::record(Phone::entry(earlierRoot, "-1", true));
            Phone::run(KivDownloadFolderItem::initWithDownloadRecord(earlier));
            QCOMPARE(earlier->fileStatus(), TransferState::Finished);
            earlierLocal = earlier->fullPathInPhone();
            // Changed without shrinking: the same sizes, other bytes; one grows.
            files = putTree(100000);
            files.insert("/a.bin", phone.putFile(root + "/a.bin", 100500, 91));
            phone.sim.log().clear();
        }
        const auto record = folderRecord("-1");
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));

        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(QFileInfo(record->fullPathInPhone()).fileName(), QString("Folder_0"));
        checkEqual(record, files);
        QCOMPARE(filesAsked().size(), 5); // every file with bytes
        for (auto it = earlierBytes.cbegin(); it != earlierBytes.cend(); ++it)
            QCOMPARE(fileBytes(earlierLocal + it.key()), it.value());
    }

    // A block of the third file fails for good: the folder fails, the files
    // after it are not fetched and it stays the resume point; a new task
    // skips the finished files and ends with every file equal to the router's.
    void failsAtTheThirdFileThenResumes_data() {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<qint64>("resumeOffset");
        QTest::newRow("local") << false << qint64(150000) << qint64(65536);
        QTest::newRow("relay") << true << qint64(600000) << qint64(524288);
    }
    void failsAtTheThirdFileThenResumes() {
        QFETCH(bool, remote);
        QFETCH(qint64, fileSize);
        QFETCH(qint64, resumeOffset);
        signIn(remote);
        const auto files = putTree(fileSize);
        const QString third = root + "/c.bin"; // after Sub/e.bin and d.bin
        {
            auto fault = sim::BlockFault::of(Kind::Status, remote ? 5 : 1);
            fault.routerPath = third;
            std::lock_guard guard(phone.sim.stateLock());
            if (remote)
                phone.sim.blocks().setRelayFault(2, fault);
            else
                phone.sim.blocks().setLocalFault(2, fault);
        }
        const auto record = folderRecord("-1");
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));

        QCOMPARE(record->fileStatus(), TransferState::Failed);
        QCOMPARE(filesAsked(), (QStringList{root + "/Sub/e.bin", root + "/d.bin", third}));
        QCOMPARE(record->downloadingFilePathInRouter(), third);
        QCOMPARE(qint64(record->downloadingFileOffset()), resumeOffset);
        QCOMPARE(qint64(record->downloadedSize()), 2 * fileSize);
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        QCOMPARE(raw.row("DownloadRecord", record->resid()).value("fileStatus").toInt(),
                 TransferState::Failed);

        // Meanwhile a file fetched whole before shrinks on the router: its
        // phone copy, of another size now, is fetched again.
        auto changed = files;
        changed.insert("/Sub/e.bin", phone.putFile(root + "/Sub/e.bin", fileSize - 1000, 77));
        phone.sim.log().clear();
        record->setFileStatus(TransferState::Waiting); // the transfer list's resume
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        checkEqual(record, changed);
        QCOMPARE(filesAsked().first(), root + "/Sub/e.bin");
        QCOMPARE(filesAsked().at(1), third);
        QVERIFY(!filesAsked().contains(root + "/d.bin"));
        if (!remote) { // the relay starts the file over rather than trust its bytes
            QStringList offsetsOfThird;
            for (const auto& r : phone.sent("download"))
                if (r.json().value("path").toString() == third)
                    offsetsOfThird.append(r.json().value("offset").toString());
            QCOMPARE(offsetsOfThird.value(0), QString::number(resumeOffset));
        }
    }

    // The resumed file must not take over the data server of a file fetched
    // before it in the same task (here d.bin, gone from the phone since).
    void noFileInheritsAnotherFilesDataServer() {
        signIn(true);
        const auto files = putTree(600000);
        const QString third = root + "/c.bin";
        {
            auto fault = sim::BlockFault::of(Kind::Status, 5);
            fault.routerPath = third;
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.blocks().setRelayFault(2, fault);
        }
        const auto record = folderRecord("-1");
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));
        QCOMPARE(record->fileStatus(), TransferState::Failed);
        QVERIFY(QFile::remove(record->fullPathInPhone() + "/d.bin"));

        phone.sim.log().clear();
        record->setFileStatus(TransferState::Waiting);
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        checkEqual(record, files);
        QCOMPARE(filesAsked().mid(0, 2), (QStringList{root + "/d.bin", third}));
        QCOMPARE(phone.sent("download_file_info").size(), 4); // d, c, b, a
        QCOMPARE(lookups(), 4);
    }

    // Entries outside the folder listed, or naming "", "." or ".." on the way,
    // are passed over: nothing is fetched for them, nothing is written
    // outside the local folder, and the folder itself is not walked again.
    void entriesOutsideTheFolderArePassedOver() {
        const QByteArray ok = phone.putFile(root + "/ok.bin", 1000);
        phone.putFile(kShare + "/outside.bin", 1000);
        phone.putFile(kShare + "/FolderX/y.bin", 1000);
        listRootAs({
            listed(root + "/../outside.bin"),
            listed(kShare + "/outside.bin"),
            listed(kShare + "/FolderX/y.bin"),
            listed(root, true),
            listed(root + "/", true),
            listed(root + "/./x", true),
            listed(root + "//ok.bin"),
            listed(root + "/a/../../outside.bin"),
            listed(root + "/ok.bin"),
            QVariant("not an entry"),
        });
        const QString downloads = appFolderJoin(Env::sharedEnv().getUserDownloadFolderComponent());
        const QStringList before = localTree(downloads);
        const auto record = folderRecord("-1");
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));

        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(filesAsked(), QStringList{root + "/ok.bin"});
        QCOMPARE(phone.sent("filelist").size(), 1);
        QCOMPARE(fileBytes(record->fullPathInPhone() + "/ok.bin"), ok);
        QStringList after = localTree(downloads);
        for (const QString& old : before)
            after.removeOne(old);
        QCOMPARE(after, (QStringList{"/Folder", "/Folder/ok.bin"}));
    }

    // A listing that fails at the top: nothing is fetched and the size the
    // router did not give is back to 1. One that fails below: the rest is
    // fetched, but the folder cannot end done. Either way no task is left to
    // move the record: it ends failed rather than waiting or running for good.
    void failedListings_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>(
            "fault"); // 0 status 500, 1 error code, 2 no "list", 3 "list" no array
        QTest::addColumn<bool>("withSize");
        QTest::addColumn<int>("filesFetched");
        QTest::newRow("top: status 500") << "" << 0 << false << 0;
        QTest::newRow("top: only an error code") << "" << 1 << false << 0;
        QTest::newRow("top: no list") << "" << 2 << false << 0;
        QTest::newRow("top: list no array") << "" << 3 << false << 0;
        QTest::newRow("top, with size: status 500") << "" << 0 << true << 0;
        QTest::newRow("sub-folder, with size: no list") << "/Sub" << 2 << true << 4;
        QTest::newRow("sub-folder, without size: no list") << "/Sub" << 2 << false << 0;
    }
    void failedListings() {
        QFETCH(QString, where);
        QFETCH(int, fault);
        QFETCH(bool, withSize);
        QFETCH(int, filesFetched);
        const auto files = putTree(1000);
        sim::SimAnswer answer;
        switch (fault) {
        case 0:
            answer = sim::SimAnswer::error(QString::fromLatin1(sim::code::kBadFileRequest));
            answer.httpStatus = 500;
            break;
        case 1:
            answer = sim::SimAnswer::error(QString::fromLatin1(sim::code::kFileNotFound));
            break;
        case 2:
            answer = sim::SimAnswer::ok({{"task_id", "1"}});
            break;
        default:
            answer = sim::SimAnswer::ok({{"list", "none"}});
        }
        {
            std::lock_guard guard(phone.sim.stateLock());
            listings->insert(root + where, answer);
        }
        const auto record = folderRecord(withSize ? QString::number(total(files)) : "-1");
        const quint64 sizeBefore = record->fileSize();
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));

        QCOMPARE(record->fileStatus(), TransferState::Failed);
        QCOMPARE(record->fileSize(), sizeBefore);
        QCOMPARE(filesAsked().size(), filesFetched);
        QVERIFY(!record->endDate().isEmpty());
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        const QVariantMap row = raw.row("DownloadRecord", record->resid());
        QCOMPARE(row.value("fileStatus").toInt(), TransferState::Failed);
        QCOMPARE(row.value("fileSize").toULongLong(), sizeBefore);
    }

    // The walk takes so many folder levels and entries and no more: a router
    // that lists folders inside folders without end, or more entries than a
    // download takes, fails the folder with a log line.
    void walkBounds_data() {
        QTest::addColumn<QByteArray>("depthLimit");   // VUZ_MAX_FOLDER_DEPTH; empty: built in
        QTest::addColumn<QByteArray>("entriesLimit"); // VUZ_MAX_FOLDER_ENTRIES
        QTest::addColumn<QStringList>("tree");        // files under the root; empty: endless
        QTest::addColumn<bool>("done");
        QTest::newRow("endless nesting stops at the built-in depth")
            << QByteArray() << QByteArray() << QStringList() << false;
        QTest::newRow("as deep as allowed")
            << QByteArray("2") << QByteArray() << QStringList{"/a/b/f.bin", "/g.bin"} << true;
        QTest::newRow("a level deeper")
            << QByteArray("2") << QByteArray() << QStringList{"/a/b/c/f.bin", "/g.bin"} << false;
        QTest::newRow("as many entries as allowed")
            << QByteArray() << QByteArray("4") << QStringList{"/1", "/2", "/3", "/4"} << true;
        QTest::newRow("an entry more")
            << QByteArray() << QByteArray("4") << QStringList{"/1", "/2", "/3", "/S/4"} << false;
    }
    void walkBounds() {
        QFETCH(QByteArray, depthLimit);
        QFETCH(QByteArray, entriesLimit);
        QFETCH(QStringList, tree);
        QFETCH(bool, done);
        QMap<QString, QByteArray> files;
        for (const QString& name : tree)
            files.insert(name, phone.putFile(root + name, 1000));
        endless->store(tree.isEmpty());
        if (!depthLimit.isEmpty())
            qputenv("VUZ_MAX_FOLDER_DEPTH", depthLimit);
        if (!entriesLimit.isEmpty())
            qputenv("VUZ_MAX_FOLDER_ENTRIES", entriesLimit);
        const auto record = folderRecord("-1");
        LogCapture log;
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));
        qunsetenv("VUZ_MAX_FOLDER_DEPTH");
        qunsetenv("VUZ_MAX_FOLDER_ENTRIES");

        QCOMPARE(record->fileStatus(), done ? TransferState::Finished : TransferState::Failed);
        const QStringList lines = log.lines();
        const bool refused = std::any_of(lines.cbegin(), lines.cend(), [](const QString& l) {
            return l.contains("folder download of") && l.contains("refused");
        });
        QCOMPARE(refused, !done);
        if (tree.isEmpty()) // the folder itself and 64 levels below it
            QCOMPARE(phone.sent("filelist").size(), 65);
        if (done)
            checkEqual(record, files);
        else // without a size nothing is fetched before the walk is whole
            QVERIFY(filesAsked().isEmpty());
    }

    // A name the phone cannot make (longer than a file name may be) is passed
    // over: every other file is fetched, and the folder ends incomplete.
    void unwritableNamesArePassedOver_data() {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("withSize");
        QTest::newRow("local, without size") << false << false;
        QTest::newRow("local, with size") << false << true;
        QTest::newRow("relay, with size") << true << true;
    }
    void unwritableNamesArePassedOver() {
        QFETCH(bool, remote);
        QFETCH(bool, withSize);
        signIn(remote);
        const QByteArray first = phone.putFile(root + "/z.bin", 1000, 1);
        const QByteArray last = phone.putFile(root + "/a.bin", 1000, 2);
        const QString longName = QString(300, u'n');
        listRootAs({
            listed(root + "/z.bin"),
            listed(root + "/" + longName + ".bin"),
            listed(root + "/" + longName, true),
            listed(root + "/a.bin"),
        });
        const auto record = folderRecord(withSize ? "3000" : "-1");
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));

        QCOMPARE(record->fileStatus(), TransferState::Failed);
        QCOMPARE(filesAsked(), (QStringList{root + "/z.bin", root + "/a.bin"}));
        QCOMPARE(phone.sent("filelist").size(), 1);
        QCOMPARE(fileBytes(record->fullPathInPhone() + "/z.bin"), first);
        QCOMPARE(fileBytes(record->fullPathInPhone() + "/a.bin"), last);
        QCOMPARE(record->downloadedSize(), quint64(2000));
    }

    // A file the router lists without a size (none, "-1", a text) can never
    // be seen complete: it is not fetched, no phone file stands for it, and
    // the folder ends failed rather than never; its size, counted as one
    // byte where the router gave the folder none, keeps the folder from
    // reading complete.
    void fileWithoutSizeEndsIncomplete_data() {
        QTest::addColumn<bool>("withSize");
        QTest::addColumn<QVariant>("size"); // invalid: the entry has no "size"
        QTest::addColumn<qint64>("folderSize");
        QTest::newRow("folder without size, size -1") << false << QVariant("-1") << qint64(1001);
        QTest::newRow("folder without size, no size") << false << QVariant() << qint64(1001);
        QTest::newRow("folder without size, size abc") << false << QVariant("abc") << qint64(1001);
        QTest::newRow("folder with size, size -1") << true << QVariant("-1") << qint64(2000);
        QTest::newRow("folder with size, size empty") << true << QVariant("") << qint64(2000);
        QTest::newRow("folder with size, size 12abc") << true << QVariant("12abc") << qint64(2000);
    }
    void fileWithoutSizeEndsIncomplete() {
        QFETCH(bool, withSize);
        QFETCH(QVariant, size);
        QFETCH(qint64, folderSize);
        const QByteArray ok = phone.putFile(root + "/ok.bin", 1000);
        phone.putFile(root + "/nosize.bin", 1000);
        QVariantMap unsized{{"path", root + "/nosize.bin"}, {"isdir", "0"}};
        if (size.isValid())
            unsized.insert("size", size);
        listRootAs({unsized, listed(root + "/ok.bin")});
        const auto record = folderRecord(withSize ? QString::number(folderSize) : "-1");
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));
        QCOMPARE(record->fileStatus(), TransferState::Failed);
        QCOMPARE(qint64(record->fileSize()), folderSize);
        QCOMPARE(record->downloadedSize(), quint64(1000));
        QCOMPARE(filesAsked(), QStringList{root + "/ok.bin"});
        QCOMPARE(fileBytes(record->fullPathInPhone() + "/ok.bin"), ok);
        QVERIFY(!QFileInfo::exists(record->fullPathInPhone() + "/nosize.bin"));
    }

    // An entry whose name holds bytes that are no UTF-8 cannot be named back
    // to the router: it alone is passed over, on every road, and the folder
    // ends failed with the rest fetched. A name that holds U+FFFD itself is
    // an ordinary name.
    void anEntryWhoseNameIsNoUtf8IsPassedOver_data() {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("local") << false << false;
        QTest::newRow("relay, sealed listing") << true << false;
        QTest::newRow("relay, compressed listing") << true << true;
    }
    void anEntryWhoseNameIsNoUtf8IsPassedOver() {
        QFETCH(bool, remote);
        QFETCH(bool, compressed);
        signIn(remote);
        phone.sim.setCompressedRelayCommands(compressed ? QSet<QString>{"filelist"}
                                                        : QSet<QString>{});
        const QString replacement = root + QString::fromUtf8("/ok\xef\xbf\xbd.bin");
        QMap<QString, QByteArray> files{
            {"/z.bin", phone.putFile(root + "/z.bin", 1000, 1)},
            {replacement.mid(root.size()), phone.putFile(replacement, 1000, 2)}};
        // Written out by hand: a JSON writer would not let the stray bytes through.
        const auto item = [](const QByteArray& path, const char* size,
                             const char* isdir) -> QByteArray {
            return "{\"path\":\"" + path + "\",\"size\":\"" + size + "\",\"isdir\":\"" + isdir +
                   "\"}";
        };
        const QByteArray top = root.toUtf8();
        const QByteArray listing =
            "{\"error_code\":\"0\",\"list\":[" + item(top + "/z.bin", "1000", "0") + ',' +
            item(top + "/bad\xff.bin", "1000", "0") + ',' + item(top + "/Bad\xc0\xaf", "-1", "1") +
            ',' + item(replacement.toUtf8(), "1000", "0") + "]}";
        {
            std::lock_guard guard(phone.sim.stateLock());
            listings->insert(root, sim::SimAnswer::bytes(listing, "application/json"));
        }
        const auto record = folderRecord("-1");
        LogCapture log;
        Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));

        QCOMPARE(record->fileStatus(), TransferState::Failed);
        QCOMPARE(filesAsked(), (QStringList{root + "/z.bin", replacement}));
        QCOMPARE(phone.sent("filelist").size(), 1);
        checkEqual(record, files);
        QCOMPARE(localTree(record->fullPathInPhone()), QStringList(files.keys()));
        QCOMPARE(log.lines().filter("its name is no UTF-8").size(), 2);
    }
};

VUZ_TEST_MAIN(TestFolderDownload)
#include "tst_FolderDownload.moc"
