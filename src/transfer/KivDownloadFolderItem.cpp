/*
 * Downloads a router folder in one task: main() walks the listings depth first, makes the folders
 * on the phone and fetches the files one at a time. A record of size 1 takes two passes, first
 * collecting the files and adding up their sizes, then fetching them; with other sizes files are
 * fetched during the walk. One file record is reused for the transfers, while the folder's record
 * holds the state, the total and the position to resume from. The block hooks copy progress from
 * the first to the second, and the size on disk decides whether a file is done.
 */
#include "transfer/KivDownloadFolderItem.h"

#include "api/records/RecordValue.h"
#include "core/BuiltinSettings.h"
#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "transfer/KivFileDb.h"
#include "transfer/TransferPaths.h"
#include "transfer/TransferState.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

// Only the value 1 marks a folder; an entry with any other value is handled as a file.
bool isFolderEntry(const KivFileListResp& entry) {
    return records::leadingInt64(entry.isdir) == 1;
}

// The size a listing gives a file: decimal digits and nothing else. None at
// all, "-1" or a text is a size the router did not give: read as a number it
// would be 0 and an empty phone file would pass for the whole.
std::optional<quint64> listedSize(const QString& size) {
    const QString digits = size.trimmed();
    if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(),
                                         [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // Digits alone can still overflow: 18446744073709551615 is the largest size taken, and one
    // more gives no size instead of a wrong one.
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

} // namespace

std::shared_ptr<KivDownloadFolderItem>
KivDownloadFolderItem::initWithDownloadRecord(const KivFileDownloadRecordPtr& record) {
    if (!record)
        return nullptr;
    return std::shared_ptr<KivDownloadFolderItem>(new KivDownloadFolderItem(record));
}

KivDownloadFolderItem::KivDownloadFolderItem(const KivFileDownloadRecordPtr& record)
    : m_downloadFileRecord(std::make_shared<KivFileDownloadRecord>())
    , m_fileRecord(record) {
    // The folder and its file record must carry the same resid, so a missing one is made before it
    // is copied.
    if (record->resid().isEmpty())
        record->setResid(KivFileUtils::makeResId());
    m_downloadFileRecord->setResid(record->resid());
    // Copied now because the run overwrites both fields in the record with each file it starts;
    // downloadSingleFile() compares against these copies to find the file to resume.
    m_recordedDownloadingFilePathInRouter = record->downloadingFilePathInRouter();
    m_recordedDownloadingFileOffset = record->downloadingFileOffset();
    const QString full = record->fullPathInPhone();
    if (!QFileInfo::exists(full))
        KivFileUtils::createDirectoryWithPath(full);
    // A size of 1 stands for a folder whose total is not known yet, which makes main() collect
    // before it fetches.
    m_isNoSizeDir = record->fileSize() == 1;
    WELOG("initWithDownloadRecord:%1 toRouterPath:%2 %3 %4", record->pathInPhone(),
          record->pathInRouter(), KivFileUtils::handTransferFileSizeValue(record->fileSize()),
          record->fileStatus());
}

KivDownloadFolderItem::~KivDownloadFolderItem() = default;

KivFileDownloadRecordPtr KivDownloadFolderItem::fileRecord() const {
    std::lock_guard lock(m_mutex);
    return m_fileRecord;
}

void KivDownloadFolderItem::setFileRecord(const KivFileDownloadRecordPtr& record) {
    std::lock_guard lock(m_mutex);
    m_fileRecord = record;
}

void KivDownloadFolderItem::cancelDownloadAndRemoveFolder(bool remove) {
    if (!isCancelled())
        cancel();
    if (remove) {
        if (const auto record = fileRecord())
            KivFileUtils::removeFileAtPath(record->fullPathInPhone());
    }
}

void KivDownloadFolderItem::stop() {
    cancelDownloadAndRemoveFile(fileRecord(), false);
    clean();
}

void KivDownloadFolderItem::clean() {
    if (!isCancelled())
        cancel();
}

// The Paused state counts as well as the cancel flag, so a pause already written to the record is
// not overwritten with Failed.
bool KivDownloadFolderItem::isPausedOrCancelled() const {
    return isCancelled() || fileRecord()->fileStatus() == TransferState::Paused;
}

QString KivDownloadFolderItem::relativePathInside(const QString& entryPath, const QString& folder) {
    // The closing slash keeps siblings apart: within "/a/b", "/a/b/c/d.txt" gives "/c/d.txt", but
    // "/a/bc/d.txt" gives null. The folder itself gives null too.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    if (folder.isEmpty() || !entryPath.startsWith(prefix) || entryPath.size() == prefix.size())
        return QString();
    const QString rest = entryPath.mid(prefix.size());
    // Refuses "..", "." and empty parts wherever they stand, so "/a/b/c/../../x" and "/a/b/c/"
    // both give null. What passes starts with a slash and can be appended to a local folder path.
    for (const QString& part : rest.split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u".." || part.contains(QChar(u'\0')))
            return QString();
    }
    return u'/' + rest;
}

// Asked before a fetch, to skip a file that is already whole, and after it, to judge the result.
bool KivDownloadFolderItem::checkIsFileSizeOk(const QString& fullPath, quint64 fileSize) {
    const QFileInfo info(fullPath);
    if (!info.exists()) {
        WELOG("checkIsFileSizeOk %1 not exists. ", fullPath);
        return false;
    }
    const quint64 local = quint64(info.size());
    WELOG("checkIsFileSizeOk %1 %2 %3 , isOk %4", fullPath, local, fileSize, local == fileSize);
    // The folder is this download's own (see KivFileDb's free names), so a
    // file of the listed size was written whole by it; one of another size
    // is the router's file as it was, and is fetched again.
    return info.isFile() && local == fileSize;
}

void KivDownloadFolderItem::passOverUnreadable(const QStringList& paths) {
    for (const QString& path : paths) {
        WELOG("parseFolderDict passes over %1: its name is no UTF-8", path);
        m_isDownloadOK = false;
    }
}

// ---- run ----

void KivDownloadFolderItem::main() {
    waitForReplacedTask();
    WELOG("operation main run.");
    const KivFileDownloadRecordPtr record = fileRecord();
    if (isCancelled())
        return;
    const int state = record->fileStatus();
    if (state != TransferState::Running && state != TransferState::Waiting) {
        WELOG("fileStatus stoped.");
        return;
    }
    // An unsized folder stays Waiting while its listings are read and turns Running once its total
    // is known.
    record->setFileStatus(m_isNoSizeDir ? TransferState::Waiting : TransferState::Running);
    KivFileDb::saveRecord(record);
    // Two results are kept apart: the returned bool says whether the listings could be walked,
    // this flag whether everything in them arrived. It is only cleared during a run, so one
    // missing file keeps the folder from Finished while the others are still fetched.
    m_isDownloadOK = true;

    bool result = queryListing(record->pathInRouter(), 0);
    if (m_isNoSizeDir) {
        if (result) {
            record->setFileStatus(TransferState::Running);
            record->setFileSize(m_totalFileSize);
            KivFileDb::saveRecord(record);
            result = downloadNOSizeFolder();
        } else {
            // Keeps the folder marked as unsized, so that the next task collects and adds up
            // afresh.
            record->setFileSize(1);
        }
    }
    record->setEndDate(KivFileUtils::currDatatime());
    if (result && m_isDownloadOK) {
        // Sets the progress to exactly the total, whatever the sum of the files came to.
        record->setDownloadedSize(record->fileSize());
        record->setFileStatus(TransferState::Finished);
    } else if (!isPausedOrCancelled()) {
        // Whatever kept it from the end (a listing, a file), no task is left
        // to move it: waiting or running it would stay for good.
        record->setFileStatus(TransferState::Failed);
    }
    KivFileDb::saveRecord(record);
    WELOG("operation main exit.");
}

bool KivDownloadFolderItem::queryListing(const QString& folder, int depth) {
    return fileRecord()->isRemote() == 1 ? queryDownloadFilePathRemote(folder, depth)
                                         : queryDownloadFilePath(folder, depth);
}

// The flag outlives this call: each parseFolderDict() still open on the stack sees it and returns
// false, so the walk ends at all levels instead of going on with the next sibling.
bool KivDownloadFolderItem::refuseWalk(const QString& why) {
    WELOG("folder download of %1 refused: %2", fileRecord()->pathInRouter(), why);
    m_walkRefused = true;
    return false;
}

bool KivDownloadFolderItem::queryDownloadFilePath(const QString& folder, int depth) {
    if (isCancelled())
        return false;
    // Taken anew for each folder, so a long walk uses the session of the moment. The same copy
    // builds the request and reads the answer, which keeps the key matched to the request if the
    // session changes in between.
    const auto session = BlockFileProtocol::currentSession();
    if (!session.hasToken())
        return false;
    const platform::HttpRequest request = BlockFileProtocol::localListingRequest(session, folder);
    if (isCancelled())
        return false;
    const platform::HttpRequest answered = BlockFileProtocol::send(request);
    const auto listing = BlockFileProtocol::readFolderListing(answered, false, session.secretKey);
    if (!listing) {
        WELOG("queryDownloadFilePath %1 failed status:%2", folder, answered.statusCode);
        return false;
    }
    passOverUnreadable(listing->unreadable);
    return parseFolderDict(listing->listing, folder, depth);
}

bool KivDownloadFolderItem::queryDownloadFilePathRemote(const QString& folder, int depth) {
    if (isCancelled())
        return false;
    const auto session = BlockFileProtocol::currentSession();
    if (!session.hasToken())
        return false;
    const platform::HttpRequest request = BlockFileProtocol::relayListingRequest(session, folder);
    if (isCancelled())
        return false;
    const platform::HttpRequest answered = BlockFileProtocol::send(request);
    const auto listing = BlockFileProtocol::readFolderListing(answered, true, session.secretKey);
    if (!listing) {
        WELOG("queryDownloadFilePathRemote %1 failed status:%2", folder, answered.statusCode);
        return false;
    }
    passOverUnreadable(listing->unreadable);
    return parseFolderDict(listing->listing, folder, depth);
}

// Handles one folder's entries and goes down through queryListing(), which comes back here for
// each subfolder. False means a cancelled or refused walk or a subfolder that could not be listed;
// in the last case the remaining siblings are still handled.
bool KivDownloadFolderItem::parseFolderDict(const QVariantMap& listing, const QString& folder,
                                            int depth) {
    if (isCancelled() || m_walkRefused)
        return false;
    const KivFileDownloadRecordPtr record = fileRecord();
    const QString top = record->pathInRouter();
    bool result = true;
    for (const QVariant& item : listing.value(QStringLiteral("list")).toList()) {
        if (m_walkRefused)
            return false;
        // Counts over the whole walk, not per folder, and before any check, so skipped entries use
        // up the limit too.
        if (++m_entriesTaken > BuiltinSettings::maxFolderEntries())
            return refuseWalk(
                QStringLiteral("more than %1 entries").arg(BuiltinSettings::maxFolderEntries()));
        if (item.metaType().id() != QMetaType::QVariantMap)
            continue;
        const KivFileListResp entry(item.toMap());
        // Inside the folder listed, hence inside the one downloaded: a
        // listing that names its own folder or one above cannot send the walk
        // round in circles or the files out of the local folder.
        const QString relative = relativePathInside(entry.path, folder);
        if (relative.isNull() || relativePathInside(entry.path, top).isNull()) {
            WELOG("parseFolderDict skips %1 (not inside %2)", entry.path, folder);
            continue;
        }
        // The local path keeps the layout below the top folder: with top "/d/pics" and local
        // "/pics", "/d/pics/x/1.jpg" becomes "/pics/x/1.jpg".
        const QString localPath = record->pathInPhone() + relativePathInside(entry.path, top);
        const QString fullLocalPath = appFolderJoin(localPath);
        if (isCancelled())
            return false;
        if (isFolderEntry(entry)) {
            // Entries of the top folder have depth 0, so with a limit of 3 a folder met at depth 2
            // is still entered and one met at depth 3 ends the walk.
            if (depth + 1 > BuiltinSettings::maxFolderDepth())
                return refuseWalk(
                    QStringLiteral("%1 lies more than %2 folders deep")
                        .arg(entry.path, QString::number(BuiltinSettings::maxFolderDepth())));
            WELOG("parseFolderDict mkdir:%1", localPath);
            if (!KivFileUtils::createDirectoryWithPath(fullLocalPath)) {
                WELOG("parseFolderDict passes over %1: the phone cannot make %2", entry.path,
                      localPath);
                m_isDownloadOK = false;
                continue;
            }
            if (!queryListing(entry.path, depth + 1))
                result = false;
            continue;
        }
        if (!m_isNoSizeDir) {
            downloadSingleFile(entry, fullLocalPath, localPath);
            continue;
        }
        // Listed sizes of "10", "" and "5" make a total of 10 + 1 + 5 = 16.
        m_fileListArray.append({entry, localPath});
        // A file without a size is never fetched (see downloadSingleFile);
        // a byte of it in the folder's size keeps the folder from reading
        // complete without it.
        m_totalFileSize += listedSize(entry.size).value_or(1);
    }
    return result;
}

bool KivDownloadFolderItem::downloadNOSizeFolder() {
    if (isCancelled())
        return false;
    const KivFileDownloadRecordPtr record = fileRecord();
    // An empty folder is complete with size 0, which also replaces the 1 that marked it as
    // unsized.
    if (m_fileListArray.isEmpty()) {
        record->setFileSize(0);
        KivFileDb::saveRecord(record);
        return true;
    }
    for (const Collected& file : m_fileListArray) {
        if (isCancelled())
            return false;
        downloadSingleFile(file.entry, appFolderJoin(file.localPath), file.localPath);
    }
    return true;
}

void KivDownloadFolderItem::downloadSingleFile(const KivFileListResp& entry,
                                               const QString& fullLocalPath,
                                               const QString& localPath) {
    const KivFileDownloadRecordPtr record = fileRecord();
    const std::optional<quint64> listed = listedSize(entry.size);
    // A file whose size the router does not give can never be seen complete;
    // fetching it would only end by failure or cancellation.
    if (!listed) {
        WELOG("parseFolderDict %1 without a size, not fetched", entry.path);
        m_isDownloadOK = false;
        if (!isPausedOrCancelled())
            record->setFileStatus(TransferState::Failed);
        KivFileDb::saveRecord(record);
        return;
    }
    const quint64 listedSize = *listed;
    // A repeated run passes its finished files here without a request. Their sizes enter the
    // record's progress when the next fetched file completes.
    if (checkIsFileSizeOk(fullLocalPath, listedSize)) {
        m_downloadedFilesTotalSize += listedSize;
        return;
    }
    // One record serves file after file, so whatever the previous file left in it has to be set
    // again below.
    const KivFileDownloadRecordPtr file = m_downloadFileRecord;
    file->setMacAddress(record->macAddress());
    file->setIsRemote(record->isRemote());
    file->setFileStatus(TransferState::Waiting);
    file->setPathInPhone(localPath);
    file->setFileSize(listedSize);
    file->setPathInRouter(entry.path);
    // Every file of the folder finds its own data server: the one an
    // earlier file used holds only that file.
    file->setDownload_ip(QString());
    if (!m_recordedDownloadingFilePathInRouter.isNull() &&
        m_recordedDownloadingFilePathInRouter == entry.path) {
        file->setDownloadedSize(m_recordedDownloadingFileOffset);
        // Numbers start at 1 when resuming: an offset of two and a half blocks gives 2 + 1 = 3,
        // the block the offset lies in.
        file->setSqNum(qint32(m_recordedDownloadingFileOffset / kRelayResumeBlockSize) + 1);
    } else {
        file->setDownloadedSize(0);
        file->setSqNum(0);
        if (file->resid().isEmpty()) {
            record->setResid(KivFileUtils::makeResId());
            file->setResid(record->resid());
        }
    }
    if (isCancelled())
        return;
    if (!startFromPhoneFile(file)) {
        WELOG("parseFolderDict passes over %1: the phone cannot make %2", entry.path, localPath);
        m_isDownloadOK = false;
        KivFileDb::saveRecord(record);
        return;
    }
    WELOG("parseFolderDict download file:%1 %2 size:%3/%4", entry.path, localPath,
          KivFileUtils::handTransferFileSizeValue(file->downloadedSize()),
          KivFileUtils::handTransferFileSizeValue(listedSize));
    // Noted before the first block, so that a stop during it still leaves a position to resume
    // from.
    record->setDownloadingFilePathInRouter(entry.path);
    record->setDownloadingFileOffset(file->downloadedSize());

    downloadFileInFolder(file);

    // downloadFileInFolder() returns nothing; the file on disk shows whether it worked.
    if (checkIsFileSizeOk(fullLocalPath, listedSize)) {
        m_downloadedFilesTotalSize += listedSize;
        record->setDownloadedSize(m_downloadedFilesTotalSize);
    } else {
        m_isDownloadOK = false;
        if (!isPausedOrCancelled())
            record->setFileStatus(TransferState::Failed);
    }
    // The position is cleared only when the file ended by itself. After a pause or a cancel it
    // stays in the record, where the constructor of the next task picks it up.
    if (!isPausedOrCancelled()) {
        file->setPathInRouter(QStringLiteral(""));
        file->setDownloadedSize(0);
        record->setDownloadingFilePathInRouter(QStringLiteral(""));
        record->setDownloadingFileOffset(0);
    }
    KivFileDb::saveRecord(record);
}

void KivDownloadFolderItem::downloadFileInFolder(const KivFileDownloadRecordPtr& file) {
    if (isCancelled())
        return;
    WELOG("%1 downloadFileInFolder, size:%2", file->pathInRouter(),
          KivFileUtils::handTransferFileSizeValue(file->fileSize()));
    if (file->isRemote() != 0) {
        remoteDownloadFile(file);
    } else {
        // A file of size 0 needs no block and skips the loop. A failed block leaves it because
        // downloadBlockFail() cancels the task.
        while (file->downloadedSize() < file->fileSize() && !isCancelled() &&
               !Env::sharedEnv().token().isEmpty())
            downloadFileBlock(file);
    }
    // Closed before downloadSingleFile() measures the file and before the next one is started.
    closePhoneFile();
}

// ---- hooks ----

void KivDownloadFolderItem::downloadBlockSuccess() {
    const KivFileDownloadRecordPtr record = fileRecord();
    if (isCancelled()) {
        cancelDownloadAndRemoveFile(record, false);
        return;
    }
    const KivFileDownloadRecordPtr file = m_downloadFileRecord;
    record->setFileStatus(TransferState::Running);
    // Path and offset are copied together, since an offset is of use only with the file it belongs
    // to.
    record->setDownloadingFilePathInRouter(file->pathInRouter());
    record->setDownloadingFileOffset(file->downloadedSize());
    // The end of each file saves the folder's record anyway.
    if (file->downloadedSize() < file->fileSize() && !progressSaveDue()) {
        // Between due saves only the change is flagged, which spares the database a write for each
        // block.
        if (KivFileDb* store = KivFileDb::shared())
            store->setIsDownloadRecordChanged(true);
        return;
    }
    KivFileDb::saveRecord(record);
    WELOG("%1 downloadBlockSuccess, folder:%2/%3, curr_file:%4/%5", file->pathInRouter(),
          KivFileUtils::handTransferFileSizeValue(record->downloadedSize()),
          KivFileUtils::handTransferFileSizeValue(record->fileSize()),
          KivFileUtils::handTransferFileSizeValue(file->downloadedSize()),
          KivFileUtils::handTransferFileSizeValue(file->fileSize()));
}

void KivDownloadFolderItem::downloadBlockFail() {
    WELOG("downloadBlockFail");
    // A cancelled task's last answer may be a failure; the record is no longer its own.
    if (isCancelled())
        return;
    const KivFileDownloadRecordPtr record = fileRecord();
    record->setFileStatus(TransferState::Failed);
    record->setEndDate(KivFileUtils::currDatatime());
    KivFileDb::saveRecord(record);
    // Cancelling makes one failed block end the whole folder, with its files kept. The state has
    // to be set above, because main() leaves the state of a cancelled task as it finds it.
    cancelDownloadAndRemoveFolder(false);
}
