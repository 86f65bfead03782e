#include "support/TestMain.h"

#include "DownloadTestKit.h"
#include "StoreTestKit.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "transfer/TransferState.h"

using namespace dltest;
using Kind = sim::BlockFault::Kind;

// File downloads through the cloud's file relay: the start
// ("download_file_info" and the data-server lookup), the numbered blocks,
// their retries and pauses, and resuming a run.
class TestRelayDownload : public QObject {
    Q_OBJECT

    Phone phone;

    QList<sim::ReceivedRequest> infos() { return phone.sent("download_file_info"); }
    QList<sim::ReceivedRequest> lookups() {
        return phone.sim.log().withPath(sim::BlockPaths::kLookup);
    }
    QStringList blocksAsked() {
        QStringList sq;
        for (const auto& r : phone.sim.log().withPath(sim::BlockPaths::kDataDownload))
            sq.append(r.queryValue("sq"));
        return sq;
    }

    KivFileDownloadRecordPtr runFile(const QString& path,
                                     const std::shared_ptr<ResultRecorder>& recorder = {}) {
        const auto record = phone.fileRecord(path);
        auto item = KivDownloadFileItem::initWithDownloadRecord(record);
        if (recorder)
            item->setCallback(recorder);
        Phone::run(item);
        return record;
    }

    void relayFault(int sq, Kind kind, int times) {
        std::lock_guard guard(phone.sim.stateLock());
        phone.sim.blocks().setRelayFault(sq, sim::BlockFault::of(kind, times));
    }

private slots:
    void initTestCase() { QVERIFY(phone.start()); }
    void init() {
        phone.reset();
        vuztest::signInRemote(phone.sim, kCloudAccount, kWithFolders);
    }

    void blockSizeAndCount_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("blockSize");
        QTest::addColumn<int>("sqMax");
        QTest::newRow("100 bytes: one block of the file's size") << qint64(100) << "100" << 1;
        QTest::newRow("exactly one relay block") << qint64(524288) << "524288" << 1;
        QTest::newRow("one byte more: a second block of 1 byte") << qint64(524289) << "524288" << 2;
    }
    void blockSizeAndCount() {
        QFETCH(qint64, size);
        QFETCH(QString, blockSize);
        QFETCH(int, sqMax);
        const QString path = kShare + "/relay.bin";
        const QByteArray data = phone.putFile(path, size, 3);
        auto recorder = std::make_shared<ResultRecorder>();
        const auto record = runFile(path, recorder);

        QCOMPARE(infos().size(), 1);
        const QVariantMap message = infos().first().json().value("message").toMap();
        QCOMPARE(message.value("block_size"), QVariant(blockSize)); // a text, not a number
        QCOMPARE(message.value("resid").toString(), record->resid());
        QCOMPARE(message.value("path").toString(), path);
        QCOMPARE(lookups().size(), 1);
        QCOMPARE(lookups().first().verb, QString("POST"));
        QCOMPARE(record->sqMax(), sqMax);
        QStringList expected;
        for (int sq = 1; sq <= sqMax; ++sq)
            expected.append(QString::number(sq));
        QCOMPARE(blocksAsked(), expected);
        for (const auto& r : phone.sim.log().withPath(sim::BlockPaths::kDataDownload)) {
            QCOMPARE(r.queryValue("from"), QString("zavuzuroruz"));
            QVERIFY(r.query.startsWith("from=zavuzuroruz&resid="));
        }
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(record->sqNum(), sqMax + 1);
        QCOMPARE(sha256(fileBytes(record->fullPathInPhone())), sha256(data));
        QCOMPARE(recorder->successes.size(), 1);
    }

    // A run that knows its data server and next block goes on at once; one
    // that knows no server starts over, emptying what the file held.
    void resumeOrStartOver_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("startInfos");
        QTest::addColumn<QStringList>("blocks");
        QTest::newRow("sq 3 at a known data server: no start, no lookup")
            << "127.0.0.1" << 0 << QStringList{"3"};
        QTest::newRow("sq 3 without a data server: starts over")
            << "" << 1 << QStringList{"1", "2", "3"};
    }
    void resumeOrStartOver() {
        QFETCH(QString, address);
        QFETCH(int, startInfos);
        QFETCH(QStringList, blocks);
        const QString path = kShare + "/three.bin";
        const qint64 size = 2 * 524288 + 1000;
        const QByteArray data = phone.putFile(path, size, 5);
        const auto record = phone.fileRecord(path);
        // An earlier run stored two blocks; its bytes are on the phone, and the
        // relay still knows the transfer.
        QByteArray earlier = data.left(2 * 524288);
        if (address.isEmpty())
            earlier = patterned(size + 5000, 99); // no longer trustworthy
        QFile local(record->fullPathInPhone());
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write(earlier);
        local.close();
        record->setSqNum(3);
        record->setDownloadedSize(2 * 524288);
        record->setDownload_ip(address);
        {
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.blocks().relayTransfers.insert(record->resid(),
                                                     {path, phone.hostPath(path), 524288});
        }
        Phone::run(KivDownloadFileItem::initWithDownloadRecord(record));

        QCOMPARE(infos().size(), startInfos);
        QCOMPARE(lookups().size(), startInfos);
        QCOMPARE(blocksAsked(), blocks);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(sha256(fileBytes(record->fullPathInPhone())), sha256(data));
    }

    // A saved point the relay no longer knows: once the resumed run gives
    // up, the row keeps no data server and no block, and the next start asks
    // for the file afresh and fetches it whole.
    void forgottenResumePoint() {
        const QString path = kShare + "/forgotten.bin";
        const QByteArray data = phone.putFile(path, 2 * 524288 + 10, 6);
        const auto record = phone.fileRecord(path);
        QFile local(record->fullPathInPhone());
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write(data.left(524288));
        local.close();
        record->setSqNum(2);
        record->setDownloadedSize(524288);
        record->setDownload_ip(phone.sim.host());
        Phone::run(KivDownloadFileItem::initWithDownloadRecord(record));
        QCOMPARE(infos().size(), 0);
        QCOMPARE(record->fileStatus(), TransferState::Failed);
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        const QVariantMap row = raw.row("DownloadRecord", record->resid());
        QCOMPARE(row.value("sqNum").toInt(), 0);
        QCOMPARE(row.value("server_ip").toString(), QString(""));

        record->setFileStatus(TransferState::Waiting);
        phone.sim.log().clear();
        Phone::run(KivDownloadFileItem::initWithDownloadRecord(record));
        QCOMPARE(infos().size(), 1);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(sha256(fileBytes(record->fullPathInPhone())), sha256(data));
    }

    // Status 500 and empty 200s alike: five tries of a block, a 5 s pause
    // after each of the first four; a delivered block starts the count again.
    void blockRetries_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("firstFailures");  // at sq 1
        QTest::addColumn<int>("secondFailures"); // at sq 2
        QTest::addColumn<int>("pauses");
        QTest::addColumn<int>("state");
        QTest::addColumn<qint64>("downloaded");
        QTest::newRow("five 500s at block 2")
            << int(Kind::Status) << 0 << 5 << 4 << TransferState::Failed << qint64(524288);
        QTest::newRow("four 500s: the fifth try delivers")
            << int(Kind::Status) << 0 << 4 << 4 << TransferState::Finished << qint64(600000);
        QTest::newRow("empty 200s fail like any other try")
            << int(Kind::Empty) << 0 << -1 << 4 << TransferState::Failed << qint64(524288);
        QTest::newRow("cut blocks")
            << int(Kind::Cut) << 0 << -1 << 4 << TransferState::Failed << qint64(524288);
        QTest::newRow("three at block 1, three at block 2: the count restarts")
            << int(Kind::Status) << 3 << 3 << 6 << TransferState::Finished << qint64(600000);
    }
    void blockRetries() {
        QFETCH(int, kind);
        QFETCH(int, firstFailures);
        QFETCH(int, secondFailures);
        QFETCH(int, pauses);
        QFETCH(int, state);
        QFETCH(qint64, downloaded);
        const QString path = kShare + "/retry.bin";
        const QByteArray data = phone.putFile(path, 600000, 8);
        if (firstFailures != 0)
            relayFault(1, Kind(kind), firstFailures);
        if (secondFailures != 0)
            relayFault(2, Kind(kind), secondFailures);
        PauseCounter counter;
        auto recorder = std::make_shared<ResultRecorder>();
        const auto record = runFile(path, recorder);

        QCOMPARE(counter.pauses(), QList<int>(pauses, 5000));
        QCOMPARE(record->fileStatus(), state);
        QCOMPARE(qint64(record->downloadedSize()), downloaded);
        QCOMPARE(recorder->failures.size(), state == TransferState::Failed ? 1 : 0);
        QCOMPARE(fileBytes(record->fullPathInPhone()).left(downloaded), data.left(downloaded));
        // The saved row names the next block beside the bytes before it.
        storetest::RawDb raw(KivFileDb::shared()->dbPath());
        const QVariantMap row = raw.row("DownloadRecord", record->resid());
        QCOMPARE(row.value("downloadedSize").toLongLong(), downloaded);
        QCOMPARE(row.value("sqNum").toInt(), downloaded == 524288 ? 2 : 3);
    }

    // The relay start is tried seven times in a row without pause; a refusal
    // by the router, an answer the relay sends without the router's, and a
    // lookup without a usable address all count.
    void startRetries_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("faultKind"); // 0 router code, 1 relay's own code, 2 no ip
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("infoCount");
        QTest::newRow("seven refusals")
            << "download_file_info" << 0 << 7 << TransferState::Failed << 7;
        QTest::newRow("six refusals, then accepted")
            << "download_file_info" << 0 << 6 << TransferState::Finished << 7;
        QTest::newRow("relay error without the router's answer")
            << "download_file_info" << 1 << -1 << TransferState::Failed << 7;
        QTest::newRow("lookups without ip")
            << QString(sim::BlockPaths::kLookup) << 2 << -1 << TransferState::Failed << 7;
    }
    void startRetries() {
        QFETCH(QString, key);
        QFETCH(int, faultKind);
        QFETCH(int, times);
        QFETCH(int, state);
        QFETCH(int, infoCount);
        const QString path = kShare + "/start.bin";
        phone.putFile(path, 1000);
        sim::Fault fault = faultKind == 0   ? sim::Fault::code("31106")
                           : faultKind == 1 ? sim::Fault::relayCode("0")
                                            : sim::Fault::without({"ip"});
        fault.times = times;
        phone.sim.faults().set(key, fault);
        PauseCounter counter;
        const auto record = runFile(path);
        QCOMPARE(infos().size(), infoCount);
        QVERIFY(counter.pauses().isEmpty());
        QCOMPARE(record->fileStatus(), state);
        QCOMPARE(blocksAsked().size(), state == TransferState::Finished ? 1 : 0);
    }

    // Only a host[:port] is taken from the lookup as the data server.
    void lookupAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("taken");
        QTest::newRow("host") << "127.0.0.1" << true;
        QTest::newRow("host and port") << "127.0.0.1:%1" << true;
        QTest::newRow("a path") << "127.0.0.1/x" << false;
        QTest::newRow("a URL") << "http://127.0.0.1" << false;
        QTest::newRow("user info") << "a@127.0.0.1" << false;
        QTest::newRow("a query") << "127.0.0.1?x=1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void lookupAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, taken);
        {
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.blocks().lookupAddress = address.arg(phone.sim.dataPort());
        }
        // An address with its own port is reached there, not at the setting's.
        if (address.contains("%1"))
            qputenv("VUZ_FILE_RELAY_PORT", "9");
        const QString path = kShare + "/lookup.bin";
        phone.putFile(path, 1000);
        const auto record = runFile(path);
        qputenv("VUZ_FILE_RELAY_PORT", QByteArray::number(phone.sim.dataPort()));
        QCOMPARE(record->fileStatus(), taken ? TransferState::Finished : TransferState::Failed);
        QCOMPARE(lookups().size(), taken ? 1 : 7);
        QCOMPARE(record->download_ip().isEmpty(), !taken);
    }

    // Cut off block by block and restarted each time: the file still ends
    // equal to the router's, and no run asks again for what is stored.
    void restartsAfterCutsEndEqual() {
        const QString path = kShare + "/cuts.bin";
        const QByteArray data = phone.putFile(path, 3 * 524288 + 77, 21);
        for (int sq = 1; sq <= 4; ++sq)
            relayFault(sq, Kind::Cut, 5);
        const auto record = phone.fileRecord(path);
        // Each run fails at the next block, then the next run resumes there.
        for (int runs = 0; record->fileStatus() != TransferState::Finished && runs < 10; ++runs) {
            record->setFileStatus(TransferState::Waiting);
            Phone::run(KivDownloadFileItem::initWithDownloadRecord(record));
        }
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        QCOMPARE(sha256(fileBytes(record->fullPathInPhone())), sha256(data));
        QCOMPARE(infos().size(), 1);
    }

    // Neither the session token nor the session key shows in any log line,
    // the failures' lines included.
    void noLogLineCarriesTheTokenOrTheKey() {
        QStringList lines;
        std::mutex mutex;
        WeLog::setSink([&](const QString& line) {
            std::lock_guard lock(mutex);
            lines.append(line);
        });
        const QString path = kShare + "/logged.bin";
        phone.putFile(path, 1000);
        phone.sim.faults().set("download_file_info", sim::Fault::code("31106").once());
        relayFault(1, Kind::Status, 1);
        const auto record = runFile(path);
        WeLog::setSink(nullptr);
        QCOMPARE(record->fileStatus(), TransferState::Finished);
        const QString token = Env::sharedEnv().token();
        const QString key = Env::sharedEnv().getValueForKey(SettingsKeys::kSecretKey).toString();
        QVERIFY(!token.isEmpty() && !key.isEmpty() && !lines.isEmpty());
        for (const QString& line : lines)
            QVERIFY2(!line.contains(token) && !line.contains(key), qPrintable(line));
    }

    void noSessionSendsNothing() {
        const QString path = kShare + "/nosession.bin";
        phone.putFile(path, 1000);
        const auto record = phone.fileRecord(path);
        vuztest::signOut();
        KivDownloadFileItemPtr item = KivDownloadFileItem::initWithDownloadRecord(record);
        Phone::run(item);
        QCOMPARE(phone.sim.log().count(), 0);
        QCOMPARE(record->fileStatus(), TransferState::Running);
    }
};

VUZ_TEST_MAIN(TestRelayDownload)
#include "tst_RelayDownload.moc"
