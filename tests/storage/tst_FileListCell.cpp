// The file row: what it shows for a router entry in either mode, and what it
// reports. One cell serves every row, as a reused cell does.

#include "StorageTestKit.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Images.h"
#include "shell/WidgetTestKit.h"
#include "storage/FileListCell.h"
#include "transfer/KivLocalFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace storagetest;

namespace {

// Both kinds of report go into one list, so a test checks their order as well as their number.
// Each entry carries the cell's tag, which shows that the cell passed itself and not another row.
class Recorder : public QObject, public FileListCellDelegate {
public:
    void selectedWithCell(FileListCell* cell) override { calls << "selected:" + cellTag(cell); }
    void fileCellPress(FileListCell* cell) override { calls << "press:" + cellTag(cell); }
    static QString cellTag(FileListCell* cell) { return QString::number(platform::tag(cell)); }
    QStringList calls;
};

// Called both to fill the cache and to build the expected picture, so the two agree by
// construction. The flat red keeps it from being mistaken for a bundled icon.
QImage thumbnail() {
    QImage image(36, 36, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    return image;
}

} // namespace

// The tests share one cell, so its text, icon, tick and tag carry over from one test or data row
// to the next. Each test must therefore set whatever it later checks.
class TestFileListCell : public QObject {
    Q_OBJECT

private:
    Harness h;
    // Not owned here: it is created as a child of the screen, which deletes it.
    FileListCell* cell = nullptr;
    // Declared after the harness, so it is destroyed first, and the cell goes with it while the
    // simulator still exists.
    widgettest::Screen screen;

private slots:
    void initTestCase() {
        platform::setLanguageEnglish(true);
        QVERIFY(h.start());
        cell = new FileListCell(&screen);
        QVERIFY(screen.showActive());
        // The cache key is the router path plus ".thumb". This one is for a path that the data
        // below presents as a folder, to show that a folder ignores a thumbnail stored under its
        // name.
        platform::ImageCache::shared().storeImage(thumbnail(), "/mnt/x/Trip.jpg.thumb");
        platform::ImageCache::shared().storeImage(thumbnail(), "/mnt/x/beach.jpg.thumb");
        platform::ImageCache::shared().storeImage(thumbnail(), "/mnt/x/clip.mp4.thumb");
        // With the memory copies dropped, the rows that expect a thumbnail pass only if the cache
        // can still supply it from elsewhere.
        platform::ImageCache::shared().clearMemory();
    }
    // Qt Test calls this before each data row too, so every row starts with emptied settings and
    // picks its own sign-in mode.
    void init() { h.reset(); }

    void cellRows_data() {
        QTest::addColumn<QVariantMap>("entry");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("detail");
        // A bundled picture, or "thumb" for the cached thumbnail.
        QTest::addColumn<QString>("icon");

        // 19 characters long. The router rows are expected to show the first 16, "2014-08-12
        // 10:20", which drops the seconds.
        const QString t = "2014-08-12 10:20:33";
        auto folder = [&](const QString& path, const QVariant& count, const QVariant& size) {
            return QVariantMap{{"path", path},
                               {"isdir", "1"},
                               {"file_number", count},
                               {"size", size},
                               {"mtime", t}};
        };
        // The flag is a number here but the string "1" for folders, so both forms get parsed. The
        // count of 12 is there to be ignored, since a file must not show "(12)". An invalid mtime
        // leaves the key out altogether instead of storing an empty value.
        auto entry = [&](const QString& path, const QVariant& size, const QVariant& mtime) {
            QVariantMap m{{"path", path}, {"isdir", 0}, {"size", size}, {"file_number", "12"}};
            if (mtime.isValid())
                m.insert("mtime", mtime);
            return m;
        };
        QTest::newRow("folder with its count")
            << folder("/mnt/x/Music", "12", "-1") << false << "Music (12)"
            << "2014-08-12 10:20"
            << "folder.png";
        // A count of -1 means no brackets at all, while the empty count in the next row reads as
        // zero and shows "(0)". Here -1 is also a number, where the first row passes its size as a
        // string.
        QTest::newRow("folder the router does not count")
            << folder("/mnt/x/Music", -1, -1) << false << "Music"
            << "2014-08-12 10:20"
            << "folder.png";
        QTest::newRow("folder with an empty count")
            << folder("/mnt/x/Music", "", "-1") << true << "Music (0)"
            << "2014-08-12 10:20"
            << "folder.png";
        QTest::newRow("folder named like a picture, thumbnail cached")
            << folder("/mnt/x/Trip.jpg", "3", "-1") << false << "Trip.jpg (3)"
            << "2014-08-12 10:20"
            << "folder.png";
        // A size of -1 leaves the detail at the date alone; a real one is appended after two
        // spaces. 2048 / 1024 gives "2.0 KB".
        QTest::newRow("folder with a size")
            << folder("/mnt/x/Music", "1", "2048") << false << "Music (1)"
            << "2014-08-12 10:20  2.0 KB"
            << "folder.png";
        QTest::newRow("a file shows no count")
            << entry("/mnt/x/song.mp3", "999", t) << false << "song.mp3"
            << "2014-08-12 10:20  999 B"
            << "file_icon_mp3.png";
        // Nothing follows the last slash, so the name is empty and, with no extension, the default
        // icon is used. 1030000 is below 1048576 and so stays in KB: 1030000 / 1024 is about
        // 1005.9, shown rounded as 1006 without a decimal.
        QTest::newRow("a path ending in /") << entry("/mnt/x/", "1030000", t) << false << ""
                                            << "2014-08-12 10:20  1006 KB"
                                            << "file_icon_default.png";
        QTest::newRow("a MB") << entry("/mnt/x/a.pdf", 1048576, t) << false << "a.pdf"
                              << "2014-08-12 10:20  1.0 MB"
                              << "file_icon_pdf.png";
        QTest::newRow("a short mtime shows whole")
            << entry("/mnt/x/a.txt", "1", "abc") << false << "a.txt"
            << "abc  1 B"
            << "file_icon_txt.png";
        QTest::newRow("no mtime: the size alone")
            << entry("/mnt/x/a.zip", "1", QVariant()) << false << "a.zip"
            << "1 B"
            << "file_icon_zip.png";
        // A list does not convert to a number, so the size falls back to zero and is still shown,
        // unlike the -1 of the folders.
        QTest::newRow("a size that is no number")
            << entry("/mnt/x/a.doc", QVariantList{}, t) << false << "a.doc"
            << "2014-08-12 10:20  0 B"
            << "file_icon_office.png";
        QTest::newRow("local picture with a cached thumbnail")
            << entry("/mnt/x/beach.jpg", "1", t) << false << "beach.jpg"
            << "2014-08-12 10:20  1 B"
            << "thumb";
        QTest::newRow("local video with a cached thumbnail")
            << entry("/mnt/x/clip.mp4", "1", t) << false << "clip.mp4"
            << "2014-08-12 10:20  1 B"
            << "thumb";
        QTest::newRow("local picture without one")
            << entry("/mnt/x/lake.png", "1", t) << false << "lake.png"
            << "2014-08-12 10:20  1 B"
            << "file_icon_picture.png";
        // The same path as the local row that shows its thumbnail, so only the sign-in mode can
        // account for the different icon.
        QTest::newRow("remote picture, thumbnail cached all the same")
            << entry("/mnt/x/beach.jpg", "1", t) << true << "beach.jpg"
            << "2014-08-12 10:20  1 B"
            << "file_icon_picture.png";
        QTest::newRow("remote video") << entry("/mnt/x/clip.mp4", "1", t) << true << "clip.mp4"
                                      << "2014-08-12 10:20  1 B"
                                      << "file_icon_video.png";
    }
    void cellRows() {
        QFETCH(QVariantMap, entry);
        QFETCH(bool, remote);
        QFETCH(QString, name);
        QFETCH(QString, detail);
        QFETCH(QString, icon);
        // The cell is given no mode argument; the sign-in alone decides it, so it has to happen
        // before the cell is filled.
        if (remote)
            vuztest::signInRemote(h.sim, Harness::cloudAccount());
        else
            vuztest::signInLocal(h.sim);
        KivFileListResp resp(entry);
        resp.isSelect = true;
        cell->updtaeCell(resp);
        QCOMPARE(cell->fileNameLbl()->text(), name);
        QCOMPARE(cell->fileTimeLbl()->text(), detail);
        QVERIFY(cell->checkBox()->checked());
        const QImage expected = icon == "thumb" ? thumbnail() : platform::imageNamed(icon);
        // Two null images compare equal, so a missing bundled picture could otherwise let the
        // comparison below pass.
        QVERIFY(!expected.isNull());
        // Images of different formats never compare equal, so both sides are brought to one format
        // and only the pixels count.
        QCOMPARE(cell->fileIconImg()->image().convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
        // Filling the same cell again with only the selection changed shows that the tick is
        // cleared as well as set.
        resp.isSelect = false;
        cell->updtaeCell(resp);
        QVERIFY(!cell->checkBox()->checked());
    }

    // A file or folder on the phone: the folder's picture and total size, the
    // name's last part, and a reused row cleared when a date cannot be read.
    void localFileRows() {
        const QString root = Env::sharedEnv().getAppFolderPrefix();
        // Creates the parent folders first, since opening a file for writing does not. The file is
        // flushed and closed when the lambda returns, so its full size is on disk before the cell
        // reads it.
        auto put = [&root](const QString& relative, qint64 bytes) {
            QDir().mkpath(QFileInfo(root + relative).path());
            QFile f(root + relative);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(bytes, 'x'));
        };
        put("/download/Trip/a.jpg", 1500);
        put("/download/Trip/b.jpg", 548);
        // Must stay out of the folder's total: 1500 + 548 = 2048 bytes gives "2.0 KB", whereas
        // counting this one would make it 11048.
        put("/download/Trip/.hidden", 9000);
        put("/download/clip.mp4", 1048576);
        // Only the shape is checked, because the files get the time of the run. Unlike the router
        // rows, phone files show seconds.
        const QRegularExpression stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  )");

        KivLocalFile folder;
        folder.filePhonePath = "/download/Trip";
        folder.fileShortName = "Trip";
        folder.isSelect = true;
        cell->updateDownloadFileTableCell(folder);
        QCOMPARE(cell->fileNameLbl()->text(), QString("Trip"));
        QVERIFY(cell->fileTimeLbl()->text().contains(stamp));
        QVERIFY(cell->fileTimeLbl()->text().endsWith("  2.0 KB"));
        QCOMPARE(cell->fileIconImg()->image(), platform::imageNamed("folder.png"));
        QVERIFY(cell->checkBox()->checked());

        KivLocalFile clip;
        clip.filePhonePath = "/download/clip.mp4";
        // The slashes check that only the part after the last one is shown. The selection is left
        // at its default, which must clear the tick that the folder set on this cell.
        clip.fileShortName = "a/b/clip.mp4";
        cell->updateDownloadFileTableCell(clip);
        QCOMPARE(cell->fileNameLbl()->text(), QString("clip.mp4"));
        QVERIFY(cell->fileTimeLbl()->text().endsWith("  1.0 MB"));
        QCOMPARE(cell->fileIconImg()->image(), platform::imageNamed("file_icon_video.png"));
        QVERIFY(!cell->checkBox()->checked());

        // This path is never created, so no date can be read. The detail must become empty and not
        // keep the "1.0 MB" text of the clip before it.
        KivLocalFile gone;
        gone.filePhonePath = "/download/gone.txt";
        gone.fileShortName = "gone.txt";
        cell->updateDownloadFileTableCell(gone);
        QCOMPARE(cell->fileNameLbl()->text(), QString("gone.txt"));
        QCOMPARE(cell->fileTimeLbl()->text(), QString());
    }

    void reportsTapsOnlyToItsDelegate() {
        // Taps land on the screen at the target's centre, so they reach the cell the way a user's
        // touch would and not by a direct call.
        auto tap = [this](QWidget* target) {
            widgettest::tapAt(&screen, target->mapTo(&screen, target->rect().center()));
        };
        Recorder recorder;
        platform::setTag(cell, 7);
        cell->setCallBack(&recorder);
        // Setting the selection from code must not be reported; only taps are.
        cell->setCellIsSel(true);
        QVERIFY(recorder.calls.isEmpty());

        // The recorder does nothing but note the call, so the cell itself flips the box, here from
        // on to off.
        tap(cell->checkBox());
        QVERIFY(!cell->checkBox()->checked());
        tap(cell->fileNameLbl());
        QCOMPARE(recorder.calls, (QStringList{"selected:7", "press:7"}));

        // The cell outlives the recorder, which is local to this test, so it must not keep
        // pointing to it. Without a delegate the box still flips, back to on, and the count stays
        // at the two earlier reports.
        cell->setCallBack(nullptr);
        tap(cell->checkBox());
        tap(cell->fileNameLbl());
        QVERIFY(cell->checkBox()->checked());
        QCOMPARE(recorder.calls.size(), 2);
    }
};

// The moc include that follows is needed because the test class, with its Q_OBJECT, is declared in
// a source file and not in a header.
VUZ_TEST_MAIN(TestFileListCell)
#include "tst_FileListCell.moc"
