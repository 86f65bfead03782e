#include "support/TestMain.h"

#include "DownloadTestKit.h"
#include "StoreTestKit.h"
#include "core/SettingsKeys.h"
#include "support/TestSeed.h"
#include "transfer/KivDownloadFolderItem.h"
#include "transfer/TransferPaths.h"
#include "transfer/TransferRows.h"
#include "transfer/TransferState.h"

using namespace dltest;
using Kind = sim::BlockFault::Kind;

namespace {

enum class Partial { Kept, Deleted, Shortened };

// Relay files span three blocks; local ones three and a bit of the test's small blocks.
qint64 fileSizeFor(bool remote) {
    return remote ? 2 * 524288 + 1000 : 3 * kTestBlockSize + 4000;
}
qint64 blockSizeFor(bool remote) {
    return remote ? 524288 : kTestBlockSize;
}

} // namespace

Q_DECLARE_METATYPE(Partial)

// Downloads whose phone file is not what their record says: a run cut off at
// a random block past the first (so that the partial file holds bytes), the
// app restarted (the store reading the rows again) and the partial file kept,
// deleted or cut shorter before the transfer resumes; and records that count
// every byte over a file that lacks them. Each ends with the router's bytes.
// Each case draws its files' bytes and its cut from one seeded generator, in
// that order; a failing case names its seed, and VUZ_TEST_SEED=<n> replays it.
class TestDownloadFaults : public QObject {
    Q_OBJECT

    Phone phone;
    const QString root = kShare + "/Faults";

    void signIn(bool remote) {
        if (remote)
            vuztest::signInRemote(phone.sim, kCloudAccount, kWithFolders);
        else
            vuztest::signInLocal(phone.sim, kWithFolders);
        QDir(appFolderJoin(Env::sharedEnv().getUserDownloadFolderComponent())).removeRecursively();
        Env::sharedEnv().createUserFileDirectory();
    }

    // Every try of that block of that router file fails.
    void cutAt(bool remote, const QString& routerPath, int block) {
        auto fault = sim::BlockFault::of(Kind::Cut, -1);
        fault.routerPath = routerPath;
        std::lock_guard guard(phone.sim.stateLock());
        if (remote)
            phone.sim.blocks().setRelayFault(block, fault);
        else
            phone.sim.blocks().setLocalFault(block, fault);
    }
    void clearFaults() {
        std::lock_guard guard(phone.sim.stateLock());
        phone.sim.blocks().clearFaults();
    }

    // The record as a restarted app reads it from its row. The settings
    // survive a restart (the fixture's reset clears them between cases).
    static KivFileDownloadRecordPtr afterRestart(const QString& resid) {
        Env::sharedEnv().updateObject(QString::fromLatin1(TransferRows::kSchemaVersion),
                                      SettingsKeys::kPreDbVersion);
        const auto reopened = KivFileDb::open();
        if (!reopened)
            return nullptr;
        for (const auto& record : reopened->downloadingArray())
            if (record->resid() == resid)
                return record;
        return nullptr;
    }

    static void spoil(const QString& path, Partial partial) {
        if (partial == Partial::Deleted) {
            QVERIFY(QFile::remove(path));
        } else if (partial == Partial::Shortened) {
            QFile file(path);
            QVERIFY(file.resize(file.size() / 2));
        }
    }

    // Starts the transfer again as the transfer list does, until it ends
    // (a few runs at most).
    static void resume(const KivFileDownloadRecordPtr& record) {
        for (int runs = 0; record->fileStatus() != TransferState::Finished && runs < 3; ++runs) {
            record->setFileStatus(TransferState::Waiting);
            if (record->isDir())
                Phone::run(KivDownloadFolderItem::initWithDownloadRecord(record));
            else
                Phone::run(KivDownloadFileItem::initWithDownloadRecord(record));
        }
    }

private slots:
    void initTestCase() { QVERIFY(phone.start()); }
    void init() {
        phone.reset();
        vuztest::signOut();
        std::lock_guard guard(phone.sim.stateLock());
        QDir(phone.hostPath(root)).removeRecursively();
    }

    void cutRestartedAndResumed_data() {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<Partial>("partial");
        for (const bool remote : {false, true}) {
            for (const bool folder : {false, true}) {
                const QString name =
                    QString(remote ? "relay" : "local") + (folder ? " folder" : " file");
                QTest::newRow(qPrintable(name + ", partial kept"))
                    << remote << folder << Partial::Kept;
                QTest::newRow(qPrintable(name + ", partial deleted"))
                    << remote << folder << Partial::Deleted;
                QTest::newRow(qPrintable(name + ", partial shortened"))
                    << remote << folder << Partial::Shortened;
            }
        }
    }
    void cutRestartedAndResumed() {
        QFETCH(bool, remote);
        QFETCH(bool, folder);
        QFETCH(Partial, partial);
        vuztest::TestSeed seed(qPrintable(QStringLiteral("cutRestartedAndResumed(%1)")
                                              .arg(QString::fromUtf8(QTest::currentDataTag()))));
        const QByteArray replay = "seed " + QByteArray::number(seed.seed());
        signIn(remote);
        const qint64 size = fileSizeFor(remote);
        const int blocks = int((size + blockSizeFor(remote) - 1) / blockSizeFor(remote));
        QMap<QString, QByteArray> files;
        const QStringList names =
            folder ? QStringList{"/c.bin", "/b.bin", "/Sub/a.bin"} : QStringList{QString()};
        for (const QString& name : names)
            files.insert(name, phone.putFile(root + (folder ? name : QStringLiteral(".bin")), size,
                                             seed.random().generate()));
        const QString cutFile = names.at(seed.bounded(int(names.size())));
        const int cutBlock = seed.bounded(2, blocks + 1);
        const QString routerPath = folder ? root + cutFile : root + ".bin";
        qInfo("%s: cut at block %d of %s", replay.constData(), cutBlock, qPrintable(routerPath));
        cutAt(remote, routerPath, cutBlock);

        const auto first =
            folder ? Phone::record(Phone::entry(root, "-1", true)) : phone.fileRecord(routerPath);
        QVERIFY(first);
        if (folder)
            Phone::run(KivDownloadFolderItem::initWithDownloadRecord(first));
        else
            Phone::run(KivDownloadFileItem::initWithDownloadRecord(first));
        QVERIFY2(first->fileStatus() == TransferState::Failed, replay);
        clearFaults();

        const auto record = afterRestart(first->resid());
        QVERIFY2(record && record != first, replay);
        const QString partialPath = record->fullPathInPhone() + (folder ? cutFile : QString());
        // Every case has bytes to keep, delete or cut.
        QVERIFY2(QFileInfo(partialPath).size() > 0, replay);
        spoil(partialPath, partial);
        resume(record);

        QVERIFY2(record->fileStatus() == TransferState::Finished, replay);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QVERIFY2(sha256(fileBytes(record->fullPathInPhone() + it.key())) == sha256(it.value()),
                     qPrintable(replay + ": " + it.key()));
    }

    // A record that counts every byte, over a phone file that lost them, is
    // neither listed finished nor finished by its task: the file is fetched
    // again from the start.
    void aRecordCountingAllBytesOverAFileThatLacksThem_data() {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<Partial>("partial");
        QTest::newRow("local, file gone") << false << Partial::Deleted;
        QTest::newRow("local, file cut short") << false << Partial::Shortened;
        QTest::newRow("relay, file gone") << true << Partial::Deleted;
        QTest::newRow("relay, file cut short") << true << Partial::Shortened;
    }
    void aRecordCountingAllBytesOverAFileThatLacksThem() {
        QFETCH(bool, remote);
        QFETCH(Partial, partial);
        signIn(remote);
        const QString path = root + ".bin";
        const QByteArray data = phone.putFile(path, fileSizeFor(remote), 8);
        const auto record = phone.fileRecord(path);
        QFile local(record->fullPathInPhone());
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write(data);
        local.close();
        spoil(record->fullPathInPhone(), partial);
        // All counted, the run's end not yet saved.
        record->setDownloadedSize(quint64(data.size()));
        record->setSqNum(3 + 1);
        record->setDownload_ip(phone.sim.host());
        KivFileDb::shared()->updateDownloadRecord(record);
        QCOMPARE(record->fileStatus(), TransferState::Running);

        const auto restarted = afterRestart(record->resid());
        QVERIFY(restarted);
        QCOMPARE(restarted->downloadedSize(), quint64(data.size()));
        resume(restarted);
        QCOMPARE(restarted->fileStatus(), TransferState::Finished);
        QCOMPARE(sha256(fileBytes(restarted->fullPathInPhone())), sha256(data));
        // Whole now, the row reads finished.
        const auto reopened = KivFileDb::open();
        QVERIFY(storetest::listed(reopened->finishDownloadArray(), record->resid()));
    }
};

VUZ_TEST_MAIN(TestDownloadFaults)
#include "tst_DownloadFaults.moc"
