#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// The folder browser's path bar as arithmetic: the levels of a router folder
// path, where their buttons and separators go, and which folder a tap on a
// level opens. The widget code measures the texts and places the views.
class FilePathBar {
public:
    FilePathBar() = delete;

    static constexpr double kButtonHeight = 43.0;
    static constexpr double kSeparatorWidth = 15.0;
    static constexpr double kBarHeight = 44.0;
    static constexpr double kMaxSegmentWidth = 150.0;
    static constexpr double kSegmentFontSize = 14.0;
    // Past the last separator.
    static constexpr double kTrailingSpace = 5.0;
    static constexpr int kSegmentTagBase = 1000;
    // Views of the bar that stay when the levels are laid out again.
    static constexpr int kFixedTags[] = {10000, 10001, 10002};

    // The levels below "/mnt/ridirur/" or else below "/mnt/", split at every
    // "/" with empty pieces kept; none for an empty path or one under neither.
    static QStringList handleFilePath(const QString& path);

    struct Layout {
        QList<QRectF> buttons;
        QList<QRectF> separators;
        // Whole points: the end of the last separator plus kTrailingSpace.
        double contentWidth = 0;
        // Wider than the screen: the bar's content is contentWidth wide and
        // scrolls to show its end; otherwise it is as wide as the screen and
        // keeps its offset.
        bool overflows = false;
        double scrollOffsetX = 0;
        double barContentWidth = 0;
    };
    // Segment widths as measured (at most kMaxSegmentWidth each); leadWidth is
    // the fixed first button's width. Empty for no segments.
    static Layout layout(double leadWidth, const QList<double>& widths, double screenWidth);

    // The folder a tap on level `index` opens: the prefix ("/mnt/ridirur" or
    // "/mnt") and the levels up to that one (or up to the last); null when the
    // path lies under neither.
    static QString pathForSegment(const QString& path, int index);
};
