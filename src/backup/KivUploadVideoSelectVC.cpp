/*
 * Fills a table with videos from the photo library, keeps a mark for each and hands the marked
 * ones to the upload queue. viewDidLoad starts the listing; the library's callbacks build a list
 * of their own and post copies to the main thread, where m_arrayAsset is replaced and the table or
 * the empty state is shown. The marks live in the shared entries, not in the cells, so row taps,
 * select-all and the upload button all work on the same state. The upload button only asks; the
 * upload starts from the dialog's answer.
 */
#include "backup/KivUploadVideoSelectVC.h"

#include "backup/KivAssetUploadQueue.h"
#include "backup/KivPhotoAccessAlert.h"
#include "backup/KivUploadMarks.h"
#include "backup/KivUploadPickerBar.h"
#include "backup/KivUploadPickerFrame.h"
#include "core/Env.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/system/Timing.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"

KivUploadVideoSelectVC::KivUploadVideoSelectVC(QObject* parent)
    : ViewController(parent) {}

void KivUploadVideoSelectVC::loadView() {
    const KivUploadPickerFrame frame({this, [this] { onUploadVideoSelectViewBackPress(); },
                                      [this] { onVideoSelectViewAllSelectPress(); },
                                      [this] { onUploadVideoSelectUploadButtonPress(); }});
    m_titleBar = frame.titleBar();
    m_bottomBar = frame.bottomBar();
    m_videoTableView = new platform::TableView(platform::TableView::Style::Plain, frame.root());
    platform::setFrame(m_videoTableView, frame.contentArea());
    m_videoTableView->setBackgroundColor(Qt::white);
    m_videoTableView->setRowHeight(KivUploadVideoTableCell::kRowHeight);
    m_videoTableView->setSeparatorColor(platform::theme::separatorColor());
    m_videoTableView->setDataSource(this);
    m_videoTableView->setDelegate(this);

    const auto empty = frame.addEmptyState(QStringLiteral("file_upload_video_empty"));
    m_videoEmptyIcon = empty.icon;
    m_videoEmptyLbl = empty.label;
    // The frame object ends with this method, while its views live on under the root handed over
    // here.
    setView(frame.root());
}

void KivUploadVideoSelectVC::viewDidLoad() {
    // Until the first result arrives both the table and the empty state are hidden. getAssetArray
    // reads that combination as nothing shown yet.
    platform::setHidden(m_videoTableView, true);
    m_videoEmptyLbl->setText(platform::localized("totast_video_empty"));
    setSelectAllText(platform::localized(KivUploadMarks::kSelectAll));
    m_titleBar->setTitle(platform::localized("file_upload_video_select_title"));
    getAssetArray();
}

void KivUploadVideoSelectVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // On the first appearance the listing may not have delivered anything, and the caption from
    // viewDidLoad still holds. Later appearances start again with no marks.
    if (m_arrayAsset.isEmpty())
        return;
    KivUploadMarks::clearAll(m_arrayAsset);
    m_videoTableView->reloadData();
    setSelectAllText(platform::localized(KivUploadMarks::kSelectAll));
}

void KivUploadVideoSelectVC::getAssetArray() {
    QPointer<KivUploadVideoSelectVC> self(this);
    // The list grows on the library's thread; each step reaches the screen
    // on the main thread as a copy, and only while the screen exists.
    auto publish = [self](const QList<KivAssetEntityPtr>& list) {
        // The list is captured by value, so later appends on the library's side do not touch it.
        // The entries are shared pointers, so a mark the user has already set survives when a
        // longer list replaces this one.
        platform::runOnMain([self, list] {
            if (!self)
                return;
            self->m_arrayAsset = list;
            self->reloadVideoTableView();
        });
    };
    // Puts the enumeration off to a later turn of the event loop, so viewDidLoad returns first.
    platform::runAfter(0, this, [self, publish] {
        if (!self)
            return;
        Env::defaultAssetsLibrary()->enumerateGroups(
            platform::GroupType::SavedPhotos,
            [self, publish](const platform::AssetsGroupPtr& group, bool*) {
                // A null group marks the end of the enumeration. The widgets are checked on the
                // main thread, and if a list has already brought up the table or the caption,
                // nothing is redone.
                if (!group) {
                    // A library without a saved-photos album shows the empty
                    // state as well.
                    platform::runOnMain([self] {
                        if (self && self->m_videoTableView->isHidden() &&
                            self->m_videoEmptyLbl->isHidden())
                            self->reloadVideoTableView();
                    });
                    return;
                }
                group->setAssetsFilter(platform::AssetsFilter::AllVideos);
                QList<KivAssetEntityPtr> list;
                group->enumerateAssets([&](const platform::AssetPtr& asset, int, bool*) {
                    // The null check also covers an end marker without an asset.
                    if (asset && asset->type() == platform::AssetType::Video) {
                        list.append(std::make_shared<KivAssetEntity>(asset));
                        // Three videos lead to lists of 1, 2 and 3 entries, then the closing one
                        // with 3 again.
                        publish(list);
                    }
                });
                // The end of the album counts as a step too, so that an album
                // without videos shows the empty state.
                publish(list);
            },
            [self](const QString& error) {
                platform::runOnMain([self, error] {
                    if (self)
                        self->albumErrorText(error);
                });
            });
    });
}

// Whatever the error says, the user gets the same photo access alert.
void KivUploadVideoSelectVC::albumErrorText(const QString&) {
    KivPhotoAccessAlert::show(view());
}

// Shows either the table or the icon with its caption, never both, and is safe to repeat for each
// new list.
void KivUploadVideoSelectVC::reloadVideoTableView() {
    const bool empty = m_arrayAsset.isEmpty();
    platform::setHidden(m_videoEmptyIcon, !empty);
    platform::setHidden(m_videoEmptyLbl, !empty);
    platform::setHidden(m_videoTableView, empty);
    if (!empty)
        m_videoTableView->reloadData();
}

void KivUploadVideoSelectVC::onUploadVideoSelectViewBackPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void KivUploadVideoSelectVC::setSelectAllText(const QString& caption) {
    m_bottomBar->setSelectAllText(caption);
}

void KivUploadVideoSelectVC::onVideoSelectViewAllSelectPress() {
    // toggleAll changes the marks and returns the key of the caption that now fits, so the rows
    // are reloaded afterwards to show the result.
    setSelectAllText(platform::localized(KivUploadMarks::toggleAll(m_arrayAsset)));
    m_videoTableView->reloadData();
}

void KivUploadVideoSelectVC::onUploadVideoSelectUploadButtonPress() {
    const int marked = KivUploadMarks::countMarked(m_arrayAsset);
    // With nothing marked there is nothing to confirm, so no dialog opens.
    if (marked == 0)
        return;
    KivUploadPickerFrame::ask(
        view(), this,
        KivUploadMarks::uploadQuestion(marked, QStringLiteral("file_upload_prompt_file_one"),
                                       QStringLiteral("file_upload_prompt_file_num")));
}

void KivUploadVideoSelectVC::confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog,
                                                              int clickedButtonAtIndex) {
    // Closed for either answer; only index 1, confirm, goes on.
    dialog->close();
    if (clickedButtonAtIndex != 1)
        return;
    // The whole list is passed, since the entries carry their marks. Leaving is handed over as a
    // callback, so startThenLeave decides when the screen goes.
    KivAssetUploadQueue::startThenLeave(m_arrayAsset, m_uploadTargetPath, m_delegate,
                                        [this] { onUploadVideoSelectViewBackPress(); });
}

// ---- table ----

int KivUploadVideoSelectVC::numberOfRows(platform::TableView*, int) {
    return int(m_arrayAsset.size());
}

double KivUploadVideoSelectVC::heightForRow(platform::TableView*, const platform::IndexPath&) {
    return KivUploadVideoTableCell::kRowHeight;
}

platform::TableViewCell* KivUploadVideoSelectVC::cellForRow(platform::TableView* table,
                                                            const platform::IndexPath& indexPath) {
    auto* cell = static_cast<KivUploadVideoTableCell*>(
        table->dequeueReusableCell(KivUploadVideoTableCell::kReuseIdentifier));
    // A reused cell keeps the callback from when it was created, so only new ones need it.
    if (!cell) {
        cell = new KivUploadVideoTableCell;
        cell->setCellCallBack(this);
    }
    // value gives a null entry for a row outside the list, and the checks below then leave the
    // cell unmarked.
    const KivAssetEntityPtr entry = m_arrayAsset.value(indexPath.row);
    // Set on every pass, or a reused cell would show the mark of its former row.
    cell->setCellIsSel(entry && entry->isSelect);
    if (entry && entry->asset) {
        const platform::AssetRepresentation& representation = entry->asset->defaultRepresentation();
        cell->setCellTitleLblText(representation.filename());
        cell->setVideoSizeLblText(KivUploadVideoTableCell::sizeText(representation.size()));
        cell->setVideoOfThumbImg(entry->asset->thumbnail());
    }
    return cell;
}

void KivUploadVideoSelectVC::KivUploadVideoTableCellSelect(KivUploadVideoTableCell* cell) {
    // Cells move between rows, so the row is looked up at the time of the tap and ignored if the
    // list does not have it.
    const platform::IndexPath indexPath = m_videoTableView->indexPathForCell(cell);
    if (indexPath.row < 0 || indexPath.row >= m_arrayAsset.size())
        return;
    const KivAssetEntityPtr& entry = m_arrayAsset.at(indexPath.row);
    // Flips the stored mark instead of reading the check box, so one tap must lead to exactly one
    // call.
    entry->isSelect = !entry->isSelect;
    m_videoTableView->reloadRows({indexPath});
    // Counted afresh after the flip: marking a second of five videos passes 2 and 5.
    setSelectAllText(platform::localized(KivUploadMarks::captionAfterMark(
        KivUploadMarks::countMarked(m_arrayAsset), int(m_arrayAsset.size()))));
}
