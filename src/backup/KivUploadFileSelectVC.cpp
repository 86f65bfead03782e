/*
 * Runs the screen around one current path: whatever changes that path then calls loadFileData,
 * which rebuilds both the path bar and the list of entries. The caller sets the current path and
 * the upload target before the screen appears, since the first listing happens in viewWillAppear.
 * Marks live in the entries, so they last only until the next reload; upload and delete walk the
 * same list and act on the marked ones. Deleting waits for the confirm dialog's answer, and
 * opening a file goes through the registered opener.
 */
#include "backup/KivUploadFileSelectVC.h"

#include "backup/KivUploadFileSelectRules.h"
#include "backup/KivUploadPickerFrame.h"
#include "backup/KivUploadTargetPath.h"
#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "platform/system/DeviceInfo.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "shell/widgets/SplitBottomBar.h"
#include "storage/FilePathBar.h"
#include "storage/FilePathBarButtons.h"
#include "transfer/KivFileDb.h"
#include "transfer/KivFileUploadManager.h"

#include <QFileInfo>
#include <QFontMetricsF>

namespace {

// These tags must differ from each other and from the tags of the part buttons, which are based on
// 1000, because loadFileData tells the lasting views of the bar from the replaceable ones by tag
// alone.
constexpr int kBgImgTag = 10000;
constexpr int kLineBtnTag = 10001;
constexpr int kLeadDividerTag = 10002;

bool isFixedPathBarView(const QWidget* view) {
    const int tag = platform::tag(view);
    return tag == kBgImgTag || tag == kLineBtnTag || tag == kLeadDividerTag;
}

// One opener is shared by all instances of this screen. The pointer is not owned: whoever
// registers an opener keeps it alive, and passes null before destroying it.
KivUploadFileSelectVC::FileOpener* g_fileOpener = nullptr;

} // namespace

void KivUploadFileSelectVC::setFileOpener(FileOpener* opener) {
    g_fileOpener = opener;
}

KivUploadFileSelectVC::FileOpener* KivUploadFileSelectVC::fileOpener() {
    return g_fileOpener;
}

KivUploadFileSelectVC::KivUploadFileSelectVC(QObject* parent)
    : ViewController(parent) {}

void KivUploadFileSelectVC::loadView() {
    auto* root = new platform::View;
    root->setBackgroundColor(Qt::white);
    const QSizeF screen = platform::mainScreenSize();
    const double w = screen.width();
    const double h = screen.height();
    platform::setFrame(root, QRectF(0, 0, w, h));

    m_titleBar = new platform::TitleBar(root);
    m_titleBar->showBackButton();
    connect(m_titleBar, &platform::TitleBar::leftClicked, this,
            [this] { onFileSelectUpLoadViewBackPress(); });

    const double barTop = platform::TitleBar::kHeight;
    m_toolBarView = new platform::View(root);
    m_toolBarView->setBackgroundColor(Qt::white);
    platform::setFrame(m_toolBarView, QRectF(0, barTop, w, kBarHeight));
    auto* background = new platform::ImageView(platform::imageNamed(QStringLiteral("file_path_bg")),
                                               m_toolBarView);
    platform::setTag(background, kBgImgTag);
    platform::setFrame(background, QRectF(0, 0, w, kBarHeight));
    m_lineBtn = new platform::Button(m_toolBarView);
    platform::setTag(m_lineBtn, kLineBtnTag);
    m_lineBtn->setImage(platform::imageNamed(QStringLiteral("file_path_disk")));
    platform::setFrame(m_lineBtn, QRectF(0, 0, kLineBtnWidth, FilePathBar::kButtonHeight));
    connect(m_lineBtn, &platform::Button::touchUpInside, this, [this] { onLineButtonPress(); });
    auto* divider = new platform::View(m_toolBarView);
    platform::setTag(divider, kLeadDividerTag);
    divider->setBackgroundColor(platform::rgb(200, 202, 202));
    // The line takes the last half point of the disk button's width, from 43.5 to 44.
    platform::setFrame(divider, QRectF(kLineBtnWidth - 0.5, 0, 0.5, FilePathBar::kButtonHeight));

    const double tableTop = barTop + kBarHeight;
    // The table gets what the title bar, the path bar and the bottom bar leave over, so a change
    // to any of those heights moves it as well.
    const QRectF area(0, tableTop, w, h - tableTop - kBottomBarHeight);
    m_fileListTable = new platform::TableView(platform::TableView::Style::Plain, root);
    platform::setFrame(m_fileListTable, area);
    m_fileListTable->setBackgroundColor(Qt::white);
    m_fileListTable->setRowHeight(kRowHeight);
    m_fileListTable->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_fileListTable->setDataSource(this);
    m_fileListTable->setDelegate(this);

    const double side = 96;
    // Icon, gap and label are 96 + 14 + 40 = 150 high. Starting 106 above the middle of the table
    // area puts the group a little higher than centre.
    const double iconTop = tableTop + area.height() / 2 - side - 10;
    m_folderEmptyIcon =
        new platform::ImageView(platform::imageNamed(QStringLiteral("file_empty_folder")), root);
    platform::setFrame(m_folderEmptyIcon, QRectF((w - side) / 2, iconTop, side, side));
    m_folderEmptyLbl = new platform::Label(root);
    m_folderEmptyLbl->setFont(platform::systemFont(15));
    m_folderEmptyLbl->setTextColor(platform::theme::secondaryTextColor());
    m_folderEmptyLbl->setTextAlignment(Qt::AlignHCenter);
    m_folderEmptyLbl->setNumberOfLines(2);
    platform::setFrame(m_folderEmptyLbl, QRectF(20, iconTop + side + 14, w - 40, 40));

    auto* bottom = new SplitBottomBar(root, QRectF(0, h - kBottomBarHeight, w, kBottomBarHeight));
    m_uploadButton = SplitBottomBar::makeButton(bottom, platform::imageNamed("file_up"),
                                                platform::localized("file_up"));
    platform::setFrame(m_uploadButton, QRectF(0, 0.5, w / 2, kBottomBarHeight - 0.5));
    connect(m_uploadButton, &platform::Button::touchUpInside, this,
            [this] { onUploadButtonPress(); });
    m_deleteButton = SplitBottomBar::makeButton(bottom, platform::imageNamed("file_delete"),
                                                platform::localized("file_delete"));
    // Half a point stays free above both buttons and between them: the left one ends at w / 2,
    // this one starts at w / 2 + 0.5 and still ends at w.
    platform::setFrame(m_deleteButton,
                       QRectF(w / 2 + 0.5, 0.5, w / 2 - 0.5, kBottomBarHeight - 0.5));
    connect(m_deleteButton, &platform::Button::touchUpInside, this,
            [this] { onDelecteButtonPress(); });
    setView(root);
}

void KivUploadFileSelectVC::viewDidLoad() {
    m_titleBar->setTitle(platform::localized("file_select_up_file"));
    m_lineBtn->setBackgroundColor(platform::rgb(220, 222, 222));
    m_fileListArray.clear();
    // Nothing has been listed yet, so the empty-folder notice stays hidden until loadFileData
    // knows whether the folder has entries.
    platform::setHidden(m_folderEmptyIcon, true);
    platform::setHidden(m_folderEmptyLbl, true);
    m_folderEmptyLbl->setText(platform::localized("totast_folder_empty"));
}

void KivUploadFileSelectVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Coming back from another screen reads the folder again too, which drops the marks set
    // before.
    loadFileData();
}

// ---- listing and path bar ----

void KivUploadFileSelectVC::loadFileData() {
    // Part buttons of the previous path go first, otherwise the new ones would be laid over them.
    // The background, the disk button and the divider were made once in loadView and must survive.
    for (QWidget* child : platform::subviews(m_toolBarView)) {
        if (!isFixedPathBarView(child))
            platform::removeFromSuperview(child);
    }
    // A path outside the download folder gives no parts: the bar then shows just its fixed views,
    // while the listing below still runs.
    layoutFileDirToolBar(handleFilePath(m_currtPathStr));
    WELOG("loadFileData: %1", m_currtPathStr);

    m_fileListArray.clear();
    const QString root = Env::sharedEnv().getAppFolderPrefix();
    for (const QString& full : Env::getFileListWithPath(m_currtPathStr)) {
        auto entry = std::make_shared<KivLocalFile>();
        // The entry keeps the path relative to the app folder: with the prefix /app/, the file
        // /app/x/a.txt is stored as x/a.txt. Uploads and the download records are given this form,
        // while disk access uses fullPathInPhone.
        entry->filePhonePath = full.startsWith(root) ? full.mid(root.size()) : full;
        entry->fileShortName = full.split(u'/').last();
        entry->isSelect = false;
        m_fileListArray.append(entry);
    }
    const bool empty = m_fileListArray.isEmpty();
    platform::setHidden(m_folderEmptyIcon, !empty);
    platform::setHidden(m_folderEmptyLbl, !empty);
    // An empty folder hides the table instead of reloading it. The list is already empty by then,
    // so the row handlers must check their index before using it.
    platform::setHidden(m_fileListTable, empty);
    if (!empty)
        m_fileListTable->reloadData();
}

QStringList KivUploadFileSelectVC::handleFilePath(const QString& path) const {
    return KivUploadFileSelectRules::handleFilePath(path, Env::sharedEnv().getUserDownloadFolder());
}

QSizeF KivUploadFileSelectVC::boundingRectWithSize(const QString& text, const QFont& font,
                                                   const QSizeF& maxSize) {
    const QFontMetricsF metrics(font);
    // The text is measured as one line and then cut to the limits: a name 210 wide counts as 150,
    // and a short one keeps its own width.
    return QSizeF(std::min(metrics.horizontalAdvance(text), maxSize.width()),
                  std::min(metrics.height(), maxSize.height()));
}

void KivUploadFileSelectVC::layoutFileDirToolBar(const QStringList& parts) {
    if (parts.isEmpty())
        return;
    const QFont font = platform::systemFont(kPartFontSize);
    QList<double> widths;
    for (const QString& part : parts) {
        widths.append(
            boundingRectWithSize(part, font, QSizeF(kPartMaxWidth, FilePathBar::kButtonHeight))
                .width());
    }
    // The bar does not scroll: parts that do not fit run past its right edge.
    // The first level keeps clear of the disk button, so the two read apart.
    constexpr double kLeadGap = 8.0;
    // The first part starts at 44 + 8 = 52, just after the disk button and the gap. The widths
    // must stay in the order of the parts, because both lists are handed on side by side.
    const FilePathBar::Layout layout = FilePathBar::layout(
        platform::frame(m_lineBtn).width() + kLeadGap, widths, platform::frame(view()).width());
    FilePathBarButtons::add(m_toolBarView, parts, font, layout,
                            KivUploadFileSelectRules::kPartTagBase, this,
                            [this](platform::Button* button) { onFileDirButtonTap(button); });
}

void KivUploadFileSelectVC::onFileSelectUpLoadViewBackPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void KivUploadFileSelectVC::onLineButtonPress() {
    // The disk button leaves the screen at once, however deep the current folder is; it does not
    // step up one level.
    onFileSelectUpLoadViewBackPress();
}

void KivUploadFileSelectVC::onFileDirButtonTap(platform::Button* button) {
    const int buttonTag = platform::tag(button);
    WELOG("tag is %1 , currPath:%2", buttonTag, m_currtPathStr);
    // The new path is worked out from the current one, so a button can lead only to the current
    // folder or one above it. A tag that matches no part leaves the path as it is, and the same
    // folder is read again.
    m_currtPathStr = KivUploadFileSelectRules::pathForTag(
        m_currtPathStr, Env::sharedEnv().getUserDownloadFolder(), buttonTag);
    loadFileData();
}

// ---- rows ----

int KivUploadFileSelectVC::numberOfRows(platform::TableView*, int) {
    return int(m_fileListArray.size());
}

double KivUploadFileSelectVC::heightForRow(platform::TableView*, const platform::IndexPath&) {
    return kRowHeight;
}

platform::TableViewCell* KivUploadFileSelectVC::cellForRow(platform::TableView* table,
                                                           const platform::IndexPath& indexPath) {
    // Asked by the identifier the rows are made with, so rows scrolled away
    // are used again.
    auto* cell =
        static_cast<FileListCell*>(table->dequeueReusableCell(FileListCell::kReuseIdentifier));
    if (!cell) {
        cell = new FileListCell;
        // The callback is set once, when the cell is made, since a reused cell still belongs to
        // this screen.
        cell->setCallBack(this);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    cell->setBackgroundColor(Qt::white);
    // A row past the end yields a null entry instead of a failed access, and the cell is then left
    // without an update.
    if (const KivLocalFilePtr entry = m_fileListArray.value(indexPath.row))
        cell->updateDownloadFileTableCell(*entry);
    return cell;
}

void KivUploadFileSelectVC::didSelectRow(platform::TableView* table,
                                         const platform::IndexPath& indexPath) {
    // A row press leaves no highlight and marks nothing: marking comes through selectedWithCell
    // and opening through fileCellPress.
    table->deselectRow(indexPath, false);
}

void KivUploadFileSelectVC::selectedWithCell(FileListCell* cell) {
    // The row is looked up at the moment of the press, because cells are reused and do not stay
    // with one entry. An index outside the list is dropped, as at() needs a valid one.
    const int row = m_fileListTable->indexPathForCell(cell).row;
    if (row < 0 || row >= m_fileListArray.size())
        return;
    // The entry holds the mark, so cellForRow can show it again after the row has scrolled away.
    // No reload is asked for here.
    m_fileListArray.at(row)->isSelect = !m_fileListArray.at(row)->isSelect;
}

bool KivUploadFileSelectVC::isFileCanOpen(const QString& name) {
    // The same test decides Opening::Preview in the rules, so the two must change together. Audio
    // and video answer false here although a press plays them.
    return Env::isPictureFilePath(name) || Env::isDocumentFilePath(name);
}

void KivUploadFileSelectVC::fileCellPress(FileListCell* cell) {
    const int row = m_fileListTable->indexPathForCell(cell).row;
    if (row < 0 || row >= m_fileListArray.size())
        return;
    const KivLocalFilePtr entry = m_fileListArray.at(row);
    const QString full = entry->fullPathInPhone();
    // Whether the entry is a folder is asked of the disk now, so a folder named like a picture,
    // such as trip.jpg, is still entered.
    switch (KivUploadFileSelectRules::openingFor(QFileInfo(full).isDir(), entry->fileShortName)) {
    case KivUploadFileSelectRules::Opening::Folder:
        m_currtPathStr = full;
        loadFileData();
        break;
    case KivUploadFileSelectRules::Opening::Preview:
        openPreview(full);
        break;
    case KivUploadFileSelectRules::Opening::Player:
        openPlayer(full);
        break;
    case KivUploadFileSelectRules::Opening::Nothing:
        break;
    }
}

// ---- upload and delete ----

void KivUploadFileSelectVC::onUploadButtonPress() {
    // Two flags tell apart "nothing chosen" and "nothing could be sent". With three marked and one
    // name refused, two uploads start and the screen closes; with all three refused, the user is
    // told and the screen stays.
    bool marked = false;
    bool queued = false;
    for (const KivLocalFilePtr& entry : m_fileListArray) {
        if (!entry->isSelect)
            continue;
        marked = true;
        const QString full = entry->fullPathInPhone();
        const QString routerPath =
            KivUploadTargetPath::join(m_uploadTargetPath, KivFileUtils::getFileName(full));
        // A null target path means the name was refused; that entry is skipped and the others go
        // on.
        if (routerPath.isNull())
            continue;
        queued = true;
        if (QFileInfo(full).isDir())
            KivFileUploadManager::shared().startUploadFolder(entry->filePhonePath, routerPath);
        else
            KivFileUploadManager::shared().startUploadFile(entry->filePhonePath, routerPath);
    }
    if (!marked)
        return;
    if (!queued) {
        KivUploadTargetPath::tellNamesRefused();
        return;
    }
    // The delegate reference is copied before the pop, since leaving may release this screen.
    // After the pop the code uses the local copy and no member, and get() is checked again because
    // the target may be gone.
    const platform::DelegateRef<FileMngVCDelegate> delegate = m_delegate;
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(true);
    if (FileMngVCDelegate* target = delegate.get())
        target->onFileUploadAnimation();
}

void KivUploadFileSelectVC::onDelecteButtonPress() {
    KivUploadPickerFrame::ask(view(), this, platform::localized("prompt_delete_confirm"));
}

void KivUploadFileSelectVC::confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog,
                                                             int clickedButtonAtIndex) {
    // The dialog closes whichever button was pressed; index 1 is the one that confirms, and any
    // other leaves the files alone.
    dialog->close();
    if (clickedButtonAtIndex != 1)
        return;
    for (const KivLocalFilePtr& entry : m_fileListArray) {
        if (!entry->isSelect)
            continue;
        KivFileUtils::removeFileAtPath(entry->fullPathInPhone());
        // The record is dropped along with the file, so a deleted file does not stay listed as a
        // finished download.
        forgetFinishedDownloads(entry->filePhonePath);
    }
    // Reloading waits until the loop is over because it clears the very list being walked.
    loadFileData();
}

void KivUploadFileSelectVC::forgetFinishedDownloads(const QString& filePhonePath) {
    KivFileDb* store = KivFileDb::shared();
    // An empty path must stop here: with the slash added it would become "/" and match every
    // record whose path starts with one.
    if (!store || filePhonePath.isEmpty())
        return;
    // The slash limits the match to what lies inside the folder: deleting x/a also forgets
    // x/a/b.txt but keeps x/ab.txt.
    const QString below = filePhonePath + u'/';
    for (const KivLocalFilePtr& listed : store->finishDownloadArray()) {
        if (listed->filePhonePath == filePhonePath || listed->filePhonePath.startsWith(below))
            store->deleteDownloadFileInfo(listed);
    }
}

// ---- opening ----

void KivUploadFileSelectVC::openPreview(const QString& fullPath) {
    if (g_fileOpener)
        g_fileOpener->openPreview(this, fullPath);
}

void KivUploadFileSelectVC::openPlayer(const QString& fullPath) {
    if (!g_fileOpener)
        return;
    const platform::MediaPlayerOptions options =
        KivUploadFileSelectRules::playerOptions(fullPath, platform::DeviceInfo::isPhone());
    // The earlier player is dismissed before the next one is presented, so two never stack up. The
    // QPointer turns null by itself once that screen is destroyed.
    if (m_movieVC)
        m_movieVC->dismissViewController(false);
    m_movieVC = g_fileOpener->openPlayer(this, fullPath, options);
}
