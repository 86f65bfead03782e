#pragma once

#include "backup/KivAssetEntity.h"
#include "backup/KivUploadPhotoViewCell.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/ViewController.h"
#include "shell/widgets/ConfirmDialogView.h"
#include "storage/FileMngVCDelegate.h"

#include <QList>
#include <QPointer>

#include "backup/KivUploadPickerBar.h"

// The photos of one album in a grid of three columns, each with a check box;
// after a confirmation every marked photo is queued for upload into the
// router folder uploadTargetPath, the screen leaves and its delegate hears of
// it once. Opened from the album upload picker.
class KivUploadPhotoSelectVC : public platform::ViewController,
                               public platform::CollectionViewDataSource,
                               public platform::CollectionViewDelegate,
                               public KivUploadPhotoViewCellDelegate,
                               public ConfirmDialogViewDelegate {
    Q_OBJECT
public:
    static constexpr int kColumns = 3;

    explicit KivUploadPhotoSelectVC(QObject* parent = nullptr);

    platform::AssetsGroupPtr group() const { return m_group; }
    void setGroup(const platform::AssetsGroupPtr& group) { m_group = group; }
    QString uploadTargetPath() const { return m_uploadTargetPath; }
    void setUploadTargetPath(const QString& path) { m_uploadTargetPath = path; }
    FileMngVCDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(FileMngVCDelegate* delegate) { m_delegate = delegate; }
    const QList<KivAssetEntityPtr>& arrayAsset() const { return m_arrayAsset; }

    // The side of a grid item in a picker view w points wide.
    static int itemSide(double viewWidth);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void onUploadPhotoSelectViewBackPress();
    void onPhotoSelectViewAllSelectPress();
    void setSelectAllText(const QString& text);
    void getAssetArray();
    void onUploadButtonPress();
    void confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog,
                                          int clickedButtonAtIndex) override;

    // ---- grid ----
    int numberOfSections(platform::CollectionView*) override;
    int numberOfItems(platform::CollectionView*, int section) override;
    platform::CollectionViewCell* cellForItem(platform::CollectionView*,
                                              const platform::IndexPath& indexPath) override;
    QSizeF sizeForItem(platform::CollectionView*, const platform::IndexPath&) override;
    bool insetForSection(platform::CollectionView*, int section, QMarginsF& inset) override;
    void KivUploadPhotoViewCellSelect(KivUploadPhotoViewCell* cell) override;

    platform::CollectionView* albumPhotoCollectionView() const {
        return m_albumPhotoCollectionView;
    }
    platform::TitleBar* titleBar() const { return m_titleBar; }
    KivUploadPickerBar* bottomBar() const { return m_bottomBar; }

protected:
    void loadView() override;

private:
    platform::AssetsGroupPtr m_group;
    QList<KivAssetEntityPtr> m_arrayAsset;
    QString m_uploadTargetPath;
    platform::DelegateRef<FileMngVCDelegate> m_delegate;
    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::CollectionView> m_albumPhotoCollectionView;
    QPointer<KivUploadPickerBar> m_bottomBar;
};
