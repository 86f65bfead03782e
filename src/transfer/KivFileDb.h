#pragma once

#include "transfer/KivFileDownloadRecord.h"
#include "transfer/KivFileUploadRecord.h"
#include "transfer/KivLocalFile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class KivFileListResp;
class TransferDbRows;
class TransferDbQueue;

// The one place where transfers are recorded. It makes the records of new
// downloads and uploads, keeps the transfers of the router and mode in use in
// four lists (unfinished uploads and downloads, finished uploads and
// downloads) for the transfer list, mirrors every change of a stored transfer
// into the account's transfer database, and, when the router, the mode or the
// signed-in account changes, cancels both transfer queues and reloads its lists.
//
// Nothing it does reports an error to its callers: bad input is ignored
// (mostly with a log line). Every statement's result is checked: a failed
// write is rolled back and logged. A write that cannot be saved for now (the
// database held by another process past the wait for it, the file or the
// disk taking no writes) is kept and tried again, before any later write and
// after a while, so that the rows change in the order of their writes; the
// user is told, once, that transfers are not being saved.
//
// Threads: any. Each list has a lock of its own, held for every look at and
// change of that list and never together with another list's lock; a listed
// record is brought up to date under the record's own monitor, taken while no
// list lock is held; the database is entered while holding no list lock. The
// change check runs as one step under the store's own lock.
class KivFileDb {
public:
    // The store of the process, made on the first call that can open the
    // signed-in account's database; null until then (the next call tries again).
    static KivFileDb* shared();
    // A store over the database at Env::DbPath(), opened, migrated and past
    // its first change check; null when the file cannot be opened. shared()
    // makes its one store with this; tests make their own.
    static std::unique_ptr<KivFileDb> open();
    ~KivFileDb();
    KivFileDb(const KivFileDb&) = delete;
    KivFileDb& operator=(const KivFileDb&) = delete;

    // True when the router MAC, the mode or the account's download folder
    // differs from the remembered ones: both queues were cancelled and the
    // lists reloaded from the database of the account now signed in.
    bool checkIsRouterStatusChange();

    // Copies of the lists, taken under each list's lock; the entries are the
    // listed objects themselves.
    QList<KivFileUploadRecordPtr> uploadingArray() const;
    QList<KivFileDownloadRecordPtr> downloadingArray() const;
    QList<KivLocalFilePtr> finishUploadArray() const;
    QList<KivLocalFilePtr> finishDownloadArray() const;

    // Set by the store when a direction's lists or a listed transfer changed;
    // only the transfer list clears them.
    bool isDownloadRecordChanged() const { return m_downloadChanged.load(); }
    void setIsDownloadRecordChanged(bool changed) { m_downloadChanged.store(changed); }
    bool isUploadRecordChanged() const { return m_uploadChanged.load(); }
    void setIsUploadRecordChanged(bool changed) { m_uploadChanged.store(changed); }

    // When entries were added since the last sort, a background job orders
    // the direction's lists newest first (end date, then begin date); returns
    // at once. Never sets a changed flag.
    void sortAllDownloadRecords();
    void sortAllUploadRecords();

    // The first listed entry with that resid, or null.
    KivFileDownloadRecordPtr getDownloadingRecordFromArray(const QString& resid) const;
    KivFileUploadRecordPtr getUploadingRecordFromArray(const QString& resid) const;
    KivLocalFilePtr getFinishDownloadRecord(const QString& resid) const;
    KivLocalFilePtr getFinishUploadRecord(const QString& resid) const;

    // A new download record for a router listing entry: in the account's
    // download folder under the first free name when stored (then also listed
    // and inserted; a folder is made there at once); for a view-only fetch in a folder of the
    // router path's own inside its online-reading folder, so that every view of the file names the
    // same copy (see KivDownloadFileItem::getIsFileSizeOk). Null while no router has been seen, and
    // for an entry whose name cannot be a file name on the phone.
    KivFileDownloadRecordPtr makeDownlodFile(const KivFileListResp& entry, bool isFolder,
                                             bool isSaveToDb);
    // A new upload record (state waiting); not stored. Null while no router
    // has been seen.
    KivFileUploadRecordPtr makeUploadFile(const QString& pathInPhone, bool isFolder,
                                          const QString& pathInRouter);

    static KivLocalFilePtr makeDownloadLocalFile(const KivFileDownloadRecord& record);
    static KivLocalFilePtr makeUploadLocalFile(const KivFileUploadRecord& record);

    // The list filters: a record of the account's folder enters the
    // unfinished list, or refreshes the listed one with its resid, or, once
    // finished, moves to the finished list.
    void addOrUpdateDownloadingRecordToArray(const KivFileDownloadRecordPtr& record);
    void addOrUpdateUploadingRecordToArray(const KivFileUploadRecordPtr& record);

    // The writes: list work first, then the database statement.
    void addDownloadRecord(const KivFileDownloadRecordPtr& record);
    void addUploadFileRecord(const KivFileUploadRecordPtr& record);
    // Saves of a transfer deleted before are ignored: its task may still be
    // unwinding.
    void updateDownloadRecord(const KivFileDownloadRecordPtr& record);
    void updateUploadFileRecord(const KivFileUploadRecordPtr& record);
    // Tasks save through these: signed out there is no store, and a task
    // still unwinding then has nowhere to keep its change.
    static void saveRecord(const KivFileDownloadRecordPtr& record);
    static void saveRecord(const KivFileUploadRecordPtr& record);
    // Only the very listed object is deleted.
    void deleteDownloadFileRecord(const KivFileDownloadRecordPtr& record);
    void deleteUploadFileRecord(const KivFileUploadRecordPtr& record);
    // The listed entry itself, or the listed one with the entry's resid, or
    // without a resid the one with its phone path (the local-file picker
    // builds its own entries).
    void deleteDownloadFileInfo(const KivLocalFilePtr& entry);
    // Only the very listed entry is deleted.
    void deleteUploadFileInfo(const KivLocalFilePtr& entry);

    // The loads of the remembered router and mode, through the list filters.
    void refreshAllDownloadRecords();
    void refreshAllUploadFileRecords();

    // The database file in use.
    QString dbPath() const;

private:
    struct Lists;

    explicit KivFileDb(std::shared_ptr<TransferDbQueue> db);
    // The database of the path, or null; tells the user when it cannot save.
    std::shared_ptr<TransferDbQueue> openDatabase(const QString& path);
    void tellRecordsNotSaved();

    struct Unsaved;

    std::shared_ptr<TransferDbQueue> database() const;
    template <typename Record>
    QList<std::shared_ptr<Record>>
    loadRecords(const QString& sql, QList<std::shared_ptr<Record>> (*decode)(TransferDbRows&));
    // resid: the transfer the statement is about.
    void write(const QString& sql, const QVariantList& values, const QString& resid);
    // Tries the kept writes again after an interval, on a background worker,
    // until they are saved or the store is gone.
    void retryUnsavedLater();
    static void retryUnsaved(const std::weak_ptr<Unsaved>& unsaved);
    static constexpr int kRetryUnsavedMs = 5000;
    bool isDeleted(const QString& resid) const;
    // Notes the transfer as deleted, so that a later update of it (a worker's
    // progress) writes nothing.
    void recordDeletion(const QString& resid);
    void cancelTransfersAndEmptyLists();
    // The name's first free form in the folder: a file's numbered before its
    // extension, a folder's after its whole name.
    static QString freeName(const QString& folderComponent, const QString& name, bool isFolder);

    std::shared_ptr<Lists> m_lists;
    std::shared_ptr<Unsaved> m_unsaved;
    std::atomic<bool> m_downloadChanged{false};
    std::atomic<bool> m_uploadChanged{false};
    std::atomic<bool> m_toldNotSaved{false};

    std::recursive_mutex m_checkLock;
    mutable std::mutex m_stateMutex; // guards the fields below
    std::shared_ptr<TransferDbQueue> m_db;
    QString m_strMacAddr;              // null until a change check sees a router
    std::optional<int> m_isRemoteMode; // none until then
    QString m_userDownloadFolder = QStringLiteral("");
    QSet<QString> m_deletedResids;
};
