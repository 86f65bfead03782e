#pragma once

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

// The photos of one album in three columns; a tapped photo is written full
// size into the account's online-reading folder and opened in the preview.
class KivAlbumPhotoVC : public platform::ViewController,
                        public platform::CollectionViewDataSource,
                        public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    static constexpr int kColumns = 3;
    static inline const QString kReuseIdentifier = QStringLiteral("AlbumPhotoCell");

    explicit KivAlbumPhotoVC(QObject* parent = nullptr);
    ~KivAlbumPhotoVC() override;

    void viewDidLoad() override;

    platform::AssetsGroupPtr group() const { return m_group; }
    void setGroup(const platform::AssetsGroupPtr& group) { m_group = group; }
    const QList<platform::AssetPtr>& arrayAsset() const { return m_arrayAsset; }
    void setArrayAsset(const QList<platform::AssetPtr>& assets) { m_arrayAsset = assets; }

    // The album's photos, each once, in the album's order.
    void getAssetArray();
    void onAlbumPhotoViewBackPress();

    // Writes the photo's full-screen picture as PNG to the online-reading
    // folder unless a file of its name is there already; the file's path, or
    // null when it could not be written.
    static QString photoFileFor(const platform::AssetPtr& asset);

    // Grid
    int numberOfSections(platform::CollectionView*) override;
    int numberOfItems(platform::CollectionView*, int section) override;
    platform::CollectionViewCell* cellForItem(platform::CollectionView*,
                                              const platform::IndexPath&) override;
    QSizeF sizeForItem(platform::CollectionView*, const platform::IndexPath&) override;
    bool insetForSection(platform::CollectionView*, int section, QMarginsF& inset) override;
    void didSelectItem(platform::CollectionView*, const platform::IndexPath&) override;

    platform::CollectionView* albumPhotoCollectionView() const {
        return m_albumPhotoCollectionView;
    }
    platform::Label* titleLbl() const { return m_titleLbl; }

protected:
    void loadView() override;

private:
    QPointer<platform::Label> m_titleLbl;
    QPointer<platform::CollectionView> m_albumPhotoCollectionView;
    platform::AssetsGroupPtr m_group;
    QList<platform::AssetPtr> m_arrayAsset;
};
