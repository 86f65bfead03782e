#pragma once

#include "api/records/KivFileListResp.h"

#include <QList>
#include <QString>

// The folder browser's selection: the marks of the entries, the selection
// list rebuilt from them, and what the bars show for a selection.
class FileSelection {
public:
    struct Faces {
        // The bottom bar shows more and download (else new folder and upload).
        bool moreAndDownload = false;
        // The reload button shows (else the select-all bar stands instead).
        bool reloadShown = true;
        bool selectAllShown = false;
        // The select-all label's key while the bar shows.
        QString selectAllText;
    };
    enum class SelectAll { EndSelection, MarkAll, Nothing };

    FileSelection() = delete;

    // The marked entries, in list order.
    static QList<KivFileListResp> selected(const QList<KivFileListResp>& list);
    // The bars for selectedCount marked entries of a list of listCount. With
    // one entry listed the reload button stays and no select-all bar shows.
    static Faces faces(qsizetype selectedCount, qsizetype listCount);
    // What the select-all button does.
    static SelectAll selectAll(qsizetype selectedCount, qsizetype listCount);
};
