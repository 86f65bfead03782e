// The photo screens over a phone's pictures: 500 camera-size JPEGs (4000 x
// 3000, each with the small thumbnail cameras store) in ten albums.
// - the photo upload picker over all 500, from its push to its first painted
//   frame (thumbnails follow from worker threads);
// - a tap on a photo, from the press to the next painted frame;
// - the backup album chooser, from its push until the frame that shows its
//   albums (the library reads its folders on its own thread meanwhile).
// Each beside the cost of decoding one whole picture, the work a thumbnail
// used to cost. Targets: 150 ms, 8 ms and 150 ms.

#include "BenchSummary.h"
#include "WidgetBenchMain.h"
#include "backup/KivAlbumBackupManager.h"
#include "backup/KivAlbumFolderVC.h"
#include "backup/KivAlbumGridLayout.h"
#include "backup/KivUploadPhotoSelectVC.h"
#include "core/WeLog.h"
#include "platform/PhotoLibrary.h"
#include "platform/ui/AssetThumbnails.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/CameraPictures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <mutex>
#include <unistd.h>

namespace {

constexpr int kAlbums = 10;
constexpr int kPerAlbum = 50;
constexpr int kDistinct = 4;
constexpr QSize kCameraSize(4000, 3000);

struct Figures {
    double fullDecodeMs = -1;
    double embeddedThumbMs = -1;
    double scaledThumbMs = -1;
    double pickerFirstFrameMs = -1;
    double pickerThumbnailsMs = -1;
    double tapMs = -1;
    double chooserFirstFrameMs = -1;
};
Figures g_figures;

class Library {
public:
    Library() {
        const QString pool = m_dir.filePath(QStringLiteral(".pool"));
        QDir().mkpath(pool);
        QStringList sources;
        for (int i = 0; i < kDistinct; ++i) {
            const QImage picture = vuztest::photoLike(kCameraSize, quint32(i + 1));
            const QImage small =
                picture.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QString path = pool + QStringLiteral("/%1.JPG").arg(i);
            vuztest::writeFile(path, vuztest::cameraJpeg(picture, 1, small));
            sources.append(path);
            if (i == 0) {
                // The same picture without a stored thumbnail, for the figure.
                m_bare = pool + QStringLiteral("/bare.JPG");
                vuztest::writeFile(m_bare, vuztest::cameraJpeg(picture));
            }
        }
        // Hard links: 500 names for four pictures' worth of disk.
        int n = 0;
        for (int a = 1; a <= kAlbums; ++a) {
            const QString album =
                m_dir.filePath(QStringLiteral("Album %1").arg(a, 2, 10, QLatin1Char('0')));
            QDir().mkpath(album);
            for (int i = 0; i < kPerAlbum; ++i, ++n) {
                const QString source = sources.at(n % kDistinct);
                const QString target =
                    album + QStringLiteral("/IMG_%1.JPG").arg(n, 4, 10, QLatin1Char('0'));
                if (::link(QFile::encodeName(source).constData(),
                           QFile::encodeName(target).constData()) != 0)
                    QFile::copy(source, target);
            }
        }
        m_first = sources.first();
        platform::PhotoLibrary::setRootPath(m_dir.path());
        m_roll = readRoll();
    }

    platform::AssetsGroupPtr roll() const { return m_roll; }
    QString firstPicture() const { return m_first; }
    QString barePicture() const { return m_bare; }

private:
    static platform::AssetsGroupPtr readRoll() {
        platform::AssetsGroupPtr roll;
        std::atomic<bool> done{false};
        std::mutex mutex;
        platform::PhotoLibrary().enumerateGroups(
            platform::GroupType::SavedPhotos,
            [&](const platform::AssetsGroupPtr& group, bool*) {
                std::lock_guard lock(mutex);
                if (group && !roll)
                    roll = group;
                if (!group)
                    done = true;
            },
            [&](const QString&) { done = true; });
        while (!done.load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::lock_guard lock(mutex);
        return roll;
    }

    QTemporaryDir m_dir;
    QString m_first;
    QString m_bare;
    platform::AssetsGroupPtr m_roll;
};

Library& library() {
    static Library lib;
    return lib;
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Lets every thumbnail asked for arrive; then the next opening starts cold.
void settleThumbnails(bool forget) {
    while (platform::AssetThumbnails::pendingCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (forget)
        platform::AssetThumbnails::clear();
}

struct Screen {
    platform::Window window;
    platform::NavigationController* nav =
        new platform::NavigationController(new platform::ViewController);
    QImage frame{QSize(320, 568), QImage::Format_ARGB32_Premultiplied};
    Screen() {
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        QCoreApplication::processEvents();
    }
    void paint() {
        QPainter p(&frame);
        window.render(&p);
    }
    KivUploadPhotoSelectVC* openPicker() {
        auto* picker = new KivUploadPhotoSelectVC;
        library().roll()->setAssetsFilter(platform::AssetsFilter::AllPhotos);
        picker->setGroup(library().roll());
        nav->pushViewController(picker, false);
        return picker;
    }
    void close() {
        nav->popToRootViewController(false);
        QCoreApplication::processEvents();
    }
};

// Time in ms of body, once per iteration, reported as the iteration's time.
template <typename Body> double timeIterations(benchmark::State& state, Body body) {
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const double ms = body();
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++runs;
    }
    return runs ? total / runs : -1;
}

void BM_DecodeOneFullPicture(benchmark::State& state) {
    const QString path = library().firstPicture();
    QSize size;
    // The fastest run: the cost itself, least disturbed by other work on the machine.
    double fastest = -1;
    timeIterations(state, [&] {
        QElapsedTimer timer;
        timer.start();
        QImageReader reader(path);
        size = reader.read().size();
        const double ms = msSince(timer);
        fastest = fastest < 0 ? ms : std::min(fastest, ms);
        return ms;
    });
    g_figures.fullDecodeMs = fastest;
    if (size != kCameraSize)
        state.SkipWithError("the picture was not read");
}

void thumbnailCost(benchmark::State& state, const QString& path, double& figure) {
    const platform::Asset asset(QStringLiteral("X"), path, QStringLiteral("x.JPG"),
                                platform::AssetType::Photo, 0, QDateTime());
    const int side = KivAlbumGridLayout::photoThumbSide(320);
    figure = timeIterations(state, [&] {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(asset.thumbnail(side));
        return msSince(timer);
    });
}

void BM_ThumbnailFromStoredThumbnail(benchmark::State& state) {
    thumbnailCost(state, library().firstPicture(), g_figures.embeddedThumbMs);
}

void BM_ThumbnailDecodedScaled(benchmark::State& state) {
    thumbnailCost(state, library().barePicture(), g_figures.scaledThumbMs);
}

void BM_PhotoPickerFirstFrame(benchmark::State& state) {
    Screen screen;
    double thumbnails = 0;
    int runs = 0;
    settleThumbnails(true);
    g_figures.pickerFirstFrameMs = timeIterations(state, [&] {
        QElapsedTimer timer;
        timer.start();
        auto* picker = screen.openPicker();
        screen.paint();
        const double ms = msSince(timer);
        settleThumbnails(false);
        thumbnails += msSince(timer);
        ++runs;
        if (picker->arrayAsset().size() != kAlbums * kPerAlbum)
            state.SkipWithError("the picker does not hold every photo");
        screen.close();
        settleThumbnails(true);
        return ms;
    });
    g_figures.pickerThumbnailsMs = runs ? thumbnails / runs : -1;
    state.counters["thumbnails_shown_ms"] = g_figures.pickerThumbnailsMs;
}

void BM_PhotoPickerTap(benchmark::State& state) {
    Screen screen;
    auto* picker = screen.openPicker();
    screen.paint();
    settleThumbnails(false);
    const QList<platform::CollectionViewCell*> cells =
        picker->albumPhotoCollectionView()->visibleCells();
    int next = 0;
    g_figures.tapMs = timeIterations(state, [&] {
        auto* cell = static_cast<KivUploadPhotoViewCell*>(cells.at(next++ % cells.size()));
        QElapsedTimer timer;
        timer.start();
        cell->onCellPress();
        screen.paint();
        return msSince(timer);
    });
    screen.close();
}

void BM_AlbumChooserFirstFrame(benchmark::State& state) {
    KivAlbumBackupManager::shared().repeatingTimer()->stop();
    Screen screen;
    settleThumbnails(true);
    g_figures.chooserFirstFrameMs = timeIterations(state, [&] {
        QElapsedTimer timer;
        timer.start();
        auto* chooser = new KivAlbumFolderVC;
        screen.nav->pushViewController(chooser, false);
        while (!chooser->isEnumerationDone())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        screen.paint();
        const double ms = msSince(timer);
        if (chooser->arrayGroup().size() != kAlbums + 1)
            state.SkipWithError("the chooser does not hold every album");
        settleThumbnails(false);
        screen.close();
        settleThumbnails(true);
        return ms;
    });
}

void summarise() {
    const Figures& f = g_figures;
    const auto line = [&f](const char* name, double ms, double target) {
        if (ms < 0)
            return;
        const QByteArray value = f.fullDecodeMs > 0
                                     ? QStringLiteral("%1 ms (%2 x one full decode of %3 ms)")
                                           .arg(ms, 0, 'f', 2)
                                           .arg(ms / f.fullDecodeMs, 0, 'f', 3)
                                           .arg(f.fullDecodeMs, 0, 'f', 1)
                                           .toUtf8()
                                     : QByteArray::number(ms, 'f', 2) + " ms";
        const QByteArray goal = "<= " + QByteArray::number(target, 'f', 0) + " ms";
        benchsummary::figure(name, value.constData(), goal.constData(), ms <= target);
    };
    line("photo picker, 500 photos: first frame", f.pickerFirstFrameMs, 150);
    line("photo picker: tap to next frame", f.tapMs, 8);
    line("album chooser, 10 albums: first frame", f.chooserFirstFrameMs, 150);
    std::printf("one full decode (fastest of its runs) %.1f ms; a thumbnail from the stored "
                "thumbnail %.2f ms, "
                "decoded scaled %.1f ms; every shown thumbnail in place %.1f ms after opening\n",
                f.fullDecodeMs, f.embeddedThumbMs, f.scaledThumbMs, f.pickerThumbnailsMs);
}

} // namespace

BENCHMARK(BM_DecodeOneFullPicture)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailFromStoredThumbnail)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailDecodedScaled)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoPickerFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoPickerTap)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlbumChooserFirstFrame)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("VUZ_HOME"))
        qputenv("VUZ_HOME", home.path().toUtf8());
    // The cells log their check boxes; the lines cost their formatting here,
    // not a console's printing.
    WeLog::setSink([](const QString&) {});
    const int status = runWidgetBenchmarks(argc, argv);
    summarise();
    return status;
}
