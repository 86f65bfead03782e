#include "support/TestMain.h"

#include "StoreTestKit.h"
#include "UploadTestKit.h"
#include "transfer/TransferState.h"

using namespace uptest;
using Kind = sim::UploadFault::Kind;

// Uploads of files and folders, on the local network and through the relay,
// against seeded faults of the router and the relay (refused, cut, lost and
// wordless answers, notices not taken), some paused mid-block, each taken up
// again from a store read afresh as after a restart until it ends. Whatever
// happened, no file is ever on the router twice, and an upload that ends
// finished has every file on the router byte for byte; one the peers never
// take ends unfinished.
class TestUploadFaultMatrix : public QObject {
    Q_OBJECT

    Phone phone;
    static constexpr int kCases = 24;
    // Every fault but the permanent ones is used up by then; a few rounds
    // show that a permanent one keeps its upload unfinished.
    static constexpr int kRounds = 8;
    static constexpr int kPermanentRounds = 3;
    static constexpr int kWait = 20000;

    struct File {
        QString name;
        QByteArray data;
        QString routerPath;
    };

    struct Case {
        bool relay = false;
        bool folder = false;
        // A fault that never ends: the upload can never be finished.
        bool permanent = false;
        QList<File> files;
        QString target;
        QString phonePath;
    };

    static qint64 sizeOf(QRandomGenerator& rng) {
        switch (rng.bounded(4)) {
        case 0:
            return rng.bounded(1, 262144);
        case 1:
            return 262144;
        case 2:
            return 262144 + rng.bounded(1, 262144);
        default:
            return 3 * 262144 + rng.bounded(0, 1000);
        }
    }

    static constexpr Kind kKinds[] = {Kind::Refuse, Kind::Cut, Kind::Status, Kind::NotJson,
                                      Kind::Lost};
    static constexpr int kTimes[] = {1, 7, 2, 3};

    static sim::UploadFault faultOf(Kind kind, int times, const QString& routerPath) {
        auto fault = sim::UploadFault::of(kind, times);
        fault.routerPath = routerPath;
        return fault;
    }

    Case makeCase(int seed) {
        QRandomGenerator rng(quint32(seed) * 7919u + 1u);
        Case c;
        c.relay = seed % 2 == 1;
        c.folder = (seed / 2) % 2 == 1;
        c.permanent = seed % 5 == 4; // one of each road and shape
        const QString name = QStringLiteral("Matrix%1").arg(seed);
        c.target = kShare + "/" + name;
        const int count = c.folder ? int(rng.bounded(1, 4)) : 1;
        for (int j = 0; j < count; ++j) {
            File f;
            f.name = c.folder ? (j == 2 ? QStringLiteral("sub/f%1.bin").arg(j)
                                        : QStringLiteral("f%1.bin").arg(j))
                              : QStringLiteral("f.bin");
            f.data = patterned(sizeOf(rng), quint32(seed * 10 + j));
            f.routerPath = c.target + "/" + f.name;
            const QString phone = putPhoneFile(name + "/" + f.name, f.data);
            if (!c.folder)
                c.phonePath = phone;
            c.files.append(f);
        }
        if (c.folder)
            c.phonePath = Env::sharedEnv().getUserDownloadFolderComponent() + "/" + name;

        // Each file meets every kind of fault in turn over the cases (seeds
        // of one road and shape differ by 4), often at its last block, where
        // a lost answer or an untaken notice matters most; and some more.
        std::lock_guard guard(phone.sim.stateLock());
        auto& uploads = phone.sim.uploads();
        const int turn = seed / 4;
        for (int j = 0; j < c.files.size(); ++j) {
            const File& f = c.files.at(j);
            const int blocks = int((f.data.size() + 262143) / 262144);
            auto put = [&](int block, const sim::UploadFault& fault) {
                if (c.relay)
                    uploads.setRelayFault(block, fault);
                else
                    uploads.setLocalFault(block, fault);
            };
            put(rng.bounded(2) == 0 ? blocks : int(rng.bounded(1, blocks + 1)),
                faultOf(kKinds[(turn + j) % 5], kTimes[(turn + j) % 4], f.routerPath));
            for (int n = int(rng.bounded(3)); n > 0; --n)
                put(int(rng.bounded(1, blocks + 1)),
                    faultOf(kKinds[rng.bounded(5)], kTimes[rng.bounded(4)], f.routerPath));
            if (c.relay && (turn + j) % 2 == 0) {
                static const Kind notices[] = {Kind::Refuse, Kind::Cut, Kind::Lost};
                uploads.setNoticeFault(faultOf(notices[(turn / 2 + j) % 3],
                                               (turn + j) % 4 == 0 ? 7 : 1, f.routerPath));
            }
        }
        if (c.permanent) {
            // The relay's notice, or the router's first block, of the first file.
            auto never = sim::UploadFault::of(Kind::Refuse, -1);
            never.routerPath = c.files.first().routerPath;
            if (c.relay)
                uploads.setNoticeFault(never);
            else
                uploads.setLocalFault(1, never);
        }
        return c;
    }

    static platform::OperationPtr makeTask(const Case& c, const KivFileUploadRecordPtr& record,
                                           const std::shared_ptr<UploadRecorder>& recorder) {
        if (c.folder)
            return KivUploadFolderItem::initWithUploadRecord(record);
        auto item = KivUploadFileItem::initWithUploadRecord(record);
        if (item)
            item->setCallback(recorder);
        return item;
    }

    // Runs the task, paused (as the transfer list pauses) while its block
    // request number `at` (from 0) is at the peer, when it gets that far.
    void runPausedAt(const Case& c, const platform::OperationPtr& task,
                     const KivFileUploadRecordPtr& record, int at) {
        const QString key = c.relay ? QString(sim::BlockPaths::kDataUpload) : "upload_meta";
        const int before = phone.sent(key).size();
        phone.sim.faults().set(key, sim::Fault::held().after(at).once());
        platform::OperationQueue queue(1);
        queue.addOperation(task);
        QTRY_VERIFY_WITH_TIMEOUT(
            queue.operationCount() == 0 || phone.sent(key).size() > before + at, kWait);
        if (queue.operationCount() > 0) {
            task->cancel();
            record->setFileStatus(TransferState::Paused);
            KivFileDb::shared()->updateUploadFileRecord(record);
        }
        phone.sim.faults().clear();
        phone.sim.releaseAllHeld();
        queue.waitUntilAllOperationsAreFinished();
    }

    static int storedState(const QString& resid) {
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        return raw.row("UploadRecord", resid).value("fileStatus").toInt();
    }

private slots:
    void initTestCase() { QVERIFY(phone.start()); }

    void uploadsEndWhole_data() {
        QTest::addColumn<int>("seed");
        for (int seed = 0; seed < kCases; ++seed)
            QTest::addRow("case %d", seed) << seed;
    }
    void uploadsEndWhole() {
        QFETCH(int, seed);
        phone.reset();
        resetUploads(phone);
        if (seed % 2 == 1)
            phone.signInRemote();
        else
            phone.signInLocal();
        const Case c = makeCase(seed);
        QRandomGenerator rng(quint32(seed) + 104729u);
        auto recorder = std::make_shared<UploadRecorder>();
        KivFileUploadRecordPtr record =
            storedRecord(c.phonePath, c.folder ? c.target : c.files.first().routerPath, c.folder);
        QVERIFY(record);
        const QString resid = record->resid();
        int blocks = 0;
        for (const File& f : c.files)
            blocks += int((f.data.size() + 262143) / 262144);

        bool finished = false;
        const int rounds = c.permanent ? kPermanentRounds : kRounds;
        for (int round = 0; round < rounds && !finished; ++round) {
            if (round > 0) {
                // As after a restart: only what the database kept.
                const auto reopened = reopenedStore();
                QVERIFY(reopened);
                record = reopened->getUploadingRecordFromArray(resid);
                QVERIFY2(record || reopened->getFinishUploadRecord(resid), "the upload vanished");
                if (!record)
                    break;
                const int state = record->fileStatus();
                if (state != TransferState::Waiting && state != TransferState::Running) {
                    record->setFileStatus(TransferState::Waiting);
                    KivFileDb::shared()->updateUploadFileRecord(record);
                }
            }
            const auto task = makeTask(c, record, recorder);
            QVERIFY(task);
            if (rng.bounded(3) == 0)
                runPausedAt(c, task, record, int(rng.bounded(blocks)));
            else
                runTask(task);
            finished = storedState(resid) == TransferState::Finished;
        }

        for (const File& f : c.files) {
            const int copies = copiesIn(phone, routerFolderOf(f.routerPath), f.data);
            QVERIFY2(copies <= 1, qPrintable(f.routerPath + " is on the router more than once"));
            if (finished)
                QVERIFY2(copies == 1, qPrintable(f.routerPath + " is finished but not there"));
        }
        QCOMPARE(finished, !c.permanent);
        if (!c.folder) {
            QCOMPARE(recorder->successes.size(), finished ? 1 : 0);
            QVERIFY(finished || !recorder->failures.isEmpty());
        }
    }
};

VUZ_TEST_MAIN(TestUploadFaultMatrix)
#include "tst_UploadFaultMatrix.moc"
