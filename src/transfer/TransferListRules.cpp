/*
 * Turns a transfer's state and byte counts into what its list row shows, and a page position or
 * the open sections into a list choice. No state is kept between calls, so a result depends on the
 * arguments alone. The amounts share one clamp: amountText and ratio both go through movedBytes,
 * and barWidth takes a share such as ratio gives.
 */
#include "transfer/TransferListRules.h"

#include "core/KivFileUtils.h"
#include "transfer/TransferState.h"

#include <cmath>

std::optional<TransferListRules::RowLook> TransferListRules::rowLook(int fileStatus, bool upload) {
    const QColor green(0, 167, 60);
    switch (fileStatus) {
    case TransferState::Running:
        return RowLook{upload ? QStringLiteral("file_uploading")
                              : QStringLiteral("file_downloading"),
                       QStringLiteral("transport_list_pause.png"), green};
    case TransferState::Waiting:
        return RowLook{upload ? QStringLiteral("file_upload_waiting")
                              : QStringLiteral("file_download_waiting"),
                       QStringLiteral("transport_list_pause.png"), green};
    case TransferState::Failed:
        return RowLook{upload ? QStringLiteral("file_upload_fail")
                              : QStringLiteral("file_download_fail"),
                       QStringLiteral("transport_list_restart.png"), QColor(255, 0, 0)};
    case TransferState::Paused:
        return RowLook{upload ? QStringLiteral("file_upload_pause")
                              : QStringLiteral("file_download_pause"),
                       QStringLiteral("transport_list_start.png"), QColor(248, 181, 0)};
    default:
        return std::nullopt;
    }
}

quint64 TransferListRules::movedBytes(quint64 moved, quint64 fileSize) {
    return moved > fileSize ? fileSize : moved;
}

double TransferListRules::ratio(quint64 moved, quint64 fileSize) {
    if (fileSize == 0)
        return 0.0;
    const double share = double(movedBytes(moved, fileSize)) / double(fileSize);
    return share > 1.0 ? 1.0 : share;
}

int TransferListRules::barWidth(double ratio, double screenWidth) {
    // On a screen 375 points wide a share of 0.5 gives 0.5 * (375 - 117) = 129. Rounding down
    // keeps the bar from running past its share.
    return int(std::floor(ratio * (screenWidth - kBarSpare)));
}

QString TransferListRules::amountText(quint64 moved, quint64 fileSize) {
    const quint64 shown = movedBytes(moved, fileSize);
    return KivFileUtils::handFileSizeValue(float(shown)) +
           QStringLiteral("/%1 (").arg(KivFileUtils::handFileSizeValue(float(fileSize))) +
           QString::asprintf("%.1f%%)", ratio(shown, fileSize) * 100.0);
}

int TransferListRules::pageForOffset(double offsetX, double pageWidth) {
    if (pageWidth <= 0)
        return 0;
    // With pages 400 wide, offset 199 gives floor(-0.0025) + 1 = 0 and offset 200 gives floor(0) +
    // 1 = 1, so the exact middle goes to the later page. The result is not clamped: offset 700
    // gives 2.
    return int(std::floor((offsetX - pageWidth / 2) / pageWidth) + 1);
}

// Keeps step with rowLook's pictures: pause for Waiting and Running, restart or start for Failed
// and Paused. Change the two switches together.
TransferListRules::StartStop TransferListRules::startStop(int fileStatus) {
    switch (fileStatus) {
    case TransferState::Waiting:
    case TransferState::Running:
        return StartStop::Pause;
    case TransferState::Failed:
    case TransferState::Paused:
        return StartStop::Start;
    default:
        return StartStop::Nothing;
    }
}

TransferListRules::SelectAll TransferListRules::selectAll(int page, bool unfinishedOpen,
                                                          bool finishedOpen,
                                                          bool unfinishedAllMarked,
                                                          bool finishedAllMarked) {
    SelectAll marks;
    if (page != 0 && page != 1)
        return marks;
    if (unfinishedOpen && finishedOpen && page == 0) {
        // Both are cleared only if both were wholly marked; with one full and one partly marked,
        // both become marked.
        const bool mark = !(unfinishedAllMarked && finishedAllMarked);
        marks.unfinished = mark;
        marks.finished = mark;
        return marks;
    }
    if (unfinishedOpen)
        marks.unfinished = !unfinishedAllMarked;
    if (finishedOpen)
        marks.finished = !finishedAllMarked;
    return marks;
}
