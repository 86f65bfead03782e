#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "shell/widgets/CheckBoxView.h"
#include "transfer/KivFileDownloadRecord.h"
#include "transfer/KivFileUploadRecord.h"

#include <QPointer>

class FileTransferCell;

// What an unfinished transfer's row reports; its owner finds the record by
// the row.
class FileTransferCellDelegate {
public:
    virtual ~FileTransferCellDelegate() = default;
    // The check box was toggled by a touch.
    virtual void selectedWithFileTransferCell(FileTransferCell* cell) = 0;
    // The start/stop button was tapped.
    virtual void startAndStopButtonPressOnFileTransferCell(FileTransferCell* cell) = 0;
};

// The row of a transfer still to finish: check box, type icon, name, state,
// amount moved with its share, a progress bar and a button that pauses,
// resumes or retries. It reads the record and never changes it.
class FileTransferCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 52.0;

    explicit FileTransferCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    void updateUploadCell(const KivFileUploadRecord& record);
    void updateDownloadCell(const KivFileDownloadRecord& record);
    void setFileIconWith(const QString& path, int isDir);
    // The check box's state, without telling the delegate.
    void setCellIsSel(bool selected);

    // The actions of the button and the check box.
    void startAndStopBtnPress(platform::Button* button);
    void slectedCell(CheckBoxView* box);

    FileTransferCellDelegate* callBack() const { return m_callBack.get(); }
    void setCallBack(FileTransferCellDelegate* callBack) { m_callBack = callBack; }

    platform::ImageView* fileIconImg() const { return m_fileIconImg; }
    platform::Label* fileNameLbl() const { return m_fileNameLbl; }
    platform::Label* fileStatusLbl() const { return m_fileStatusLbl; }
    platform::Label* fileStatusValueLbl() const { return m_fileStatusValueLbl; }
    platform::View* fileProgressView() const { return m_fileProgressView; }
    platform::Button* statusBtn() const { return m_statusBtn; }
    CheckBoxView* checkBox() const { return m_checkBox; }
    // The names of the pictures shown now (icon, button).
    QString iconName() const { return m_iconName; }
    QString statusButtonImage() const { return m_statusButtonImage; }

private:
    void layoutStatusLine(double screenWidth);
    void fill(int fileStatus, bool upload, const QString& iconPath, int isDir,
              const QString& pathInRouter, quint64 moved, quint64 fileSize, bool isSelect);

    QPointer<platform::ImageView> m_fileIconImg;
    QPointer<platform::Label> m_fileNameLbl;
    QPointer<platform::Label> m_fileStatusLbl;
    QPointer<platform::Label> m_fileStatusValueLbl;
    QPointer<platform::View> m_fileProgressView;
    QPointer<platform::Button> m_statusBtn;
    QPointer<CheckBoxView> m_checkBox;
    platform::DelegateRef<FileTransferCellDelegate> m_callBack;
    QString m_iconName;
    QString m_statusButtonImage;
};
