#pragma once

#include "platform/media/PhotoLibrary.h"
#include "transfer/KivUploadUtil.h"

#include <memory>
#include <mutex>

// Uploads a whole local folder, or a whole photo album, into a router folder
// as one transfer: the files go one after another through the block routines
// of the base, on the local network or through the relay. The folder record
// keeps per file the bytes the router accepted and the resid they went under
// (its sub-file map), so a later task passes over finished files and
// continues a relayed file where it stopped.
//
// The walk: a folder's direct sub-folders first (each walked before the
// next entry), then its regular files, each group in the file system's
// order; every name counts, dot-files included, and the transfer's size is
// taken over that same walk. A folder's files land under the record's router
// path with the same relative paths; an album's photos land flat in it.
//
// The folder ends finished only when every file is known to be on the
// router: its last local block answered, or its relayed notice taken. A file
// begun stays open in the folder record until then, with the size it was
// sent for, the router's name for its partial file and whether a block of it
// may be at the router unanswered, so that a later task (after a pause or a
// restart) asks the router before it sends again, and a file that changed
// since goes again from its start. A relayed file refused its announcement or
// its data server keeps the folder unfinished, not failed: a later run asks
// again, as a single file's does.
//
// The run holds the folder record's monitor throughout, so a second task for
// the same record waits until the first has ended. Cancelling does not end
// the walk: the remaining entries are visited and counted, nothing is sent.
class KivUploadFolderItem : public KivUploadUtil {
public:
    // Null for a null record; for an album whose group cannot be found (the
    // record unchanged); for a folder that is gone (the record marked failed
    // and saved).
    static std::shared_ptr<KivUploadFolderItem>
    initWithUploadRecord(const KivFileUploadRecordPtr& record);
    ~KivUploadFolderItem() override;

    KivFileUploadRecordPtr fileRecord() const;
    void setFileRecord(const KivFileUploadRecordPtr& record);
    // Bytes of this run's files accepted so far (finished files and what
    // the router holds of the others).
    quint64 uploadFilesTotalSize() const;

    // Cancels the queued folder tasks of this record (this one included).
    void stopUploadFolder();

    void uploadBlockSuccess(const KivFileUploadRecordPtr& record) override;
    void uploadBlockFail(const KivFileUploadRecordPtr& record) override;

    // The two walks; each file goes up on the working record.
    void parseAndGetUploadFilePath(const QString& folder);
    void parseAndGetUploadAlbum(const KivFileUploadRecordPtr& record);

    // Bytes of the files the folder walk would send.
    static quint64 walkSize(const QString& folder);

protected:
    void main() override;
    void keepBlockInDoubt(const KivFileUploadRecordPtr& file) override;

private:
    KivUploadFolderItem(const KivFileUploadRecordPtr& record, platform::AssetsGroupPtr album);
    // One file of the walk: looked up in the map, passed over when done,
    // otherwise sent; then counted and the folder record saved.
    void uploadOne(const QString& source, const QString& pathInPhone, const QString& pathInRouter);

    mutable std::mutex m_mutex; // guards m_fileRecord
    KivFileUploadRecordPtr m_fileRecord;
    // A copy of the folder record without its own row, reused for every file.
    KivFileUploadRecordPtr m_uploadingFileRecord;
    platform::AssetsGroupPtr m_album;
    std::atomic<quint64> m_uploadFilesTotalSize{0};
    // A file could not be sent: later files are not sent and the folder ends failed.
    bool m_failed = false;
    // A file of this run is not known to be on the router: the folder is not finished.
    bool m_unconfirmed = false;
};

using KivUploadFolderItemPtr = std::shared_ptr<KivUploadFolderItem>;
