#pragma once

class ConfirmDialogView;
class QWidget;

// The alert of the album screens when the photo library refuses access: a
// one-button confirmation dialog over the screen's view that only closes.
// The library's own error text is not shown.
class KivPhotoAccessAlert {
public:
    static ConfirmDialogView* show(QWidget* view);
};
