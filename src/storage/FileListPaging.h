#pragma once

#include "api/FileListAnswer.h"
#include "api/records/KivFileListReq.h"

#include <QString>

// Where the folder browser stands in the pages of a listing: the offset and
// the router's listing id to send with the next request. A page is asked for
// only at an offset of a whole page or more; any smaller offset lists the
// folder again from its start.
class FileListPaging {
public:
    static constexpr int kPageLimit = 500;
    // The offset the router sends when nothing follows.
    static constexpr const char* kNoMore = "-1";

    const QString& fileOffset() const { return m_fileOffset; }
    const QString& fileTaskId() const { return m_fileTaskId; }

    // The first page: offset "0", no listing id.
    void restart();
    // A pull-up can ask for more: the offset is not "-1" and a listing id is held.
    bool canLoadMore() const;
    // Before a pull-up's request: a missing offset or one below a whole page
    // starts over.
    void prepareNextPage();
    // The request in flight asks for a first page (its answer replaces the list).
    bool asksFirstPage() const;
    // Takes the answer's offset and listing id; without an offset, paging ends
    // at the first page.
    void apply(const FileListAnswer::Page& page);

    // The listing request for the folder at the current offset.
    KivFileListReq request(const QString& folder) const;

private:
    QString m_fileOffset = QStringLiteral("0");
    QString m_fileTaskId;
};
