// The photo upload picker against the simulated router: the grid of one
// album's photos, the marks and their caption, and the confirmed upload.

#include "PickerTestKit.h"
#include "backup/KivAlbumFolderCell.h"
#include "backup/KivAssetUploadQueue.h"
#include "backup/KivUploadPhotoSelectVC.h"
#include "backup/KivUploadPickerBar.h"
#include "core/KivFileUtils.h"
#include "platform/ui/AssetThumbnails.h"
#include "support/CameraPictures.h"
#include "support/ToastRecorder.h"

using namespace pickertest;

namespace {

// Router folder that every picker opened by open() uploads to, and that the upload tests list
// afterwards.
const QString kTarget = kShare + QStringLiteral("/Uploads");

// Turns a photo's position in the album into a row and an item, three to a row: index 5 gives row
// 1, item 2. The cast is unchecked, so the index must name a photo the grid holds. Callers look
// the cell up again for each step and keep no pointer across a reload.
KivUploadPhotoViewCell* cellAt(KivUploadPhotoSelectVC* picker, int index) {
    const platform::IndexPath ip{index / 3, index % 3};
    return static_cast<KivUploadPhotoViewCell*>(
        picker->albumPhotoCollectionView()->cellForItem(ip));
}

} // namespace

// Each test runs between init(), which builds a new photo library and browser double, and
// cleanup(), which lets uploads end before taking both down. A test calls open() to get a picker
// in front of the browser double, drives it through the same handlers its buttons use, and then
// reads the grid, the album entries or the router folder.
class TestPhotoPicker : public QObject {
    Q_OBJECT

private:
    PickerHarness h;
    // Replaced for each test. It has to outlive the uploads, because the queued photos are read
    // from its folder.
    std::unique_ptr<Photos> photos;
    // Set as the delegate of each picker that open() makes. Its told counter shows how often an
    // upload was reported.
    BrowserDouble* browser = nullptr;

    // The album handed over as the album picker does: limited to photos.
    KivUploadPhotoSelectVC* open(const QString& album) {
        // An unknown album name gives null here, which open() passes on, so callers check the
        // picker before using it.
        const platform::AssetsGroupPtr group = KivFileUtils::findAlbum(album);
        if (!group)
            return nullptr;
        // The filter goes on before the picker gets the group. Without it the clip in Trip would
        // count too, and the title would not say 7.
        group->setAssetsFilter(platform::AssetsFilter::AllPhotos);
        auto* picker = new KivUploadPhotoSelectVC;
        picker->setGroup(group);
        picker->setUploadTargetPath(kTarget);
        picker->setDelegate(browser);
        h.push(picker);
        // Runs the events posted by the push, so that the picker is on screen before a test reads
        // its cells.
        QCoreApplication::processEvents();
        return picker;
    }

private slots:
    void initTestCase() { QVERIFY(h.start()); }

    void init() {
        photos = std::make_unique<Photos>();
        // Red goes from 30 to 210 in steps of 30, so no two of the seven pictures have the same
        // colour.
        for (int i = 1; i <= 7; ++i)
            photos->addPicture(QStringLiteral("Trip/IMG_%1.jpg").arg(i), QColor(30 * i, 90, 160));
        // A video among the photos, there to be left out: the tests expect seven entries in Trip,
        // not eight.
        photos->addVideo(QStringLiteral("Trip/clip.mp4"), 4096);
        // An album with nothing in it, for the empty case in grid().
        photos->addFolder(QStringLiteral("Nothing"));
        browser = h.openBrowserDouble();
    }
    void cleanup() {
        // Uploads end first, since the photos they read are deleted further down. The language is
        // put back here as well as in the tests, because a failed check returns from its test
        // function at once and skips the rest.
        PickerHarness::settleUploads();
        platform::setLanguageEnglish(true);
        h.finish();
        photos.reset();
    }

    // Checks how seven photos are split into rows and where the cells lie on a screen 320 wide,
    // then what the buttons do for an album without photos.
    void grid() {
        auto* picker = open(QStringLiteral("Trip"));
        QVERIFY(picker);
        QCOMPARE(picker->titleBar()->title(), QStringLiteral("Trip (7)"));
        QCOMPARE(picker->arrayAsset().size(), 7);
        platform::CollectionView* grid = picker->albumPhotoCollectionView();
        QCOMPARE(grid->numberOfSections(), 3);
        QCOMPARE(grid->numberOfItems(0), 3);
        QCOMPARE(grid->numberOfItems(1), 3);
        QCOMPARE(grid->numberOfItems(2), 1);
        // The seventh photo is the first item of the third row; full rows are centred.
        QCOMPARE(grid->frameForItem({2, 0}).left(), grid->frameForItem({0, 0}).left());
        // The gap left of the first item equals the gap right of the third, which is what centres
        // a full row.
        QCOMPARE(grid->frameForItem({0, 0}).left(),
                 platform::bounds(grid).width() - grid->frameForItem({0, 2}).right());
        const int side = KivUploadPhotoSelectVC::itemSide(320);
        QCOMPARE(side, 101);
        QCOMPARE(grid->frameForItem({0, 0}).size(), QSizeF(side, side));
        // The box ends at a third of the screen width, 106.67, and so starts at 56.67, which takes
        // it past the edge of its 101-wide cell. Writing 320.0 keeps the fraction that
        // whole-number division would drop.
        QCOMPARE(platform::frame(cellAt(picker, 0)->checkBox()),
                 QRectF(320.0 / 3 - 50, 320.0 / 3 - 50, 50, 50));

        // With no photos there are no rows at all. Select all must not switch the caption to its
        // cancel form, even though no photo is left unmarked, and the upload button must not open
        // a dialog.
        auto* empty = open(QStringLiteral("Nothing"));
        QVERIFY(empty);
        QCOMPARE(empty->albumPhotoCollectionView()->numberOfSections(), 0);
        empty->onPhotoSelectViewAllSelectPress();
        QCOMPARE(empty->bottomBar()->selectAllText(), text("file_select_all"));
        empty->onUploadButtonPress();
        QVERIFY(!shownDialog(empty->view()));
    }

    void captions_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("marked");
        QTest::addColumn<QString>("caption");
        // m<i>: a press on photo i; a: select all.
        QTest::newRow("one marked") << "m0" << 1 << "file_select_all";
        QTest::newRow("every photo one by one")
            << "m0 m1 m2 m3 m4 m5 m6" << 7 << "file_cancel_select_all";
        // Pressing photo 3 a second time leaves six of seven marked, so the caption has to go back
        // to offering select all.
        QTest::newRow("then one unmarked") << "m0 m1 m2 m3 m4 m5 m6 m3" << 6 << "file_select_all";
        // With two of seven marked, select all marks the other five and does not clear anything.
        // It clears only once all are marked, as the next row shows.
        QTest::newRow("select all with some marked") << "m1 m4 a" << 7 << "file_cancel_select_all";
        QTest::newRow("select all twice") << "a a" << 0 << "file_select_all";
    }
    // Plays the steps on a fresh picker, then checks that the entries, the caption and the cells
    // all tell the same story.
    void captions() {
        QFETCH(QString, steps);
        QFETCH(int, marked);
        QFETCH(QString, caption);
        auto* picker = open(QStringLiteral("Trip"));
        QVERIFY(picker);
        for (const QString& step : steps.split(u' ')) {
            if (step == u"a")
                picker->onPhotoSelectViewAllSelectPress();
            else
                cellAt(picker, step.mid(1).toInt())->onCellPress();
        }
        // Counted from the album entries, which are what an upload is made from; the cells are
        // compared with them at the end.
        int count = 0;
        for (const auto& entry : picker->arrayAsset())
            count += entry->isSelect ? 1 : 0;
        QCOMPARE(count, marked);
        QCOMPARE(picker->bottomBar()->selectAllText(), platform::localized(caption));
        for (int i = 0; i < 7; ++i)
            QCOMPARE(cellAt(picker, i)->getIsCellSel(), picker->arrayAsset().at(i)->isSelect);
    }

    void upload_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("cancel keeps the marks") << 0;
        QTest::newRow("confirm uploads the two") << 1;
    }
    // Goes through the upload button three ways: with nothing marked, then with two photos marked
    // and the dialog cancelled or confirmed, depending on the row.
    void upload() {
        QFETCH(int, button);
        auto* picker = open(QStringLiteral("Trip"));
        QVERIFY(picker);
        picker->onUploadButtonPress();
        QVERIFY2(!shownDialog(picker->view()), "nothing marked asks nothing");
        // Positions count from 0 and file names from 1, so positions 1 and 5 are IMG_2.jpg and
        // IMG_6.jpg, the names looked for on the router.
        cellAt(picker, 1)->onCellPress();
        cellAt(picker, 5)->onCellPress();
        picker->onUploadButtonPress();
        ConfirmDialogView* dialog = shownDialog(picker->view());
        QVERIFY(dialog);
        QCOMPARE(dialog->contentView()->text(), text("file_upload_prompt_file_num").arg(2));
        press(dialog, button);
        // After cancel the picker stays in front, the browser has heard nothing and both marks are
        // still there, so the user can go on from where they were.
        if (button == 0) {
            QCOMPARE(h.top(), picker);
            QCOMPARE(browser->told, 0);
            QVERIFY(picker->arrayAsset().at(1)->isSelect && picker->arrayAsset().at(5)->isSelect);
            return;
        }
        // Gone and reported at once, while the photos are still being queued.
        QCOMPARE(browser->told, 1);
        // The report is checked without waiting, but the picker's leaving may need the event loop,
        // so this check is retried.
        QTRY_COMPARE(h.top(), browser);
        PickerHarness::settleUploads();
        QCOMPARE(h.routerFolder(kTarget), (QStringList{"IMG_2.jpg", "IMG_6.jpg"}));
        QFile original(photos->root() + QStringLiteral("/Trip/IMG_6.jpg"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The router must hold the very bytes of the file in the library, not a scaled or newly
        // encoded copy.
        QCOMPARE(h.routerBytes(kTarget + QStringLiteral("/IMG_6.jpg")), original.readAll());
        // Checked again once the queue is done: finishing the uploads must not report a second
        // time.
        QCOMPARE(browser->told, 1);
    }

    // A press reloads its own item only; select-all reloads the whole grid.
    // Each cell is first given a stand-in picture: one reloaded shows its
    // thumbnail again.
    void reloads_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QList<int>>("reloaded");
        QTest::newRow("a press") << "m4" << QList<int>{4};
        QTest::newRow("select all") << "a" << QList<int>{0, 1, 2, 3, 4, 5, 6};
    }
    void reloads() {
        QFETCH(QString, step);
        QFETCH(QList<int>, reloaded);
        auto* picker = open(QStringLiteral("Trip"));
        QVERIFY(picker);
        QTRY_COMPARE(platform::AssetThumbnails::pendingCount(), 0);
        // One pixel in size, so it can't equal a real thumbnail, which is 99 by 99.
        QImage standIn(1, 1, QImage::Format_RGB32);
        standIn.fill(Qt::magenta);
        for (int i = 0; i < 7; ++i)
            cellAt(picker, i)->thumbImgView()->setImage(standIn);
        if (step == u"a")
            picker->onPhotoSelectViewAllSelectPress();
        else
            cellAt(picker, step.mid(1).toInt())->onCellPress();
        for (int i = 0; i < 7; ++i) {
            // Nothing waits between the press and this read, so a reloaded cell must show its
            // thumbnail again straight away.
            const QImage shown = cellAt(picker, i)->thumbImgView()->image();
            QCOMPARE(shown != standIn, reloaded.contains(i));
            if (reloaded.contains(i))
                QCOMPARE(shown.size(), QSize(99, 99));
        }
    }

    // Pictures as a phone takes them: thumbnails come from the camera's stored
    // one or from decoding at the grid's size, turned as the picture is shown;
    // a file that is no picture keeps the grey square.
    void cameraSizePhotos() {
        // Written straight into the library's folder, because these files need contents of their
        // own.
        const QString album = photos->root() + QStringLiteral("/Camera");
        QDir().mkpath(album);
        const QImage picture = vuztest::quarters(QSize(4000, 3000));
        // The first file carries a ready 160 by 120 copy. The second has none, so its thumbnail
        // has to come from the full 4000 by 3000 picture, and it is the one expected to appear
        // turned.
        QVERIFY(vuztest::writeFile(album + QStringLiteral("/1.JPG"),
                                   vuztest::cameraJpeg(picture, 1, picture.scaled(160, 120))));
        QVERIFY(
            vuztest::writeFile(album + QStringLiteral("/2.JPG"), vuztest::cameraJpeg(picture, 6)));
        // Its name alone gets this file listed as a photo, so the album has three entries although
        // only two can be decoded.
        QVERIFY(vuztest::writeFile(album + QStringLiteral("/3.JPG"), "not a picture"));
        auto* picker = open(QStringLiteral("Camera"));
        QVERIFY(picker);
        QCOMPARE(picker->arrayAsset().size(), 3);
        QTRY_COMPARE(platform::AssetThumbnails::pendingCount(), 0);
        // Top left, top right: red and green upright, blue and red turned a quarter.
        const QList<QList<QColor>> corners = {{Qt::red, Qt::green}, {Qt::blue, Qt::red}};
        for (int i = 0; i < 2; ++i) {
            const QImage thumb = cellAt(picker, i)->thumbImgView()->image();
            QCOMPARE(thumb.size(), QSize(99, 99));
            for (int c = 0; c < 2; ++c) {
                const QColor got = thumb.pixelColor(c ? 74 : 24, 24);
                const QColor want = corners.at(i).at(c);
                // JPEG coding and scaling shift colours slightly, so each channel may be off by
                // less than 40.
                QVERIFY2(
                    std::abs(got.red() - want.red()) < 40 &&
                        std::abs(got.green() - want.green()) < 40 &&
                        std::abs(got.blue() - want.blue()) < 40,
                    qPrintable(
                        QStringLiteral("photo %1 corner %2: %3").arg(i).arg(c).arg(got.name())));
            }
        }
        QCOMPARE(cellAt(picker, 2)->thumbImgView()->image(),
                 KivAlbumFolderCell::placeholderImage());
    }

    // A photo whose file name cannot be a name in the router folder is left out.
    void unsafeNames() {
        // The literal holds a single backslash. The album gets one name of each kind, so exactly
        // one upload should remain.
        photos->addPicture(QStringLiteral("Odd/back\\slash.jpg"));
        photos->addPicture(QStringLiteral("Odd/plain.jpg"));
        auto* picker = open(QStringLiteral("Odd"));
        QVERIFY(picker);
        picker->onPhotoSelectViewAllSelectPress();
        // Asks the queue for its list directly, with both photos marked, which shows that the name
        // is dropped before anything is sent.
        const auto uploads = KivAssetUploadQueue::uploadsFor(picker->arrayAsset(), kTarget);
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.first().pathInRouter, kTarget + QStringLiteral("/plain.jpg"));
        // The source is given as an asset address, not as a path on the disk.
        QVERIFY(uploads.first().pathInPhone.startsWith(QStringLiteral("assets-library://")));
    }

    // Only photos whose names the router cannot take are marked: nothing is
    // queued, the picker says so in the language shown and stays.
    void everyNameRefused_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh-Hans") << false;
    }
    void everyNameRefused() {
        QFETCH(bool, english);
        platform::setLanguageEnglish(english);
        photos->addPicture(QStringLiteral("Odd/back\\slash.jpg"));
        // The folder is compared with its own earlier listing, so the check holds whatever it
        // already contains.
        const QStringList before = h.routerFolder(kTarget);
        auto* picker = open(QStringLiteral("Odd"));
        QVERIFY(picker);
        picker->onPhotoSelectViewAllSelectPress();
        picker->onUploadButtonPress();
        // Starts after the dialog is up and before it is confirmed, so only messages caused by the
        // confirmation are recorded.
        vuztest::ToastRecorder toasts;
        press(shownDialog(picker->view()), 1);
        QCOMPARE(toasts.texts, QStringList{platform::localized("file_upload_names_refused")});
        QCOMPARE(h.top(), picker);
        QCOMPARE(browser->told, 0);
        // Gives a wrongly queued upload the time to arrive before the folder is listed.
        PickerHarness::settleUploads();
        QCOMPARE(h.routerFolder(kTarget), before);
    }

    // Covers the picker with an empty screen and uncovers it again. Coming back must clear the
    // marks in the entries and reset the caption with them.
    void reappearanceClearsMarks() {
        auto* picker = open(QStringLiteral("Trip"));
        QVERIFY(picker);
        picker->onPhotoSelectViewAllSelectPress();
        h.push(new platform::ViewController);
        picker->navigationController()->popViewController(false);
        QCoreApplication::processEvents();
        for (const auto& entry : picker->arrayAsset())
            QVERIFY(!entry->isSelect);
        QCOMPARE(picker->bottomBar()->selectAllText(), text("file_select_all"));
    }

    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    void screenshots() {
        QFETCH(bool, english);
        platform::setLanguageEnglish(english);
        // Set after the language, so that the album name is looked up in the language of the
        // screenshot.
        platform::PhotoLibrary::setSavedPhotosGroupName(text("album_backup_camera_film"));
        auto* picker = open(QStringLiteral("Trip"));
        QVERIFY(picker);
        cellAt(picker, 0)->onCellPress();
        cellAt(picker, 4)->onCellPress();
        h.shoot(QStringLiteral("photo_picker_") + (english ? "en" : "zh"));
        platform::setLanguageEnglish(true);
    }
};

VUZ_TEST_MAIN(TestPhotoPicker)
#include "tst_PhotoPicker.moc"
