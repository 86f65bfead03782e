#include "support/TestMain.h"

#include "StoreTestKit.h"
#include "UploadTestKit.h"
#include "sim/SimCodes.h"
#include "transfer/TransferState.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QtEndian>

using namespace uptest;
using Kind = sim::UploadFault::Kind;

Q_DECLARE_METATYPE(sim::Fault)

// File uploads over the router's block file service: the framing of each
// "upload_meta" block, the router's name for the file, the task's failure
// count and states, and the router's copy after failures and restarts.
class TestLocalUpload : public QObject {
    Q_OBJECT

    Phone phone;

    struct Frame {
        quint32 metaLength = 0;
        QVariantMap meta;
        QByteArray block;
    };
    static Frame frameOf(const QByteArray& body) {
        Frame f;
        f.metaLength = qFromBigEndian<quint32>(body.constData());
        f.meta = QJsonDocument::fromJson(body.mid(4, f.metaLength)).object().toVariantMap();
        f.block = body.mid(4 + f.metaLength);
        return f;
    }
    QList<sim::ReceivedRequest> blocks() { return phone.sent("upload_meta"); }

    void localFault(int block, Kind kind, int times) {
        std::lock_guard guard(phone.sim.stateLock());
        phone.sim.uploads().setLocalFault(block, sim::UploadFault::of(kind, times));
    }

private slots:
    void initTestCase() { QVERIFY(phone.start()); }
    void init() {
        phone.reset();
        resetUploads(phone);
        vuztest::signInLocal(phone.sim, kWithFolders);
    }

    // Every block: u32 BE meta length, the seven-key meta, the bytes; its
    // Content-Length counts all of it; a fresh boundary each time; the first
    // block names the target, later ones the router's partial file.
    void framing_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QStringList>("offsets");
        QTest::newRow("262144 bytes: one block") << qint64(262144) << QStringList{"0"};
        QTest::newRow("262145 bytes: a second block of 1 byte")
            << qint64(262145) << QStringList{"0", "262144"};
    }
    void framing() {
        QFETCH(qint64, size);
        QFETCH(QStringList, offsets);
        const QByteArray data = patterned(size, 11);
        const QString target = freshTarget("up");
        const auto record = storedRecord(putPhoneFile("up.bin", data), target);
        FinishListener finished(target);
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(record, recorder));

        const auto sent = blocks();
        QCOMPARE(sent.size(), offsets.size());
        QStringList boundaries;
        for (int i = 0; i < sent.size(); ++i) {
            const auto& r = sent.at(i);
            const Frame f = frameOf(r.body);
            QCOMPARE(qint64(4 + f.metaLength + f.block.size()), qint64(r.body.size()));
            QCOMPARE(r.header("Content-Length").toLongLong(), qint64(r.body.size()));
            QCOMPARE(f.meta.keys(), (QStringList{"block_md5", "block_size", "file_size", "is_thumb",
                                                 "offset", "ondup", "path"}));
            for (const QVariant& v : f.meta)
                QCOMPARE(v.metaType().id(), QMetaType::QString);
            QCOMPARE(f.meta.value("offset").toString(), offsets.at(i));
            QCOMPARE(f.meta.value("file_size").toString(), QString::number(size));
            QCOMPARE(f.meta.value("block_size").toString(), QString::number(f.block.size()));
            QCOMPARE(f.block, data.mid(offsets.at(i).toLongLong(), f.block.size()));
            QCOMPARE(f.meta.value("block_md5").toString(),
                     QString(QCryptographicHash::hash(f.block, QCryptographicHash::Md5).toHex()));
            QCOMPARE(f.meta.value("ondup").toString(), QString("newcopy"));
            QCOMPARE(f.meta.value("is_thumb").toString(), QString("0"));
            // The first block names the target; later ones the partial file
            // the router named in its answer.
            const QString path = f.meta.value("path").toString();
            if (i == 0)
                QCOMPARE(path, target);
            else
                QVERIFY2(path != target && path.startsWith(kShare + "/."), qPrintable(path));
            static const QRegularExpression form(
                "^multipart/form-data;boundary=([0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                "[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12})$");
            const QString type = r.header("Content-Type");
            const auto match = form.match(type);
            QVERIFY2(match.hasMatch(), qPrintable(type));
            QVERIFY(!r.body.contains(match.captured(1).toLatin1()));
            boundaries.append(match.captured(1));
            QCOMPARE(r.header("method"), QString("upload_meta"));
            QCOMPARE(r.header("Connection").toLower(), QString("close"));
            QVERIFY(!r.header("access_token").isEmpty());
        }
        QCOMPARE(QSet<QString>(boundaries.cbegin(), boundaries.cend()).size(), boundaries.size());
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(record->sqNum(), int(offsets.size()));
        QCOMPARE(sha256(routerBytes(phone, target)), sha256(data));
        QCOMPARE(finished.settled(), 1);
        QCOMPARE(recorder->successes, QStringList{target});
        QVERIFY(recorder->failures.isEmpty());
    }

    // A failed block sends the router's listing to be read, then goes again,
    // the same bytes at the same offset under the same name, and the
    // router's copy still comes out whole; a non-JSON 200 is a failure too.
    // A block the router stored though its answer was lost, or said no, is
    // counted from the listing, not sent again.
    void failedBlocks_data() {
        QTest::addColumn<QString>("fault"); // sim fault at block 2, once
        QTest::addColumn<int>("sends");
        QTest::newRow("status 500") << "status" << 5;
        QTest::newRow("status 200, error code") << "refuse" << 5;
        QTest::newRow("status 200, no JSON") << "notjson" << 5;
        QTest::newRow("connection cut") << "cut" << 5;
        QTest::newRow("stored, answer lost") << "lost" << 4;
        QTest::newRow("stored, error_code 1 as a number") << "code1" << 4;
    }
    void failedBlocks() {
        QFETCH(QString, fault);
        QFETCH(int, sends);
        const QByteArray data = patterned(3 * 262144 + 7, 12);
        const QString target = freshFolderTarget("retry");
        const auto record = storedRecord(putPhoneFile("retry.bin", data), target);
        if (fault == "code1")
            phone.sim.faults().set("upload_meta",
                                   sim::Fault::rawBody(R"({"error_code":1})").after(1).once());
        else
            localFault(2,
                       fault == "status"    ? Kind::Status
                       : fault == "refuse"  ? Kind::Refuse
                       : fault == "notjson" ? Kind::NotJson
                       : fault == "cut"     ? Kind::Cut
                                            : Kind::Lost,
                       1);
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(record, recorder));

        const auto sent = blocks();
        QCOMPARE(sent.size(), sends);
        QCOMPARE(phone.sent("filelist").size(), 1);
        const Frame failed = frameOf(sent.at(1).body);
        const Frame next = frameOf(sent.at(2).body);
        QCOMPARE(next.meta.value("path"), failed.meta.value("path"));
        if (sends == 5) { // block 2 twice
            QCOMPARE(next.meta.value("offset"), failed.meta.value("offset"));
            QCOMPARE(next.block, failed.block);
        } else {
            QCOMPARE(next.meta.value("offset").toString(), QString::number(2 * 262144));
        }
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), 1);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(sha256(routerBytes(phone, target)), sha256(data));
        QCOMPARE(recorder->failures.size(), 0);
        QCOMPARE(recorder->successes.size(), 1);
    }

    // Lost answers and answers cut before the router stored the block: the
    // router's listing (and, for a finished copy, its bytes at the block in
    // doubt) tell what it holds, so the upload ends finished with exactly one
    // copy, also when the target's name was taken and the copy got another.
    void lostAnswers_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("nameTaken");
        QTest::addColumn<int>("sends");
        const qint64 three = 2 * 262144 + 5;
        QTest::newRow("one block, its answer lost")
            << qint64(1000) << 1 << int(Kind::Lost) << false << 1;
        QTest::newRow("one block beside a file of its name")
            << qint64(1000) << 1 << int(Kind::Lost) << true << 1;
        QTest::newRow("one block, cut before it was stored")
            << qint64(1000) << 1 << int(Kind::Cut) << false << 2;
        // The router's name for the file never arrived: the block goes again
        // under the target's name, and its first partial file is left over.
        QTest::newRow("first of three lost") << three << 1 << int(Kind::Lost) << false << 4;
        QTest::newRow("middle block lost") << three << 2 << int(Kind::Lost) << false << 3;
        QTest::newRow("last block lost") << three << 3 << int(Kind::Lost) << false << 3;
        QTest::newRow("last block lost beside a file of its name")
            << three << 3 << int(Kind::Lost) << true << 3;
        QTest::newRow("last block cut before it was stored")
            << three << 3 << int(Kind::Cut) << false << 4;
    }
    void lostAnswers() {
        QFETCH(qint64, size);
        QFETCH(int, block);
        QFETCH(int, kind);
        QFETCH(bool, nameTaken);
        QFETCH(int, sends);
        const QByteArray data = patterned(size, 18);
        const QString target = freshFolderTarget("lost");
        QByteArray older;
        if (nameTaken)
            older = phone.putFile(target, size, 19);
        const auto record = storedRecord(putPhoneFile("lost.bin", data), target);
        localFault(block, Kind(kind), 1);
        FinishListener finished(target);
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(record, recorder));

        QCOMPARE(blocks().size(), sends);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), 1);
        QCOMPARE(routerBytes(phone, target), nameTaken ? older : data);
        QCOMPARE(recorder->successes, QStringList{target});
        QVERIFY(recorder->failures.isEmpty());
        QCOMPARE(finished.settled(), 1);
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        QCOMPARE(raw.row("UploadRecord", record->resid()).value("fileStatus").toInt(),
                 TransferState::Finished);
    }

    // A run that ended right after its last block's answer was lost (as an
    // app killed then would): the next task learns from the router that the
    // file is whole and sends nothing.
    void restartAfterTheLastBlock() {
        struct UntilLost : KivUploadUtil {
            KivFileUploadRecordPtr record;
            void uploadBlockFail(const KivFileUploadRecordPtr&) override { cancel(); }
            void main() override {
                while (!isCancelled() && record->uploadedSize() < record->fileSize())
                    uploadFileBlock(record);
            }
        };
        const QByteArray data = patterned(262144 + 9, 20);
        const QString target = freshFolderTarget("killed");
        auto first = std::make_shared<UntilLost>();
        first->record = storedRecord(putPhoneFile("killed.bin", data), target);
        first->record->setFileSize(quint64(data.size()));
        localFault(2, Kind::Lost, 1);
        runTask(first);
        QCOMPARE(first->record->uploadedSize(), quint64(262144));
        QCOMPARE(routerBytes(phone, target), data);

        phone.sim.log().clear();
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(first->record, recorder));
        QCOMPARE(blocks().size(), 0);
        QCOMPARE(first->record->fileStatus(), TransferState::Finished);
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), 1);
        QCOMPARE(recorder->successes, QStringList{target});
    }

    // A run ended (paused, or the app killed) while one of its blocks is at
    // the router, stored there or not: the next task, made from the row
    // alone, asks the router first and neither sends a stored block again nor
    // makes a second copy of a file that block finished.
    void stoppedWithABlockAtTheRouter_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("block"); // the request at the router, from 0
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("stop");
        QTest::addColumn<int>("sendsAfter");
        const qint64 three = 3 * 262144 - 5;
        for (const auto& [stop, name] :
             {std::pair{Stop::Pause, "paused"}, std::pair{Stop::Kill, "killed"}}) {
            QTest::addRow("one block, stored, %s", name)
                << qint64(1000) << 0 << true << int(stop) << 0;
            QTest::addRow("one block, not stored, %s", name)
                << qint64(1000) << 0 << false << int(stop) << 1;
            QTest::addRow("last of three, stored, %s", name)
                << three << 2 << true << int(stop) << 0;
            QTest::addRow("middle of three, stored, %s", name)
                << three << 1 << true << int(stop) << 1;
        }
        // No answer named the router's partial file yet: the file goes again
        // from its start, beside a partial file that is no copy.
        QTest::newRow("first of three, stored, killed")
            << three << 0 << true << int(Stop::Kill) << 3;
    }
    void stoppedWithABlockAtTheRouter() {
        QFETCH(qint64, size);
        QFETCH(int, block);
        QFETCH(bool, stored);
        QFETCH(int, stop);
        QFETCH(int, sendsAfter);
        const QByteArray data = patterned(size, 21);
        const QString target = freshFolderTarget("stopped");
        const auto record = storedRecord(putPhoneFile("stopped.bin", data), target);
        auto first = KivUploadFileItem::initWithUploadRecord(record);
        QVERIFY(first);
        QVERIFY(stopWhileAtThePeer(phone, first, record, "upload_meta", block, stored, Stop(stop)));
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), stored && sendsAfter == 0 ? 1 : 0);
        QCOMPARE(uploadRow(record->resid()).value("blockInDoubt").toInt(), 1);

        const auto reopened = reopenedStore();
        const auto again = reopened->getUploadingRecordFromArray(record->resid());
        QVERIFY(again);
        again->setFileStatus(TransferState::Waiting);
        phone.sim.log().clear();
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(again, recorder));
        QCOMPARE(blocks().size(), sendsAfter);
        QCOMPARE(again->fileStatus(), TransferState::Finished);
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), 1);
        QCOMPARE(routerBytes(phone, target), data);
        QCOMPARE(recorder->successes, QStringList{target});
        QCOMPARE(uploadRow(record->resid()).value("blockInDoubt").toInt(), 0);
    }

    // The router finished the file, but its answer was lost and the
    // questions that would tell it go unanswered too: nothing is sent again,
    // the upload is not called finished, and the row keeps the question
    // open. Asked again once the router answers, the file is found whole.
    void questionsTheRouterLeftUnanswered_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<sim::Fault>("fault");
        const QString target = kShare + "/asked/asked.bin";
        const QByteArray garbled =
            QJsonDocument(
                QJsonObject{{"error_code", 0},
                            {"list", QJsonArray{QJsonObject{
                                         {"path", target}, {"size", "12 kB"}, {"isdir", "0"}}}}})
                .toJson(QJsonDocument::Compact);
        QTest::newRow("listing lost") << "filelist" << sim::Fault::dropped();
        QTest::newRow("listing refused with status 500") << "filelist" << sim::Fault::status(500);
        // A refusal alone does not say the folder is not there.
        QTest::newRow("listing refused with a code")
            << "filelist" << sim::Fault::code(sim::code::kBadFileRequest);
        QTest::newRow("listing with a size that is no number")
            << "filelist" << sim::Fault::rawBody(garbled);
        QTest::newRow("block read lost") << "download" << sim::Fault::dropped();
        QTest::newRow("block read refused") << "download" << sim::Fault::status(500);
    }
    void questionsTheRouterLeftUnanswered() {
        QFETCH(QString, key);
        QFETCH(sim::Fault, fault);
        const QByteArray data = patterned(1000, 22);
        const QString target = kShare + "/asked/asked.bin";
        QDir(phone.hostPath(routerFolderOf(target))).removeRecursively();
        const auto record = storedRecord(putPhoneFile("asked.bin", data), target);
        localFault(1, Kind::Lost, 1);
        phone.sim.faults().set(key, fault);
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(record, recorder));
        QCOMPARE(blocks().size(), 1);
        QVERIFY(record->fileStatus() != TransferState::Finished);
        QVERIFY(recorder->successes.isEmpty());
        QCOMPARE(uploadRow(record->resid()).value("blockInDoubt").toInt(), 1);
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), 1);

        phone.sim.faults().clear();
        phone.sim.log().clear();
        record->setFileStatus(TransferState::Waiting);
        QVERIFY(runUpload(record, recorder));
        QCOMPARE(blocks().size(), 0);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(copiesIn(phone, routerFolderOf(target), data), 1);
    }

    // The first block's failed answer already names the partial file: the
    // retry names it too, so the router never opens a second one.
    void nameFromAFailedFirstAnswer() {
        const QByteArray data = patterned(1000, 13);
        const QString target = freshTarget("named");
        const auto record = storedRecord(putPhoneFile("named.bin", data), target);
        localFault(1, Kind::Status, 1);
        QVERIFY(runUpload(record));
        const auto sent = blocks();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(frameOf(sent.at(0).body).meta.value("path").toString(), target);
        const QString part = frameOf(sent.at(1).body).meta.value("path").toString();
        QVERIFY(part != target && part.startsWith(kShare + "/."));
        QCOMPARE(routerBytes(phone, target), data);
    }

    // Failed blocks in a row count up to six; an accepted block starts the
    // count again. The hook sees the raised size, not yet the block number.
    void failureCount_data() {
        QTest::addColumn<int>("firstRun");  // refusals at block 1
        QTest::addColumn<int>("secondRun"); // refusals at block 2
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("requests");
        QTest::newRow("five refusals, then accepted") << 5 << 0 << TransferState::Finished << 7;
        QTest::newRow("five, accepted, five: goes on") << 5 << 5 << TransferState::Finished << 12;
        QTest::newRow("the sixth in a row fails the upload")
            << 6 << 0 << TransferState::Failed << 6;
    }
    void failureCount() {
        QFETCH(int, firstRun);
        QFETCH(int, secondRun);
        QFETCH(int, state);
        QFETCH(int, requests);
        const QByteArray data = patterned(262144 + 10, 14);
        const QString target = freshTarget("count");
        const auto record = storedRecord(putPhoneFile("count.bin", data), target);
        localFault(1, Kind::Refuse, firstRun);
        if (secondRun > 0)
            localFault(2, Kind::Refuse, secondRun);
        FinishListener finished(target);
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(record, recorder));

        QCOMPARE(blocks().size(), requests);
        QCOMPARE(record->fileStatus(), state);
        const bool done = state == TransferState::Finished;
        QCOMPARE(recorder->successes.size(), done ? 1 : 0);
        QCOMPARE(recorder->failures.size(), done ? 0 : 1);
        QCOMPARE(record->uploadedSize(), done ? quint64(data.size()) : quint64(0));
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        QCOMPARE(raw.row("UploadRecord", record->resid()).value("fileStatus").toInt(), state);
        if (done)
            QCOMPARE(finished.settled(), 1);
        else
            QCOMPARE((QTest::qWait(50), finished.heard), 0);
    }

    void hookSeesSizeBeforeBlockNumber() {
        struct Probe : KivUploadUtil {
            KivFileUploadRecordPtr record;
            QList<QList<qint64>> seen; // uploadedSize, counter, sqNum
            void uploadBlockSuccess(const KivFileUploadRecordPtr& r) override {
                seen.append({qint64(r->uploadedSize()), iUploadBlockFailedCount(), r->sqNum()});
            }
            void main() override {
                while (record->uploadedSize() < record->fileSize() && seen.size() < 4)
                    uploadFileBlock(record);
            }
        };
        const QByteArray data = patterned(262144 + 5, 15);
        auto probe = std::make_shared<Probe>();
        probe->record = storedRecord(putPhoneFile("probe.bin", data), kShare + "/probe.bin");
        probe->record->setFileSize(quint64(data.size()));
        localFault(2, Kind::Refuse, 1);
        runTask(probe);
        QCOMPARE(probe->seen, (QList<QList<qint64>>{{262144, 0, 0}, {262149, 0, 1}}));
        QCOMPARE(probe->record->sqNum(), 2);
    }

    // Without a session nothing is sent and the record keeps its state.
    void noToken() {
        const auto record = storedRecord(putPhoneFile("quiet.bin", "abc"), kShare + "/quiet.bin");
        vuztest::signOut();
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(runUpload(record, recorder));
        QCOMPARE(blocks().size(), 0);
        QCOMPARE(record->fileStatus(), TransferState::Running);
        QCOMPARE(record->uploadedSize(), quint64(0));
        QVERIFY(recorder->successes.isEmpty() && recorder->failures.isEmpty());
    }

    // A file that shrank under a running task: blocks that cannot be read
    // whole fail without being sent. A file that shrank below what the
    // router already holds starts over from 0 with its next task.
    void shrunkenSource() {
        const QByteArray data = patterned(3 * 262144, 16);
        const QString phonePath = putPhoneFile("shrink.bin", data);
        const QString target = freshTarget("shrink");
        const auto record = storedRecord(phonePath, target);
        auto item = KivUploadFileItem::initWithUploadRecord(record);
        QVERIFY(item);
        QFile::resize(fullPhonePath(phonePath), 100);
        runTask(item);
        QCOMPARE(blocks().size(), 0);
        QCOMPARE(record->fileStatus(), TransferState::Failed);

        // As if an earlier run had sent two blocks of a longer file.
        record->setUploadedSize(2 * 262144);
        record->setSqNum(2);
        record->setFileStatus(TransferState::Waiting);
        QVERIFY(runUpload(record));
        QCOMPARE(blocks().size(), 1);
        QCOMPARE(frameOf(blocks().first().body).meta.value("offset").toString(), QString("0"));
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(routerBytes(phone, target), data.left(100));
    }

    // A source that is gone: no task, the record failed and saved.
    void missingSource() {
        const auto record = storedRecord(putPhoneFile("gone.bin", "x"), kShare + "/gone.bin");
        QVERIFY(QFile::remove(fullPhonePath(record->pathInPhone())));
        auto recorder = std::make_shared<UploadRecorder>();
        QVERIFY(!runUpload(record, recorder));
        QCOMPARE(record->fileStatus(), TransferState::Failed);
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        QCOMPARE(raw.row("UploadRecord", record->resid()).value("fileStatus").toInt(),
                 TransferState::Failed);
    }

    // A failed upload taken up again by a new task goes on from the saved
    // row (its size and the router's name for the file), and a target that
    // exists gets a numbered copy.
    void restartFromTheRow() {
        const QByteArray data = patterned(4 * 262144 + 3, 17);
        const QString target = freshTarget("restart");
        phone.putFile(target, 10, 1); // taken: the upload becomes a copy
        const auto first = storedRecord(putPhoneFile("restart.bin", data), target);
        localFault(3, Kind::Cut, 6);
        QVERIFY(runUpload(first));
        QCOMPARE(first->fileStatus(), TransferState::Failed);
        QCOMPARE(first->uploadedSize(), quint64(2 * 262144));

        // The next start has only what the row kept.
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        const QVariantMap row = raw.row("UploadRecord", first->resid());
        QCOMPARE(row.value("uploadedSize").toLongLong(), 2 * 262144);
        QVERIFY(row.value("dirName").toString().startsWith(kShare + "/."));
        const auto again = first->copy();
        again->setTempPathInRouter(row.value("dirName").toString());
        again->setUploadedSize(quint64(row.value("uploadedSize").toLongLong()));
        again->setSqNum(row.value("sqNum").toInt());
        again->setFileStatus(TransferState::Waiting);
        phone.sim.log().clear();
        QVERIFY(runUpload(again));
        QCOMPARE(frameOf(blocks().first().body).meta.value("offset").toString(),
                 QString::number(2 * 262144));
        QCOMPARE(again->fileStatus(), TransferState::Finished);
        QCOMPARE(sha256(routerBytes(phone, QString(target).replace(".bin", "(1).bin"))),
                 sha256(data));
        QCOMPARE(routerBytes(phone, target).size(), 10);
    }
};

VUZ_TEST_MAIN(TestLocalUpload)
#include "tst_LocalUpload.moc"
