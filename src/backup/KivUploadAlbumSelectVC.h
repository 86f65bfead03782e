#pragma once

#include "backup/KivAlbumFolderCell.h"
#include "backup/KivAssetsGroupEntity.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/ViewController.h"
#include "shell/widgets/ConfirmDialogView.h"
#include "storage/FileMngVCDelegate.h"

#include <QImage>
#include <QList>
#include <QPointer>

class KivUploadPickerBar;

// The phone's photo albums in a grid of two columns, the saved-photos album
// first. Marked albums are uploaded whole, each into a folder named after it
// inside the router folder uploadTargetPath; pressing an album opens the
// photo picker on it with the same target. Either way the screen leaves and
// the folder browser hears of it once.
class KivUploadAlbumSelectVC : public platform::ViewController,
                               public platform::CollectionViewDataSource,
                               public platform::CollectionViewDelegate,
                               public KivAlbumFolderCellDelegate,
                               public ConfirmDialogViewDelegate,
                               public FileMngVCDelegate {
    Q_OBJECT
public:
    static constexpr int kColumns = 2;
    // How long after the photo picker's report this screen leaves too.
    static constexpr int kPassOnDelayMs = 700;

    explicit KivUploadAlbumSelectVC(QObject* parent = nullptr);

    const QList<KivAssetsGroupEntityPtr>& arrayGroup() const { return m_arrayGroup; }
    QString uploadTargetPath() const { return m_uploadTargetPath; }
    void setUploadTargetPath(const QString& path) { m_uploadTargetPath = path; }
    FileMngVCDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(FileMngVCDelegate* delegate) { m_delegate = delegate; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void reloadCollectionView();
    void setSelectAllText(const QString& text);
    // The album's first photos (as many as a cell shows thumbnails of); the
    // album is limited to photos.
    static QList<platform::AssetPtr> getThumbImgWith(const platform::AssetsGroupPtr& group);
    void albumErrorText(const QString& error);
    void onAlbumSelectViewBackPress();
    void onAlbumSelectViewAllSelectPress();
    void onAlbumSelectViewUploadButtonPress();
    void confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog,
                                          int clickedButtonAtIndex) override;
    void KivAlbumFolderCellSelect(KivAlbumFolderCell* cell) override;
    void KivAlbumFolderCellPress(KivAlbumFolderCell* cell) override;
    // The photo picker queued its photos and left: this screen follows 0.7 s later.
    void onFileUploadAnimation() override;
    void onFileUploadAnimations();

    // ---- grid ----
    int numberOfSections(platform::CollectionView*) override;
    int numberOfItems(platform::CollectionView*, int section) override;
    platform::CollectionViewCell* cellForItem(platform::CollectionView*,
                                              const platform::IndexPath& indexPath) override;
    QSizeF sizeForItem(platform::CollectionView*, const platform::IndexPath&) override;
    bool insetForSection(platform::CollectionView*, int section, QMarginsF& inset) override;
    double minimumInteritemSpacing(platform::CollectionView*, int section) override;

    platform::CollectionView* photoDirCollectionView() const { return m_photoDirCollectionView; }
    platform::ImageView* albumEmptyIcon() const { return m_albumEmptyIcon; }
    platform::Label* albumEmptyLbl() const { return m_albumEmptyLbl; }
    KivUploadPickerBar* bottomBar() const { return m_bottomBar; }

protected:
    void loadView() override;

private:
    void configureCell(KivAlbumFolderCell* cell, const KivAssetsGroupEntityPtr& entry);
    KivAssetsGroupEntityPtr entryForCell(KivAlbumFolderCell* cell) const;
    void leaveAndReport();

    QList<KivAssetsGroupEntityPtr> m_arrayGroup;
    QString m_uploadTargetPath;
    platform::DelegateRef<FileMngVCDelegate> m_delegate;
    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::CollectionView> m_photoDirCollectionView;
    QPointer<platform::ImageView> m_albumEmptyIcon;
    QPointer<platform::Label> m_albumEmptyLbl;
    QPointer<KivUploadPickerBar> m_bottomBar;
};
