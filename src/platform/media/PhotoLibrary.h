#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace platform {

// The phone's photo library, kept here as a folder tree: every direct sub-folder
// of the root is an album, and the saved-photos group holds every picture and
// video of the tree but those of albums synced from a computer (a folder that
// holds a file named ".synced"), as on a phone. The root comes from VUZ_PHOTOS
// (or setRootPath); without one the library is empty.

enum class AssetType { Photo, Video };

enum class AssetsFilter { AllAssets, AllPhotos, AllVideos };

// Group type values, combinable as a mask for enumerateGroups.
namespace GroupType {
constexpr unsigned Album = 2;
constexpr unsigned SavedPhotos = 16;
constexpr unsigned All = 0xFFFFFFFFu;
} // namespace GroupType

// The stored form of an asset (its file).
class AssetRepresentation {
public:
    AssetRepresentation() = default;
    AssetRepresentation(QString filePath, QString filename, quint64 size, QUrl url);

    bool isValid() const { return !m_filePath.isEmpty(); }
    QString filename() const { return m_filename; }
    quint64 size() const { return m_size; }
    QUrl url() const { return m_url; }

    // Reads at most length bytes from offset into buffer. Answers the count
    // read (0 at or past the end); -1 with *error set when the file fails.
    qint64 getBytes(char* buffer, quint64 offset, quint64 length, QString* error) const;

private:
    QString m_filePath;
    QString m_filename;
    quint64 m_size = 0;
    QUrl m_url;
};

class Asset {
public:
    Asset(QString id, QString filePath, QString relativePath, AssetType type, quint64 size,
          QDateTime date);

    QString id() const { return m_id; }
    AssetType type() const { return m_type; }
    QDateTime date() const { return m_date; }
    // The asset URL, the same as its default representation's URL.
    QUrl url() const { return m_representation.url(); }
    const AssetRepresentation& defaultRepresentation() const { return m_representation; }

    // A small square picture of the asset, side pixels across (pictures cropped
    // to the centre, videos a drawn stand-in); null when the picture cannot be
    // read. Costs a fraction of decoding the whole picture.
    QImage thumbnail(int side = kThumbnailSide) const;
    // The picture scaled to fit a phone screen; a video gives its stand-in too.
    QImage fullScreenImage() const;

    // Tells this asset's picture apart from every other one, and from itself
    // before the file changed.
    QString cacheKey() const;

    static constexpr int kThumbnailSide = 150;
    static constexpr int kFullScreenWidth = 640;
    static constexpr int kFullScreenHeight = 1136;

private:
    QString m_id;
    QString m_filePath;
    QString m_relativePath;
    AssetType m_type;
    QDateTime m_date;
    AssetRepresentation m_representation;
};

using AssetPtr = std::shared_ptr<const Asset>;

// An album. The assets filter is shared by everyone holding the same group object.
class AssetsGroup {
public:
    AssetsGroup(QString name, unsigned type, QString persistentId, QList<AssetPtr> assets);

    QString name() const { return m_name; }
    unsigned type() const { return m_type; }
    QString persistentId() const { return m_persistentId; }

    void setAssetsFilter(AssetsFilter filter) { m_filter.store(filter); }
    AssetsFilter assetsFilter() const { return m_filter.load(); }

    // Number of assets passing the current filter.
    int numberOfAssets() const;
    // Calls fn for each asset passing the filter, in the album's order, on the
    // calling thread, and returns when done. Setting *stop ends it early.
    void enumerateAssets(
        const std::function<void(const AssetPtr& asset, int index, bool* stop)>& fn) const;

private:
    QList<AssetPtr> filtered() const;

    QString m_name;
    unsigned m_type;
    QString m_persistentId;
    QList<AssetPtr> m_assets;
    std::atomic<AssetsFilter> m_filter{AssetsFilter::AllAssets};
};

using AssetsGroupPtr = std::shared_ptr<AssetsGroup>;

// A handle on the library. Answers always arrive on the library's own threads
// (albums on one, asset lookups on another, both shared by the process), never
// on the caller's, and never before the call returns. Handles are cheap; a
// pending answer does not need its handle to stay alive.
class PhotoLibrary {
public:
    using GroupBlock = std::function<void(const AssetsGroupPtr& group, bool* stop)>;
    using AssetBlock = std::function<void(const AssetPtr& asset)>;
    using FailureBlock = std::function<void(const QString& errorDescription)>;

    PhotoLibrary() = default;

    // Delivers each group of the given types, then a null group for the end; or
    // one failure when access is refused. Groups are read afresh on each call.
    void enumerateGroups(unsigned types, GroupBlock groupBlock, FailureBlock failureBlock) const;

    // Delivers the asset for an asset URL, or a null asset when the URL names
    // none (or its file is gone); or a failure when access is refused.
    void assetForURL(const QUrl& url, AssetBlock resultBlock, FailureBlock failureBlock) const;

    // The asset URL of a file of the tree, by its path relative to the root.
    static QUrl urlForRelativePath(const QString& relativePath);

    static QString rootPath();
    // Overrides VUZ_PHOTOS (an empty text returns to it).
    static void setRootPath(const QString& path);

    // Stands for the user refusing the app access to the photos.
    static void setAccessDenied(bool denied);
    static bool accessDenied();

    // Name of the saved-photos group; the app gives it its localised text, or
    // where the text comes from, asked each time the name is read (on the
    // library's threads too).
    static void setSavedPhotosGroupName(const QString& name);
    static void setSavedPhotosGroupName(std::function<QString()> name);
    static QString savedPhotosGroupName();

    // True on a thread that delivers the library's answers.
    static bool isLibraryThread();

    static bool isPhotoFile(const QString& fileName);
    static bool isVideoFile(const QString& fileName);
};

} // namespace platform
