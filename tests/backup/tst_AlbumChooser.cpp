// The album chooser and the album photo grid over a folder of pictures: the
// albums in order with their counts and thumbnails, a toggle stored at once,
// the refused-access alert, and a tapped photo written once and previewed.
// Screenshots: backup_chooser_<lang>, backup_photos_<lang>, backup_access_<lang>.

#include "BackupTestKit.h"
#include "backup/KivAlbumFolderCell.h"
#include "backup/KivAlbumFolderVC.h"
#include "backup/KivAlbumPhotoVC.h"
#include "core/SettingsKeys.h"
#include "platform/ui/AssetThumbnails.h"
#include "shell/KivPlaceholderViewController.h"
#include "shell/WidgetTestKit.h"

#include <QDeadlineTimer>
#include <QSet>

using namespace backuptest;

// Opens the chooser over a small picture library and checks what the cells show against the stored
// choices and the engine's count, then goes on through an album to its photo grid and a preview.
// The library folder is built once and shared, so a case that changes a picture leaves it changed
// for the cases after it. The router and access settings are put back before each case. Cases find
// cells by album name, which keeps them apart from the position in the grid.
class TestAlbumChooser : public QObject {
    Q_OBJECT

    Harness h;
    PhotoFolder photos;

    // sizesSeen: the lengths of the album list each turn of the event loop found.
    KivAlbumFolderVC* openChooser(QSet<qsizetype>* sizesSeen = nullptr) {
        // Returns once the chooser reports its enumeration done, which also happens when access is
        // refused, or after five seconds with a failure recorded.
        h.showMainFrame();
        auto* chooser = h.push(new KivAlbumFolderVC);
        QDeadlineTimer deadline(5000);
        while (!chooser->isEnumerationDone() && !deadline.hasExpired()) {
            // Events are taken in short slices so that the list length can be sampled between
            // them; a grid filled album by album would leave lengths such as 1 or 2 in the set.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (sizesSeen)
                sizesSeen->insert(chooser->arrayGroup().size());
        }
        // The lambda holds the return hidden in QVERIFY, which this pointer-returning function
        // couldn't contain. After a failure the chooser is still returned.
        [&] { QVERIFY(chooser->isEnumerationDone()); }();
        QCoreApplication::processEvents();
        return chooser;
    }

    // The name must be followed by " (", the start of the count, so "Pet" wouldn't match "Pets
    // (1)". Only cells now visible are searched: an album scrolled out of view gives null, like an
    // unknown one.
    static KivAlbumFolderCell* cellNamed(KivAlbumFolderVC* chooser, const QString& album) {
        for (auto* c : chooser->photoDirCollectionView()->visibleCells()) {
            auto* cell = static_cast<KivAlbumFolderCell*>(c);
            if (cell->albumFolderNameLbl()->text().startsWith(album + " ("))
                return cell;
        }
        return nullptr;
    }

    // The position is mapped into the window, so the tap takes the same way as a finger's; the
    // widget must sit inside that window.
    void tap(QWidget* widget) {
        QWidget* window = h.app->window();
        widgettest::tapAt(window, widget->mapTo(window, widget->rect().center()));
        QCoreApplication::processEvents();
    }

private slots:
    // Five pictures in all, one of them outside the named folders, and a clip that the counts must
    // leave out. The empty folder is there because it must still be listed as an album.
    void initTestCase() {
        QVERIFY(h.start());
        QVERIFY(photos.add(QString(), {"IMG_0001.JPG"}));
        QVERIFY(photos.add("Holiday", {"a.jpg", "b.png", "c.jpg", "clip.mp4"}));
        QVERIFY(photos.add("Pets", {"cat.jpg"}));
        QVERIFY(photos.add("Empty", {}));
        photos.use();
        // Only the chooser asks the engine for anything here.
        KivAlbumBackupManager::shared().repeatingTimer()->stop();
    }
    // Access is switched for the whole library, not for one chooser, so the refusal set by
    // refusedAccessShowsTheAlert() is taken back before each case.
    void init() {
        h.reset();
        vuztest::signInLocal(h.sim);
        platform::PhotoLibrary::setAccessDenied(false);
    }
    void cleanup() {
        h.finish();
        Env::setIsEnglish(true);
    }
    void cleanupTestCase() { platform::PhotoLibrary::setRootPath(QString()); }

    void albumsInOrderWithTheirCells() {
        // The backup screen, which opens the chooser, has applied the first-use default.
        Env::sharedEnv().getBackupArea();
        QSet<qsizetype> sizesSeen;
        auto* chooser = openChooser(&sizesSeen);
        // The grid is filled once, with every album, never album by album.
        sizesSeen.remove(0);
        QCOMPARE(sizesSeen, (QSet<qsizetype>{4}));
        QStringList names;
        for (const auto& entry : chooser->arrayGroup())
            names.append(entry->group->name());
        const QString roll = rollName();
        // The camera roll leads and the other albums follow by name, although Empty was added
        // last.
        QCOMPARE(names, (QStringList{roll, "Empty", "Holiday", "Pets"}));
        QCOMPARE(chooser->arrayGroup().first()->group->type(), platform::GroupType::SavedPhotos);

        struct Expect {
            QString album;
            QString label;
            int thumbs;
            bool checked;
        };
        // A cell shows at most four thumbnails, so the roll's five pictures fill four places.
        // Holiday counts 3 because its clip is left out, and only the roll is checked, by the
        // first-use default.
        const QList<Expect> expected = {{roll, roll + " (5)", 4, true},
                                        {"Empty", "Empty (0)", 0, false},
                                        {"Holiday", "Holiday (3)", 3, false},
                                        {"Pets", "Pets (1)", 1, false}};
        const QImage placeholder = KivAlbumFolderCell::placeholderImage();
        // Thumbnails are loaded in the background; compared earlier, a place still waiting for its
        // picture would look like an unused one.
        QTRY_COMPARE(platform::AssetThumbnails::pendingCount(), 0);
        for (const Expect& e : expected) {
            KivAlbumFolderCell* cell = cellNamed(chooser, e.album);
            QVERIFY2(cell, qPrintable(e.album));
            QCOMPARE(cell->albumFolderNameLbl()->text(), e.label);
            QCOMPARE(cell->checkBox()->checked(), e.checked);
            // Places from e.thumbs on must still hold the placeholder and those before it must
            // not. For Holiday, places 0 to 2 hold pictures and place 3 the placeholder.
            for (int i = 0; i < KivAlbumFolderCell::kThumbCount; ++i)
                QCOMPARE(cell->albumFolderImg(i)->image() == placeholder, i >= e.thumbs);
        }
        // Two to a row: the odd album out starts the last row on the left.
        const auto* view = chooser->photoDirCollectionView();
        QCOMPARE(view->numberOfSections(), 2);
        QCOMPARE(view->frameForItem({0, 0}).size(), QSizeF(150, 180));
        QVERIFY(view->frameForItem({0, 1}).left() > view->frameForItem({0, 0}).right());
        // The space left of the first cell equals the space right of the second, so the row sits
        // in the middle.
        QCOMPARE(view->frameForItem({0, 0}).left(),
                 platform::bounds(view).width() - view->frameForItem({0, 1}).right());
        QVERIFY(view->frameForItem({1, 0}).top() > view->frameForItem({0, 0}).bottom());
    }

    void toggleIsStoredAtOnce_data() {
        QTest::addColumn<bool>("routerKnown");
        QTest::newRow("router known") << true;
        QTest::newRow("no router MAC") << false;
    }
    // The stored choice needs a known router, so the same tap is tried with and without one. The
    // router entry is removed before the chooser opens.
    void toggleIsStoredAtOnce() {
        QFETCH(bool, routerKnown);
        if (!routerKnown)
            Env::sharedEnv().removeItemForKey(SettingsKeys::kDiscoveryRouter);
        auto* chooser = openChooser();
        KivAlbumFolderCell* cell = cellNamed(chooser, "Pets");
        QVERIFY(cell);
        // A count can't come out as -1, so the wait below ends only when the engine has really
        // counted again. Without this, a 0 left from before would pass the row with no router.
        KivAlbumBackupManager::shared().setTotalBackupCount(-1);
        tap(cell->checkBox()->checkBoxImageView());
        QCOMPARE(Env::sharedEnv().isBackupGroup("Pets"), routerKnown);
        // The engine counts again: Pets holds one photo.
        QTRY_COMPARE_WITH_TIMEOUT(KivAlbumBackupManager::shared().totalBackupCount(),
                                  routerKnown ? 1 : 0, 5000);
        // The box shows the stored choice, so one that could not be stored is unchecked again.
        QCOMPARE(cell->checkBox()->checked(), routerKnown);
        // Nothing was stored in this row, so there is no choice to take back.
        if (!routerKnown)
            return;
        tap(cell->checkBox()->checkBoxImageView());
        QVERIFY(!Env::sharedEnv().isBackupGroup("Pets"));
        QVERIFY(!cell->checkBox()->checked());
    }

    // The camera roll chosen under its name in the app's other language
    // still shows chosen, and unchecking it drops that choice.
    void theCameraRollChosenInAnotherLanguage() {
        // The list starts with the name in the language now shown, so first() is the roll as the
        // chooser lists it and last() the name in the other language.
        const QStringList names =
            platform::localizedInEveryLanguage(QStringLiteral("album_backup_camera_film"));
        QCOMPARE(names.size(), 2);
        QCOMPARE(names.first(), rollName());
        Env::sharedEnv().setBackupArea(names.last(), true);
        auto* chooser = openChooser();
        KivAlbumFolderCell* cell = cellNamed(chooser, rollName());
        QVERIFY(cell);
        QVERIFY(cell->checkBox()->checked());
        // The album on screen has one name and the stored choice another. Unchecking has to drop
        // the stored one, or the box would read as checked again.
        tap(cell->checkBox()->checkBoxImageView());
        QVERIFY(!Env::sharedEnv().isBackupGroup(names.last()));
        QVERIFY(!cell->checkBox()->checked());
    }

    // The refusal is set before the chooser opens because the albums are read on opening. The list
    // stays empty, and the one button of the alert closes it.
    void refusedAccessShowsTheAlert() {
        platform::PhotoLibrary::setAccessDenied(true);
        auto* chooser = openChooser();
        QVERIFY(chooser->arrayGroup().isEmpty());
        ConfirmDialogView* dialog = shownDialog(chooser->view());
        QVERIFY(dialog);
        QCOMPARE(dialog->titleView()->text(), platform::localized("prompt_warm_text"));
        QCOMPARE(dialog->contentView()->text(),
                 platform::localized("This app does not have access to your photos or videos.") +
                     "\n\n" + platform::localized("You can enable access in Privacy Settings."));
        QCOMPARE(dialog->buttons().size(), 1);
        tap(dialog->buttons().first());
        QTRY_VERIFY(!shownDialog(chooser->view()));
    }

    // A photo opens from a file of PNG data named after its asset; an existing
    // file is opened as it is; a photo that cannot be read opens nothing.
    void photoGridWritesAndPreviews() {
        auto* chooser = openChooser();
        KivAlbumFolderCell* cell = cellNamed(chooser, "Holiday");
        QVERIFY(cell);
        tap(cell->backupFolderBtn());
        auto* grid = qobject_cast<KivAlbumPhotoVC*>(h.top());
        QVERIFY(grid);
        QCOMPARE(grid->titleLbl()->text(), QStringLiteral("Holiday (3)"));
        QCOMPARE(grid->arrayAsset().size(), 3); // the video is left out
        QCOMPARE(grid->albumPhotoCollectionView()->numberOfSections(), 1);
        const auto* photoView = grid->albumPhotoCollectionView();
        // Photos stand three to a row, so item 2 ends the first row and its right margin must
        // equal the left margin of item 0.
        QCOMPARE(photoView->frameForItem({0, 0}).left(),
                 platform::bounds(photoView).width() - photoView->frameForItem({0, 2}).right());

        const platform::AssetPtr first = grid->arrayAsset().first();
        // The file name is built from the asset's URL and keeps a .JPG ending, even though the
        // bytes written are PNG.
        const QString name = Env::buildAssetPhotoNameWith(first->url().toString());
        QVERIFY(name.endsWith(".JPG"));
        const QString path = Env::sharedEnv().getUserOnlineReadFolder() + u'/' + name;
        // A file left by an earlier run would be opened as it is, and then nothing would show that
        // this tap wrote one.
        QFile::remove(path);

        // Item frames are given in the content view's coordinates, so the point is mapped from
        // there to the window. The section is fixed at 0, which is enough for Holiday's three
        // photos.
        auto tapPhoto = [&](int item) {
            auto* view = grid->albumPhotoCollectionView();
            const QRectF frame = view->frameForItem({0, item});
            QWidget* window = h.app->window();
            const QPoint at = view->contentView()->mapTo(window, frame.center().toPoint());
            widgettest::tapAt(window, at);
            QCoreApplication::processEvents();
        };
        tapPhoto(0);
        QTRY_VERIFY(qobject_cast<KivPlaceholderViewController*>(h.top()));
        // A PNG file begins with the byte 0x89 and the letters PNG, so this checks the data itself
        // and not the name.
        QVERIFY(fileBytes(path).startsWith("\x89PNG"));
        h.app->nav()->popViewController(false);
        QCOMPARE(h.top(), grid);

        // A file already there is opened unchanged.
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("kept");
        }
        tapPhoto(0);
        QTRY_VERIFY(qobject_cast<KivPlaceholderViewController*>(h.top()));
        // The text isn't a picture at all; had the photo been written again, these bytes would be
        // gone.
        QCOMPARE(fileBytes(path), QByteArray("kept"));
        h.app->nav()->popViewController(false);

        // The picture is gone from the library's folder: nothing opens.
        QVERIFY(QFile::remove(photos.dir.path() + "/Holiday/c.jpg"));
        // Item 2 is c.jpg. The grid still holds the asset it listed on opening, so the tap finds a
        // photo whose file can no longer be read.
        tapPhoto(2);
        QCOMPARE(h.top(), grid);
    }

    void screenshots_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << true;
        QTest::newRow("zh") << false;
    }
    void screenshots() {
        QFETCH(bool, english);
        Env::setIsEnglish(english);
        const QString lang = english ? "en" : "zh";
        // photoGridWritesAndPreviews() removes this picture from the shared library folder, so it
        // is written anew before the shots.
        QVERIFY(writePicture(photos.dir.path() + "/Holiday/c.jpg", QColor(120, 80, 200)));
        Env::sharedEnv().setBackupArea("Holiday", true);
        auto* chooser = openChooser();
        screenshot(h, "chooser_" + lang);
        auto* grid = new KivAlbumPhotoVC;
        // The group is set before the push, so the grid knows its album when it is shown.
        grid->setGroup(libraryGroup(rollName()));
        h.push(grid);
        screenshot(h, "photos_" + lang);
        h.app->nav()->popViewController(false);
        // The alert is raised directly, with access still allowed, so it is shot over a filled
        // chooser.
        chooser->albumErrorText(QString());
        screenshot(h, "access_" + lang);
    }

private:
    // A file that can't be opened gives empty bytes, so a missing file fails the comparison
    // instead of needing a check of its own.
    static QByteArray fileBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

VUZ_TEST_MAIN(TestAlbumChooser)
#include "tst_AlbumChooser.moc"
