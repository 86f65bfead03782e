#pragma once

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "shell/widgets/CheckBoxView.h"

#include <QPointer>

class KivUploadPhotoViewCell;

// What a photo cell reports to the picker, which finds the photo by the cell's position.
class KivUploadPhotoViewCellDelegate {
public:
    virtual ~KivUploadPhotoViewCellDelegate() = default;
    // The cell's mark changed (the check box shows it already).
    virtual void KivUploadPhotoViewCellSelect(KivUploadPhotoViewCell* cell) = 0;
};

// One photo of the photo picker's grid: the thumbnail with a check box in its
// lower right corner. A press anywhere on the cell toggles the box too.
class KivUploadPhotoViewCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("KivUploadPhotoViewCell");

    explicit KivUploadPhotoViewCell(QWidget* parent = nullptr);

    // The check box's frame in a cell of a screen s points wide.
    static QRectF checkBoxFrame(double screenWidth);

    // Shows the photo's thumbnail, a light grey square while it is decoded.
    void setPhotoThumbImg(const platform::AssetPtr& photo);
    // The check box's state, without telling the delegate.
    void setCellIsSel(bool selected);
    bool getIsCellSel() const;
    void setPhotoCellIsUpload();
    void onCellPress();

    KivUploadPhotoViewCellDelegate* cellCallBack() const { return m_cellCallBack.get(); }
    void setCellCallBack(KivUploadPhotoViewCellDelegate* callBack) { m_cellCallBack = callBack; }
    platform::ImageView* thumbImgView() const { return m_thumbImgView; }
    CheckBoxView* checkBox() const { return m_checkBox; }

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::ImageView> m_thumbImgView;
    QPointer<platform::Button> m_pressButton;
    QPointer<CheckBoxView> m_checkBox;
    platform::DelegateRef<KivUploadPhotoViewCellDelegate> m_cellCallBack;
};
