/*
 * Carries the offset and listing id from one answer into the next request, so a folder's pages
 * join up until the offset becomes "-1".
 */
#include "storage/FileListPaging.h"

#include "api/records/RecordValue.h"

void FileListPaging::restart() {
    m_fileOffset = QStringLiteral("0");
    m_fileTaskId = QString();
}

bool FileListPaging::canLoadMore() const {
    return m_fileOffset != QLatin1String(kNoMore) && !m_fileTaskId.isEmpty();
}

void FileListPaging::prepareNextPage() {
    // With pages of 500, offset "500" goes on while "320" or "-1" starts over.
    if (m_fileOffset.isEmpty() || records::leadingInt(m_fileOffset) < kPageLimit)
        restart();
}

bool FileListPaging::asksFirstPage() const {
    return m_fileOffset.isEmpty() || m_fileOffset == QLatin1String("0");
}

void FileListPaging::apply(const FileListAnswer::Page& page) {
    // A null offset also drops the listing id, which makes canLoadMore false.
    if (page.offset.isNull()) {
        restart();
        return;
    }
    m_fileOffset = page.offset;
    m_fileTaskId = page.taskId;
}

KivFileListReq FileListPaging::request(const QString& folder) const {
    KivFileListReq req;
    if (folder.isEmpty())
        return req;
    req.path = folder;
    req.by = QStringLiteral("name");
    req.order = QStringLiteral("desc");
    req.offset = m_fileOffset;
    req.limit = QString::number(kPageLimit);
    return req;
}
