#include "support/TestMain.h"

#include "platform/PhotoLibrary.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <condition_variable>
#include <mutex>

using namespace platform;

namespace {

// Collects what the library delivers on its own thread.
struct Delivery {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool failed = false;
    bool onLibraryThread = true;
    bool offCallerThread = true;
    QString error;
    QList<AssetsGroupPtr> groups;
    AssetPtr asset;

    void finish() {
        std::lock_guard lock(mutex);
        done = true;
        cv.notify_all();
    }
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

std::shared_ptr<Delivery> enumerate(unsigned types) {
    auto d = std::make_shared<Delivery>();
    QThread* caller = QThread::currentThread();
    PhotoLibrary().enumerateGroups(
        types,
        [d, caller](const AssetsGroupPtr& group, bool*) {
            noteThread(*d, caller);
            if (group)
                d->groups.append(group);
            else
                d->finish();
        },
        [d](const QString& error) { d->fail(error); });
    return d;
}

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

QStringList names(const AssetsGroupPtr& group) {
    QStringList out;
    group->enumerateAssets(
        [&out](const AssetPtr& a, int, bool*) { out << a->defaultRepresentation().filename(); });
    return out;
}

AssetsGroupPtr groupNamed(const QList<AssetsGroupPtr>& groups, const QString& name) {
    for (const auto& g : groups)
        if (g->name() == name)
            return g;
    return nullptr;
}

} // namespace

class TestPhotoLibrary : public QObject {
    Q_OBJECT
private slots:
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
        QCOMPARE(d->groups.first()->type(), 16u);
        QCOMPARE(d->groups.at(1)->type(), GroupType::Album);

        // Hidden files and files that are no pictures or videos stay out.
        QCOMPARE(names(d->groups.first()),
                 QStringList({"beach.png", "clip.mp4", "IMG_0001.JPG", "cat.jpg"}));
        QCOMPARE(names(groupNamed(d->groups, "Holiday")), QStringList({"beach.png", "clip.mp4"}));
        QCOMPARE(groupNamed(d->groups, "Empty")->numberOfAssets(), 0);
    }

    // An album synced from a computer lies only in its album, not in the
    // saved-photos group.
    void syncedAlbumsStayOutOfSavedPhotos() {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("Synced"));
        QDir().mkpath(dir.filePath("Taken"));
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
        g->setAssetsFilter(AssetsFilter(filter));
        QCOMPARE(g->numberOfAssets(), int(expected.size()));
        QCOMPARE(names(g), expected);
    }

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

        const QUrl jpg = PhotoLibrary::urlForRelativePath("IMG_0001.JPG");
        QVERIFY(urls1.contains(jpg));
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
        QTest::newRow("hidden file") << PhotoLibrary::urlForRelativePath("Pets/.hidden.jpg");
        QTest::newRow("not a picture") << PhotoLibrary::urlForRelativePath("Pets/readme.txt");
    }
    void unknownUrlsGiveNoAsset() {
        QFETCH(QUrl, url);
        auto d = lookUp(url);
        QVERIFY(d->wait());
        QVERIFY(!d->failed);
        QVERIFY(!d->asset);
    }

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
        QCOMPARE(rep.getBytes(buffer.data(), 10, 100, &error), qint64(100));
        QCOMPARE(buffer, whole.mid(10, 100));
        QCOMPARE(rep.getBytes(buffer.data(), whole.size() - 5, 100, &error), qint64(5));
        QCOMPARE(rep.getBytes(buffer.data(), whole.size(), 100, &error), qint64(0));

        QCOMPARE(d->asset->thumbnail().size(), QSize(150, 150));
        auto photo = lookUp(PhotoLibrary::urlForRelativePath("Pets/cat.jpg"));
        QVERIFY(photo->wait());
        QCOMPARE(photo->asset->thumbnail().size(), QSize(150, 150));
        QCOMPARE(photo->asset->fullScreenImage().size(), QSize(48, 64));
    }

    void lookupsGoOnWhileAnAlbumDeliveryWaits() {
        // Shared with the blocked delivery, which may still be leaving acquire()
        // when this test ends.
        auto entered = std::make_shared<QSemaphore>();
        auto release = std::make_shared<QSemaphore>();
        PhotoLibrary().enumerateGroups(
            GroupType::SavedPhotos,
            [entered, release](const AssetsGroupPtr& group, bool* stop) {
                if (!group)
                    return;
                *stop = true;
                entered->release();
                release->acquire();
            },
            nullptr);
        entered->acquire();
        auto d = lookUp(PhotoLibrary::urlForRelativePath("Pets/cat.jpg"));
        const bool answered = d->wait();
        release->release();
        QVERIFY(answered);
        QVERIFY(d->asset);
    }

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
