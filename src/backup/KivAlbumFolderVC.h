#pragma once

#include "backup/KivAlbumFolderCell.h"
#include "backup/KivAssetsGroupEntity.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

class KivAlbumBackupManager;

// The choice of the albums that are backed up to the connected router: every
// album of the photo library in two columns, the saved photos first, each with
// its first thumbnails and a check box. A toggle is stored at once and makes
// the backup engine count again; pressing an album opens its photos.
class KivAlbumFolderVC : public platform::ViewController,
                         public platform::CollectionViewDataSource,
                         public platform::CollectionViewDelegate,
                         public KivAlbumFolderCellDelegate {
    Q_OBJECT
public:
    static constexpr int kColumns = 2;

    explicit KivAlbumFolderVC(QObject* parent = nullptr);
    ~KivAlbumFolderVC() override;

    void viewDidLoad() override;

    void reloadCollectionView();
    void onAlbumFolderViewBackPress();
    // The photos whose thumbnails the album's cell shows, in the album's order
    // (the album is set to photos).
    static QList<platform::AssetPtr> getThumbImgWith(const platform::AssetsGroupPtr& group);
    // The photo library refused access.
    void albumErrorText(const QString& error);

    // Grid
    int numberOfSections(platform::CollectionView*) override;
    int numberOfItems(platform::CollectionView*, int section) override;
    platform::CollectionViewCell* cellForItem(platform::CollectionView*,
                                              const platform::IndexPath&) override;
    QSizeF sizeForItem(platform::CollectionView*, const platform::IndexPath&) override;
    bool insetForSection(platform::CollectionView*, int section, QMarginsF& inset) override;
    double minimumInteritemSpacing(platform::CollectionView*, int section) override;

    // KivAlbumFolderCellDelegate
    void KivAlbumFolderCellSelect(KivAlbumFolderCell* cell) override;
    void KivAlbumFolderCellPress(KivAlbumFolderCell* cell) override;

    const QList<KivAssetsGroupEntityPtr>& arrayGroup() const { return m_arrayGroup; }
    platform::CollectionView* photoDirCollectionView() const { return m_photoDirCollectionView; }
    platform::Label* titleLbl() const { return m_titleLbl; }
    // True once the library's albums are in the grid (or it refused).
    bool isEnumerationDone() const { return m_enumerationDone; }

protected:
    void loadView() override;

private:
    void configureCell(KivAlbumFolderCell* cell, const KivAssetsGroupEntityPtr& entry);
    KivAssetsGroupEntityPtr entryForCell(KivAlbumFolderCell* cell) const;

    QPointer<platform::Label> m_titleLbl;
    QPointer<platform::CollectionView> m_photoDirCollectionView;
    KivAlbumBackupManager* m_albumBackupManager = nullptr;
    QList<KivAssetsGroupEntityPtr> m_arrayGroup;
    bool m_enumerationDone = false;
};
