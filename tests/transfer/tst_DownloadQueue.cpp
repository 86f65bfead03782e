#include "support/TestMain.h"

#include "DownloadTestKit.h"
#include "StoreTestKit.h"
#include "transfer/KivDownloadFolderItem.h"
#include "transfer/KivFileDownloadManager.h"
#include "transfer/TransferState.h"

#include <thread>

using namespace dltest;

namespace {

// Generous: a loaded machine may take long to start a queued task.
constexpr int kWait = 30000;

// Holds a slot of the queue until opened (or cancelled).
class GateTask : public KivDownloadUtil {
public:
    KivFileDownloadRecordPtr fileRecord() const override { return m_record; }
    std::atomic<bool> open{false};

protected:
    void main() override {
        while (!open.load() && !isCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

private:
    KivFileDownloadRecordPtr m_record = std::make_shared<KivFileDownloadRecord>();
};

} // namespace

// The download queue: one task per transfer, at most two running, previews
// ahead of queued downloads, and cancelling by router path or all at once.
class TestDownloadQueue : public QObject {
    Q_OBJECT

    Phone phone;
    KivFileDownloadManager& manager = KivFileDownloadManager::shared();

    std::shared_ptr<GateTask> gate() {
        auto task = std::make_shared<GateTask>();
        manager.startDownloadItem(task);
        return task;
    }

    // Both running slots taken.
    QList<std::shared_ptr<GateTask>> fillSlots() {
        QList<std::shared_ptr<GateTask>> gates{gate(), gate()};
        for (const auto& g : gates)
            [&] { QTRY_VERIFY_WITH_TIMEOUT(g->isExecuting(), kWait); }();
        return gates;
    }

    QStringList pathsAsked() {
        QStringList paths;
        for (const auto& r : phone.sent("download"))
            paths.append(r.json().value("path").toString());
        return paths;
    }

private slots:
    void initTestCase() {
        QVERIFY(phone.start());
        phone.reset();
        vuztest::signInLocal(phone.sim, kWithFolders);
        QVERIFY(KivFileDb::shared());
    }
    void init() {
        phone.reset();
        vuztest::signInLocal(phone.sim, kWithFolders);
    }
    void cleanup() {
        manager.cancelAllOperations();
        phone.sim.releaseAllHeld(); // also after a failed check
        manager.operationQueue().waitUntilAllOperationsAreFinished();
    }

    void aTransferIsQueuedOnce() {
        const QString path = kShare + "/twice.bin";
        phone.putFile(path, 200000);
        phone.holdLocalBlock(path, 1);
        auto gates = fillSlots();

        const auto record = phone.fileRecord(path);
        QVERIFY(manager.addIfNotInQueue(record));
        QVERIFY(!manager.addIfNotInQueue(record)); // waiting
        auto sameAsFolder = record->copy();
        sameAsFolder->setIsDir(1);
        QVERIFY(!manager.addIfNotInQueue(sameAsFolder)); // whatever the kind
        // The same file again: a numbered local name, hence a transfer of its own.
        const auto second = phone.fileRecord(path);
        QVERIFY(record->pathInPhone() != second->pathInPhone());
        QVERIFY(manager.addIfNotInQueue(second));

        gates[0]->open = true;
        QTRY_COMPARE_WITH_TIMEOUT(phone.sent("download").size(), 1, kWait);
        QVERIFY(!manager.addIfNotInQueue(record)); // running
        phone.sim.releaseHeld();
        gates[1]->open = true;
        manager.operationQueue().waitUntilAllOperationsAreFinished();
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(second->fileStatus(), TransferState::Finished);
        // One task per transfer: four blocks each.
        QCOMPARE(pathsAsked().count(path), 8);
    }

    // Paused while a block is on its way and resumed at once: the pause cuts
    // that block, so the cancelled task ends at once, and the task that
    // replaces it (no duplicate of itself) fetches the cut block again and
    // goes on to a whole file.
    void aQuickPauseAndResumeReplacesTheCancelledTask_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QStringList>("offsets");
        QTest::newRow("file") << false
                              << QStringList{"0", "65536", "65536", "131072", "196608", "262144"};
        QTest::newRow("folder") << true
                                << QStringList{"0", "65536", "65536", "131072", "196608", "262144"};
    }
    void aQuickPauseAndResumeReplacesTheCancelledTask() {
        QFETCH(bool, folder);
        QFETCH(QStringList, offsets);
        const QString root = kShare + "/Paused";
        QDir(phone.hostPath(root)).removeRecursively();
        const QByteArray data = phone.putFile(root + "/p.bin", 300000, 4);
        phone.holdLocalBlock(root + "/p.bin", 2);
        const auto record = folder ? Phone::record(Phone::entry(root, "300000", true))
                                   : phone.fileRecord(root + "/p.bin");
        QVERIFY(manager.addIfNotInQueue(record));
        QTRY_COMPARE_WITH_TIMEOUT(phone.sent("download").size(), 2, kWait);

        // The transfer list's pause and resume.
        record->setFileStatus(TransferState::Paused);
        if (folder)
            manager.cancelDownloadFolder(record->pathInRouter(), false);
        else
            manager.cancelDownloadFile(record->pathInRouter(), false);
        record->setFileStatus(TransferState::Waiting);
        QVERIFY(manager.addIfNotInQueue(record));
        QVERIFY(!manager.addIfNotInQueue(record)); // the new one is no duplicate of its own
        manager.operationQueue().waitUntilAllOperationsAreFinished();
        phone.sim.releaseHeld();
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        const QString local = record->fullPathInPhone() + (folder ? "/p.bin" : "");
        QCOMPARE(sha256(fileBytes(local)), sha256(data));
        QStringList asked;
        for (const auto& r : phone.sent("download"))
            asked.append(r.json().value("offset").toString());
        QCOMPARE(asked, offsets);
    }

    void listingEntriesBecomeKeptFileOrFolderTasks_data() {
        QTest::addColumn<QString>("isdir");
        QTest::addColumn<bool>("folder");
        QTest::newRow("isdir 1") << "1" << true;
        QTest::newRow("isdir 0") << "0" << false;
        QTest::newRow("isdir empty") << "" << false;
    }
    void listingEntriesBecomeKeptFileOrFolderTasks() {
        QFETCH(QString, isdir);
        QFETCH(bool, folder);
        auto gates = fillSlots();
        KivFileListResp e = Phone::entry(kShare + "/entry" + isdir, "-1");
        e.isdir = isdir;
        manager.startDownloadFileWithTarget(e);
        const auto queued = manager.operationQueue().operations();
        QCOMPARE(queued.size(), 3);
        auto* task = dynamic_cast<KivDownloadUtil*>(queued.last().get());
        QVERIFY(task);
        QCOMPARE(dynamic_cast<KivDownloadFolderItem*>(task) != nullptr, folder);
        QCOMPARE(dynamic_cast<KivDownloadFileItem*>(task) != nullptr, !folder);
        QCOMPARE(task->queuePriority(), 4);
        QVERIFY(task->fileRecord()->isSaveToDb());
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        QVERIFY(!raw.row("DownloadRecord", task->fileRecord()->resid()).isEmpty());
    }

    // A screen's preview (priority 8) starts before downloads already waiting.
    void previewStartsBeforeWaitingDownloads() {
        const QString queuedPath = kShare + "/queued.bin";
        const QString previewPath = kShare + "/preview.png";
        phone.putFile(queuedPath, 1000);
        phone.putFile(previewPath, 1000);
        const auto queued = phone.fileRecord(queuedPath);
        const auto preview = phone.fileRecord(previewPath, false);
        auto gates = fillSlots();
        QVERIFY(manager.addIfNotInQueue(queued));
        auto previewTask = KivDownloadFileItem::initWithDownloadRecord(preview);
        previewTask->setQueuePriority(platform::Operation::VeryHigh);
        manager.startDownloadItem(previewTask);

        // One slot frees: the preview takes it, the download waits for the next.
        gates[0]->open = true;
        QTRY_VERIFY_WITH_TIMEOUT(previewTask->isFinished(), kWait);
        gates[1]->open = true;
        manager.operationQueue().waitUntilAllOperationsAreFinished();
        QCOMPARE(pathsAsked(), (QStringList{previewPath, queuedPath}));
    }

    // Cancels go by router path, each to its own kind of task; the local
    // file goes only when asked.
    void cancelsByPathAndKind() {
        const QString filePath = kShare + "/cancel.bin";
        const QString removedPath = kShare + "/removed.bin";
        const QString folderPath = kShare + "/CancelFolder";
        phone.putFile(filePath, 1000);
        phone.putFile(removedPath, 1000);
        phone.putFile(folderPath + "/inside.bin", 1000);
        const auto file = phone.fileRecord(filePath);
        const auto removed = phone.fileRecord(removedPath);
        const auto folder = Phone::record(Phone::entry(folderPath, "-1", true));
        auto gates = fillSlots();
        QVERIFY(manager.addIfNotInQueue(file));
        QVERIFY(manager.addIfNotInQueue(removed));
        QVERIFY(manager.addIfNotInQueue(folder));
        QVERIFY(QFileInfo::exists(file->fullPathInPhone()));
        QVERIFY(QFileInfo::exists(folder->fullPathInPhone()));

        manager.cancelDownloadFile(folderPath, true); // not a file task: nothing
        manager.cancelDownloadFolder(filePath, true); // not a folder task: nothing
        QCOMPARE(manager.operationQueue().operationCount(), 5);
        manager.cancelDownloadFile(filePath, false);
        manager.cancelDownloadFile(removedPath, true);
        QCOMPARE(manager.operationQueue().operationCount(), 3);
        QVERIFY(QFileInfo::exists(file->fullPathInPhone()));
        QVERIFY(!QFileInfo::exists(removed->fullPathInPhone()));

        gates[0]->open = true;
        gates[1]->open = true;
        manager.operationQueue().waitUntilAllOperationsAreFinished();
        QCOMPARE(pathsAsked(), QStringList{folderPath + "/inside.bin"});
        QCOMPARE(folder->fileStatus(), TransferState::Finished);

        // A folder's removal takes its local tree.
        folder->setFileStatus(TransferState::Waiting);
        gates = fillSlots();
        QVERIFY(manager.addIfNotInQueue(folder));
        manager.cancelDownloadFolder(folderPath, true);
        QVERIFY(!QFileInfo::exists(folder->fullPathInPhone()));
    }

    // Cancel-all stops both running tasks at once, their blocks in flight cut
    // (no failure); the partial files, the whole blocks counted and the
    // records' states stay for a later resume.
    void cancelAllKeepsPartialFiles() {
        QList<KivFileDownloadRecordPtr> records;
        for (const QString name : {"all1.bin", "all2.bin"}) {
            phone.putFile(kShare + "/" + name, 300000);
            phone.holdLocalBlock(kShare + "/" + name, 2);
            records.append(phone.fileRecord(kShare + "/" + name));
            QVERIFY(manager.addIfNotInQueue(records.last()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(phone.sent("download").size(), 4,
                                  kWait); // both in their second block
        manager.cancelAllOperations();
        manager.operationQueue().waitUntilAllOperationsAreFinished();
        phone.sim.releaseAllHeld();
        QCOMPARE(phone.sent("download").size(), 4);
        for (const auto& record : records) {
            QCOMPARE(record->fileStatus(), TransferState::Running);
            QCOMPARE(record->downloadedSize(), quint64(65536));
            QVERIFY(QFileInfo(record->fullPathInPhone()).size() >= 65536);
        }
    }
};

VUZ_TEST_MAIN(TestDownloadQueue)
#include "tst_DownloadQueue.moc"
