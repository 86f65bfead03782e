/*
 * Stacks a thumbnail, a button over the whole cell and a check box, and turns either kind of tap
 * into one report to the delegate. A tap on the box comes through its state callback. A tap
 * elsewhere comes through the button, which flips the box first, so the box shows its new state
 * when the report goes out.
 */
#include "backup/KivUploadPhotoViewCell.h"

#include "backup/KivAlbumFolderCell.h"
#include "backup/KivAlbumGridLayout.h"
#include "platform/ui/AssetThumbnails.h"

KivUploadPhotoViewCell::KivUploadPhotoViewCell(QWidget* parent)
    : CollectionViewCell(kReuseIdentifier, parent) {
    QWidget* content = contentView();
    m_thumbImgView = new platform::ImageView(content);
    m_thumbImgView->setContentMode(platform::ImageView::ContentMode::AspectFill);
    m_pressButton = new platform::Button(content);
    m_pressButton->setAdjustsImageWhenHighlighted(false);
    connect(m_pressButton, &platform::Button::touchUpInside, this, [this] { onCellPress(); });
    // Created after the button so that it lies above it and receives its own taps.
    m_checkBox =
        new CheckBoxView(checkBoxFrame(platform::mainScreenSize().width()), false, content);
    m_checkBox->setStateChangedTarget(this, [this](CheckBoxView*) { setPhotoCellIsUpload(); });
}

QRectF KivUploadPhotoViewCell::checkBoxFrame(double screenWidth) {
    // On a screen 375 points wide a cell is 125 wide, so the box covers 75 to 125 both ways. The
    // frame is set once, at construction, and layoutSubviews leaves it alone.
    return QRectF(screenWidth / 3 - 50, screenWidth / 3 - 50, 50, 50);
}

void KivUploadPhotoViewCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    const QRectF area = platform::bounds(this);
    // A thin white margin keeps the photos of neighbouring rows apart.
    platform::setFrame(m_thumbImgView, area.adjusted(1.5, 1.5, -1.5, -1.5));
    platform::setFrame(m_pressButton, area);
}

void KivUploadPhotoViewCell::setPhotoThumbImg(const platform::AssetPtr& photo) {
    platform::AssetThumbnails::setImage(
        m_thumbImgView, photo,
        KivAlbumGridLayout::photoThumbSide(platform::mainScreenSize().width()),
        KivAlbumFolderCell::placeholderImage());
}

void KivUploadPhotoViewCell::setCellIsSel(bool selected) {
    m_checkBox->setChecked(selected);
}

bool KivUploadPhotoViewCell::getIsCellSel() const {
    return m_checkBox->checked();
}

void KivUploadPhotoViewCell::setPhotoCellIsUpload() {
    if (KivUploadPhotoViewCellDelegate* callBack = m_cellCallBack.get())
        callBack->KivUploadPhotoViewCellSelect(this);
}

void KivUploadPhotoViewCell::onCellPress() {
    m_checkBox->setChecked(!m_checkBox->checked());
    // setChecked is expected to stay silent, so the report is made by hand.
    setPhotoCellIsUpload();
}
