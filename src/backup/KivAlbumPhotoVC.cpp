/*
 * Lists the photos of one album in a grid and opens the tapped one in a preview. The group must be
 * set before viewDidLoad, which reads it into m_arrayAsset; the grid's answers and the taps are
 * then worked out from that list. A tap goes through photoFileFor, which finds or writes the
 * picture as a file in the user's read folder, and a preview is made only when that yields a path.
 */
#include "backup/KivAlbumPhotoVC.h"

#include "backup/KivAlbumFolderCell.h"
#include "backup/KivAlbumGridLayout.h"
#include "core/Env.h"
#include "core/WeLog.h"
#include "platform/ui/AssetThumbnails.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "shell/ScreenFactory.h"
#include "shell/widgets/BackBarScreen.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace {

// One picture in a grid item, framed once at construction from the screen's width. At 375 the item
// is 119 wide and the picture 117, so its place at (1, 1) leaves a margin of 1 point all round.
class AlbumPhotoCell : public platform::CollectionViewCell {
public:
    AlbumPhotoCell()
        : CollectionViewCell(KivAlbumPhotoVC::kReuseIdentifier) {
        m_image = new platform::ImageView(contentView());
        m_image->setContentMode(platform::ImageView::ContentMode::AspectFill);
        const int side = KivAlbumGridLayout::photoThumbSide(platform::mainScreenSize().width());
        platform::setFrame(m_image, QRectF(1, 1, side, side));
    }
    platform::ImageView* m_image;
};

} // namespace

KivAlbumPhotoVC::KivAlbumPhotoVC(QObject* parent)
    : ViewController(parent) {}

KivAlbumPhotoVC::~KivAlbumPhotoVC() = default;

void KivAlbumPhotoVC::loadView() {
    const BackBarScreen screen(this, [this] { onAlbumPhotoViewBackPress(); });
    m_titleLbl = screen.titleBar()->titleLabel();
    m_albumPhotoCollectionView = new platform::CollectionView(screen.root());
    platform::setFrame(m_albumPhotoCollectionView, screen.belowBar());
    // The same spacing goes into photoRowInset; with a different value here the rows would no
    // longer be centred.
    m_albumPhotoCollectionView->setMinimumInteritemSpacing(KivAlbumGridLayout::kPhotoSpacing);
    m_albumPhotoCollectionView->setMinimumLineSpacing(KivAlbumGridLayout::kPhotoSpacing);
    m_albumPhotoCollectionView->setDataSource(this);
    m_albumPhotoCollectionView->setDelegate(this);
    setView(screen.root());
}

void KivAlbumPhotoVC::viewDidLoad() {
    // Without a group the title is left alone and the list is not filled, so the grid has nothing
    // to show.
    if (m_group) {
        // Precedes numberOfAssets so that the title counts photos.
        m_group->setAssetsFilter(platform::AssetsFilter::AllPhotos);
        m_titleLbl->setText(platform::localized(QStringLiteral("album_backup_folder_text_format"))
                                .arg(m_group->name(), QString::number(m_group->numberOfAssets())));
        getAssetArray();
    }
    // Needed before the first cellForItem, which dequeues by this identifier and casts to
    // AlbumPhotoCell.
    m_albumPhotoCollectionView->registerCellClass(kReuseIdentifier,
                                                  [] { return new AlbumPhotoCell; });
}

// Collects into a new list and replaces m_arrayAsset at the end, so a repeated call does not add
// to the old contents, and a call without a group empties it.
void KivAlbumPhotoVC::getAssetArray() {
    QList<platform::AssetPtr> list;
    if (m_group) {
        m_group->setAssetsFilter(platform::AssetsFilter::AllPhotos);
        QSet<QString> seen;
        m_group->enumerateAssets([&](const platform::AssetPtr& asset, int, bool*) {
            // Keeps the first asset of each id in the album's order. The type is checked here as
            // well, although the filter already asks for photos.
            if (asset->type() != platform::AssetType::Photo || seen.contains(asset->id()))
                return;
            seen.insert(asset->id());
            list.append(asset);
        });
    }
    m_arrayAsset = list;
}

void KivAlbumPhotoVC::onAlbumPhotoViewBackPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(true);
}

int KivAlbumPhotoVC::numberOfSections(platform::CollectionView*) {
    return KivAlbumGridLayout(int(m_arrayAsset.size()), kColumns).numberOfSections();
}

int KivAlbumPhotoVC::numberOfItems(platform::CollectionView*, int section) {
    return KivAlbumGridLayout(int(m_arrayAsset.size()), kColumns).numberOfItems(section);
}

platform::CollectionViewCell* KivAlbumPhotoVC::cellForItem(platform::CollectionView* view,
                                                           const platform::IndexPath& ip) {
    auto* cell = static_cast<AlbumPhotoCell*>(view->dequeueReusableCell(kReuseIdentifier, ip));
    const int index = KivAlbumGridLayout(int(m_arrayAsset.size()), kColumns).indexOf(ip);
    // The picture is set on each call, with a null asset for a position outside the list, so a
    // reused cell does not keep the photo of its former place.
    platform::AssetThumbnails::setImage(
        cell->m_image, index >= 0 ? m_arrayAsset.at(index) : nullptr,
        KivAlbumGridLayout::photoThumbSide(platform::mainScreenSize().width()),
        KivAlbumFolderCell::placeholderImage());
    return cell;
}

QSizeF KivAlbumPhotoVC::sizeForItem(platform::CollectionView*, const platform::IndexPath&) {
    const int side = KivAlbumGridLayout::photoItemSide(platform::mainScreenSize().width());
    return QSizeF(side, side);
}

bool KivAlbumPhotoVC::insetForSection(platform::CollectionView* grid, int, QMarginsF& inset) {
    // The margins follow the grid's own width while the item size follows the screen's; a grid
    // narrower than its row gets a margin of 0, not a negative one.
    inset = KivAlbumGridLayout::photoRowInset(platform::bounds(grid).width(),
                                              sizeForItem(grid, {}).width());
    return true;
}

// Returns the path of a file holding the photo, or an empty string when the asset, its name, the
// folder, the picture or the write fails. The cheap checks come first, so that the picture is
// decoded only when a file really has to be written.
QString KivAlbumPhotoVC::photoFileFor(const platform::AssetPtr& asset) {
    if (!asset)
        return QString();
    const QString name = Env::buildAssetPhotoNameWith(asset->url().toString());
    // The name comes from the asset's URL: it must stay one name in the folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)))
        return QString();
    const QString folder = Env::sharedEnv().getUserOnlineReadFolder();
    if (folder.isEmpty())
        return QString();
    const QString path = QDir(folder).filePath(name);
    // The name derived from the asset's URL identifies the photo, so a second tap returns the file
    // written by the first without decoding again.
    if (QFileInfo::exists(path))
        return path;
    const QImage image = asset->fullScreenImage();
    if (image.isNull())
        return QString();
    // QSaveFile writes to a temporary file and renames it on commit. A write that breaks off
    // therefore leaves nothing at path, where the check above would take a partial picture for a
    // finished one on the next tap.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // PNG data whatever the name's extension says: the preview reads the data.
    if (!image.save(&file, "PNG")) {
        // Discards the temporary file; nothing has appeared at path yet.
        file.cancelWriting();
        return QString();
    }
    // Errors in writing the data out can surface as late as here, so the path is returned only
    // after a successful commit.
    if (!file.commit()) {
        WeLog::output(__FILE__, __LINE__, QStringLiteral("album photo not written: %1"), name);
        return QString();
    }
    return path;
}

// A tap outside the list, or on a photo for which no file could be had, does nothing and leaves
// the grid on screen.
void KivAlbumPhotoVC::didSelectItem(platform::CollectionView*, const platform::IndexPath& ip) {
    const int index = KivAlbumGridLayout(int(m_arrayAsset.size()), kColumns).indexOf(ip);
    if (index < 0)
        return;
    const QString path = photoFileFor(m_arrayAsset.at(index));
    if (path.isEmpty())
        return;
    platform::ViewController* preview = ScreenFactory::shared().makeKivFilePreViewController(path);
    // The navigation controller takes the preview when there is one; otherwise it is still owned
    // here and has to be deleted.
    if (platform::NavigationController* nav = navigationController())
        nav->pushViewController(preview, true);
    else
        delete preview;
}
