#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/widgets/CheckBoxView.h"
#include "transfer/KivLocalFile.h"

#include <QPointer>

class FileTransferFinishCell;

// What a finished transfer's row reports; its owner finds the entry by the row.
class FileTransferFinishCellDelegate {
public:
    virtual ~FileTransferFinishCellDelegate() = default;
    // The check box was toggled by a touch.
    virtual void selectedWithCell(FileTransferFinishCell* cell) = 0;
    // Never sent by the row itself.
    virtual void fileCellPress(FileTransferFinishCell* cell) { (void)cell; }
};

// The row of a finished transfer (or of a file on the phone): check box, kind
// icon, name, a line with the start time and the size and, for an upload, the
// router folder it went to. It changes no entry.
class FileTransferFinishCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 52.0;

    explicit FileTransferFinishCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    // A finished upload.
    void updateTransferFileCell(const KivLocalFile& file);
    // A finished download, or a file of the local-file picker.
    void updateDownloadFileTableCell(const KivLocalFile& file);
    // The check box's state, without telling the delegate.
    void setCellIsSel(bool selected);
    // The check box's action.
    void slectedCell(CheckBoxView* box);

    FileTransferFinishCellDelegate* callBack() const { return m_callBack.get(); }
    void setCallBack(FileTransferFinishCellDelegate* callBack) { m_callBack = callBack; }

    platform::ImageView* fileIconImg() const { return m_fileIconImg; }
    platform::Label* fileNameLbl() const { return m_fileNameLbl; }
    platform::Label* fileTimeLbl() const { return m_fileTimeLbl; }
    platform::Label* filePathLbl() const { return m_filePathLbl; }
    CheckBoxView* checkBox() const { return m_checkBox; }
    // The name of the icon shown now.
    QString iconName() const { return m_iconName; }

    // "start  size" of an entry.
    static QString sizeLine(const KivLocalFile& file);

private:
    void setIcon(int isDir, const QString& path);

    QPointer<platform::ImageView> m_fileIconImg;
    QPointer<platform::Label> m_fileNameLbl;
    QPointer<platform::Label> m_fileTimeLbl;
    QPointer<platform::Label> m_filePathLbl;
    QPointer<CheckBoxView> m_checkBox;
    platform::DelegateRef<FileTransferFinishCellDelegate> m_callBack;
    QString m_iconName;
};
