#include "support/TestMain.h"

#include "UploadTestKit.h"
#include "transfer/TransferState.h"

#include <QElapsedTimer>

using namespace uptest;

namespace {

// Each block may take the inactivity limit plus its bytes at the floor
// speed. A 100000-byte file is one or two blocks on every road, each with
// fewer than 2 x 100000 bytes going either way.
constexpr qint64 kFileSize = 100000;
constexpr int kIdleSeconds = 1;
constexpr qint64 kFloorBytesPerSecond = 100000;
constexpr qint64 kDeadlineMs = kIdleSeconds * 1000 + 2 * kFileSize * 1000 / kFloorBytesPerSecond;
// Past a limit, the worker road notices at its next look (about a second),
// and a Debug or sanitizer build is slow: the bound allows for both.
constexpr qint64 kLeewayMs = 5000;
// Well inside the inactivity limit, so that only the deadline can end a block.
constexpr int kTrickleMs = 300;

// What a pause does to the task: the transfer list and the managers cancel
// through these.
void pause(const platform::OperationPtr& task) {
    if (auto download = std::dynamic_pointer_cast<KivDownloadUtil>(task))
        download->cancelDownloadAndRemoveFile(download->fileRecord(), false);
    else if (auto upload = std::dynamic_pointer_cast<KivUploadUtil>(task))
        upload->cancelUploadOperation();
}

} // namespace

// A peer that sends a byte within each inactivity limit never lets that limit
// fire: only a block's deadline gives the block up, on every road, both ways.
// And a pause ends the request under way, so the worker is free at once.
class TestBlockDeadline : public QObject {
    Q_OBJECT

    Phone phone;

    // One transfer of a kFileSize file, its first block trickling (times:
    // requests of it that do; -1 all, 0 none).
    struct Transfer {
        platform::OperationPtr task;
        KivFileDownloadRecordPtr download;
        KivFileUploadRecordPtr upload;
        QByteArray data;
        QString routerPath;
        std::shared_ptr<ResultRecorder> downloadResults = std::make_shared<ResultRecorder>();
        std::shared_ptr<UploadRecorder> uploadResults = std::make_shared<UploadRecorder>();

        int state() const { return download ? download->fileStatus() : upload->fileStatus(); }
        int failures() const {
            return int(download ? downloadResults->failures.size()
                                : uploadResults->failures.size());
        }
    };

    // The first block of every file trickles on the road's service; when
    // overlong, its answer announces far more than asked and trickles that.
    template <typename Fault, typename Service>
    static void trickleFirstBlock(Service& service, bool relay, int times, bool overlong) {
        if (times == 0)
            return;
        auto fault = Fault::of(overlong ? Fault::Kind::Overlong : Fault::Kind::Trickle, times);
        fault.trickleMs = kTrickleMs;
        if (relay)
            service.setRelayFault(1, fault);
        else
            service.setLocalFault(1, fault);
    }

    template <typename Item, typename Recorder>
    static platform::OperationPtr task(const std::shared_ptr<Item>& item,
                                       const std::shared_ptr<Recorder>& recorder) {
        item->setCallback(recorder);
        return item;
    }

    Transfer trickling(bool upload, bool relay, int times, bool overlong = false) {
        if (relay)
            vuztest::signInRemote(phone.sim, kCloudAccount, kWithFolders);
        else
            vuztest::signInLocal(phone.sim, kWithFolders);
        Transfer t;
        t.data = patterned(kFileSize, 31);
        std::lock_guard guard(phone.sim.stateLock());
        if (upload) {
            t.routerPath = freshTarget("trickle");
            t.upload = storedRecord(putPhoneFile("trickle.bin", t.data), t.routerPath);
            trickleFirstBlock<sim::UploadFault>(phone.sim.uploads(), relay, times, overlong);
            t.task = task(KivUploadFileItem::initWithUploadRecord(t.upload), t.uploadResults);
        } else {
            t.routerPath = kShare + "/trickle.bin";
            sim::SimDisk::of(phone.sim.router())->putFile(t.routerPath, t.data);
            t.download = phone.fileRecord(t.routerPath);
            trickleFirstBlock<sim::BlockFault>(phone.sim.blocks(), relay, times, overlong);
            t.task =
                task(KivDownloadFileItem::initWithDownloadRecord(t.download), t.downloadResults);
        }
        return t;
    }

    // Requests that asked for the first block.
    int firstBlockRequests(bool upload, bool relay) {
        int n = 0;
        if (relay) {
            for (const auto& r : phone.sim.log().withPath(upload ? sim::BlockPaths::kDataUpload
                                                                 : sim::BlockPaths::kDataDownload))
                n += r.queryValue("sq") == QLatin1String("1") ? 1 : 0;
            return n;
        }
        for (const auto& r : phone.sent(upload ? "upload_meta" : "download")) {
            // An upload's meta follows its 4-byte length.
            const QByteArray json = !upload ? r.body
                                    : r.body.size() >= 4
                                        ? r.body.mid(4, qFromBigEndian<quint32>(r.body.constData()))
                                        : QByteArray();
            n += QJsonDocument::fromJson(json).object().value("offset").toString() ==
                         QLatin1String("0")
                     ? 1
                     : 0;
        }
        return n;
    }

    static void roads() {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("relay");
        QTest::newRow("local download") << false << false;
        QTest::newRow("relay download") << false << true;
        QTest::newRow("local upload") << true << false;
        QTest::newRow("relay upload") << true << true;
    }

private slots:
    void initTestCase() {
        QVERIFY(phone.start());
        qputenv("VUZ_BLOCK_TIMEOUT", QByteArray::number(kIdleSeconds));
        qputenv("VUZ_RELAY_TIMEOUT", QByteArray::number(kIdleSeconds));
        qputenv("VUZ_BLOCK_FLOOR_SPEED", QByteArray::number(kFloorBytesPerSecond));
    }
    void cleanupTestCase() {
        qunsetenv("VUZ_BLOCK_TIMEOUT");
        qunsetenv("VUZ_RELAY_TIMEOUT");
        qunsetenv("VUZ_BLOCK_FLOOR_SPEED");
    }
    void init() {
        phone.reset();
        resetUploads(phone);
    }

    // The trickling try is given up within its deadline; the next try
    // completes the file, but a local download ends failed at its first
    // failed block.
    void tricklingBlockIsGivenUpWithinItsDeadline_data() { roads(); }
    void tricklingBlockIsGivenUpWithinItsDeadline() {
        QFETCH(bool, upload);
        QFETCH(bool, relay);
        Transfer t = trickling(upload, relay, 1);
        const bool failsAtOnce = !upload && !relay;
        platform::OperationQueue queue(1);
        QElapsedTimer clock;
        clock.start();
        queue.addOperation(t.task);
        QTRY_VERIFY_WITH_TIMEOUT(queue.operationCount() == 0, int(kDeadlineMs + kLeewayMs));
        QCOMPARE(firstBlockRequests(upload, relay), failsAtOnce ? 1 : 2);
        if (failsAtOnce) {
            QCOMPARE(t.state(), TransferState::Failed);
            QCOMPARE(t.download->downloadedSize(), quint64(0));
        } else {
            QCOMPARE(t.state(), TransferState::Finished);
            QCOMPARE(upload ? routerBytes(phone, t.routerPath)
                            : fileBytes(t.download->fullPathInPhone()),
                     t.data);
        }
        // Not before the inactivity limit: bytes kept coming.
        QVERIFY(clock.elapsed() >= kIdleSeconds * 1000);
    }

    // An answer announcing more than the block asked for (a download's
    // payload past the file's bytes, an upload's answer longer than an answer
    // is) is refused as soon as it says so: its announced bytes at the floor
    // speed would hold the worker far beyond the block's bound. The next
    // try completes the file, but a local download ends failed at once.
    void answerLongerThanAskedIsRefusedAtItsHead_data() { roads(); }
    void answerLongerThanAskedIsRefusedAtItsHead() {
        QFETCH(bool, upload);
        QFETCH(bool, relay);
        Transfer t = trickling(upload, relay, 1, true);
        const bool failsAtOnce = !upload && !relay;
        platform::OperationQueue queue(1);
        queue.addOperation(t.task);
        QTRY_VERIFY_WITH_TIMEOUT(queue.operationCount() == 0, int(kDeadlineMs + kLeewayMs));
        QCOMPARE(firstBlockRequests(upload, relay), failsAtOnce ? 1 : 2);
        if (failsAtOnce) {
            QCOMPARE(t.state(), TransferState::Failed);
            QCOMPARE(t.download->downloadedSize(), quint64(0));
            QCOMPARE(QFileInfo(t.download->fullPathInPhone()).size(), 0);
        } else {
            QCOMPARE(t.state(), TransferState::Finished);
            QCOMPARE(upload ? routerBytes(phone, t.routerPath)
                            : fileBytes(t.download->fullPathInPhone()),
                     t.data);
        }
    }

    // A pause during the trickle, while the relay holds the announcement, or
    // while the router is asked what it holds of a block an earlier run left
    // on its way, frees the worker within a second, and is no failure.
    void pauseFreesTheWorkerAtOnce_data() {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("relay");
        QTest::addColumn<QString>("heldCommand"); // empty: the first block trickles
        QTest::newRow("local download") << false << false << QString();
        QTest::newRow("relay download") << false << true << QString();
        QTest::newRow("local upload") << true << false << QString();
        QTest::newRow("relay upload") << true << true << QString();
        QTest::newRow("relay download announcing") << false << true << "download_file_info";
        QTest::newRow("relay upload announcing") << true << true << "upload_file_info";
        QTest::newRow("local upload settling") << true << false << "filelist";
        QTest::newRow("relay upload noticing") << true << true << "upload_file_end";
    }
    void pauseFreesTheWorkerAtOnce() {
        QFETCH(bool, upload);
        QFETCH(bool, relay);
        QFETCH(QString, heldCommand);
        Transfer t = trickling(upload, relay, heldCommand.isEmpty() ? -1 : 0);
        if (!heldCommand.isEmpty())
            phone.sim.faults().set(heldCommand, sim::Fault::held());
        // As after a restart mid-block: the router may hold that block.
        if (heldCommand == QLatin1String("filelist"))
            t.upload->setTempPathInRouter(t.routerPath + QStringLiteral(".part"));
        platform::OperationQueue queue(1);
        queue.addOperation(t.task);
        if (heldCommand.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(firstBlockRequests(upload, relay), 1, 20000);
            // Well into the trickle.
            QTest::qWait(kTrickleMs * 2);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(phone.sent(heldCommand).size(), 1, 20000);
        }
        QVERIFY(queue.operationCount() == 1);
        QElapsedTimer sincePause;
        sincePause.start();
        pause(t.task);
        queue.waitUntilAllOperationsAreFinished();
        const qint64 freedAfter = sincePause.elapsed();
        phone.sim.releaseAllHeld();
        QVERIFY2(freedAfter < 1000, qPrintable(QString::number(freedAfter)));
        QVERIFY(t.state() != TransferState::Failed);
        QCOMPARE(t.failures(), 0);
        const bool blocksWent =
            heldCommand.isEmpty() || heldCommand == QLatin1String("upload_file_end");
        QCOMPARE(firstBlockRequests(upload, relay), blocksWent ? 1 : 0);
    }
};

VUZ_TEST_MAIN(TestBlockDeadline)
#include "tst_BlockDeadline.moc"
