/*
 * Checks the photo library and the thumbnails made from its assets. Library calls answer through
 * callbacks on another thread, so enumerate() and lookUp() start a call and return a shared
 * Delivery that the callbacks fill; a test has to wait() on it before reading anything else in it.
 * Root path, access and the saved-photos name are static state of PhotoLibrary, and init() sets
 * the first two afresh for each test. The later tests build assets straight from files with
 * assetOf() and compare pictures by the colours of their quarters, since JPEG coding and scaling
 * change the exact pixels.
 */
#include "support/TestMain.h"

#include "platform/media/ExifThumbnail.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/AssetThumbnails.h"
#include "platform/ui/ImageView.h"
#include "support/CameraPictures.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <condition_variable>
#include <mutex>

using namespace platform;

namespace {

// Collects what the library delivers on its own thread.
struct Delivery {
    // Guards done alone. The other fields are written by the library's thread before finish() and
    // read by the test after wait() has seen done, and that hand-over makes them visible.
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool failed = false;
    // Both flags start true and are only ever cleared, so a single delivery on a wrong thread is
    // enough to fail the check.
    bool onLibraryThread = true;
    bool offCallerThread = true;
    QString error;
    QList<AssetsGroupPtr> groups;
    // Stays null when the lookup finds nothing, which is an answer and not a failure.
    AssetPtr asset;

    void finish() {
        std::lock_guard lock(mutex);
        done = true;
        cv.notify_all();
    }
    // The message must be stored before finish(), which lets the waiting test go on and read it.
    void fail(const QString& message) {
        failed = true;
        error = message;
        finish();
    }
    // A guard against a test hanging, not a time measurement.
    bool wait() {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(30), [this] { return done; });
    }
};

void noteThread(Delivery& d, QThread* caller) {
    if (!PhotoLibrary::isLibraryThread())
        d.onLibraryThread = false;
    if (QThread::currentThread() == caller)
        d.offCallerThread = false;
}

// The callbacks share ownership of the Delivery, so one that arrives after the test has given up
// still writes to live memory. The caller's thread is taken here, before the call, because inside
// the callback it would be the library's own.
std::shared_ptr<Delivery> enumerate(unsigned types) {
    auto d = std::make_shared<Delivery>();
    QThread* caller = QThread::currentThread();
    PhotoLibrary().enumerateGroups(
        types,
        [d, caller](const AssetsGroupPtr& group, bool*) {
            noteThread(*d, caller);
            // A null group marks the end of the enumeration, so only then is the delivery
            // complete.
            if (group)
                d->groups.append(group);
            else
                d->finish();
        },
        [d](const QString& error) { d->fail(error); });
    return d;
}

// A lookup delivers once, so the first answer completes it, with or without an asset.
std::shared_ptr<Delivery> lookUp(const QUrl& url) {
    auto d = std::make_shared<Delivery>();
    QThread* caller = QThread::currentThread();
    PhotoLibrary().assetForURL(
        url,
        [d, caller](const AssetPtr& asset) {
            noteThread(*d, caller);
            d->asset = asset;
            d->finish();
        },
        [d](const QString& error) { d->fail(error); });
    return d;
}

// The callback fills a local, so this relies on enumerateAssets() having made all its calls before
// it returns. The same holds for the lambdas that collect URLs below.
QStringList names(const AssetsGroupPtr& group) {
    QStringList out;
    group->enumerateAssets(
        [&out](const AssetPtr& a, int, bool*) { out << a->defaultRepresentation().filename(); });
    return out;
}

// Gives null when no group has the name; a caller that cannot be sure of the group checks before
// using it.
AssetsGroupPtr groupNamed(const QList<AssetsGroupPtr>& groups, const QString& name) {
    for (const auto& g : groups)
        if (g->name() == name)
            return g;
    return nullptr;
}

// The colour at the middle of each quarter: top left, top right, bottom left,
// bottom right.
QList<QColor> quarterColours(const QImage& image) {
    // The points lie far from the edges between quarters, where scaling and JPEG coding blend the
    // colours. For 400 x 300 they are (100, 75), (300, 75), (100, 225) and (300, 225).
    const int w = image.width(), h = image.height();
    return {image.pixelColor(w / 4, h / 4), image.pixelColor(3 * w / 4, h / 4),
            image.pixelColor(w / 4, 3 * h / 4), image.pixelColor(3 * w / 4, 3 * h / 4)};
}

// The tolerance absorbs JPEG loss and scaling but still tells full from half brightness: a channel
// of 255 halves to 127, which is 128 away.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 40 && std::abs(a.green() - b.green()) <= 40 &&
           std::abs(a.blue() - b.blue()) <= 40;
}

// Turns the colour expected from the picture itself into the one expected from its stored
// thumbnail.
QColor darker(const QColor& c) {
    return QColor(c.red() / 2, c.green() / 2, c.blue() / 2);
}

// Makes an asset without asking the library. The type is Photo whatever the file holds, and the
// file need not exist: its size is then 0, and the asset fails only when its picture is wanted.
Asset assetOf(const QString& path) {
    return Asset(QStringLiteral("A"), path, QFileInfo(path).fileName(), AssetType::Photo,
                 quint64(QFileInfo(path).size()), QFileInfo(path).lastModified());
}

} // namespace

class TestPhotoLibrary : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so tests that change the root or refuse access need
    // not undo it.
    void init() {
        PhotoLibrary::setRootPath(vuztest::fixture("photos"));
        PhotoLibrary::setAccessDenied(false);
    }

    void groupsAreSavedPhotosThenAlbumsOnTheLibraryThread() {
        auto d = enumerate(GroupType::All);
        QVERIFY(d->wait());
        QVERIFY(!d->failed);
        QVERIFY(d->onLibraryThread);
        QVERIFY(d->offCallerThread);

        QStringList groupNames;
        for (const auto& g : d->groups)
            groupNames << g->name();
        QCOMPARE(groupNames,
                 QStringList({PhotoLibrary::savedPhotosGroupName(), "Empty", "Holiday", "Pets"}));
        // Compared as a plain number, so a changed value of the group type shows here even if
        // library and tests share the constant.
        QCOMPARE(d->groups.first()->type(), 16u);
        // A name given by its source is read when the groups are.
        const QString before = PhotoLibrary::savedPhotosGroupName();
        // Set after the first enumeration, so only the second one can pick up the new name.
        PhotoLibrary::setSavedPhotosGroupName([] { return QStringLiteral("Roll"); });
        auto named = enumerate(GroupType::SavedPhotos);
        QVERIFY(named->wait());
        // init() does not reset the name, so it is put back before the comparison, which would
        // leave the function if it failed.
        PhotoLibrary::setSavedPhotosGroupName(before);
        // value(0) gives a null pointer for an empty list, so a missing group fails the comparison
        // instead of crashing.
        QCOMPARE(named->groups.value(0) ? named->groups.value(0)->name() : QString(),
                 QStringLiteral("Roll"));
        QCOMPARE(d->groups.at(1)->type(), GroupType::Album);

        // Hidden files and files that are no pictures or videos stay out.
        QCOMPARE(names(d->groups.first()),
                 QStringList({"beach.png", "clip.mp4", "IMG_0001.JPG", "cat.jpg"}));
        // The saved-photos group above holds these two files as well: it gathers the albums' files
        // with those at the root, in the order of their relative paths (Holiday/beach.png,
        // Holiday/clip.mp4, IMG_0001.JPG, Pets/cat.jpg).
        QCOMPARE(names(groupNamed(d->groups, "Holiday")), QStringList({"beach.png", "clip.mp4"}));
        QCOMPARE(groupNamed(d->groups, "Empty")->numberOfAssets(), 0);
    }

    // An album synced from a computer lies only in its album, not in the
    // saved-photos group.
    void syncedAlbumsStayOutOfSavedPhotos() {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("Synced"));
        QDir().mkpath(dir.filePath("Taken"));
        // Synced and Taken differ only by the .synced file, so that file alone keeps s.mp4 out of
        // the saved photos. One byte of content is enough, as the listing does not need the files
        // to be real pictures or videos.
        for (const char* name : {"Synced/s.mp4", "Synced/.synced", "Taken/t.mp4", "top.jpg"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        PhotoLibrary::setRootPath(dir.path());
        auto d = enumerate(GroupType::All);
        QVERIFY(d->wait());
        QCOMPARE(names(d->groups.first()), QStringList({"t.mp4", "top.jpg"}));
        QCOMPARE(names(groupNamed(d->groups, "Synced")), QStringList({"s.mp4"}));
    }

    // The same root has three albums too, so a single group shows that the others were left out by
    // type.
    void typesSelectGroups() {
        auto d = enumerate(GroupType::SavedPhotos);
        QVERIFY(d->wait());
        QCOMPARE(d->groups.size(), 1);
        QCOMPARE(d->groups.first()->type(), GroupType::SavedPhotos);
    }

    void filtersLimitAlbumAssets_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("holiday all")
            << "Holiday" << int(AssetsFilter::AllAssets) << QStringList{"beach.png", "clip.mp4"};
        QTest::newRow("holiday photos")
            << "Holiday" << int(AssetsFilter::AllPhotos) << QStringList{"beach.png"};
        QTest::newRow("holiday videos")
            << "Holiday" << int(AssetsFilter::AllVideos) << QStringList{"clip.mp4"};
        QTest::newRow("saved videos") << PhotoLibrary::savedPhotosGroupName()
                                      << int(AssetsFilter::AllVideos) << QStringList{"clip.mp4"};
        // Pets holds only a photo, so the filter leaves an empty list while the group itself is
        // still delivered.
        QTest::newRow("pets videos") << "Pets" << int(AssetsFilter::AllVideos) << QStringList{};
    }
    void filtersLimitAlbumAssets() {
        QFETCH(QString, group);
        QFETCH(int, filter);
        QFETCH(QStringList, expected);
        auto d = enumerate(GroupType::All);
        QVERIFY(d->wait());
        AssetsGroupPtr g = groupNamed(d->groups, group);
        QVERIFY(g);
        // The filter is set on a group that has already been delivered, and must act on the count
        // and on the enumeration alike.
        g->setAssetsFilter(AssetsFilter(filter));
        QCOMPARE(g->numberOfAssets(), int(expected.size()));
        QCOMPARE(names(g), expected);
    }

    // Two separate enumerations have to give equal URLs in equal order, so a URL kept from one
    // call still names the same asset in a later one.
    void urlsAreStableAndLeadBackToTheAsset() {
        auto first = enumerate(GroupType::SavedPhotos);
        auto second = enumerate(GroupType::SavedPhotos);
        QVERIFY(first->wait() && second->wait());
        QList<QUrl> urls1, urls2;
        first->groups.first()->enumerateAssets(
            [&](const AssetPtr& a, int, bool*) { urls1 << a->url(); });
        second->groups.first()->enumerateAssets(
            [&](const AssetPtr& a, int, bool*) { urls2 << a->url(); });
        QCOMPARE(urls1, urls2);

        // Built from the path alone, without an enumeration, and yet equal to the URL the library
        // handed out for that file.
        const QUrl jpg = PhotoLibrary::urlForRelativePath("IMG_0001.JPG");
        QVERIFY(urls1.contains(jpg));
        // The extension appears twice and keeps the file's own case: JPG here, not jpg.
        static const QRegularExpression form(
            "^assets-library://asset/asset\\.JPG\\?id=[0-9A-F-]{36}&ext=JPG$");
        QVERIFY2(form.match(jpg.toString()).hasMatch(), qPrintable(jpg.toString()));

        auto found = lookUp(jpg);
        QVERIFY(found->wait());
        QVERIFY(found->onLibraryThread && found->offCallerThread);
        QVERIFY(found->asset);
        QCOMPARE(found->asset->defaultRepresentation().filename(), QString("IMG_0001.JPG"));
        QCOMPARE(found->asset->defaultRepresentation().size(),
                 quint64(QFileInfo(vuztest::fixture("photos/IMG_0001.JPG")).size()));
        QCOMPARE(found->asset->type(), AssetType::Photo);
    }

    void unknownUrlsGiveNoAsset_data() {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("unknown id") << QUrl("assets-library://asset/asset.JPG?id=0000&ext=JPG");
        QTest::newRow("no id") << QUrl("assets-library://asset/asset.JPG?ext=JPG");
        QTest::newRow("other scheme") << QUrl("file:///etc/passwd");
        // This URL and the next are well formed and made by the library itself. They are turned
        // down for the file they lead to, by the rules that keep such files out of the groups.
        QTest::newRow("hidden file") << PhotoLibrary::urlForRelativePath("Pets/.hidden.jpg");
        QTest::newRow("not a picture") << PhotoLibrary::urlForRelativePath("Pets/readme.txt");
    }
    void unknownUrlsGiveNoAsset() {
        QFETCH(QUrl, url);
        auto d = lookUp(url);
        QVERIFY(d->wait());
        // Nothing found must stay distinct from refused access: the result callback runs with a
        // null asset, and the error callback does not run.
        QVERIFY(!d->failed);
        QVERIFY(!d->asset);
    }

    // The same URL is looked up before and after the file goes. The first lookup proves the URL
    // good, so the second result can only come from the missing file, not from a malformed URL.
    void deletedFileGivesNoAsset() {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(vuztest::fixture("photos/IMG_0001.JPG"), dir.filePath("a.jpg")));
        PhotoLibrary::setRootPath(dir.path());
        const QUrl url = PhotoLibrary::urlForRelativePath("a.jpg");
        auto before = lookUp(url);
        QVERIFY(before->wait());
        QVERIFY(before->asset);
        QVERIFY(QFile::remove(dir.filePath("a.jpg")));
        auto after = lookUp(url);
        QVERIFY(after->wait());
        QVERIFY(!after->asset);
    }

    // Refusal has to arrive through the error callback of either call, with a message and without
    // any group delivered first.
    void refusedAccessFailsBothCalls() {
        PhotoLibrary::setAccessDenied(true);
        auto groups = enumerate(GroupType::All);
        auto asset = lookUp(PhotoLibrary::urlForRelativePath("IMG_0001.JPG"));
        QVERIFY(groups->wait() && asset->wait());
        QVERIFY(groups->failed && asset->failed);
        QVERIFY(groups->groups.isEmpty());
        QVERIFY(!asset->error.isEmpty());
    }

    void rangedReadsAndPictures() {
        auto d = lookUp(PhotoLibrary::urlForRelativePath("Holiday/clip.mp4"));
        QVERIFY(d->wait());
        QVERIFY(d->asset);
        QCOMPARE(d->asset->type(), AssetType::Video);
        QFile file(vuztest::fixture("photos/Holiday/clip.mp4"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();

        QByteArray buffer(100, '\0');
        QString error;
        const auto& rep = d->asset->defaultRepresentation();
        // The arguments are the target, the offset and the length, and the result is the number of
        // bytes read. The target must have room for the full length, even where fewer bytes will
        // come.
        QCOMPARE(rep.getBytes(buffer.data(), 10, 100, &error), qint64(100));
        QCOMPARE(buffer, whole.mid(10, 100));
        // A read across the end is cut short: from five bytes before the end, 100 asked for give
        // 5. Starting exactly at the end gives 0, so a caller can read in a loop until nothing
        // comes.
        QCOMPARE(rep.getBytes(buffer.data(), whole.size() - 5, 100, &error), qint64(5));
        QCOMPARE(rep.getBytes(buffer.data(), whole.size(), 100, &error), qint64(0));

        // With no side given the thumbnail is a square of 150, for a video as well as for a photo.
        QCOMPARE(d->asset->thumbnail().size(), QSize(150, 150));
        auto photo = lookUp(PhotoLibrary::urlForRelativePath("Pets/cat.jpg"));
        QVERIFY(photo->wait());
        QCOMPARE(photo->asset->thumbnail().size(), QSize(150, 150));
        QCOMPARE(photo->asset->fullScreenImage().size(), QSize(48, 64));
    }

    // A thumbnail shows the picture as Qt's reader turns it for every EXIF
    // orientation, whether it comes from the camera's stored thumbnail (drawn
    // at half brightness here, to tell it apart) or from decoding the picture
    // at the size asked for; a stored one too small or of another shape is
    // passed over. The full-screen picture fits the screen the same way.
    void thumbnailsShowThePictureAsTurned_data() {
        // size and stored are the dimensions before turning; side is the edge of the square asked
        // for; fromStored tells which source the colours must betray.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("fromStored");
        for (int o = 1; o <= 8; ++o) {
            // 160 x 120 has the 4:3 shape of 400 x 300, and its shorter side of 120 covers the 99
            // asked for, so the stored thumbnail can serve.
            QTest::addRow("orientation %d, stored thumbnail", o)
                << QSize(400, 300) << o << QSize(160, 120) << 99 << true;
            QTest::addRow("orientation %d, none stored", o)
                << QSize(400, 300) << o << QSize() << 99 << false;
        }
        // The shape fits, but the shorter side of 60 would have to be enlarged to reach 99.
        QTest::newRow("stored one too small")
            << QSize(400, 300) << 1 << QSize(80, 60) << 99 << false;
        // 160 is large enough for 99, but a square cannot be the whole of a 4:3 picture.
        QTest::newRow("stored one of another shape")
            << QSize(400, 300) << 6 << QSize(160, 160) << 99 << false;
        QTest::newRow("camera size, stored thumbnail")
            << QSize(4000, 3000) << 6 << QSize(160, 120) << 99 << true;
        // The same file as in the row before. Only the side differs: 150 is more than the stored
        // 120, so the picture itself has to be decoded.
        QTest::newRow("camera size, larger than the stored thumbnail")
            << QSize(4000, 3000) << 6 << QSize(160, 120) << 150 << false;
    }
    void thumbnailsShowThePictureAsTurned() {
        QFETCH(QSize, size);
        QFETCH(int, orientation);
        QFETCH(QSize, stored);
        QFETCH(int, side);
        QFETCH(bool, fromStored);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.jpg");
        // A null image makes a file without a stored thumbnail.
        const QImage small = stored.isValid() ? vuztest::quarters(stored, 128) : QImage();
        QVERIFY(vuztest::writeFile(
            path, vuztest::cameraJpeg(vuztest::quarters(size), orientation, small)));
        // Qt's own reader, told to apply the orientation, is the reference for which colour
        // belongs in which corner. Orientation 6, for one, makes 400 x 300 into 300 x 400.
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage shown = reader.read();
        QVERIFY(!shown.isNull());
        const Asset asset = assetOf(path);

        const QImage thumbnail = asset.thumbnail(side);
        // The thumbnail is square although the picture is not, so sizes and pixels cannot be
        // compared with the reference; the colours of the four quarters can.
        QCOMPARE(thumbnail.size(), QSize(side, side));
        const QList<QColor> want = quarterColours(shown);
        const QList<QColor> got = quarterColours(thumbnail);
        for (int i = 0; i < 4; ++i) {
            const QColor expected = fromStored ? darker(want.at(i)) : want.at(i);
            QVERIFY2(near(got.at(i), expected),
                     qPrintable(QStringLiteral("quarter %1: %2, expected %3")
                                    .arg(i)
                                    .arg(got.at(i).name(), expected.name())));
        }

        const QImage full = asset.fullScreenImage();
        // Only a picture wider than the screen is scaled, keeping its shape; a narrower one keeps
        // its own size and is not enlarged. The width is taken after turning.
        QCOMPARE(full.size(),
                 shown.width() > Asset::kFullScreenWidth
                     ? shown.size().scaled(Asset::kFullScreenWidth, Asset::kFullScreenHeight,
                                           Qt::KeepAspectRatio)
                     : shown.size());
        // Compared with the full colours even in rows with a stored thumbnail: the full-screen
        // picture must come from the picture itself.
        const QList<QColor> fullColours = quarterColours(full);
        for (int i = 0; i < 4; ++i)
            QVERIFY(near(fullColours.at(i), want.at(i)));
    }

    // The first file opens with the JPEG start marker and then breaks off into text; the second
    // does not exist. Both give a null image, which leaves the choice of a placeholder to the
    // caller.
    void unreadablePicturesGiveNoThumbnail() {
        QTemporaryDir dir;
        QVERIFY(vuztest::writeFile(dir.filePath("junk.jpg"), "\xFF\xD8 not a picture"));
        QVERIFY(assetOf(dir.filePath("junk.jpg")).thumbnail(99).isNull());
        QVERIFY(assetOf(dir.filePath("gone.jpg")).thumbnail(99).isNull());
    }

    // The EXIF block comes with any picture: every offset and count is
    // checked, and what does not add up reads as absent.
    void exifBlocks_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("thumbnail");
        QTest::addColumn<int>("transformation");
        const QImage picture = vuztest::quarters(QSize(40, 30));
        const QImage small = vuztest::quarters(QSize(16, 12));
        // Orientation 6, little-endian and with a thumbnail. The damaged rows below each change
        // one place in it, so the rest of the block stays readable.
        const QByteArray good = vuztest::cameraJpeg(picture, 6, small);
        // The TIFF block starts after the start marker, the segment's marker
        // and length and "Exif\0\0"; its picture directory at 8.
        constexpr int tiff = 2 + 4 + 6;
        // Overwrites four bytes at a position counted from the start of the TIFF block, on a copy,
        // so the rows do not affect one another.
        const auto patched = [&good](int at, quint32 value) {
            QByteArray bytes = good;
            qToLittleEndian<quint32>(value, bytes.data() + tiff + at);
            return bytes;
        };
        const int rotate90 = int(QImageIOHandler::TransformationRotate90);
        const int none = int(QImageIOHandler::TransformationNone);
        QTest::newRow("little-endian") << good << true << rotate90;
        QTest::newRow("big-endian") << vuztest::cameraJpeg(picture, 8, small, true) << true
                                    << int(QImageIOHandler::TransformationRotate270);
        QTest::newRow("no EXIF block") << vuztest::encodeJpeg(picture, 90) << false << none;
        QTest::newRow("no JPEG") << QByteArray("GIF89a") + good << false << none;
        // Orientations run from 1 to 8. A 9 reads as no turning, but does not cost the thumbnail.
        QTest::newRow("unknown orientation")
            << vuztest::cameraJpeg(picture, 9, small) << true << none;
        // Of the 40 bytes, 28 belong to the TIFF block. The orientation entry at 10 to 21 is among
        // them, yet a block that does not fit whole counts as absent.
        QTest::newRow("head cut inside the block") << good.left(40) << false << none;
        // The first directory starts at 8 with its two-byte entry count, which becomes 65535. The
        // orientation sits in that directory, so it is lost along with the thumbnail.
        QTest::newRow("entry count past the end") << patched(8, 0xFFFF) << false << none;
        // The first directory has one entry of 12 bytes after its count, so the link to the next
        // one lies at 8 + 2 + 12 = 22. Set to 8 it leads back to the first directory. The
        // orientation has its own entry there and survives.
        QTest::newRow("thumbnail directory points back")
            << patched(8 + 2 + 12, 8) << false << rotate90;
        QTest::newRow("thumbnail directory past the end")
            << patched(8 + 2 + 12, 0xFFFFFFF0u) << false << rotate90;
        // The thumbnail's directory starts at 26, right after the four-byte link. An entry holds
        // its value 8 bytes in, so that of the second entry, the offset, is at 26 + 2 + 12 + 8 =
        // 48.
        QTest::newRow("thumbnail offset past the end")
            << patched(26 + 2 + 12 + 8, 0xFFFFFFF0u) << false << rotate90;
        // The length is the value of the third entry, at 26 + 2 + 24 + 8 = 60. Added to a valid
        // offset, it must not pass the end of the block.
        QTest::newRow("thumbnail length past the end")
            << patched(26 + 2 + 24 + 8, 0x7FFFFFFFu) << false << rotate90;
        QByteArray notJpeg = good;
        // Three entries (36 bytes) and the closing link (4) put the thumbnail's data at 26 + 2 +
        // 36 + 4 = 68. Changing its first byte spoils the JPEG start marker while every offset and
        // length stays valid.
        notJpeg[tiff + 26 + 2 + 36 + 4] = 'x';
        QTest::newRow("thumbnail is no JPEG") << notJpeg << false << rotate90;
    }
    void exifBlocks() {
        QFETCH(QByteArray, head);
        QFETCH(bool, thumbnail);
        QFETCH(int, transformation);
        const ExifThumbnail exif = ExifThumbnail::read(head);
        QCOMPARE(!exif.jpeg.isEmpty(), thumbnail);
        // The bytes are decoded too, so an offset that is slightly off cannot pass just by
        // yielding some data.
        if (thumbnail)
            QCOMPARE(QImage::fromData(exif.jpeg).size(), QSize(16, 12));
        QCOMPARE(int(exif.transformation), transformation);
    }

    // Grids get thumbnails through image views: never decoded on the main
    // thread, one decode for every view that waits, kept for the next time, a
    // reused view left with the asset it shows now, an unreadable picture
    // left at the placeholder without being read again.
    void thumbnailsForImageViews() {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.jpg"), b = dir.filePath("b.jpg");
        // The two pictures differ in shape, so their square thumbnails differ and the check on the
        // reused view can tell them apart.
        QVERIFY(vuztest::writeFile(a, vuztest::cameraJpeg(vuztest::quarters(QSize(4000, 3000)))));
        QVERIFY(vuztest::writeFile(b, vuztest::cameraJpeg(vuztest::quarters(QSize(300, 400)))));
        QVERIFY(vuztest::writeFile(dir.filePath("junk.jpg"), "not a picture"));
        const auto assetA = std::make_shared<Asset>(assetOf(a));
        const auto assetB = std::make_shared<Asset>(assetOf(b));
        const auto junk = std::make_shared<Asset>(assetOf(dir.filePath("junk.jpg")));
        QImage placeholder(1, 1, QImage::Format_RGB32);
        placeholder.fill(Qt::gray);

        ImageView first, second, reused, broken;
        AssetThumbnails::setImage(&first, assetA, 50, placeholder);
        AssetThumbnails::setImage(&second, assetA, 50, placeholder);
        AssetThumbnails::setImage(&reused, assetA, 50, placeholder);
        // The view is given another asset while the first thumbnail is still awaited. The late
        // result for the first must not land in it.
        AssetThumbnails::setImage(&reused, assetB, 50, placeholder);
        AssetThumbnails::setImage(&broken, junk, 50, placeholder);
        // The placeholder is there as soon as setImage() returns, as no thumbnail has been made
        // yet.
        for (ImageView* view : {&first, &second, &reused, &broken})
            QCOMPARE(view->image(), placeholder);
        // Five requests, but three thumbnails: the first asset at 50, wanted three times, the
        // second at 50 and the unreadable one. Waiting for the count to fall runs the event loop
        // meanwhile.
        QCOMPARE(AssetThumbnails::pendingCount(), 3);
        QTRY_COMPARE(AssetThumbnails::pendingCount(), 0);

        QCOMPARE(first.image().size(), QSize(50, 50));
        QCOMPARE(second.image(), first.image());
        QVERIFY(near(quarterColours(first.image()).first(), Qt::red));
        QCOMPARE(reused.image().size(), QSize(50, 50));
        QVERIFY(reused.image() != first.image());
        QCOMPARE(broken.image(), placeholder);

        // Kept: shown at once, even with the file gone; the unreadable one is not read again.
        QVERIFY(QFile::remove(a));
        ImageView later;
        AssetThumbnails::setImage(&later, assetA, 50, placeholder);
        QCOMPARE(later.image(), first.image());
        AssetThumbnails::setImage(&broken, junk, 50, placeholder);
        // Still zero directly after the call, so the earlier failure was remembered and no new
        // read was started.
        QCOMPARE(AssetThumbnails::pendingCount(), 0);
        // Another size is another thumbnail; no asset shows the placeholder.
        AssetThumbnails::setImage(&later, assetB, 80, placeholder);
        // The second asset is kept at 50 only; that one is not shown in its place while the 80 is
        // being made.
        QCOMPARE(later.image(), placeholder);
        QTRY_COMPARE(later.image().size(), QSize(80, 80));
        AssetThumbnails::setImage(&later, nullptr, 80, placeholder);
        QCOMPARE(later.image(), placeholder);
    }

    // A delivery held up inside a client's callback must not keep a lookup from being answered.
    // The first semaphore tells the test that the callback has been entered, the second holds it
    // there until the lookup is done.
    void lookupsGoOnWhileAnAlbumDeliveryWaits() {
        // Shared with the blocked delivery, which may still be leaving acquire()
        // when this test ends.
        auto entered = std::make_shared<QSemaphore>();
        auto release = std::make_shared<QSemaphore>();
        PhotoLibrary().enumerateGroups(
            GroupType::SavedPhotos,
            [entered, release](const AssetsGroupPtr& group, bool* stop) {
                // The closing call with a null group must not reach acquire(): the test releases
                // only once, so a second wait would never end.
                if (!group)
                    return;
                *stop = true;
                entered->release();
                release->acquire();
            },
            nullptr);
        // Only after this is the delivery known to be blocked; a lookup started sooner could be
        // answered before it and prove nothing.
        entered->acquire();
        auto d = lookUp(PhotoLibrary::urlForRelativePath("Pets/cat.jpg"));
        const bool answered = d->wait();
        // Let go before the checks. A failed check leaves the function, and the library would stay
        // blocked in the callback for the tests that follow.
        release->release();
        QVERIFY(answered);
        QVERIFY(d->asset);
    }

    // A root that does not exist is no error: the saved-photos group is still delivered, with
    // nothing in it, and there are no albums.
    void missingRootIsAnEmptyLibrary() {
        PhotoLibrary::setRootPath("/nonexistent/photos");
        auto d = enumerate(GroupType::All);
        QVERIFY(d->wait());
        QCOMPARE(d->groups.size(), 1);
        QCOMPARE(d->groups.first()->numberOfAssets(), 0);
    }
};

VUZ_TEST_MAIN(TestPhotoLibrary)
#include "tst_PhotoLibrary.moc"
