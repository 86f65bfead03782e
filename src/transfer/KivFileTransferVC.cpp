/*
 * Shows transfers on two pages side by side, uploads and downloads, each a table with an
 * unfinished and a finished section. The tables draw from copies of the record store's four lists,
 * and a repeating timer has the store sort its lists and takes them again when they changed. The
 * copies hold the store's own entries, so a mark set on a row is what deletion later finds in the
 * store. Row buttons pause or restart a transfer through its record, the store and the upload or
 * download queue. The section headers outlive the tables, so old tables must be retired before new
 * ones are made.
 */
#include "transfer/KivFileTransferVC.h"

#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/RequestTag.h"
#include "core/WeLog.h"
#include "platform/system/Background.h"
#include "platform/system/MainThread.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/Timing.h"
#include "platform/ui/Application.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "shell/widgets/SplitBottomBar.h"
#include "transfer/KivFileDb.h"
#include "transfer/KivFileDownloadManager.h"
#include "transfer/KivFileUploadManager.h"
#include "transfer/TransferListRules.h"
#include "transfer/TransferPaths.h"
#include "transfer/TransferState.h"

#include <algorithm>

namespace {

QString text(const char* key) {
    return platform::localized(QLatin1String(key));
}

const QColor kShownCaption = platform::theme::barColor();
const QColor kOtherCaption(137, 201, 230);

// These overloads let the list templates below treat all entries alike: records keep their mark
// behind an accessor, finished entries in a plain field.
bool isMarked(const KivFileUploadRecord& r) {
    return r.isSelect();
}
bool isMarked(const KivFileDownloadRecord& r) {
    return r.isSelect();
}
bool isMarked(const KivLocalFile& f) {
    return f.isSelect;
}
void mark(KivFileUploadRecord& r, bool on) {
    r.setIsSelect(on);
}
void mark(KivFileDownloadRecord& r, bool on) {
    r.setIsSelect(on);
}
void mark(KivLocalFile& f, bool on) {
    f.isSelect = on;
}

// An empty list counts as fully marked, since all_of over nothing is true; a null entry makes the
// answer false.
template <typename Entry> bool allMarked(const QList<Entry>& list) {
    return std::all_of(list.cbegin(), list.cend(),
                       [](const Entry& e) { return e && isMarked(*e); });
}

// Without a value the marks stay as they are, which is how a section is left out of a select-all.
template <typename Entry> void markAll(const QList<Entry>& list, std::optional<bool> on) {
    if (!on)
        return;
    for (const Entry& e : list)
        if (e)
            mark(*e, *on);
}

// The counterpart for deletion: an empty list has nothing marked, and null entries are passed
// over.
template <typename Entry> bool anyMarked(const QList<Entry>& list) {
    return std::any_of(list.cbegin(), list.cend(),
                       [](const Entry& e) { return e && isMarked(*e); });
}

// One line of the system log for what was done to a transfer, with its
// state and the bytes moved so far.
void logTransfer(const QString& path, int state, quint64 moved, const char* action) {
    // All four values go in through one arg() call, so a path that itself contains "%2" is not
    // taken for a placeholder.
    WeLog::writeSystemLog(QStringLiteral("%1 status:%2 %3 %4 ")
                              .arg(path, QString::number(state),
                                   KivFileUtils::handTransferFileSizeValue(moved),
                                   QLatin1String(action)));
}

// The records left running or waiting (and known on the router) started
// again, each through start, on a background worker.
template <typename Record>
void resumeActive(const QList<Record>& records, void (*start)(const Record&), const char* action) {
    // The job owns its copy of the list and calls a plain function pointer, so it keeps the
    // records alive and does not depend on the screen still existing.
    platform::runInBackground([records, start, action] {
        for (const Record& record : records) {
            // Read once, so that the test and the log line agree even if a task changes the state
            // meanwhile. Paused, finished or failed records are passed over: opening the screen
            // must not restart what the user stopped.
            const int state = record->fileStatus();
            if (record->pathInRouter().isEmpty() ||
                (state != TransferState::Running && state != TransferState::Waiting))
                continue;
            WELOG("buildDataSource %1 %2 status:%3", action, record->pathInRouter(), state);
            start(record);
        }
    });
}

// Files an upload and hands it to the upload queue.
void queue(KivFileDb& store, const KivFileUploadRecordPtr& record) {
    // Saved first, so that the store holds the record in its present state before a task can begin
    // to report progress on it.
    store.updateUploadFileRecord(record);
    KivFileUploadManager::shared().startUploadRecord(record);
}

// Files a download and hands it to the download queue.
void queue(KivFileDb& store, const KivFileDownloadRecordPtr& record) {
    // The save also counts when a live task for the same paths is already queued: the download
    // queue then adds nothing, and the saved state is the whole effect.
    store.updateDownloadRecord(record);
    KivFileDownloadManager::shared().startDownloadRecord(record);
}

// The log line of a transfer: an upload names its phone file and what went up,
// a download its router file and what came down.
void logTransfer(const KivFileUploadRecord& record, const char* action) {
    logTransfer(record.pathInPhone(), record.fileStatus(), record.uploadedSize(), action);
}

void logTransfer(const KivFileDownloadRecord& record, const char* action) {
    logTransfer(record.pathInRouter(), record.fileStatus(), record.downloadedSize(), action);
}

// Puts the record back on its queue, waiting unless it runs or waits already.
template <typename Record> void startAgain(const Record& record, const char* action) {
    // Signed out there is no store, so nothing is queued either: a transfer is not started when
    // its progress could not be kept.
    KivFileDb* store = KivFileDb::shared();
    if (!record || !store)
        return;
    const int state = record->fileStatus();
    if (state != TransferState::Running && state != TransferState::Waiting)
        record->setFileStatus(TransferState::Waiting);
    queue(*store, record);
    logTransfer(*record, action);
}

// What the start/stop button does to a record in its state.
template <typename Record>
void startOrStop(const Record& record, void (*pause)(const Record&), void (*start)(const Record&)) {
    switch (TransferListRules::startStop(record->fileStatus())) {
    case TransferListRules::StartStop::Pause:
        // Runs on the calling thread, because both pause functions assert that they are on the
        // main thread.
        pause(record);
        break;
    case TransferListRules::StartStop::Start:
        // Starting writes to the database and takes the queue's locks, so it goes to a background
        // worker. The captured pointer keeps the record alive until then.
        platform::runInBackground([record, start] { start(record); });
        break;
    case TransferListRules::StartStop::Nothing:
        break;
    }
}

} // namespace

KivFileTransferVC::KivFileTransferVC(QObject* parent)
    : ViewController(parent) {}

KivFileTransferVC::~KivFileTransferVC() {
    // The observer's callback captures this object, so it must be gone before the object is, even
    // if viewDidDisappear did not run.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- view ----

void KivFileTransferVC::loadView() {
    auto* root = new platform::View;
    root->setBackgroundColor(Qt::white);
    const QSizeF screen = platform::mainScreenSize();
    const double w = screen.width();
    const double h = screen.height();
    platform::setFrame(root, QRectF(0, 0, w, h));

    m_titleBar = new platform::TitleBar(root, text("screen_transfers"));
    m_titleBar->showBackButton();
    connect(m_titleBar, &platform::TitleBar::leftClicked, this,
            [this] { onFileTransferViewBackPress(); });

    // The two page buttons: a picture above its caption.
    const double tabTop = platform::TitleBar::kHeight;
    auto* tabs = new platform::View(root);
    tabs->setBackgroundColor(platform::rgb(248, 248, 248));
    platform::setFrame(tabs, QRectF(0, tabTop, w, kTabBarHeight));
    // The widgets come in as references to the members, so each call fills one set of three that
    // showPageLook later recolours.
    auto makeTab = [&](double x, QPointer<platform::Button>& button,
                       QPointer<platform::ImageView>& image, QPointer<platform::Label>& caption,
                       const char* key) {
        button = new platform::Button(tabs);
        button->setBackgroundColor(Qt::transparent);
        platform::setFrame(button, QRectF(x, 0, w / 2, kTabBarHeight));
        image = new platform::ImageView(button);
        image->setContentMode(platform::ImageView::ContentMode::AspectFit);
        // Centres the 22-point picture in its half of the bar: on a screen 390 wide the button is
        // 195 wide and the picture starts at (195 - 22) / 2 = 86.5.
        platform::setFrame(image, QRectF((w / 2 - 22) / 2, 4, 22, 22));
        // Picture and caption lie on top of the button; with interaction off they do not swallow
        // the touches meant for it.
        platform::setUserInteractionEnabled(image, false);
        caption = new platform::Label(text(key), button);
        caption->setFont(platform::systemFont(12));
        caption->setTextAlignment(Qt::AlignCenter);
        platform::setFrame(caption, QRectF(0, 28, w / 2, 16));
        platform::setUserInteractionEnabled(caption, false);
    };
    makeTab(0, m_uploadButton, m_uploadImgView, m_uploadBtnLbl, "transfer_tab_upload");
    makeTab(w / 2, m_downloadButton, m_downloadImgView, m_downloadBtnLbl, "transfer_tab_download");
    auto* tabLine = new platform::View(tabs);
    tabLine->setBackgroundColor(platform::rgb(216, 214, 215));
    platform::setFrame(tabLine, QRectF(0, kTabBarHeight - 0.5, w, 0.5));

    const double pagesTop = tabTop + kTabBarHeight;
    m_nibScrollView = new platform::ScrollView(root);
    // The pages get what is left between the page buttons and the bottom bar, and makeTable takes
    // the tables' height from this frame.
    platform::setFrame(m_nibScrollView, QRectF(0, pagesTop, w, h - pagesTop - kBottomBarHeight));
    m_nibScrollView->setBackgroundColor(Qt::white);

    // Select-all and delete.
    auto* bar = new SplitBottomBar(root, QRectF(0, h - kBottomBarHeight, w, kBottomBarHeight));
    auto makeBarButton = [&](double x, const char* key) {
        platform::Button* button = platform::makeTitleButton(
            bar, text(key), platform::systemFont(15), platform::theme::barColor());
        button->setBackgroundColor(Qt::transparent);
        button->setBackgroundColor(QColor(0, 0, 0, 14), platform::Button::Highlighted);
        platform::setFrame(button, QRectF(x, 0.5, w / 2, kBottomBarHeight - 0.5));
        return button;
    };
    m_selectAllButton = makeBarButton(0, "transfer_select_all");
    m_deleteButton = makeBarButton(w / 2, "file_delete");
    connect(m_selectAllButton, &platform::Button::touchUpInside, this,
            [this] { selectedAllButtonPress(); });
    connect(m_deleteButton, &platform::Button::touchUpInside, this,
            [this] { deleteItemButtonPress(); });

    // Hidden parent for the four section headers made in viewDidLoad. They belong to the screen's
    // view this way, not to a table, and can move from a retired table to a new one.
    m_headerHolder = new QWidget(root);
    m_headerHolder->hide();
    setView(root);
}

void KivFileTransferVC::viewDidLoad() {
    // This one width places the tables, sizes the scroll content and turns a scroll offset back
    // into a page, so these uses have to share it.
    m_screenWidth = int(platform::mainScreenSize().width());
    auto makeHeader = [this] {
        auto* header = new FileTransferHeadView(QRectF(), m_headerHolder);
        header->setCallback(this);
        // Sections start open; a closed one would report no rows and its entries would be left out
        // of a deletion.
        header->setOpen(true);
        header->hide();
        return header;
    };
    m_uploadHeadView1 = makeHeader();
    m_uploadHeadView2 = makeHeader();
    m_downloadHeadView1 = makeHeader();
    m_downloadHeadView2 = makeHeader();
    // Settled here because showPageLook below and initScrollView, which runs when the screen has
    // appeared, both go by it.
    m_currentPage = TransferListRules::openingPage(m_currentPage);
    m_api = new VuzAvuruzApi(this);
    connect(m_uploadButton, &platform::Button::touchUpInside, this,
            [this] { uploadButtonAction(); });
    connect(m_downloadButton, &platform::Button::touchUpInside, this,
            [this] { downloadButtonAction(); });
    showPageLook(m_currentPage);
}

void KivFileTransferVC::viewWillAppear(bool) {
    // Checked before the refresh: after a change of router, mode or account the store reloads its
    // lists, and the refresh then shows the new ones.
    if (KivFileDb* store = KivFileDb::shared())
        store->checkIsRouterStatusChange();
    progressDataSource();
    // Both timers are made and dropped together, so testing one is enough. The test keeps a
    // repeated appearance from starting a second pair.
    if (!m_queryProgerssTimer) {
        m_queryProgerssTimer =
            platform::makeRepeatingTimer(kRefreshMs, this, [this] { progressDataSource(); });
        m_checkCompleteTimer = platform::makeRepeatingTimer(
            kCheckCompleteMs, this, [this] { checkIsUploadFileComplete(); });
        m_queryProgerssTimer->start();
        m_checkCompleteTimer->start();
    }
}

void KivFileTransferVC::viewDidAppear(bool) {
    // The tables are made before buildDataSource, whose last step may reload the one in view.
    initScrollView();
    buildDataSource();
    // The flag keeps a second appearance without a disappearance between from adding the observer
    // twice, which would run the refresh twice each time the application becomes active.
    if (!m_observingActive) {
        m_observingActive = true;
        platform::NotificationCenter::defaultCenter().addObserver(
            this, platform::Application::kDidBecomeActiveNotification,
            [this](const QVariant&) { refreshFileList(); });
    }
}

void KivFileTransferVC::viewWillDisappear(bool) {
    if (m_api)
        m_api->cancelRequestWithTag(RequestTag::kRelayFileComplete);
    stopTimers();
}

void KivFileTransferVC::viewDidDisappear(bool) {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Cleared along with the observer, or the next appearance would believe it is still registered
    // and miss the notification.
    m_observingActive = false;
}

void KivFileTransferVC::stopTimers() {
    // The pointers are set to null as well as the timers stopped, since viewWillAppear makes new
    // timers when it finds null. deleteLater leaves a timer intact until control is back in the
    // event loop, so stopping one from its own callback does no harm.
    for (QPointer<QTimer>* timer : {&m_queryProgerssTimer, &m_checkCompleteTimer}) {
        if (*timer) {
            (*timer)->stop();
            (*timer)->deleteLater();
        }
        *timer = nullptr;
    }
}

// ---- pages ----

void KivFileTransferVC::showPageLook(int page) {
    // Any page other than 0 gets the download look. The views are tested for null one by one
    // below, so the look can be set with some of them gone.
    const bool uploads = page == 0;
    m_uploadTabImage = uploads ? QStringLiteral("transport_list_up_on.png")
                               : QStringLiteral("transport_list_up_off.png");
    m_downloadTabImage = uploads ? QStringLiteral("transport_list_down_off.png")
                                 : QStringLiteral("transport_list_down_on.png");
    if (m_uploadImgView)
        m_uploadImgView->setImage(platform::imageNamed(m_uploadTabImage));
    if (m_downloadImgView)
        m_downloadImgView->setImage(platform::imageNamed(m_downloadTabImage));
    if (m_uploadBtnLbl)
        m_uploadBtnLbl->setTextColor(uploads ? kShownCaption : kOtherCaption);
    if (m_downloadBtnLbl)
        m_downloadBtnLbl->setTextColor(uploads ? kOtherCaption : kShownCaption);
}

void KivFileTransferVC::uploadButtonAction() {
    // Set before the animated scroll, so that refreshes and row buttons already act on the new
    // page while it slides in.
    m_currentPage = 0;
    showPageLook(0);
    m_nibScrollView->setContentOffset(QPointF(0, 0), true);
}

void KivFileTransferVC::downloadButtonAction() {
    m_currentPage = 1;
    showPageLook(1);
    m_nibScrollView->setContentOffset(QPointF(m_screenWidth, 0), true);
}

void KivFileTransferVC::btnActionShow() {
    // Goes through the button actions, so a swipe ends in the same state as a press: page number,
    // look and exact scroll offset.
    if (m_currentPage != 0)
        downloadButtonAction();
    else
        uploadButtonAction();
}

void KivFileTransferVC::scrollViewDidEndDecelerating(platform::ScrollView* scrollView) {
    // The tables have this screen as their delegate too; a stop reported for any view but the
    // paging one must not change the page.
    if (scrollView != m_nibScrollView)
        return;
    // A swipe moves the pages without touching m_currentPage, so the page is worked out from where
    // they came to rest.
    m_currentPage =
        TransferListRules::pageForOffset(scrollView->contentOffset().x(), m_screenWidth);
    btnActionShow();
}

// Sets up paging and rebuilds both tables. It runs when the screen appears and again after each
// press of a section arrow, so every step has to bear repetition.
void KivFileTransferVC::initScrollView() {
    platform::ScrollView* pages = m_nibScrollView;
    if (!pages)
        return;
    const double height = platform::frame(pages).height();
    pages->setPagingEnabled(true);
    // Two screen widths: at 390 the content is 780 wide, with uploads at 0 and downloads at 390.
    pages->setContentSize(QSizeF(2.0 * m_screenWidth, height));
    pages->setShowsHorizontalScrollIndicator(false);
    pages->setShowsVerticalScrollIndicator(false);
    pages->setBounces(false);
    pages->setDelegate(this);
    // Not animated: after an arrow press the user is on this page already and should see no
    // movement.
    pages->setContentOffset(QPointF(double(m_screenWidth) * m_currentPage, 0), false);
    showPageLook(m_currentPage);
    createAllEmptyPagesForScrollView();
}

// Takes the pointer by reference and leaves it null. A second call then does nothing, and the
// places that test a table for null skip the retired one.
void KivFileTransferVC::retireTable(QPointer<platform::TableView>& table) {
    if (!table)
        return;
    // Emptied first, so that it hands the shared headers back at once rather
    // than when it is finally deleted, by which time a new table shows them.
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
    table->reloadData();
    platform::removeFromSuperview(table);
    table = nullptr;
}

// Needs the paging view, whose height and content it uses. x is a position in that content: 0 for
// uploads, one screen width for downloads.
platform::TableView* KivFileTransferVC::makeTable(double x) {
    auto* table = new platform::TableView(platform::TableView::Style::Grouped);
    platform::setFrame(table,
                       QRectF(x, 0, m_screenWidth, platform::frame(m_nibScrollView).height()));
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    table->setShowsVerticalScrollIndicator(false);
    table->setBackgroundColor(Qt::white);
    table->setDataSource(this);
    table->setDelegate(this);
    platform::addSubview(m_nibScrollView->contentView(), table);
    return table;
}

// The order matters. Both old tables give the shared headers back before a new table asks for
// them, and the lists are taken before the new tables count their rows.
void KivFileTransferVC::createAllEmptyPagesForScrollView() {
    retireTable(m_uploadTableView);
    retireTable(m_downloadTableView);
    takeLists();
    m_uploadTableView = makeTable(0);
    m_downloadTableView = makeTable(m_screenWidth);
    // Reloaded after both members are set, because headerOf recognises a table by comparing it
    // with them. A table not yet stored there would get no header and no rows.
    m_uploadTableView->reloadData();
    m_downloadTableView->reloadData();
}

// ---- data ----

void KivFileTransferVC::takeLists() {
    // Signed out, the copies are emptied, so that entries of the former account do not stay on the
    // screen.
    KivFileDb* store = KivFileDb::shared();
    if (!store) {
        m_uploading.clear();
        m_finishUpload.clear();
        m_downloading.clear();
        m_finishDownload.clear();
        return;
    }
    // Copies of pointers, so progress and marks in them are live. Each list is copied under its
    // own lock, one after another: a transfer that finishes between two copies can stand in both
    // sections until a later refresh.
    m_uploading = store->uploadingArray();
    m_finishUpload = store->finishUploadArray();
    m_downloading = store->downloadingArray();
    m_finishDownload = store->finishDownloadArray();
}

void KivFileTransferVC::refreshFileList() {
    WELOG("refreshFileBlockProgress");
    // The application may come back under another router or mode. The lists must be right before
    // buildDataSource restarts transfers from them.
    if (KivFileDb* store = KivFileDb::shared())
        store->checkIsRouterStatusChange();
    progressDataSource();
    buildDataSource();
}

void KivFileTransferVC::progressDataSource() {
    if (KivFileDb* store = KivFileDb::shared()) {
        // Both calls return at once and sort in the background, so the refresh below may still see
        // the old order. A later tick finds the lists in a different order and takes them again.
        store->sortAllUploadRecords();
        store->sortAllDownloadRecords();
    }
    refreshTable();
}

void KivFileTransferVC::refreshTable() {
    KivFileDb* store = KivFileDb::shared();
    if (!store)
        return;
    // Each flag is cleared before the lists are taken: a transfer that a
    // worker moves meanwhile sets it again and shows at the next tick, where
    // clearing it after the reload would lose that change for good. A
    // transfer is filed at the end of its list and sorted into place by a
    // job that sets no flag: lists that no longer stand as shown are taken
    // again as well, or a finished transfer would stay out of its place (out
    // of sight below the others) until the screen is opened again.
    if (m_currentPage == 0) {
        // Only the page in view is looked at. The other direction's flag stays set until its page
        // is shown, so its change is not lost.
        const bool changed = store->isUploadRecordChanged();
        if (changed)
            store->setIsUploadRecordChanged(false);
        // The lists compare by pointer and position. This finds entries added, removed or moved,
        // but not progress within an entry, which has to come through the flag.
        if (changed || m_uploading != store->uploadingArray() ||
            m_finishUpload != store->finishUploadArray()) {
            takeLists();
            if (m_uploadTableView)
                m_uploadTableView->reloadData();
            WELOG("refreshTable uploadTableView");
        }
    } else if (m_currentPage == 1) {
        const bool changed = store->isDownloadRecordChanged();
        if (changed)
            store->setIsDownloadRecordChanged(false);
        if (changed || m_downloading != store->downloadingArray() ||
            m_finishDownload != store->finishDownloadArray()) {
            takeLists();
            if (m_downloadTableView)
                m_downloadTableView->reloadData();
            WELOG("refreshTable downloadTableView");
        }
    }
}

void KivFileTransferVC::buildDataSource() {
    WELOG("buildDataSource");
    KivFileDb* store = KivFileDb::shared();
    if (!store)
        return;
    // Copies taken now; the jobs run on the background workers.
    const QList<KivFileUploadRecordPtr> uploads = store->uploadingArray();
    // Uploads go through the check for a live task in resumeUpload. Downloads need none, since the
    // download queue itself refuses a second live task for the same paths.
    resumeActive(uploads, &KivFileTransferVC::resumeUpload, "startUpload");
    const QList<KivFileDownloadRecordPtr> downloads = store->downloadingArray();
    resumeActive(downloads, &KivFileTransferVC::startDownload, "startDownload");
    // A section the user closed is opened again when it holds unfinished transfers, so that what
    // is being resumed can be seen.
    if (!uploads.isEmpty() && m_uploadHeadView1)
        m_uploadHeadView1->setOpen(true);
    if (!downloads.isEmpty() && m_downloadHeadView1)
        m_downloadHeadView1->setOpen(true);
    refreshTable();
}

void KivFileTransferVC::startUpload(const KivFileUploadRecordPtr& record) {
    startAgain(record, "startUpload");
}

void KivFileTransferVC::resumeUpload(const KivFileUploadRecordPtr& record) {
    // A task under way keeps its upload: a fresh one would cancel it and go
    // again from the saved progress (a relayed block under way sent again, a
    // relayed run just begun announced anew) every time the list is opened.
    if (!KivFileUploadManager::shared().hasLiveTask(record))
        startUpload(record);
}

void KivFileTransferVC::startDownload(const KivFileDownloadRecordPtr& record) {
    startAgain(record, "startDownload");
}

// A running task holds its record's monitor across a whole block (and a relayed
// upload across its whole loop), so a pause takes no lock of the record: the
// fields it sets are written whole, and the task sees its cancelled flag at
// its next check.
void KivFileTransferVC::pauseUpload(const KivFileUploadRecordPtr& record) {
    platform::assertMainThread("KivFileTransferVC::pauseUpload");
    if (!record)
        return;
    if (record->isDir() == 1)
        KivFileUploadManager::shared().cancelUploadFolder(record);
    else
        KivFileUploadManager::shared().cancelUploadFile(record);
    record->setFileStatus(TransferState::Paused);
    // The static save copes with there being no store, as when the account signed out while the
    // screen was open.
    KivFileDb::saveRecord(record);
    logTransfer(*record, "pauseUpload");
}

void KivFileTransferVC::pauseDownload(const KivFileDownloadRecordPtr& record) {
    platform::assertMainThread("KivFileTransferVC::pauseDownload");
    if (!record)
        return;
    // State and save come before the cancel, so a task that sees its cancelled flag finds the
    // record already paused.
    record->setFileStatus(TransferState::Paused);
    KivFileDb::saveRecord(record);
    if (record->isDir() == 1)
        KivFileDownloadManager::shared().cancelDownloadFolder(record->pathInRouter(), false);
    else
        KivFileDownloadManager::shared().cancelDownloadFile(record->pathInRouter(), false);
    logTransfer(*record, "pauseDownload");
}

void KivFileTransferVC::checkIsUploadFileComplete() {
    // What a completion query of relayed uploads should carry is not settled
    // with the relay: the list of resource ids stays empty, so nothing is sent.
}

// ---- tables ----

platform::TableView* KivFileTransferVC::tableOfPage() const {
    // Null once the tables are retired, which is why the callers test the result.
    return m_currentPage == 0 ? m_uploadTableView.data() : m_downloadTableView.data();
}

FileTransferHeadView* KivFileTransferVC::headerOf(const platform::TableView* table,
                                                  int section) const {
    // The table is tested for null first: a retired member is null too, and without the test a
    // null table would match it.
    if (table && table == m_uploadTableView)
        return section == 0 ? m_uploadHeadView1 : section == 1 ? m_uploadHeadView2 : nullptr;
    if (table && table == m_downloadTableView)
        return section == 0 ? m_downloadHeadView1 : section == 1 ? m_downloadHeadView2 : nullptr;
    return nullptr;
}

int KivFileTransferVC::numberOfRows(platform::TableView* table, int section) {
    FileTransferHeadView* header = headerOf(table, section);
    // A closed section reports no rows, though its header still shows the full count.
    if (!header || !header->open())
        return 0;
    if (table == m_uploadTableView)
        return int(section == 0 ? m_uploading.size() : m_finishUpload.size());
    return int(section == 0 ? m_downloading.size() : m_finishDownload.size());
}

double KivFileTransferVC::heightForRow(platform::TableView* table,
                                       const platform::IndexPath& indexPath) {
    FileTransferHeadView* header = headerOf(table, indexPath.section);
    return header && header->open() ? FileTransferCell::kRowHeight : 0.0;
}

QWidget* KivFileTransferVC::viewForHeader(platform::TableView* table, int section) {
    FileTransferHeadView* header = headerOf(table, section);
    if (!header)
        return nullptr;
    const bool uploads = table == m_uploadTableView;
    const char* key = uploads ? (section == 0 ? "file_uploading" : "file_upload_finish")
                              : (section == 0 ? "file_downloading" : "file_download_finish");
    // Counted from the copies the table draws from, not from the store, so that number and rows
    // agree.
    const qsizetype count = uploads
                                ? (section == 0 ? m_uploading.size() : m_finishUpload.size())
                                : (section == 0 ? m_downloading.size() : m_finishDownload.size());
    header->setNameLblText(QStringLiteral("%1 (%2)").arg(text(key)).arg(count));
    // Numbers the headers 1 and 2 for uploads, 3 and 4 for downloads: the finished downloads,
    // section 1 of their table, get 3 + 1 = 4. The arrow handler reads this number to tell which
    // header was pressed.
    header->setSection((uploads ? 1 : 3) + section);
    return header;
}

platform::TableViewCell* KivFileTransferVC::cellForRow(platform::TableView* table,
                                                       const platform::IndexPath& ip) {
    const bool uploads = table == m_uploadTableView;
    // Each kind of row has a reuse id of its own, so a reused cell in section 0 is a
    // FileTransferCell and one in section 1 a FileTransferFinishCell. The static casts below rest
    // on this.
    const QString id = uploads ? (ip.section == 0 ? kUploadCell : kUploadFinishCell)
                               : (ip.section == 0 ? kDownloadCell : kDownloadFinishCell);
    platform::TableViewCell* cell = table->dequeueReusableCell(id);
    if (!cell) {
        if (ip.section == 0) {
            auto* row = new FileTransferCell(id);
            row->setCallBack(this);
            cell = row;
        } else {
            auto* row = new FileTransferFinishCell(id);
            row->setCallBack(this);
            if (uploads)
                row->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            platform::setBackgroundColor(row, Qt::white);
            cell = row;
        }
        // Added only when a cell is made; doing it for reused cells too would pile up lines.
        auto* line =
            new platform::ImageView(platform::imageNamed("splite_line.png"), cell->contentView());
        platform::setFrame(line, QRectF(0, 51, m_screenWidth, 0.5));
    }
    // Checked against the list before use, because the lists may have been taken again, and become
    // shorter, since the table counted its rows.
    const qsizetype row = ip.row;
    bool shown = false;
    if (ip.section == 0) {
        auto* transfer = static_cast<FileTransferCell*>(cell);
        if (uploads && row < m_uploading.size()) {
            transfer->updateUploadCell(*m_uploading.at(row));
            shown = true;
        } else if (!uploads && row < m_downloading.size()) {
            transfer->updateDownloadCell(*m_downloading.at(row));
            shown = true;
        }
    } else {
        auto* finished = static_cast<FileTransferFinishCell*>(cell);
        if (uploads && row < m_finishUpload.size()) {
            finished->updateTransferFileCell(*m_finishUpload.at(row));
            shown = true;
        } else if (!uploads && row < m_finishDownload.size()) {
            finished->updateDownloadFileTableCell(*m_finishDownload.at(row));
            shown = true;
        }
    }
    // Set on every pass and in both directions: a row past the end of its list is hidden, and a
    // reused cell that was hidden must show again.
    platform::setHidden(cell, !shown);
    return cell;
}

void KivFileTransferVC::didSelectRow(platform::TableView* table,
                                     const platform::IndexPath& indexPath) {
    table->deselectRow(indexPath, true);
}

void KivFileTransferVC::onFileTransferHeadViewArrowBtnClick(FileTransferHeadView* header) {
    const int section = header->section();
    FileTransferHeadView* toggled = nullptr;
    // Only the headers of the page in view can be toggled; another number leaves both sections as
    // they are.
    if (m_currentPage == 0)
        toggled = section == 1 ? m_uploadHeadView1 : section == 2 ? m_uploadHeadView2 : nullptr;
    else if (m_currentPage == 1)
        toggled = section == 3 ? m_downloadHeadView1 : section == 4 ? m_downloadHeadView2 : nullptr;
    if (toggled)
        toggled->setOpen(!toggled->open());
    // Rebuilding the tables makes them ask again for row counts and heights, which depend on the
    // open state just changed.
    initScrollView();
}

// ---- marks ----

void KivFileTransferVC::selectedWithFileTransferCell(FileTransferCell* cell) {
    platform::TableView* table = tableOfPage();
    if (!table)
        return;
    // The row is looked up at the press, since a reused cell may stand for another row than
    // before. A negative row means the cell has no place in the table of this page.
    const qsizetype row = table->indexPathForCell(cell).row;
    if (row < 0)
        return;
    // The mark is set on the shared record, so it survives a new copy of the lists and is seen
    // when deletion reads the store's.
    if (m_currentPage == 0 && row < m_uploading.size())
        m_uploading.at(row)->setIsSelect(!m_uploading.at(row)->isSelect());
    else if (m_currentPage == 1 && row < m_downloading.size())
        m_downloading.at(row)->setIsSelect(!m_downloading.at(row)->isSelect());
}

void KivFileTransferVC::selectedWithCell(FileTransferFinishCell* cell) {
    platform::TableView* table = tableOfPage();
    if (!table)
        return;
    const qsizetype row = table->indexPathForCell(cell).row;
    if (row < 0)
        return;
    // Copies the list reference, not the list; the entry behind it is shared with the store, so
    // the mark reaches the store's list as well.
    const QList<KivLocalFilePtr>& list = m_currentPage == 0 ? m_finishUpload : m_finishDownload;
    if (row < list.size())
        list.at(row)->isSelect = !list.at(row)->isSelect;
}

void KivFileTransferVC::selectedAllButtonPress() {
    KivFileDb* store = KivFileDb::shared();
    if (!store || (m_currentPage != 0 && m_currentPage != 1))
        return;
    // Taken afresh, so that entries added since the last refresh are marked too.
    takeLists();
    if (m_currentPage == 0) {
        // The rule sees which sections are open and which are fully marked, and answers for each
        // section with on, off or no change. With three marked uploads and no finished ones both
        // lists count as fully marked, as an empty list does.
        const auto marks =
            TransferListRules::selectAll(0, m_uploadHeadView1->open(), m_uploadHeadView2->open(),
                                         allMarked(m_uploading), allMarked(m_finishUpload));
        markAll(m_uploading, marks.unfinished);
        markAll(m_finishUpload, marks.finished);
    } else {
        const auto marks = TransferListRules::selectAll(
            1, m_downloadHeadView1->open(), m_downloadHeadView2->open(), allMarked(m_downloading),
            allMarked(m_finishDownload));
        markAll(m_downloading, marks.unfinished);
        markAll(m_finishDownload, marks.finished);
    }
    if (platform::TableView* table = tableOfPage())
        table->reloadData();
}

// ---- delete ----

void KivFileTransferVC::deleteItemButtonPress() {
    KivFileDb* store = KivFileDb::shared();
    const bool any =
        store && (anyMarked(store->uploadingArray()) || anyMarked(store->finishUploadArray()) ||
                  anyMarked(store->downloadingArray()) || anyMarked(store->finishDownloadArray()));
    if (!any) {
        WELOG("No file selected return.");
        return;
    }
    auto* dialog = new ConfirmDialogView;
    dialog->setParentView(view());
    dialog->setDelegate(this);
    dialog->setButtonTitles({text("prompt_cancel_text"), text("prompt_confirm_text")});
    dialog->show(text("prompt_warm_text"), text("prompt_delete_confirm"));
    m_confirmDialog = dialog;
    QWidget* container = dialog->containerView();
    if (m_currentPage == 1 && container) {
        // Ticked anew for each dialog on the downloads page, so an earlier choice to keep the
        // files does not carry over. The box starts from this value and checkBoxChecked follows
        // its changes.
        m_isDeleteSource = true;
        const double height = platform::frame(container).height();
        auto* box = new CheckBoxView(QRectF(0, height - 45, 50, 50), m_isDeleteSource, container);
        box->setStateChangedTarget(this, &KivFileTransferVC::checkBoxChecked);
        auto* label = new platform::Label(text("prompt_delete_source_files"), container);
        label->setFont(platform::systemFont(13));
        platform::setFrame(label, QRectF(40, height - 45, 200, 50));
        // The dialog is on screen already, and a Qt widget added to a visible parent stays hidden
        // until it is shown.
        box->show();
        label->show();
    } else if (platform::TextView* content = dialog->contentView()) {
        const QRectF frame = platform::frame(content);
        platform::setFrame(content, QRectF(frame.topLeft(), QSizeF(frame.width(), 80)));
    }
    if (platform::TextView* content = dialog->contentView())
        content->setFont(platform::systemFont(Env::isEnglish() ? 13 : 15));
}

void KivFileTransferVC::checkBoxChecked(CheckBoxView* box) {
    m_isDeleteSource = box->checked();
}

void KivFileTransferVC::confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog,
                                                         int clickedButtonAtIndex) {
    dialog->close();
    m_confirmDialog = nullptr;
    // Buttons count from 0 in the order given to setButtonTitles, so 1 is confirm. Any other
    // answer just closes the dialog.
    if (clickedButtonAtIndex != 1)
        return;
    deleteMarked();
    // The copies still hold the deleted entries, so they are taken again before the table is
    // reloaded.
    takeLists();
    if (platform::TableView* table = tableOfPage())
        table->reloadData();
}

// Goes through the open sections of the page in view; marked entries in a closed section stay
// listed and keep their mark. The choice to delete source files is looked at for downloads only,
// so a value left from an earlier dialog has no effect on uploads.
void KivFileTransferVC::deleteMarked() {
    KivFileDb* store = KivFileDb::shared();
    if (!store)
        return;
    if (m_currentPage == 0) {
        if (m_uploadHeadView1->open()) {
            // The loop runs over a copy, so deleting from the store's list does not disturb it.
            for (const KivFileUploadRecordPtr& record : store->uploadingArray()) {
                if (!record->isSelect())
                    continue;
                // The task is cancelled before its record goes. It may still be finishing a block,
                // but the store ignores later saves of a deleted transfer.
                if (record->isDir() == 1)
                    KivFileUploadManager::shared().cancelUploadFolder(record);
                else
                    KivFileUploadManager::shared().cancelUploadFile(record);
                store->deleteUploadFileRecord(record);
            }
        }
        if (m_uploadHeadView2->open()) {
            for (const KivLocalFilePtr& entry : store->finishUploadArray())
                if (entry->isSelect)
                    store->deleteUploadFileInfo(entry);
        }
    } else if (m_currentPage == 1) {
        if (m_downloadHeadView1->open()) {
            for (const KivFileDownloadRecordPtr& record : store->downloadingArray()) {
                if (!record->isSelect())
                    continue;
                if (m_isDeleteSource) {
                    WELOG("remove_0 %1", record->pathInPhone());
                    removeInsideDownloadFolder(record->fullPathInPhone());
                }
                // false in both cancels: whether the local copy goes has been decided above by the
                // user's choice, not by the queue.
                if (record->isDir() == 1)
                    KivFileDownloadManager::shared().cancelDownloadFolder(record->pathInRouter(),
                                                                          false);
                else
                    KivFileDownloadManager::shared().cancelDownloadFile(record->pathInRouter(),
                                                                        false);
                store->deleteDownloadFileRecord(record);
            }
        }
        if (m_downloadHeadView2->open()) {
            for (const KivLocalFilePtr& entry : store->finishDownloadArray()) {
                if (!entry->isSelect)
                    continue;
                if (m_isDeleteSource) {
                    WELOG("remove_1 %1", entry->filePhonePath);
                    removeInsideDownloadFolder(entry->fullPathInPhone());
                }
                store->deleteDownloadFileInfo(entry);
            }
        }
    }
}

// ---- start and stop ----

void KivFileTransferVC::startAndStopButtonPressOnFileTransferCell(FileTransferCell* cell) {
    platform::TableView* table = tableOfPage();
    if (!table)
        return;
    const qsizetype row = table->indexPathForCell(cell).row;
    if (row < 0)
        return;
    // The list is indexed only after the row is checked against its size; a row past the end
    // leaves everything untouched, without a reload.
    if (m_currentPage == 0 && row < m_uploading.size())
        startOrStop(m_uploading.at(row), &KivFileTransferVC::pauseUpload,
                    &KivFileTransferVC::startUpload);
    else if (m_currentPage == 1 && row < m_downloading.size())
        startOrStop(m_downloading.at(row), &KivFileTransferVC::pauseDownload,
                    &KivFileTransferVC::startDownload);
    else
        return;
    // A pause has changed the record by now and shows at once. A start runs on a background
    // worker, so its new state may show only at a later refresh.
    table->reloadData();
}

// ---- back ----

void KivFileTransferVC::onFileTransferViewBackPress() {
    // Retired before the screen leaves, so that the headers are handed back and the tables no
    // longer call on this object for data.
    retireTable(m_uploadTableView);
    retireTable(m_downloadTableView);
    platform::removeFromSuperview(m_nibScrollView);
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}
