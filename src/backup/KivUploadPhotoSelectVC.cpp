/*
 * Shows one album's photos as a grid, lets the user mark them and hands them to the upload queue
 * after a confirmation. The entries are read once, when the view loads, and their order ties
 * everything together: a grid position is turned into an index in that list and back to an entry.
 * The mark lives in the entry, and the cells and the select-all caption are brought in line after
 * each change. The album and the upload target must be set beforehand, the album before the view
 * loads.
 */
#include "backup/KivUploadPhotoSelectVC.h"

#include "backup/KivAlbumGridLayout.h"
#include "backup/KivAssetUploadQueue.h"
#include "backup/KivUploadMarks.h"
#include "backup/KivUploadPickerBar.h"
#include "backup/KivUploadPickerFrame.h"
#include "core/WeLog.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"

namespace {

QString text(const QString& key) {
    return platform::localized(key);
}

// Built anew from the present count at each call, so sections, items and indexes agree as long as
// the grid is reloaded after the list changes.
KivAlbumGridLayout layoutOf(qsizetype n) {
    return KivAlbumGridLayout(int(n), KivUploadPhotoSelectVC::kColumns);
}

} // namespace

KivUploadPhotoSelectVC::KivUploadPhotoSelectVC(QObject* parent)
    : ViewController(parent) {}

int KivUploadPhotoSelectVC::itemSide(double viewWidth) {
    return KivAlbumGridLayout::photoItemSide(viewWidth);
}

void KivUploadPhotoSelectVC::loadView() {
    const KivUploadPickerFrame frame({this, [this] { onUploadPhotoSelectViewBackPress(); },
                                      [this] { onPhotoSelectViewAllSelectPress(); },
                                      [this] { onUploadButtonPress(); }});
    m_titleBar = frame.titleBar();
    m_bottomBar = frame.bottomBar();
    m_albumPhotoCollectionView = new platform::CollectionView(frame.root());
    platform::setFrame(m_albumPhotoCollectionView, frame.contentArea());
    m_albumPhotoCollectionView->setBackgroundColor(Qt::white);
    m_albumPhotoCollectionView->setMinimumInteritemSpacing(KivAlbumGridLayout::kPhotoSpacing);
    m_albumPhotoCollectionView->setMinimumLineSpacing(6);
    m_albumPhotoCollectionView->setDataSource(this);
    m_albumPhotoCollectionView->setDelegate(this);
    setView(frame.root());
}

void KivUploadPhotoSelectVC::viewDidLoad() {
    // Without an album the title is not set and the list stays empty, but the grid and the caption
    // are still set up.
    if (m_group) {
        // Counted before this screen sets its own filter: the album picker
        // hands the album over already limited to photos.
        m_titleBar->setTitle(text(QStringLiteral("album_backup_folder_text_format"))
                                 .arg(m_group->name(), QString::number(m_group->numberOfAssets())));
        getAssetArray();
    }
    setSelectAllText(text(KivUploadMarks::kSelectAll));
    // The cell class has to be registered before the grid asks for cells: cellForItem uses the
    // dequeued cell without a null check.
    m_albumPhotoCollectionView->registerCellClass(KivUploadPhotoViewCell::kReuseIdentifier,
                                                  [] { return new KivUploadPhotoViewCell; });
    m_albumPhotoCollectionView->reloadData();
}

void KivUploadPhotoSelectVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Each return to the screen starts with no marks. The photos themselves are not read again, so
    // only the marks, the grid and the caption need resetting.
    if (m_arrayAsset.isEmpty())
        return;
    KivUploadMarks::clearAll(m_arrayAsset);
    m_albumPhotoCollectionView->reloadData();
    setSelectAllText(text(KivUploadMarks::kSelectAll));
}

void KivUploadPhotoSelectVC::getAssetArray() {
    if (!m_group)
        return;
    // The filter is set on the shared album object and stays in force after this call.
    m_group->setAssetsFilter(platform::AssetsFilter::AllPhotos);
    QList<KivAssetEntityPtr> list;
    // The callback fills a local list by reference, so the enumeration has to finish before the
    // call returns. Null assets and other types are passed over, which keeps the entries free of
    // null assets.
    m_group->enumerateAssets([&list](const platform::AssetPtr& asset, int, bool*) {
        if (asset && asset->type() == platform::AssetType::Photo)
            list.append(std::make_shared<KivAssetEntity>(asset));
    });
    m_arrayAsset = list;
}

void KivUploadPhotoSelectVC::onUploadPhotoSelectViewBackPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void KivUploadPhotoSelectVC::setSelectAllText(const QString& caption) {
    m_bottomBar->setSelectAllText(caption);
}

void KivUploadPhotoSelectVC::onPhotoSelectViewAllSelectPress() {
    // With 3 of 5 marked, a press marks all 5 and the caption offers to cancel; the next press
    // clears them all. The marks change first, then the grid is redrawn from them.
    setSelectAllText(text(KivUploadMarks::toggleAll(m_arrayAsset)));
    m_albumPhotoCollectionView->reloadData();
}

void KivUploadPhotoSelectVC::onUploadButtonPress() {
    const int marked = KivUploadMarks::countMarked(m_arrayAsset);
    WELOG("onUploadButtonPress upload:%1/%2", marked, m_arrayAsset.size());
    if (marked == 0)
        return;
    KivUploadPickerFrame::ask(
        view(), this,
        KivUploadMarks::uploadQuestion(marked, QStringLiteral("file_upload_prompt_file_one"),
                                       QStringLiteral("file_upload_prompt_file_num")));
}

void KivUploadPhotoSelectVC::confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog,
                                                              int clickedButtonAtIndex) {
    dialog->close();
    if (clickedButtonAtIndex != 1)
        return;
    // The whole list is handed over with its marks, not a list of the marked entries. Leaving the
    // screen is passed as a callback, so the queue decides when it runs.
    KivAssetUploadQueue::startThenLeave(m_arrayAsset, m_uploadTargetPath, m_delegate,
                                        [this] { onUploadPhotoSelectViewBackPress(); });
}

// ---- grid ----

int KivUploadPhotoSelectVC::numberOfSections(platform::CollectionView*) {
    return layoutOf(m_arrayAsset.size()).numberOfSections();
}

int KivUploadPhotoSelectVC::numberOfItems(platform::CollectionView*, int section) {
    return layoutOf(m_arrayAsset.size()).numberOfItems(section);
}

platform::CollectionViewCell*
KivUploadPhotoSelectVC::cellForItem(platform::CollectionView* grid,
                                    const platform::IndexPath& indexPath) {
    auto* cell = static_cast<KivUploadPhotoViewCell*>(
        grid->dequeueReusableCell(KivUploadPhotoViewCell::kReuseIdentifier, indexPath));
    const int index = layoutOf(m_arrayAsset.size()).indexOf(indexPath);
    // An index outside the list gives a null entry, which shows as a cell with no photo and no
    // mark.
    const KivAssetEntityPtr entry = m_arrayAsset.value(index);
    cell->setPhotoThumbImg(entry ? entry->asset : nullptr);
    // Photo, mark and callback are set at every request, because a reused cell still carries those
    // of its former entry.
    cell->setCellIsSel(entry && entry->isSelect);
    cell->setCellCallBack(this);
    return cell;
}

QSizeF KivUploadPhotoSelectVC::sizeForItem(platform::CollectionView*, const platform::IndexPath&) {
    const int side = itemSide(platform::frame(view()).width());
    return QSizeF(side, side);
}

bool KivUploadPhotoSelectVC::insetForSection(platform::CollectionView* grid, int,
                                             QMarginsF& inset) {
    // The inset is worked out from the same item side that sizeForItem returns, so the row and its
    // margins fit together. The empty index path is enough, as the size does not depend on it.
    inset = KivAlbumGridLayout::photoRowInset(platform::bounds(grid).width(),
                                              sizeForItem(grid, {}).width());
    return true;
}

void KivUploadPhotoSelectVC::KivUploadPhotoViewCellSelect(KivUploadPhotoViewCell* cell) {
    const platform::IndexPath indexPath = m_albumPhotoCollectionView->indexPathForCell(cell);
    const int index = layoutOf(m_arrayAsset.size()).indexOf(indexPath);
    if (index < 0)
        return;
    // The entry takes over the cell's state instead of flipping its own, so the two cannot drift
    // apart.
    m_arrayAsset.at(index)->isSelect = cell->getIsCellSel();
    m_albumPhotoCollectionView->reloadItems({indexPath});
    // Counting comes after the entry is updated: marking the fifth of 5 switches the caption to
    // cancel, and unmarking one switches it back.
    setSelectAllText(text(KivUploadMarks::captionAfterMark(
        KivUploadMarks::countMarked(m_arrayAsset), int(m_arrayAsset.size()))));
}
