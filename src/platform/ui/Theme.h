#pragma once

#include <QColor>

// The kit's colours, one place for the look every screen shares.

namespace platform::theme {

inline QColor tintColor() {
    return QColor(0, 122, 255);
}
// The app's blue: title bars, primary buttons, links and selected marks.
inline QColor barColor() {
    return QColor(0, 160, 233);
}
// The app's blue pressed, and titles that stand out from it.
inline QColor darkBarColor() {
    return QColor(10, 120, 194);
}
// A pale form of the app's blue: its own switches when on.
inline QColor lightBarColor() {
    return QColor(115, 208, 236);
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
// The screens' body text: captions, row titles and plain button titles.
inline QColor textColor() {
    return QColor(51, 51, 51);
}
// The names in the file and disk rows.
inline QColor rowTitleTextColor() {
    return QColor(34, 34, 34);
}
// What the user types and the lists of accounts.
inline QColor fieldTextColor() {
    return QColor(34, 45, 56);
}
// The captions and notes of the sign-in and setup forms.
inline QColor formNoteTextColor() {
    return QColor(91, 107, 122);
}
// Notes under the settings and versions.
inline QColor noteTextColor() {
    return QColor(102, 102, 102);
}
// Captions and the texts of empty lists.
inline QColor captionTextColor() {
    return QColor(128, 128, 128);
}
// Values that are derived or of lesser weight (a MAC, a note under a field).
inline QColor faintTextColor() {
    return QColor(136, 136, 136);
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
