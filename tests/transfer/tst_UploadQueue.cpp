#include "support/TestMain.h"

#include "StoreTestKit.h"
#include "UploadTestKit.h"
#include "transfer/TransferState.h"

#include <algorithm>

using namespace uptest;

// The upload queue: two uploads at a time in the order started, a second
// start of the same upload replacing the first task without a second row,
// and a source that is gone.
class TestUploadQueue : public QObject {
    Q_OBJECT

    Phone phone;
    static constexpr int kWait = 20000;

    KivFileUploadManager& manager() { return KivFileUploadManager::shared(); }
    QStringList firstPaths() {
        QStringList paths;
        for (const auto& r : phone.sent("upload_meta")) {
            const quint32 n = qFromBigEndian<quint32>(r.body.constData());
            const QString path =
                QJsonDocument::fromJson(r.body.mid(4, n)).object().value("path").toString();
            if (!path.contains("/."))
                paths.append(path);
        }
        return paths;
    }
    void holdBlocks() { phone.sim.faults().set("upload_meta", sim::Fault::held()); }
    // The next first block's answer trickles: a cancel cuts it, and nothing of
    // it is stored.
    void trickleFirstBlock() {
        std::lock_guard guard(phone.sim.stateLock());
        phone.sim.uploads().setLocalFault(1, sim::UploadFault::of(sim::UploadFault::Kind::Trickle));
    }
    void releaseBlocks() {
        phone.sim.faults().clear();
        phone.sim.releaseAllHeld();
    }
    // Rows, listed and finished uploads added since the test began (the
    // store lives for the process).
    int baseRows = 0, baseListed = 0, baseFinished = 0;
    int rows() {
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        return raw.count("UploadRecord") - baseRows;
    }
    int listedCount() { return int(KivFileDb::shared()->uploadingArray().size()) - baseListed; }
    int finishedCount() {
        return int(KivFileDb::shared()->finishUploadArray().size()) - baseFinished;
    }
    KivFileUploadRecordPtr listedFor(const QString& pathInRouter) {
        for (const KivFileUploadRecordPtr& r : KivFileDb::shared()->uploadingArray()) {
            if (r->pathInRouter() == pathInRouter)
                return r;
        }
        return nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(phone.start()); }
    void init() {
        phone.reset();
        resetUploads(phone);
        vuztest::signInLocal(phone.sim, kWithFolders);
        QVERIFY(KivFileDb::shared());
        baseRows = baseListed = baseFinished = 0;
        baseRows = rows();
        baseListed = listedCount();
        baseFinished = finishedCount();
    }
    void cleanup() {
        releaseBlocks();
        QTRY_COMPARE_WITH_TIMEOUT(manager().operationQueue().operationCount(), 0, kWait);
    }

    void twoAtATimeInOrder() {
        const QStringList names{"q1.bin", "q2.bin", "q3.bin", "q4.bin"};
        QList<QByteArray> data;
        holdBlocks();
        for (int i = 0; i < names.size(); ++i) {
            data.append(patterned(1000 + i, 30 + i));
            manager().startUploadFile(putPhoneFile(names.at(i), data.last()),
                                      kShare + "/" + names.at(i));
        }
        QCOMPARE(manager().downloadCount(), quint64(4));
        QTRY_COMPARE_WITH_TIMEOUT(phone.sent("upload_meta").size(), 2, kWait);
        QTest::qWait(200);
        QCOMPARE(phone.sent("upload_meta").size(), 2);
        QCOMPARE(listedFor(kShare + "/q3.bin")->fileStatus(), TransferState::Waiting);
        QCOMPARE(listedFor(kShare + "/q4.bin")->fileStatus(), TransferState::Waiting);
        releaseBlocks();
        QTRY_COMPARE_WITH_TIMEOUT(manager().operationQueue().operationCount(), 0, kWait);
        // The two that waited run side by side once a place is free: which
        // of them reaches the router first is up to the scheduler.
        QStringList order = firstPaths();
        QCOMPARE(order.size(), 4);
        std::sort(order.begin(), order.begin() + 2);
        std::sort(order.begin() + 2, order.end());
        QCOMPARE(order, (QStringList{kShare + "/q1.bin", kShare + "/q2.bin", kShare + "/q3.bin",
                                     kShare + "/q4.bin"}));
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(routerBytes(phone, kShare + "/" + names.at(i)), data.at(i));
        QCOMPARE(finishedCount(), 4);
    }

    // The second start cancels the running task, its block in flight cut, and
    // queues the first record afresh: it goes on from where the router is,
    // under the one row.
    void sameUploadTwice() {
        const QByteArray data = patterned(3 * 262144, 34);
        const QString phonePath = putPhoneFile("twice.bin", data);
        const QString target = kShare + "/twice.bin";
        trickleFirstBlock();
        manager().startUploadFile(phonePath, target);
        QTRY_COMPARE_WITH_TIMEOUT(phone.sent("upload_meta").size(), 1, kWait);
        QCOMPARE(listedCount(), 1);
        const KivFileUploadRecordPtr first = listedFor(target);
        QVERIFY(first);
        manager().startUploadFile(phonePath, target);
        QCOMPARE(listedCount(), 1);
        QCOMPARE(rows(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(manager().operationQueue().operationCount(), 0, kWait);
        QCOMPARE(first->fileStatus(), TransferState::Finished);
        QCOMPARE(phone.sent("upload_meta").size(), 1 + 3);
        QCOMPARE(sha256(routerBytes(phone, target)), sha256(data));
        QCOMPARE(rows(), 1);
    }

    // A folder started twice: the folder task is replaced, the one row kept,
    // and every file arrives once.
    void sameFolderTwice() {
        const QByteArray a = patterned(100, 35);
        const QByteArray b = patterned(200, 36);
        putPhoneFile("Twice/a.txt", a);
        const QString folder = QFileInfo(putPhoneFile("Twice/b.txt", b)).path();
        const QString target = kShare + "/Twice";
        trickleFirstBlock();
        manager().startUploadFolder(folder, target);
        QTRY_COMPARE_WITH_TIMEOUT(phone.sent("upload_meta").size(), 1, kWait);
        manager().startUploadFolder(folder, target);
        QCOMPARE(rows(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(manager().operationQueue().operationCount(), 0, kWait);
        QCOMPARE(routerBytes(phone, target + "/a.txt"), a);
        QCOMPARE(routerBytes(phone, target + "/b.txt"), b);
        // The cut block, then each file once.
        QCOMPARE(phone.sent("upload_meta").size(), 1 + 2);
        QCOMPARE(finishedCount(), 1);
    }

    void deletedSource() {
        const QString phonePath = putPhoneFile("deleted.bin", "x");
        QVERIFY(QFile::remove(fullPhonePath(phonePath)));
        manager().startUploadFile(phonePath, kShare + "/deleted.bin");
        QCOMPARE(manager().operationQueue().operationCount(), 0);
        QCOMPARE(rows(), 1);
        const KivFileUploadRecordPtr record = listedFor(kShare + "/deleted.bin");
        QVERIFY(record);
        QCOMPARE(record->fileStatus(), TransferState::Failed);
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        QCOMPARE(raw.row("UploadRecord", record->resid()).value("fileStatus").toInt(),
                 TransferState::Failed);
    }
};

VUZ_TEST_MAIN(TestUploadQueue)
#include "tst_UploadQueue.moc"
