/*
 * Keeps pictures in two levels: a cost-limited QCache in front of a flat directory of files. A
 * lookup tries memory first and falls through to disk, and a disk hit is put back in memory; a
 * store fills memory first and then writes the file. The mutex guards the memory table alone, so
 * decoding and file access run outside it. Methods take the lock for short scopes and must not
 * nest it, since QMutex is not recursive.
 */
#include "platform/ui/ImageCache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {
// Cost in KB, the unit of kMemoryLimitKB: a 512 x 512 picture at 4 bytes a pixel is 1048576 bytes
// and costs 1024, so 32 of them fill the cache. The floor of 1 keeps tiny pictures from counting
// as free.
int costOf(const QImage& image) {
    return std::max(1, int(image.sizeInBytes() / 1024));
}
} // namespace

QString ImageCache::cachesDirectory() {
    QString home = qEnvironmentVariable("VUZ_HOME");
    if (home.isEmpty())
        home = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return home + QStringLiteral("/Library/Caches");
}

ImageCache& ImageCache::shared() {
    static ImageCache cache(cachesDirectory() + QStringLiteral("/ImageCache"));
    return cache;
}

ImageCache::ImageCache(const QString& directory)
    : m_memory(kMemoryLimitKB)
    , m_directory(directory) {}

QString ImageCache::cachePath(const QString& key) const {
    const QByteArray digest =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex();
    return m_directory + QLatin1Char('/') + QString::fromLatin1(digest);
}

QImage ImageCache::imageFromMemoryCache(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    // The pointer belongs to the cache and a later insert may delete it, so the copy is made while
    // the lock is held; QImage shares its pixels, which keeps that cheap.
    if (const QImage* image = m_memory.object(key))
        return *image;
    return {};
}

QImage ImageCache::imageFromDiskCache(const QString& key) {
    QImage image = imageFromMemoryCache(key);
    if (!image.isNull())
        return image;
    QImageReader reader(cachePath(key));
    reader.setAutoTransform(true);
    image = reader.read();
    if (image.isNull())
        return {};
    QMutexLocker lock(&m_mutex);
    // QCache owns the new QImage and deletes it at once when its cost exceeds the whole limit, so
    // the local image is what gets returned.
    m_memory.insert(key, new QImage(image), costOf(image));
    return image;
}

bool ImageCache::diskImageExists(const QString& key) const {
    return QFile::exists(cachePath(key));
}

bool ImageCache::storeImage(const QImage& image, const QString& key, const QByteArray& data,
                            bool toDisk) {
    if (image.isNull())
        return false;
    {
        QMutexLocker lock(&m_mutex);
        m_memory.insert(key, new QImage(image), costOf(image));
    }
    if (!toDisk)
        return true;
    QByteArray bytes = data;
    if (bytes.isEmpty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QDir().mkpath(m_directory);
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves the
    // earlier picture in place.
    QSaveFile file(cachePath(key));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

void ImageCache::removeImage(const QString& key, bool fromDisk) {
    {
        QMutexLocker lock(&m_mutex);
        m_memory.remove(key);
    }
    if (fromDisk)
        QFile::remove(cachePath(key));
}

void ImageCache::clearMemory() {
    QMutexLocker lock(&m_mutex);
    m_memory.clear();
}

void ImageCache::clearDisk() {
    // The directory itself goes too; storeImage makes it again with mkpath.
    QDir dir(m_directory);
    if (dir.exists())
        dir.removeRecursively();
}

} // namespace platform
