#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>

// Pictures kept by text key, in memory and on disk. Keys often come from
// peers (portrait ids, logo ids, paths), so a file is named by the lower-case
// MD5 hex of its key and no key ever becomes part of a path.
// The shared cache lives under <caches>/ImageCache, <caches> being
// $VUZ_HOME/Library/Caches. Safe from any thread.

namespace platform {

class ImageCache {
public:
    static constexpr int kMemoryLimitKB = 32 * 1024;

    static ImageCache& shared();
    // The app's caches folder ($VUZ_HOME/Library/Caches, else the platform's
    // app-data folder's Library/Caches).
    static QString cachesDirectory();

    explicit ImageCache(const QString& directory);

    QImage imageFromMemoryCache(const QString& key) const;
    // Memory first, then disk (a picture read from disk is kept in memory too).
    QImage imageFromDiskCache(const QString& key);
    bool diskImageExists(const QString& key) const;
    // Keeps image under key; on disk writes data as given, or the image as PNG.
    // False when the disk write failed (the memory copy is kept anyway).
    bool storeImage(const QImage& image, const QString& key, const QByteArray& data = {},
                    bool toDisk = true);
    void removeImage(const QString& key, bool fromDisk = true);
    void clearMemory();
    void clearDisk();

    QString directory() const { return m_directory; }
    QString cachePath(const QString& key) const;

private:
    mutable QMutex m_mutex;
    QCache<QString, QImage> m_memory;
    QString m_directory;
};

} // namespace platform
