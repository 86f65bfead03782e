// The video upload picker against the simulated router: the saved-photos
// album's videos with their sizes, the refused library, and the upload.

#include "PickerTestKit.h"
#include "backup/KivUploadPickerBar.h"
#include "backup/KivUploadVideoSelectVC.h"

using namespace pickertest;

namespace {

const QString kTarget = kShare + QStringLiteral("/From the phone");

// The list has a single section, so the row number is enough. The cast is unchecked and expects a
// row that exists.
KivUploadVideoTableCell* rowAt(KivUploadVideoSelectVC* picker, int row) {
    return static_cast<KivUploadVideoTableCell*>(picker->videoTableView()->cellForRow({0, row}));
}

} // namespace

// Each test fills the library itself and then opens the picker, since init() leaves the library
// empty.
class TestVideoPicker : public QObject {
    Q_OBJECT

private:
    PickerHarness h;
    std::unique_ptr<Photos> photos;
    BrowserDouble* browser = nullptr;

    // Returns without waiting for the library to be read, so tests retry their first check until
    // the videos or a message show up.
    KivUploadVideoSelectVC* open() {
        auto* picker = new KivUploadVideoSelectVC;
        picker->setUploadTargetPath(kTarget);
        picker->setDelegate(browser);
        return h.push(picker);
    }

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void init() {
        photos = std::make_unique<Photos>();
        browser = h.openBrowserDouble();
    }
    void cleanup() {
        PickerHarness::settleUploads();
        // This switch is shared by the whole process, so a test that sets it would shut the
        // library for the tests after it.
        platform::PhotoLibrary::setAccessDenied(false);
        h.finish();
        photos.reset();
    }

    // Sizes are whole MiB rounded down: 1048575 is one byte short of 1 MiB and shows 0MB, and
    // 1572864 is 1.5 MiB and shows 1MB.
    void sizeTexts_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("just under 1 MiB") << qint64(1048575) << "0MB";
        QTest::newRow("1.5 MiB") << qint64(1572864) << "1MB";
        QTest::newRow("10 MiB") << qint64(10485760) << "10MB";
    }
    void sizeTexts() {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        QCOMPARE(KivUploadVideoTableCell::sizeText(quint64(bytes)), shown);
    }

    // Only the saved-photos album's videos are listed, in its order, each
    // with its name and size.
    void listing() {
        photos->addVideo(QStringLiteral("a_clip.mp4"), 1048575);
        photos->addVideo(QStringLiteral("b_clip.mov"), 1572864);
        photos->addPicture(QStringLiteral("c_photo.jpg"));
        // A video in a synced album, which must not be listed. With the picture left out as well,
        // two of the four items remain.
        photos->addVideo(QStringLiteral("Synced/elsewhere.mp4"), 2048);
        photos->markSynced(QStringLiteral("Synced"));
        auto* picker = open();
        QTRY_COMPARE(picker->arrayAsset().size(), 2);
        QTRY_VERIFY(picker->videoTableView()->isVisible());
        QVERIFY(!picker->videoEmptyLbl()->isVisible());
        QCOMPARE(rowAt(picker, 0)->cellTitleLbl()->text(), QStringLiteral("a_clip.mp4"));
        QCOMPARE(rowAt(picker, 0)->videoSizeLbl()->text(), text("file_info_size") + " : 0MB");
        QCOMPARE(rowAt(picker, 1)->videoSizeLbl()->text(), text("file_info_size") + " : 1MB");
        // The box starts at 265 and is 50 wide, which leaves 5 to the right edge. Its top at 22
        // centres it in a row 94 high: (94 - 50) / 2.
        QCOMPARE(platform::frame(rowAt(picker, 0)->checkBox()), QRectF(320 - 55, 22, 50, 50));
        QCOMPARE(picker->videoTableView()->rectForRow({0, 1}).height(), 94.0);
    }

    // The library is not empty but holds a picture only. The picker must show the icon and text
    // for no videos in place of the table.
    void noVideos() {
        photos->addPicture(QStringLiteral("only.jpg"));
        auto* picker = open();
        QTRY_VERIFY(picker->videoEmptyLbl()->isVisible());
        QVERIFY(picker->videoEmptyIcon()->isVisible());
        QVERIFY(!picker->videoTableView()->isVisible());
        QCOMPARE(picker->videoEmptyLbl()->text(), text("totast_video_empty"));
    }

    // A refused library must not look like an empty one: there is a video, yet neither the table
    // nor the message for no videos may show, only the alert.
    void accessDenied() {
        photos->addVideo(QStringLiteral("a_clip.mp4"), 1024);
        platform::PhotoLibrary::setAccessDenied(true);
        auto* picker = open();
        QTRY_VERIFY(shownDialog(picker->view()));
        // The check above passes as soon as the first alert is there. This pause gives a second
        // one time to appear before they are counted.
        QTest::qWait(100);
        QCOMPARE(picker->view()->findChildren<ConfirmDialogView*>().size(), 1);
        ConfirmDialogView* alert = shownDialog(picker->view());
        QCOMPARE(alert->titleView()->text(), text("prompt_warm_text"));
        QCOMPARE(alert->buttons().size(), 1);
        QVERIFY(!picker->videoTableView()->isVisible());
        QVERIFY(!picker->videoEmptyLbl()->isVisible());
        QVERIFY(!picker->videoEmptyIcon()->isVisible());
        press(alert, 0);
        QTRY_VERIFY(!shownDialog(picker->view()));
    }

    void markAndUpload() {
        photos->addVideo(QStringLiteral("a_clip.mp4"), 1048575);
        photos->addVideo(QStringLiteral("b_clip.mov"), 1572864);
        photos->addVideo(QStringLiteral("c_clip.mp4"), 10485760);
        auto* picker = open();
        QTRY_COMPARE(picker->arrayAsset().size(), 3);
        // The same call marks and unmarks a row, so two calls leave it as it was. All three rows
        // are therefore unmarked when the loop below marks them.
        rowAt(picker, 1)->setVideoCellIsUpload();
        QVERIFY(picker->arrayAsset().at(1)->isSelect);
        rowAt(picker, 1)->setVideoCellIsUpload();
        QVERIFY(!picker->arrayAsset().at(1)->isSelect);
        for (int row = 0; row < 3; ++row)
            rowAt(picker, row)->setVideoCellIsUpload();
        // Marking the rows one at a time changes the caption just as select all would.
        QCOMPARE(picker->bottomBar()->selectAllText(), text("file_cancel_select_all"));
        picker->onUploadVideoSelectUploadButtonPress();
        ConfirmDialogView* dialog = shownDialog(picker->view());
        QVERIFY(dialog);
        QCOMPARE(dialog->contentView()->text(), text("file_upload_prompt_file_num").arg(3));
        press(dialog, 1);
        // Read straight after the press, so the report has to come before the uploads are done.
        // The count is read again at the end to show that it stays at one.
        QCOMPARE(browser->told, 1);
        QTRY_COMPARE(h.top(), browser);
        PickerHarness::settleUploads();
        QCOMPARE(h.routerFolder(kTarget), (QStringList{"a_clip.mp4", "b_clip.mov", "c_clip.mp4"}));
        // The largest of the three, at 10 MiB, has to arrive with its full length.
        QCOMPARE(h.routerBytes(kTarget + QStringLiteral("/c_clip.mp4")).size(), 10485760);
        QCOMPARE(browser->told, 1);
    }

    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    void screenshots() {
        QFETCH(bool, english);
        platform::setLanguageEnglish(english);
        const QString lang = english ? QStringLiteral("en") : QStringLiteral("zh");
        photos->addVideo(QStringLiteral("Birthday party.mp4"), 5242880);
        photos->addVideo(QStringLiteral("Garden walk.mov"), 1572864);
        auto* picker = open();
        QTRY_COMPARE(picker->arrayAsset().size(), 2);
        rowAt(picker, 0)->setVideoCellIsUpload();
        h.shoot(QStringLiteral("video_picker_") + lang);
        // Takes the first picker away, so that the refused one opens over the browser double as a
        // user would meet it.
        h.top()->navigationController()->popViewController(false);
        platform::PhotoLibrary::setAccessDenied(true);
        auto* denied = open();
        QTRY_VERIFY(shownDialog(denied->view()));
        h.shoot(QStringLiteral("photo_access_alert_") + lang);
        platform::setLanguageEnglish(true);
    }
};

VUZ_TEST_MAIN(TestVideoPicker)
#include "tst_VideoPicker.moc"
