#include "transfer/KivUploadFolderItem.h"

#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "transfer/KivFileDb.h"
#include "transfer/KivFileUploadManager.h"
#include "transfer/TransferState.h"

#include <QFileInfo>

namespace {

void save(const KivFileUploadRecordPtr& record) {
    if (KivFileDb* store = KivFileDb::shared())
        store->updateUploadFileRecord(record);
}

QString sizeText(quint64 bytes) {
    return KivFileUtils::handTransferFileSizeValue(bytes);
}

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
            save(record);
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
    save(record);
    if (m_album)
        parseAndGetUploadAlbum(record);
    else
        parseAndGetUploadFilePath(record->fullPathInPhone());
    if (m_failed)
        record->setFileStatus(TransferState::Failed);
    else if (!m_unconfirmed)
        record->setFileStatus(TransferState::Finished);
    record->setEndDate(KivFileUtils::currDatatime());
    save(record);
    WELOG("end %1 %2/%3", record->pathInPhone(), sizeText(record->uploadedSize()),
          sizeText(record->fileSize()));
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
    // What the router holds belongs to a longer file than the one here now.
    if (file->uploadedSize() > file->fileSize())
        file->setUploadedSize(0);
    // The router names a local partial file only in its answers, which are
    // not kept per file: a local file begun by an earlier run starts over.
    if (!relay && file->uploadedSize() > 0 && file->uploadedSize() < file->fileSize())
        file->setUploadedSize(0);
    file->setTempPathInRouter(QStringLiteral(""));
    file->setSqNum(file->uploadedSize() > 0 ? qint32(file->uploadedSize() / kBlockSize) + 1 : 0);

    if (file->uploadedSize() >= file->fileSize()) {
        m_uploadFilesTotalSize += file->fileSize();
        return;
    }
    WELOG("%1 %2 parseAndGetUploadFilePath", pathInPhone, pathInRouter);
    bool confirmed = false;
    if (relay) {
        if (!m_failed) {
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
    if (!confirmed)
        m_unconfirmed = true;
    const bool sessionLive = !Env::sharedEnv().token().isEmpty();
    if (!isCancelled() && sessionLive && file->uploadedSize() < file->fileSize())
        m_failed = true;
    m_uploadFilesTotalSize += std::min(file->uploadedSize(), file->fileSize());
    record->setUploadedSize(m_uploadFilesTotalSize.load());
    save(record);
}

void KivUploadFolderItem::uploadBlockSuccess(const KivFileUploadRecordPtr& file) {
    const KivFileUploadRecordPtr record = fileRecord();
    if (!record || !file)
        return;
    // A relayed file's last block is kept as its point to go on from until
    // the notice is answered: a file saved as complete would be passed over
    // by the next run, on the router or not.
    if (file->isRemoteMode() != 0 && file->uploadedSize() >= file->fileSize() &&
        !wholeFileConfirmed())
        return;
    const quint64 total = m_uploadFilesTotalSize.load();
    WeLog::writeSystemLog(QStringLiteral("uploadBlockSuccess +%1+ %2 %3/%4 Total:%5/%6")
                              .arg(sizeText(total), file->pathInPhone(),
                                   sizeText(file->uploadedSize()), sizeText(file->fileSize()),
                                   sizeText(record->uploadedSize()), sizeText(record->fileSize())));
    record->setSubFileOffsetAndResid(*file);
    // The data server of a relayed file is kept with the folder, so that a
    // later task can continue the file there.
    if (!file->upload_ip().isEmpty())
        record->setUpload_ip(file->upload_ip());
    record->setUploadedSize(total + std::min(file->uploadedSize(), file->fileSize()));
    record->setEndDate(KivFileUtils::currDatatime());
    save(record);
}

void KivUploadFolderItem::uploadBlockFail(const KivFileUploadRecordPtr& file) {
    const KivFileUploadRecordPtr record = fileRecord();
    if (!record || !file)
        return;
    WeLog::writeSystemLog(QStringLiteral("uploadBlockFail +%1+ %2 %3/%4 Total:%5/%6")
                              .arg(sizeText(m_uploadFilesTotalSize.load()), file->pathInPhone(),
                                   sizeText(file->uploadedSize()), sizeText(file->fileSize()),
                                   sizeText(record->uploadedSize()), sizeText(record->fileSize())));
    // The relay reports a failure only once it has given up on the file. A
    // point to go on from that failed was cleared and is kept so; a file
    // whose notice failed keeps its last block as that point.
    if (file->isRemoteMode() != 0) {
        m_failed = true;
        if (file->uploadedSize() < file->fileSize())
            record->setSubFileOffsetAndResid(*file);
    }
}
