// The upload screens as the folder browser opens them against the simulated
// router: the sheet over the browser, a picker, the files arriving in the
// folder shown and the browser's upload indicator.

#include "PickerTestKit.h"
#include "backup/KivFileUploadSelectView.h"
#include "backup/KivUploadAlbumSelectVC.h"
#include "backup/KivUploadFileSelectVC.h"
#include "backup/KivUploadVideoSelectVC.h"

using namespace pickertest;

// Unlike the tests of the single pickers, this one uses the real folder browser, so it covers the
// way from the browser's button through the sheet and a picker back to the browser.
class TestUploadFlow : public QObject {
    Q_OBJECT

private:
    PickerHarness h;

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void cleanup() {
        PickerHarness::settleUploads();
        platform::setLanguageEnglish(true);
        h.finish();
    }

    // The expected path is relative to the folder shown. An album arrives as a subfolder with its
    // own name, while a video or a file lands directly in the folder.
    void throughTheBrowser_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("arrives");
        QTest::newRow("album") << KivFileUploadSelectView::kAlbumTag << "Trips/flow_a.jpg";
        QTest::newRow("video") << KivFileUploadSelectView::kVideoTag << "flow_clip.mp4";
        QTest::newRow("other") << KivFileUploadSelectView::kOtherTag << "flow_notes.txt";
    }
    void throughTheBrowser() {
        QFETCH(int, choice);
        QFETCH(QString, arrives);
        // The sheet is shot in English on the way to the video picker, in
        // Chinese on the way to the local one.
        const bool english = choice != KivFileUploadSelectView::kOtherTag;
        platform::setLanguageEnglish(english);
        Photos photos;
        photos.addVideo(QStringLiteral("flow_clip.mp4"), 300000);
        photos.addPicture(QStringLiteral("Trips/flow_a.jpg"));
        h.openBrowserDouble();
        h.finish();
        const QString folder = kShare + QStringLiteral("/Documents");
        FileMngVC* browser = h.openBrowser(folder);
        // The browser's first requests have to be answered before the sheet is opened over it.
        QVERIFY(Harness::settled(browser->api()));
        {
            QFile file(Env::sharedEnv().getUserDownloadFolder() +
                       QStringLiteral("/flow_notes.txt"));
            // The enclosing block closes the file at its end, so the text is on disk before the
            // local picker lists the folder.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("notes");
        }

        // Emits the button's own signal, so the browser's real connection opens the sheet, which
        // is then found among the children of its view.
        emit browser->upDownButton()->touchUpInside();
        auto* sheet = browser->view()->findChild<KivFileUploadSelectView*>();
        QVERIFY(sheet);
        if (choice != KivFileUploadSelectView::kAlbumTag)
            h.shoot(QStringLiteral("sheet_over_browser_") + (english ? "en" : "zh"));
        emit static_cast<platform::Button*>(platform::viewWithTag(sheet, choice))->touchUpInside();
        QCoreApplication::processEvents();
        if (choice == KivFileUploadSelectView::kAlbumTag) {
            auto* picker = qobject_cast<KivUploadAlbumSelectVC*>(h.top());
            QVERIFY(picker);
            QCOMPARE(picker->uploadTargetPath(), folder);
            // The two albums are Trips and the one that holds the loose video. Only Trips is
            // marked, so nothing from the other should be sent.
            QTRY_COMPARE(picker->arrayGroup().size(), 2);
            for (const auto& entry : picker->arrayGroup())
                entry->isSelect = entry->group->name() == QStringLiteral("Trips");
            picker->onAlbumSelectViewUploadButtonPress();
            press(shownDialog(picker->view()), 1);
        } else if (choice == KivFileUploadSelectView::kVideoTag) {
            auto* picker = qobject_cast<KivUploadVideoSelectVC*>(h.top());
            QVERIFY(picker);
            QCOMPARE(picker->uploadTargetPath(), folder);
            QTRY_COMPARE(picker->arrayAsset().size(), 1);
            picker->onVideoSelectViewAllSelectPress();
            picker->onUploadVideoSelectUploadButtonPress();
            press(shownDialog(picker->view()), 1);
        } else {
            // This picker has no confirmation step here: pressing upload starts at once, where the
            // other two first need their dialog answered.
            auto* picker = qobject_cast<KivUploadFileSelectVC*>(h.top());
            QVERIFY(picker);
            QCOMPARE(picker->currtPathStr(), Env::sharedEnv().getUserDownloadFolder());
            const auto& rows = picker->fileListArray();
            // Marks by name, so that other files in the download folder stay out of the upload.
            for (const auto& row : rows)
                row->isSelect = row->fileShortName == arrives;
            picker->onUploadButtonPress();
        }
        // Whichever way was taken, the picker must be gone and the same browser in front again.
        QTRY_COMPARE(h.top(), browser);
        // The browser answers the report by showing and bobbing its upload indicator.
        QTRY_VERIFY(browser->uploadStatusBtn()->isVisible());
        // This has to happen before the function ends, because the local photo library, which the
        // album and video uploads read from, goes away with it.
        PickerHarness::settleUploads();
        QVERIFY(h.routerHas(folder + u'/' + arrives));
    }
};

VUZ_TEST_MAIN(TestUploadFlow)
#include "tst_UploadFlow.moc"
