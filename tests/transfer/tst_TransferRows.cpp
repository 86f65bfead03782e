/*
 * Checks the rows and the section header of the transfer list by filling real widgets from
 * hand-made records and reading back their texts, picture names, colours and frames. Data-driven
 * slots pass each record through the update method of a fresh cell, and the reuse tests fill one
 * cell twice to see what the second fill leaves behind. Taps are real mouse clicks, or a direct
 * call of the header's slot, and two small recorder delegates note what the widgets report. The
 * expected texts are English, so the language is set once at the start and put back by the one
 * test that changes it.
 */
#include "support/TestMain.h"

#include "platform/ui/Localized.h"
#include "transfer/FileTransferCell.h"
#include "transfer/FileTransferFinishCell.h"
#include "transfer/FileTransferHeadView.h"
#include "transfer/TransferState.h"

#include <QMouseEvent>
#include <QTest>

namespace {

// Implements the delegates of both row types, so that one pair of counters can run through a test
// that uses an unfinished and a finished row. It must outlive the cells that point to it, so the
// tests declare it first.
class CellRecorder : public FileTransferCellDelegate, public FileTransferFinishCellDelegate {
public:
    void selectedWithFileTransferCell(FileTransferCell*) override { ++marks; }
    void startAndStopButtonPressOnFileTransferCell(FileTransferCell*) override { ++buttons; }
    void selectedWithCell(FileTransferFinishCell*) override { ++marks; }
    int marks = 0;
    int buttons = 0;
};

class HeaderRecorder : public FileTransferHeadViewDelegate {
public:
    void onFileTransferHeadViewArrowBtnClick(FileTransferHeadView* header) override {
        // The picture is read during the callback, so the list holds what a delegate sees at that
        // moment and not what the header shows once the tap is over.
        arrows.append(header->arrowImageName());
    }
    QStringList arrows;
};

// The centre is taken from rect(), in the widget's own coordinates, so the click lands inside
// wherever the parent has placed it. A click is a press and a release, and the widget handles both
// before this returns.
void tap(QWidget* widget) {
    const QPoint middle = widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, {}, middle);
}

} // namespace

// The rows and section header of the transfer list, filled from records and
// touched as a user would.
class TestTransferRows : public QObject {
    Q_OBJECT

private slots:
    // State words such as "Uploading" and the "path:" prefix depend on the language, so it is
    // fixed before the first row is built.
    void initTestCase() { platform::setLanguageEnglish(true); }

    // A record in each state and size → what the row shows.
    void fill_data() {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<int>("state");
        QTest::addColumn<quint64>("moved");
        QTest::addColumn<quint64>("offset");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<QString>("stateText");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QColor>("bar");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("barWidth");
        const QColor green(0, 167, 60);
        // A full bar is 203 wide, and fractions are cut off: 5 MiB of 10 MiB is half, 101.5, which
        // gives 101. Running and waiting rows share the green bar and the pause button.
        QTest::newRow("running upload, half")
            << true << TransferState::Running << quint64(5 << 20) << quint64(0) << quint64(10 << 20)
            << "Uploading"
            << "transport_list_pause.png" << green << "5.0 MB/10.0 MB (50.0%)" << 101;
        // With a size of 0 the share of bytes moved has no meaning, and the row has to show 0.0%
        // and an empty bar instead of the result of a division by zero.
        QTest::newRow("waiting download, empty file")
            << false << TransferState::Waiting << quint64(0) << quint64(0) << quint64(0)
            << "Waiting"
            << "transport_list_pause.png" << green << "0 B/0 B (0.0%)" << 0;
        // The amount is moved plus offset: 1000 + 536 = 1536 bytes, shown as 1.5 KB. Of 3000000
        // bytes that is 0.05%, rounded up to 0.1% in the text, while the bar gets 203 * 0.0005,
        // about 0.1, and stays at 0.
        QTest::newRow("failed download, folder offset counts")
            << false << TransferState::Failed << quint64(1000) << quint64(536) << quint64(3000000)
            << "Failed"
            << "transport_list_restart.png" << QColor(255, 0, 0) << "1.5 KB/2.9 MB (0.1%)" << 0;
        // Here 4000 + 4000 = 8000 bytes exceed the size of 5000, so the amount is held at the
        // size: 4.9 KB of 4.9 KB, 100.0% and the full 203, never a bar running past its track.
        QTest::newRow("paused download, over-full")
            << false << TransferState::Paused << quint64(4000) << quint64(4000) << quint64(5000)
            << "Paused"
            << "transport_list_start.png" << QColor(248, 181, 0) << "4.9 KB/4.9 KB (100.0%)" << 203;
    }
    void fill() {
        QFETCH(bool, upload);
        QFETCH(int, state);
        QFETCH(quint64, moved);
        QFETCH(quint64, offset);
        QFETCH(quint64, size);
        FileTransferCell cell(QStringLiteral("UploadCell"));
        if (upload) {
            KivFileUploadRecord r;
            // Both paths end in clip.mp4, so the name check below holds for uploads and downloads
            // alike.
            r.setPathInPhone("/a/download/clip.mp4");
            r.setPathInRouter("/mnt/ridirur/Share/clip.mp4");
            r.setFileStatus(state);
            r.setUploadedSize(moved);
            r.setFileSize(size);
            cell.updateUploadCell(r);
        } else {
            KivFileDownloadRecord r;
            r.setPathInRouter("/mnt/ridirur/Share/clip.mp4");
            r.setFileStatus(state);
            r.setDownloadedSize(moved);
            // Only downloads carry an offset; the upload row of the table leaves it at 0.
            r.setDownloadingFileOffset(offset);
            r.setFileSize(size);
            cell.updateDownloadCell(r);
        }
        QCOMPARE(cell.fileNameLbl()->text(), QStringLiteral("clip.mp4"));
        QTEST(cell.fileStatusLbl()->text(), "stateText");
        QTEST(cell.statusButtonImage(), "button");
        QTEST(cell.fileProgressView()->backgroundColor(), "bar");
        QTEST(cell.fileStatusValueLbl()->text(), "amount");
        QFETCH(int, barWidth);
        // Only the width follows the progress. The left edge, the top and the height of 2 stay the
        // same for every state.
        QCOMPARE(platform::frame(cell.fileProgressView()), QRectF(66, 40, barWidth, 2));
    }

    // The state and the amount share the second line: the amount shows whole
    // (up to the button), whatever the state word and the language; the
    // state keeps what is left.
    void amountShowsWhole_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("state");
        QTest::addColumn<quint64>("moved");
        QTest::addColumn<quint64>("size");
        for (const bool english : {true, false}) {
            const char* lang = english ? "en" : "zh";
            // The casts give the values the column's type, which QTest checks as they are streamed
            // in. The sizes are picked for long texts, since wide amounts leave the least room for
            // the state word.
            QTest::addRow("%s, downloading 100 of 700 MiB", lang)
                << english << TransferState::Running << quint64(100) * 1048576
                << quint64(700) * 1048576;
            QTest::addRow("%s, waiting, 64 KiB of 256.1 KiB", lang)
                << english << TransferState::Waiting << quint64(65536) << quint64(262246);
            // 1073636966 bytes are 1023.9 MiB, just short of the step to the next unit, so the
            // text has four digits before the point. The brackets keep the shift from being read
            // as streaming, and the cast keeps 4 << 30 from overflowing an int.
            QTest::addRow("%s, failed at 1023.9 MiB of 4 GiB", lang)
                << english << TransferState::Failed << quint64(1073636966) << (quint64(4) << 30);
        }
    }
    void amountShowsWhole() {
        QFETCH(bool, english);
        QFETCH(int, state);
        QFETCH(quint64, moved);
        QFETCH(quint64, size);
        platform::setLanguageEnglish(english);
        FileTransferCell cell(QStringLiteral("DownloadCell"));
        KivFileDownloadRecord r;
        r.setPathInRouter("/mnt/ridirur/Share/holiday.mp4");
        r.setFileStatus(state);
        r.setDownloadedSize(moved);
        r.setFileSize(size);
        cell.updateDownloadCell(r);
        // The language goes back before the first check, because a failing QVERIFY returns at once
        // and would leave the following tests in the other language. The labels keep the text they
        // were filled with.
        platform::setLanguageEnglish(true);
        const platform::Label* amount = cell.fileStatusValueLbl();
        const QRectF amountFrame = platform::frame(amount);
        // The text is measured in the label's own font and compared with the label's width, which
        // shows whether it would be cut off. The later checks do the same for the state word and
        // make sure that state, amount and button follow each other without overlapping.
        QVERIFY2(platform::Label::textSize(amount->text(), amount->font()).width() <=
                     amountFrame.width(),
                 qPrintable(amount->text()));
        QVERIFY(amountFrame.right() <= platform::frame(cell.statusBtn()).left());
        const platform::Label* stateLabel = cell.fileStatusLbl();
        QVERIFY(platform::frame(stateLabel).right() <= amountFrame.left());
        QVERIFY2(platform::Label::textSize(stateLabel->text(), stateLabel->font()).width() <=
                     platform::frame(stateLabel).width(),
                 qPrintable(stateLabel->text()));
    }

    // A finished record drawn into a row that showed a paused one keeps the
    // paused look; a folder shows the folder picture whatever its name.
    void finishedStateKeepsTheLastLook() {
        FileTransferCell cell(QStringLiteral("DownloadCell"));
        KivFileDownloadRecord r;
        // The name ends in .jpg on purpose: if the picture were chosen by extension, this folder
        // would get an image icon.
        r.setPathInRouter("/mnt/ridirur/Share/photos.jpg");
        r.setIsDir(1);
        r.setFileSize(10);
        r.setFileStatus(TransferState::Paused);
        cell.updateDownloadCell(r);
        r.setFileStatus(TransferState::Finished);
        r.setDownloadedSize(10);
        cell.updateDownloadCell(r);
        QCOMPARE(cell.fileStatusLbl()->text(), QStringLiteral("Paused"));
        QCOMPARE(cell.statusButtonImage(), QStringLiteral("transport_list_start.png"));
        QCOMPARE(cell.fileProgressView()->backgroundColor(), QColor(248, 181, 0));
        QCOMPARE(cell.iconName(), QStringLiteral("folder.png"));
        // The amount does follow the second record, 10 of 10 bytes, so only the state word, the
        // button and the bar colour are left from the paused fill.
        QCOMPARE(cell.fileStatusValueLbl()->text(), QStringLiteral("10 B/10 B (100.0%)"));
    }

    // Touches reach the delegate; filling a row with a mark never does, and
    // without a delegate only the box changes.
    void touchesAndMarks() {
        CellRecorder recorder;
        FileTransferCell cell(QStringLiteral("UploadCell"));
        cell.resize(320, 52);
        cell.show();
        KivFileUploadRecord r;
        r.setPathInRouter("/mnt/ridirur/Share/a.txt");
        r.setFileStatus(TransferState::Running);
        r.setIsSelect(true);
        // The delegate is set before the row is filled, so a report caused by the fill itself
        // would already be counted.
        cell.setCallBack(&recorder);
        cell.updateUploadCell(r);
        QVERIFY(cell.checkBox()->checked());
        QCOMPARE(recorder.marks, 0);
        tap(cell.checkBox());
        tap(cell.statusBtn());
        QCOMPARE(recorder.marks, 1);
        QCOMPARE(recorder.buttons, 1);
        // The record came with its mark set, so the first tap clears it. The tap further down,
        // with no delegate, sets it again while both counters stay at 1.
        QVERIFY(!cell.checkBox()->checked());

        cell.setCallBack(nullptr);
        tap(cell.checkBox());
        tap(cell.statusBtn());
        QVERIFY(cell.checkBox()->checked());
        QCOMPARE(recorder.marks, 1);
        QCOMPARE(recorder.buttons, 1);

        FileTransferFinishCell finished(QStringLiteral("uploadfileDiskCell"));
        finished.resize(320, 52);
        finished.show();
        finished.setCallBack(&recorder);
        KivLocalFile file;
        file.isSelect = true;
        finished.updateTransferFileCell(file);
        // The count still stands at 1 from the other row, so filling this marked row has added
        // nothing; the tap that follows brings it to 2.
        QCOMPARE(recorder.marks, 1);
        tap(finished.checkBox());
        QCOMPARE(recorder.marks, 2);
    }

    // A finished upload shows its time, size and router folder; the same row
    // reused for a download hides the time label and carries the size line.
    void finishedRows() {
        FileTransferFinishCell cell(QStringLiteral("downloadfileDiskCell"));
        KivLocalFile up;
        up.fileShortName = "song.mp3";
        up.fileRouterPath = "/mnt/ridirur/Share/music/song.mp3";
        up.startTime = "2026-12-01 10:00:00";
        up.fileSize = 3 << 20;
        up.isDir = 0;
        cell.updateTransferFileCell(up);
        QCOMPARE(cell.iconName(), QStringLiteral("file_icon_mp3.png"));
        QCOMPARE(cell.fileNameLbl()->text(), QStringLiteral("song.mp3"));
        QCOMPARE(cell.fileTimeLbl()->text(), QStringLiteral("2026-12-01 10:00:00  3.0 MB"));
        // isHidden() tells the label's own state, so it works although the cell is never shown;
        // isVisible() would be false here in any case.
        QVERIFY(!cell.fileTimeLbl()->isHidden());
        QVERIFY(cell.filePathLbl()->text().startsWith("path:"));
        // The path line ends with the folder, not with song.mp3, which the name label already
        // shows.
        QVERIFY(cell.filePathLbl()->text().endsWith("/music"));

        KivLocalFile down;
        // No short name is set for this entry, so the row has to take "album" from the end of a
        // path.
        down.fileRouterPath = "/mnt/ridirur/Share/album";
        down.filePhonePath = "/acc/download/album";
        down.startTime = "2026-12-02 11:00:00";
        down.fileSize = 2048;
        down.isDir = 1;
        cell.updateDownloadFileTableCell(down);
        QCOMPARE(cell.iconName(), QStringLiteral("folder.png"));
        QCOMPARE(cell.fileNameLbl()->text(), QStringLiteral("album"));
        QVERIFY(cell.fileTimeLbl()->isHidden());
        QCOMPARE(cell.filePathLbl()->text(), QStringLiteral("2026-12-02 11:00:00  2.0 KB"));
    }

    // The header reports every tap, its arrow telling whether the section
    // was open; it never opens or closes the section itself.
    void header() {
        HeaderRecorder recorder;
        FileTransferHeadView header;
        header.resize(320, 40);
        header.show();
        header.setCallback(&recorder);
        header.setNameLblText("Uploading (3)");
        QCOMPARE(header.nameLblText(), QStringLiteral("Uploading (3)"));
        QCOMPARE(header.arrowImageName(), QStringLiteral("terminal_turn_down.png"));
        header.setOpen(true);
        header.onArrowBtnTouchUpInside();
        QVERIFY(header.open());
        header.setOpen(false);
        // Closing the section leaves the arrow as the last tap set it. The next tap brings it in
        // line with the closed state before the delegate is called, which is why the second
        // recorded picture is the down arrow.
        QCOMPARE(header.arrowImageName(), QStringLiteral("terminal_turn_up.png"));
        header.onArrowBtnTouchUpInside();
        QCOMPARE(recorder.arrows, QStringList({"terminal_turn_up.png", "terminal_turn_down.png"}));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it for the
// meta-object and the slot table to be built.
VUZ_TEST_MAIN(TestTransferRows)
#include "tst_TransferRows.moc"
