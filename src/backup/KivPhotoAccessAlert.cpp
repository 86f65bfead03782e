/*
 * Puts up a dialog with a fixed, localized title and text over the given view and returns it to
 * the caller.
 */
#include "backup/KivPhotoAccessAlert.h"

#include "platform/ui/Localized.h"
#include "shell/widgets/ConfirmDialogView.h"

ConfirmDialogView* KivPhotoAccessAlert::show(QWidget* view) {
    auto* dialog = new ConfirmDialogView(view);
    dialog->setButtonTitles({platform::localized(QStringLiteral("prompt_confirm_text"))});
    // The dialog is its own delegate, so its button only closes it.
    dialog->setDelegate(dialog);
    // Both sentences go in through one arg() call, so a percent mark followed by a digit in the
    // first translation is not taken for a placeholder.
    const QString text =
        QStringLiteral("%1\n\n%2")
            .arg(platform::localized(
                     QStringLiteral("This app does not have access to your photos or videos.")),
                 platform::localized(QStringLiteral("You can enable access in Privacy Settings.")));
    dialog->show(platform::localized(QStringLiteral("prompt_warm_text")), text);
    return dialog;
}
