#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/widgets/CheckBoxView.h"

#include <QPointer>

class KivUploadVideoTableCell;

// What a video row reports to the picker, which finds the video by the row.
class KivUploadVideoTableCellDelegate {
public:
    virtual ~KivUploadVideoTableCellDelegate() = default;
    // The row's check box was touched.
    virtual void KivUploadVideoTableCellSelect(KivUploadVideoTableCell* cell) = 0;
};

// One video of the video picker: thumbnail, file name, size and a check box
// at the right end; only the check box marks it.
class KivUploadVideoTableCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("VideoCell");
    static constexpr double kRowHeight = 94.0;

    explicit KivUploadVideoTableCell(QWidget* parent = nullptr);

    // The check box's frame in a row of a screen s points wide.
    static QRectF checkBoxFrame(double screenWidth);
    // Whole mebibytes, cut toward zero: "%.0fMB" of bytes / 1024 / 1024.
    static QString sizeText(quint64 bytes);

    void setCellTitleLblText(const QString& text);
    // Shown after the localised "file_info_size" and " : ".
    void setVideoSizeLblText(const QString& text);
    void setVideoOfThumbImg(const QImage& image);
    // The check box's state, without telling the delegate.
    void setCellIsSel(bool selected);
    void setVideoCellIsUpload();

    KivUploadVideoTableCellDelegate* cellCallBack() const { return m_cellCallBack.get(); }
    void setCellCallBack(KivUploadVideoTableCellDelegate* callBack) { m_cellCallBack = callBack; }
    platform::Label* cellTitleLbl() const { return m_cellTitleLbl; }
    platform::Label* videoSizeLbl() const { return m_videoSizeLbl; }
    platform::ImageView* videoThumbImg() const { return m_videoThumbImg; }
    CheckBoxView* checkBox() const { return m_checkBox; }

private:
    QPointer<platform::ImageView> m_videoThumbImg;
    QPointer<platform::Label> m_cellTitleLbl;
    QPointer<platform::Label> m_videoSizeLbl;
    QPointer<CheckBoxView> m_checkBox;
    platform::DelegateRef<KivUploadVideoTableCellDelegate> m_cellCallBack;
};
