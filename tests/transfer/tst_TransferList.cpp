#include "TransferListTestKit.h"
#include "transfer/TransferPaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWheelEvent>
#include <QtEndian>
#include <QtTest/qtestspontaneevent.h>
#include <atomic>
#include <thread>

using namespace tltest;

// The transfer list driven as a user: pages, sections, marks, deletion with
// and without the phone's files, and pausing and resuming real transfers
// against the simulated router.
class TestTransferList : public QObject {
    Q_OBJECT

    Screen s;
    static constexpr int kWait = 20000;

    static QString headerText(FileTransferHeadView* header) { return header->nameLblText(); }

    // The offsets of the blocks sent since the log was cleared.
    QList<qint64> uploadOffsets() {
        QList<qint64> offsets;
        for (const auto& r : s.phone.sent("upload_meta")) {
            const quint32 n = qFromBigEndian<quint32>(r.body.constData());
            const QJsonObject meta = QJsonDocument::fromJson(r.body.mid(4, n)).object();
            offsets.append(meta.value("offset").toVariant().toLongLong());
        }
        return offsets;
    }
    QStringList downloadOffsets() {
        QStringList offsets;
        for (const auto& r : s.phone.sent("download"))
            offsets.append(r.json().value("offset").toString());
        return offsets;
    }

    // Taps the row's start/stop button; the time it takes must not depend on
    // the block held at the router: a helper lets the block go after a long
    // while, and the tap must have returned before that.
    void tapWhileBlockHeld(platform::Button* button) {
        std::atomic<bool> released{false};
        std::atomic<bool> done{false};
        std::thread releaser([&] {
            for (int waited = 0; waited < 15000 && !done; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            released = true;
            s.phone.sim.releaseAllHeld();
        });
        tap(button);
        const bool releasedBeforeReturn = released;
        done = true;
        releaser.join();
        QVERIFY2(!releasedBeforeReturn, "the pause waited for the block at the router");
    }

private slots:
    void initTestCase() { QVERIFY(s.start()); }
    void init() { s.reset(); }
    void cleanup() {
        s.phone.sim.releaseAllHeld();
        s.phone.sim.faults().clear();
        s.finish();
        emptyStore();
    }

    // A folder download that finishes while the list shows takes its place
    // among the finished rows, newest first, above those finished before.
    void aFinishedFolderTakesItsPlaceAtOnce() {
        for (int i = 0; i < 10; ++i)
            download(QString("/mnt/ridirur/Share/f%1.bin").arg(i), 100, TransferState::Finished,
                     100);
        const QString root = kShare + "/Album";
        s.phone.putFile(root + "/a.bin", 3000, 1);
        s.phone.putFile(root + "/b.bin", 3 * kTestBlockSize, 2);
        s.phone.holdLocalBlock(root + "/b.bin", 1);
        KivFileDownloadManager::shared().startDownloadFileWithTarget(
            Phone::entry(root, "-1", true));
        KivFileTransferVC* screen = s.open(1);
        QTRY_COMPARE_WITH_TIMEOUT(screen->downloadTableView()->numberOfRows(0), 1, kWait);
        s.phone.sim.releaseAllHeld();
        QTRY_VERIFY_WITH_TIMEOUT(store().downloadingArray().isEmpty(), kWait);
        const auto firstFinished = [&] {
            auto* row = rowCell<FileTransferFinishCell>(screen->downloadTableView(), 1, 0);
            return row && !row->isHidden() ? row->fileNameLbl()->text() : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(firstFinished(), QString("Album"), kWait);
        QCOMPARE(headerText(screen->downloadHeadView2()), QString("Download finished (11)"));
        QCOMPARE(screen->downloadTableView()->numberOfRows(0), 0);
        s.screenshot("folder_finished_en");
    }

    void opensOnTheAskedPage_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("page");
        QTest::newRow("uploads") << 0 << 0;
        QTest::newRow("downloads") << 1 << 1;
        QTest::newRow("anything else") << 2 << 0;
    }
    void opensOnTheAskedPage() {
        QFETCH(int, asked);
        QFETCH(int, page);
        KivFileTransferVC* screen = s.open(asked);
        QCOMPARE(screen->currentPage(), page);
        QCOMPARE(screen->nibScrollView()->contentOffset().x(), 320.0 * page);
        QCOMPARE(screen->uploadTabImage(), page == 0 ? QString("transport_list_up_on.png")
                                                     : QString("transport_list_up_off.png"));
        QCOMPARE(screen->downloadTabImage(), page == 1 ? QString("transport_list_down_on.png")
                                                       : QString("transport_list_down_off.png"));
        QCOMPARE(screen->uploadBtnLbl()->textColor(),
                 page == 0 ? QColor(0, 160, 233) : QColor(137, 201, 230));
        QVERIFY(screen->hasTimers());
    }

    // Tabs and swipes switch pages; a swipe rests on the nearest page.
    void switchesPages() {
        KivFileTransferVC* screen = s.open(0);
        tap(screen->downloadButton());
        Screen::settle();
        QCOMPARE(screen->currentPage(), 1);
        QCOMPARE(screen->nibScrollView()->contentOffset().x(), 320.0);
        screen->nibScrollView()->setContentOffset(QPointF(150, 0));
        screen->scrollViewDidEndDecelerating(screen->nibScrollView());
        Screen::settle();
        QCOMPARE(screen->currentPage(), 0);
        QCOMPARE(screen->nibScrollView()->contentOffset().x(), 0.0);
        // A table's own vertical scrolling leaves the page alone.
        screen->scrollViewDidEndDecelerating(screen->uploadTableView());
        QCOMPARE(screen->currentPage(), 0);
    }

    // The mouse wheel over a page's list: a notch up at the list's top keeps
    // the page, and a sideways notch turns the page as a swipe does, its tab
    // lit with it.
    void theWheelTurnsPagesAsASwipe() {
        download("/mnt/ridirur/Share/a.bin", 100, TransferState::Paused, 10);
        KivFileTransferVC* screen = s.open(1);
        QWidget* window = s.app->window();
        platform::TableView* table = screen->downloadTableView();
        const QPoint over = table->mapTo(window, table->rect().center());
        auto turn = [&](QPoint angle) {
            QWidget* under = window->childAt(over);
            QVERIFY(under);
            const QPointF at = under->mapFrom(window, over);
            QWheelEvent event(at, under->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // As the system delivers it: spontaneous, so that it passes up
            // to the parents that want it.
            QSpontaneKeyEvent::setSpontaneous(&event);
            qApp->notify(under, &event);
        };
        turn(QPoint(0, 120));
        Screen::settle();
        QCOMPARE(screen->nibScrollView()->contentOffset().x(), 320.0);
        QCOMPARE(screen->currentPage(), 1);

        turn(QPoint(120, 0));
        QTRY_COMPARE(screen->nibScrollView()->contentOffset().x(), 0.0);
        QTRY_COMPARE(screen->currentPage(), 0);
        QCOMPARE(screen->uploadTabImage(), QString("transport_list_up_on.png"));
        QCOMPARE(screen->downloadTabImage(), QString("transport_list_down_off.png"));
    }

    // Titles carry the counts whether or not the section is open; a closed
    // section has no rows, and the unfinished one opens again next time
    // the screen shows while it has entries.
    void sectionsCollapseAndKeepTheirCounts() {
        download("/mnt/ridirur/Share/a.bin", 100, TransferState::Paused, 10);
        download("/mnt/ridirur/Share/b.bin", 100, TransferState::Failed, 20);
        download("/mnt/ridirur/Share/c.bin", 100, TransferState::Finished, 100);
        KivFileTransferVC* screen = s.open(1);
        platform::TableView* table = screen->downloadTableView();
        QCOMPARE(table->numberOfRows(0), 2);
        QCOMPARE(table->numberOfRows(1), 1);
        QCOMPARE(headerText(screen->downloadHeadView1()), QString("Downloading (2)"));
        QCOMPARE(headerText(screen->downloadHeadView2()), QString("Download finished (1)"));

        screen->downloadHeadView1()->onArrowBtnTouchUpInside();
        table = screen->downloadTableView();
        QVERIFY(!screen->downloadHeadView1()->open());
        QCOMPARE(table->numberOfRows(0), 0);
        QCOMPARE(headerText(screen->downloadHeadView1()), QString("Downloading (2)"));
        QCOMPARE(screen->downloadHeadView1()->arrowImageName(), QString("terminal_turn_up.png"));
        s.screenshot("collapsed_en");

        // The upload page's headers are not the download page's to toggle.
        screen->uploadHeadView1()->onArrowBtnTouchUpInside();
        QVERIFY(screen->uploadHeadView1()->open());

        screen->viewDidAppear(false);
        QVERIFY(screen->downloadHeadView1()->open());
    }

    // Select-all on each page as the rules give, then the table shows it.
    void selectAll() {
        upload("f1.txt", 10, TransferState::Finished, 10);
        upload("f2.txt", 10, TransferState::Finished, 10);
        KivFileTransferVC* screen = s.open(0);
        auto finished = store().finishUploadArray();
        QCOMPARE(finished.size(), 2);
        for (const auto& e : finished)
            e->isSelect = true;
        tap(screen->selectAllButton());
        for (const auto& e : store().finishUploadArray())
            QVERIFY(!e->isSelect);
        store().finishUploadArray().first()->isSelect = true;
        tap(screen->selectAllButton());
        for (const auto& e : store().finishUploadArray())
            QVERIFY(e->isSelect);
        auto* row = rowCell<FileTransferFinishCell>(screen->uploadTableView(), 1, 0);
        QVERIFY(row && row->checkBox()->checked());

        // Downloads: every unfinished one marked, a finished one not.
        const auto d1 = download("/mnt/ridirur/Share/d1.bin", 100, TransferState::Paused, 5);
        const auto d2 = download("/mnt/ridirur/Share/d2.bin", 100, TransferState::Failed, 5);
        download("/mnt/ridirur/Share/d3.bin", 100, TransferState::Finished, 100);
        d1->setIsSelect(true);
        d2->setIsSelect(true);
        tap(screen->downloadButton());
        Screen::settle();
        tap(screen->selectAllButton());
        QVERIFY(!d1->isSelect() && !d2->isSelect());
        QVERIFY(store().finishDownloadArray().first()->isSelect);

        // With both sections closed nothing changes.
        screen->downloadHeadView1()->setOpen(false);
        screen->downloadHeadView2()->setOpen(false);
        tap(screen->selectAllButton());
        QVERIFY(!d1->isSelect());
        QVERIFY(store().finishDownloadArray().first()->isSelect);
    }

    // Marks only where deletion does not reach: the question comes, the
    // answer deletes nothing and the marks stay; cancel only closes.
    void deleteReachesOnlyOpenSectionsOfThePage() {
        const auto up = upload("kept.txt", 10, TransferState::Paused, 2);
        const auto down = download("/mnt/ridirur/Share/kept.bin", 100, TransferState::Paused, 5);
        up->setIsSelect(true);
        down->setIsSelect(true);
        KivFileTransferVC* screen = s.open(0);
        screen->uploadHeadView1()->setOpen(false);

        tap(screen->deleteButton());
        QVERIFY(screen->confirmDialog());
        QCOMPARE(screen->confirmDialog()->buttons().size(), 2);
        tap(screen->confirmDialog()->buttons().at(1));
        Screen::settle();
        QCOMPARE(store().uploadingArray().size(), 1);
        QCOMPARE(store().downloadingArray().size(), 1);
        QVERIFY(up->isSelect() && down->isSelect());

        screen->uploadHeadView1()->setOpen(true);
        tap(screen->deleteButton());
        tap(screen->confirmDialog()->buttons().at(0));
        Screen::settle();
        QCOMPARE(store().uploadingArray().size(), 1);

        // Nothing marked anywhere: no question at all.
        up->setIsSelect(false);
        down->setIsSelect(false);
        Screen::settle();
        tap(screen->deleteButton());
        Screen::settle();
        QVERIFY(!screen->confirmDialog());
    }

    // Deleting uploads removes their records, never a file.
    void deletingUploadsKeepsFiles() {
        const auto running = upload("u1.txt", 10, TransferState::Paused, 2);
        const auto done = upload("u2.txt", 10, TransferState::Finished, 10);
        KivFileTransferVC* screen = s.open(0);
        running->setIsSelect(true);
        store().finishUploadArray().first()->isSelect = true;
        tap(screen->deleteButton());
        QCOMPARE(screen->confirmDialog()->contentView()->font().pixelSize(), 13);
        tap(screen->confirmDialog()->buttons().at(1));
        Screen::settle();
        QVERIFY(store().uploadingArray().isEmpty());
        QVERIFY(store().finishUploadArray().isEmpty());
        QVERIFY(QFile::exists(fullPhonePath(running->pathInPhone())));
        QVERIFY(QFile::exists(fullPhonePath(done->pathInPhone())));
        storetest::RawDb raw(store().dbPath());
        QVERIFY(raw.row("UploadRecord", running->resid()).isEmpty());
        QVERIFY(raw.row("UploadRecord", done->resid()).isEmpty());
    }

    // On the download page the box decides whether the phone's partial
    // files, finished files and folders go with the records.
    void deletingDownloads_data() {
        QTest::addColumn<bool>("boxChecked");
        QTest::newRow("box left checked") << true;
        QTest::newRow("box unchecked") << false;
    }
    void deletingDownloads() {
        QFETCH(bool, boxChecked);
        const auto partial =
            download("/mnt/ridirur/Share/part.bin", 100, TransferState::Paused, 40);
        const auto folder =
            download("/mnt/ridirur/Share/folder", 100, TransferState::Failed, 10, true);
        download("/mnt/ridirur/Share/whole.bin", 100, TransferState::Finished, 100);
        QVERIFY(partial && folder);
        storetest::touch(partial->fullPathInPhone());
        storetest::touch(folder->fullPathInPhone() + "/inside/x.bin");
        const KivLocalFilePtr whole = store().finishDownloadArray().first();
        storetest::touch(whole->fullPathInPhone());

        KivFileTransferVC* screen = s.open(1);
        s.screenshot("download_page_en");
        partial->setIsSelect(true);
        folder->setIsSelect(true);
        whole->isSelect = true;
        tap(screen->deleteButton());
        ConfirmDialogView* dialog = screen->confirmDialog();
        QVERIFY(dialog);
        QVERIFY(screen->isDeleteSource());
        auto* box = dialog->containerView()->findChild<CheckBoxView*>();
        QVERIFY(box && box->checked());
        if (boxChecked)
            s.screenshot("delete_confirm_en");
        if (!boxChecked)
            tap(box);
        QCOMPARE(screen->isDeleteSource(), boxChecked);
        tap(dialog->buttons().at(1));
        Screen::settle();

        QVERIFY(store().downloadingArray().isEmpty());
        QVERIFY(store().finishDownloadArray().isEmpty());
        QCOMPARE(QFileInfo::exists(partial->fullPathInPhone()), !boxChecked);
        QCOMPARE(QFileInfo::exists(folder->fullPathInPhone()), !boxChecked);
        QCOMPARE(QFileInfo::exists(whole->fullPathInPhone()), !boxChecked);
        QCOMPARE(screen->downloadTableView()->numberOfRows(0), 0);
    }

    // Deleting with the files removes only what lies inside the account's
    // download folder: a record naming the folder itself, a path climbing out
    // of it or one through a link to elsewhere takes nothing with it.
    void deletingWithFilesStaysInTheDownloadFolder_data() {
        QTest::addColumn<QString>("named"); // relative to the download folder
        QTest::addColumn<bool>("finished");
        QTest::newRow("the folder itself") << "" << false;
        QTest::newRow("climbing out, finished") << "/../outside.bin" << true;
        QTest::newRow("through a link, in progress") << "/link/outside.bin" << false;
    }
    void deletingWithFilesStaysInTheDownloadFolder() {
        QFETCH(QString, named);
        QFETCH(bool, finished);
        const QString folder = Env::sharedEnv().getUserDownloadFolderComponent();
        const QString downloads = appFolderJoin(folder);
        const QString outside = QFileInfo(downloads).absolutePath() + "/outside.bin";
        storetest::touch(outside);
        storetest::touch(downloads + "/kept.bin");
        QFile::remove(downloads + "/link");
        QVERIFY(QFile::link(QFileInfo(downloads).absolutePath(), downloads + "/link"));
        const auto record = download("/mnt/ridirur/Share/odd.bin", 100,
                                     finished ? TransferState::Finished : TransferState::Paused,
                                     finished ? 100 : 10);
        QVERIFY(record);
        KivFileTransferVC* screen = s.open(1);
        if (finished) {
            const KivLocalFilePtr entry = store().finishDownloadArray().first();
            entry->filePhonePath = folder + named;
            entry->isSelect = true;
        } else {
            record->setPathInPhone(folder + named);
            record->setIsSelect(true);
        }
        tap(screen->deleteButton());
        QVERIFY(screen->confirmDialog());
        tap(screen->confirmDialog()->buttons().at(1));
        Screen::settle();

        QVERIFY(store().downloadingArray().isEmpty());
        QVERIFY(store().finishDownloadArray().isEmpty());
        QVERIFY(QFileInfo::exists(outside));
        QVERIFY(QFileInfo::exists(downloads + "/kept.bin"));
        QFile::remove(downloads + "/link");
    }

    // What the row's button does in each state.
    void startStopPerState_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<int>("after");
        QTest::newRow("waiting pauses") << TransferState::Waiting << false << TransferState::Paused;
        QTest::newRow("running pauses") << TransferState::Running << false << TransferState::Paused;
        QTest::newRow("failed starts") << TransferState::Failed << true << TransferState::Waiting;
        QTest::newRow("paused starts") << TransferState::Paused << true << TransferState::Waiting;
    }
    void startStopPerState() {
        QFETCH(int, state);
        QFETCH(bool, queued);
        QFETCH(int, after);
        const QString path = kShare + "/state.bin";
        s.phone.putFile(path, 4 * kTestBlockSize);
        s.phone.holdLocalBlock(path, 0);
        // Shown paused, so that the appearance queues nothing; then set.
        const auto record = download(path, 4 * kTestBlockSize, TransferState::Paused);
        KivFileTransferVC* screen = s.open(1);
        record->setFileStatus(state);
        auto* row = rowCell<FileTransferCell>(screen->downloadTableView(), 0, 0);
        QVERIFY(row);
        tap(row->statusBtn());
        platform::waitForBackgroundJobs();
        QCOMPARE(KivFileDownloadManager::shared().operationQueue().operationCount() > 0, queued);
        if (queued)
            QVERIFY(record->fileStatus() == TransferState::Waiting ||
                    record->fileStatus() == TransferState::Running);
        else
            QCOMPARE(record->fileStatus(), after);
    }

    // A download paused mid-way (its block standing still at the router)
    // and resumed goes on from its stored progress and ends byte-equal.
    void downloadPausedAndResumed() {
        const QString path = kShare + "/resume.bin";
        const QByteArray data = s.phone.putFile(path, 4 * kTestBlockSize + 100, 41);
        s.phone.holdLocalBlock(path, 2);
        KivFileDownloadManager::shared().startDownloadFileWithTarget(
            Phone::entry(path, QString::number(data.size())));
        KivFileTransferVC* screen = s.open(1);
        const auto record = store().downloadingArray().first();
        // The first block is in, the second stands still at the router.
        QTRY_VERIFY_WITH_TIMEOUT(record->downloadedSize() >= quint64(kTestBlockSize), kWait);
        Screen::settle();
        s.screenshot("download_running_en");
        auto* row = rowCell<FileTransferCell>(screen->downloadTableView(), 0, 0);
        QVERIFY(row);
        tapWhileBlockHeld(row->statusBtn());
        QCOMPARE(record->fileStatus(), TransferState::Paused);
        s.phone.sim.releaseAllHeld();
        KivFileDownloadManager::shared().operationQueue().waitUntilAllOperationsAreFinished();
        QCOMPARE(record->fileStatus(), TransferState::Paused);
        const quint64 stored = record->downloadedSize();
        QVERIFY(stored >= quint64(kTestBlockSize));
        QVERIFY(QFileInfo::exists(record->fullPathInPhone()));

        s.phone.sim.log().clear();
        Screen::settle();
        row = rowCell<FileTransferCell>(screen->downloadTableView(), 0, 0);
        QCOMPARE(row->statusButtonImage(), QString("transport_list_start.png"));
        tap(row->statusBtn());
        QTRY_VERIFY_WITH_TIMEOUT(store().downloadingArray().isEmpty(), kWait);
        QCOMPARE(downloadOffsets().first(), QString::number(stored));
        QCOMPARE(sha256(fileBytes(store().finishDownloadArray().first()->fullPathInPhone())),
                 sha256(data));
        QTRY_COMPARE_WITH_TIMEOUT(screen->downloadTableView()->numberOfRows(1), 1, kWait);
    }

    // The same for an upload: the second block stands still at the router
    // while the user pauses, which cuts it; the router stores it once let
    // go. Resumed, it sends from what the router holds, past the stored
    // progress, and sends no block twice.
    void uploadPausedAndResumed() {
        const QByteArray data = patterned(3 * 262144 + 50, 43);
        const QString target = freshTarget("resumed");
        s.phone.sim.faults().set("upload_meta", sim::Fault::held().after(1));
        KivFileUploadManager::shared().startUploadFile(putPhoneFile("resumed.bin", data), target);
        KivFileTransferVC* screen = s.open(0);
        const auto record = store().uploadingArray().first();
        QTRY_VERIFY_WITH_TIMEOUT(record->uploadedSize() > 0, kWait);
        Screen::settle();
        auto* row = rowCell<FileTransferCell>(screen->uploadTableView(), 0, 0);
        QVERIFY(row);
        tapWhileBlockHeld(row->statusBtn());
        QCOMPARE(record->fileStatus(), TransferState::Paused);
        s.phone.sim.faults().clear();
        s.phone.sim.releaseAllHeld();
        KivFileUploadManager::shared().operationQueue().waitUntilAllOperationsAreFinished();
        QCOMPARE(record->fileStatus(), TransferState::Paused);
        const quint64 stored = record->uploadedSize();
        QVERIFY(stored > 0);
        QTRY_COMPARE_WITH_TIMEOUT(quint64(routerBytes(s.phone, record->tempPathInRouter()).size()),
                                  stored + 262144, kWait);

        s.phone.sim.log().clear();
        Screen::settle();
        row = rowCell<FileTransferCell>(screen->uploadTableView(), 0, 0);
        tap(row->statusBtn());
        QTRY_VERIFY_WITH_TIMEOUT(store().uploadingArray().isEmpty(), kWait);
        QCOMPARE(uploadOffsets(),
                 (QList<qint64>{qint64(stored) + 262144, qint64(stored) + 524288}));
        QCOMPARE(sha256(routerBytes(s.phone, target)), sha256(data));
    }

    // A running download deleted with its files does not come back when its
    // task unwinds, nor when the store reloads.
    void deletedRunningTransferStaysGone() {
        const QString path = kShare + "/gone.bin";
        s.phone.putFile(path, 4 * kTestBlockSize, 45);
        s.phone.holdLocalBlock(path, 2);
        KivFileDownloadManager::shared().startDownloadFileWithTarget(
            Phone::entry(path, QString::number(4 * kTestBlockSize)));
        KivFileTransferVC* screen = s.open(1);
        const auto record = store().downloadingArray().first();
        QTRY_VERIFY_WITH_TIMEOUT(record->downloadedSize() > 0, kWait);
        record->setIsSelect(true);
        tap(screen->deleteButton());
        tap(screen->confirmDialog()->buttons().at(1));
        s.phone.sim.releaseAllHeld();
        KivFileDownloadManager::shared().operationQueue().waitUntilAllOperationsAreFinished();
        Screen::settle();
        QVERIFY(store().downloadingArray().isEmpty());
        QVERIFY(store().finishDownloadArray().isEmpty());
        QVERIFY(!QFileInfo::exists(record->fullPathInPhone()));
        storetest::RawDb raw(store().dbPath());
        QVERIFY(raw.row("DownloadRecord", record->resid()).isEmpty());
        QCOMPARE(screen->downloadTableView()->numberOfRows(0), 0);
    }

    // Opening the list starts an upload left running without a task, and
    // leaves one whose task is under way alone: no second task, no block
    // sent twice.
    void openingLeavesRunningUploadsAlone() {
        const QByteArray data = patterned(2 * 262144 + 1, 49);
        const QString target = freshFolderTarget("running");
        s.phone.sim.faults().set("upload_meta", sim::Fault::held().once());
        KivFileUploadManager::shared().startUploadFile(putPhoneFile("running.bin", data), target);
        QTRY_COMPARE_WITH_TIMEOUT(uploadOffsets().size(), 1, kWait);
        const auto idle = upload("idle.bin", 10, TransferState::Running);
        s.open(0);
        QTRY_COMPARE_WITH_TIMEOUT(idle->fileStatus(), TransferState::Finished, kWait);
        platform::OperationQueue& queue = KivFileUploadManager::shared().operationQueue();
        QTRY_COMPARE_WITH_TIMEOUT(queue.operationCount(), 1, kWait);
        QVERIFY(!queue.operations().first()->isCancelled());
        s.phone.sim.releaseAllHeld();
        queue.waitUntilAllOperationsAreFinished();
        QList<qint64> offsets = uploadOffsets(); // the idle file's one block among them
        std::sort(offsets.begin(), offsets.end());
        QCOMPARE(offsets, (QList<qint64>{0, 0, 262144, 524288}));
        QCOMPARE(copiesIn(s.phone, routerFolderOf(target), data), 1);
    }

    // Coming back to the foreground while shown re-queues waiting transfers.
    void becomingActiveRequeues() {
        const QString path = kShare + "/active.bin";
        const QByteArray data = s.phone.putFile(path, kTestBlockSize + 10, 47);
        const auto record = download(path, quint64(data.size()), TransferState::Paused);
        KivFileTransferVC* screen = s.open(1);
        Q_UNUSED(screen);
        record->setFileStatus(TransferState::Waiting);
        platform::Application::shared().setApplicationState(
            platform::Application::State::Background);
        platform::Application::shared().setApplicationState(platform::Application::State::Active);
        QTRY_VERIFY_WITH_TIMEOUT(store().downloadingArray().isEmpty(), kWait);
        QCOMPARE(sha256(fileBytes(store().finishDownloadArray().first()->fullPathInPhone())),
                 sha256(data));
    }

    // Leaving stops the timers.
    void leavingStopsTimers() {
        KivFileTransferVC* screen = s.open(0);
        QPointer<KivFileTransferVC> alive(screen);
        QVERIFY(screen->hasTimers());
        screen->viewWillDisappear(false);
        QVERIFY(!screen->hasTimers());
        screen->viewWillAppear(false);
        screen->onFileTransferViewBackPress();
        Screen::settle();
        QVERIFY(s.top() != screen || !alive);
    }

    // The pages for people to look at, in both languages.
    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    void screenshots() {
        QFETCH(bool, english);
        platform::setLanguageEnglish(english);
        const QString lang = english ? "en" : "zh";
        upload("holiday-video.mp4", 10 << 20, TransferState::Running, 5 << 20);
        upload("notes.txt", 3000000, TransferState::Waiting, 1536);
        upload("report.pdf", 2 << 20, TransferState::Failed, 1 << 20);
        upload("song.mp3", 4 << 20, TransferState::Paused, 3 << 20);
        upload("photo.jpg", 800000, TransferState::Finished, 800000);
        upload("archive.zip", 12 << 20, TransferState::Finished, 12 << 20);
        // Nothing may start: the rows keep their states while shown.
        s.phone.sim.faults().set("upload_meta", sim::Fault::held());
        KivFileTransferVC* screen = s.open(0);
        s.screenshot("upload_page_" + lang);

        download("/mnt/ridirur/Share/camera", 30 << 20, TransferState::Paused, 12 << 20, true);
        download("/mnt/ridirur/Share/film.mkv", 700 << 20, TransferState::Failed, 100 << 20);
        download("/mnt/ridirur/Share/slides.ppt", 5 << 20, TransferState::Finished, 5 << 20);
        tap(screen->downloadButton());
        Screen::settle();
        s.screenshot("download_folder_" + lang);
        screen->downloadHeadView2()->onArrowBtnTouchUpInside();
        s.screenshot("collapsed_" + lang);
        store().downloadingArray().first()->setIsSelect(true);
        tap(screen->deleteButton());
        QCOMPARE(screen->confirmDialog()->contentView()->font().pixelSize(), english ? 13 : 15);
        s.screenshot("delete_confirm_" + lang);
        tap(screen->confirmDialog()->buttons().at(0));
        platform::setLanguageEnglish(true);
    }
};

VUZ_TEST_MAIN(TestTransferList)
#include "tst_TransferList.moc"
