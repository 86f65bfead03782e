#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/widgets/CheckBoxView.h"

#include <QPointer>

class FileListCell;
class KivFileListResp;
class KivLocalFile;

// What a file row reports to its owner, who finds the entry by the row.
class FileListCellDelegate {
public:
    virtual ~FileListCellDelegate() = default;
    // The check box was toggled by a touch.
    virtual void selectedWithCell(FileListCell* cell) = 0;
    // The row was tapped.
    virtual void fileCellPress(FileListCell* cell) { (void)cell; }
};

// The row of the file lists: a type icon or cached thumbnail, the name, a line
// with the time and the size, and a check box. It keeps nothing of the entry
// between two updates and changes no entry.
class FileListCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 56.0;
    static inline const QString kReuseIdentifier = QStringLiteral("fileListCell");
    // The image cache key of a router entry's thumbnail is its path plus this.
    static inline const QString kThumbSuffix = QStringLiteral(".thumb");

    explicit FileListCell(QWidget* parent = nullptr);

    // A router entry.
    void updtaeCell(const KivFileListResp& entry);
    void setFileIconWith(const KivFileListResp& entry);
    // A file or folder on the phone. Without a readable creation date its
    // detail line stays empty.
    void updateDownloadFileTableCell(const KivLocalFile& file);
    // The check box's state, without telling the delegate.
    void setCellIsSel(bool selected);

    platform::ImageView* fileIconImg() const { return m_fileIconImg; }
    platform::Label* fileNameLbl() const { return m_fileNameLbl; }
    platform::Label* fileTimeLbl() const { return m_fileTimeLbl; }
    CheckBoxView* checkBox() const { return m_checkBox; }
    platform::Button* btn() const { return m_btn; }
    FileListCellDelegate* callBack() const { return m_callBack.get(); }
    void setCallBack(FileListCellDelegate* callBack) { m_callBack = callBack; }

    // The texts of a router entry's row.
    static QString nameText(const KivFileListResp& entry);
    static QString timeText(const QString& mtime);
    static QString detailText(const KivFileListResp& entry);
    // The bundled picture of a router entry when no thumbnail shows.
    static QString iconName(const KivFileListResp& entry);

private:
    void slectedCell(CheckBoxView* box);
    void doSelectedInside();

    QPointer<platform::Label> m_fileNameLbl;
    QPointer<platform::Label> m_fileTimeLbl;
    QPointer<CheckBoxView> m_checkBox;
    QPointer<platform::Button> m_btn;
    QPointer<platform::ImageView> m_fileIconImg;
    platform::DelegateRef<FileListCellDelegate> m_callBack;
};
