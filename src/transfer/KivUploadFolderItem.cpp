#include "transfer/KivUploadFolderItem.h"

#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "transfer/KivFileDb.h"
#include "transfer/KivFileUploadManager.h"
#include "transfer/TransferState.h"

#include <QFileInfo>

namespace {

// Folder records name a path of the root folder; anything else names an
// album (a record read back from the database has lost its album flag).
bool isAlbumRecord(const KivFileUploadRecord& record) {
    return record.isAlbum() || !record.pathInPhone().startsWith(u'/');
}

bool isFolder(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

} // namespace

std::shared_ptr<KivUploadFolderItem>
KivUploadFolderItem::initWithUploadRecord(const KivFileUploadRecordPtr& record) {
    if (!record)
        return nullptr;
    quint64 size = 0;
    platform::AssetsGroupPtr album;
    if (isAlbumRecord(*record)) {
        album = record->group();
        if (!album)
            album = KivFileUtils::findAlbum(record->pathInPhone());
        if (!album) {
            WELOG("initUploadFileRecord no album %1", record->pathInPhone());
            return nullptr;
        }
        record->setGroup(album);
        size = KivFileUtils::getAlbumSize(album);
    } else {
        const QString folder = record->fullPathInPhone();
        if (!KivFileUtils::fileExistsAtPath(folder)) {
            WELOG("the upload file not exist");
            record->setFileStatus(TransferState::Failed);
            KivFileDb::saveRecord(record);
            return nullptr;
        }
        size = walkSize(folder);
    }
    record->setFileSize(size);
    WELOG("initUploadFileRecord:%1 toRouterPath:%2 size:%3/%4", record->pathInPhone(),
          record->pathInRouter(), record->uploadedSize(), size);
    return std::shared_ptr<KivUploadFolderItem>(new KivUploadFolderItem(record, album));
}

KivUploadFolderItem::KivUploadFolderItem(const KivFileUploadRecordPtr& record,
                                         platform::AssetsGroupPtr album)
    : m_fileRecord(record)
    , m_uploadingFileRecord(record->copy())
    , m_album(std::move(album)) {
    m_uploadingFileRecord->setIsDir(0);
}

// A task let go says nothing to the queue: a newer task for the same upload
// may be waiting there.
KivUploadFolderItem::~KivUploadFolderItem() = default;

KivFileUploadRecordPtr KivUploadFolderItem::fileRecord() const {
    std::lock_guard lock(m_mutex);
    return m_fileRecord;
}

void KivUploadFolderItem::setFileRecord(const KivFileUploadRecordPtr& record) {
    std::lock_guard lock(m_mutex);
    m_fileRecord = record;
}

quint64 KivUploadFolderItem::uploadFilesTotalSize() const {
    return m_uploadFilesTotalSize.load();
}

void KivUploadFolderItem::stopUploadFolder() {
    KivFileUploadManager::shared().cancelUploadFolder(fileRecord());
}

quint64 KivUploadFolderItem::walkSize(const QString& folder) {
    quint64 total = 0;
    for (const QString& entry : KivFileUtils::subPathOfDirrectory(folder))
        total += isFolder(entry) ? walkSize(entry) : KivFileUtils::getFileSize(entry);
    return total;
}

void KivUploadFolderItem::main() {
    const KivFileUploadRecordPtr record = fileRecord();
    if (!record)
        return;
    std::lock_guard hold(record->monitor());
    WELOG("begin");
    record->setFileStatus(TransferState::Running);
    KivFileDb::saveRecord(record);
    if (m_album)
        parseAndGetUploadAlbum(record);
    else
        parseAndGetUploadFilePath(record->fullPathInPhone());
    if (m_failed)
        record->setFileStatus(TransferState::Failed);
    else if (!m_unconfirmed)
        record->setFileStatus(TransferState::Finished);
    record->setEndDate(KivFileUtils::currDatatime());
    KivFileDb::saveRecord(record);
    WELOG("end %1 %2/%3", record->pathInPhone(),
          KivFileUtils::handTransferFileSizeValue(record->uploadedSize()),
          KivFileUtils::handTransferFileSizeValue(record->fileSize()));
}

void KivUploadFolderItem::parseAndGetUploadFilePath(const QString& folder) {
    const KivFileUploadRecordPtr record = fileRecord();
    if (!record)
        return;
    const QString documents = Env::sharedEnv().getAppFolderPrefix();
    const QString root = record->fullPathInPhone();
    for (const QString& entry : KivFileUtils::subPathOfDirrectory(folder)) {
        if (isFolder(entry)) {
            parseAndGetUploadFilePath(entry);
            continue;
        }
        // Only the leading folders are swapped: the same text further down
        // the path is a name of its own.
        const QString phone = entry.startsWith(documents) ? entry.mid(documents.size()) : entry;
        const QString router = entry.startsWith(root)
                                   ? record->pathInRouter() + entry.mid(root.size())
                                   : record->pathInRouter() + u'/' + QFileInfo(entry).fileName();
        uploadOne(entry, phone, router);
    }
}

void KivUploadFolderItem::parseAndGetUploadAlbum(const KivFileUploadRecordPtr& record) {
    if (!record || !m_album)
        return;
    QList<platform::AssetPtr> assets;
    m_album->enumerateAssets(
        [&assets](const platform::AssetPtr& asset, int, bool*) { assets.append(asset); });
    for (const platform::AssetPtr& asset : assets) {
        const QString url = asset->defaultRepresentation().url().toString();
        QString router = record->pathInRouter();
        if (!router.endsWith(u'/'))
            router += u'/';
        router += asset->defaultRepresentation().filename();
        uploadOne(url, url, router);
    }
}

void KivUploadFolderItem::uploadOne(const QString& source, const QString& pathInPhone,
                                    const QString& pathInRouter) {
    const KivFileUploadRecordPtr record = fileRecord();
    const KivFileUploadRecordPtr& file = m_uploadingFileRecord;
    file->setIsDir(0);
    file->setPathInPhone(pathInPhone);
    file->setPathInRouter(pathInRouter);
    file->setFileStatus(TransferState::Waiting);
    file->setFileSize(KivFileUtils::getFileSize(source));
    record->getSubFileOffsetAndResid(*file);
    const bool relay = file->isRemoteMode() != 0;
    // A file begun and not yet confirmed: the router's name for its partial
    // file and whether a block of it may be there unanswered.
    const auto open = record->openSubFile(*file);
    file->setTempPathInRouter(open ? open->part : QStringLiteral(""));
    file->setBlockInDoubt(open && open->blockInDoubt);
    if (open && open->fileSize != file->fileSize()) {
        // Sent for a file of another length (also one cut to exactly what
        // was sent): what the router holds belongs to other bytes.
        WELOG("%1 changed from %2 to %3: sent again from its start", pathInPhone, open->fileSize,
              file->fileSize());
        file->setUploadedSize(0);
        file->setTempPathInRouter(QStringLiteral(""));
        file->setBlockInDoubt(false);
    } else if (!open) {
        // What the router holds belongs to a longer file than the one here now.
        if (file->uploadedSize() > file->fileSize())
            file->setUploadedSize(0);
        // Rows from before the router's name for a partial file was kept: a
        // local file begun by an earlier run starts over.
        if (!relay && file->uploadedSize() > 0 && file->uploadedSize() < file->fileSize())
            file->setUploadedSize(0);
    }
    file->setSqNum(file->uploadedSize() > 0 ? qint32(file->uploadedSize() / kBlockSize) + 1 : 0);

    // Passed over only when the router confirmed it (or holds nothing to send:
    // an empty file); a relayed file whose every block went waits for its notice.
    const bool noticeOnly = open && relay && file->uploadedSize() >= file->fileSize() &&
                            file->fileSize() > 0 && !file->upload_ip().isEmpty();
    if (file->uploadedSize() >= file->fileSize() && !noticeOnly) {
        if (open) {
            record->closeSubFile(*file);
            KivFileDb::saveRecord(record);
        }
        m_uploadFilesTotalSize += file->fileSize();
        return;
    }
    WELOG("%1 %2 parseAndGetUploadFilePath", pathInPhone, pathInRouter);
    bool confirmed = false;
    bool relayTried = false;
    if (relay) {
        if (!m_failed && !isCancelled()) {
            relayTried = true;
            if (noticeOnly)
                remoteNoticeRouterUploadFileEnd(file);
            else
                remoteUploadFile(file);
            confirmed = wholeFileConfirmed();
        }
    } else {
        while (file->uploadedSize() < file->fileSize()) {
            if (isCancelled()) {
                file->setFileStatus(TransferState::Paused);
                break;
            }
            if (Env::sharedEnv().token().isEmpty())
                break;
            if (m_failed || iUploadBlockFailedCount() > kFailureLimit + 1) {
                m_failed = true;
                break;
            }
            uploadFileBlock(file);
        }
        confirmed = file->uploadedSize() >= file->fileSize();
    }
    if (confirmed) {
        record->closeSubFile(*file);
    } else {
        m_unconfirmed = true;
        // What the next run must know of a file begun: its point to go on
        // from, the router's name for it and whether the router must be
        // asked first. A file this run never began stays as it was.
        if (record->openSubFile(*file)) {
            file->setBlockInDoubt(!relay && routerMustBeAsked(*file));
            record->setOpenSubFile(*file);
            record->setSubFileOffsetAndResid(*file);
        } else if (relayTried) {
            // Also a point the relay gave up on, dropped to start afresh.
            record->setSubFileOffsetAndResid(*file);
        }
    }
    m_uploadFilesTotalSize += std::min(file->uploadedSize(), file->fileSize());
    record->setUploadedSize(m_uploadFilesTotalSize.load());
    KivFileDb::saveRecord(record);
}

void KivUploadFolderItem::keepBlockInDoubt(const KivFileUploadRecordPtr& file) {
    const KivFileUploadRecordPtr record = fileRecord();
    if (!record || !file)
        return;
    record->setSubFileOffsetAndResid(*file);
    record->setOpenSubFile(*file);
    KivFileDb::saveRecord(record);
}

void KivUploadFolderItem::uploadBlockSuccess(const KivFileUploadRecordPtr& file) {
    const KivFileUploadRecordPtr record = fileRecord();
    if (!record || !file)
        return;
    const quint64 total = m_uploadFilesTotalSize.load();
    WeLog::writeSystemLog(QStringLiteral("uploadBlockSuccess +%1+ %2 %3/%4 Total:%5/%6")
                              .arg(KivFileUtils::handTransferFileSizeValue(total),
                                   file->pathInPhone(),
                                   KivFileUtils::handTransferFileSizeValue(file->uploadedSize()),
                                   KivFileUtils::handTransferFileSizeValue(file->fileSize()),
                                   KivFileUtils::handTransferFileSizeValue(record->uploadedSize()),
                                   KivFileUtils::handTransferFileSizeValue(record->fileSize())));
    record->setSubFileOffsetAndResid(*file);
    // A file stays open until the router took it whole: its final local
    // block answered, or its relayed notice. A relayed file whose every
    // block went is then sent its notice alone, never passed over.
    if (wholeFileConfirmed())
        record->closeSubFile(*file);
    else
        record->setOpenSubFile(*file);
    // The data server of a relayed file is kept with the folder, so that a
    // later task can continue the file there.
    if (!file->upload_ip().isEmpty())
        record->setUpload_ip(file->upload_ip());
    record->setUploadedSize(total + std::min(file->uploadedSize(), file->fileSize()));
    record->setEndDate(KivFileUtils::currDatatime());
    KivFileDb::saveRecord(record);
}

void KivUploadFolderItem::uploadBlockFail(const KivFileUploadRecordPtr& file) {
    const KivFileUploadRecordPtr record = fileRecord();
    if (!record || !file)
        return;
    WeLog::writeSystemLog(
        QStringLiteral("uploadBlockFail +%1+ %2 %3/%4 Total:%5/%6")
            .arg(KivFileUtils::handTransferFileSizeValue(m_uploadFilesTotalSize.load()),
                 file->pathInPhone(), KivFileUtils::handTransferFileSizeValue(file->uploadedSize()),
                 KivFileUtils::handTransferFileSizeValue(file->fileSize()),
                 KivFileUtils::handTransferFileSizeValue(record->uploadedSize()),
                 KivFileUtils::handTransferFileSizeValue(record->fileSize())));
    // The relay reports a failure only once it has given up on the file; the
    // end of the file's run keeps the point to go on from.
    if (file->isRemoteMode() != 0)
        m_failed = true;
}
