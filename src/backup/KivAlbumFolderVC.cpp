#include "backup/KivAlbumFolderVC.h"

#include "backup/KivAlbumBackupManager.h"
#include "backup/KivAlbumGridLayout.h"
#include "backup/KivAlbumPhotoVC.h"
#include "backup/KivBackupAlbumRules.h"
#include "backup/KivPhotoAccessAlert.h"
#include "core/Env.h"
#include "platform/Timing.h"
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
    m_photoDirCollectionView->registerCellClass(KivAlbumFolderCell::kReuseIdentifier,
                                                [] { return new KivAlbumFolderCell; });
    if (!m_albumBackupManager)
        m_albumBackupManager = &KivAlbumBackupManager::shared();
    m_titleLbl->setText(platform::localized(QStringLiteral("album_select_backup_album")));

    // Each album reaches the grid on the main thread before the library hands
    // over the next one.
    QPointer<KivAlbumFolderVC> self(this);
    Env::defaultAssetsLibrary()->enumerateGroups(
        platform::GroupType::All,
        [self](const platform::AssetsGroupPtr& group, bool*) {
            platform::runOnMainAndWait([self, group] {
                if (!self)
                    return;
                if (group)
                    self->addGroup(group);
                else
                    self->m_enumerationDone = true;
            });
        },
        [self](const QString& error) {
            platform::runOnMainAndWait([self, error] {
                if (!self)
                    return;
                self->m_enumerationDone = true;
                self->albumErrorText(error);
            });
        });
}

void KivAlbumFolderVC::addGroup(const platform::AssetsGroupPtr& group) {
    addAlbumEntry(m_arrayGroup, group);
    reloadCollectionView();
}

void KivAlbumFolderVC::reloadCollectionView() {
    m_photoDirCollectionView->reloadData();
}

void KivAlbumFolderVC::onAlbumFolderViewBackPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(true);
}

QList<QImage> KivAlbumFolderVC::getThumbImgWith(const platform::AssetsGroupPtr& group) {
    QList<QImage> images;
    if (!group)
        return images;
    group->setAssetsFilter(platform::AssetsFilter::AllPhotos);
    group->enumerateAssets([&images](const platform::AssetPtr& asset, int, bool* stop) {
        images.append(asset->thumbnail());
        // The cell shows four; reading the rest would only cost time.
        if (images.size() >= KivAlbumFolderCell::kThumbCount)
            *stop = true;
    });
    return images;
}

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
    auto* cell = static_cast<KivAlbumFolderCell*>(
        view->dequeueReusableCell(KivAlbumFolderCell::kReuseIdentifier, ip));
    const int index = KivAlbumGridLayout(int(m_arrayGroup.size()), kColumns).indexOf(ip);
    if (index >= 0)
        configureCell(cell, m_arrayGroup.at(index));
    return cell;
}

void KivAlbumFolderVC::configureCell(KivAlbumFolderCell* cell,
                                     const KivAssetsGroupEntityPtr& entry) {
    const platform::AssetsGroupPtr& group = entry->group;
    group->setAssetsFilter(platform::AssetsFilter::AllPhotos);
    const QString name = group->name();
    cell->setAlbumFolderNameLblText(
        platform::localized(QStringLiteral("album_backup_folder_text_format"))
            .arg(name, QString::number(group->numberOfAssets())));
    cell->setCellCallBack(this);
    const QList<QImage> thumbs = getThumbImgWith(group);
    cell->setAlbumFolderThumbImg(&thumbs);
    const QStringList names = KivBackupAlbumRules::namesOf(*group);
    const bool chosen = std::any_of(names.cbegin(), names.cend(), [](const QString& n) {
        return Env::sharedEnv().isBackupGroup(n);
    });
    cell->setCellIsSel(chosen);
    entry->isSelect = chosen;
}

QSizeF KivAlbumFolderVC::sizeForItem(platform::CollectionView*, const platform::IndexPath&) {
    return KivAlbumGridLayout::albumItemSize(platform::mainScreenSize().width());
}

bool KivAlbumFolderVC::insetForSection(platform::CollectionView*, int, QMarginsF& inset) {
    inset = QMarginsF(5, 5, 5, 5);
    return true;
}

double KivAlbumFolderVC::minimumInteritemSpacing(platform::CollectionView*, int) {
    return 10;
}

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
    m_albumBackupManager->refreshBackupCount();
}

void KivAlbumFolderVC::KivAlbumFolderCellPress(KivAlbumFolderCell* cell) {
    const KivAssetsGroupEntityPtr entry = entryForCell(cell);
    if (!entry)
        return;
    auto* photos = new KivAlbumPhotoVC;
    photos->setGroup(entry->group);
    if (platform::NavigationController* nav = navigationController())
        nav->pushViewController(photos, true);
    else
        delete photos;
}
