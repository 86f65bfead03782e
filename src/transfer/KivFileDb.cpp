#include "transfer/KivFileDb.h"

#include "api/records/KivFileListResp.h"
#include "api/records/RecordValue.h"
#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "platform/system/Background.h"
#include "platform/system/Timing.h"
#include "platform/ui/Localized.h"
#include "shell/KivRazAvIvUIOps.h"
#include "transfer/KivFileDownloadManager.h"
#include "transfer/KivFileUploadManager.h"
#include "transfer/TransferDbFile.h"
#include "transfer/TransferDbQueue.h"
#include "transfer/TransferDbRows.h"
#include "transfer/TransferPaths.h"
#include "transfer/TransferRows.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QStringBuilder>
#include <algorithm>
#include <vector>

namespace {

QString residOf(const KivFileDownloadRecord& record) {
    return record.resid();
}
QString residOf(const KivFileUploadRecord& record) {
    return record.resid();
}
QString residOf(const KivLocalFile& entry) {
    return entry.resid;
}

// Dates are "yyyy-MM-dd HH:mm:ss" texts, which order in time as texts; an
// empty end date (a transfer still running) comes after every date.
std::pair<QString, QString> sortKeys(const KivFileDownloadRecord& record) {
    return {record.endDate(), record.beginDate()};
}
std::pair<QString, QString> sortKeys(const KivFileUploadRecord& record) {
    return {record.endDate(), record.beginDate()};
}
std::pair<QString, QString> sortKeys(const KivLocalFile& entry) {
    return {entry.endTime, entry.startTime};
}

// One of the store's lists with the lock that guards it. The lists hold
// thousands of transfers and every save looks one up by resid, so the list
// keeps what it holds indexed; a lookup still answers the first listed entry.
template <typename T> class LockedList {
public:
    using Ptr = std::shared_ptr<T>;

    QList<Ptr> snapshot() const {
        std::lock_guard lock(m_mutex);
        return m_items;
    }
    Ptr findByResid(const QString& resid) const {
        std::lock_guard lock(m_mutex);
        if (!m_residCount.contains(resid))
            return nullptr;
        for (const Ptr& item : m_items) {
            if (residOf(*item) == resid)
                return item;
        }
        return nullptr;
    }
    Ptr find(const std::function<bool(const T&)>& match) const {
        std::lock_guard lock(m_mutex);
        for (const Ptr& item : m_items) {
            if (match(*item))
                return item;
        }
        return nullptr;
    }
    // False when that very object is listed already.
    bool appendUnlessListed(const Ptr& item) {
        std::lock_guard lock(m_mutex);
        if (m_members.contains(item.get()))
            return false;
        const QString resid = residOf(*item);
        m_members.insert(item.get(), resid);
        ++m_residCount[resid];
        m_items.append(item);
        return true;
    }
    bool removeOne(const Ptr& item) {
        std::lock_guard lock(m_mutex);
        const auto member = m_members.constFind(item.get());
        if (member == m_members.cend())
            return false;
        if (--m_residCount[*member] <= 0)
            m_residCount.remove(*member);
        m_members.erase(member);
        m_items.removeOne(item);
        return true;
    }
    // Room for that many more entries, so that a load does not grow the list
    // and its indexes step by step.
    void reserve(qsizetype more) {
        std::lock_guard lock(m_mutex);
        m_items.reserve(m_items.size() + more);
        m_members.reserve(m_members.size() + more);
        m_residCount.reserve(m_residCount.size() + more);
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_items.clear();
        m_members.clear();
        m_residCount.clear();
    }
    qsizetype size() const {
        std::lock_guard lock(m_mutex);
        return m_items.size();
    }
    // Newest first. The keys are read once, so the order stays consistent
    // while workers change the records.
    void sortNewestFirst() {
        std::lock_guard lock(m_mutex);
        std::vector<std::pair<std::pair<QString, QString>, Ptr>> keyed;
        keyed.reserve(size_t(m_items.size()));
        for (const Ptr& item : m_items)
            keyed.emplace_back(sortKeys(*item), item);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        m_items.clear();
        for (auto& [keys, item] : keyed)
            m_items.append(item);
    }

private:
    mutable std::mutex m_mutex;
    QList<Ptr> m_items;
    QHash<const T*, QString> m_members; // the resid each was listed with
    QHash<QString, int> m_residCount;
};

// Steps of the list filters after their entry tests: find the listed
// transfer with the record's resid, apply the finishing rule, then keep the
// record (or refresh the listed one) in the unfinished list, or move it to the
// finished list.
template <typename Record, typename IsComplete, typename MakeLocal>
void fileIntoLists(const std::shared_ptr<Record>& record, LockedList<Record>& unfinished,
                   LockedList<KivLocalFile>& finished, std::atomic<bool>& needSort,
                   IsComplete isComplete, MakeLocal makeLocal) {
    const QString resid = record->resid();
    const std::shared_ptr<Record> active = unfinished.findByResid(resid);
    const KivLocalFilePtr done = finished.findByResid(resid);
    if (isComplete(*record))
        record->setFileStatus(TransferState::Finished);

    bool unsorted = false;
    if (record->fileStatus() != TransferState::Finished) {
        if (!active) {
            unfinished.appendUnlessListed(record);
            unsorted = true;
        } else if (active != record) {
            std::lock_guard hold(active->monitor());
            active->updateValues(*record);
        }
        if (done)
            finished.removeOne(done);
    } else {
        if (active)
            unfinished.removeOne(active);
        if (!done) {
            finished.appendUnlessListed(makeLocal(*record));
            unsorted = true;
        }
    }
    if (unsorted)
        needSort.store(true);
}

// A folder is complete on its task's word alone: the sizes its files add up
// to say nothing of a listing that failed or a file passed over. A file whose
// record counts all its bytes is complete once its task said so, or when the
// phone file holds them: a count over a file cleared away is only a resume
// point, fetched again from the start.
bool downloadComplete(const KivFileDownloadRecord& record) {
    if (record.isDir() != 0)
        return record.fileStatus() == TransferState::Finished;
    if (record.downloadedSize() < record.fileSize())
        return false;
    if (record.fileStatus() == TransferState::Finished)
        return true;
    const QFileInfo phone(record.fullPathInPhone());
    return phone.isFile() && quint64(phone.size()) >= record.fileSize();
}

// Bytes sent prove an upload complete only for a local file, whose last
// block's answer is the router's word on it. A relayed file is the router's
// once its notice was answered, a folder once its task went through every
// file: their tasks set the state, and a row saved before that stays
// unfinished, so the next start asks again.
bool uploadComplete(const KivFileUploadRecord& record) {
    if (record.fileStatus() == TransferState::Finished)
        return true;
    const quint64 size = record.fileSize();
    return record.isRemoteMode() == 0 && record.isDir() == 0 && size > 0 &&
           record.uploadedSize() >= size;
}

QString lastComponent(const QString& path) {
    return path.split(u'/').last();
}

// A damaged row (a value that is not a number where a number belongs, a
// size out of range) is not a transfer the store can resume or call finished.
template <typename Record> bool readable(const std::shared_ptr<Record>& record) {
    if (!record)
        WELOG("a damaged transfer row is skipped");
    return bool(record);
}

} // namespace

// Writes that could not be saved for now, in the order they were made; each
// keeps the database it was meant for (a change of account may open another).
struct KivFileDb::Unsaved {
    struct Write {
        std::shared_ptr<TransferDbQueue> db;
        QString sql;
        QVariantList values;
        QString resid;
    };
    std::mutex mutex; // taken before a database's own lock, never after it
    QList<Write> writes;
    bool retryDue = false;

    static QSqlError run(const Write& write) {
        return write.db->inTransaction([&](TransferDbQueue::Connection& connection) {
            return connection.run(connection.prepared(write.sql), write.values);
        });
    }
    // Under the lock: saves the kept writes in order until one still cannot
    // be saved; true when none is left. One that fails for its own fault is
    // logged (by the unit) and dropped, as any such write is.
    bool flush() {
        while (!writes.isEmpty()) {
            if (TransferDbFile::failedForNow(run(writes.first())))
                return false;
            writes.removeFirst();
        }
        return true;
    }
    // Under the lock. A change of a transfer replaces its change kept before,
    // when nothing else of that transfer came between: an update writes every
    // column it names, so the later one says all the earlier one did.
    void keep(Write write) {
        const bool isUpdate = write.sql == TransferRows::updateDownload() ||
                              write.sql == TransferRows::updateUpload();
        for (qsizetype i = writes.size() - 1; isUpdate && i >= 0; --i) {
            if (writes.at(i).resid != write.resid)
                continue;
            if (writes.at(i).sql == write.sql && writes.at(i).db == write.db) {
                writes[i] = std::move(write);
                return;
            }
            break;
        }
        writes.append(std::move(write));
    }
};

struct KivFileDb::Lists {
    LockedList<KivFileUploadRecord> uploading;
    LockedList<KivFileDownloadRecord> downloading;
    LockedList<KivLocalFile> finishUpload;
    LockedList<KivLocalFile> finishDownload;
    std::atomic<bool> needSortDownload{false};
    std::atomic<bool> needSortUpload{false};
    // A sort job is on its way: asking again every half second adds none.
    std::atomic<bool> sortingDownloads{false};
    std::atomic<bool> sortingUploads{false};
};

// ---- making and opening ----

KivFileDb* KivFileDb::shared() {
    static std::mutex mutex;
    // Kept for the process: sort jobs and workers may use it until the end.
    static KivFileDb* store = nullptr;
    std::lock_guard lock(mutex);
    if (!store) {
        WELOG("alloc init");
        store = open().release();
    }
    return store;
}

std::unique_ptr<KivFileDb> KivFileDb::open() {
    std::unique_ptr<KivFileDb> store(new KivFileDb(nullptr));
    store->m_db = store->openDatabase(Env::sharedEnv().DbPath());
    if (!store->m_db)
        return nullptr;
    store->checkIsRouterStatusChange();
    return store;
}

KivFileDb::KivFileDb(std::shared_ptr<TransferDbQueue> db)
    : m_lists(std::make_shared<Lists>())
    , m_unsaved(std::make_shared<Unsaved>())
    , m_db(std::move(db)) {}

KivFileDb::~KivFileDb() = default;

std::shared_ptr<TransferDbQueue> KivFileDb::openDatabase(const QString& path) {
    TransferDbFile::Opened opened = TransferDbFile::open(path);
    if (opened.db && !opened.saves)
        tellRecordsNotSaved();
    return std::move(opened.db);
}

void KivFileDb::tellRecordsNotSaved() {
    if (m_toldNotSaved.exchange(true))
        return;
    WELOG("transfers cannot be saved to last: the user is told");
    platform::runOnMain([] {
        KivRazAvIvUIOps::showToastMessage(
            platform::localized(QStringLiteral("transfer_records_not_saved")));
    });
}

std::shared_ptr<TransferDbQueue> KivFileDb::database() const {
    std::lock_guard lock(m_stateMutex);
    return m_db;
}

QString KivFileDb::dbPath() const {
    const auto db = database();
    return db ? db->path() : QString();
}

void KivFileDb::write(const QString& sql, const QVariantList& values, const QString& resid) {
    auto db = database();
    if (!db)
        return;
    Unsaved::Write write{std::move(db), sql, values, resid};
    {
        std::lock_guard lock(m_unsaved->mutex);
        // Behind writes still kept, a write waits its turn: a row must not
        // take an older state after a newer one.
        if (m_unsaved->flush() && !TransferDbFile::failedForNow(Unsaved::run(write)))
            return;
        m_unsaved->keep(std::move(write));
    }
    tellRecordsNotSaved();
    retryUnsavedLater();
}

void KivFileDb::retryUnsavedLater() {
    {
        std::lock_guard lock(m_unsaved->mutex);
        if (m_unsaved->retryDue)
            return;
        m_unsaved->retryDue = true;
    }
    retryUnsaved(m_unsaved);
}

void KivFileDb::retryUnsaved(const std::weak_ptr<Unsaved>& weak) {
    platform::runAfter(kRetryUnsavedMs, nullptr, [weak] {
        platform::runInBackground([weak] {
            const auto unsaved = weak.lock();
            if (!unsaved)
                return;
            {
                std::lock_guard lock(unsaved->mutex);
                if (unsaved->flush()) {
                    unsaved->retryDue = false;
                    return;
                }
            }
            retryUnsaved(weak);
        });
    });
}

// ---- the change check ----

bool KivFileDb::checkIsRouterStatusChange() {
    std::lock_guard hold(m_checkLock);
    Env& env = Env::sharedEnv();
    const QString mac = env.getConnecteddMac();
    const int mode = env.isRemoteMode() ? 1 : 0;
    const QString folder = env.getUserDownloadFolderComponent();
    if (mac.isEmpty()) {
        WELOG("checkIsRouterStatusChange mac address empty return.");
        return false;
    }
    if (folder.isEmpty()) {
        WELOG("checkIsRouterStatusChange user folder empty return.");
        return false;
    }
    {
        std::lock_guard lock(m_stateMutex);
        if (mac == m_strMacAddr && folder == m_userDownloadFolder && m_isRemoteMode == mode) {
            WELOG("checkIsRouterStatusChange no change return.");
            return false;
        }
    }
    WELOG("checkIsRouterStatusChange in");

    // Each account keeps its transfers in a file of its own: after a change
    // of account the rows must go to, and come from, the new account's file.
    const QString path = env.DbPath();
    std::shared_ptr<TransferDbQueue> reopened;
    if (path != dbPath()) {
        reopened = openDatabase(path);
        if (!reopened) {
            WELOG("checkIsRouterStatusChange cannot open %1", path);
            {
                std::lock_guard lock(m_stateMutex);
                m_strMacAddr = QString();
                m_isRemoteMode.reset();
                m_userDownloadFolder = QStringLiteral("");
            }
            cancelTransfersAndEmptyLists();
            m_uploadChanged.store(true);
            m_downloadChanged.store(true);
            return false;
        }
    }
    {
        std::lock_guard lock(m_stateMutex);
        m_strMacAddr = mac;
        m_isRemoteMode = mode;
        m_userDownloadFolder = folder;
        if (reopened)
            m_db = std::move(reopened);
    }
    cancelTransfersAndEmptyLists();
    refreshAllUploadFileRecords();
    refreshAllDownloadRecords();
    m_uploadChanged.store(true);
    m_downloadChanged.store(true);
    return true;
}

void KivFileDb::cancelTransfersAndEmptyLists() {
    KivFileUploadManager::shared().cancelAllOperations();
    KivFileDownloadManager::shared().cancelAllOperations();
    m_lists->uploading.clear();
    m_lists->downloading.clear();
    m_lists->finishUpload.clear();
    m_lists->finishDownload.clear();
}

// ---- lists ----

QList<KivFileUploadRecordPtr> KivFileDb::uploadingArray() const {
    return m_lists->uploading.snapshot();
}

QList<KivFileDownloadRecordPtr> KivFileDb::downloadingArray() const {
    return m_lists->downloading.snapshot();
}

QList<KivLocalFilePtr> KivFileDb::finishUploadArray() const {
    return m_lists->finishUpload.snapshot();
}

QList<KivLocalFilePtr> KivFileDb::finishDownloadArray() const {
    return m_lists->finishDownload.snapshot();
}

KivFileDownloadRecordPtr KivFileDb::getDownloadingRecordFromArray(const QString& resid) const {
    if (resid.isNull()) {
        WELOG("getDownloadingRecordFromArray nil return");
        return nullptr;
    }
    return m_lists->downloading.findByResid(resid);
}

KivFileUploadRecordPtr KivFileDb::getUploadingRecordFromArray(const QString& resid) const {
    if (resid.isNull()) {
        WELOG("getUploadingRecordFromArray nil return");
        return nullptr;
    }
    return m_lists->uploading.findByResid(resid);
}

KivLocalFilePtr KivFileDb::getFinishDownloadRecord(const QString& resid) const {
    if (resid.isNull()) {
        WELOG("getFinishDownloadRecord nil return");
        return nullptr;
    }
    return m_lists->finishDownload.findByResid(resid);
}

KivLocalFilePtr KivFileDb::getFinishUploadRecord(const QString& resid) const {
    if (resid.isNull()) {
        WELOG("getFinishUploadRecord nil return");
        return nullptr;
    }
    return m_lists->finishUpload.findByResid(resid);
}

void KivFileDb::sortAllDownloadRecords() {
    if (!m_lists->needSortDownload.load() || m_lists->sortingDownloads.exchange(true))
        return;
    platform::runInBackground([lists = m_lists] {
        // Cleared before the sort: an entry added meanwhile marks the lists again.
        lists->needSortDownload.store(false);
        lists->downloading.sortNewestFirst();
        lists->finishDownload.sortNewestFirst();
        lists->sortingDownloads.store(false);
    });
}

void KivFileDb::sortAllUploadRecords() {
    if (!m_lists->needSortUpload.load() || m_lists->sortingUploads.exchange(true))
        return;
    platform::runInBackground([lists = m_lists] {
        lists->needSortUpload.store(false);
        lists->uploading.sortNewestFirst();
        lists->finishUpload.sortNewestFirst();
        lists->sortingUploads.store(false);
    });
}

void KivFileDb::addOrUpdateDownloadingRecordToArray(const KivFileDownloadRecordPtr& record) {
    if (!record)
        return;
    const auto f = record->values();
    if (f.pathInPhone.isEmpty() || f.pathInRouter.isEmpty())
        return;
    QString folder;
    {
        std::lock_guard lock(m_stateMutex);
        folder = m_userDownloadFolder;
    }
    if (folder.isEmpty() || !f.pathInPhone.startsWith(folder)) {
        WELOG("addOrUpdateDownloadingRecordToArray %1 not in %2 return.", f.pathInPhone, folder);
        return;
    }
    // A load files every stored transfer through here: the line is put
    // together without a format to parse.
    WeLog::output(__FILE__, __LINE__,
                  f.pathInRouter % u" status:" % QString::number(f.fileStatus) % u' ' %
                      KivFileUtils::handTransferFileSizeValue(f.downloadedSize) %
                      u" addOrUpdateDownloadingRecordToArray sq:" % QString::number(f.sqNum));
    fileIntoLists(record, m_lists->downloading, m_lists->finishDownload, m_lists->needSortDownload,
                  downloadComplete,
                  [](const KivFileDownloadRecord& r) { return makeDownloadLocalFile(r); });
}

void KivFileDb::addOrUpdateUploadingRecordToArray(const KivFileUploadRecordPtr& record) {
    if (!record)
        return;
    const QString phone = record->pathInPhone();
    if (phone.isEmpty() || record->pathInRouter().isEmpty())
        return;
    // Asset URLs and album names lie in no folder; only paths of the root
    // folder must lie in the account's.
    if (phone.startsWith(u'/')) {
        std::lock_guard lock(m_stateMutex);
        if (m_userDownloadFolder.isEmpty() || !phone.startsWith(m_userDownloadFolder))
            return;
    }
    fileIntoLists(record, m_lists->uploading, m_lists->finishUpload, m_lists->needSortUpload,
                  uploadComplete,
                  [](const KivFileUploadRecord& r) { return makeUploadLocalFile(r); });
}

namespace {

// A finished transfer as its list entry; the name is the last component of
// the router path (downloads) or of the phone path (uploads).
template <typename Fields>
KivLocalFilePtr finishedEntry(const Fields& f, const QString& namedPath) {
    auto entry = std::make_shared<KivLocalFile>();
    if (!f.pathInPhone.isNull()) {
        entry->fileShortName = lastComponent(namedPath);
        entry->filePhonePath = f.pathInPhone;
    }
    if (!f.pathInRouter.isNull())
        entry->fileRouterPath = f.pathInRouter;
    if (!f.beginDate.isNull())
        entry->startTime = f.beginDate;
    if (!f.endDate.isNull())
        entry->endTime = f.endDate;
    entry->fileSize = f.fileSize;
    entry->isDir = f.isDir;
    entry->resid = f.resid;
    return entry;
}

} // namespace

KivLocalFilePtr KivFileDb::makeDownloadLocalFile(const KivFileDownloadRecord& record) {
    const auto f = record.values();
    return finishedEntry(f, f.pathInRouter);
}

KivLocalFilePtr KivFileDb::makeUploadLocalFile(const KivFileUploadRecord& record) {
    const auto f = record.values();
    return finishedEntry(f, f.pathInPhone);
}

// ---- loads ----

// The records of the rows of the remembered router and mode. They are filed
// after the unit has ended, so that filing never takes a list lock or a
// record's monitor while holding the database.
template <typename Record>
QList<std::shared_ptr<Record>>
KivFileDb::loadRecords(const QString& sql,
                       QList<std::shared_ptr<Record>> (*decode)(TransferDbRows&)) {
    const auto db = database();
    QString mac;
    int mode = 0;
    {
        std::lock_guard lock(m_stateMutex);
        mac = m_strMacAddr;
        mode = m_isRemoteMode.value_or(0);
    }
    QList<std::shared_ptr<Record>> records;
    if (!db)
        return records;
    db->inDatabase([&](TransferDbQueue::Connection& connection) {
        TransferDbRows rows(connection.handle(), sql, {mac, mode});
        records = decode(rows);
        return !rows.error().isValid() || connection.failed(rows.error(), sql);
    });
    return records;
}

void KivFileDb::refreshAllDownloadRecords() {
    WELOG("refreshAllDownloadRecords");
    const auto records =
        loadRecords(TransferRows::selectDownloads(), TransferRows::downloadRecords);
    m_lists->downloading.reserve(records.size());
    for (const auto& record : records) {
        if (readable(record))
            addOrUpdateDownloadingRecordToArray(record);
    }
}

void KivFileDb::refreshAllUploadFileRecords() {
    WELOG("refreshAllUploadFileRecords");
    const auto records = loadRecords(TransferRows::selectUploads(), TransferRows::uploadRecords);
    m_lists->uploading.reserve(records.size());
    for (const auto& record : records) {
        if (readable(record))
            addOrUpdateUploadingRecordToArray(record);
    }
}

// ---- writes ----

bool KivFileDb::isDeleted(const QString& resid) const {
    std::lock_guard lock(m_stateMutex);
    return m_deletedResids.contains(resid);
}

void KivFileDb::recordDeletion(const QString& resid) {
    std::lock_guard lock(m_stateMutex);
    m_deletedResids.insert(resid);
}

void KivFileDb::addDownloadRecord(const KivFileDownloadRecordPtr& record) {
    if (!record || record->pathInPhone().isEmpty())
        return;
    addOrUpdateDownloadingRecordToArray(record);
    m_downloadChanged.store(true);
    write(TransferRows::insertDownload(), TransferRows::downloadInsertValues(*record),
          record->resid());
}

void KivFileDb::addUploadFileRecord(const KivFileUploadRecordPtr& record) {
    if (!record || record->pathInPhone().isEmpty())
        return;
    addOrUpdateUploadingRecordToArray(record);
    write(TransferRows::insertUpload(), TransferRows::uploadInsertValues(*record), record->resid());
}

void KivFileDb::updateDownloadRecord(const KivFileDownloadRecordPtr& record) {
    if (!record || record->pathInPhone().isEmpty() || isDeleted(record->resid()))
        return;
    if (downloadComplete(*record))
        record->setFileStatus(TransferState::Finished);
    const auto f = record->values();
    WELOG("updateDownloadRecord count:%1:%2 pathInRouter:%3 pathInPhone:%4 status:%5 size:%6/%7 "
          "sq:%8 downloading:%9 %10 ip:%11",
          m_lists->downloading.size(), m_lists->finishDownload.size(), f.pathInRouter,
          f.pathInPhone, f.fileStatus, KivFileUtils::handTransferFileSizeValue(f.downloadedSize),
          KivFileUtils::handTransferFileSizeValue(f.fileSize), f.sqNum,
          f.downloadingFilePathInRouter,
          KivFileUtils::handTransferFileSizeValue(f.downloadingFileOffset), f.download_ip);
    if (f.fileStatus == TransferState::Finished)
        addOrUpdateDownloadingRecordToArray(record);
    m_downloadChanged.store(true);
    write(TransferRows::updateDownload(), TransferRows::downloadUpdateValues(*record),
          record->resid());
}

void KivFileDb::saveRecord(const KivFileDownloadRecordPtr& record) {
    if (KivFileDb* store = shared())
        store->updateDownloadRecord(record);
}

void KivFileDb::saveRecord(const KivFileUploadRecordPtr& record) {
    if (KivFileDb* store = shared())
        store->updateUploadFileRecord(record);
}

void KivFileDb::updateUploadFileRecord(const KivFileUploadRecordPtr& record) {
    if (!record || record->pathInRouter().isEmpty() || isDeleted(record->resid()))
        return;
    if (uploadComplete(*record))
        record->setFileStatus(TransferState::Finished);
    const auto f = record->values();
    WELOG("updateUploadFileRecord pathInPhone:%1 pathInRouter:%2 status:%3 size:%4/%5 sq:%6/%7  "
          "upload_ip:%8",
          f.pathInPhone, f.pathInRouter, f.fileStatus,
          KivFileUtils::handTransferFileSizeValue(f.uploadedSize),
          KivFileUtils::handTransferFileSizeValue(f.fileSize), f.sqNum, f.sqMax, f.upload_ip);
    if (f.fileStatus == TransferState::Finished)
        addOrUpdateUploadingRecordToArray(record);
    m_uploadChanged.store(true);
    write(TransferRows::updateUpload(), TransferRows::uploadUpdateValues(*record), record->resid());
}

void KivFileDb::deleteDownloadFileRecord(const KivFileDownloadRecordPtr& record) {
    if (!record || !m_lists->downloading.removeOne(record))
        return;
    m_downloadChanged.store(true);
    const QString resid = record->resid();
    recordDeletion(resid);
    checkIsRouterStatusChange();
    if (!record->pathInPhone().isEmpty())
        write(TransferRows::deleteDownload(), {resid}, resid);
}

void KivFileDb::deleteUploadFileRecord(const KivFileUploadRecordPtr& record) {
    if (!record || !m_lists->uploading.removeOne(record))
        return;
    m_uploadChanged.store(true);
    const QString resid = record->resid();
    recordDeletion(resid);
    checkIsRouterStatusChange();
    if (!record->pathInPhone().isEmpty())
        write(TransferRows::deleteUpload(), {resid}, resid);
}

void KivFileDb::deleteDownloadFileInfo(const KivLocalFilePtr& entry) {
    if (!entry)
        return;
    KivLocalFilePtr listed = m_lists->finishDownload.find(
        [&](const KivLocalFile& candidate) { return &candidate == entry.get(); });
    if (!listed && !entry->resid.isEmpty())
        listed = m_lists->finishDownload.findByResid(entry->resid);
    if (!listed && entry->resid.isEmpty() && !entry->filePhonePath.isEmpty()) {
        listed = m_lists->finishDownload.find([&](const KivLocalFile& candidate) {
            return candidate.filePhonePath == entry->filePhonePath;
        });
    }
    if (!listed || !m_lists->finishDownload.removeOne(listed))
        return;
    m_downloadChanged.store(true);
    recordDeletion(listed->resid);
    checkIsRouterStatusChange();
    if (!listed->filePhonePath.isEmpty())
        write(TransferRows::deleteDownload(), {listed->resid}, listed->resid);
}

void KivFileDb::deleteUploadFileInfo(const KivLocalFilePtr& entry) {
    if (!entry || !m_lists->finishUpload.removeOne(entry))
        return;
    m_uploadChanged.store(true);
    recordDeletion(entry->resid);
    checkIsRouterStatusChange();
    if (!entry->filePhonePath.isEmpty())
        write(TransferRows::deleteFinishedUpload(), {entry->resid}, entry->resid);
}

// ---- factories ----

QString KivFileDb::freeName(const QString& folderComponent, const QString& name, bool isFolder) {
    // A name without a dot is numbered too ("name_0"): keeping it would write
    // a second download into the file of the first. A folder is numbered
    // after its whole name.
    const qsizetype dot = isFolder ? -1 : name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    const QString base = dot < 0 ? name : name.left(name.indexOf(extension));
    QString candidate = name;
    for (int n = 0; QFileInfo::exists(appFolderJoin(folderComponent + u'/' + candidate)); ++n)
        candidate = base + u'_' + QString::number(n) + extension;
    return candidate;
}

KivFileDownloadRecordPtr KivFileDb::makeDownlodFile(const KivFileListResp& entry, bool isFolder,
                                                    bool isSaveToDb) {
    QString mac;
    int mode = 0;
    {
        std::lock_guard hold(m_checkLock);
        checkIsRouterStatusChange();
        std::lock_guard lock(m_stateMutex);
        mac = m_strMacAddr;
        mode = m_isRemoteMode.value_or(0);
    }
    if (mac.isEmpty()) {
        WELOG("makeDownlodFile mac address nil return");
        return nullptr;
    }
    QString name = lastComponent(entry.path);
    // The name becomes a path on the phone: one that names the folder itself
    // or its parent would put the download over the account's own files.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(QChar(u'\0'))) {
        WELOG("makeDownlodFile unusable name return");
        return nullptr;
    }
    Env& env = Env::sharedEnv();
    QString folder =
        isSaveToDb ? env.getUserDownloadFolderComponent() : env.getUserOnlineReadFolderComponent();
    if (!isSaveToDb && !folder.isEmpty()) {
        // One copy per router file, under the file's own name, that the next
        // view finds again; two files of one name in different router
        // folders still get one each.
        const QByteArray key =
            QCryptographicHash::hash(entry.path.toUtf8(), QCryptographicHash::Md5);
        folder += u'/' + QString::fromLatin1(key.toHex());
    }
    if (folder.isEmpty()) {
        WELOG("makeDownlodFile user folder empty return");
        return nullptr;
    }

    auto record = std::make_shared<KivFileDownloadRecord>();
    qint64 size = records::leadingInt64(entry.size);
    if (isFolder && size == -1)
        size = 1;
    record->setFileSize(quint64(size));
    record->setBeginDate(KivFileUtils::currDatatime());
    record->setPathInRouter(entry.path);
    record->setFileStatus(TransferState::Running);
    record->setIsDir(isFolder ? 1 : 0);
    record->setIsRemote(mode);
    record->setMacAddress(mac);
    // A folder too: merged into a folder of the same name (another router
    // folder's, or this one's before its files changed), a file there of the
    // listed size would pass for this router file's bytes.
    if (isSaveToDb)
        name = freeName(folder, name, isFolder);
    record->setPathInPhone(folder + u'/' + name);
    // Made at once, so that the next download of the same name finds it taken.
    if (isFolder && isSaveToDb && !QDir().mkpath(record->fullPathInPhone()))
        WELOG("makeDownlodFile cannot create %1", record->fullPathInPhone());
    if (!isFolder && size == 0) {
        const QString full = record->fullPathInPhone();
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile empty(full);
        if (!empty.open(QIODevice::WriteOnly))
            WELOG("makeDownlodFile cannot create %1", full);
        record->setFileStatus(TransferState::Finished);
    }
    record->setResid(KivFileUtils::makeResId());
    record->setIsSaveToDb(isSaveToDb);
    if (isSaveToDb)
        addDownloadRecord(record);
    return record;
}

KivFileUploadRecordPtr KivFileDb::makeUploadFile(const QString& pathInPhone, bool isFolder,
                                                 const QString& pathInRouter) {
    QString mac;
    int mode = 0;
    {
        std::lock_guard hold(m_checkLock);
        checkIsRouterStatusChange();
        std::lock_guard lock(m_stateMutex);
        mac = m_strMacAddr;
        mode = m_isRemoteMode.value_or(0);
    }
    if (mac.isEmpty())
        return nullptr;
    auto record = std::make_shared<KivFileUploadRecord>();
    record->setPathInPhone(pathInPhone);
    record->setBeginDate(KivFileUtils::currDatatime());
    record->setPathInRouter(pathInRouter);
    record->setFileStatus(TransferState::Waiting);
    record->setIsDir(isFolder ? 1 : 0);
    record->setIsRemoteMode(mode);
    record->setMacAddress(mac);
    if (record->resid().isEmpty())
        record->setResid(KivFileUtils::makeResId());
    return record;
}
