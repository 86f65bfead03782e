#include "support/TestMain.h"

#include "StoreTestKit.h"
#include "UploadTestKit.h"
#include "core/KivFileUtils.h"
#include "transfer/TransferState.h"

#include <QTemporaryDir>

using namespace uptest;
using Kind = sim::UploadFault::Kind;

// Folder and album uploads: the walk and the sizing over the same files, the
// paths each file gets on the router, the per-file resume map, pausing,
// giving up, and photo albums.
class TestFolderUpload : public QObject {
    Q_OBJECT

    Phone phone;
    QTemporaryDir photos;
    static constexpr int kWait = 20000;

    // The phone folder "name" in the account's download folder, with the
    // files given by relative path; its phone path.
    QString putFolder(const QString& name, const QList<QPair<QString, QByteArray>>& files) {
        QString folder = Env::sharedEnv().getUserDownloadFolderComponent() + u'/' + name;
        QDir().mkpath(fullPhonePath(folder));
        for (const auto& [path, data] : files)
            putPhoneFile(name + u'/' + path, data);
        return folder;
    }
    QStringList targetsSent() {
        QStringList paths;
        for (const auto& r : phone.sent("upload_meta")) {
            const quint32 n = qFromBigEndian<quint32>(r.body.constData());
            const QVariantMap meta =
                QJsonDocument::fromJson(r.body.mid(4, n)).object().toVariantMap();
            if (meta.value("offset").toString() == "0")
                paths.append(meta.value("path").toString());
        }
        return paths;
    }
    void localFault(const QString& routerPath, int block, Kind kind, int times) {
        auto fault = sim::UploadFault::of(kind, times);
        fault.routerPath = routerPath;
        std::lock_guard guard(phone.sim.stateLock());
        phone.sim.uploads().setLocalFault(block, fault);
    }
    static void runFolder(const KivFileUploadRecordPtr& record) {
        auto item = KivUploadFolderItem::initWithUploadRecord(record);
        QVERIFY(item);
        runTask(item);
    }

private slots:
    void initTestCase() {
        QVERIFY(phone.start());
        QVERIFY(photos.isValid());
        QDir(photos.path()).mkpath("Trip");
        for (const char* name : {"beach.jpg", "hill.png"}) {
            QFile file(photos.path() + "/Trip/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(patterned(300000, qHash(QByteArray(name))));
        }
        platform::PhotoLibrary::setRootPath(photos.path());
    }
    void cleanupTestCase() { platform::PhotoLibrary::setRootPath(QString()); }
    void init() {
        phone.reset();
        resetUploads(phone);
        vuztest::signInLocal(phone.sim, kWithFolders);
    }

    void emptyFolder() {
        const auto record = storedRecord(putFolder("Empty", {}), kShare + "/Empty", true);
        runFolder(record);
        QCOMPARE(record->fileSize(), quint64(0));
        QCOMPARE(phone.sent("upload_meta").size(), 0);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
    }

    // Sub-folders first, then files; dot-files are sent and counted; every
    // file lands at its relative path; the map holds each file's bytes and
    // its own resid.
    void walk() {
        const QList<QPair<QString, QByteArray>> files{{"sub/deep/x.bin", patterned(262144 + 1, 40)},
                                                      {"sub/y.txt", patterned(10, 41)},
                                                      {".hidden", patterned(5, 42)},
                                                      {"a.bin", patterned(700, 43)},
                                                      {"empty.txt", QByteArray()}};
        const QString target = kShare + "/Walk";
        const auto record = storedRecord(putFolder("Walk", files), target, true);
        runFolder(record);

        QCOMPARE(record->fileSize(), quint64(262144 + 1 + 10 + 5 + 700));
        QCOMPARE(record->uploadedSize(), record->fileSize());
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        const QStringList sent = targetsSent();
        QCOMPARE(sent.size(), 4); // the empty file is not sent
        QCOMPARE(sent.first(), target + "/sub/deep/x.bin");
        QCOMPARE(sent.at(1), target + "/sub/y.txt");
        for (const auto& [path, data] : files) {
            if (!data.isEmpty())
                QCOMPARE(sha256(routerBytes(phone, target + "/" + path)), sha256(data));
        }
        const auto map = record->subFilesDic();
        QVERIFY(map);
        QCOMPARE(map->size(), 4);
        const QString key = KivFileUploadRecord::md5(record->pathInPhone() + "/sub/deep/x.bin");
        QVERIFY(map->value(key).startsWith("262145+"));
        QVERIFY(!map->value(key).endsWith(record->resid()));
    }

    // The local give-up: the seventh refused block in a row fails the folder
    // and no later file is sent; six refusals and an accepted block go on.
    void refusals_data() {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<int>("state");
        QTest::newRow("seven refusals") << 7 << TransferState::Failed;
        QTest::newRow("six, then accepted") << 6 << TransferState::Finished;
    }
    void refusals() {
        QFETCH(int, refusals);
        QFETCH(int, state);
        const QList<QPair<QString, QByteArray>> files{{"1.bin", patterned(100, 50)},
                                                      {"2.bin", patterned(100, 51)},
                                                      {"3.bin", patterned(100, 52)}};
        const QString target = kShare + "/Refused";
        const auto record = storedRecord(putFolder("Refused", files), target, true);
        // Whichever file the walk takes second.
        const QString second =
            target + "/" +
            KivFileUtils::getDirSubFiles(fullPhonePath(record->pathInPhone()))->at(1);
        localFault(second, 1, Kind::Refuse, refusals);
        runFolder(record);
        QCOMPARE(record->fileStatus(), state);
        const bool done = state == TransferState::Finished;
        QCOMPARE(targetsSent().size(), done ? 3 + refusals : 1 + 7);
        QCOMPARE(record->uploadedSize(), done ? quint64(300) : quint64(100));
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        QCOMPARE(raw.row("UploadRecord", record->resid()).value("fileStatus").toInt(), state);
    }

    // Paused in the third file: its accepted blocks stay in the map, nothing
    // more is sent, the record stays paused with the accepted bytes only.
    // The next task passes over the finished files, goes on with the third
    // at its saved offset under the router's name for it, and completes the rest.
    void pauseAndRestart() {
        QList<QPair<QString, QByteArray>> files;
        for (int i = 1; i <= 5; ++i)
            files.append({QString("f%1.bin").arg(i), patterned(1000, 60 + i)});
        const QString target = kShare + "/Paused";
        const QString folder = putFolder("Paused", files);
        // The walk's third file becomes the large one.
        const QStringList order = *KivFileUtils::getDirSubFiles(fullPhonePath(folder));
        const QByteArray large = patterned(3 * 262144, 66);
        putPhoneFile("Paused/" + order.at(2), large);
        const auto record = storedRecord(folder, target, true);
        // The held block never reaches the router.
        auto cut = sim::Fault::held().after(3);
        cut.drop = true;
        phone.sim.faults().set("upload_meta", cut);
        auto item = KivUploadFolderItem::initWithUploadRecord(record);
        QVERIFY(item);
        platform::OperationQueue queue(1);
        queue.addOperation(item);
        // Held: the third file's second block.
        QTRY_COMPARE_WITH_TIMEOUT(phone.sent("upload_meta").size(), 4, kWait);
        // The transfer list's pause: cancel, state 5, save.
        KivFileUploadManager::shared().cancelUploadFolder(record);
        item->cancel();
        record->setFileStatus(TransferState::Paused);
        phone.sim.faults().clear();
        phone.sim.releaseAllHeld();
        queue.waitUntilAllOperationsAreFinished();

        QCOMPARE(phone.sent("upload_meta").size(), 4);
        QCOMPARE(record->fileStatus(), TransferState::Paused);
        // The pause cut the block in flight: only the blocks answered count.
        QCOMPARE(record->uploadedSize(), quint64(2000 + 262144));
        const QString key = KivFileUploadRecord::md5(folder + "/" + order.at(2));
        QVERIFY(record->subFilesDic()->value(key).startsWith(QString::number(262144) + "+"));

        const auto open = record->openSubFiles().value(key);
        QVERIFY(open.part.startsWith(target + "/."));
        QVERIFY(open.blockInDoubt);

        record->setFileStatus(TransferState::Waiting);
        phone.sim.log().clear();
        runFolder(record);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(targetsSent(),
                 (QStringList{target + "/" + order.at(3), target + "/" + order.at(4)}));
        const auto resumed = phone.sent("upload_meta").first().body;
        const QVariantMap meta =
            QJsonDocument::fromJson(resumed.mid(4, qFromBigEndian<quint32>(resumed.constData())))
                .object()
                .toVariantMap();
        QCOMPARE(meta.value("path").toString(), open.part);
        QCOMPARE(meta.value("offset").toString(), QString::number(262144));
        QVERIFY(record->openSubFiles().isEmpty());
        for (const QString& name : order)
            QCOMPARE(sha256(routerBytes(phone, target + "/" + name)),
                     sha256(fileBytes(fullPhonePath(folder + "/" + name))));
        QCOMPARE(record->uploadedSize(), record->fileSize());
    }

    // A folder run ended (paused, or the app killed) while its second file's
    // last block is at the router, stored there or not: the next task, made
    // from the row alone, asks the router and leaves one copy of each file.
    void stoppedWithAFilesLastBlockAtTheRouter_data() {
        QTest::addColumn<qint64>("size"); // of the second file
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("stop");
        for (const auto& [stop, name] :
             {std::pair{Stop::Pause, "paused"}, std::pair{Stop::Kill, "killed"}}) {
            QTest::addRow("one block, stored, %s", name) << qint64(1000) << true << int(stop);
            QTest::addRow("one block, not stored, %s", name) << qint64(1000) << false << int(stop);
            QTest::addRow("two blocks, stored, %s", name)
                << qint64(262144 + 7) << true << int(stop);
        }
    }
    void stoppedWithAFilesLastBlockAtTheRouter() {
        QFETCH(qint64, size);
        QFETCH(bool, stored);
        QFETCH(int, stop);
        static int runs = 0;
        const QString name = QStringLiteral("Stopped%1").arg(++runs);
        const QString folder =
            putFolder(name, {{"a.bin", patterned(size, 93)}, {"b.bin", patterned(size, 94)}});
        const QStringList walk = *KivFileUtils::getDirSubFiles(fullPhonePath(folder));
        const QString target = kShare + "/" + name;
        const auto record = storedRecord(folder, target, true);
        // Requests from 0: the first file's blocks, then the second's.
        const int blocks = int((size + 262143) / 262144);
        auto item = KivUploadFolderItem::initWithUploadRecord(record);
        QVERIFY(item);
        QVERIFY(stopWhileAtThePeer(phone, item, record, "upload_meta", 2 * blocks - 1, stored,
                                   Stop(stop)));

        const auto reopened = reopenedStore();
        const auto again = reopened->getUploadingRecordFromArray(record->resid());
        QVERIFY(again);
        again->setFileStatus(TransferState::Waiting);
        phone.sim.log().clear();
        runFolder(again);
        QCOMPARE(again->fileStatus(), TransferState::Finished);
        QCOMPARE(targetsSent(),
                 stored || blocks > 1 ? QStringList() : QStringList{target + "/" + walk.at(1)});
        for (const QString& file : walk) {
            const QByteArray data = fileBytes(fullPhonePath(folder + "/" + file));
            QCOMPARE(copiesIn(phone, target, data), 1);
            QCOMPARE(routerBytes(phone, target + "/" + file), data);
        }
        QVERIFY(again->openSubFiles().isEmpty());
    }

    // A file begun and then cut on the phone to exactly the bytes already
    // sent is not a finished file: it goes again from its start, over either
    // road, and the folder finishes only with it on the router.
    void fileCutToWhatWasSent_data() {
        QTest::addColumn<bool>("relay");
        QTest::newRow("local") << false;
        QTest::newRow("relay") << true;
    }
    void fileCutToWhatWasSent() {
        QFETCH(bool, relay);
        if (relay)
            vuztest::signInRemote(phone.sim, kCloudAccount, kWithFolders);
        const QString name = relay ? "CutRelay" : "CutLocal";
        const QByteArray whole = patterned(3 * 262144 + 11, 95);
        const QString folder = putFolder(name, {{"c.bin", whole}});
        const QString target = kShare + "/" + name;
        const auto record = storedRecord(folder, target, true);
        // Two blocks go, the third is refused until the run gives up.
        auto refused = sim::UploadFault::of(Kind::Status, -1);
        refused.routerPath = target + "/c.bin";
        {
            std::lock_guard guard(phone.sim.stateLock());
            if (relay)
                phone.sim.uploads().setRelayFault(3, refused);
            else
                phone.sim.uploads().setLocalFault(3, refused);
        }
        runFolder(record);
        QVERIFY(record->fileStatus() != TransferState::Finished);
        QVERIFY(record->subFilesDic()
                    ->value(KivFileUploadRecord::md5(folder + "/c.bin"))
                    .startsWith(QString::number(2 * 262144) + "+"));

        resetUploads(phone);
        const QByteArray cut = whole.left(2 * 262144);
        putPhoneFile(name + "/c.bin", cut);
        record->setFileStatus(TransferState::Waiting);
        runFolder(record);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(routerBytes(phone, target + "/c.bin"), cut);
        QCOMPARE(copiesIn(phone, target, cut), 1);
    }

    // One refused announcement or data-server lookup of a relayed file is
    // one failed try, not a failed folder: the run goes on with the other
    // files and ends unfinished, and the next run sends the file.
    void relayStartRefusedOnce_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind"); // 0: a refusal, 1: no answer
        QTest::newRow("announcement refused") << "upload_file_info" << 0;
        QTest::newRow("announcement unanswered") << "upload_file_info" << 1;
        QTest::newRow("lookup refused") << QString(sim::BlockPaths::kLookup) << 0;
        QTest::newRow("lookup unanswered") << QString(sim::BlockPaths::kLookup) << 1;
    }
    void relayStartRefusedOnce() {
        QFETCH(QString, key);
        QFETCH(int, kind);
        vuztest::signInRemote(phone.sim, kCloudAccount, kWithFolders);
        const QString name = QStringLiteral("Start%1").arg(QTest::currentDataTag()).remove(' ');
        const QString folder =
            putFolder(name, {{"1.bin", patterned(100, 96)}, {"2.bin", patterned(300, 97)}});
        const QString target = kShare + "/" + name;
        const auto record = storedRecord(folder, target, true);
        phone.sim.faults().set(
            key, (kind == 0 ? sim::Fault::code("31106") : sim::Fault::dropped()).once());
        runFolder(record);
        QCOMPARE(record->fileStatus(), TransferState::Running);
        QCOMPARE(phone.sent("upload_file_end").size(), 1);

        runFolder(record);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        for (const QString& file : {QString("1.bin"), QString("2.bin")}) {
            const QByteArray data = fileBytes(fullPhonePath(folder + "/" + file));
            QCOMPARE(copiesIn(phone, target, data), 1);
        }
    }

    // A relayed folder resumed by a new task continues its interrupted file
    // at the block after the saved bytes, under the file's saved resid.
    void relayResume() {
        vuztest::signInRemote(phone.sim, kCloudAccount, kWithFolders);
        const QByteArray big = patterned(4 * 262144, 70);
        const QString target = kShare + "/RelayFolder";
        const auto record =
            storedRecord(putFolder("RelayFolder", {{"big.bin", big}}), target, true);
        {
            auto fault = sim::UploadFault::of(Kind::Status, 7);
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.uploads().setRelayFault(3, fault);
        }
        runFolder(record);
        QCOMPARE(record->fileStatus(), TransferState::Failed);
        QCOMPARE(record->uploadedSize(), quint64(2 * 262144));
        const QString saved = record->subFilesDic()->value(
            KivFileUploadRecord::md5(record->pathInPhone() + "/big.bin"));
        QVERIFY(saved.startsWith(QString::number(2 * 262144) + "+"));

        record->setFileStatus(TransferState::Waiting);
        phone.sim.log().clear();
        runFolder(record);
        QCOMPARE(phone.sent("upload_file_info").size(), 0);
        const auto posts = phone.sim.log().withPath(sim::BlockPaths::kDataUpload);
        QCOMPARE(posts.first().queryValue("sq"), QString("3"));
        QCOMPARE(posts.first().queryValue("resid"), saved.section('+', 1));
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(sha256(routerBytes(phone, target + "/big.bin")), sha256(big));
    }

    // A file that shrank below the bytes its entry says the router took
    // goes again from its start, over either road.
    void shrunkenFile_data() {
        QTest::addColumn<bool>("relay");
        QTest::newRow("local") << false;
        QTest::newRow("relay") << true;
    }
    void shrunkenFile() {
        QFETCH(bool, relay);
        if (relay)
            vuztest::signInRemote(phone.sim, kCloudAccount, kWithFolders);
        const QString name = relay ? "ShrunkRelay" : "ShrunkLocal";
        const QByteArray now = patterned(1000, 90);
        const QString target = kShare + "/" + name;
        const auto record = storedRecord(putFolder(name, {{"s.bin", now}}), target, true);
        // As a run over the file, then longer, left it.
        record->setSubFilesDicStr(KivFileUploadRecord::md5(record->pathInPhone() + "/s.bin") + ":" +
                                  QString::number(3 * 262144) + "+" + KivFileUtils::makeResId());
        runFolder(record);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(routerBytes(phone, target + "/s.bin"), now);
    }

    // A relayed file whose notice the router never took keeps the folder
    // from finishing, and stays open with every block sent: the next run
    // sends the notice alone instead of passing the file over.
    void unconfirmedFileKeepsTheFolderOpen() {
        vuztest::signInRemote(phone.sim, kCloudAccount, kWithFolders);
        const QByteArray small = patterned(100, 91);
        const QByteArray large = patterned(2 * 262144 + 3, 92);
        const QString target = kShare + "/Unconfirmed";
        const QString folder = putFolder("Unconfirmed", {{"a.bin", small}, {"b.bin", large}});
        const auto record = storedRecord(folder, target, true);
        auto refused = sim::UploadFault::of(Kind::Refuse, 7);
        refused.routerPath = target + "/b.bin";
        {
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.uploads().setNoticeFault(refused);
        }
        runFolder(record);
        QCOMPARE(record->fileStatus(), TransferState::Failed);
        QCOMPARE(copiesIn(phone, target, large), 0);
        const QString saved =
            record->subFilesDic()->value(KivFileUploadRecord::md5(folder + "/b.bin"));
        QVERIFY2(saved.startsWith(QString::number(large.size()) + "+"), qPrintable(saved));
        QCOMPARE(record->openSubFiles().value(KivFileUploadRecord::md5(folder + "/b.bin")).fileSize,
                 quint64(large.size()));

        record->setFileStatus(TransferState::Waiting);
        phone.sim.log().clear();
        runFolder(record);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(phone.sim.log().withPath(sim::BlockPaths::kDataUpload).size(), 0);
        QCOMPARE(phone.sent("upload_file_info").size(), 0);
        const auto notices = phone.sent("upload_file_end");
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().json().value("message").toMap().value("resid").toString(),
                 saved.section('+', 1));
        QCOMPARE(copiesIn(phone, target, large), 1);
        QCOMPARE(copiesIn(phone, target, small), 1);
    }

    // A task let go while a newer one for the same upload is queued leaves
    // the newer one alone.
    void releasedTaskLeavesNewerAlone() {
        const auto record = storedRecord(putFolder("Newer", {{"n.bin", patterned(10, 80)}}),
                                         kShare + "/Newer", true);
        auto older = KivUploadFolderItem::initWithUploadRecord(record);
        phone.sim.faults().set("upload_meta", sim::Fault::held());
        KivFileUploadManager::shared().startUploadRecord(record);
        QTRY_COMPARE_WITH_TIMEOUT(phone.sent("upload_meta").size(), 1, kWait);
        older.reset();
        const auto queued = KivFileUploadManager::shared().operationQueue().operations();
        QCOMPARE(queued.size(), 1);
        QVERIFY(!queued.first()->isCancelled());
        phone.sim.faults().clear();
        phone.sim.releaseAllHeld();
        QTRY_COMPARE_WITH_TIMEOUT(KivFileUploadManager::shared().operationQueue().operationCount(),
                                  0, kWait);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
    }

    // An album's photos land flat in the router folder; a record read back
    // without its album finds the album by its name.
    void album() {
        const auto group = KivFileUtils::findAlbum("Trip");
        QVERIFY(group);
        const QString target = kShare + "/TripBackup";
        const auto record = KivFileDb::shared()->makeUploadFile("Trip", true, target);
        record->setIsAlbum(true);
        record->setGroup(group);
        KivFileDb::shared()->addUploadFileRecord(record);
        runFolder(record);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(record->fileSize(), quint64(600000));
        for (const char* name : {"beach.jpg", "hill.png"})
            QCOMPARE(routerBytes(phone, target + "/" + name),
                     fileBytes(photos.path() + "/Trip/" + name));

        const auto readBack = record->copy(); // no album flag, no group
        QVERIFY(!readBack->group());
        readBack->setFileStatus(TransferState::Waiting);
        phone.sim.log().clear();
        runFolder(readBack);
        QCOMPARE(readBack->fileSize(), quint64(600000));
        QCOMPARE(phone.sent("upload_meta").size(), 0);
        QCOMPARE(readBack->fileStatus(), TransferState::Finished);
    }
};

VUZ_TEST_MAIN(TestFolderUpload)
#include "tst_FolderUpload.moc"
