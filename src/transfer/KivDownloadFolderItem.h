#pragma once

#include "api/records/KivFileListResp.h"
#include "transfer/KivDownloadUtil.h"

#include <QList>
#include <QVariantMap>
#include <memory>
#include <mutex>

// Fetches a router folder with all its subfolders into the phone: one run on
// a worker of the download queue. It lists each router folder with
// "filelist" (locally or through the relay), rebuilds the tree under the
// record's local folder and fetches every file through one per-file record.
// The local folder is the record's own (the store gives a new folder a free
// name), so a file in it of the listed size was written whole by an earlier
// run: it is skipped, and a new task for the record resumes where an earlier
// one stopped. A file of any other size is fetched again from its start.
//
// Two modes, chosen at construction: with a size (the record's fileSize is the
// folder's size; each file is fetched as the walk meets it) and without
// (fileSize 1: the walk first collects the files and sums their sizes, then
// fetches them in walk order).
//
// Only entries strictly inside the folder being listed are taken: a path that
// leaves it, or names "", "." or ".." on the way, is skipped, so nothing is
// ever written outside the record's local folder.
//
// The walk takes at most BuiltinSettings' depth and number of entries; past
// either the folder fails. A file or folder the phone cannot make (a name too
// long for it), one whose name is no UTF-8 (it cannot be named back to the
// router), and a file listed without a size (none, "-1" or a text) are passed
// over: the rest is fetched and the folder ends incomplete. A run that ends
// incomplete, a listing having failed included, leaves the record failed
// unless it was paused or cancelled.
class KivDownloadFolderItem : public KivDownloadUtil {
public:
    static constexpr int kRelayResumeBlockSize = 524288;

    static std::shared_ptr<KivDownloadFolderItem>
    initWithDownloadRecord(const KivFileDownloadRecordPtr& record);
    ~KivDownloadFolderItem() override;

    KivFileDownloadRecordPtr fileRecord() const override;
    void setFileRecord(const KivFileDownloadRecordPtr& record);

    // Cancels the task unless it already is; with remove, also deletes the
    // local folder with everything in it. Any thread.
    void cancelDownloadAndRemoveFolder(bool remove);
    void stop();
    void clean();

    void downloadBlockSuccess() override;
    void downloadBlockFail() override;

    // The part of an entry's router path below the listed folder ("/a/b"
    // for "<folder>/a/b"), or null when the path does not lie strictly inside
    // that folder or names "", "." or ".." (or a NUL) on the way.
    static QString relativePathInside(const QString& entryPath, const QString& folder);
    // Whether the local copy is a file of exactly the listed size.
    static bool checkIsFileSizeOk(const QString& fullPath, quint64 fileSize);

protected:
    void main() override;

private:
    struct Collected {
        KivFileListResp entry;
        QString localPath;
    };

    explicit KivDownloadFolderItem(const KivFileDownloadRecordPtr& record);

    // depth: levels below the downloaded folder (0 for that folder).
    bool queryDownloadFilePath(const QString& folder, int depth);
    bool queryDownloadFilePathRemote(const QString& folder, int depth);
    bool queryListing(const QString& folder, int depth);
    // The walk of one listing of folder, fetching (with size) or collecting
    // (without) its files and listing its subfolders in turn.
    bool parseFolderDict(const QVariantMap& listing, const QString& folder, int depth);
    // Ends the walk for good: the router lists more than a download takes.
    bool refuseWalk(const QString& why);
    // Entries of a listing whose names could not be read: the folder cannot end whole.
    void passOverUnreadable(const QStringList& paths);
    bool downloadNOSizeFolder();
    void downloadSingleFile(const KivFileListResp& entry, const QString& fullLocalPath,
                            const QString& localPath);
    void downloadFileInFolder(const KivFileDownloadRecordPtr& file);
    bool isPausedOrCancelled() const;

    // Touched only by the worker.
    bool m_isDownloadOK = true;
    QString m_recordedDownloadingFilePathInRouter;
    quint64 m_recordedDownloadingFileOffset = 0;
    KivFileDownloadRecordPtr m_downloadFileRecord;
    quint64 m_downloadedFilesTotalSize = 0;
    QList<Collected> m_fileListArray;
    bool m_isNoSizeDir = false;
    quint64 m_totalFileSize = 0;
    int m_entriesTaken = 0;
    bool m_walkRefused = false;

    mutable std::mutex m_mutex; // guards the record pointer
    KivFileDownloadRecordPtr m_fileRecord;
};

using KivDownloadFolderItemPtr = std::shared_ptr<KivDownloadFolderItem>;
