#pragma once

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/widgets/CheckBoxView.h"

#include <QImage>
#include <QList>
#include <QPointer>

class KivAlbumFolderCell;

// What an album cell reports to the screen that owns the grid, which finds the
// album by the cell's position.
class KivAlbumFolderCellDelegate {
public:
    virtual ~KivAlbumFolderCellDelegate() = default;
    // The user toggled the check box (it shows its new state already).
    virtual void KivAlbumFolderCellSelect(KivAlbumFolderCell* cell) = 0;
    // The user pressed the album.
    virtual void KivAlbumFolderCellPress(KivAlbumFolderCell* cell) = 0;
};

// An album in a grid of albums: its first four thumbnails in a square, its name
// and photo count below, and a check box over the top-right corner.
class KivAlbumFolderCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("AlbumFolderCell");
    static constexpr int kThumbCount = 4;

    explicit KivAlbumFolderCell(QWidget* parent = nullptr);

    void setAlbumFolderNameLblText(const QString& text);
    // The check box's state, without telling the delegate.
    void setCellIsSel(bool selected);
    // The thumbnails of the first four photos in order; a place without a
    // photo, or whose thumbnail is still being decoded, shows a plain light
    // grey picture. Null leaves the pictures as they are.
    void setAlbumFolderThumbImg(const QList<platform::AssetPtr>* photos);

    void setAlbumIsBackup();
    void backupFolderBtnPress();

    KivAlbumFolderCellDelegate* cellCallBack() const { return m_cellCallBack.get(); }
    void setCellCallBack(KivAlbumFolderCellDelegate* callBack) { m_cellCallBack = callBack; }

    platform::Label* albumFolderNameLbl() const { return m_albumFolderNameLbl; }
    platform::Button* backupFolderBtn() const { return m_backupFolderBtn; }
    platform::ImageView* albumFolderImg(int index) const;
    CheckBoxView* checkBox() const { return m_checkBox; }

    // The placeholder of a missing thumbnail.
    static QImage placeholderImage();
    // The side of each of the four thumbnails in a cell so wide.
    static double thumbSide(double cellWidth);

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_albumFolderNameLbl;
    QPointer<platform::Button> m_backupFolderBtn;
    QPointer<platform::ImageView> m_albumFolderImg[kThumbCount];
    QPointer<CheckBoxView> m_checkBox;
    platform::DelegateRef<KivAlbumFolderCellDelegate> m_cellCallBack;
};
