#pragma once

#include <QColor>

// The kit's colours, one place for the look every screen shares.

namespace platform::theme {

inline QColor tintColor() {
    return QColor(0, 122, 255);
}
inline QColor barColor() {
    return QColor(0, 160, 233);
}
inline QColor groupedBackgroundColor() {
    return QColor(239, 239, 244);
}
inline QColor separatorColor() {
    return QColor(200, 199, 204);
}
inline QColor disabledTextColor() {
    return QColor(170, 170, 170);
}
inline QColor secondaryTextColor() {
    return QColor(142, 142, 147);
}
inline QColor destructiveColor() {
    return QColor(255, 59, 48);
}
inline QColor switchOnColor() {
    return QColor(76, 217, 100);
}
inline QColor cellSelectionColor() {
    return QColor(217, 217, 217);
}

} // namespace platform::theme
