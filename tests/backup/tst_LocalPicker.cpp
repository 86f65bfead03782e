// The local-file upload picker against the simulated router: the path bar
// within the download folder, what a press opens, the upload of marked
// folders and files, and deleting with the transfer list's entries.

#include "PickerTestKit.h"
#include "backup/KivUploadFileSelectRules.h"
#include "backup/KivUploadFileSelectVC.h"
#include "core/KivFileUtils.h"
#include "platform/system/DeviceInfo.h"
#include "storage/FilePathBar.h"
#include "support/ToastRecorder.h"
#include "transfer/KivFileDb.h"

using namespace pickertest;

namespace {

// Router folder that open() gives each picker as its upload target; upload() and
// everyNameRefused() read it back to see what arrived.
const QString kTarget = kShare + QStringLiteral("/FromPhone");

// Asks Env on each call instead of keeping the path, so a test works with the folder that holds at
// that moment.
QString downloadFolder() {
    return Env::sharedEnv().getUserDownloadFolder();
}

// The name may contain subfolders: for "a/b/deep.txt" both a and a/b are made first, since opening
// a file for writing creates no folders. An existing file is overwritten. The default content is
// four bytes long, which deleteForgetsFinishedDownloads() relies on for its record sizes.
void putFile(const QString& relative, const QByteArray& data = "data") {
    const QString path = downloadFolder() + u'/' + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

// The path bar's level buttons, left to right, with their separators' pictures.
struct PathBar {
    QStringList titles;
    QList<int> tags;
    int separators = 0;
};

// Reads the bar from the widgets themselves. Hidden children are skipped, and since a Qt widget
// counts as visible only while its parents are, the picker has to be on screen before this is
// called.
PathBar pathBarOf(KivUploadFileSelectVC* picker) {
    PathBar bar;
    QList<platform::Button*> buttons;
    for (QWidget* child : platform::subviews(picker->toolBarView())) {
        const int tag = platform::tag(child);
        if (!child->isVisible())
            continue;
        // Tags from 1000 to 9999 belong to level buttons, and the cast rests on that range alone.
        // Separators carry tag 0, so they are told apart by their type.
        if (tag >= 1000 && tag < 10000)
            buttons.append(static_cast<platform::Button*>(child));
        else if (qobject_cast<platform::ImageView*>(child) && tag == 0)
            ++bar.separators;
    }
    // Children come in the order they were added, not by position, so sorting by left edge gives
    // the order a user reads.
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) {
        return platform::frame(a).left() < platform::frame(b).left();
    });
    for (auto* button : buttons) {
        bar.titles << button->title();
        bar.tags << platform::tag(button);
    }
    return bar;
}

// The tag is 1000 plus the depth below the download folder: 1000 is the folder itself, and 1001 in
// download/a/b is a.
platform::Button* partButton(KivUploadFileSelectVC* picker, int tag) {
    return static_cast<platform::Button*>(platform::viewWithTag(picker->toolBarView(), tag));
}

// Index in the picker's list, which cellOf() also uses as the table row; -1 when the name is not
// listed.
int rowOf(KivUploadFileSelectVC* picker, const QString& name) {
    for (int i = 0; i < picker->fileListArray().size(); ++i) {
        if (picker->fileListArray().at(i)->fileShortName == name)
            return i;
    }
    return -1;
}

// Look the cell up again for each use instead of keeping the pointer: rows are reused and the list
// changes with the folder.
FileListCell* cellOf(KivUploadFileSelectVC* picker, const QString& name) {
    return static_cast<FileListCell*>(
        picker->fileListTable()->cellForRow({0, rowOf(picker, name)}));
}

// Does what a tap on the check box does: the box flips first, then the picker is told about the
// cell. It is a toggle, so a second call for the same name takes the mark away again.
void mark(KivUploadFileSelectVC* picker, const QString& name) {
    FileListCell* cell = cellOf(picker, name);
    cell->checkBox()->setChecked(!cell->checkBox()->checked());
    picker->selectedWithCell(cell);
}

// Stands for the storage viewers: records what the picker asks to show and
// presents a plain screen for the player.
class OpenerDouble : public KivUploadFileSelectVC::FileOpener {
public:
    void openPreview(platform::ViewController*, const QString& fullPath) override {
        previews << fullPath;
    }
    // The path and the options are appended together, so the same index in both lists describes
    // one call. The player is presented before it is returned, which lets a test compare
    // presentedViewController() with movieVC() right after the press.
    platform::ViewController* openPlayer(platform::ViewController* from, const QString& fullPath,
                                         const platform::MediaPlayerOptions& options) override {
        played << fullPath;
        playerOptions << options;
        auto* player = new platform::ViewController;
        from->presentViewController(player, false);
        return player;
    }
    QStringList previews;
    QStringList played;
    QList<platform::MediaPlayerOptions> playerOptions;
};

} // namespace

// Each test fills the emptied download folder, opens a picker on it, and drives it through the
// calls its buttons and cells lead to. Results are read from outside the picker where possible:
// the disk, the simulated router, the transfer list in KivFileDb and the count kept by the browser
// double. Files have to exist before open(), because the tests expect the list to be complete as
// soon as the picker is shown.
class TestLocalPicker : public QObject {
    Q_OBJECT

private:
    PickerHarness h;
    // Set anew by init() for each test and made the delegate of every picker; its told count shows
    // how often the picker reported an upload.
    BrowserDouble* browser = nullptr;

    // An empty argument means the download folder. Path, target and delegate are set before the
    // push, so the picker has them by the time it is shown.
    KivUploadFileSelectVC* open(const QString& folder = QString()) {
        auto* picker = new KivUploadFileSelectVC;
        picker->setCurrtPathStr(folder.isEmpty() ? downloadFolder() : folder);
        picker->setUploadTargetPath(kTarget);
        picker->setDelegate(browser);
        return h.push(picker);
    }

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    // Runs before every test and every data row. Emptying the folder is what allows exact list
    // sizes and the empty-folder checks.
    void init() {
        browser = h.openBrowserDouble();
        QDir(downloadFolder()).removeRecursively();
        QDir().mkpath(downloadFolder());
    }
    // Runs after failed tests too, so a test that stops early does not pass its language on.
    // Uploads are settled first, before h.finish(), and the phone idiom is what the player options
    // expected in pressOpensByKind() depend on.
    void cleanup() {
        PickerHarness::settleUploads();
        platform::DeviceInfo::setIdiom(platform::DeviceInfo::Idiom::Phone);
        platform::setLanguageEnglish(true);
        h.finish();
    }

    void pathParts_data() {
        QTest::addColumn<QString>("below");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("the download folder") << "" << QStringList{"download"};
        QTest::newRow("a/b") << "/a/b" << QStringList{"download", "a", "b"};
        // Repeated and trailing slashes must not produce empty levels.
        QTest::newRow("doubled slashes") << "//a//b/" << QStringList{"download", "a", "b"};
        // Gives /home/x/admin/download2/a, which starts with the same characters as the root but
        // lies outside it. The root therefore has to match up to a whole folder name, and the
        // result is an empty list.
        QTest::newRow("a sibling folder") << "2/a" << QStringList{};
    }
    void pathParts() {
        QFETCH(QString, below);
        QFETCH(QStringList, parts);
        const QString root = QStringLiteral("/home/x/admin/download");
        QCOMPARE(KivUploadFileSelectRules::handleFilePath(root + below, root), parts);
        QCOMPARE(KivUploadFileSelectRules::handleFilePath(QString(), root), QStringList{});
        // The tag less 1000 is the number of levels kept below the root: 1000 keeps none, 1001
        // keeps a.
        QCOMPARE(KivUploadFileSelectRules::pathForTag(root + "/a/b", root, 1000), root);
        QCOMPARE(KivUploadFileSelectRules::pathForTag(root + "/a/b", root, 1001), root + "/a");
        QCOMPARE(KivUploadFileSelectRules::pathForTag(root, root, 1000), root);
    }

    // The buttons follow each other with a 15-point separator after each.
    void pathBarLayout() {
        // Starting at 50, the first button spans 50 to 110 and its separator 110 to 125; the
        // second button spans 125 to 133 and its separator 133 to 148.
        const FilePathBar::Layout layout = FilePathBar::layout(50, {60, 8}, 320);
        QCOMPARE(layout.buttons, (QList<QRectF>{{50, 0, 60, 43}, {125, 0, 8, 43}}));
        QCOMPARE(layout.separators, (QList<QRectF>{{110, 0, 15, 43}, {133, 0, 15, 43}}));
    }

    void pathBar() {
        putFile("a/b/deep.txt");
        // Opens two levels down at once, so the bar has to come from the path and not from folders
        // visited earlier.
        auto* picker = open(downloadFolder() + "/a/b");
        PathBar bar = pathBarOf(picker);
        QCOMPARE(bar.titles, (QStringList{"download", "a", "b"}));
        QCOMPARE(bar.tags, (QList<int>{1000, 1001, 1002}));
        QCOMPARE(bar.separators, 3);
        // The first level reads apart from the disk button.
        QVERIFY(platform::frame(partButton(picker, 1000)).left() >=
                platform::frame(picker->lineBtn()).right() + 4);
        // Going up and down again leaves one set of levels.
        emit partButton(picker, 1001)->touchUpInside();
        QCOMPARE(picker->currtPathStr(), downloadFolder() + "/a");
        picker->fileCellPress(cellOf(picker, "b"));
        QCOMPARE(picker->currtPathStr(), downloadFolder() + "/a/b");
        bar = pathBarOf(picker);
        QCOMPARE(bar.titles, (QStringList{"download", "a", "b"}));
        QCOMPARE(bar.separators, 3);
        emit partButton(picker, 1000)->touchUpInside();
        QCOMPARE(picker->currtPathStr(), downloadFolder());
        // Pressing the level already shown must leave the path and the bar as they are.
        emit partButton(picker, 1000)->touchUpInside();
        QCOMPARE(picker->currtPathStr(), downloadFolder());
        QCOMPARE(pathBarOf(picker).titles, QStringList{"download"});
    }

    void listing() {
        putFile("z_file.txt");
        putFile(".hidden.txt");
        QDir().mkpath(downloadFolder() + "/m_folder");
        // The link points to an existing regular file, so it can only be missing from the list
        // because it is a link.
        QVERIFY(QFile::link(downloadFolder() + "/z_file.txt", downloadFolder() + "/link.txt"));
        auto* picker = open();
        QStringList names;
        for (const auto& entry : picker->fileListArray())
            names << entry->fileShortName;
        // ".hidden.txt" would come before "m_folder" in plain character order, so this shows that
        // folders go ahead of files.
        QCOMPARE(names.first(), QStringLiteral("m_folder"));
        QVERIFY(names.contains(".hidden.txt"));
        QVERIFY(!names.contains("link.txt"));
        QCOMPARE(names.size(), 3);
        QVERIFY(picker->fileListArray().first()->filePhonePath.startsWith(u'/'));
        QCOMPARE(picker->fileListArray().first()->fullPathInPhone(),
                 downloadFolder() + "/m_folder");
    }

    // Rows scrolled away are used again: a long folder makes about a
    // screenful of rows, however far it is scrolled.
    void rowsAreReused() {
        for (int i = 0; i < 60; ++i)
            putFile(QStringLiteral("file-%1.txt").arg(i, 2, 10, QLatin1Char('0')));
        auto* picker = open();
        platform::TableView* table = picker->fileListTable();
        // Must be above zero and below 60, or the list would fit on the screen and scrolling would
        // prove nothing about reuse.
        const qsizetype onScreen = table->visibleCells().size();
        QVERIFY(onScreen > 0 && onScreen < 60);
        for (double y = 0; y < table->contentSize().height(); y += 100) {
            table->setContentOffset(QPointF(0, y), false);
            // Lets pending events run between steps, so the table can react to each offset and not
            // just the last one.
            QCoreApplication::processEvents();
        }
        // Counts every cell living under the table, shown or waiting for reuse. With 12 rows on
        // screen, for example, up to 23 would pass.
        const qsizetype made = table->findChildren<FileListCell*>().size();
        QVERIFY2(made < 2 * onScreen, qPrintable(QString::number(made)));
    }

    void emptyFolder() {
        auto* picker = open();
        QVERIFY(picker->folderEmptyLbl()->isVisible());
        QVERIFY(picker->folderEmptyIcon()->isVisible());
        QVERIFY(!picker->fileListTable()->isVisible());
        // With nothing marked, upload leaves the picker where it is, while delete still asks;
        // confirming then changes nothing.
        picker->onUploadButtonPress();
        QCOMPARE(h.top(), picker);
        picker->onDelecteButtonPress();
        ConfirmDialogView* dialog = shownDialog(picker->view());
        QVERIFY(dialog);
        QCOMPARE(dialog->contentView()->text(), text("prompt_delete_confirm"));
        press(dialog, 1);
        QVERIFY(picker->folderEmptyLbl()->isVisible());
    }

    void playerOptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("minBuffer");
        QTest::newRow("wmv on a phone") << "clip.wmv" << true << true;
        // The extension test for the buffer is case-sensitive, unlike the one that picks the
        // viewer, where a.JPG still counts as a picture.
        QTest::newRow("WMV") << "clip.WMV" << true << false;
        QTest::newRow("mp4 on a tablet") << "clip.mp4" << false << false;
    }
    void playerOptions() {
        QFETCH(QString, name);
        QFETCH(bool, phone);
        QFETCH(bool, minBuffer);
        const auto options = KivUploadFileSelectRules::playerOptions("/x/" + name, phone);
        QCOMPARE(options.minBufferedSeconds.has_value(), minBuffer);
        if (minBuffer)
            QCOMPARE(*options.minBufferedSeconds, 5.0);
        // Unset and false are different answers: a phone gets an explicit false, a tablet no value
        // at all.
        QCOMPARE(options.deinterlace.has_value(), phone);
        if (phone)
            QCOMPARE(*options.deinterlace, false);
    }

    void openingByKind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        // Passed as int, which Qt Test can store and print without the enum being registered.
        QTest::addColumn<int>("opening");
        using O = KivUploadFileSelectRules::Opening;
        QTest::newRow("folder") << "pics" << true << int(O::Folder);
        QTest::newRow("picture") << "a.JPG" << false << int(O::Preview);
        QTest::newRow("document") << "notes.txt" << false << int(O::Preview);
        QTest::newRow("video") << "clip.wmv" << false << int(O::Player);
        QTest::newRow("audio") << "song.mp3" << false << int(O::Player);
        // The leading dot must not be taken for the start of the extension.
        QTest::newRow("hidden audio") << ".song.mp3" << false << int(O::Player);
        QTest::newRow("other") << "archive.zip" << false << int(O::Nothing);
    }
    void openingByKind() {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(int, opening);
        QCOMPARE(int(KivUploadFileSelectRules::openingFor(folder, name)), opening);
    }

    // A press opens by kind; the player gets the wmv buffer only for a
    // lower-case extension, and a newer player replaces the older one.
    void pressOpensByKind() {
        for (const char* name : {"a.JPG", "notes.txt", "clip.wmv", "clip2.WMV", "x.zip"})
            putFile(QLatin1String(name));
        OpenerDouble opener;
        KivUploadFileSelectVC::setFileOpener(&opener);
        auto* picker = open();
        for (const char* name : {"a.JPG", "notes.txt", "x.zip"})
            picker->fileCellPress(cellOf(picker, QLatin1String(name)));
        QCOMPARE(opener.previews,
                 (QStringList{downloadFolder() + "/a.JPG", downloadFolder() + "/notes.txt"}));
        QVERIFY(opener.played.isEmpty());
        picker->fileCellPress(cellOf(picker, "clip.wmv"));
        // Guarded, because the picker may delete this player when the next one replaces it. The
        // later check accepts both outcomes: the pointer has become null, or the player is no
        // longer presented.
        QPointer<platform::ViewController> first = picker->movieVC();
        QVERIFY(first);
        QCOMPARE(picker->presentedViewController(), first.data());
        picker->fileCellPress(cellOf(picker, "clip2.WMV"));
        QCOMPARE(opener.played.size(), 2);
        QCOMPARE(opener.playerOptions.at(0).minBufferedSeconds, std::optional<double>(5.0));
        QCOMPARE(opener.playerOptions.at(1).minBufferedSeconds, std::optional<double>());
        QCOMPARE(opener.playerOptions.at(0).deinterlace, std::optional<bool>(false));
        // The first player was dismissed; the second one is shown.
        QVERIFY(!first || !first->presentingViewController());
        QVERIFY(picker->movieVC());
        QCOMPARE(picker->presentedViewController(), picker->movieVC());
        // The setting is static and outlasts the local opener, so it is cleared before the opener
        // goes out of scope.
        KivUploadFileSelectVC::setFileOpener(nullptr);
    }

    // One folder and two files marked: one folder upload and two file
    // uploads into the router folder; the picker leaves once and tells once.
    void upload() {
        putFile("trip/one.txt", "first");
        putFile("trip/inner/two.txt", "second");
        putFile("notes.txt", "notes");
        putFile("song.mp3", QByteArray(70000, 'm'));
        putFile("left.txt", "stays");
        auto* picker = open();
        picker->onUploadButtonPress();
        QCOMPARE(h.top(), picker);
        for (const char* name : {"trip", "notes.txt", "song.mp3"})
            mark(picker, QLatin1String(name));
        // Entering a folder and coming back drops the marks, which is why all three are set again
        // below. Had they survived, the second round of mark() would have switched them off and
        // nothing would be uploaded.
        picker->fileCellPress(cellOf(picker, "trip"));
        emit partButton(picker, 1000)->touchUpInside();
        for (const char* name : {"trip", "notes.txt", "song.mp3"})
            mark(picker, QLatin1String(name));
        picker->onUploadButtonPress();
        // The browser is told within the press itself, while leaving the screen may take a few
        // event loop turns and is waited for.
        QCOMPARE(browser->told, 1);
        QTRY_COMPARE(h.top(), browser);
        // The uploads go on after the picker has left, so the router is read only once they are
        // done. left.txt was never marked and must not appear there.
        PickerHarness::settleUploads();
        QCOMPARE(h.routerFolder(kTarget), (QStringList{"notes.txt", "song.mp3", "trip"}));
        QCOMPARE(h.routerBytes(kTarget + "/trip/inner/two.txt"), QByteArray("second"));
        QCOMPARE(h.routerBytes(kTarget + "/song.mp3"), QByteArray(70000, 'm'));
        // Checked again because finishing uploads must not tell the browser a second time.
        QCOMPARE(browser->told, 1);
    }

    // Marked entries whose names the router cannot take queue nothing: the
    // picker says so in the language shown and stays, the browser not told.
    void everyNameRefused_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh-Hans") << false;
    }
    void everyNameRefused() {
        QFETCH(bool, english);
        platform::setLanguageEnglish(english);
        putFile("back\\slash.txt", "odd");
        // Stays unmarked, so every marked name is a refused one; it must not be uploaded in place
        // of the other.
        putFile("plain.txt", "fine");
        const QStringList before = h.routerFolder(kTarget);
        auto* picker = open();
        mark(picker, QStringLiteral("back\\slash.txt"));
        // Created before the press so that it is listening when the message appears.
        vuztest::ToastRecorder toasts;
        picker->onUploadButtonPress();
        QCOMPARE(toasts.texts, QStringList{platform::localized("file_upload_names_refused")});
        // If the lookup handed back the key for lack of a translation, the comparison above would
        // still hold; this line catches that case.
        QVERIFY(toasts.texts.first() != QStringLiteral("file_upload_names_refused"));
        QCOMPARE(h.top(), picker);
        QCOMPARE(browser->told, 0);
        PickerHarness::settleUploads();
        QCOMPARE(h.routerFolder(kTarget), before);
    }

    // Deleting removes the marked entries and the transfer list's finished
    // downloads of them, also of those inside a deleted folder.
    void deleteForgetsFinishedDownloads() {
        putFile("trip/one.txt");
        putFile("gone.txt");
        putFile("kept.txt");
        KivFileDb* store = KivFileDb::shared();
        QVERIFY(store);
        // Records keep the phone path relative, starting with this component, whereas the picker
        // works with full paths. Deleting has to match the two forms.
        const QString component = Env::sharedEnv().getUserDownloadFolderComponent();
        // Filled in the order of the names below, so index 2 is the record of kept.txt.
        QStringList resids;
        for (const char* name : {"trip/one.txt", "gone.txt", "kept.txt"}) {
            auto record = std::make_shared<KivFileDownloadRecord>();
            record->setResid(KivFileUtils::makeResId());
            record->setPathInRouter(kShare + "/" + QLatin1String(name));
            record->setPathInPhone(component + "/" + QLatin1String(name));
            record->setFileSize(4);
            record->setDownloadedSize(4);
            record->setFileStatus(TransferState::Finished);
            record->setMacAddress(Env::sharedEnv().getConnecteddMac());
            record->setIsRemote(0);
            store->addDownloadRecord(record);
            resids << record->resid();
        }
        // Makes sure the list held no other finished downloads, since the count at the end depends
        // on it.
        QCOMPARE(store->finishDownloadArray().size(), 3);
        auto* picker = open();
        mark(picker, "trip");
        mark(picker, "gone.txt");
        picker->onDelecteButtonPress();
        // Button 0 cancels. Files and marks both stay, so the second delete needs no new marking
        // before button 1 confirms it.
        press(shownDialog(picker->view()), 0);
        QVERIFY(QFileInfo::exists(downloadFolder() + "/gone.txt"));
        QVERIFY(picker->fileListArray().at(rowOf(picker, "gone.txt"))->isSelect);
        picker->onDelecteButtonPress();
        press(shownDialog(picker->view()), 1);
        QVERIFY(!QFileInfo::exists(downloadFolder() + "/trip"));
        QVERIFY(!QFileInfo::exists(downloadFolder() + "/gone.txt"));
        QCOMPARE(picker->fileListArray().size(), 1);
        const auto left = store->finishDownloadArray();
        // Only "trip" was marked, not the file in it, so the record of trip/one.txt must have been
        // found through its folder.
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first()->resid, resids.at(2));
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
        auto* empty = open();
        QVERIFY(empty->folderEmptyLbl()->isVisible());
        h.shoot(QStringLiteral("local_picker_empty_") + lang);
        // The empty picker is closed before the files are made; the next open() starts with a
        // fresh list.
        h.top()->navigationController()->popViewController(false);
        putFile("trip/one.txt", "first");
        putFile("trip/inner/two.txt", "second");
        putFile("notes.txt", "notes");
        putFile("song.mp3", QByteArray(70000, 'm'));
        auto* picker = open();
        for (const char* name : {"trip", "notes.txt"})
            mark(picker, QLatin1String(name));
        // The language is part of each picture's name, so the two data rows do not overwrite each
        // other.
        h.shoot(QStringLiteral("local_picker_") + lang);
        picker->fileCellPress(cellOf(picker, "trip"));
        h.shoot(QStringLiteral("local_picker_folder_") + lang);
        platform::setLanguageEnglish(true);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included after it.
VUZ_TEST_MAIN(TestLocalPicker)
#include "tst_LocalPicker.moc"
