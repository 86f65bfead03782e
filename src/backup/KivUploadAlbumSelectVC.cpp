/*
 * Runs the album picker from loading the list to leaving the screen. loadAlbumEntries fills
 * m_arrayGroup, whose shared entries carry the marks that the grid, the caption and the upload all
 * read. The upload button only asks; the dialog's answer gathers the marked albums, gives them to
 * a worker and leaves. A pressed album instead opens the photo picker with this screen as its
 * delegate, and that picker's report leads, after a delay, to the same leaveAndReport.
 */
#include "backup/KivUploadAlbumSelectVC.h"

#include "backup/KivAlbumFolderVC.h"
#include "backup/KivAlbumGridLayout.h"
#include "backup/KivPhotoAccessAlert.h"
#include "backup/KivUploadMarks.h"
#include "backup/KivUploadPhotoSelectVC.h"
#include "backup/KivUploadPickerBar.h"
#include "backup/KivUploadPickerFrame.h"
#include "backup/KivUploadTargetPath.h"
#include "core/Env.h"
#include "core/WeLog.h"
#include "platform/system/Background.h"
#include "platform/system/Timing.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "transfer/KivFileUploadManager.h"

KivUploadAlbumSelectVC::KivUploadAlbumSelectVC(QObject* parent)
    : ViewController(parent) {}

void KivUploadAlbumSelectVC::loadView() {
    // The frame helper is local to this method. What lasts are the views it made, which the
    // members follow through QPointer and setView takes over by their root.
    const KivUploadPickerFrame frame({this, [this] { onAlbumSelectViewBackPress(); },
                                      [this] { onAlbumSelectViewAllSelectPress(); },
                                      [this] { onAlbumSelectViewUploadButtonPress(); }});
    m_titleBar = frame.titleBar();
    m_bottomBar = frame.bottomBar();
    m_photoDirCollectionView = new platform::CollectionView(frame.root());
    platform::setFrame(m_photoDirCollectionView, frame.contentArea());
    m_photoDirCollectionView->setBackgroundColor(Qt::white);
    m_photoDirCollectionView->setDataSource(this);
    m_photoDirCollectionView->setDelegate(this);
    const auto empty = frame.addEmptyState(QStringLiteral("file_upload_album_empty"));
    m_albumEmptyIcon = empty.icon;
    m_albumEmptyLbl = empty.label;
    setView(frame.root());
}

void KivUploadAlbumSelectVC::viewDidLoad() {
    // Registered before any album arrives, because cellForItem dequeues by this identifier and
    // casts the result to KivAlbumFolderCell.
    m_photoDirCollectionView->registerCellClass(KivAlbumFolderCell::kReuseIdentifier,
                                                [] { return new KivAlbumFolderCell; });
    m_titleBar->setTitle(platform::localized("file_upload_album_select_title"));
    setSelectAllText(platform::localized(KivUploadMarks::kSelectAll));
    m_albumEmptyLbl->setText(platform::localized("totast_album_empty"));

    // The albums arrive after the first appearance, which so finds none to
    // clear; an empty library leaves the empty state hidden until select-all.
    loadAlbumEntries(
        this,
        [this](const QList<KivAssetsGroupEntityPtr>& albums) {
            if (albums.isEmpty())
                return;
            m_arrayGroup = albums;
            reloadCollectionView();
        },
        [this](const QString& error) { albumErrorText(error); });
}

void KivUploadAlbumSelectVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (m_arrayGroup.isEmpty())
        return;
    // On a return from the photo picker the earlier marks are dropped. Entries, visible cells and
    // caption are reset together, or the screen would show marks that no longer count.
    KivUploadMarks::clearAll(m_arrayGroup);
    m_photoDirCollectionView->reloadData();
    setSelectAllText(platform::localized(KivUploadMarks::kSelectAll));
}

// Shows either the grid or the empty state, never both, and reloads the grid only when it is
// shown.
void KivUploadAlbumSelectVC::reloadCollectionView() {
    const bool empty = m_arrayGroup.isEmpty();
    platform::setHidden(m_photoDirCollectionView, empty);
    platform::setHidden(m_albumEmptyIcon, !empty);
    platform::setHidden(m_albumEmptyLbl, !empty);
    if (!empty)
        m_photoDirCollectionView->reloadData();
}

void KivUploadAlbumSelectVC::setSelectAllText(const QString& caption) {
    m_bottomBar->setSelectAllText(caption);
}

QList<platform::AssetPtr>
KivUploadAlbumSelectVC::getThumbImgWith(const platform::AssetsGroupPtr& group) {
    // The same cell as the backup chooser's, so the same thumbnails.
    return KivAlbumFolderVC::getThumbImgWith(group);
}

void KivUploadAlbumSelectVC::albumErrorText(const QString&) {
    KivPhotoAccessAlert::show(view());
}

void KivUploadAlbumSelectVC::onAlbumSelectViewBackPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void KivUploadAlbumSelectVC::onAlbumSelectViewAllSelectPress() {
    // toggleAll changes the marks and returns the key of the caption that now fits, so the cells
    // have to be reloaded afterwards to show the new marks.
    setSelectAllText(platform::localized(KivUploadMarks::toggleAll(m_arrayGroup)));
    reloadCollectionView();
}

void KivUploadAlbumSelectVC::onAlbumSelectViewUploadButtonPress() {
    const qint64 marked = KivUploadMarks::countMarked(m_arrayGroup);
    if (marked == 0)
        return;
    // Nothing is queued here. This screen is passed as the dialog's delegate, so the answer comes
    // to confirmDialogButtonTouchUpInside.
    KivUploadPickerFrame::ask(
        view(), this,
        KivUploadMarks::uploadQuestion(marked, QStringLiteral("file_upload_prompt_album_one"),
                                       QStringLiteral("file_upload_prompt_album_num")));
}

void KivUploadAlbumSelectVC::confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog,
                                                              int clickedButtonAtIndex) {
    dialog->close();
    // Index 1 is the confirming button; any other answer just closes the dialog and leaves the
    // marks as they are.
    if (clickedButtonAtIndex != 1)
        return;
    struct Upload {
        QString name;
        QString pathInRouter;
        platform::AssetsGroupPtr group;
    };
    QList<Upload> uploads;
    // The marks are read again here, so what goes is what is marked at the moment of the answer.
    for (const KivAssetsGroupEntityPtr& entry : m_arrayGroup) {
        if (!entry || !entry->isSelect || !entry->group)
            continue;
        // An album never drawn in the grid would still carry no filter and
        // send its videos too; set here, on the main thread, the worker only
        // reads it.
        entry->group->setAssetsFilter(platform::AssetsFilter::AllPhotos);
        const QString name = entry->group->name();
        const QString pathInRouter = KivUploadTargetPath::join(m_uploadTargetPath, name);
        // A refused name drops that album alone: of three marked albums with one refused, two are
        // queued and the screen leaves. The user is told of the refusal only when the list ends up
        // empty.
        if (!pathInRouter.isNull())
            uploads.append({name, pathInRouter, entry->group});
    }
    if (uploads.isEmpty()) {
        // Every album chosen has a name the router cannot take: nothing goes.
        KivUploadTargetPath::tellNamesRefused();
        return;
    }
    // The worker gets its own copy of the list, group pointers included, and captures nothing of
    // the screen, which may be gone before the last album is started.
    platform::runInBackground([uploads] {
        for (const Upload& upload : uploads)
            KivFileUploadManager::shared().startUploadAlbum(upload.name, upload.pathInRouter,
                                                            upload.group);
    });
    leaveAndReport();
}

void KivUploadAlbumSelectVC::leaveAndReport() {
    // Told after the pop; the delegate may pop itself in turn, so nothing of
    // this screen is used after it.
    const platform::DelegateRef<FileMngVCDelegate> delegate = m_delegate;
    onAlbumSelectViewBackPress();
    if (FileMngVCDelegate* target = delegate.get())
        target->onFileUploadAnimation();
}

// Goes from the cell to its index path, then to a position in m_arrayGroup. The result is null
// when the layout gives no index or when the index lies past the end of the list, so callers must
// test it.
KivAssetsGroupEntityPtr KivUploadAlbumSelectVC::entryForCell(KivAlbumFolderCell* cell) const {
    const int index = KivAlbumGridLayout(int(m_arrayGroup.size()), kColumns)
                          .indexOf(m_photoDirCollectionView->indexPathForCell(cell));
    return index >= 0 ? m_arrayGroup.value(index) : nullptr;
}

void KivUploadAlbumSelectVC::KivAlbumFolderCellSelect(KivAlbumFolderCell* cell) {
    const KivAssetsGroupEntityPtr entry = entryForCell(cell);
    if (!entry)
        return;
    // The entry is shared with m_arrayGroup, so this flip is what the later count and upload see.
    // Only the touched cell is redrawn; the caption is worked out from the number marked and the
    // total.
    entry->isSelect = !entry->isSelect;
    configureCell(cell, entry);
    setSelectAllText(platform::localized(KivUploadMarks::captionAfterMark(
        KivUploadMarks::countMarked(m_arrayGroup), int(m_arrayGroup.size()))));
}

void KivUploadAlbumSelectVC::KivAlbumFolderCellPress(KivAlbumFolderCell* cell) {
    const KivAssetsGroupEntityPtr entry = entryForCell(cell);
    platform::NavigationController* nav = navigationController();
    if (!entry || !nav)
        return;
    // Created only after both checks, since it has no parent and would be left without an owner if
    // there were no controller to push it on.
    auto* photos = new KivUploadPhotoSelectVC;
    photos->setGroup(entry->group);
    // The browsed folder itself, not a folder named after the album.
    photos->setUploadTargetPath(m_uploadTargetPath);
    // The photo picker reports to this screen, not to the browser; the browser hears of it through
    // leaveAndReport once this screen has been popped.
    photos->setDelegate(this);
    nav->pushViewController(photos, true);
}

void KivUploadAlbumSelectVC::onFileUploadAnimation() {
    WELOG("onFileUploadAnimation");
    // Returns to the photo picker at once, so this screen is popped by a later call and not in the
    // middle of the picker's own report.
    platform::runAfter(kPassOnDelayMs, this, [this] { onFileUploadAnimations(); });
}

void KivUploadAlbumSelectVC::onFileUploadAnimations() {
    WELOG("onFileUploadAnimation");
    leaveAndReport();
}

// ---- grid ----

int KivUploadAlbumSelectVC::numberOfSections(platform::CollectionView*) {
    // The layout is made anew from the current list size in each grid method, so sections, items
    // and indexes agree as long as the grid is reloaded whenever m_arrayGroup changes.
    return KivAlbumGridLayout(int(m_arrayGroup.size()), kColumns).numberOfSections();
}

int KivUploadAlbumSelectVC::numberOfItems(platform::CollectionView*, int section) {
    return KivAlbumGridLayout(int(m_arrayGroup.size()), kColumns).numberOfItems(section);
}

platform::CollectionViewCell*
KivUploadAlbumSelectVC::cellForItem(platform::CollectionView* grid,
                                    const platform::IndexPath& indexPath) {
    auto* cell = static_cast<KivAlbumFolderCell*>(
        grid->dequeueReusableCell(KivAlbumFolderCell::kReuseIdentifier, indexPath));
    const int index = KivAlbumGridLayout(int(m_arrayGroup.size()), kColumns).indexOf(indexPath);
    // value() gives a null entry for an index outside the list; the cell is then returned as it
    // was dequeued.
    if (const KivAssetsGroupEntityPtr entry = m_arrayGroup.value(index))
        configureCell(cell, entry);
    return cell;
}

// Fills a cell completely each time, callback included, because a reused cell still holds another
// album's content. The filter has to be set before the count and the thumbnails are read: an album
// of 10 photos and 2 videos then shows 10.
void KivUploadAlbumSelectVC::configureCell(KivAlbumFolderCell* cell,
                                           const KivAssetsGroupEntityPtr& entry) {
    const platform::AssetsGroupPtr& group = entry->group;
    if (!group)
        return;
    // From here on the album counts, shows and uploads its photos only.
    group->setAssetsFilter(platform::AssetsFilter::AllPhotos);
    // One arg() call for both values keeps an album name such as "Top %2" intact; chained calls
    // would put the count into the name.
    cell->setAlbumFolderNameLblText(
        platform::localized("album_backup_folder_text_format")
            .arg(group->name(), QString::number(group->numberOfAssets())));
    cell->setCellIsSel(entry->isSelect);
    cell->setCellCallBack(this);
    const QList<platform::AssetPtr> thumbs = getThumbImgWith(group);
    // The cell gets a pointer to a local list, which is valid only during this call.
    cell->setAlbumFolderThumbImg(&thumbs);
}

QSizeF KivUploadAlbumSelectVC::sizeForItem(platform::CollectionView*, const platform::IndexPath&) {
    return KivAlbumGridLayout::albumItemSize(platform::mainScreenSize().width());
}

bool KivUploadAlbumSelectVC::insetForSection(platform::CollectionView* grid, int,
                                             QMarginsF& inset) {
    // The item width comes from the screen and the row width from the grid itself. The empty index
    // path will do because sizeForItem ignores its arguments and gives every album the same size.
    inset = KivAlbumGridLayout::albumRowInset(platform::bounds(grid).width(),
                                              sizeForItem(grid, {}).width());
    return true;
}

double KivUploadAlbumSelectVC::minimumInteritemSpacing(platform::CollectionView*, int) {
    return KivAlbumGridLayout::kAlbumSpacing;
}
