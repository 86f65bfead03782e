#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"

#include <QRectF>
#include <functional>

class ConfirmDialogView;
class ConfirmDialogViewDelegate;
class KivUploadPickerBar;

// What the upload pickers' screens have in common: a white root the size of
// the screen with a title bar (back button) on top, the select-all / upload
// bar along the bottom and the list between them; an empty state centred in
// that list's place; and the cancel / confirm question they ask.
class KivUploadPickerFrame {
public:
    struct Actions {
        QObject* context = nullptr;
        std::function<void()> back;
        std::function<void()> selectAll;
        std::function<void()> upload;
    };
    // A picture over a two-line caption, both hidden until asked for.
    struct EmptyState {
        platform::ImageView* icon = nullptr;
        platform::Label* label = nullptr;
    };

    explicit KivUploadPickerFrame(const Actions& actions);

    platform::View* root() const { return m_root; }
    platform::TitleBar* titleBar() const { return m_titleBar; }
    KivUploadPickerBar* bottomBar() const { return m_bottomBar; }
    // Between the title bar and the bottom bar.
    QRectF contentArea() const { return m_contentArea; }

    EmptyState addEmptyState(const QString& imageName) const;

    // The question over view with cancel (0) and confirm (1); the delegate hears the answer.
    static ConfirmDialogView* ask(QWidget* over, ConfirmDialogViewDelegate* delegate,
                                  const QString& message);

private:
    platform::View* m_root = nullptr;
    platform::TitleBar* m_titleBar = nullptr;
    KivUploadPickerBar* m_bottomBar = nullptr;
    QRectF m_contentArea;
};
