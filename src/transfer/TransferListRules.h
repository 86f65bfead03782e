#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>
#include <optional>

// The transfer list's decisions, free of widgets: how an unfinished transfer's
// row looks in each state, how far its bar and label go, which page a swipe
// comes to rest on, what select-all marks and what a row's start/stop button
// does.
class TransferListRules {
public:
    // The left end of a row's progress bar and the room its full width leaves
    // at the right (the bar is W - kBarSpare points wide when full).
    static constexpr double kBarX = 66.0;
    static constexpr double kBarY = 40.0;
    static constexpr double kBarHeight = 2.0;
    static constexpr double kBarSpare = 117.0;

    // What a state shows in a row: the state text's key, the start/stop
    // button's picture and the bar's colour. None for a state the row does
    // not draw (finished, or unknown): the row keeps what it showed.
    struct RowLook {
        QString textKey;
        QString buttonImage;
        QColor barColor;
    };
    static std::optional<RowLook> rowLook(int fileStatus, bool upload);

    // The bytes moved as the row counts them, never more than the size.
    static quint64 movedBytes(quint64 moved, quint64 fileSize);
    // The share moved, 0 to 1; 0 for an empty file.
    static double ratio(quint64 moved, quint64 fileSize);
    // The bar's width on a screen W points wide, in whole points.
    static int barWidth(double ratio, double screenWidth);
    // "5.0 MB/10.0 MB (50.0%)": moved, size and share, both amounts in the
    // same form, so a person compares like with like.
    static QString amountText(quint64 moved, quint64 fileSize);

    // The page (0 uploads, 1 downloads) whose start lies nearest to the
    // offset at which the pages came to rest.
    static int pageForOffset(double offsetX, double pageWidth);
    // The page a caller asked to open on: only 1 means downloads.
    static int openingPage(int requested) { return requested == 1 ? 1 : 0; }

    // What a row's start/stop button does in a state.
    enum class StartStop { Pause, Start, Nothing };
    static StartStop startStop(int fileStatus);

    // The marks select-all gives each section of a page (none: left alone),
    // from which sections are open and whether each list is wholly marked
    // (an empty list counts as wholly marked). On the upload page two open
    // sections flip together; on the download page each flips on its own.
    struct SelectAll {
        std::optional<bool> unfinished;
        std::optional<bool> finished;
    };
    static SelectAll selectAll(int page, bool unfinishedOpen, bool finishedOpen,
                               bool unfinishedAllMarked, bool finishedAllMarked);
};
