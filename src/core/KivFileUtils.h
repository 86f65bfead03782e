#pragma once

#include "platform/media/PhotoLibrary.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// Files of the phone, for transfers, the storage browser and album uploads.
// A path that begins with "/" is a local file; any other text is the URL text
// of a photo-library asset, read from the library instead (the asset road).
// The asset road waits for the library's answer, at most kAssetAnswerTimeoutMs,
// and never on the library's own thread. Any thread may call these.
class KivFileUtils {
public:
    KivFileUtils() = delete;

    // Display form of a router path: "/mnt/ridirur/Share/a/b" as "/<public area>/a/b";
    // without the name the last component is dropped.
    static QString makeShortFilePath(const QString& routerPath, bool withName);
    // MD5 of the block as 32 lower-case hexadecimal digits.
    static QString makeFileBlockMd5(const QByteArray& block);
    // 32 upper-case hexadecimal digits of a fresh UUID.
    static QString makeResId();
    // A fresh UUID, upper case, with dashes.
    static QString genUuid();
    // "yyyy-MM-dd HH:mm:ss", local time.
    static QString currDatatime();

    static QString handFileSizeKBValue(float kib);           // "1.5 MB"
    static QString handFileSizeValue(float bytes);           // "1001 KB"
    static QString handTransferFileSizeValue(quint64 bytes); // "1.50MB"

    // The app's documents folder (its caches folder on a 5.0 system).
    static QString getExecuteDocumentsPath();

    // True when something stood at the path or the folder (with its parents) was made.
    static bool createDirectoryWithPath(const QString& path);
    // Removes a file or a whole tree; true when nothing is left there.
    static bool removeFileAtPath(const QString& path);
    // Removes entries of the folder made 20 days ago or earlier; answers the
    // names of the removed sub-folders.
    static QStringList removeBeforeAtPath(const QString& folder);
    static bool copyDir(const QString& source, const QString& target);
    static bool moveDir(const QString& source, const QString& target);
    static bool renameFileName(const QString& oldPath, const QString& newPath);

    // Names (or full paths) of the direct sub-folders or regular files, in the
    // system's order; nothing when the folder cannot be read.
    static std::optional<QStringList> getDirSubDir(const QString& folder);
    static std::optional<QStringList> getDirSubFiles(const QString& folder);
    static std::optional<QStringList> getDirSubDirFullName(const QString& folder);
    static std::optional<QStringList> getDirSubFilesFullName(const QString& folder);
    // Full paths of the sub-folders, then of the files; empty when unreadable.
    static QStringList subPathOfDirrectory(const QString& folder);

    // Null when the file cannot be read.
    static QByteArray readFileContent(const QString& path);
    static bool saveToDirectory(const QString& path, const QByteArray& data);

    // Last path component, or the asset's file name; null for no path.
    static QString getFileName(const QString& path);
    // An asset exists when its stored form holds at least one byte.
    static bool fileExistsAtPath(const QString& path);
    static quint64 getFileSize(const QString& path);
    // At most blockSize bytes from offset. A local file past its end gives empty
    // bytes, an asset past its end null; a failed read gives null.
    static QByteArray getFileBlock(const QString& path, quint64 offset, quint64 blockSize);
    // Invalid when the attributes cannot be read.
    static QDateTime getCreationDate(const QString& path);
    // Total size of the files of the tree; names beginning with "." are skipped.
    static quint64 getDirSize(const QString& folder);
    // Total size of the album's assets under its current filter.
    static quint64 getAlbumSize(const platform::AssetsGroupPtr& album);
    // The first album of the photo library with that name; null when none
    // has it, access is refused or the library gives no answer in time.
    static platform::AssetsGroupPtr findAlbum(const QString& name);

    // How long a read waits for the photo library before it gives up.
    static constexpr int kAssetAnswerTimeoutMs = 60000;
    // The wait never shrinks below this, whatever the time scale of a test.
    static constexpr int kAssetAnswerMinimumMs = 1000;
};
