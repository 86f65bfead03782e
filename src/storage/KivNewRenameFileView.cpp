/*
 * Puts the name question in an alert and passes the answer on to the delegate. The constructor
 * shows the alert, clickedButtonAtIndex takes the button, and a confirmed name waits in m_nameText
 * until confirmBtnClickDelay reports it.
 */
#include "storage/KivNewRenameFileView.h"

#include "platform/system/Timing.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TextField.h"

KivNewRenameFileView::KivNewRenameFileView(const QRectF& frame, int type, const QString& fileName,
                                           qint64 isDir, QWidget* parent)
    : View(frame, parent)
    , m_handleType(type)
    , m_oldName(fileName)
    , m_dir(isDir) {
    const bool create = type == CreateFolder;
    m_alert = new platform::AlertView(
        platform::localized(create ? QStringLiteral("file_create_folder")
                                   : QStringLiteral("file_rename")),
        QString(), this, platform::localized(QStringLiteral("prompt_cancel_text")),
        {platform::localized(QStringLiteral("prompt_confirm_text"))});
    // The style has to be set before the field is fetched, since the field is then used without a
    // null check.
    m_alert->setAlertViewStyle(platform::AlertView::Style::PlainTextInput);
    platform::TextField* field = m_alert->textFieldAtIndex(0);
    field->setPlaceholderText(platform::localized(create ? QStringLiteral("file_input_folder_name")
                                                         : QStringLiteral("file_input_new_name")));
    // A null name leaves the field untouched, with the placeholder showing.
    if (!fileName.isNull())
        field->setText(fileName);
    m_alert->show();
    setBackgroundColor(Qt::transparent);
    platform::setUserInteractionEnabled(this, true);
}

KivNewRenameFileView::~KivNewRenameFileView() {
    // A dialog that goes before its question is answered takes the question along.
    if (m_alert && m_alert->isShown())
        m_alert->dismissWithClickedButtonIndex(-1, false);
}

void KivNewRenameFileView::clickedButtonAtIndex(platform::AlertView* alertView, int index) {
    platform::TextField* field = alertView ? alertView->textFieldAtIndex(0) : nullptr;
    if (field)
        field->resignFirstResponder();
    const QString text = field ? field->text() : QString();
    // Cleared so that the destructor does not dismiss an alert that has already been answered.
    m_alert = nullptr;
    // Without a delegate a confirm falls through to the plain removal at the end.
    if (index == 1 && m_delegate) {
        // The comparison is exact: "a.txt" to "A.txt" counts as a change and is reported. An empty
        // old name skips the check.
        if (m_handleType == Rename && !m_oldName.isEmpty() && m_oldName == text) {
            platform::removeFromSuperview(this);
            return;
        }
        m_nameText = text;
        // Kept alive, out of the browser's view, until the report has gone.
        platform::detachFromSuperview(this);
        // The dialog deletes itself after the report, as it no longer stands in the browser's
        // view.
        platform::runAfter(kReportDelayMs, this, [this] {
            confirmBtnClickDelay();
            deleteLater();
        });
        return;
    }
    if (index == 0 && m_delegate) {
        if (m_handleType == Rename)
            m_delegate->DidCancelRenameFile();
        else
            m_delegate->DidCancelCreateFile();
    }
    platform::removeFromSuperview(this);
}

void KivNewRenameFileView::confirmBtnClickDelay() {
    // Fetched anew, since the delegate may have been cleared or replaced during the delay.
    KivNewRenameFileViewDelegate* delegate = m_delegate.get();
    if (!delegate)
        return;
    if (m_handleType == Rename)
        delegate->DidRenameFilePathName(m_nameText, m_dir);
    else
        delegate->DidCreateFolderPathName(m_nameText);
}
