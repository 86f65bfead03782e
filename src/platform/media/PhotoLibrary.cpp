/*
 * Presents a folder tree of pictures and videos as a phone's asset library. Group listings and
 * lookups by address are queued to two separate threads, and the caller's blocks run there, not on
 * the calling thread. Each thread scans the tree into an index of its own, which maps ids made
 * from relative paths back to files; an asset's address carries such an id, and a lookup reverses
 * it. Settings are shared between threads under a mutex, the denial flag as an atomic. Image
 * decoding, by contrast, happens on whichever thread asks for it.
 */
#include "platform/media/PhotoLibrary.h"

#include "platform/media/ExifThumbnail.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QUrlQuery>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#endif

namespace platform {

namespace {

const QString kScheme = QStringLiteral("assets-library");
const QString kHost = QStringLiteral("asset");
const QString kDeniedText =
    QStringLiteral("The user has denied the application access to their media.");
// Ids are name-based UUIDs of the relative path, so a file keeps its id across
// runs and rescans.
const QUuid kIdNamespace = QUuid(QStringLiteral("{6b1f5a8e-32c4-4d0a-9a57-0f1e8c2d7b31}"));

// One mutex guards the three values. A set rootOverride wins over the environment, and a set
// savedPhotosNameSource wins over savedPhotosName.
struct Settings {
    std::mutex mutex;
    QString rootOverride;
    QString savedPhotosName = QStringLiteral("Camera Roll");
    std::function<QString()> savedPhotosNameSource;
};

Settings& settings() {
    static Settings s;
    return s;
}

// Read when a queued job runs, not when it is posted, so a change made in between still decides
// that job's outcome.
std::atomic<bool> g_denied{false};

// The library answers on threads of its own, stopped when the application
// object goes away: albums on one, asset lookups on another, so that an album
// delivery that waits for the main thread never holds up a lookup the main
// thread is waiting for.
class LibraryThreads {
public:
    // The values index m_threads and m_workers.
    enum Lane { Groups = 0, Lookups = 1 };

    // The object is never deleted, so its mutex stays usable for calls made while other statics
    // are being destroyed.
    static LibraryThreads& instance() {
        static LibraryThreads* self = new LibraryThreads;
        return *self;
    }

    // Queues fn on the lane's thread, which is started on first use; jobs of one lane run one
    // after another in the order posted. Once stopped, or without an application object, fn is
    // dropped, so its blocks are never called.
    void post(Lane lane, std::function<void()> fn) {
        std::lock_guard lock(m_mutex);
        if (m_stopped || !QCoreApplication::instance())
            return;
        if (!m_threads[lane]) {
            auto* thread = new QThread;
            thread->setObjectName(lane == Groups ? QStringLiteral("PhotoLibrary")
                                                 : QStringLiteral("PhotoLibraryLookups"));
            auto* worker = new QObject;
            // A queued call runs on the thread its receiver lives in. The QThread object itself
            // belongs to the thread that created it and could not serve as the receiver.
            worker->moveToThread(thread);
            QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
            thread->start();
            m_threads[lane] = thread;
            m_workers[lane] = worker;
            if (!m_postRoutineAdded) {
                // Registered once for both lanes, since the routine stops whichever threads exist.
                qAddPostRoutine(&LibraryThreads::stopAtExit);
                m_postRoutineAdded = true;
            }
        }
        // Still under the lock, so stopAtExit cannot clear the worker between the check above and
        // this call.
        QMetaObject::invokeMethod(m_workers[lane], std::move(fn), Qt::QueuedConnection);
    }

    bool isCurrent() {
        std::lock_guard lock(m_mutex);
        QThread* current = QThread::currentThread();
        return (m_threads[Groups] && current == m_threads[Groups]) ||
               (m_threads[Lookups] && current == m_threads[Lookups]);
    }

private:
    // Takes the pointers under the lock but waits without it: a job still running may call post or
    // isCurrent, which need the same mutex, and waiting with it held would deadlock.
    static void stopAtExit() {
        LibraryThreads& self = instance();
        QThread* threads[2] = {nullptr, nullptr};
        {
            std::lock_guard lock(self.m_mutex);
            self.m_stopped = true;
            for (int i = 0; i < 2; ++i) {
                threads[i] = self.m_threads[i];
                self.m_threads[i] = nullptr;
                self.m_workers[i] = nullptr;
            }
        }
        for (QThread* thread : threads) {
            if (!thread)
                continue;
            thread->quit();
            // Deleting a QThread that is still running aborts the program, so the wait has to come
            // first.
            thread->wait();
            delete thread;
        }
    }

    std::mutex m_mutex;
    QThread* m_threads[2] = {nullptr, nullptr};
    QObject* m_workers[2] = {nullptr, nullptr};
    bool m_stopped = false;
    bool m_postRoutineAdded = false;
};

// One dotted component hides the whole path: Trip/.trash/a.jpg is hidden, Trip.2/a.jpg is not. The
// path is relative, so a dot in the root's own name does not count.
bool isHiddenPath(const QString& relativePath) {
    const auto parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(),
                       [](const QString& p) { return p.startsWith(QLatin1Char('.')); });
}

// Upper case is part of the format, as lookUp raises the id it is given before comparing. The id
// depends on the relative path alone: moving the whole root keeps it, renaming a file or its
// folder changes it.
QString idForRelativePath(const QString& relativePath) {
    return QUuid::createUuidV5(kIdNamespace, relativePath).toString(QUuid::WithoutBraces).toUpper();
}

QString extensionOf(const QString& fileName) {
    return QFileInfo(fileName).suffix().toUpper();
}

AssetPtr makeAsset(const QString& root, const QString& relativePath) {
    const QFileInfo info(root + QLatin1Char('/') + relativePath);
    // The file may have gone since the scan; callers have to expect null.
    if (!info.isFile())
        return nullptr;
    const AssetType type =
        PhotoLibrary::isVideoFile(info.fileName()) ? AssetType::Video : AssetType::Photo;
    return std::make_shared<Asset>(idForRelativePath(relativePath), info.absoluteFilePath(),
                                   relativePath, type, quint64(info.size()), info.lastModified());
}

// The tree as last read; lives on the library thread only.
struct Index {
    // The root of the last scan, which lookUp compares with the current one to notice a change.
    QString root;
    QList<QString> relativePaths; // sorted
    // Name-based ids cannot be turned back into paths, so the way back has to be stored.
    QHash<QString, QString> pathById;

    // Clears the old entries before the root is checked, so that a missing or empty root leaves an
    // empty index instead of paths from the previous one.
    void rescan(const QString& newRoot) {
        root = newRoot;
        relativePaths.clear();
        pathById.clear();
        if (root.isEmpty() || !QFileInfo(root).isDir())
            return;
        const QDir rootDir(root);
        QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = rootDir.relativeFilePath(path);
            if (isHiddenPath(rel))
                continue;
            const QString name = QFileInfo(path).fileName();
            if (!PhotoLibrary::isPhotoFile(name) && !PhotoLibrary::isVideoFile(name))
                continue;
            relativePaths.append(rel);
        }
        // The iterator promises no order. Sorting by character code gives a repeatable one, in
        // which 10.jpg comes before 2.jpg and B.jpg before a.jpg.
        std::sort(relativePaths.begin(), relativePaths.end());
        for (const QString& rel : relativePaths)
            pathById.insert(idForRelativePath(rel), rel);
    }
};

// Each thread gets its own copy, which is why the index needs no lock. A rescan for a group
// listing therefore does not refresh the index that lookups use.
Index& index() {
    static thread_local Index idx;
    return idx;
}

// Scans the tree anew on each call, so a listing reflects the files as they are now. The
// saved-photos group comes first, even when it is empty, then the albums in name order.
QList<AssetsGroupPtr> readGroups(unsigned types) {
    Index& idx = index();
    idx.rescan(PhotoLibrary::rootPath());

    QList<AssetPtr> all;
    QList<QString> albumNames;
    // Albums synced from a computer (a folder holding a file named ".synced")
    // keep their assets out of the saved-photos group, as on a phone.
    QSet<QString> syncedAlbums;
    QHash<QString, QList<AssetPtr>> byAlbum;
    if (!idx.root.isEmpty()) {
        const auto dirs = QDir(idx.root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& d : dirs) {
            if (d.startsWith(QLatin1Char('.')))
                continue;
            albumNames.append(d);
            if (QFileInfo::exists(idx.root + QLatin1Char('/') + d + QLatin1String("/.synced")))
                syncedAlbums.insert(d);
        }
    }
    for (const QString& rel : idx.relativePaths) {
        AssetPtr asset = makeAsset(idx.root, rel);
        if (!asset)
            continue;
        // The top folder alone names the album: Trip/day1/a.jpg belongs to Trip. A file directly
        // in the root has no album and appears just in the saved-photos group.
        const int slash = rel.indexOf(QLatin1Char('/'));
        const QString album = slash > 0 ? rel.left(slash) : QString();
        // The same asset object goes into both lists, so a picture in an unsynced album is shared
        // by its two groups.
        if (!syncedAlbums.contains(album))
            all.append(asset);
        if (!album.isEmpty())
            byAlbum[album].append(asset);
    }

    QList<AssetsGroupPtr> groups;
    if (types & GroupType::SavedPhotos) {
        // The name is for display; the group's id comes from a fixed string and stays the same
        // when the name changes. The separate album prefix keeps an album called saved from
        // getting that id.
        const QString name = PhotoLibrary::savedPhotosGroupName();
        groups.append(std::make_shared<AssetsGroup>(
            name, GroupType::SavedPhotos, idForRelativePath(QStringLiteral("*saved")), all));
    }
    if (types & GroupType::Album) {
        for (const QString& name : albumNames)
            groups.append(std::make_shared<AssetsGroup>(
                name, GroupType::Album, idForRelativePath(QStringLiteral("*album/") + name),
                byAlbum.value(name)));
    }
    return groups;
}

// The id alone identifies the asset; the address's path and ext are not looked at.
AssetPtr lookUp(const QUrl& url) {
    if (url.scheme() != kScheme || url.host() != kHost)
        return nullptr;
    const QString id = QUrlQuery(url).queryItemValue(QStringLiteral("id")).toUpper();
    if (id.isEmpty())
        return nullptr;
    Index& idx = index();
    const QString root = PhotoLibrary::rootPath();
    // An id that is not known may belong to a file added since the last scan, so the tree is read
    // again before giving up. A known id skips the scan, and makeAsset then answers null if its
    // file has gone.
    if (idx.root != root || !idx.pathById.contains(id))
        idx.rescan(root);
    const QString rel = idx.pathById.value(id);
    if (rel.isEmpty())
        return nullptr;
    return makeAsset(idx.root, rel);
}

// Draws a play triangle on grey, a third of the shorter side in height. At 90 by 90 its corners
// are (33, 30), (60, 45) and (33, 60).
QImage videoStandIn(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 40, 40));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width, height) / 3.0;
    const QPointF c(width / 2.0, height / 2.0);
    QPainterPath triangle;
    triangle.moveTo(c.x() - side / 2.5, c.y() - side / 2);
    triangle.lineTo(c.x() + side / 2, c.y());
    triangle.lineTo(c.x() - side / 2.5, c.y() + side / 2);
    triangle.closeSubpath();
    p.fillPath(triangle, Qt::white);
    return image;
}

// The centre square of image, side pixels across.
QImage centreSquare(const QImage& image, int side) {
    const QImage scaled =
        std::min(image.width(), image.height()) == side
            ? image
            : image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
}

// Cameras that shoot wider than their thumbnail pad it with bars; such a
// thumbnail would show them.
bool sameShape(const QSize& a, const QSize& b) {
    // Cross products compare the two ratios without dividing. For 160 by 120 against 4000 by 3000
    // both are 480000; against 4000 by 2250 they are 360000 and 480000, far over the 3 percent
    // allowed.
    const double wa = double(a.width()) * b.height();
    const double wb = double(b.width()) * a.height();
    return std::abs(wa - wb) <= 0.03 * std::max(wa, wb);
}

// A 12-megapixel picture costs a hundred milliseconds and more to decode
// whole; a thumbnail needs a fraction of it. The camera's own thumbnail, where
// it is large enough, costs nothing to speak of; otherwise the reader decodes
// at the size asked for (JPEG scales while decoding).
QImage readThumbnail(const QString& path, int side) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const ExifThumbnail exif = ExifThumbnail::read(file.read(ExifThumbnail::kHeadBytes));
    // The reader starts at the device's current position, which the read of the head has moved.
    if (!file.seek(0))
        return {};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!exif.jpeg.isEmpty() && stored.isValid()) {
        const QImage small = QImage::fromData(exif.jpeg, "JPEG");
        // The thumbnail has to reach the side so that it is never enlarged. Both sizes are
        // compared as stored, before any turn, because the turn would swap width and height of
        // just one of them.
        if (!small.isNull() && std::min(small.width(), small.height()) >= side &&
            sameShape(small.size(), stored))
            return centreSquare(ExifThumbnail::transformed(small, exif.transformation), side);
    }
    // The decoder reads the whole file in small steps from here on: asked of
    // the disk at once, a picture not in memory arrives while its start is
    // decoded instead of piece by piece between the steps.
#if defined(Q_OS_UNIX) && defined(POSIX_FADV_WILLNEED)
    ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_WILLNEED);
#endif
    // The reader scales before it turns, but the target is a square and both edges come out at
    // least side long, so a quarter turn needs no swap here. Without a known size the picture is
    // decoded whole and centreSquare does the scaling.
    if (stored.isValid())
        reader.setScaledSize(stored.scaled(side, side, Qt::KeepAspectRatioByExpanding));
    const QImage image = reader.read();
    return image.isNull() ? QImage() : centreSquare(image, side);
}

} // namespace

// ---- AssetRepresentation ----

AssetRepresentation::AssetRepresentation(QString filePath, QString filename, quint64 size, QUrl url)
    : m_filePath(std::move(filePath))
    , m_filename(std::move(filename))
    , m_size(size)
    , m_url(std::move(url)) {}

// Opens the file on each call, so no read position is shared between callers. Gives -1 on failure
// and 0 at or past the end; error is written on failure alone and may be null.
qint64 AssetRepresentation::getBytes(char* buffer, quint64 offset, quint64 length,
                                     QString* error) const {
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return -1;
    }
    const quint64 fileSize = quint64(file.size());
    if (offset >= fileSize || length == 0)
        return 0;
    // Subtracting from the size avoids the overflow that offset + length could cause. In a file of
    // 1000 bytes, 500 asked for at 900 become 100.
    const quint64 want = std::min<quint64>(length, fileSize - offset);
    if (!file.seek(qint64(offset))) {
        if (error)
            *error = file.errorString();
        return -1;
    }
    const qint64 got = file.read(buffer, qint64(want));
    if (got < 0 && error)
        *error = file.errorString();
    return got;
}

// ---- Asset ----

Asset::Asset(QString id, QString filePath, QString relativePath, AssetType type, quint64 size,
             QDateTime date)
    : m_id(std::move(id))
    , m_filePath(filePath)
    , m_relativePath(std::move(relativePath))
    , m_type(type)
    , m_date(std::move(date)) {
    // Taken before filePath is moved into the representation below.
    const QString name = QFileInfo(filePath).fileName();
    QUrl url = PhotoLibrary::urlForRelativePath(m_relativePath);
    m_representation = AssetRepresentation(std::move(filePath), name, size, std::move(url));
}

// Reads and decodes the file again on each call; the result is null for a side of 0 or less and
// for a picture that does not read.
QImage Asset::thumbnail(int side) const {
    if (side <= 0)
        return {};
    if (m_type == AssetType::Video)
        return videoStandIn(side, side);
    return readThumbnail(m_filePath, side);
}

QImage Asset::fullScreenImage() const {
    if (m_type == AssetType::Video)
        return videoStandIn(kFullScreenWidth, kFullScreenWidth);
    QImageReader reader(m_filePath);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid()) {
        // The box is upright; the size asked of the reader is the stored one.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        // The rotation bit is set for both quarter turns, mirrored or not. A picture stored as
        // 4000 by 3000 is then shown as 3000 by 4000: it is fitted to the box in that form and the
        // result swapped back, since the reader scales before turning. Smaller pictures keep their
        // size.
        const QSize shown = turned ? stored.transposed() : stored;
        const QSize box(kFullScreenWidth, kFullScreenHeight);
        if (shown.width() > box.width() || shown.height() > box.height()) {
            const QSize fit = shown.scaled(box, Qt::KeepAspectRatio);
            reader.setScaledSize(turned ? fit.transposed() : fit);
        }
    }
    return reader.read();
}

// Size and modification time are those noted when the asset was made. An edited file therefore
// gets a new key once it is listed or looked up again, while an asset already held keeps the old
// one.
QString Asset::cacheKey() const {
    return m_filePath + QLatin1Char('|') + QString::number(m_representation.size()) +
           QLatin1Char('|') + QString::number(m_date.toMSecsSinceEpoch());
}

// ---- AssetsGroup ----

AssetsGroup::AssetsGroup(QString name, unsigned type, QString persistentId, QList<AssetPtr> assets)
    : m_name(std::move(name))
    , m_type(type)
    , m_persistentId(std::move(persistentId))
    , m_assets(std::move(assets)) {}

QList<AssetPtr> AssetsGroup::filtered() const {
    // Loaded once, so a filter changed from another thread cannot mix two selections in one
    // result.
    const AssetsFilter filter = m_filter.load();
    if (filter == AssetsFilter::AllAssets)
        return m_assets;
    const AssetType wanted =
        filter == AssetsFilter::AllPhotos ? AssetType::Photo : AssetType::Video;
    QList<AssetPtr> out;
    for (const AssetPtr& a : m_assets)
        if (a->type() == wanted)
            out.append(a);
    return out;
}

int AssetsGroup::numberOfAssets() const {
    return int(filtered().size());
}

void AssetsGroup::enumerateAssets(
    const std::function<void(const AssetPtr& asset, int index, bool* stop)>& fn) const {
    if (!fn)
        return;
    // The index passed to fn counts within this filtered copy: with photo, video, photo and the
    // photo filter, fn gets 0 and 1. Changing the filter from inside fn does not affect the
    // running loop.
    const QList<AssetPtr> list = filtered();
    bool stop = false;
    for (int i = 0; i < list.size() && !stop; ++i)
        fn(list.at(i), i, &stop);
}

// ---- PhotoLibrary ----

void PhotoLibrary::enumerateGroups(unsigned types, GroupBlock groupBlock,
                                   FailureBlock failureBlock) const {
    LibraryThreads::instance().post(
        LibraryThreads::Groups,
        [types, groupBlock = std::move(groupBlock), failureBlock = std::move(failureBlock)] {
            if (accessDenied()) {
                if (failureBlock)
                    failureBlock(kDeniedText);
                return;
            }
            const QList<AssetsGroupPtr> groups = readGroups(types);
            bool stop = false;
            for (const AssetsGroupPtr& g : groups) {
                if (groupBlock)
                    groupBlock(g, &stop);
                if (stop)
                    return;
            }
            // A null group marks the end of the listing. A block that sets stop does not get it,
            // and neither does a denied listing, which calls failureBlock instead.
            if (groupBlock)
                groupBlock(nullptr, &stop);
        });
}

void PhotoLibrary::assetForURL(const QUrl& url, AssetBlock resultBlock,
                               FailureBlock failureBlock) const {
    LibraryThreads::instance().post(
        LibraryThreads::Lookups,
        [url, resultBlock = std::move(resultBlock), failureBlock = std::move(failureBlock)] {
            if (accessDenied()) {
                if (failureBlock)
                    failureBlock(kDeniedText);
                return;
            }
            // An address that matches nothing is not a failure: resultBlock gets null, and
            // failureBlock is kept for denied access.
            AssetPtr asset = lookUp(url);
            if (resultBlock)
                resultBlock(asset);
        });
}

QUrl PhotoLibrary::urlForRelativePath(const QString& relativePath) {
    const QString ext = extensionOf(relativePath);
    QUrl url;
    url.setScheme(kScheme);
    url.setHost(kHost);
    url.setPath(QStringLiteral("/asset.") + ext);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), idForRelativePath(relativePath));
    query.addQueryItem(QStringLiteral("ext"), ext);
    url.setQuery(query);
    return url;
}

QString PhotoLibrary::rootPath() {
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    const QString path =
        s.rootOverride.isEmpty() ? qEnvironmentVariable("VUZ_PHOTOS") : s.rootOverride;
    // The empty check matters because QDir takes an empty path for the working directory, which
    // would then be scanned. The absolute form gives lookUp a stable string to compare.
    return path.isEmpty() ? QString() : QDir(path).absolutePath();
}

void PhotoLibrary::setRootPath(const QString& path) {
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    // An empty path hands the choice back to the environment variable. The next listing or lookup
    // picks the change up.
    s.rootOverride = path;
}

void PhotoLibrary::setAccessDenied(bool denied) {
    g_denied.store(denied);
}

bool PhotoLibrary::accessDenied() {
    return g_denied.load();
}

void PhotoLibrary::setSavedPhotosGroupName(const QString& name) {
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    s.savedPhotosName = name;
    // A source left in place would keep winning over the name just set.
    s.savedPhotosNameSource = nullptr;
}

void PhotoLibrary::setSavedPhotosGroupName(std::function<QString()> name) {
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    s.savedPhotosNameSource = std::move(name);
}

QString PhotoLibrary::savedPhotosGroupName() {
    Settings& s = settings();
    std::function<QString()> source;
    {
        std::lock_guard lock(s.mutex);
        if (!s.savedPhotosNameSource)
            return s.savedPhotosName;
        // Copied so that another thread may replace the source while this one is still calling it.
        source = s.savedPhotosNameSource;
    }
    // Outside the lock: the source may take locks of its own.
    return source();
}

bool PhotoLibrary::isLibraryThread() {
    return LibraryThreads::instance().isCurrent();
}

bool PhotoLibrary::isPhotoFile(const QString& fileName) {
    static const QStringList kinds = {"jpg",  "jpeg", "png",  "gif", "bmp",
                                      "heic", "tif",  "tiff", "webp"};
    // Judged by the last extension in any letter case, without opening the file: IMG.JPG counts,
    // a.jpg.txt does not.
    return kinds.contains(QFileInfo(fileName).suffix().toLower());
}

bool PhotoLibrary::isVideoFile(const QString& fileName) {
    static const QStringList kinds = {"mov", "mp4", "m4v", "3gp", "avi", "mkv"};
    return kinds.contains(QFileInfo(fileName).suffix().toLower());
}

} // namespace platform
