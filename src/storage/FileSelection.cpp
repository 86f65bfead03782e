/*
 * Works out a selection from the entries' own isSelect marks and two counts and keeps no state, so
 * a caller counts again after a mark changes.
 */
#include "storage/FileSelection.h"

QList<KivFileListResp> FileSelection::selected(const QList<KivFileListResp>& list) {
    QList<KivFileListResp> out;
    for (const KivFileListResp& entry : list) {
        if (entry.isSelect)
            out.append(entry);
    }
    return out;
}

FileSelection::Faces FileSelection::faces(qsizetype selectedCount, qsizetype listCount) {
    Faces f;
    if (selectedCount <= 0)
        return f;
    f.moreAndDownload = true;
    // With 2 of 5 marked the label offers to select all; with 5 of 5 it offers to cancel.
    if (listCount > 1) {
        f.reloadShown = false;
        f.selectAllShown = true;
        f.selectAllText = selectedCount == listCount ? QStringLiteral("file_cancel_select_all")
                                                     : QStringLiteral("file_select_all");
    }
    return f;
}

FileSelection::SelectAll FileSelection::selectAll(qsizetype selectedCount, qsizetype listCount) {
    // The positive count keeps an empty list, 0 of 0, from passing as fully selected.
    if (selectedCount > 0 && selectedCount == listCount)
        return SelectAll::EndSelection;
    if (selectedCount > 0)
        return SelectAll::MarkAll;
    return SelectAll::Nothing;
}
