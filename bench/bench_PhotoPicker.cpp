// The photo screens over a phone's pictures: 500 camera-size JPEGs (4000 x
// 3000) in ten albums, each a file of its own; every other one carries the
// small thumbnail cameras store, the rest only the picture. Before each
// opening every file leaves the page cache, as pictures taken days ago have.
// - the photo upload picker over all 500, from its push until every cell on
//   screen shows its photo's thumbnail, painted (its first frame, grey
//   squares and all, is printed beside it);
// - a tap on a photo: a press and a release handed to the window, as a finger
//   gives them (the window finds the cell), to the next painted frame;
// - the backup album chooser, from its push until the frame that shows its
//   albums (the library reads its folders on its own thread meanwhile).
// Each beside the cost of decoding one whole picture. Targets: 250 ms, 8 ms
// and 150 ms.

#include "BenchSummary.h"
#include "WidgetBenchMain.h"
#include "backup/KivAlbumBackupManager.h"
#include "backup/KivAlbumFolderVC.h"
#include "backup/KivAlbumGridLayout.h"
#include "backup/KivUploadPhotoSelectVC.h"
#include "core/WeLog.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/AssetThumbnails.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/CameraPictures.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtMath>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The two counts give 500 files. The picker's check expects their product, and the chooser's check
// expects kAlbums + 1 groups.
constexpr int kAlbums = 10;
constexpr int kPerAlbum = 50;
// Pictures drawn; the files are copies of them, each made a file of its own
// by a comment naming it. Even ones carry a stored thumbnail.
constexpr int kKinds = 8;
constexpr QSize kCameraSize(4000, 3000);

// Results the benchmarks leave for summarise(). A time of -1 means not measured, as when a filter
// leaves a benchmark out, and summarise() prints no target line for it.
struct Figures {
    double fullDecodeMs = -1;
    double embeddedThumbMs = -1;
    double scaledThumbMs = -1;
    double pickerFirstFrameMs = -1;
    double pickerThumbnailsMs = -1;
    double tapMs = -1;
    double chooserFirstFrameMs = -1;
    int visibleCells = 0;
    double residentAfterDrop = -1;
    double libraryMiB = 0;
};
Figures g_figures;

// A JPEG with a comment segment right after its start marker.
QByteArray withComment(const QByteArray& jpeg, const QByteArray& text) {
    // The length field of a JPEG segment counts its own two bytes but not the marker, high byte
    // first. A name such as IMG_0000.JPG has 12 characters, so the length is 14, written as 00 0E.
    const int length = int(text.size()) + 2;
    QByteArray segment("\xFF\xFE");
    segment.append(char(length >> 8));
    segment.append(char(length & 0xFF));
    // The first two bytes are the start marker, which must stay in front. The picture data follows
    // unchanged, so copies of one drawn picture differ in their bytes but decode alike.
    return jpeg.left(2) + segment + text + jpeg.mid(2);
}

// Written through to the disk, so that the page cache can let it go.
bool writeDurably(const QString& path, const QByteArray& bytes) {
    // The order matters: flush() hands Qt's buffer to the system, and fsync() then makes the pages
    // clean. Dirty pages are not dropped by POSIX_FADV_DONTNEED, so without the sync
    // leavePageCache() could leave them in memory.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
           ::fsync(file.handle()) == 0;
}

// The share of the file's pages in memory now.
double residentShare(const QString& path) {
    // Maps the file without touching its bytes, since reading them would load the very pages being
    // counted, and asks mincore() which are resident. The result runs from 0 to 1, or is -1 when
    // the file cannot be opened, mapped or queried.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    double share = -1;
    // A mapping of length zero is an error, so an empty file takes the same path as a failed map.
    void* map = size > 0 ? ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (map != MAP_FAILED) {
        const long page = ::sysconf(_SC_PAGESIZE);
        // Rounds up, as mincore() fills one byte for each page begun: 10000 bytes with 4096-byte
        // pages make 3.
        const size_t pages = size_t((size + page - 1) / page);
        std::vector<unsigned char> in(pages);
        // The lowest bit of each byte tells whether the page is resident; the other bits are
        // masked off because their meaning is not fixed.
        if (::mincore(map, size_t(size), in.data()) == 0)
            share =
                double(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; })) /
                double(pages);
        ::munmap(map, size_t(size));
    }
    ::close(fd);
    return share;
}

// The picture library on disk, in a temporary folder that goes when the object does. The
// constructor writes the files, points PhotoLibrary at the folder and reads the group that the
// picker is later opened with.
class Library {
public:
    Library() {
        const QString pool = m_dir.filePath(QStringLiteral(".pool"));
        QDir().mkpath(pool);
        QList<QByteArray> kinds;
        // Draws and encodes eight pictures instead of 500, as both are slow at this size. Even
        // kinds get a stored thumbnail of 160 x 120, the same 4:3 shape as the picture, so
        // ignoring the aspect ratio distorts nothing.
        for (int i = 0; i < kKinds; ++i) {
            const QImage picture = vuztest::photoLike(kCameraSize, quint32(i + 1));
            const bool stored = i % 2 == 0;
            const QImage small =
                stored ? picture.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       : QImage();
            kinds.append(vuztest::cameraJpeg(picture, 1, small));
        }
        // Outside the library's albums, for the costs of one picture.
        m_first = pool + QStringLiteral("/stored.JPG");
        m_bare = pool + QStringLiteral("/bare.JPG");
        // Kind 0 carries a stored thumbnail and kind 1 does not, which gives the two thumbnail
        // benchmarks one file of each sort.
        vuztest::writeFile(m_first, kinds.at(0));
        vuztest::writeFile(m_bare, kinds.at(1));
        qint64 bytes = 0;
        int n = 0;
        for (int a = 1; a <= kAlbums; ++a) {
            const QString album =
                m_dir.filePath(QStringLiteral("Album %1").arg(a, 2, 10, QLatin1Char('0')));
            QDir().mkpath(album);
            // n runs on across the albums, so names are unique in the whole library: the third
            // album starts at n = 100 with IMG_0100.JPG. As kKinds is even, n % kKinds keeps the
            // parity of n, and every other file has a stored thumbnail: n = 13 takes kind 5,
            // without one.
            for (int i = 0; i < kPerAlbum; ++i, ++n) {
                const QString name = QStringLiteral("IMG_%1.JPG").arg(n, 4, 10, QLatin1Char('0'));
                const QByteArray file = withComment(kinds.at(n % kKinds), name.toLatin1());
                const QString path = album + QLatin1Char('/') + name;
                if (!writeDurably(path, file))
                    std::fprintf(stderr, "bench_PhotoPicker: cannot write %s\n", qPrintable(path));
                m_files.append(path);
                bytes += file.size();
            }
        }
        g_figures.libraryMiB = double(bytes) / (1024.0 * 1024.0);
        // The root must be set after the files exist and before readRoll(), which enumerates what
        // lies under it.
        platform::PhotoLibrary::setRootPath(m_dir.path());
        m_roll = readRoll();
    }

    platform::AssetsGroupPtr roll() const { return m_roll; }
    QString firstPicture() const { return m_first; }
    QString barePicture() const { return m_bare; }

    // Every picture of the library out of the page cache.
    void leavePageCache() const {
        // The call is advice to the kernel, so the outcome is measured below instead of assumed. A
        // file that cannot be opened is passed over.
        for (const QString& path : m_files) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
        // Measured on the first file after the first drop; once a share has been stored, later
        // calls skip it.
        if (g_figures.residentAfterDrop < 0 && !m_files.isEmpty())
            g_figures.residentAfterDrop = residentShare(m_files.first());
    }

private:
    // Turns the callback-driven enumeration into a plain call. The callbacks hold references to
    // the locals here, so the function must not return before one of them sets done.
    static platform::AssetsGroupPtr readRoll() {
        platform::AssetsGroupPtr roll;
        std::atomic<bool> done{false};
        std::mutex mutex;
        platform::PhotoLibrary().enumerateGroups(
            platform::GroupType::SavedPhotos,
            [&](const platform::AssetsGroupPtr& group, bool*) {
                // The lock and the atomic flag allow the callbacks to run on another thread than
                // the waiting loop. The first group is kept, and a null group marks the end.
                std::lock_guard lock(mutex);
                if (group && !roll)
                    roll = group;
                if (!group)
                    done = true;
            },
            [&](const QString&) { done = true; });
        while (!done.load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The callback that ends the enumeration sets done while holding the lock. Taking it here
        // waits until that callback has let go, before roll is read and the mutex destroyed.
        std::lock_guard lock(mutex);
        return roll;
    }

    QTemporaryDir m_dir;
    QString m_first;
    QString m_bare;
    QStringList m_files;
    platform::AssetsGroupPtr m_roll;
};

// Built at the first call, which writes all the files and takes long. The callers make that first
// call before they start their timers.
Library& library() {
    static Library lib;
    return lib;
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Lets every thumbnail asked for arrive; then the next opening starts cold.
void settleThumbnails(bool forget) {
    // Thumbnails are delivered through the event loop, so a plain wait would never see the count
    // fall.
    while (platform::AssetThumbnails::pendingCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Cleared after nothing is pending, or a late arrival could put a thumbnail back and make the
    // next opening partly warm.
    if (forget)
        platform::AssetThumbnails::clear();
}

// A window with a navigation stack over an empty root controller, which close() returns to. One
// Screen serves all iterations of a benchmark, so showing the window is not part of any measured
// time.
struct Screen {
    platform::Window window;
    platform::NavigationController* nav =
        new platform::NavigationController(new platform::ViewController);
    QImage frame{QSize(320, 568), QImage::Format_ARGB32_Premultiplied};
    Screen() {
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        // Handles the events of showing the window now, so that they do not fall into the first
        // measurement.
        QCoreApplication::processEvents();
    }
    void paint() {
        QPainter p(&frame);
        window.render(&p);
    }
    KivUploadPhotoSelectVC* openPicker() {
        auto* picker = new KivUploadPhotoSelectVC;
        // The group object is shared by all openings, so its filter is set again before each
        // picker takes it.
        library().roll()->setAssetsFilter(platform::AssetsFilter::AllPhotos);
        picker->setGroup(library().roll());
        nav->pushViewController(picker, false);
        return picker;
    }
    void close() {
        nav->popToRootViewController(false);
        // Runs what the pop left queued, before the next iteration starts its timer.
        QCoreApplication::processEvents();
    }
};

// Time in ms of body, once per iteration, reported as the iteration's time.
template <typename Body> double timeIterations(benchmark::State& state, Body body) {
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const double ms = body();
        // The benchmark library wants seconds: a body returning 42 ms is recorded as 0.042.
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
    // The returned mean is dropped here, as the summary compares against the fastest run. Creating
    // the reader is timed along with the decoding.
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
    // A failed read gives a null image, whose size cannot equal the camera's, so an unread file is
    // not reported as a very fast decode.
    if (size != kCameraSize)
        state.SkipWithError("the picture was not read");
}

// Calls the asset directly instead of going through AssetThumbnails, at the side length the
// picker's cells use for a 320-point width. The mean goes into whichever figure the caller passes.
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

// Every cell on screen shows its photo's thumbnail (a square of the cell's
// pixels), not the grey placeholder.
bool thumbnailsShown(KivUploadPhotoSelectVC* picker) {
    // An empty list must count as not shown: all_of is true for no elements, and the wait would
    // end before the grid had laid out its cells.
    const QList<platform::CollectionViewCell*> cells =
        picker->albumPhotoCollectionView()->visibleCells();
    return !cells.isEmpty() && std::all_of(cells.begin(), cells.end(), [](auto* c) {
        const platform::ImageView* view = static_cast<KivUploadPhotoViewCell*>(c)->thumbImgView();
        // The side is in points and the image in pixels, rounded up: a side of 79 at a pixel ratio
        // of 1.5 gives 118.5, so 119. The cast relies on the picker's grid holding no other cell
        // type.
        const int side = qCeil(KivAlbumGridLayout::photoThumbSide(320) * view->devicePixelRatioF());
        return view->image().size() == QSize(side, side);
    });
}

void BM_PhotoPickerThumbnails(benchmark::State& state) {
    Screen screen;
    double firstFrames = 0;
    int runs = 0;
    // Starts without cached thumbnails; the end of each iteration restores that state for the next
    // one.
    settleThumbnails(true);
    g_figures.pickerThumbnailsMs = timeIterations(state, [&] {
        // Before the timer starts, so that opening and advising on 500 files is not counted.
        library().leavePageCache();
        QElapsedTimer timer;
        timer.start();
        auto* picker = screen.openPicker();
        screen.paint();
        // One timer serves both figures: the first frame is an intermediate reading, and the time
        // to the thumbnails includes it.
        firstFrames += msSince(timer);
        ++runs;
        // Ends the wait after 30 seconds if a thumbnail never arrives; the check below then
        // reports the failure.
        const QDeadlineTimer deadline(30000);
        while (!thumbnailsShown(picker) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Arrival is not yet display: this second paint puts the thumbnails into the frame, and
        // the time is read after it.
        screen.paint();
        const double ms = msSince(timer);
        if (!thumbnailsShown(picker))
            state.SkipWithError("a cell on screen never showed its thumbnail");
        if (picker->arrayAsset().size() != kAlbums * kPerAlbum)
            state.SkipWithError("the picker does not hold every photo");
        g_figures.visibleCells = int(picker->albumPhotoCollectionView()->visibleCells().size());
        // The picker goes first, then the requests still open are drained and the cache cleared.
        // All of it comes after the time was read.
        screen.close();
        settleThumbnails(true);
        return ms;
    });
    g_figures.pickerFirstFrameMs = runs ? firstFrames / runs : -1;
    state.counters["first_frame_ms"] = g_figures.pickerFirstFrameMs;
}

// Notes the first paint of a widget of the window after a mouse release
// reached the window.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget* window)
        : m_window(window) {
        // Installed on the application because two kinds of object must be watched: the native
        // window for the release and the widgets inside it for the paint. The destructor takes it
        // off again.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FrameWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    // Call before posting a tap; otherwise the flags of the previous one would end the wait at
    // once.
    void arm() {
        m_released = false;
        m_painted = false;
    }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A paint counts after the release, so one caused by the press alone does not end the
        // measurement. The filter sees a paint just before its delivery, but the painting is done
        // by the time processEvents() returns to the waiting loop.
        if (event->type() == QEvent::MouseButtonRelease && watched == m_window->windowHandle())
            m_released = true;
        else if (m_released && event->type() == QEvent::Paint && watched->isWidgetType() &&
                 static_cast<QWidget*>(watched)->window() == m_window)
            m_painted = true;
        // Watches without consuming: the events go on to their receivers.
        return false;
    }

private:
    QWidget* m_window;
    bool m_released = false;
    bool m_painted = false;
};

void BM_PhotoPickerTap(benchmark::State& state) {
    Screen screen;
    auto* picker = screen.openPicker();
    screen.paint();
    while (!thumbnailsShown(picker))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Waits for outstanding thumbnails but keeps them, so that late arrivals cause no paint that
    // could be taken for a tap's.
    settleThumbnails(false);
    QWindow* window = screen.window.windowHandle();
    platform::CollectionView* grid = picker->albumPhotoCollectionView();
    // The middle of each cell wholly on screen, in the window's points.
    QList<QPoint> taps;
    for (platform::CollectionViewCell* cell : grid->visibleCells()) {
        const QRect area(cell->mapTo(&screen.window, QPoint(0, 0)), cell->size());
        // A cell cut off by the grid's edge is left out, as its middle may lie outside the grid,
        // where a tap would miss it.
        if (QRect(grid->mapTo(&screen.window, QPoint(0, 0)), grid->size()).contains(area))
            taps.append(area.center());
    }
    if (!window || taps.isEmpty()) {
        state.SkipWithError("no cell to tap");
        return;
    }
    // Counts the selected photos. Comparing the count before and after a tap shows whether it
    // reached a cell.
    const auto marked = [picker] {
        return std::count_if(picker->arrayAsset().begin(), picker->arrayAsset().end(),
                             [](const KivAssetEntityPtr& e) { return e->isSelect; });
    };
    FrameWatch watch(&screen.window);
    int next = 0;
    qsizetype marks = marked();
    g_figures.tapMs = timeIterations(state, [&] {
        // Goes round the cells. With 20 of them, tap 21 returns to the first cell and takes its
        // mark off again, so the check below asks for a changed count, not a higher one.
        const QPoint at = taps.at(next++ % taps.size());
        const QPointF global = window->mapToGlobal(QPointF(at));
        watch.arm();
        QElapsedTimer timer;
        timer.start();
        // Posted to the native window, so that finding the widget under the point is part of the
        // measured path. The event queue takes ownership of both events. Both are queued before
        // the loop runs, and the release reports no button held, as that is the state after it.
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                            Qt::LeftButton, Qt::LeftButton,
                                                            Qt::NoModifier));
        QCoreApplication::postEvent(window,
                                    new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        const QDeadlineTimer deadline(5000);
        while (!watch.painted() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double ms = msSince(timer);
        const qsizetype now = marked();
        // Both are required: a paint alone may have another cause, and a changed mark alone may
        // not have reached the screen. The count is taken after the time was read.
        if (!watch.painted() || now == marks)
            state.SkipWithError("the tap changed nothing on screen");
        marks = now;
        return ms;
    });
    screen.close();
}

void BM_AlbumChooserFirstFrame(benchmark::State& state) {
    // Keeps the backup manager's periodic work from running in the middle of a measured opening.
    KivAlbumBackupManager::shared().repeatingTimer()->stop();
    Screen screen;
    settleThumbnails(true);
    g_figures.chooserFirstFrameMs = timeIterations(state, [&] {
        QElapsedTimer timer;
        timer.start();
        auto* chooser = new KivAlbumFolderVC;
        screen.nav->pushViewController(chooser, false);
        // Painting waits for the end of the enumeration, as an earlier frame would not show all
        // the albums.
        while (!chooser->isEnumerationDone())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        screen.paint();
        const double ms = msSince(timer);
        if (chooser->arrayGroup().size() != kAlbums + 1)
            state.SkipWithError("the chooser does not hold every album");
        // Three steps, all untimed: let the thumbnails the chooser asked for arrive while it still
        // exists, close it, then drain what is left and clear the cache for the next opening.
        settleThumbnails(false);
        screen.close();
        settleThumbnails(true);
        return ms;
    });
}

// Needs the benchmarks to have finished, as it reads what they stored in g_figures.
void summarise() {
    const Figures& f = g_figures;
    const auto line = [&f](const char* name, double ms, double target) {
        if (ms < 0)
            return;
        // The ratio sets the figure apart from the machine's speed: 12 ms against a full decode of
        // 60 ms prints as 12.00 ms (0.200 x one full decode of 60.0 ms). Without a decode figure
        // the time stands alone.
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
    line("photo picker, 500 cold photos: thumbnails on screen", f.pickerThumbnailsMs, 250);
    line("photo picker: tap to next frame", f.tapMs, 8);
    line("album chooser, 10 albums: first frame", f.chooserFirstFrameMs, 150);
    std::printf("%d files, %.0f MiB, %.0f %% of a file's pages left in memory after the drop; "
                "one full decode (fastest of its runs) %.1f ms; a thumbnail from the stored "
                "thumbnail %.2f ms, decoded scaled %.1f ms (both from the page cache); the "
                "picker's first frame %.1f ms after its push, all %d cells on screen with their "
                "thumbnails %.1f ms after\n",
                kAlbums * kPerAlbum, f.libraryMiB, f.residentAfterDrop * 100, f.fullDecodeMs,
                f.embeddedThumbMs, f.scaledThumbMs, f.pickerFirstFrameMs, f.visibleCells,
                f.pickerThumbnailsMs);
}

} // namespace

// Manual time is required because timeIterations() reports through SetIterationTime(). The fixed
// count keeps the library from choosing one itself, which would repeat the slow setup while it
// searched.
BENCHMARK(BM_DecodeOneFullPicture)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailFromStoredThumbnail)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailDecodedScaled)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoPickerThumbnails)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
// Taps are short, so many more of them are averaged than openings.
BENCHMARK(BM_PhotoPickerTap)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlbumChooserFirstFrame)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Declared first so that the folder outlasts the benchmarks and the summary. A VUZ_HOME set by
    // the caller is kept; otherwise it must be set before any app code looks for its home.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("VUZ_HOME"))
        qputenv("VUZ_HOME", home.path().toUtf8());
    // The cells log their check boxes; the lines cost their formatting here,
    // not a console's printing.
    WeLog::setSink([](const QString&) {});
    // No summary callback is passed, unlike in benchmarks that read the library's runs: the
    // figures here come from g_figures. The status is fixed before summarise(), so a missed target
    // does not change it.
    const int status = runWidgetBenchmarks(argc, argv);
    summarise();
    return status;
}
