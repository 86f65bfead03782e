/*
 * Shows the photo library's albums in a grid and stores which of them are to be backed up. Loading
 * ends either with the album list and a reload, or with an alert; the grid then asks for counts
 * and cells, which are worked out from m_arrayGroup through KivAlbumGridLayout. The choice kept in
 * Env decides each check box: configureCell reads it, and a toggle writes it and then makes the
 * backup engine count again.
 */
#include "backup/KivAlbumFolderVC.h"

#include "backup/KivAlbumBackupManager.h"
#include "backup/KivAlbumGridLayout.h"
#include "backup/KivAlbumPhotoVC.h"
#include "backup/KivBackupAlbumRules.h"
#include "backup/KivPhotoAccessAlert.h"
#include "core/Env.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "shell/widgets/BackBarScreen.h"

#include <algorithm>

KivAlbumFolderVC::KivAlbumFolderVC(QObject* parent)
    : ViewController(parent) {}

KivAlbumFolderVC::~KivAlbumFolderVC() = default;

void KivAlbumFolderVC::loadView() {
    const BackBarScreen screen(this, [this] { onAlbumFolderViewBackPress(); });
    m_titleLbl = screen.titleBar()->titleLabel();
    m_photoDirCollectionView = new platform::CollectionView(screen.root());
    platform::setFrame(m_photoDirCollectionView, screen.belowBar());
    m_photoDirCollectionView->setDataSource(this);
    m_photoDirCollectionView->setDelegate(this);
    setView(screen.root());
}

void KivAlbumFolderVC::viewDidLoad() {
    // The class has to be registered before the grid asks for a cell, because cellForItem dequeues
    // by this identifier.
    m_photoDirCollectionView->registerCellClass(KivAlbumFolderCell::kReuseIdentifier,
                                                [] { return new KivAlbumFolderCell; });
    if (!m_albumBackupManager)
        m_albumBackupManager = &KivAlbumBackupManager::shared();
    m_titleLbl->setText(platform::localized(QStringLiteral("album_select_backup_album")));

    // Until the first callback delivers the albums, m_arrayGroup is empty and the grid has no
    // sections; after an error it stays that way. Both callbacks set m_enumerationDone, so the
    // flag alone does not tell success from refusal.
    loadAlbumEntries(
        this,
        [this](const QList<KivAssetsGroupEntityPtr>& albums) {
            m_arrayGroup = albums;
            m_enumerationDone = true;
            reloadCollectionView();
        },
        [this](const QString& error) {
            m_enumerationDone = true;
            albumErrorText(error);
        });
}

void KivAlbumFolderVC::reloadCollectionView() {
    m_photoDirCollectionView->reloadData();
}

void KivAlbumFolderVC::onAlbumFolderViewBackPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(true);
}

QList<platform::AssetPtr> KivAlbumFolderVC::getThumbImgWith(const platform::AssetsGroupPtr& group) {
    QList<platform::AssetPtr> photos;
    if (!group)
        return photos;
    // The filter goes onto the group itself before the enumeration, so that other media cannot
    // take up the four places.
    group->setAssetsFilter(platform::AssetsFilter::AllPhotos);
    group->enumerateAssets([&photos](const platform::AssetPtr& asset, int, bool* stop) {
        photos.append(asset);
        // The cell shows four; reading the rest would only cost time.
        if (photos.size() >= KivAlbumFolderCell::kThumbCount)
            *stop = true;
    });
    return photos;
}

// The error's text is not used: whatever it says, the same photo access alert is shown over this
// view.
void KivAlbumFolderVC::albumErrorText(const QString&) {
    KivPhotoAccessAlert::show(view());
}

int KivAlbumFolderVC::numberOfSections(platform::CollectionView*) {
    return KivAlbumGridLayout(int(m_arrayGroup.size()), kColumns).numberOfSections();
}

int KivAlbumFolderVC::numberOfItems(platform::CollectionView*, int section) {
    return KivAlbumGridLayout(int(m_arrayGroup.size()), kColumns).numberOfItems(section);
}

platform::CollectionViewCell* KivAlbumFolderVC::cellForItem(platform::CollectionView* view,
                                                            const platform::IndexPath& ip) {
    // The cast relies on viewDidLoad having registered KivAlbumFolderCell under this identifier.
    auto* cell = static_cast<KivAlbumFolderCell*>(
        view->dequeueReusableCell(KivAlbumFolderCell::kReuseIdentifier, ip));
    const int index = KivAlbumGridLayout(int(m_arrayGroup.size()), kColumns).indexOf(ip);
    // A position outside the list, such as the empty place beside the last of five albums, gives
    // -1 and leaves the cell as it was dequeued.
    if (index >= 0)
        configureCell(cell, m_arrayGroup.at(index));
    return cell;
}

// Fills a cell from the album and the stored choice, and brings entry->isSelect into line with the
// store. It serves both the grid's request for a cell and the redraw after an album has been
// chosen.
void KivAlbumFolderVC::configureCell(KivAlbumFolderCell* cell,
                                     const KivAssetsGroupEntityPtr& entry) {
    const platform::AssetsGroupPtr& group = entry->group;
    // Set before numberOfAssets is read, so that the count beside the name is that of the photos.
    group->setAssetsFilter(platform::AssetsFilter::AllPhotos);
    const QString name = group->name();
    cell->setAlbumFolderNameLblText(
        platform::localized(QStringLiteral("album_backup_folder_text_format"))
            .arg(name, QString::number(group->numberOfAssets())));
    // The registered factory makes cells without a delegate, so each one gets it when it is
    // filled.
    cell->setCellCallBack(this);
    const QList<platform::AssetPtr> thumbs = getThumbImgWith(group);
    // The list is a local one: the cell reads its four entries during this call and does not keep
    // the pointer.
    cell->setAlbumFolderThumbImg(&thumbs);
    // An album can be stored under more than one name, so one match among them is enough to check
    // the box.
    const QStringList names = KivBackupAlbumRules::namesOf(*group);
    const bool chosen = std::any_of(names.cbegin(), names.cend(), [](const QString& n) {
        return Env::sharedEnv().isBackupGroup(n);
    });
    cell->setCellIsSel(chosen);
    // The next toggle inverts this flag instead of reading the box, so the two must agree.
    entry->isSelect = chosen;
}

QSizeF KivAlbumFolderVC::sizeForItem(platform::CollectionView*, const platform::IndexPath&) {
    return KivAlbumGridLayout::albumItemSize(platform::mainScreenSize().width());
}

bool KivAlbumFolderVC::insetForSection(platform::CollectionView* grid, int, QMarginsF& inset) {
    // sizeForItem does not look at its arguments, so an empty index path will do to learn the
    // common item width.
    inset = KivAlbumGridLayout::albumRowInset(platform::bounds(grid).width(),
                                              sizeForItem(grid, {}).width());
    return true;
}

double KivAlbumFolderVC::minimumInteritemSpacing(platform::CollectionView*, int) {
    return KivAlbumGridLayout::kAlbumSpacing;
}

// Finds the album by the cell's present position, since a reused cell stands for different albums
// over time and holds none itself. Gives null when that position is outside the list, and the
// callers then do nothing.
KivAssetsGroupEntityPtr KivAlbumFolderVC::entryForCell(KivAlbumFolderCell* cell) const {
    const platform::IndexPath ip = m_photoDirCollectionView->indexPathForCell(cell);
    const int index = KivAlbumGridLayout(int(m_arrayGroup.size()), kColumns).indexOf(ip);
    return index >= 0 ? m_arrayGroup.at(index) : nullptr;
}

void KivAlbumFolderVC::KivAlbumFolderCellSelect(KivAlbumFolderCell* cell) {
    const KivAssetsGroupEntityPtr entry = entryForCell(cell);
    if (!entry)
        return;
    entry->isSelect = !entry->isSelect;
    Env& env = Env::sharedEnv();
    // Choosing stores the group's own name alone, while dropping the choice removes each name that
    // namesOf yields. If one were left behind, configureCell would check the box again.
    if (entry->isSelect) {
        env.setBackupArea(entry->group->name(), true);
    } else {
        // Every name that picks the album goes, the camera roll's by another
        // language among them.
        for (const QString& name : KivBackupAlbumRules::namesOf(*entry->group))
            env.setBackupArea(name, false);
    }
    // A stored choice shows from the store again, so a box that could not be
    // stored (no router known) falls back unchecked.
    if (entry->isSelect)
        configureCell(cell, entry);
    // Comes after the store has been changed, so that the engine counts with the new choice.
    m_albumBackupManager->refreshBackupCount();
}

void KivAlbumFolderVC::KivAlbumFolderCellPress(KivAlbumFolderCell* cell) {
    const KivAssetsGroupEntityPtr entry = entryForCell(cell);
    if (!entry)
        return;
    auto* photos = new KivAlbumPhotoVC;
    // The group has to be set before the push, because the photo screen reads it when its view
    // loads.
    photos->setGroup(entry->group);
    // Without a navigation controller nothing takes over the new screen, so it is deleted here.
    if (platform::NavigationController* nav = navigationController())
        nav->pushViewController(photos, true);
    else
        delete photos;
}
