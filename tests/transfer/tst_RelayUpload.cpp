#include "support/TestMain.h"

#include "StoreTestKit.h"
#include "UploadTestKit.h"
#include "transfer/TransferState.h"

using namespace uptest;
using Kind = sim::UploadFault::Kind;

// File uploads through the cloud's file relay: the announcement
// ("upload_file_info"), the data-server lookup, the numbered block POSTs with
// their pauses and give-up, the completion notice, and resuming a run.
class TestRelayUpload : public QObject {
    Q_OBJECT

    Phone phone;

    QList<sim::ReceivedRequest> infos() { return phone.sent("upload_file_info"); }
    QList<sim::ReceivedRequest> notices() { return phone.sent("upload_file_end"); }
    QList<sim::ReceivedRequest> lookups() {
        return phone.sim.log().withPath(sim::BlockPaths::kLookup);
    }
    QList<sim::ReceivedRequest> posts() {
        return phone.sim.log().withPath(sim::BlockPaths::kDataUpload);
    }
    QStringList blocksSent() {
        QStringList sq;
        for (const auto& r : posts())
            sq.append(r.queryValue("sq"));
        return sq;
    }
    void relayFault(int sq, Kind kind, int times) {
        std::lock_guard guard(phone.sim.stateLock());
        phone.sim.uploads().setRelayFault(sq, sim::UploadFault::of(kind, times));
    }
    // The relay already holds blocks 1 to held of an upload of data.
    void plantRelayUpload(const KivFileUploadRecordPtr& record, const QByteArray& data, int held) {
        std::lock_guard guard(phone.sim.stateLock());
        auto& uploads = phone.sim.uploads();
        QVERIFY(
            uploads.openRelayUpload(record->resid(), record->pathInRouter(), data.size(), held));
        QFile part(phone.hostPath(uploads.relayUploads.value(record->resid()).partRouterPath));
        QVERIFY(part.open(QIODevice::ReadWrite));
        part.write(data.left(qint64(held) * 262144));
    }

private slots:
    void initTestCase() { QVERIFY(phone.start()); }
    void init() {
        phone.reset();
        resetUploads(phone);
        vuztest::signInRemote(phone.sim, kCloudAccount, kWithFolders);
    }

    // One block per 262144 bytes (at least one), numbered from 1, "mb" the
    // count; then one notice, one notification and one success.
    void blockCount_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("blockSize");
        QTest::addColumn<int>("sqMax");
        QTest::newRow("empty: one empty block") << qint64(0) << "0" << 1;
        QTest::newRow("1000 bytes") << qint64(1000) << "1000" << 1;
        QTest::newRow("exactly one block") << qint64(262144) << "262144" << 1;
        QTest::newRow("one byte more") << qint64(262145) << "262144" << 2;
        QTest::newRow("10 MiB") << qint64(10485760) << "262144" << 40;
    }
    void blockCount() {
        QFETCH(qint64, size);
        QFETCH(QString, blockSize);
        QFETCH(int, sqMax);
        const QByteArray data = patterned(size, 21);
        const QString target = freshTarget("relay");
        const auto record = storedRecord(putPhoneFile("relay.bin", data), target);
        QCOMPARE(record->isRemoteMode(), 1);
        FinishListener finished(target);
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(record, recorder));

        QCOMPARE(infos().size(), 1);
        const QVariantMap info = infos().first().json().value("message").toMap();
        QCOMPARE(info.value("block_size"), QVariant(blockSize));
        QCOMPARE(info.value("file_size"), QVariant(QString::number(size)));
        QCOMPARE(info.value("resid").toString(), record->resid());
        QCOMPARE(info.value("path").toString(), target);
        QCOMPARE(info.value("ondup").toString(), QString("newcopy"));
        QCOMPARE(lookups().size(), 1);
        QCOMPARE(lookups().first().verb, QString("GET"));
        QStringList expected;
        for (int sq = 1; sq <= sqMax; ++sq)
            expected.append(QString::number(sq));
        QCOMPARE(blocksSent(), expected);
        for (const auto& r : posts()) {
            QVERIFY(r.query.startsWith("from=zavuzuroruz&resid=" + record->resid() + "&sq="));
            QCOMPARE(r.queryValue("mb"), QString::number(sqMax));
            const qint64 offset = (r.queryValue("sq").toLongLong() - 1) * 262144;
            QCOMPARE(r.body, data.mid(offset, 262144));
        }
        QCOMPARE(record->sqMax(), sqMax);
        QCOMPARE(record->sqNum(), sqMax + 1);
        QCOMPARE(notices().size(), 1);
        QCOMPARE(notices().first().json().value("message").toMap().value("ip").toString(),
                 phone.sim.host());
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(sha256(routerBytes(phone, target)), sha256(data));
        QVERIFY(QFileInfo::exists(phone.hostPath(target)));
        QCOMPARE(recorder->successes, QStringList{target});
        QCOMPARE(finished.settled(), 1);
    }

    // A saved run that knows its data server continues at its block; one
    // that knows none announces the file again and sends it all.
    void resume_data() {
        QTest::addColumn<bool>("withAddress");
        QTest::newRow("sq 5 at a known data server") << true;
        QTest::newRow("sq 5 without a data server: starts over") << false;
    }
    void resume() {
        QFETCH(bool, withAddress);
        const QByteArray data = patterned(10 * 262144 - 100, 22);
        const QString target = freshTarget("resume");
        const auto record = storedRecord(putPhoneFile("resume.bin", data), target);
        record->setFileSize(quint64(data.size()));
        record->setSqNum(5);
        record->setSqMax(10);
        record->setUploadedSize(4 * 262144);
        if (withAddress) {
            record->setUpload_ip(phone.sim.host());
            plantRelayUpload(record, data, 4);
        }
        QVERIFY(runUpload(record));

        QCOMPARE(infos().size(), withAddress ? 0 : 1);
        QCOMPARE(lookups().size(), withAddress ? 0 : 1);
        const QStringList sent = blocksSent();
        QCOMPARE(sent.first(), withAddress ? QString("5") : QString("1"));
        QCOMPARE(sent.size(), withAddress ? 6 : 10);
        QCOMPARE(posts().first().queryValue("mb"), QString("10"));
        if (withAddress)
            QCOMPARE(posts().first().body, data.mid(1048576, 262144));
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(record->uploadedSize(), quint64(data.size()));
        QCOMPARE(sha256(routerBytes(phone, target)), sha256(data));
    }

    // Each stored block is saved with the number of the block after it, so
    // a task resumed from the row sends no block twice.
    void savedRowNamesTheNextBlock() {
        const QByteArray data = patterned(3 * 262144, 23);
        const QString target = freshTarget("row");
        const auto record = storedRecord(putPhoneFile("row.bin", data), target);
        relayFault(3, Kind::Status, 7);
        QVERIFY(runUpload(record));
        QCOMPARE(record->fileStatus(), TransferState::Failed);
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        const QVariantMap row = raw.row("UploadRecord", record->resid());
        QCOMPARE(row.value("uploadedSize").toLongLong(), 2 * 262144);
        QCOMPARE(row.value("sqNum").toInt(), 3);
        QCOMPARE(row.value("server_ip").toString(), phone.sim.host());

        const auto again = record->copy();
        again->setFileStatus(TransferState::Waiting);
        phone.sim.log().clear();
        QVERIFY(runUpload(again));
        QCOMPARE(blocksSent(), QStringList{"3"});
        QCOMPARE(again->fileStatus(), TransferState::Finished);
        QCOMPARE(sha256(routerBytes(phone, target)), sha256(data));
    }

    // Failed block POSTs pause 15 s each; the seventh in a row gives up: the
    // record fails, the callback hears it, no notice goes out. A 200 whose
    // body says the block was not stored (an error code, a page that is no
    // JSON) is a failed POST like any other.
    void blockFailures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("pauses");
        QTest::addColumn<int>("state");
        QTest::newRow("six 500s, then stored")
            << int(Kind::Status) << 6 << 6 << TransferState::Finished;
        QTest::newRow("seven 500s: given up")
            << int(Kind::Status) << 7 << 6 << TransferState::Failed;
        QTest::newRow("cut connections") << int(Kind::Cut) << 2 << 2 << TransferState::Finished;
        QTest::newRow("stored, answer lost")
            << int(Kind::Lost) << 1 << 1 << TransferState::Finished;
        QTest::newRow("200 with an error code")
            << int(Kind::Refuse) << 1 << 1 << TransferState::Finished;
        QTest::newRow("200 with a page, seven times")
            << int(Kind::NotJson) << 7 << 6 << TransferState::Failed;
    }
    void blockFailures() {
        QFETCH(int, kind);
        QFETCH(int, times);
        QFETCH(int, pauses);
        QFETCH(int, state);
        const QByteArray data = patterned(3 * 262144 + 1, 24);
        const QString target = freshTarget("fail");
        const auto record = storedRecord(putPhoneFile("fail.bin", data), target);
        relayFault(2, Kind(kind), times);
        PauseCounter counter;
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(record, recorder));

        QCOMPARE(counter.pauses(), QList<int>(pauses, 15000));
        QCOMPARE(record->fileStatus(), state);
        const bool done = state == TransferState::Finished;
        QCOMPARE(blocksSent().count("2"), done ? times + 1 : 7);
        QCOMPARE(notices().size(), done ? 1 : 0);
        QCOMPARE(recorder->failures.size(), done ? 0 : 1);
        QCOMPARE(recorder->successes.size(), done ? 1 : 0);
        if (done)
            QCOMPARE(sha256(routerBytes(phone, target)), sha256(data));
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        QCOMPARE(raw.row("UploadRecord", record->resid()).value("fileStatus").toInt(), state);
    }

    // An announcement or lookup that did not work sends no block: the run
    // ends with the record still running, for the transfer list to restart.
    void startFailures_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("fault"); // 0 relay error alone, 1 no code, 2 router code,
                                        // 3 lookup without ip, 4 lookup 500 with a good answer
        QTest::addColumn<int>("state");
        QTest::newRow("relay error without the router's answer")
            << "upload_file_info" << 0 << TransferState::Running;
        QTest::newRow("router answer without a code")
            << "upload_file_info" << 1 << TransferState::Running;
        QTest::newRow("router refuses") << "upload_file_info" << 2 << TransferState::Running;
        QTest::newRow("lookup without ip")
            << QString(sim::BlockPaths::kLookup) << 3 << TransferState::Running;
        QTest::newRow("lookup status 500, good JSON")
            << QString(sim::BlockPaths::kLookup) << 4 << TransferState::Finished;
    }
    void startFailures() {
        QFETCH(QString, key);
        QFETCH(int, fault);
        QFETCH(int, state);
        const sim::Fault faults[] = {sim::Fault::relayCode("31028"), sim::Fault::rawBody("{}"),
                                     sim::Fault::code("31005"), sim::Fault::without({"ip"}),
                                     sim::Fault::status(500)};
        phone.sim.faults().set(key, faults[fault]);
        const QByteArray data = patterned(1000, 25);
        const auto record = storedRecord(putPhoneFile("start.bin", data), freshTarget("start"));
        QVERIFY(runUpload(record));
        QCOMPARE(record->fileStatus(), state);
        const bool done = state == TransferState::Finished;
        QCOMPARE(posts().size(), done ? 1 : 0);
        QCOMPARE(lookups().size(), fault >= 3 ? 1 : 0);
    }

    // The notice is sent again after 5 s pauses until accepted; the upload
    // is reported once.
    void noticeRetries() {
        sim::Fault refused = sim::Fault::status(500);
        refused.times = 2;
        phone.sim.faults().set("upload_file_end", refused);
        const QByteArray data = patterned(5000, 26);
        const QString target = freshTarget("notice");
        const auto record = storedRecord(putPhoneFile("notice.bin", data), target);
        PauseCounter counter;
        FinishListener finished(target);
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(record, recorder));
        QCOMPARE(counter.pauses(), (QList<int>{5000, 5000}));
        QCOMPARE(notices().size(), 3);
        QCOMPARE(recorder->successes.size(), 1);
        QCOMPARE(finished.settled(), 1);
        QCOMPARE(routerBytes(phone, target), data);
    }

    // A notice the router did not take, seven times: the upload failed
    // (never "finished", the callback hears the failure) though every block
    // is at the relay; the next start sends the notice alone. A notice whose
    // answer was lost after the router took it is asked again and taken.
    void noticeFailures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("state");
        QTest::newRow("refused seven times") << int(Kind::Refuse) << 7 << TransferState::Failed;
        QTest::newRow("cut seven times") << int(Kind::Cut) << 7 << TransferState::Failed;
        QTest::newRow("stored, answer lost") << int(Kind::Lost) << 1 << TransferState::Finished;
    }
    void noticeFailures() {
        QFETCH(int, kind);
        QFETCH(int, times);
        QFETCH(int, state);
        const QByteArray data = patterned(262144 + 50, 27);
        const QString target = freshFolderTarget("notice");
        const auto record = storedRecord(putPhoneFile("notice.bin", data), target);
        {
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.uploads().setNoticeFault(sim::UploadFault::of(Kind(kind), times));
        }
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(record, recorder));
        const bool done = state == TransferState::Finished;
        QCOMPARE(record->fileStatus(), state);
        QCOMPARE(notices().size(), done ? 2 : 7);
        QCOMPARE(recorder->successes.size(), done ? 1 : 0);
        QCOMPARE(recorder->failures.size(), done ? 0 : 1);
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), done ? 1 : 0);
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        QCOMPARE(raw.row("UploadRecord", record->resid()).value("fileStatus").toInt(), state);
        if (done)
            return;

        record->setFileStatus(TransferState::Waiting);
        phone.sim.log().clear();
        QVERIFY(runUpload(record));
        QCOMPARE(infos().size(), 0);
        QCOMPARE(posts().size(), 0);
        QCOMPARE(notices().size(), 1);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), 1);
    }

    // Ended between its last block and the notice's answer (here: the session
    // ends while the notice is away and its answer is lost): the row keeps
    // every byte but is not finished, and the store read again lists it
    // unfinished. Its next run sends the notice alone.
    void endedBeforeTheNotice() {
        const QByteArray data = patterned(2 * 262144, 28);
        const QString target = freshFolderTarget("ended");
        const auto record = storedRecord(putPhoneFile("ended.bin", data), target);
        sim::Fault lost = sim::Fault::held();
        lost.drop = true;
        phone.sim.faults().set("upload_file_end", lost.once());
        auto recorder = std::make_shared<UploadRecorder>();
        auto item = KivUploadFileItem::initWithUploadRecord(record);
        QVERIFY(item);
        item->setCallback(recorder);
        platform::OperationQueue queue(1);
        queue.addOperation(item);
        QTRY_COMPARE_WITH_TIMEOUT(notices().size(), 1, 20000);
        vuztest::signOut();
        phone.sim.releaseAllHeld();
        queue.waitUntilAllOperationsAreFinished();
        QVERIFY(recorder->successes.isEmpty() && recorder->failures.isEmpty());
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), 0);
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        const QVariantMap row = raw.row("UploadRecord", record->resid());
        QCOMPARE(row.value("uploadedSize").toLongLong(), qint64(data.size()));
        QCOMPARE(row.value("fileStatus").toInt(), TransferState::Running);

        vuztest::signInRemote(phone.sim, kCloudAccount, kWithFolders);
        const auto reopened = reopenedStore();
        QVERIFY(reopened);
        const auto again = reopened->getUploadingRecordFromArray(record->resid());
        QVERIFY(again);
        QVERIFY(!reopened->getFinishUploadRecord(record->resid()));
        phone.sim.log().clear();
        QVERIFY(runUpload(again, recorder));
        QCOMPARE(infos().size(), 0);
        QCOMPARE(posts().size(), 0);
        QCOMPARE(notices().size(), 1);
        QCOMPARE(again->fileStatus(), TransferState::Finished);
        QCOMPARE(recorder->successes, QStringList{target});
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), 1);
    }

    // A run with only the notice left whose notices got no word back: the
    // first one placed the file and lost its answer, the others never
    // arrived. The point is kept (the relay may have the file), so the next
    // start sends the notice again instead of announcing a second copy.
    void unansweredNoticesKeepThePoint() {
        const QByteArray data = patterned(2 * 262144, 31);
        const QString target = freshFolderTarget("unanswered");
        const auto record = storedRecord(putPhoneFile("unanswered.bin", data), target);
        // As a run that sent every block left it.
        record->setFileSize(quint64(data.size()));
        record->setSqMax(2);
        record->setSqNum(3);
        record->setUploadedSize(quint64(data.size()));
        record->setUpload_ip(phone.sim.host());
        plantRelayUpload(record, data, 2);
        {
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.uploads().setNoticeFault(sim::UploadFault::of(Kind::Lost, 1));
        }
        sim::Fault unanswered = sim::Fault::dropped().after(1);
        phone.sim.faults().set("upload_file_end", unanswered);
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(record, recorder));
        QCOMPARE(notices().size(), 7);
        QVERIFY(record->fileStatus() != TransferState::Finished);
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), 1);
        const QVariantMap row = uploadRow(record->resid());
        QCOMPARE(row.value("uploadedSize").toLongLong(), qint64(data.size()));
        QCOMPARE(row.value("server_ip").toString(), phone.sim.host());

        phone.sim.faults().clear();
        phone.sim.log().clear();
        record->setFileStatus(TransferState::Waiting);
        QVERIFY(runUpload(record, recorder));
        QCOMPARE(infos().size(), 0);
        QCOMPARE(posts().size(), 0);
        QCOMPARE(notices().size(), 1);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), 1);
    }

    // A resume point the relay no longer knows (its blocks or its notice
    // refused seven times) is dropped when the resumed run gives up: the row
    // keeps no data server and no block, and the next start announces the
    // file afresh and sends it whole.
    void forgottenResumePoint_data() {
        QTest::addColumn<int>("sq"); // 0: every block sent, only the notice left
        QTest::newRow("at block 3") << 3;
        QTest::newRow("at the notice") << 0;
    }
    void forgottenResumePoint() {
        QFETCH(int, sq);
        const QByteArray data = patterned(4 * 262144, 29);
        const QString target = freshFolderTarget("forgotten");
        const auto record = storedRecord(putPhoneFile("forgotten.bin", data), target);
        record->setFileSize(quint64(data.size()));
        record->setSqMax(4);
        record->setSqNum(sq > 0 ? sq : 5);
        record->setUploadedSize(sq > 0 ? quint64(sq - 1) * 262144 : quint64(data.size()));
        record->setUpload_ip(phone.sim.host());
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(record, recorder));
        QCOMPARE(infos().size(), 0);
        QCOMPARE(record->fileStatus(), TransferState::Failed);
        QCOMPARE(recorder->failures.size(), 1);
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        const QVariantMap row = raw.row("UploadRecord", record->resid());
        QCOMPARE(row.value("sqNum").toInt(), 0);
        QCOMPARE(row.value("server_ip").toString(), QString(""));
        QCOMPARE(row.value("uploadedSize").toLongLong(), 0);

        record->setFileStatus(TransferState::Waiting);
        phone.sim.log().clear();
        QVERIFY(runUpload(record));
        QCOMPARE(infos().size(), 1);
        QCOMPARE(blocksSent(), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), 1);
    }

    // Block 8193 of a file over 2 GiB starts at 2147483648. Both files are
    // sparse: only the last byte is ever written.
    void blockPastTwoGiB() {
        const qint64 size = 2147483648LL + 1;
        const QString phonePath = putPhoneFile("huge.bin", QByteArray());
        {
            QFile huge(fullPhonePath(phonePath));
            QVERIFY(huge.open(QIODevice::ReadWrite));
            QVERIFY(huge.resize(size));
            QVERIFY(huge.seek(size - 1));
            huge.write("Z");
        }
        const QString target = freshTarget("huge");
        const auto record = storedRecord(phonePath, target);
        record->setSqNum(8193);
        record->setUpload_ip(phone.sim.host());
        {
            std::lock_guard guard(phone.sim.stateLock());
            QVERIFY(phone.sim.uploads().openRelayUpload(record->resid(), target, size, 8192));
        }
        QVERIFY(runUpload(record));
        QCOMPARE(blocksSent(), QStringList{"8193"});
        QCOMPARE(posts().first().queryValue("mb"), QString("8193"));
        QCOMPARE(posts().first().body, QByteArray("Z"));
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(record->uploadedSize(), quint64(size));
        QFile copy(phone.hostPath(target));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.size(), size);
        QVERIFY(copy.seek(size - 1));
        QCOMPARE(copy.read(1), QByteArray("Z"));
        copy.close();
        QFile::remove(phone.hostPath(target));
        QFile::remove(fullPhonePath(phonePath));
    }
};

VUZ_TEST_MAIN(TestRelayUpload)
#include "tst_RelayUpload.moc"
