#include "support/TestMain.h"

#include "DownloadTestKit.h"
#include "StoreTestKit.h"
#include "core/LogCapture.h"
#include "transfer/TransferState.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace dltest;
using Kind = sim::BlockFault::Kind;

// File downloads on the router's network: one "download" per block, the
// record's state, size and saved row, the bytes on the phone and the result
// heard by the callback.
class TestLocalDownload : public QObject {
    Q_OBJECT

    Phone phone;

    static KivDownloadFileItemPtr task(const KivFileDownloadRecordPtr& record,
                                       const std::shared_ptr<ResultRecorder>& recorder) {
        auto item = KivDownloadFileItem::initWithDownloadRecord(record);
        item->setCallback(recorder);
        return item;
    }

    QStringList offsetsAsked() {
        QStringList offsets;
        for (const auto& r : phone.sent("download"))
            offsets.append(r.json().value("offset").toString());
        return offsets;
    }

private slots:
    void initTestCase() { QVERIFY(phone.start()); }
    void init() {
        phone.reset();
        vuztest::signInLocal(phone.sim, kWithFolders);
    }

    // 200000 bytes in blocks of 65536: four blocks, the second spoilt.
    void blockAnswers_data() {
        QTest::addColumn<int>("fault"); // -1: none
        QTest::addColumn<int>("state");
        QTest::addColumn<qint64>("downloaded");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("whole") << -1 << TransferState::Finished << qint64(200000) << true;
        QTest::newRow("cut mid-payload")
            << int(Kind::Cut) << TransferState::Failed << qint64(65536) << false;
        QTest::newRow("header length past the end")
            << int(Kind::HeaderPastEnd) << TransferState::Failed << qint64(65536) << false;
        QTest::newRow("block_size missing")
            << int(Kind::NoBlockSize) << TransferState::Failed << qint64(65536) << false;
        QTest::newRow("block_size 0")
            << int(Kind::ZeroBlockSize) << TransferState::Failed << qint64(65536) << false;
        QTest::newRow("block_size not the payload's length")
            << int(Kind::WrongBlockSize) << TransferState::Failed << qint64(65536) << false;
        QTest::newRow("status 500")
            << int(Kind::Status) << TransferState::Failed << qint64(65536) << false;
        QTest::newRow("empty 200")
            << int(Kind::Empty) << TransferState::Failed << qint64(65536) << false;
    }
    void blockAnswers() {
        QFETCH(int, fault);
        QFETCH(int, state);
        QFETCH(qint64, downloaded);
        QFETCH(bool, succeeded);
        const QString path = kShare + "/blocks.bin";
        const QByteArray data = phone.putFile(path, 200000);
        if (fault >= 0) {
            std::lock_guard guard(phone.sim.stateLock());
            // Every try: the network layer may send a broken request again by itself.
            phone.sim.blocks().setLocalFault(2, sim::BlockFault::of(Kind(fault), -1));
        }
        const auto record = phone.fileRecord(path);
        QVERIFY(record);
        auto recorder = std::make_shared<ResultRecorder>();
        Phone::run(task(record, recorder));

        QCOMPARE(record->fileStatus(), state);
        QCOMPARE(qint64(record->downloadedSize()), downloaded);
        const QByteArray local = fileBytes(record->fullPathInPhone());
        QCOMPARE(local.left(downloaded), data.left(downloaded));
        QCOMPARE(recorder->successes,
                 succeeded ? QStringList{record->fullPathInPhone()} : QStringList());
        QCOMPARE(recorder->failures, succeeded ? QStringList() : QStringList{path});
        // The kept row says what the record says.
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        const QVariantMap row = raw.row("DownloadRecord", record->resid());
        QCOMPARE(row.value("fileStatus").toInt(), state);
        QCOMPARE(row.value("downloadedSize").toLongLong(), downloaded);
        QVERIFY(!row.value("endDate").toString().isEmpty());
        if (succeeded)
            QCOMPARE(offsetsAsked(), (QStringList{"0", "65536", "131072", "196608"}));
    }

    // A block that fails is fetched again by the next task, from the last
    // stored block on; the file ends equal to the router's.
    void resumesAfterFailuresUntilComplete() {
        const QString path = kShare + "/resume.bin";
        const QByteArray data = phone.putFile(path, 300000, 11);
        {
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.blocks().setLocalFault(2, sim::BlockFault::of(Kind::Status));
            phone.sim.blocks().setLocalFault(4, sim::BlockFault::of(Kind::WrongBlockSize));
            phone.sim.blocks().blockSizeAsText = true;
        }
        const auto record = phone.fileRecord(path);
        for (int run = 0; run < 3; ++run) {
            record->setFileStatus(TransferState::Waiting); // the transfer list's resume
            Phone::run(KivDownloadFileItem::initWithDownloadRecord(record));
        }
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(sha256(fileBytes(record->fullPathInPhone())), sha256(data));
        QCOMPARE(offsetsAsked(),
                 (QStringList{"0", "65536", "65536", "131072", "196608", "196608", "262144"}));
    }

    // Every block is cut halfway once. Blocks large enough to be written while
    // they arrive leave bytes past the record when cut; the next try writes
    // over them.
    void cutsAndRestartsEndEqual_data() {
        QTest::addColumn<qint64>("blockSize");
        QTest::newRow("small blocks") << qint64(kTestBlockSize);
        QTest::newRow("blocks written as they arrive") << qint64(524288);
    }
    void cutsAndRestartsEndEqual() {
        QFETCH(qint64, blockSize);
        const QString path = kShare + "/cuts.bin";
        const QByteArray data = phone.putFile(path, blockSize * 3 + 53000, 12);
        {
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.blocks().blockSize = blockSize;
            for (int block = 1; block <= 4; ++block)
                phone.sim.blocks().setLocalFault(block, sim::BlockFault::of(Kind::Cut));
        }
        const auto record = phone.fileRecord(path);
        for (int runs = 0; record->fileStatus() != TransferState::Finished && runs < 10; ++runs) {
            record->setFileStatus(TransferState::Waiting);
            Phone::run(KivDownloadFileItem::initWithDownloadRecord(record));
        }
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(sha256(fileBytes(record->fullPathInPhone())), sha256(data));
    }

    // A large block's payload is in the file before its answer has ended,
    // while the record still counts only whole blocks.
    void payloadLandsWhileItsBlockArrives() {
        const QString path = kShare + "/arriving.bin";
        const QByteArray data = phone.putFile(path, 1200000, 13);
        {
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.blocks().blockSize = 524288;
        }
        phone.holdLocalBlock(path, 2); // stands still halfway through its payload
        const auto record = phone.fileRecord(path);
        platform::OperationQueue queue(1);
        queue.addOperation(task(record, std::make_shared<ResultRecorder>()));
        // Half of block 2 is on the way; all but its last small piece is written.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo(record->fullPathInPhone()).size() >= 524288 + 262144 - 65536, 30000);
        const qint64 onDisk = QFileInfo(record->fullPathInPhone()).size();
        QVERIFY(onDisk <= 524288 + 262144);
        QCOMPARE(fileBytes(record->fullPathInPhone()), data.left(onDisk));
        QCOMPARE(record->downloadedSize(), quint64(524288));

        phone.sim.releaseHeld();
        queue.waitUntilAllOperationsAreFinished();
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(fileBytes(record->fullPathInPhone()), data);
    }

    void slowPeerFailsTheBlockAtTheTimeOut() {
        qputenv("VUZ_BLOCK_TIMEOUT", "1");
        const QString path = kShare + "/slow.bin";
        phone.putFile(path, 100000);
        {
            std::lock_guard guard(phone.sim.stateLock());
            auto stall = sim::BlockFault::of(Kind::Stall);
            stall.stallMs = 4000;
            phone.sim.blocks().setLocalFault(1, stall);
        }
        const auto record = phone.fileRecord(path);
        Phone::run(KivDownloadFileItem::initWithDownloadRecord(record));
        qunsetenv("VUZ_BLOCK_TIMEOUT");
        QCOMPARE(record->fileStatus(), TransferState::Failed);
        QCOMPARE(record->downloadedSize(), quint64(0));
    }

    // The router sizes its blocks: one larger than any command answer may
    // be is still taken whole, and only the block limit refuses one.
    void blockLimits_data() {
        QTest::addColumn<QByteArray>("limit"); // VUZ_MAX_BLOCK_ANSWER; empty: built in
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("state");
        QTest::newRow("17 MiB in one block")
            << QByteArray() << qint64(17 << 20) << TransferState::Finished;
        QTest::newRow("past the block limit")
            << QByteArray("100000") << qint64(100000) << TransferState::Failed;
    }
    void blockLimits() {
        QFETCH(QByteArray, limit);
        QFETCH(qint64, size);
        QFETCH(int, state);
        const QString path = kShare + "/large.bin";
        const QByteArray data = phone.putFile(path, size, 13);
        {
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.blocks().blockSize = size;
        }
        if (!limit.isEmpty())
            qputenv("VUZ_MAX_BLOCK_ANSWER", limit);
        const auto record = phone.fileRecord(path);
        Phone::run(KivDownloadFileItem::initWithDownloadRecord(record));
        qunsetenv("VUZ_MAX_BLOCK_ANSWER");
        QCOMPARE(record->fileStatus(), state);
        if (state == TransferState::Finished)
            QCOMPARE(sha256(fileBytes(record->fullPathInPhone())), sha256(data));
        else
            QCOMPARE(record->downloadedSize(), quint64(0));
    }

    void requestCarriesTheBodysByteCountAndTexts() {
        const QString path = kShare + "/图片 ü.bin";
        phone.putFile(path, 10);
        const auto record = phone.fileRecord(path);
        Phone::run(KivDownloadFileItem::initWithDownloadRecord(record));
        const auto requests = phone.sent("download");
        QCOMPARE(requests.size(), 1);
        const sim::ReceivedRequest& r = requests.first();
        QCOMPARE(r.verb, QString("POST"));
        QCOMPARE(r.header("Content-Length").toInt(), r.body.size());
        QCOMPARE(r.header("Connection").toLower(), QString("close"));
        QCOMPARE(QJsonDocument::fromJson(r.body).object().value("path").toString(), path);
        QVERIFY(QJsonDocument::fromJson(r.body).object().value("offset").isString());
        QCOMPARE(record->fileStatus(), TransferState::Finished);
    }

    // A router name holding "%1".."%9" is a name, never a format: the lines
    // that carry it come out whole, the values after it in their places.
    void namesWithPlaceholdersLogWhole() {
        const QString path = kShare + "/a%1b%2 %9.bin";
        phone.putFile(path, 1000);
        const auto record = phone.fileRecord(path);
        LogCapture log;
        Phone::run(KivDownloadFileItem::initWithDownloadRecord(record));
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        const QString expected = path + u' ' + record->pathInPhone() + " 3 size:";
        const QStringList lines = log.lines();
        const auto line = std::find_if(lines.cbegin(), lines.cend(), [](const QString& l) {
            return l.endsWith(" sq:0 downloadBlockSuccess");
        });
        QVERIFY2(line != lines.cend(), qPrintable(lines.join(u'\n')));
        QVERIFY2(line->startsWith(expected), qPrintable(*line));
    }

    // Records that must not move: a finished, failed or paused record, one
    // already complete, and any record once the session has ended.
    void nothingIsFetched_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("finished") << TransferState::Finished << false << false
                                  << TransferState::Finished << false;
        QTest::newRow("failed") << TransferState::Failed << false << false << TransferState::Failed
                                << false;
        QTest::newRow("paused") << TransferState::Paused << false << false << TransferState::Paused
                                << false;
        QTest::newRow("already complete: marked done by the final save")
            << TransferState::Running << true << false << TransferState::Finished << false;
        QTest::newRow("signed out: stays running")
            << TransferState::Waiting << false << true << TransferState::Running << false;
    }
    void nothingIsFetched() {
        QFETCH(int, state);
        QFETCH(bool, complete);
        QFETCH(bool, signedOut);
        QFETCH(int, stateAfter);
        QFETCH(bool, succeeded);
        const QString path = kShare + "/still.bin";
        const QByteArray data = phone.putFile(path, 1000);
        const auto record = phone.fileRecord(path);
        record->setFileStatus(state);
        if (complete) {
            record->setDownloadedSize(1000);
            QFile local(record->fullPathInPhone());
            QVERIFY(local.open(QIODevice::WriteOnly));
            local.write(data);
        }
        if (signedOut)
            vuztest::signOut();
        auto recorder = std::make_shared<ResultRecorder>();
        Phone::run(task(record, recorder));
        QCOMPARE(phone.sent("download").size(), 0);
        QCOMPARE(record->fileStatus(), stateAfter);
        QCOMPARE(recorder->successes.isEmpty(), !succeeded);
        QVERIFY(recorder->failures.isEmpty());
    }

    // A record that says less than the router sends (the file grew since it
    // was listed): no block may carry it past its size. The block that would
    // is refused, nothing of it is written, and the transfer fails.
    void blockPastTheRecordedSizeIsRefused() {
        const QString path = kShare + "/grown.bin";
        phone.putFile(path, 100000);
        const auto record = Phone::record(Phone::entry(path, "70000"));
        auto recorder = std::make_shared<ResultRecorder>();
        Phone::run(task(record, recorder));
        QCOMPARE(record->fileStatus(), TransferState::Failed);
        QCOMPARE(record->downloadedSize(), quint64(65536));
        QCOMPARE(QFileInfo(record->fullPathInPhone()).size(), 65536);
        QCOMPARE(recorder->failures, QStringList{path});
    }

    // Progress is not saved after every block, yet a row saved while the task
    // runs never claims bytes the file does not hold: a crash then costs
    // blocks, never the file. The end of the run saves the whole.
    void rowSavedMidRunNeverPassesTheFile() {
        const QString path = kShare + "/midrun.bin";
        const QByteArray data = phone.putFile(path, 300000);
        phone.holdLocalBlock(path, 4);
        const auto record = phone.fileRecord(path);
        auto item = task(record, std::make_shared<ResultRecorder>());
        platform::OperationQueue queue(1);
        queue.addOperation(item);
        QTRY_COMPARE_WITH_TIMEOUT(phone.sent("download").size(), 4, 30000);

        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        QVariantMap row = raw.row("DownloadRecord", record->resid());
        QCOMPARE(row.value("fileStatus").toInt(), TransferState::Running);
        const qint64 saved = row.value("downloadedSize").toLongLong();
        QVERIFY(saved >= 65536); // the first block's progress shows at once
        QVERIFY(saved <= QFileInfo(record->fullPathInPhone()).size());
        QCOMPARE(fileBytes(record->fullPathInPhone()).left(saved), data.left(saved));

        phone.sim.releaseHeld();
        queue.waitUntilAllOperationsAreFinished();
        row = raw.row("DownloadRecord", record->resid());
        QCOMPARE(row.value("fileStatus").toInt(), TransferState::Finished);
        QCOMPARE(row.value("downloadedSize").toLongLong(), 300000);
        QCOMPARE(fileBytes(record->fullPathInPhone()), data);
    }

    // A preview fetch: not kept in the database, its callback dropped by
    // stop() hears nothing, and the partial file stays.
    void stoppedPreviewKeepsItsFileAndHearsNothing() {
        const QString path = kShare + "/preview.jpg";
        phone.putFile(path, 200000);
        phone.holdLocalBlock(path, 2);
        const auto record = phone.fileRecord(path, false);
        auto recorder = std::make_shared<ResultRecorder>();
        auto item = task(record, recorder);
        platform::OperationQueue queue(1);
        queue.addOperation(item);
        QTRY_COMPARE_WITH_TIMEOUT(phone.sent("download").size(), 2, 30000);
        item->stop();
        phone.sim.releaseHeld();
        queue.waitUntilAllOperationsAreFinished();
        QCOMPARE(phone.sent("download").size(), 2);
        QCOMPARE(record->downloadedSize(), quint64(65536)); // the block in flight was cut
        QCOMPARE(record->fileStatus(), TransferState::Running);
        QVERIFY(recorder->successes.isEmpty() && recorder->failures.isEmpty());
        QVERIFY(QFileInfo(record->fullPathInPhone()).size() >= 65536);
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        QVERIFY(raw.row("DownloadRecord", record->resid()).isEmpty());
    }
};

VUZ_TEST_MAIN(TestLocalDownload)
#include "tst_LocalDownload.moc"
