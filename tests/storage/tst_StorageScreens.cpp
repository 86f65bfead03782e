// The storage screens as a person sees them, in both languages, saved under
// the build folder's screenshots: the partition list, the browser with a deep
// path, an empty folder, marked rows, both action pop-ups and the name dialog.

#include "StorageTestKit.h"

using namespace storagetest;

namespace {

// shoot() makes one tour per language through a single Harness, pushing each screen over the last
// and waiting for its requests and its overlay to end before the screenshot. initTestCase() fills
// the folder below once, and both tours depend on those files outlasting the reset at the start of
// shoot(). The steps build on each other: the rows marked and the files selected decide what the
// add button opens next.
const QString kTrip =
    QStringLiteral("/mnt/ridirur/Share/Photos/Holidays by the sea 2014/Summer trip");

} // namespace

class TestStorageScreens : public QObject {
    Q_OBJECT

private:
    Harness h;

    void shoot(const QString& lang) {
        platform::setLanguageEnglish(lang == "en");
        h.reset();
        vuztest::signInLocal(h.sim);

        auto* partitions = h.openPartitionList();
        QVERIFY(Harness::settled(partitions->api()));
        QTRY_VERIFY(!showsOverlay(partitions->view()));
        QCOMPARE(partitions->diskInfoTable()->numberOfSections(), 2);
        h.screenshot("partitions_" + lang);

        auto* browser = new FileMngVC;
        browser->setFpathString(kTrip);
        h.push(browser);
        QVERIFY(Harness::settled(browser->api()));
        QTRY_VERIFY(!showsOverlay(browser->view()));
        // The folder gets six files and two subfolders; the rows marked below, up to index 4, need
        // at least five entries.
        QVERIFY(browser->fileListArray().size() >= 6);
        h.screenshot("browser_" + lang);

        // The marks are written straight into the data, so the table has to be reloaded to draw
        // them.
        for (int row : {1, 3, 4})
            browser->fileListArray()[row].isSelect = true;
        browser->fileListTable()->reloadData();
        browser->isAddBtnAndUpBtnAppear(false);
        // The selection is kept apart from the marks: three rows look marked, but one selected
        // file is what the first pop-up is opened with.
        browser->selectedFileArray().append(browser->fileListArray().at(1));
        h.screenshot("marked_" + lang);

        browser->onAddDirButtonClick();
        QCoreApplication::processEvents();
        h.screenshot("popup_one_" + lang);
        auto* popup = browser->view()->findChild<KivFileHandleView*>();
        QVERIFY(popup);
        // The first pop-up is closed before the second is opened with two files selected.
        popup->onBgButtonClick();
        browser->selectedFileArray().append(browser->fileListArray().at(3));
        browser->onAddDirButtonClick();
        QCoreApplication::processEvents();
        h.screenshot("popup_several_" + lang);
        browser->view()->findChild<KivFileHandleView*>()->onBgButtonClick();

        // With nothing selected, the same button opens the name dialog instead of a pop-up.
        browser->selectedFileArray().clear();
        browser->cancelSelectStatus();
        browser->onAddDirButtonClick();
        QCOMPARE(platform::AlertView::visibleAlerts().size(), 1);
        h.screenshot("name_dialog_" + lang);
        platform::AlertView::visibleAlerts().first()->pressButton(0);

        auto* empty = new FileMngVC;
        empty->setFpathString("/mnt/ridirur/Share/Documents/Empty");
        h.push(empty);
        QVERIFY(Harness::settled(empty->api()));
        QTRY_VERIFY(!showsOverlay(empty->view()));
        QVERIFY(empty->emptyView()->isVisible());
        h.screenshot("empty_" + lang);
        h.finish();
    }

private slots:
    void initTestCase() {
        QVERIFY(h.start());
        // Held to the end of the function, so the files are added under one lock.
        std::lock_guard guard(h.sim.stateLock());
        auto disk = h.disk();
        QVERIFY(disk->putFile(kTrip + "/beach.jpg", QByteArray(734003, 'j')));
        QVERIFY(disk->putFile(kTrip + "/Evening walk.mp4", QByteArray(52428800 / 16, 'v')));
        QVERIFY(disk->putFile(kTrip + "/Packing list for the whole family.txt", "socks\n"));
        QVERIFY(disk->putFile(kTrip + "/route.pdf", QByteArray(230000, 'p')));
        QVERIFY(disk->putFile(kTrip + "/songs.zip", QByteArray(3145728, 'z')));
        // Files one level down give the list folders to show beside its files.
        QVERIFY(disk->putFile(kTrip + "/Day one/a.jpg", "a"));
        QVERIFY(disk->putFile(kTrip + "/Day two/b.jpg", "b"));
        QVERIFY(disk->putFile(kTrip + "/sea.mp3", QByteArray(4200000, 'm')));
    }
    void cleanup() { h.finish(); }

    void english() { shoot("en"); }
    void chinese() { shoot("zh"); }
};

VUZ_TEST_MAIN(TestStorageScreens)
#include "tst_StorageScreens.moc"
