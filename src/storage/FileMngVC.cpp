/*
 * Shows one folder of the router's storage as a table under a scrolling path bar, with a bottom
 * bar that changes with the selection and with a waiting copy or move. A listing starts in
 * loadFirstNetData or loadMoreNetData, goes out through loadNetData, comes back in
 * connectionSucessed and ends in parseFileListRespData, which fills the array behind the table.
 * m_isLoading lets one listing run at a time, so the paths that end a listing have to clear it.
 * m_opsType decides which bottom bar shows. The view must be built before viewDidLoad, which
 * creates the request object and sends the first listing.
 */
#include "storage/FileMngVC.h"

#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/widgets/SplitBottomBar.h"
#include "storage/FilePathBar.h"
#include "storage/FilePathBarButtons.h"

namespace {

constexpr double kLineBtnWidth = 44.0;
// These tags mark the path bar's fixed children, which clearPathBar leaves in place. Tags given to
// the segment buttons must stay clear of 10000 to 10002, or old buttons would survive a new
// layout.
constexpr int kBgImgTag = 10000;
constexpr int kLineBtnTag = 10001;
constexpr int kLeadDividerTag = 10002;

bool isListTag(qint64 tag) {
    return RequestTag::kFileList.has(tag);
}

bool isTaskProgressTag(qint64 tag) {
    return RequestTag::kTaskProgress.has(tag);
}

// Accepts both list types a stored value may have. An unset value, another type or an empty list
// counts as nothing waiting to be pasted.
bool holdsPaths(const QVariant& value) {
    return (value.typeId() == QMetaType::QVariantList && !value.toList().isEmpty()) ||
           (value.typeId() == QMetaType::QStringList && !value.toStringList().isEmpty());
}

} // namespace

FileMngVC::FileMngVC(QObject* parent)
    : ViewController(parent) {}

FileMngVC::~FileMngVC() {
    // The upload observer's callback captures this object, so it has to be gone before the object
    // is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    stopDocumentFetch();
}

// ---- view ----

void FileMngVC::loadView() {
    auto* root = new platform::View;
    root->setBackgroundColor(Qt::white);
    const QSizeF screen = platform::mainScreenSize();
    const double w = screen.width();
    const double h = screen.height();
    platform::setFrame(root, QRectF(0, 0, w, h));

    m_titleBar = new platform::TitleBar(root, platform::localized("file_browser_title"));
    m_titleBar->showBackButton();
    connect(m_titleBar, &platform::TitleBar::leftClicked, this,
            [this] { onFileListViewBackPress(); });
    m_refreshButton = m_titleBar->setRightButtonImage(platform::imageNamed("file_refresh"));
    connect(m_titleBar, &platform::TitleBar::rightClicked, this, [this] { onRefreshBtnClick(); });

    const double barTop = platform::TitleBar::kHeight;
    buildPathBar(root, barTop);

    const double tableTop = barTop + FilePathBar::kBarHeight;
    // The table takes what is left between the path bar and the bottom bar. The empty view gets
    // the same rectangle, because parseFileListRespData swaps one for the other.
    const QRectF tableArea(0, tableTop, w, h - tableTop - kBottomBarHeight);
    m_fileListTable = new platform::TableView(platform::TableView::Style::Plain, root);
    platform::setFrame(m_fileListTable, tableArea);
    m_fileListTable->setBackgroundColor(Qt::white);
    m_fileListTable->setRowHeight(FileListCell::kRowHeight);
    m_fileListTable->setDataSource(this);
    m_fileListTable->setDelegate(this);
    buildEmptyView(root, tableArea);
    buildBottomBars(root);
    buildOpsViews(root);
    setView(root);
}

void FileMngVC::buildPathBar(QWidget* root, double top) {
    const double w = platform::frame(root).width();
    m_scrollBarView = new platform::ScrollView(root);
    platform::setFrame(m_scrollBarView, QRectF(0, top, w, FilePathBar::kBarHeight));
    m_scrollBarView->setBackgroundColor(Qt::white);
    m_scrollBarView->setPagingEnabled(false);
    m_scrollBarView->setBounces(false);
    m_scrollBarView->setShowsHorizontalScrollIndicator(false);
    m_scrollBarView->setShowsVerticalScrollIndicator(false);
    m_scrollBarView->setContentSize(QSizeF(w, FilePathBar::kBarHeight));
    QWidget* content = m_scrollBarView->contentView();

    m_scrollBarBgImg = new platform::ImageView(platform::imageNamed("file_path_bg"), content);
    platform::setTag(m_scrollBarBgImg, kBgImgTag);
    platform::setFrame(m_scrollBarBgImg, QRectF(0, 0, w, FilePathBar::kBarHeight));
    m_scrollBarBgWidth = w;

    m_lineBtn = new platform::Button(content);
    platform::setTag(m_lineBtn, kLineBtnTag);
    m_lineBtn->setBackgroundColor(platform::rgb(220, 222, 222));
    m_lineBtn->setImage(platform::imageNamed("file_path_disk"));
    platform::setFrame(m_lineBtn, QRectF(0, 0, kLineBtnWidth, FilePathBar::kButtonHeight));
    connect(m_lineBtn, &platform::Button::touchUpInside, this, [this] { onLineButtonClick(); });

    m_leadDivider = new platform::View(content);
    platform::setTag(m_leadDivider, kLeadDividerTag);
    m_leadDivider->setBackgroundColor(platform::rgb(200, 202, 202));
    // The divider covers the last half unit of the disk button, from 43.5 to 44, so the first
    // segment can begin right at the button's edge.
    platform::setFrame(m_leadDivider,
                       QRectF(kLineBtnWidth - 0.5, 0, 0.5, FilePathBar::kButtonHeight));

    // The select-all bar takes the path bar's place while entries are marked.
    m_allSelectedView = new platform::View(root);
    m_allSelectedView->setBackgroundColor(Qt::white);
    platform::setFrame(m_allSelectedView, QRectF(0, top, w, FilePathBar::kBarHeight));
    // Starts hidden because it covers the same strip as the path bar.
    platform::setHidden(m_allSelectedView, true);
}

void FileMngVC::buildBottomBars(QWidget* root) {
    const QRectF b = platform::frame(root);
    const QRectF barFrame(0, b.height() - kBottomBarHeight, b.width(), kBottomBarHeight);

    m_downloadAddView = new SplitBottomBar(root, barFrame);
    m_fileAddBtn = SplitBottomBar::makeButton(m_downloadAddView);
    platform::setFrame(m_fileAddBtn, QRectF(0, 0.5, b.width() / 2, kBottomBarHeight - 0.5));
    connect(m_fileAddBtn, &platform::Button::touchUpInside, this,
            [this] { onAddDirButtonClick(); });
    m_fileUpDownBtn = SplitBottomBar::makeButton(m_downloadAddView);
    // The half unit between the two buttons stays free: at a width of 360 the left one covers 0 to
    // 180 and the right one 180.5 to 360. Both also start half a unit below the bar's top edge.
    platform::setFrame(m_fileUpDownBtn, QRectF(b.width() / 2 + 0.5, 0.5, b.width() / 2 - 0.5,
                                               kBottomBarHeight - 0.5));
    connect(m_fileUpDownBtn, &platform::Button::touchUpInside, this,
            [this] { fileUploadAndDownloadBtnClick(); });

    // The paste bar stands in the same place while a copy or move waits.
    m_fileCopyView = new SplitBottomBar(root, barFrame);
    platform::setHidden(m_fileCopyView, true);
}

void FileMngVC::buildEmptyView(QWidget* root, const QRectF& area) {
    m_emptyView = new platform::View(root);
    m_emptyView->setBackgroundColor(Qt::white);
    platform::setFrame(m_emptyView, area);
    const QImage picture = platform::imageNamed("file_empty_folder");
    auto* icon = new platform::ImageView(picture, m_emptyView);
    const double side = 96;
    // Picture and text are placed around the middle of the area. At a height of 500 the picture
    // starts at 250 - 96 - 10 = 144 and ends at 240, and the label follows at 254.
    const double top = area.height() / 2 - side - 10;
    platform::setFrame(icon, QRectF((area.width() - side) / 2, top, side, side));
    auto* label = new platform::Label(platform::localized("file_empty_folder"), m_emptyView);
    label->setFont(platform::systemFont(15));
    label->setTextColor(platform::theme::secondaryTextColor());
    label->setTextAlignment(Qt::AlignHCenter);
    label->setNumberOfLines(2);
    platform::setFrame(label, QRectF(20, top + side + 14, area.width() - 40, 40));
    platform::setHidden(m_emptyView, true);
}

// ---- life cycle ----

void FileMngVC::viewDidLoad() {
    setRefreshEnabled();
    platform::setHidden(m_allSelectedView, true);
    m_lineBtn->setBackgroundColor(platform::rgb(220, 222, 222));
    m_fileListArray.clear();
    m_selectedFileArray.clear();
    m_thumbImgPathArray.clear();
    m_photoArray.clear();
    platform::setHidden(m_downloadAddView, false);
    platform::setHidden(m_fileCopyView, true);
    // Cleared before the first load below; a flag left set would make loadFirstNetData cancel
    // requests first.
    m_isLoading = false;
    // 0 means that nothing waits to be pasted, 1 that a copy waits and 2 that a move waits.
    // viewWillAppear sets 1 or 2 from the shared settings, and showListBars picks the bottom bar
    // by it.
    m_opsType = 0;
    isAddBtnAndUpBtnAppear(true);
    platform::setHidden(m_downloadStatusBtn, true);
    platform::setHidden(m_uploadStatusBtn, true);
    // The dialog and the request object have to exist, with the callback set, before
    // loadFirstNetData: loadNetData uses both at once, and the answer comes back through that
    // callback.
    m_popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    loadFirstNetData();
    // Registered here and removed in the destructor, not on appearing and disappearing, so an
    // upload that ends while another screen is on top still leads to a new listing.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kUploadFinishNotification,
        [this](const QVariant&) { onReceiveFileUploadFinishRefresh(); });
}

void FileMngVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    Env& env = Env::sharedEnv();
    if (holdsPaths(env.getValueForKey(SettingsKeys::kBeingCopyFilePath))) {
        platform::setHidden(m_fileCopyView, false);
        platform::setHidden(m_downloadAddView, true);
        m_opsType = 1;
    }
    // Checked after the copy, so a waiting move wins when both keys hold paths: m_opsType ends as
    // 2.
    if (holdsPaths(env.getValueForKey(SettingsKeys::kBeingMoveFilePath))) {
        platform::setHidden(m_fileCopyView, false);
        platform::setHidden(m_downloadAddView, true);
        m_opsType = 2;
    }
    setRefreshEnabled();
    platform::setHidden(m_allSelectedView, true);
    m_selectedFileArray.clear();
    // Counts failed progress requests, and connectionFailed uses it to decide when to give up on
    // the progress overlay. A new appearance starts the count again.
    m_queryTaskProgressCount = 0;
    m_fileListTable->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    // The footer is first made here, after viewDidLoad has already sent a listing. That is why the
    // answer handlers check m_footer before they use it.
    setupFileListTableRefresh();
    // Set by viewWillDisappear when it cut a listing short. The flag is cleared before loading so
    // that one interruption leads to one reload.
    if (m_reloadOnAppear) {
        m_reloadOnAppear = false;
        loadFirstNetData();
    }
}

void FileMngVC::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Cancelling comes before the clean-up below, so that a late answer does not fill the table
    // after the loading state has been reset.
    for (const qint64 tag : kCancelledOnLeave)
        m_api->cancelRequestWithTag(tag);
    // A cancelled listing never answers: its overlay and flag end here, and
    // the folder is listed again when the screen comes back.
    if (m_isLoading)
        m_reloadOnAppear = true;
    // Has to follow the check of m_isLoading, since endLoading clears that flag and the
    // interrupted listing would be forgotten.
    endLoading();
    cancelSelectStatus();
    m_selectedFileArray.clear();
}

// ---- listing ----

void FileMngVC::loadFirstNetData() {
    // loadNetData returns at once while a listing runs, so without this step a refresh or a change
    // of folder would be dropped. The running request may have gone out under either tag, so both
    // are cancelled, and the flag is cleared here because no answer will do it.
    if (m_isLoading) {
        m_api->cancelRequestWithTag(RequestTag::kFileList.local);
        m_api->cancelRequestWithTag(RequestTag::kFileList.relayed);
        m_isLoading = false;
    }
    // Must come before loadNetData, which builds its request from the current offset. Otherwise a
    // new folder would be asked for at the old folder's offset and with its listing id.
    m_paging.restart();
    loadNetData(true);
}

// Usually goes on from the stored offset, but prepareNextPage may reset it to "0"; the answer then
// replaces the list instead of extending it. No overlay is shown, as the footer already shows
// progress.
void FileMngVC::loadMoreNetData() {
    m_paging.prepareNextPage();
    loadNetData(false);
}

void FileMngVC::loadNetData(bool showProgress) {
    if (m_isLoading)
        return;
    const KivFileListReq request = m_paging.request(m_fpathString);
    const QStringList segments = FilePathBar::handleFilePath(m_fpathString);
    // Leaving here is harmless to later loads, because neither the overlay nor m_isLoading has
    // been set yet.
    if (segments.isEmpty())
        return;
    layoutFileDirToolBar(segments);
    if (showProgress)
        m_popView->showProgress(this);
    // Set before the request goes out, so that a second call cannot start another listing. When
    // the request cannot be started, getDirFileList returns false and endLoading takes back both
    // the flag and the overlay.
    m_isLoading = true;
    if (!m_api->getDirFileList(request, m_paging.fileTaskId()))
        endLoading();
}

// Resets the three signs of a running listing together: overlay, flag and footer. It can run when
// no listing is active, as viewWillDisappear does on leaving.
void FileMngVC::endLoading() {
    m_popView->hideProgress();
    m_isLoading = false;
    if (m_footer)
        m_footer->endRefreshing();
}

void FileMngVC::parseFileListRespData(const std::optional<QJsonObject>& answer) {
    if (!answer)
        return;
    // Has to be read before m_paging.apply. The request went out at offset "0"; if the answer
    // brings "500", asking afterwards would give false and the new folder's entries would be added
    // to the old ones.
    const bool firstPage = m_paging.asksFirstPage();
    const bool remote = Env::sharedEnv().isRemoteMode();
    if (firstPage) {
        m_fileListArray.clear();
        // The picture list follows the folder shown in both modes; kept, it
        // would gather every listed folder's pictures again and again.
        m_photoArray.clear();
        // Thumbnails are requested outside remote mode, so the path list is reset under the same
        // condition as it is refilled.
        if (!remote)
            m_thumbImgPathArray.clear();
    }
    if (m_footer)
        m_footer->endRefreshing();
    const FileListAnswer::Page page = FileListAnswer::page(*answer);
    // Runs even for a page without entries, so that an offset of "-1" is stored and the next
    // pull-up shows the text for no more data.
    m_paging.apply(page);
    if (page.entries.isEmpty()) {
        showListBars();
        // A later page without entries leaves the earlier pages in view.
        if (firstPage) {
            platform::setHidden(m_fileListTable, true);
            platform::setHidden(m_emptyView, false);
        }
        return;
    }
    // Pictures are added page by page in listing order, so m_photoArray stays in step with
    // m_fileListArray as pages are appended.
    for (const KivFileListResp& entry : page.entries) {
        if (Env::isPictureFile(entry))
            m_photoArray.append(entry);
    }
    m_fileListArray.append(page.entries);
    showListBars();
    platform::setHidden(m_emptyView, true);
    platform::setHidden(m_fileListTable, false);
    // The array has to be complete before this call, since numberOfRows and cellForRow read it
    // directly.
    m_fileListTable->reloadData();
    // Passes on the new page alone; the entries of earlier pages were handed over when their own
    // answers came.
    if (!remote)
        requestThumbnails(page.entries);
}

void FileMngVC::showListBars() {
    // The two bottom bars share one place, so exactly one of them is shown: the paste bar for 1
    // and 2, the normal bar for other values.
    const bool pasteWaits = m_opsType == 1 || m_opsType == 2;
    platform::setHidden(m_downloadAddView, pasteWaits);
    platform::setHidden(m_fileCopyView, !pasteWaits);
    platform::setHidden(m_downloadStatusBtn, true);
    platform::setHidden(m_uploadStatusBtn, true);
}

// Makes the footer once but sets its titles at each appearance, which also replaces a text for no
// more data that was still showing when the screen was left.
void FileMngVC::setupFileListTableRefresh() {
    if (!m_footer) {
        m_footer = new platform::RefreshControl(m_fileListTable,
                                                platform::RefreshControl::Position::Footer);
        m_footer->setAction([this] { footerRereshing(); });
    }
    m_footer->setTitle(platform::RefreshControl::State::Idle,
                       platform::localized("feedback_pull_load_more_data"));
    m_footer->setTitle(platform::RefreshControl::State::Pulling,
                       platform::localized("feedback_release_load_more_data"));
    m_footer->setTitle(platform::RefreshControl::State::Refreshing,
                       platform::localized("feedback_in_loading"));
}

// Runs when the user releases the pull-up. With offset "500" and a listing id the next page is
// requested, and its answer ends the footer. With "-1" or without an id no request is sent, so the
// footer has to be ended here; its idle text says so for kNoMoreTextMs and then changes back.
void FileMngVC::footerRereshing() {
    if (m_paging.canLoadMore()) {
        loadMoreNetData();
        return;
    }
    m_footer->setTitle(platform::RefreshControl::State::Idle,
                       platform::localized("feedback_no_have"));
    m_footer->endRefreshing();
    platform::runAfter(kNoMoreTextMs, this, [this] { initFooterPullToRefreshText(); });
}

void FileMngVC::initFooterPullToRefreshText() {
    if (m_footer)
        m_footer->setTitle(platform::RefreshControl::State::Idle,
                           platform::localized("feedback_pull_load_more_data"));
}

void FileMngVC::onReceiveFileUploadFinishRefresh() {
    // The wait before listing again depends on the mode at the moment the upload ends, not on the
    // mode when the listing finally starts.
    const int delay =
        Env::sharedEnv().isRemoteMode() ? kUploadReloadRemoteMs : kUploadReloadLocalMs;
    platform::runAfter(delay, this, [this] { loadFirstNetData(); });
}

// ---- buttons ----

void FileMngVC::setRefreshEnabled() {
    if (!m_refreshButton)
        return;
    platform::setHidden(m_refreshButton, false);
    m_refreshButton->setEnabled(true);
}

void FileMngVC::onRefreshBtnClick() {
    loadFirstNetData();
}

// Leaves the browser altogether, whatever folder is shown. Going up within the folders is done
// with the path bar's segments.
void FileMngVC::onFileListViewBackPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void FileMngVC::onAddDirButtonClick() {
    QWidget* root = view();
    const QRectF area(0, 0, platform::frame(root).width(), platform::frame(root).height());
    // One button serves two purposes, chosen by the selection and not by the button's current
    // look. With nothing selected it opens the dialog for a new folder; otherwise it opens the
    // pop-up, with 0 for a single entry and 1 for several.
    if (m_selectedFileArray.isEmpty()) {
        auto* dialog =
            new KivNewRenameFileView(area, KivNewRenameFileView::CreateFolder, QString(), 1);
        dialog->setDelegate(this);
        platform::addSubview(root, dialog);
        return;
    }
    auto* popup =
        new KivFileHandleView(platform::bounds(root), m_selectedFileArray.size() == 1 ? 0 : 1);
    popup->setDelegate(this);
    platform::addSubview(root, popup);
}

// Changes pictures and titles, not the connected actions. Callers must therefore keep the look in
// step with m_selectedFileArray, which onAddDirButtonClick reads to choose what to do.
void FileMngVC::isAddBtnAndUpBtnAppear(bool addAndUpload) {
    m_fileAddBtn->setImage(platform::imageNamed(addAndUpload ? "file_add" : "file_more"));
    m_fileAddBtn->setTitle(platform::localized(addAndUpload ? "file_add" : "file_more"));
    m_fileUpDownBtn->setImage(platform::imageNamed(addAndUpload ? "file_up" : "file_down"));
    m_fileUpDownBtn->setTitle(platform::localized(addAndUpload ? "file_up" : "file_down"));
}

// Removes the marks from the listed entries and redraws just the rows that had one, so the scroll
// position and the other rows stay untouched. m_selectedFileArray is not changed here;
// viewWillDisappear empties it separately.
void FileMngVC::cancelSelectStatus() {
    QList<platform::IndexPath> rows;
    for (int i = 0; i < m_fileListArray.size(); ++i) {
        if (!m_fileListArray[i].isSelect)
            continue;
        m_fileListArray[i].isSelect = false;
        rows.append(platform::IndexPath{0, i});
    }
    if (!m_fileListTable->isHidden() && !rows.isEmpty())
        m_fileListTable->reloadRows(rows);
    setRefreshEnabled();
    platform::setHidden(m_allSelectedView, true);
    isAddBtnAndUpBtnAppear(true);
}

// ---- path bar ----

void FileMngVC::clearPathBar() {
    // Goes by tag because the segment buttons share their parent with the background, the disk
    // button and the divider, which are built once and must survive.
    for (QWidget* child : platform::subviews(m_scrollBarView->contentView())) {
        const int t = platform::tag(child);
        if (t != kBgImgTag && t != kLineBtnTag && t != kLeadDividerTag)
            platform::removeFromSuperview(child);
    }
}

void FileMngVC::layoutFileDirToolBar(const QStringList& segments) {
    if (segments.isEmpty())
        return;
    // Laid out anew for every request: the levels of the last one go first.
    clearPathBar();
    const QFont font = platform::systemFont(FilePathBar::kSegmentFontSize);
    QList<double> widths;
    // Long names are cut off at kMaxSegmentWidth, so one folder name cannot take up the whole bar.
    // Widths are measured with the same font that the buttons get, or the text would not fit its
    // button.
    for (const QString& segment : segments)
        widths.append(std::min(FilePathBar::kMaxSegmentWidth,
                               platform::Label::textSize(segment, font).width()));
    const double screenWidth = platform::mainScreenSize().width();
    const FilePathBar::Layout layout =
        FilePathBar::layout(platform::frame(m_lineBtn).width(), widths, screenWidth);
    FilePathBarButtons::add(m_scrollBarView->contentView(), segments, font, layout,
                            FilePathBar::kSegmentTagBase, this,
                            [this](platform::Button* button) { onFileDirButtonClick(button); });
    m_scrollBarView->setContentSize(QSizeF(layout.barContentWidth, FilePathBar::kBarHeight));
    m_scrollBarBgWidth = layout.barContentWidth;
    // The background is stretched to the full content width; at its first width it would end in
    // the middle of a path that scrolls.
    platform::setFrame(m_scrollBarBgImg,
                       QRectF(0, 0, layout.barContentWidth, FilePathBar::kBarHeight));
    // A path wider than the screen is scrolled to the offset worked out by the layout. A shorter
    // one keeps the offset it has.
    if (layout.overflows)
        m_scrollBarView->setContentOffset(QPointF(layout.scrollOffsetX, 0));
}

void FileMngVC::onFileDirButtonClick(platform::Button* button) {
    // Reverses the numbering used when the buttons were added: the button tagged kSegmentTagBase +
    // 2 gives index 2, which pathForSegment turns into the path to list. A null path means there
    // is no such level, and the tap is ignored.
    const int index = platform::tag(button) - FilePathBar::kSegmentTagBase;
    const QString path = FilePathBar::pathForSegment(m_fpathString, index);
    if (path.isNull())
        return;
    // Must be set before loadFirstNetData, because the request and the new path bar are both made
    // from m_fpathString.
    m_fpathString = path;
    clearPathBar();
    loadFirstNetData();
    setRefreshEnabled();
    platform::setHidden(m_allSelectedView, true);
    // While a copy or move waits, the user is browsing for the target folder, so the selection and
    // the button look are kept. In other cases the selection belongs to the folder just left and
    // is dropped.
    if (m_opsType != 1 && m_opsType != 2) {
        m_selectedFileArray.clear();
        isAddBtnAndUpBtnAppear(true);
    }
}

void FileMngVC::onLineButtonClick() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

// ---- answers ----

void FileMngVC::connectionSucessed(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    const qint64 tag = request.tag;
    const XolUtils::OpenedAnswer opened = XolUtils::openAnswer(request);
    if (XolUtils::handleResponseError(request, opened, true)) {
        // Only a listing's own answer ends the listing.
        if (isListTag(tag)) {
            m_isLoading = false;
            if (m_footer)
                m_footer->endRefreshing();
        }
        // A progress answer with an error ends the overlay at once, unlike a network failure,
        // which connectionFailed tolerates twice.
        if (isTaskProgressTag(tag)) {
            if (QWidget* overlay = platform::viewWithTag(view(), kTaskProgressViewTag))
                platform::removeFromSuperview(overlay);
        }
        return;
    }
    // Thumbnail answers are left out of the log, and the text of the others passes through
    // maskAnswer before it is written.
    if (tag != RequestTag::kThumbnailList)
        WELOG("responese string is %1", WeLog::maskAnswer(request.responseString()));
    switch (tag) {
    case RequestTag::kFileList.local:
    case RequestTag::kFileList.relayed:
        listAnswer(request, opened);
        break;
    case RequestTag::kThumbnailList:
        thumbnailListAnswer(request);
        break;
    case RequestTag::kStreamUrl.local:
        streamUrlAnswer(request);
        break;
    case RequestTag::kMkdir.local:
    case RequestTag::kMkdir.relayed:
        createFolderAnswer(request);
        break;
    case RequestTag::kRename.local:
    case RequestTag::kRename.relayed:
        renameAnswer(request);
        break;
    // Copy, move and delete share a handler because their answers report a started task, not a
    // finished result; progress and cancelling have tags of their own.
    case RequestTag::kCopy.local:
    case RequestTag::kCopy.relayed:
    case RequestTag::kMove.local:
    case RequestTag::kMove.relayed:
    case RequestTag::kDelete.local:
    case RequestTag::kDelete.relayed:
        taskStartedAnswer(request);
        break;
    case RequestTag::kTaskProgress.local:
    case RequestTag::kTaskProgress.relayed:
        taskProgressAnswer(request);
        break;
    case RequestTag::kTaskCancel.local:
    case RequestTag::kTaskCancel.relayed:
        taskCancelAnswer(request);
        break;
    default:
        break;
    }
}

void FileMngVC::listAnswer(const platform::HttpRequest& request,
                           const XolUtils::OpenedAnswer& opened) {
    // Cleared before parsing, so an answer that cannot be opened does not block the next listing.
    m_isLoading = false;
    const std::optional<QJsonObject> answer =
        FileListAnswer::listing(request, request.tag == RequestTag::kFileList.relayed, opened);
    // An answer that does not open changes nothing, but the footer must not
    // go on spinning for it.
    if (!answer && m_footer)
        m_footer->endRefreshing();
    parseFileListRespData(answer);
}

void FileMngVC::connectionFailed(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    const qint64 tag = request.tag;
    if (isListTag(tag)) {
        m_isLoading = false;
        if (m_footer)
            m_footer->endRefreshing();
    }
    if (isTaskProgressTag(tag)) {
        QWidget* overlay = platform::viewWithTag(view(), kTaskProgressViewTag);
        // The count is compared before it is raised. Starting from 0, the first and second
        // failures find 0 and 1 and keep the overlay; the third finds 2 and removes it, so a short
        // break in the network does not hide a running task.
        if (overlay && m_queryTaskProgressCount >= 2)
            platform::removeFromSuperview(overlay);
        ++m_queryTaskProgressCount;
    }
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void FileMngVC::networkNotAvailable() {
    endLoading();
}

// ---- table ----

int FileMngVC::numberOfRows(platform::TableView*, int) {
    return int(m_fileListArray.size());
}

platform::TableViewCell* FileMngVC::cellForRow(platform::TableView* table,
                                               const platform::IndexPath& indexPath) {
    auto* cell =
        qobject_cast<FileListCell*>(table->dequeueReusableCell(FileListCell::kReuseIdentifier));
    // One-time setup for a new cell. A reused cell already has its delegate and its line, and
    // repeating this would stack another line on it.
    if (!cell) {
        cell = new FileListCell;
        cell->setCallBack(this);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        auto* line =
            new platform::ImageView(platform::imageNamed("splite_line"), cell->contentView());
        platform::setFrame(
            line, QRectF(0, FileListCell::kRowHeight - 0.3, platform::frame(view()).width(), 0.5));
    }
    // Renewed for reused cells too, since the delegate calls pass the cell alone and the entry is
    // found by its row.
    platform::setTag(cell, indexPath.row);
    cell->setBackgroundColor(Qt::white);
    // The array can be shorter than the table believes: an empty first page clears it and hides
    // the table without reloading. A row beyond the end then keeps the cell's old content instead
    // of reading past the array.
    if (indexPath.row >= 0 && indexPath.row < m_fileListArray.size())
        cell->updtaeCell(m_fileListArray.at(indexPath.row));
    return cell;
}

double FileMngVC::heightForRow(platform::TableView*, const platform::IndexPath&) {
    return FileListCell::kRowHeight;
}

// Empty because taps are reported by the cell itself through FileListCellDelegate, which
// cellForRow connects to this object.
void FileMngVC::didSelectRow(platform::TableView*, const platform::IndexPath&) {}

// ---- rows, pop-up and name dialog ----

void FileMngVC::DidCancelRenameFile() {
    m_selectedFileArray.clear();
}

void FileMngVC::DidCancelCreateFile() {
    m_selectedFileArray.clear();
}
