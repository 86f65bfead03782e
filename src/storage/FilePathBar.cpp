/*
 * Splits a folder path into levels, computes where they stand in the bar and rebuilds the path for
 * a chosen level. handleFilePath and pathForSegment try the same prefixes in the same order, so an
 * index into the levels of one is valid in the other.
 */
#include "storage/FilePathBar.h"

#include <cmath>

namespace {

const QString kRidirur = QStringLiteral("/mnt/ridirur");
const QString kMnt = QStringLiteral("/mnt");

} // namespace

QStringList FilePathBar::handleFilePath(const QString& path) {
    if (path.isEmpty())
        return {};
    // The longer prefix must come first: "/mnt/ridirur/a" also contains "/mnt/" and would
    // otherwise yield "ridirur" as its first level.
    for (const QString& prefix : {kRidirur, kMnt}) {
        const QString withSlash = prefix + u'/';
        if (path.contains(withSlash))
            return path.mid(withSlash.size()).split(u'/');
    }
    return {};
}

FilePathBar::Layout FilePathBar::layout(double leadWidth, const QList<double>& widths,
                                        double screenWidth) {
    Layout out;
    if (widths.isEmpty())
        return out;
    double x = leadWidth;
    for (const double w : widths) {
        out.buttons.append(QRectF(x, 0, w, kButtonHeight));
        out.separators.append(QRectF(x + w, 0, kSeparatorWidth, kButtonHeight));
        x += w + kSeparatorWidth;
    }
    // With a lead of 40 and widths 50.5 and 60, x ends at 180.5 and the content is 185 wide; a
    // screen of 100 then scrolls by 85.
    out.contentWidth = std::trunc(x + kTrailingSpace);
    out.overflows = out.contentWidth > screenWidth;
    out.barContentWidth = out.overflows ? out.contentWidth : screenWidth;
    out.scrollOffsetX = out.overflows ? out.contentWidth - screenWidth : 0;
    return out;
}

QString FilePathBar::pathForSegment(const QString& path, int index) {
    for (const QString& prefix : {kRidirur, kMnt}) {
        const QString withSlash = prefix + u'/';
        if (!path.contains(withSlash))
            continue;
        const QStringList pieces = path.mid(withSlash.size()).split(u'/');
        QString out = prefix;
        for (int i = 0; i < pieces.size(); ++i) {
            out += u'/' + pieces.at(i);
            if (i == index)
                break;
        }
        return out;
    }
    return QString();
}
