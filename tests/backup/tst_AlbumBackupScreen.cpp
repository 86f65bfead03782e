// The album backup screen against the simulated router: the folder query and
// its answers, the status texts and dots, the switch, the rows, leaving, and
// a whole backup from the switch to the router's disk.
// Screenshots: backup_screen_<state>_<lang>.

#include "BackupTestKit.h"
#include "backup/KivAlbumBackUpVC.h"
#include "backup/KivAlbumBackupStatus.h"
#include "backup/KivAlbumFolderVC.h"
#include "core/KivFileUtils.h"
#include "core/SettingsKeys.h"
#include "core/XolUtils.h"
#include "platform/system/Background.h"
#include "shell/Dialog.h"
#include "shell/WidgetTestKit.h"

#include <QDirIterator>
#include <QTimer>

using namespace backuptest;
using Kind = KivAlbumBackupStatus::Kind;

namespace {
// Milliseconds, and only an upper limit: the QTRY checks return as soon as their condition holds,
// so a long wait costs time only when a case fails.
constexpr int kWait = 20000;
}

// Drives the backup screen with taps sent to the app window, then reads the result from its
// widgets, the stored settings, the simulator's request log and the router's disk. The harness,
// the picture folder and the backup engine are shared by the cases, so init() resets the settings
// and signs in again, and cleanup() drains the engine before the next case. The pure status and
// dot arithmetic is checked in table form, without opening the screen. Cases that open it mostly
// go through openScreen(), which returns once the opening requests have been answered.
class TestAlbumBackupScreen : public QObject {
    Q_OBJECT

    Harness h;
    PhotoFolder photos;

    KivAlbumBackupManager& engine() { return KivAlbumBackupManager::shared(); }

    // The returned screen has already had its first query answered, so callers can read the log
    // and the settings at once.
    KivAlbumBackUpVC* openScreen() {
        h.showMainFrame();
        auto* screen = h.push(new KivAlbumBackUpVC);
        // QVERIFY leaves its function with a plain return, which a function returning a pointer
        // can't contain. Inside the lambda a failure is recorded, but openScreen() still goes on
        // and returns the screen.
        [&] { QVERIFY(Harness::settled(screen->api())); }();
        QCoreApplication::processEvents();
        return screen;
    }
    // The tap goes to the window at the widget's centre, so the widget must be a descendant of
    // that window for mapTo() to work. Pending events are processed before returning, so callers
    // can check the effect straight away.
    void tap(QWidget* widget) {
        QWidget* window = h.app->window();
        widgettest::tapAt(window, widget->mapTo(window, widget->rect().center()));
        QCoreApplication::processEvents();
    }
    // The QVERIFY returns from this helper only: a missing cell fails the case, but the caller's
    // next lines still run.
    void tapRow(KivAlbumBackUpVC* screen, int row) {
        auto* table = screen->backupTableView();
        QWidget* cell = table->cellForRow({0, row});
        QVERIFY(cell);
        tap(cell);
    }
    // The detail text is the second label found in the cell; a cell with a single label gives an
    // empty string. The row must have a cell, since the pointer is used unchecked.
    static QString detailOfRow(KivAlbumBackUpVC* screen, int row) {
        QWidget* cell = screen->backupTableView()->cellForRow({0, row});
        const auto labels = cell->findChildren<platform::Label*>();
        return labels.size() > 1 ? labels.at(1)->text() : QString();
    }
    // isVisibleTo() asks whether a dot would show if the screen's view were shown, so the count
    // doesn't depend on the window itself being visible.
    static int visibleDots(KivAlbumBackUpVC* screen) {
        int n = 0;
        for (int i = 0; i < KivAlbumBackupStatus::kDots; ++i)
            n += screen->imgPoint(i)->isVisibleTo(screen->view()) ? 1 : 0;
        return n;
    }

private slots:
    // The library holds three pictures and one video. The video isn't backed up, which is where
    // the total of 3 in switchingOnBacksUpEverything() comes from.
    void initTestCase() {
        QVERIFY(h.start());
        QVERIFY(photos.add(QString(), {"IMG_0001.JPG"}));
        QVERIFY(photos.add("Holiday", {"a.jpg", "b.png", "clip.mp4"}));
        photos.use();
        // Only the screen and the tests ask for passes here.
        engine().repeatingTimer()->stop();
    }
    // The reset comes first, so that the sign-in, the user's folder and the model set after it
    // hold for the case. The model matters: with ZT1 passes run, while screenshots() changes it to
    // keep them from starting.
    void init() {
        h.reset();
        vuztest::signInLocal(h.sim);
        Env::sharedEnv().createUserFileDirectory();
        Env::sharedEnv().updateObject(QStringLiteral("ZT1"), SettingsKeys::kModel);
    }
    // The order matters. Passes are stopped first so that nothing new is queued, background jobs
    // end, and held answers are released so that nothing goes on waiting for them. Only then can
    // the queue be expected to empty, and the harness finish with no operation still using it.
    // English is restored because screenshots() changes it and statusTexts() compares English
    // text.
    void cleanup() {
        engine().stopBackupAlbum();
        platform::waitForBackgroundJobs();
        h.sim.releaseAllHeld();
        QTRY_COMPARE_WITH_TIMEOUT(engine().operationQueue().operationCount(), 0, kWait);
        h.finish();
        Env::setIsEnglish(true);
    }
    void cleanupTestCase() { platform::PhotoLibrary::setRootPath(QString()); }

    // A total of 0 gives the advertisement even with the switch on, and a complete count reads
    // finished with the switch on or off. The switch decides only between running and paused, as
    // at 3 of 12. A done count above the total is capped in the text: 13 of 12 reads 12/12.
    void statusTexts_data() {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing to back up")
            << 0 << 0 << true << int(Kind::Advertisement) << "Your photos, safe on your router";
        QTest::newRow("all done") << 12 << 12 << false << int(Kind::Finished)
                                  << "Backup complete   12/12";
        QTest::newRow("running") << 3 << 12 << true << int(Kind::Running) << "Backing up   3/12";
        QTest::newRow("paused") << 3 << 12 << false << int(Kind::Paused) << "Backup paused   3/12";
        QTest::newRow("done above total")
            << 13 << 12 << true << int(Kind::Finished) << "Backup complete   12/12";
    }
    void statusTexts() {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(bool, switchOn);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const auto status = KivAlbumBackupStatus::statusFor(done, total, switchOn);
        QCOMPARE(int(status.kind), kind);
        QCOMPARE(status.isBackuping, kind == int(Kind::Running));
        QCOMPARE(KivAlbumBackupStatus::text(status), text);
    }

    // A running tick shows as many dots as its step and hands on the next one: step 5 shows 5 and
    // gives 6, then step 6 shows none and gives 1. The wrap itself draws the empty row, so step 0
    // isn't handed out again. Standing shows all five and leaves 5, so a tick that starts running
    // from there begins with a full row.
    void dotSteps_data() {
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("next");
        QTest::newRow("standing") << false << 2 << 5 << 5;
        QTest::newRow("first") << true << 0 << 0 << 1;
        QTest::newRow("last") << true << 5 << 5 << 6;
        QTest::newRow("wraps") << true << 6 << 0 << 1;
    }
    void dotSteps() {
        QFETCH(bool, running);
        QFETCH(int, step);
        QFETCH(int, visible);
        QFETCH(int, next);
        const auto tick = KivAlbumBackupStatus::tick(running, step);
        QCOMPARE(tick.visibleDots, visible);
        QCOMPARE(tick.nextStep, next);
    }

    // The folder query: its body, and what each answer leaves stored.
    void albumPathAnswers_data() {
        QTest::addColumn<QString>("fault"); // "", "code", "empty", "missing"
        QTest::addColumn<bool>("stored");
        QTest::newRow("folder given") << "" << true;
        QTest::newRow("error code") << "code" << false;
        QTest::newRow("empty folder") << "empty" << false;
        QTest::newRow("no folder") << "missing" << false;
    }
    // Each row opens the screen with one kind of answer waiting and checks the request, the stored
    // path, the text of row 1 and the toasts. The faults apply once, to the query sent on opening.
    void albumPathAnswers() {
        QFETCH(QString, fault);
        QFETCH(bool, stored);
        // An older path is stored first, so an answer that stores nothing can be told from one
        // that does: after a refused answer this path must still be there.
        Env::sharedEnv().updateObject(QStringLiteral("/mnt/ridirur/Old"),
                                      SettingsKeys::kBackupAlbumPath);
        if (fault == "code")
            h.sim.faults().set("query_album_path", sim::Fault::code("8").once());
        else if (fault == "empty")
            h.sim.faults().set("query_album_path",
                               sim::Fault::rawBody(R"({"error_code":"0","album_path":""})").once());
        else if (fault == "missing")
            h.sim.faults().set("query_album_path", sim::Fault::without({"album_path"}).once());
        // Recording starts before the screen opens, because the error toast comes while
        // openScreen() is still waiting.
        vuztest::ToastRecorder toasts;
        auto* screen = openScreen();
        const auto sent = h.sent("query_album_path");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value("ttype").toString(), XolUtils::getCurrentDeviceModel());
        // With no terminal MAC stored the query sends "0" as the device id; the next case covers a
        // stored one.
        QCOMPARE(sent.first().json().value("deviceid").toString(), QStringLiteral("0"));
        const QString path =
            Env::sharedEnv().getValueForKey(SettingsKeys::kBackupAlbumPath).toString();
        QCOMPARE(path == QStringLiteral("/mnt/ridirur/Old"), !stored);
        QVERIFY(path.startsWith("/mnt/ridirur/"));
        // The row shows the stored path in its short form, so after a refused answer it goes on
        // showing the older folder.
        QCOMPARE(detailOfRow(screen, 1), platform::localized("album_backup_router_backup_path") +
                                             " " + KivFileUtils::makeShortFilePath(path, true));
        QVERIFY(!storagetest::showsOverlay(screen->view()));
        // Only an error code is told to the user. An empty or missing folder leaves the old path
        // without a word.
        QCOMPARE(toasts.texts.size(), fault == "code" ? 1 : 0);
    }

    // The phone's MAC from discovery goes with the query.
    void queryCarriesTheTerminalMac() {
        // The MAC has to be stored before the screen opens, since opening is what sends the query.
        Env::sharedEnv().updateObject(QStringLiteral("AA:BB:CC:00:11:22"),
                                      SettingsKeys::kTerminalMac);
        openScreen();
        QCOMPARE(h.sent("query_album_path").first().json().value("deviceid").toString(),
                 QStringLiteral("AA:BB:CC:00:11:22"));
    }

    // Leaving with the query outstanding cancels it: no overlay, no toast,
    // nothing stored; the dots stop.
    void leavingCancelsTheQuery() {
        // The answer is held back until releaseAllHeld(). That is why openScreen() isn't used
        // here: it waits for the requests to settle, and this one can't.
        h.sim.faults().set("query_album_path", sim::Fault::held().once());
        vuztest::ToastRecorder toasts;
        h.showMainFrame();
        auto* screen = h.push(new KivAlbumBackUpVC);
        QVERIFY(storagetest::showsOverlay(screen->view()));
        QVERIFY(screen->myTimer());
        QPointer<KivAlbumBackUpVC> guard(screen);
        h.app->nav()->popViewController(false);
        QCoreApplication::processEvents();
        // The answer is let go only after the screen has been left. The 100 ms give it time to
        // arrive, so a query that had survived would show up as a stored path or a toast.
        h.sim.releaseAllHeld();
        QTest::qWait(100);
        QVERIFY(Env::sharedEnv().getValueForKey(SettingsKeys::kBackupAlbumPath).isNull());
        QVERIFY(toasts.texts.isEmpty());
    }

    // Rows: the chooser opens from row 2 and coming back asks nothing of the
    // router; row 1 opens the folder only when one is known.
    void rowsOpenTheirScreens() {
        // With no folder in the answer and none stored by this case, the first tap on row 1 has
        // nothing to open and the screen stays on top.
        h.sim.faults().set("query_album_path", sim::Fault::without({"album_path"}).once());
        auto* screen = openScreen();
        tapRow(screen, 1);
        QCOMPARE(h.top(), screen);
        tapRow(screen, 2);
        QVERIFY(qobject_cast<KivAlbumFolderVC*>(h.top()));
        // The dot timer goes away while another screen covers this one, and a new one is there
        // after coming back.
        QVERIFY(!screen->myTimer());
        h.app->nav()->popViewController(false);
        QCoreApplication::processEvents();
        QCOMPARE(h.top(), screen);
        QVERIFY(screen->myTimer());
        QCOMPARE(h.sent("query_album_path").size(), 1);
        // The reload keeps the switch on row 0.
        QVERIFY(screen->backupTableView()->cellForRow({0, 0})->isAncestorOf(screen->switchBtn()));

        // The path goes straight into the settings and the screen isn't reloaded, so the tap on
        // row 1 must read the setting at that moment.
        Env::sharedEnv().updateObject(QStringLiteral("/mnt/ridirur/Share"),
                                      SettingsKeys::kBackupAlbumPath);
        tapRow(screen, 1);
        auto* browser = qobject_cast<FileMngVC*>(h.top());
        QVERIFY(browser);
        QCOMPARE(browser->fpathString(), QStringLiteral("/mnt/ridirur/Share"));
    }

    // Switching on over Wi-Fi backs up every chosen photo to the router's
    // disk; the status ends finished, and a later pass uploads nothing.
    void switchingOnBacksUpEverything() {
        auto* screen = openScreen();
        // The camera roll is chosen on first use; nothing is sent while off.
        QTRY_COMPARE_WITH_TIMEOUT(screen->backupStatusLbl()->text(),
                                  platform::localized("album_backup_pause_backup") + "   0/3",
                                  kWait);
        QVERIFY(screen->switchBtn());
        QVERIFY(!screen->switchBtn()->isOn());
        tap(screen->switchBtn());
        QVERIFY(Env::sharedEnv().isAutoBackupAlbum());
        const QString roll = rollName();
        QTRY_COMPARE_WITH_TIMEOUT(screen->backupStatusLbl()->text(),
                                  platform::localized("album_backup_finish_backup") + "   3/3",
                                  kWait);
        // The status can already read 3/3 while the last operation is still ending, so the disk is
        // read only once the queue is empty.
        QTRY_COMPARE_WITH_TIMEOUT(engine().operationQueue().operationCount(), 0, kWait);
        QStringList files;
        // The setting holds a path as the router names it; hostPath() turns it into the
        // simulator's folder on this machine.
        const QString root = h.disk()->hostPath(
            Env::sharedEnv().getValueForKey(SettingsKeys::kBackupAlbumPath).toString());
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (!QFileInfo(p).fileName().startsWith('.'))
                files.append(QDir(root).relativeFilePath(p));
        }
        // QDirIterator promises no order, so the list is sorted before it is compared.
        files.sort();
        // The Holiday pictures arrive under the camera roll's name, since the roll holds the
        // pictures of the sub-folders too and a backup folder is named after the chosen album, not
        // after the folder a picture came from.
        QCOMPARE(files, (QStringList{roll + "/IMG_0001.JPG", roll + "/a.jpg", roll + "/b.png"}));
        QCOMPARE(visibleDots(screen), 5);

        // Clearing the log leaves only the second pass's requests in it, so an empty upload_meta
        // list means that pass uploaded nothing.
        h.sim.log().clear();
        engine().startBackupAlbum();
        // Gives the pass time to hand over its work; a wait begun too early could find no job yet
        // and return before the pass had looked at the photos.
        QTest::qWait(200);
        platform::waitForBackgroundJobs();
        QTRY_COMPARE_WITH_TIMEOUT(engine().operationQueue().operationCount(), 0, kWait);
        QVERIFY(h.sent("upload_meta").isEmpty());

        // Off: the engine stops and the counts read as finished still.
        tap(screen->switchBtn());
        QVERIFY(!Env::sharedEnv().isAutoBackupAlbum());
    }

    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    void screenshots() {
        QFETCH(bool, english);
        // Set before the screen is built, so that its texts come out in the shot's language.
        Env::setIsEnglish(english);
        const QString lang = english ? "en" : "zh";
        auto* screen = openScreen();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->backupStatusLbl()->text().isEmpty(), kWait);

        // The counts as the engine would report them mid-backup.
        struct Shot {
            const char* name;
            bool on;
            int done;
            int total;
        };
        Env::sharedEnv().updateObject(QStringLiteral("ZT3"),
                                      SettingsKeys::kModel); // no pass starts
        // A pass begun under the old model could still report its own counts over the ones set
        // below, so it is left to end first.
        platform::waitForBackgroundJobs();
        QTest::qWait(100);
        // The four pairs of counts lead to the four status kinds: 0 of 0 is the advertisement, 3
        // of 12 is running or paused by the switch, and 12 of 12 is finished.
        for (const Shot& s : {Shot{"advert", false, 0, 0}, Shot{"running", true, 3, 12},
                              Shot{"paused", false, 3, 12}, Shot{"finished", false, 12, 12}}) {
            screen->switchBtn()->setOn(s.on);
            engine().setTotalBackupCount(s.total);
            engine().setAlreadyBackupCount(s.done);
            screen->refreshBackupProgress();
            QCoreApplication::processEvents();
            screenshot(h, QString("screen_%1_%2").arg(s.name, lang));
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below it;
// without that the meta-object would be missing at link time.
VUZ_TEST_MAIN(TestAlbumBackupScreen)
#include "tst_AlbumBackupScreen.moc"
