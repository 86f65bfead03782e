// The album backup engine against the simulated router and a folder of
// pictures: which requests start a pass, what a pass uploads and records,
// stops, failures and the counts.

#include "BackupTestKit.h"
#include "backup/KivAlbumBackupManager.h"
#include "core/LogCapture.h"
#include "core/SettingsKeys.h"
#include "platform/system/Background.h"
#include "transfer/UploadTestKit.h"

#include <QDirIterator>

using namespace uptest;

namespace {
const QString kBackup = QStringLiteral("/mnt/ridirur/Privacy/Backup/phone_0");
constexpr int kWait = 20000;

struct CountHearer : KivAlbumBackupManagerDelegate {
    std::atomic<int> heard{0};
    void onBackupCountChanged() override { ++heard; }
};
} // namespace

class TestAlbumBackupEngine : public QObject {
    Q_OBJECT

    Phone phone;
    backuptest::PhotoFolder photos;
    QString roll;

    KivAlbumBackupManager& engine() { return KivAlbumBackupManager::shared(); }

    // Every file under the backup folder on the router's disk, relative to it.
    QStringList routerFiles() {
        QStringList files;
        const QString root = phone.hostPath(kBackup);
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!QFileInfo(path).fileName().startsWith('.'))
                files.append(QDir(root).relativeFilePath(path));
        }
        files.sort();
        return files;
    }

    // The engine's work after a request: the delayed start, the pass and its uploads.
    void settle() {
        platform::Timing::advance(KivAlbumBackupManager::kPassDelayMs);
        platform::waitForBackgroundJobs();
        QTRY_COMPARE_WITH_TIMEOUT(engine().operationQueue().operationCount(), 0, kWait);
    }
    void runPass() {
        engine().startBackupAlbum();
        settle();
    }
    static QStringList linesWith(const LogCapture& log, const QString& text) {
        QStringList out;
        for (const QString& line : log.lines())
            if (line.contains(text))
                out.append(line.mid(line.indexOf(text)));
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY(phone.start());
        QVERIFY(photos.add(QString(), {"IMG_0001.JPG"}));
        QVERIFY(photos.add("Holiday", {"a.jpg", "b.png", "clip.mp4"}));
        QVERIFY(photos.add("Pets", {"cat.jpg"}));
        photos.use();
        roll = backuptest::rollName();
        // Only the tests ask for passes here.
        engine().repeatingTimer()->stop();
    }
    void init() {
        platform::UserDefaults::standard().clear();
        phone.reset();
        resetUploads(phone);
        vuztest::signInLocal(phone.sim, kWithFolders);
        Env& env = Env::sharedEnv();
        env.updateObject(QStringLiteral("ZT1"), SettingsKeys::kModel);
        env.updateObject(kBackup, SettingsKeys::kBackupAlbumPath);
        env.turnOnAutoBackupAlbum();
        QDir(phone.hostPath(kBackup)).removeRecursively();
        QDir().mkpath(phone.hostPath(kBackup));
        platform::Timing::setManualClock(true);
        engine().setDelegate(nullptr);
        engine().setTotalBackupCount(0);
        engine().setAlreadyBackupCount(0);
    }
    void cleanup() {
        engine().stopBackupAlbum();
        platform::waitForBackgroundJobs();
        phone.sim.faults().clear();
        phone.sim.releaseAllHeld();
        QTRY_COMPARE_WITH_TIMEOUT(engine().operationQueue().operationCount(), 0, kWait);
        platform::Timing::setManualClock(false);
        engine().setDelegate(nullptr);
        Env::setIsEnglish(true);
        platform::PhotoLibrary::setSavedPhotosGroupName(roll);
    }
    void cleanupTestCase() { platform::PhotoLibrary::setRootPath(QString()); }

    // Model, switch and network are tested in this order; only the network
    // logs. An accepted request cancels the engine's other delayed calls (the
    // launch's among them) and starts 2 s later; a refused one cancels nothing.
    void startChecks_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<int>("network");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("accepted");
        using NM = platform::NetworkMonitor;
        const QString notWifi = "startBackupAlbum not WIFI return.";
        QTest::newRow("no model") << "" << true << int(NM::WiFi) << "" << false;
        QTest::newRow("ZT3") << "ZT3" << true << int(NM::WiFi) << "" << false;
        QTest::newRow("switch off") << "ZT1" << false << int(NM::WiFi) << "" << false;
        QTest::newRow("switch off, cellular")
            << "ZT1" << false << int(NM::Cellular4G) << "" << false;
        QTest::newRow("cellular") << "ZT1" << true << int(NM::Cellular4G) << notWifi << false;
        QTest::newRow("no network") << "ZT1" << true << int(NM::None) << notWifi << false;
        QTest::newRow("all hold") << "ZT1" << true << int(NM::WiFi)
                                  << "startBackupAlbum in 2 seconds" << true;
    }
    void startChecks() {
        QFETCH(QString, model);
        QFETCH(bool, switchOn);
        QFETCH(int, network);
        QFETCH(QString, logged);
        QFETCH(bool, accepted);
        Env& env = Env::sharedEnv();
        env.updateObject(model, SettingsKeys::kModel);
        if (!switchOn)
            env.turnOffAutoBackupAlbum();
        Env::sharedEnv().setBackupArea("Pets", true);
        env.getBackupArea();
        const int before = engine().pendingDelayedCalls();
        engine().startBackupAlbumAfter(60000);
        platform::NetworkMonitor::instance().setType(network);
        LogCapture log;
        engine().startBackupAlbum();
        QCOMPARE(linesWith(log, "startBackupAlbum"),
                 logged.isEmpty() ? QStringList() : QStringList{logged});
        // Accepted: the earlier request gave way to the pass start.
        QCOMPARE(engine().pendingDelayedCalls(), accepted ? 1 : before + 1);
        platform::Timing::advance(KivAlbumBackupManager::kPassDelayMs);
        platform::waitForBackgroundJobs();
        QCOMPARE(engine().pendingDelayedCalls(), accepted ? 0 : before + 1);
        QCOMPARE(linesWith(log, "doStartBackupAlbum in").size(), accepted ? 1 : 0);
        QTRY_COMPARE_WITH_TIMEOUT(engine().operationQueue().operationCount(), 0, kWait);
        QCOMPARE(routerFiles().size(), accepted ? 1 : 0);
    }

    // What one pass uploads and records.
    void passPlan_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("doneBefore"); // "album/file"
        QTest::addColumn<QString>("failing");        // a router file whose blocks fail
        QTest::addColumn<QStringList>("uploaded");
        const QString r = backuptest::rollName();
        QTest::newRow("first use takes the camera roll")
            << QStringList() << QStringList() << ""
            << QStringList{r + "/IMG_0001.JPG", r + "/a.jpg", r + "/b.png", r + "/cat.jpg"};
        QTest::newRow("done and videos skipped")
            << QStringList{"Holiday"} << QStringList{"Holiday/a.jpg"} << ""
            << QStringList{"Holiday/b.png"};
        QTest::newRow("a photo in two albums twice")
            << QStringList{r, "Holiday"} << QStringList{r + "/IMG_0001.JPG", r + "/cat.jpg"} << ""
            << QStringList{"Holiday/a.jpg", "Holiday/b.png", r + "/a.jpg", r + "/b.png"};
        QTest::newRow("failure not recorded") << QStringList{"Holiday"} << QStringList()
                                              << "Holiday/b.png" << QStringList{"Holiday/a.jpg"};
        QTest::newRow("chosen album missing")
            << QStringList{"Gone", "Pets"} << QStringList() << "" << QStringList{"Pets/cat.jpg"};
    }
    void passPlan() {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, doneBefore);
        QFETCH(QString, failing);
        QFETCH(QStringList, uploaded);
        uploaded.sort();
        Env& env = Env::sharedEnv();
        for (const QString& album : chosen)
            env.setBackupArea(album, true);
        for (const QString& done : doneBefore)
            env.setBackupAreaProgress(done.section('/', 0, 0), done.section('/', 1));
        if (!failing.isEmpty()) {
            auto fault = sim::UploadFault::of(sim::UploadFault::Kind::Refuse, -1);
            fault.routerPath = kBackup + "/" + failing;
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.uploads().setLocalFault(1, fault);
        }
        runPass();
        QCOMPARE(routerFiles(), uploaded);
        // Each success, and only a success, joins its album's done list; the
        // bare names stand for lists an earlier version wrote.
        QStringList recorded;
        for (const QString& album : env.getBackupArea())
            for (const QString& entry : env.getBackupAreaProgress(album))
                recorded.append(album + "/" + entry.section('/', 0, 0));
        recorded.sort();
        QStringList expected = uploaded + doneBefore;
        expected.sort();
        QCOMPARE(recorded, expected);
        QVERIFY(!failing.isEmpty() || routerFiles().size() == uploaded.size());

        // The next pass uploads nothing new (and retries the failure).
        phone.sim.log().clear();
        runPass();
        QCOMPARE(phone.sent("upload_meta").isEmpty(), failing.isEmpty());
        QCOMPARE(routerFiles(), uploaded);
    }

    // Requests within 2 s make one pass; a request while uploads are queued adds none.
    void requestsMakeOnePass() {
        Env::sharedEnv().setBackupArea("Holiday", true);
        LogCapture log;
        engine().startBackupAlbum();
        platform::Timing::advance(1000);
        engine().startBackupAlbum();
        platform::Timing::advance(1999);
        engine().startBackupAlbum();
        platform::Timing::advance(1999);
        QVERIFY(linesWith(log, "doStartBackupAlbum").isEmpty());
        phone.sim.faults().set("upload_meta", sim::Fault::held());
        platform::Timing::advance(1);
        platform::waitForBackgroundJobs();
        QCOMPARE(linesWith(log, "doStartBackupAlbum in").size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!phone.sent("upload_meta").isEmpty(), kWait);

        engine().startBackupAlbum();
        platform::Timing::advance(KivAlbumBackupManager::kPassDelayMs);
        platform::waitForBackgroundJobs();
        const QStringList busy = linesWith(log, "doStartBackupAlbum poerations queue count");
        QCOMPARE(busy.size(), 1);
        phone.sim.faults().clear();
        phone.sim.releaseAllHeld();
        QTRY_COMPARE_WITH_TIMEOUT(engine().operationQueue().operationCount(), 0, kWait);
        QCOMPARE(linesWith(log, "doStartBackupAlbum in").size(), 1);
        QCOMPARE(routerFiles(), (QStringList{"Holiday/a.jpg", "Holiday/b.png"}));
    }

    // A stop cancels what waits and ends the blocks under way (their answers
    // trickle: nothing of them is stored); what succeeded stays recorded and
    // the next pass sends the rest. A stop before the delayed start prevents
    // it.
    void stopMidPass() {
        for (const QString& album : {roll, QStringLiteral("Holiday")})
            Env::sharedEnv().setBackupArea(album, true);
        LogCapture log;
        {
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.uploads().setLocalFault(
                1, sim::UploadFault::of(sim::UploadFault::Kind::Trickle, -1));
        }
        engine().startBackupAlbum();
        platform::Timing::advance(KivAlbumBackupManager::kPassDelayMs);
        platform::waitForBackgroundJobs();
        QTRY_VERIFY_WITH_TIMEOUT(!phone.sent("upload_meta").isEmpty(), kWait);
        engine().stopBackupAlbum();
        platform::waitForBackgroundJobs();
        QTRY_COMPARE_WITH_TIMEOUT(engine().operationQueue().operationCount(), 0, kWait);
        {
            std::lock_guard guard(phone.sim.stateLock());
            phone.sim.uploads().clearFaults();
        }
        const QStringList first = routerFiles();
        QVERIFY(first.size() < 6);
        QStringList recorded;
        for (const QString& album : {roll, QStringLiteral("Holiday")})
            for (const QString& entry : Env::sharedEnv().getBackupAreaProgress(album))
                recorded.append(album + "/" + entry.section('/', 0, 0));
        recorded.sort();
        QCOMPARE(recorded, first);

        engine().startBackupAlbum();
        engine().stopBackupAlbum();
        platform::Timing::advance(KivAlbumBackupManager::kPassDelayMs);
        QCOMPARE(linesWith(log, "doStartBackupAlbum !isDoBackup return.").size(), 1);
        // The stop's cancelling runs on a worker; it must not meet the next pass.
        platform::waitForBackgroundJobs();

        runPass();
        QCOMPARE(routerFiles().size(), 6);
    }

    // Stopped while a photo's only block is stored at the router and its
    // answer is still away (as a kill would leave it): the photo is not done,
    // but kept as in doubt, and the next pass has the router asked, finds it
    // whole and records it without a second copy.
    void aPhotoStoredWhileTheBackupStops() {
        Env::sharedEnv().setBackupArea(QStringLiteral("Pets"), true);
        phone.sim.faults().set("upload_meta", sim::Fault::heldAnswer().once());
        engine().startBackupAlbum();
        platform::Timing::advance(KivAlbumBackupManager::kPassDelayMs);
        platform::waitForBackgroundJobs();
        QTRY_VERIFY_WITH_TIMEOUT(phone.sim.heldCount() > 0, kWait);
        engine().stopBackupAlbum();
        platform::waitForBackgroundJobs();
        QTRY_COMPARE_WITH_TIMEOUT(engine().operationQueue().operationCount(), 0, kWait);
        phone.sim.releaseAllHeld();
        QCOMPARE(routerFiles(), QStringList{"Pets/cat.jpg"});
        QVERIFY(Env::sharedEnv().getBackupAreaProgress("Pets").isEmpty());
        QCOMPARE(KivAlbumBackupManager::photosInDoubt("Pets").size(), 1);

        phone.sim.log().clear();
        runPass();
        QCOMPARE(phone.sent("upload_meta").size(), 0);
        QCOMPARE(routerFiles(), QStringList{"Pets/cat.jpg"});
        QCOMPARE(Env::sharedEnv().getBackupAreaProgress("Pets").size(), 1);
        QVERIFY(KivAlbumBackupManager::photosInDoubt("Pets").isEmpty());
    }

    // Counts: photos only, done from the done lists, a missing album ignored;
    // a success raises done up to the total and tells the delegate.
    void backupCounts_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("doneBefore");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::newRow("none chosen") << QStringList{"-"} << QStringList() << 0 << 0;
        QTest::newRow("videos not counted")
            << QStringList{"Holiday"} << QStringList{"Holiday/a.jpg"} << 1 << 2;
        QTest::newRow("missing album still publishes")
            << QStringList{"Pets", "Gone"} << QStringList{"Pets/cat.jpg"} << 1 << 1;
        QTest::newRow("two albums")
            << QStringList{"Pets", "Holiday"} << QStringList{"Holiday/zzz.jpg"} << 0 << 3;
    }
    void backupCounts() {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, doneBefore);
        QFETCH(int, done);
        QFETCH(int, total);
        Env& env = Env::sharedEnv();
        env.getBackupArea();
        env.setBackupArea(roll, false);
        for (const QString& album : chosen)
            if (album != "-")
                env.setBackupArea(album, true);
        for (const QString& d : doneBefore)
            env.setBackupAreaProgress(d.section('/', 0, 0), d.section('/', 1));
        engine().setTotalBackupCount(99);
        engine().setAlreadyBackupCount(99);
        CountHearer hearer;
        engine().setDelegate(&hearer);
        engine().refreshBackupCount();
        QTRY_COMPARE_WITH_TIMEOUT(hearer.heard.load(), 1, kWait);
        QCOMPARE(engine().alreadyBackupCount(), done);
        QCOMPARE(engine().totalBackupCount(), total);

        // A success counts once, never above the total.
        auto record = std::make_shared<KivFileUploadRecord>();
        record->setFileShortName("new.jpg");
        record->setAlbumFolderName("Pets");
        record->setFileSize(2048);
        record->setCreateTime("2024-05-01T10:00:00Z");
        engine().kivFileUploadSuccess(record);
        QCOMPARE(hearer.heard.load(), 2);
        QCOMPARE(engine().alreadyBackupCount(), std::min(done + 1, total));
        QVERIFY(env.getBackupAreaProgress("Pets").contains("new.jpg/2048/2024-05-01T10:00:00Z"));
        engine().kivFileUploadFail(record);
        QCOMPARE(hearer.heard.load(), 2);
        engine().setDelegate(nullptr);
    }

    // A photo is known by its name, size and date: a new photo under the
    // name of one backed up before (a camera that started its numbering
    // again) is backed up too, and counts as not done until it is.
    void aNewPhotoUnderADoneNameIsBackedUp() {
        const QString path = photos.dir.path() + "/Pets/cat.jpg";
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        Env& env = Env::sharedEnv();
        env.setBackupArea("Pets", true);
        runPass();
        QCOMPARE(routerFiles(), QStringList{"Pets/cat.jpg"});

        QImage other(300, 200, QImage::Format_RGB32);
        other.fill(Qt::darkGreen);
        QVERIFY(other.save(path, "JPG"));
        CountHearer hearer;
        engine().setDelegate(&hearer);
        engine().refreshBackupCount();
        QTRY_COMPARE_WITH_TIMEOUT(hearer.heard.load(), 1, kWait);
        engine().setDelegate(nullptr);
        QCOMPARE(engine().alreadyBackupCount(), 0);
        phone.sim.log().clear();
        runPass();
        QFile restore(path);
        QVERIFY(restore.open(QIODevice::WriteOnly));
        restore.write(before);
        restore.close();
        QCOMPARE(phone.sent("upload_meta").isEmpty(), false);
        QCOMPARE(routerFiles().size(), 2); // the router keeps both
        QCOMPARE(env.getBackupAreaProgress("Pets").size(), 2);
    }

    // The saved-photos group is the camera roll whatever it is called: by
    // the system in its own language, or after the app's language changed
    // since the camera roll was chosen under its name.
    void theCameraRollIsFoundByItsKind_data() {
        QTest::addColumn<QString>("systemName"); // the group's name; empty: the app's text
        QTest::addColumn<bool>("languageChanged");
        QTest::newRow("named otherwise by the system") << "Recents" << false;
        QTest::newRow("the app's language changed") << "" << true;
    }
    void theCameraRollIsFoundByItsKind() {
        QFETCH(QString, systemName);
        QFETCH(bool, languageChanged);
        const QStringList all{roll + "/IMG_0001.JPG", roll + "/a.jpg", roll + "/b.png",
                              roll + "/cat.jpg"};
        Env& env = Env::sharedEnv();
        QCOMPARE(env.getBackupArea(), QStringList{roll}); // first use, in English
        Env::defaultAssetsLibrary();                      // names the group once, when first made
        if (!systemName.isEmpty())
            platform::PhotoLibrary::setSavedPhotosGroupName(systemName);
        if (languageChanged) {
            runPass();
            QCOMPARE(routerFiles(), all);
            Env::setIsEnglish(false);
            QVERIFY(platform::PhotoLibrary::savedPhotosGroupName() != roll);
            phone.sim.log().clear();
        }
        runPass();
        CountHearer hearer;
        engine().setDelegate(&hearer);
        engine().refreshBackupCount();
        QTRY_COMPARE_WITH_TIMEOUT(hearer.heard.load(), 1, kWait);
        engine().setDelegate(nullptr);

        QCOMPARE(routerFiles(), all);
        QCOMPARE(engine().totalBackupCount(), 4);
        QCOMPARE(engine().alreadyBackupCount(), 4);
        if (languageChanged) // the done list went on under the name chosen
            QVERIFY(phone.sent("upload_meta").isEmpty());
    }

    // Names that cannot be one router path component are skipped.
    void unsafeNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "Holiday 2024" << true;
        QTest::newRow("dotted") << "a.b" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
    }
    void unsafeNames() {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(KivAlbumBackupManager::isSafePathComponent(name), safe);
    }

    // Without the router's backup folder no pass starts.
    void noPassWithoutBackupFolder() {
        Env::sharedEnv().removeItemForKey(SettingsKeys::kBackupAlbumPath);
        Env::sharedEnv().getBackupArea();
        LogCapture log;
        runPass();
        QVERIFY(linesWith(log, "doStartBackupAlbum in").isEmpty());
        QVERIFY(routerFiles().isEmpty());
    }
};

VUZ_TEST_MAIN(TestAlbumBackupEngine)
#include "tst_AlbumBackupEngine.moc"
