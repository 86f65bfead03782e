/*
 * Builds the pictures, button, name and check box of an album cell once; the grid's owner then
 * refills them whenever the cell stands for another album. Touches on the button and the box go to
 * the delegate with the cell as argument, and are dropped while no delegate is set.
 */
#include "backup/KivAlbumFolderCell.h"

#include "backup/KivAlbumGridLayout.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/ui/AssetThumbnails.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace {
constexpr double kThumbGap = 2.0;
} // namespace

KivAlbumFolderCell::KivAlbumFolderCell(QWidget* parent)
    : CollectionViewCell(kReuseIdentifier, parent) {
    QWidget* content = contentView();
    for (auto& img : m_albumFolderImg) {
        img = new platform::ImageView(content);
        img->setContentMode(platform::ImageView::ContentMode::AspectFill);
        img->setImage(placeholderImage());
    }
    m_backupFolderBtn = new platform::Button(content);
    connect(m_backupFolderBtn, &platform::Button::touchUpInside, this,
            [this] { backupFolderBtnPress(); });
    m_albumFolderNameLbl = new platform::Label(QString(), content);
    m_albumFolderNameLbl->setFont(platform::systemFont(13));
    m_albumFolderNameLbl->setTextColor(QColor(Qt::black));
    m_albumFolderNameLbl->setTextAlignment(Qt::AlignCenter);

    // The box overlaps the cell's top-right corner; its picture sits in the
    // middle of its 60-point frame, inside the cell.
    const double w = platform::mainScreenSize().width();
    // On a screen 375 wide the cell is 177 wide and the box starts at x = 134.5, so its centre
    // lies at (164.5, 16), 12.5 points inside the right edge.
    m_checkBox = new CheckBoxView(QRectF(w / 2 - 53, -14, 60, 60), false, content);
    m_checkBox->setStateChangedTarget(this, [this](CheckBoxView*) { setAlbumIsBackup(); });
}

platform::ImageView* KivAlbumFolderCell::albumFolderImg(int index) const {
    if (index < 0 || index >= kThumbCount)
        return nullptr;
    return m_albumFolderImg[index];
}

double KivAlbumFolderCell::thumbSide(double cellWidth) {
    return (cellWidth - kThumbGap) / 2;
}

void KivAlbumFolderCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    const QRectF b = platform::bounds(this);
    const double square = b.width();
    const double side = thumbSide(square);
    // Places run row by row: 0 and 1 on top, 2 and 3 below, matching the order of the photos.
    for (int i = 0; i < kThumbCount; ++i) {
        const double x = (i % 2) * (side + kThumbGap);
        const double y = (i / 2) * (side + kThumbGap);
        platform::setFrame(m_albumFolderImg[i], QRectF(x, y, side, side));
    }
    platform::setFrame(m_backupFolderBtn, QRectF(0, 0, square, square));
    // The name gets the height left under the square, 30 points in a cell of 177 by 207. The lower
    // bound of 0 keeps a cell that is not yet as high as it is wide from giving a negative height.
    platform::setFrame(m_albumFolderNameLbl,
                       QRectF(0, square, square, std::max(0.0, b.height() - square)));
    // The button covers the whole square, so the box has to stay above it; otherwise a touch in
    // that corner would open the album instead of toggling it.
    m_checkBox->raise();
}

void KivAlbumFolderCell::setAlbumFolderNameLblText(const QString& text) {
    m_albumFolderNameLbl->setText(text);
}

void KivAlbumFolderCell::setCellIsSel(bool selected) {
    WeLog::output(__FILE__, __LINE__, QStringLiteral("setCellIsSel:%1"), int(selected));
    m_checkBox->setChecked(selected);
}

void KivAlbumFolderCell::setAlbumFolderThumbImg(const QList<platform::AssetPtr>* photos) {
    if (!photos)
        return;
    // Taken from the grid's item size and not from this cell's bounds, so the side is right even
    // for a cell that has not been laid out yet.
    const double side =
        thumbSide(KivAlbumGridLayout::albumItemSize(platform::mainScreenSize().width()).width());
    // All four places are set each time: value() gives a null asset past the end, so an album of
    // two photos also clears places 2 and 3, where a reused cell may still show another album.
    for (int i = 0; i < kThumbCount; ++i)
        platform::AssetThumbnails::setImage(m_albumFolderImg[i], photos->value(i), side,
                                            placeholderImage());
}

void KivAlbumFolderCell::setAlbumIsBackup() {
    WeLog::output(__FILE__, __LINE__, QStringLiteral("setAlbumIsBackup:%1"),
                  int(m_checkBox->checked()));
    if (KivAlbumFolderCellDelegate* callBack = m_cellCallBack.get())
        callBack->KivAlbumFolderCellSelect(this);
}

void KivAlbumFolderCell::backupFolderBtnPress() {
    if (KivAlbumFolderCellDelegate* callBack = m_cellCallBack.get())
        callBack->KivAlbumFolderCellPress(this);
}

QImage KivAlbumFolderCell::placeholderImage() {
    return XolUtils::imageWithColor(XolUtils::getColor(QStringLiteral("e6e6e6")));
}
