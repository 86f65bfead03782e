#pragma once

#include "platform/ui/AlertView.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/View.h"

#include <QPointer>

// The answers of the name dialog. A confirm is reported 0.3 s after the
// button, a cancel at once.
class KivNewRenameFileViewDelegate {
public:
    virtual ~KivNewRenameFileViewDelegate() = default;
    virtual void DidCreateFolderPathName(const QString& name) { (void)name; }
    virtual void DidRenameFilePathName(const QString& name, qint64 isDir) {
        (void)name;
        (void)isDir;
    }
    virtual void DidCancelRenameFile() {}
    virtual void DidCancelCreateFile() {}
};

// Asks for the name of a new folder (type 1) or the new name of an entry
// (type 0) in the platform's text-input alert, shown the moment the dialog is
// made. The dialog itself is an empty view laid over the browser so that the
// browser takes no touches meanwhile; it removes itself when a button is
// pressed. The one check it makes: a rename to the unchanged name closes it
// without any report. Every other name rule is the delegate's.
class KivNewRenameFileView : public platform::View, public platform::AlertViewDelegate {
    Q_OBJECT
public:
    enum Type { Rename = 0, CreateFolder = 1 };
    static constexpr int kReportDelayMs = 300;

    KivNewRenameFileView(const QRectF& frame, int type, const QString& fileName, qint64 isDir,
                         QWidget* parent = nullptr);
    ~KivNewRenameFileView() override;

    int handleType() const { return m_handleType; }
    QString oldName() const { return m_oldName; }
    qint64 dir() const { return m_dir; }
    KivNewRenameFileViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(KivNewRenameFileViewDelegate* delegate) { m_delegate = delegate; }
    // The alert while it is up.
    platform::AlertView* alert() const { return m_alert; }

    // AlertViewDelegate
    void clickedButtonAtIndex(platform::AlertView* alertView, int index) override;

    void confirmBtnClickDelay();

private:
    int m_handleType = CreateFolder;
    QString m_oldName;
    qint64 m_dir = 0;
    QString m_nameText;
    platform::DelegateRef<KivNewRenameFileViewDelegate> m_delegate;
    QPointer<platform::AlertView> m_alert;
};
