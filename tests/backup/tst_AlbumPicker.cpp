// The album upload picker against the simulated router: the albums with the
// saved-photos album first, the marks and select-all, the confirmed upload of
// whole albums, and the hand-back after single photos were chosen through an
// album.

#include "PickerTestKit.h"
#include "backup/KivUploadAlbumSelectVC.h"
#include "backup/KivUploadPhotoSelectVC.h"
#include "backup/KivUploadPickerBar.h"
#include "platform/system/Timing.h"
#include "support/ToastRecorder.h"

using namespace pickertest;

namespace {

// Absent when a case starts, so whatever is found there was put there by that case's own uploads.
const QString kTarget = kShare + QStringLiteral("/Albums");

QStringList albumNames(const KivUploadAlbumSelectVC* picker) {
    QStringList names;
    for (const auto& entry : picker->arrayGroup())
        names << entry->group->name();
    return names;
}

// Counts the marks in the picker's list, not the check boxes, so albums without a drawn cell are
// counted too.
int markedCount(const KivUploadAlbumSelectVC* picker) {
    int marked = 0;
    for (const auto& entry : picker->arrayGroup())
        marked += entry->isSelect ? 1 : 0;
    return marked;
}

// Albums stand two to a row: index 3 is section 1, item 1. An album whose cell isn't drawn gives
// null, so callers must name one in view.
KivAlbumFolderCell* cellAt(KivUploadAlbumSelectVC* picker, int index) {
    return static_cast<KivAlbumFolderCell*>(
        picker->photoDirCollectionView()->cellForItem({index / 2, index % 2}));
}

// A tap on an album's check box: the box turns, then tells the screen.
void toggle(KivAlbumFolderCell* cell) {
    cell->checkBox()->setChecked(!cell->checkBox()->checked());
    cell->setAlbumIsBackup();
}

} // namespace

class TestAlbumPicker : public QObject {
    Q_OBJECT

private:
    PickerHarness h;
    std::unique_ptr<Photos> photos;
    BrowserDouble* browser = nullptr;

    // The target path and the delegate are set before the push, so the picker has both when it
    // appears. It then waits up to ten seconds for exactly this many albums and returns null
    // otherwise, which the caller's QVERIFY turns into a failure. For 0 the empty list meets the
    // condition at once, so that call doesn't wait for the access alert.
    KivUploadAlbumSelectVC* open(int albums) {
        auto* picker = new KivUploadAlbumSelectVC;
        picker->setUploadTargetPath(kTarget);
        picker->setDelegate(browser);
        h.push(picker);
        (void)QTest::qWaitFor([&] { return picker->arrayGroup().size() == albums; }, 10000);
        return picker->arrayGroup().size() == albums ? picker : nullptr;
    }

    // The router folder's files, those of its sub-folders as "folder/name".
    QStringList routerTree(const QString& folder) {
        QStringList tree;
        for (const QString& name : h.routerFolder(folder)) {
            // A name with nothing inside is taken for a file, so an empty folder would appear by
            // its bare name and break the comparison. Only one level of sub-folders is looked
            // into.
            const QStringList inside = h.routerFolder(folder + u'/' + name);
            if (inside.isEmpty())
                tree << name;
            for (const QString& child : inside)
                tree << name + u'/' + child;
        }
        return tree;
    }

    // Single photos chosen through album `index`: all of them, confirmed.
    // The album picker follows the photo picker 0.7 s later, then tells the browser.
    void photosThrough(KivUploadAlbumSelectVC* picker, int index) {
        // Manual time lets the delay be stepped through to the millisecond without waiting. It
        // stays on when this helper returns, and cleanup() goes back to the real clock.
        platform::Timing::setManualClock(true);
        picker->KivAlbumFolderCellPress(cellAt(picker, index));
        auto* photoPicker = qobject_cast<KivUploadPhotoSelectVC*>(h.top());
        QVERIFY(photoPicker);
        QCOMPARE(photoPicker->uploadTargetPath(), kTarget);
        photoPicker->onPhotoSelectViewAllSelectPress();
        photoPicker->onUploadButtonPress();
        // Button 1 confirms and button 0 cancels, here and in the other cases.
        press(shownDialog(photoPicker->view()), 1);
        QCoreApplication::processEvents();
        QCOMPARE(h.top(), picker);
        QCOMPARE(browser->told, 0);
        // One millisecond short of the delay the browser must have heard nothing; the last
        // millisecond brings exactly one notice.
        platform::Timing::advance(KivUploadAlbumSelectVC::kPassOnDelayMs - 1);
        QCOMPARE(browser->told, 0);
        QCOMPARE(h.top(), picker);
        platform::Timing::advance(1);
        QCOMPARE(browser->told, 1);
    }

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    // These pictures make four albums: the saved photos at index 0, then Alpha, Beta and Gamma.
    // The cases use those positions. Alpha also holds a video, so that an upload or a count that
    // took it in would be noticed.
    void init() {
        photos = std::make_unique<Photos>();
        photos->addPicture(QStringLiteral("IMG_0001.jpg"), QColor(220, 150, 60));
        photos->addPicture(QStringLiteral("Alpha/a1.jpg"), QColor(60, 160, 90));
        photos->addPicture(QStringLiteral("Alpha/a2.jpg"), QColor(200, 80, 90));
        photos->addVideo(QStringLiteral("Alpha/a3.mp4"), 3000);
        photos->addPicture(QStringLiteral("Beta/b1.jpg"), QColor(120, 90, 190));
        photos->addPicture(QStringLiteral("Gamma/g1.jpg"));
        browser = h.openBrowserDouble();
        // Each case starts with no upload folder on the router.
        std::lock_guard guard(h.sim.stateLock());
        // The folder is removed straight from the simulator's disk, so its state lock is held to
        // keep the simulator from using the folder meanwhile.
        QDir(h.disk()->hostPath(kTarget)).removeRecursively();
    }
    // The real clock comes back first, since under the manual one a delayed step would wait for an
    // advance that nobody makes. The pictures go last, after the uploads that may still read them.
    void cleanup() {
        platform::Timing::setManualClock(false);
        platform::PhotoLibrary::setAccessDenied(false);
        platform::setLanguageEnglish(true);
        PickerHarness::settleUploads();
        h.finish();
        photos.reset();
    }

    // The saved photos lead and the rest follow by name. Alpha reads (2) because its video isn't
    // counted.
    void listing() {
        auto* picker = open(4);
        QVERIFY(picker);
        QCOMPARE(albumNames(picker), (QStringList{platform::PhotoLibrary::savedPhotosGroupName(),
                                                  "Alpha", "Beta", "Gamma"}));
        platform::CollectionView* grid = picker->photoDirCollectionView();
        QCOMPARE(grid->numberOfSections(), 2);
        QCOMPARE(grid->frameForItem({0, 0}).size(), QSizeF(150, 180));
        // A drawn album counts and shows its photos only.
        QCOMPARE(cellAt(picker, 1)->albumFolderNameLbl()->text(), QStringLiteral("Alpha (2)"));
        QVERIFY(!picker->albumEmptyLbl()->isVisible());
    }

    // One album is asked about in the singular, in both languages.
    void uploadQuestion_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QList<int>>("albums");
        QTest::addColumn<QString>("question");
        QTest::newRow("one, English") << true << QList<int>{1} << "Upload the chosen album?";
        QTest::newRow("two, English") << true << QList<int>{1, 3} << "Upload the 2 chosen albums?";
        QTest::newRow("one, Chinese") << false << QList<int>{2} << "确定上传所选的相册吗？";
        QTest::newRow("two, Chinese") << false << QList<int>{1, 2} << "确定上传所选的 2 个相册吗？";
    }
    // The numbers in the albums column are positions in the list. The language is set before the
    // picker opens, and the question is cancelled at the end, so nothing is uploaded.
    void uploadQuestion() {
        QFETCH(bool, english);
        QFETCH(QList<int>, albums);
        QFETCH(QString, question);
        platform::setLanguageEnglish(english);
        auto* picker = open(4);
        QVERIFY(picker);
        for (int index : albums)
            toggle(cellAt(picker, index));
        picker->onAlbumSelectViewUploadButtonPress();
        ConfirmDialogView* dialog = shownDialog(picker->view());
        QVERIFY(dialog);
        QCOMPARE(dialog->contentView()->text(), question);
        press(dialog, 0);
    }

    // Each row is a small script that albumPicker() plays from left to right. The caption is a
    // text key and is looked up when compared, and arrived lists the router's files as
    // routerTree() returns them, in that order.
    void albumPicker_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("marked"); // marks left on the screen; -1: it has left
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("told");
        QTest::addColumn<QStringList>("arrived");
        // s<i>: the check box of album i; a: select all; u: upload; c / ok: the
        // confirmation's cancel / confirm; b<i>: open album i and come back;
        // p<i>: single photos through album i.
        const QStringList none;
        QTest::newRow("select all") << "a" << 4 << "file_cancel_select_all" << 0 << none;
        QTest::newRow("select all twice") << "a a" << 0 << "file_select_all" << 0 << none;
        // With three of four marked, select-all marks the missing one; it clears the marks only
        // when none is missing.
        QTest::newRow("one missing, then select all")
            << "s0 s1 s2 a" << 4 << "file_cancel_select_all" << 0 << none;
        // Marking the last album by hand turns the caption to "cancel" just as select-all does.
        QTest::newRow("every album one by one")
            << "s0 s1 s2 s3" << 4 << "file_cancel_select_all" << 0 << none;
        QTest::newRow("one dropped after select all")
            << "a s2" << 3 << "file_select_all" << 0 << none;
        QTest::newRow("upload with nothing marked asks nothing")
            << "u" << 0 << "file_select_all" << 0 << none;
        QTest::newRow("cancel keeps screen and marks")
            << "s1 s2 s3 u c" << 3 << "file_select_all" << 0 << none;
        QTest::newRow("three albums, each into a folder of its name")
            << "s1 s2 s3 u ok" << -1 << "" << 1
            << QStringList{"Alpha/a1.jpg", "Alpha/a2.jpg", "Beta/b1.jpg", "Gamma/g1.jpg"};
        QTest::newRow("back from an album clears the marks")
            << "a b2" << 0 << "file_select_all" << 0 << none;
        // Gamma is marked first, yet only Alpha's two photos arrive: choosing single photos sends
        // those alone, and they get no folder named after the album.
        QTest::newRow("photos through an album go into the folder itself")
            << "s3 p1" << -1 << "" << 1 << QStringList{"a1.jpg", "a2.jpg"};
    }
    void albumPicker() {
        QFETCH(QString, steps);
        QFETCH(int, marked);
        QFETCH(QString, caption);
        QFETCH(int, told);
        QFETCH(QStringList, arrived);
        auto* picker = open(4);
        QVERIFY(picker);
        for (const QString& step : steps.split(u' ')) {
            // The number follows the letter: "s2" gives 2. For "a", "u", "c" and "ok" the
            // conversion fails and gives 0, which those branches don't use.
            const int index = step.mid(1).toInt();
            if (step == u"a") {
                picker->onAlbumSelectViewAllSelectPress();
            } else if (step == u"u") {
                picker->onAlbumSelectViewUploadButtonPress();
                // No dialog is a valid outcome here, since with nothing marked none may appear.
                // When one is expected but missing, the following "c" or "ok" step fails.
                if (ConfirmDialogView* dialog = shownDialog(picker->view()))
                    QCOMPARE(dialog->contentView()->text(),
                             text("file_upload_prompt_album_num").arg(markedCount(picker)));
            } else if (step == u"c" || step == u"ok") {
                ConfirmDialogView* dialog = shownDialog(picker->view());
                QVERIFY(dialog);
                press(dialog, step == u"ok" ? 1 : 0);
            } else if (step.startsWith(u'b')) {
                picker->KivAlbumFolderCellPress(cellAt(picker, index));
                QVERIFY(qobject_cast<KivUploadPhotoSelectVC*>(h.top()));
                // Going back without choosing a photo is what clears the marks.
                h.top()->navigationController()->popViewController(false);
                QCoreApplication::processEvents();
            } else if (step.startsWith(u'p')) {
                photosThrough(picker, index);
                // A failed check inside photosThrough() leaves only that helper, so the case has
                // to stop itself.
                if (QTest::currentTestFailed())
                    return;
            } else {
                toggle(cellAt(picker, index));
            }
        }
        QCOMPARE(browser->told, told);
        if (marked < 0) {
            QTRY_COMPARE(h.top(), browser);
        } else {
            QCOMPARE(h.top(), picker);
            QVERIFY2(!shownDialog(picker->view()), "no confirmation left open");
            QCOMPARE(markedCount(picker), marked);
            QCOMPARE(picker->bottomBar()->selectAllText(), platform::localized(caption));
            // The marks in the list and the boxes on screen are kept separately, so they are
            // compared album by album.
            for (int i = 0; i < 4; ++i)
                QCOMPARE(cellAt(picker, i)->checkBox()->checked(),
                         picker->arrayGroup().at(i)->isSelect);
        }
        PickerHarness::settleUploads();
        QCOMPARE(routerTree(kTarget), arrived);
    }

    // Albums marked through select-all whose cells were never drawn send
    // their photos only, like the drawn ones; an album whose name cannot be
    // one folder name is left out.
    void selectAllSendsPhotosOnly() {
        // Six more albums make ten. Hotel comes last by name, and its video must stay behind
        // although its cell is never drawn.
        for (const char* name : {"Delta", "Echo", "Foxtrot", "Golf", "Hotel", "Back\\slash"})
            photos->addPicture(QStringLiteral("%1/p.jpg").arg(QLatin1String(name)));
        photos->addVideo(QStringLiteral("Hotel/v.mp4"), 5000);
        auto* picker = open(10);
        QVERIFY(picker);
        QCOMPARE(albumNames(picker).last(), QStringLiteral("Hotel"));
        // This is the condition the case rests on: index 9, at section 4 item 1, has no cell, so
        // its photos can't come from anything a cell has prepared.
        QVERIFY(!picker->photoDirCollectionView()->cellForItem({4, 1}));
        picker->onAlbumSelectViewAllSelectPress();
        picker->onAlbumSelectViewUploadButtonPress();
        ConfirmDialogView* dialog = shownDialog(picker->view());
        QVERIFY(dialog);
        // The question counts the ten marked albums, including the one whose name will be refused;
        // only nine folders arrive.
        QCOMPARE(dialog->contentView()->text(), text("file_upload_prompt_album_num").arg(10));
        press(dialog, 1);
        PickerHarness::settleUploads();
        QCOMPARE(h.routerFolder(kTarget + "/Hotel"), QStringList{"p.jpg"});
        QCOMPARE(h.routerFolder(kTarget + "/Alpha"), (QStringList{"a1.jpg", "a2.jpg"}));
        QStringList folders = h.routerFolder(kTarget);
        QStringList expected = albumNames(picker);
        expected.removeAll(QStringLiteral("Back\\slash"));
        // The router may list its folders in another order than the picker, so both lists are
        // sorted and only the names count.
        folders.sort();
        expected.sort();
        QCOMPARE(folders, expected);
    }

    // Only an album whose name cannot be one folder name is marked: nothing
    // is queued, the picker says so in the language shown and stays.
    void everyNameRefused_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh-Hans") << false;
    }
    void everyNameRefused() {
        QFETCH(bool, english);
        platform::setLanguageEnglish(english);
        photos->addPicture(QStringLiteral("Back\\slash/p.jpg"));
        auto* picker = open(5);
        QVERIFY(picker);
        // The position is looked up by name, as the extra album shifts those after it.
        const int odd = int(albumNames(picker).indexOf(QStringLiteral("Back\\slash")));
        QVERIFY(odd >= 0);
        toggle(cellAt(picker, odd));
        picker->onAlbumSelectViewUploadButtonPress();
        // Recording begins after the question is up, so the list holds only what the confirmation
        // itself causes.
        vuztest::ToastRecorder toasts;
        press(shownDialog(picker->view()), 1);
        QCOMPARE(toasts.texts, QStringList{platform::localized("file_upload_names_refused")});
        QCOMPARE(h.top(), picker);
        QCOMPARE(browser->told, 0);
        PickerHarness::settleUploads();
        QVERIFY(h.routerFolder(kTarget).isEmpty());
    }

    // Refused access brings up exactly one alert, and closing it doesn't yet show the empty state.
    // That appears on select-all with an empty list, and the grid is hidden in its place.
    void accessDenied() {
        platform::PhotoLibrary::setAccessDenied(true);
        auto* picker = open(0);
        QVERIFY(picker);
        QTRY_VERIFY(shownDialog(picker->view()));
        QCOMPARE(picker->view()->findChildren<ConfirmDialogView*>().size(), 1);
        QVERIFY(!picker->albumEmptyLbl()->isVisible());
        press(shownDialog(picker->view()), 0);
        QTRY_VERIFY(!shownDialog(picker->view()));
        QVERIFY(!picker->albumEmptyLbl()->isVisible());
        // Select-all on an empty list shows the empty state.
        picker->onAlbumSelectViewAllSelectPress();
        QVERIFY(picker->albumEmptyLbl()->isVisible());
        QVERIFY(picker->albumEmptyIcon()->isVisible());
        QVERIFY(!picker->photoDirCollectionView()->isVisible());
    }

    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    void screenshots() {
        QFETCH(bool, english);
        const QString lang = english ? "en" : "zh";
        platform::setLanguageEnglish(english);
        // The saved-photos album gets its name in the shot's language before the picker lists it.
        platform::PhotoLibrary::setSavedPhotosGroupName(text("album_backup_camera_film"));
        auto* picker = open(4);
        QVERIFY(picker);
        toggle(cellAt(picker, 0));
        toggle(cellAt(picker, 2));
        h.shoot(QStringLiteral("album_picker_marked_") + lang);

        // The empty state: access refused, the alert closed, then select-all.
        platform::PhotoLibrary::setAccessDenied(true);
        // A second picker is pushed over the first one and reads the library anew, this time
        // refused, so it starts empty while the first keeps its albums.
        auto* empty = open(0);
        QVERIFY(empty);
        QTRY_VERIFY(shownDialog(empty->view()));
        press(shownDialog(empty->view()), 0);
        QTRY_VERIFY(!shownDialog(empty->view()));
        empty->onAlbumSelectViewAllSelectPress();
        h.shoot(QStringLiteral("album_picker_empty_") + lang);
    }
};

VUZ_TEST_MAIN(TestAlbumPicker)
#include "tst_AlbumPicker.moc"
