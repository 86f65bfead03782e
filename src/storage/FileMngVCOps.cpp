// The folder browser's work on router entries: selection, downloads and the
// upload hand-off with their indicators, new folder and rename, copy, move and
// paste, delete and attributes, and the router's task progress.

#include "storage/FileMngVC.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/RecordValue.h"
#include "core/Env.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/ScreenFactory.h"
#include "shell/widgets/ConfirmDialogView.h"
#include "storage/FileAttributeTexts.h"
#include "storage/FileNameRules.h"
#include "storage/FileSelection.h"
#include "storage/FileTaskProgress.h"
#include "storage/FileUploadPickers.h"
#include "transfer/KivFileDb.h"
#include "transfer/KivFileDownloadManager.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Turns taps on rows, bars and pop-ups into transfers and router requests, with the chosen entries
// in m_selectedFileArray and the pending kind of work in m_opsType. Copy and move take two steps:
// the chosen paths are stored in Env while the paste bar shows, and the paste in a later folder
// reads them back. A task the router starts is followed by taskStartedAnswer, whose overlay keeps
// a polling loop alive until the task ends and the folder is listed again. New folder and rename
// list it again as soon as they succeed. buildOpsViews needs the title bar, the select-all bar and
// the paste bar to exist already.
constexpr double kIndicatorSide = 36.0;
constexpr double kTitleButtonSide = 44.0;
// Names the property that holds an indicator's resting frame. The button's own frame cannot serve,
// as it changes during a bob.
const char* const kHomeFrame = "homeFrame";

// Overlays are placed in the view's own coordinates, so its position in the parent is dropped: a
// frame of (0, 64, 320, 416) gives (0, 0, 320, 416).
QRectF wholeView(QWidget* root) {
    const QRectF f = platform::frame(root);
    return QRectF(0, 0, f.width(), f.height());
}

QStringList pathsOf(const QList<KivFileListResp>& entries) {
    QStringList paths;
    for (const KivFileListResp& entry : entries)
        paths.append(entry.path);
    return paths;
}

// Text that is not a JSON object gives an empty object, so later lookups find undefined values
// instead of failing.
QJsonObject answerObject(const QString& answerText) {
    return QJsonDocument::fromJson(answerText.toUtf8()).object();
}

// Makes the button hidden; it is bob that shows it and bobStep that hides it again after the last
// move.
platform::Button* makeIndicator(QWidget* root, const char* image, const QRectF& home) {
    auto* button = new platform::Button(root);
    button->setImage(platform::imageNamed(QLatin1String(image)));
    platform::setFrame(button, home);
    button->setProperty(kHomeFrame, home);
    platform::setHidden(button, true);
    return button;
}

} // namespace

// ---- views ----

void FileMngVC::buildOpsViews(QWidget* root) {
    const QRectF b = platform::frame(root);

    m_transportListBtn = new platform::Button(m_titleBar);
    m_transportListBtn->setImage(platform::imageNamed("file_transfer_list"));
    // In a view 320 wide the button runs from 320 - 88 = 232 to 276, which leaves the last 44 at
    // the right edge free.
    platform::setFrame(m_transportListBtn, QRectF(b.width() - 2 * kTitleButtonSide,
                                                  platform::TitleBar::kHeight - kTitleButtonSide,
                                                  kTitleButtonSide, kTitleButtonSide));
    connect(m_transportListBtn, &platform::Button::touchUpInside, this,
            [this] { onTransportListClick(); });

    m_allSelectedLbl = new platform::Label(QString(), m_allSelectedView);
    m_allSelectedLbl->setFont(platform::systemFont(15));
    m_allSelectedLbl->setTextColor(platform::theme::tintColor());
    const double barHeight = platform::frame(m_allSelectedView).height();
    // The width starts at 0 because there is no text yet; setSelectAllText sets it with each text.
    platform::setFrame(m_allSelectedLbl, QRectF(15, 0, 0, barHeight));
    // Qt stacks later children above earlier ones, so this button, made after the label and as
    // wide as the bar, takes a tap anywhere on it.
    m_allSelectedBtn = new platform::Button(m_allSelectedView);
    platform::setFrame(m_allSelectedBtn, QRectF(0, 0, b.width(), barHeight));
    connect(m_allSelectedBtn, &platform::Button::touchUpInside, this,
            [this] { allSelectedButtonPress(); });
    auto* line = new platform::View(m_allSelectedView);
    line->setBackgroundColor(platform::rgb(216, 214, 215));
    platform::setFrame(line, QRectF(0, barHeight - 0.5, b.width(), 0.5));

    // The paste bar: paste on the left, leave the paste mode on the right.
    const QRectF bar = platform::frame(m_fileCopyView);
    const auto barButton = [this](const char* key, const QRectF& frame) {
        platform::Button* button = platform::makeTitleButton(
            m_fileCopyView, platform::localized(key), platform::systemFont(15),
            platform::theme::tintColor(), platform::theme::textColor());
        platform::setFrame(button, frame);
        return button;
    };
    // Half a point stays free above both buttons and between them: in a bar 320 wide, paste ends
    // at 160 and cancel starts at 160.5.
    m_pasteBtn = barButton("file_paste", QRectF(0, 0.5, bar.width() / 2, bar.height() - 0.5));
    m_cancelPasteBtn =
        barButton("prompt_cancel_text",
                  QRectF(bar.width() / 2 + 0.5, 0.5, bar.width() / 2 - 0.5, bar.height() - 0.5));
    connect(m_pasteBtn, &platform::Button::touchUpInside, this,
            [this] { onFileListViewCopyButtonPress(); });
    connect(m_cancelPasteBtn, &platform::Button::touchUpInside, this,
            [this] { onFileListViewCancelCopyBtnPress(); });

    // The indicators stand above the bottom bar, clear of it at the foot of a bob.
    const double top = b.height() - kBottomBarHeight - kIndicatorSide - kBobLength - 6;
    // In a view 480 high, top is 480 - 45 - 36 - 15 - 6 = 378. At the foot of a bob the lower edge
    // is at 378 + 36 + 15 = 429, still 6 above the bar at 435. The 12 in the horizontal sums is
    // the gap between the indicators and to the right edge.
    m_uploadStatusBtn = makeIndicator(
        root, "file_upload_status",
        QRectF(b.width() - 2 * (kIndicatorSide + 12), top, kIndicatorSide, kIndicatorSide));
    m_downloadStatusBtn =
        makeIndicator(root, "file_download_status",
                      QRectF(b.width() - kIndicatorSide - 12, top, kIndicatorSide, kIndicatorSide));
    connect(m_uploadStatusBtn, &platform::Button::touchUpInside, this,
            [this] { uploadloadStatusButtonClick(); });
    connect(m_downloadStatusBtn, &platform::Button::touchUpInside, this,
            [this] { downloadStatusButtonClick(); });
}

// ---- selection ----

void FileMngVC::applySelectionFaces() {
    const FileSelection::Faces faces =
        FileSelection::faces(m_selectedFileArray.size(), m_fileListArray.size());
    isAddBtnAndUpBtnAppear(!faces.moreAndDownload);
    // With more and download showing but no select-all bar called for, the reload button and the
    // select-all bar stay as they are.
    if (faces.moreAndDownload && !faces.selectAllShown)
        return;
    platform::setHidden(m_refreshButton, !faces.reloadShown);
    if (m_refreshButton)
        m_refreshButton->setEnabled(faces.reloadShown);
    platform::setHidden(m_allSelectedView, !faces.selectAllShown);
    if (faces.selectAllShown)
        setSelectAllText(platform::localized(faces.selectAllText));
}

void FileMngVC::selectedWithCell(FileListCell* cell) {
    // The cell's tag is its row number. One outside the current list is ignored, so
    // m_fileListArray is not indexed out of range.
    const int row = platform::tag(cell);
    if (row < 0 || row >= m_fileListArray.size())
        return;
    m_fileListArray[row].isSelect = !m_fileListArray[row].isSelect;
    // The marks in the list are the source and the selection is built anew from them, so the mark
    // must be flipped first.
    m_selectedFileArray = FileSelection::selected(m_fileListArray);
    m_fileListTable->reloadRows({platform::IndexPath{0, row}});
    applySelectionFaces();
}

void FileMngVC::setSelectAllText(const QString& label) {
    m_allSelectedLbl->setText(label);
    // The text has to be set before it is measured. A text 60 wide gives a label 63 wide, while
    // its position and height stay.
    m_allSelectLblWidth = XolUtils::getLabelWidth(m_allSelectedLbl) + 3.0;
    QRectF f = platform::frame(m_allSelectedLbl);
    f.setWidth(m_allSelectLblWidth);
    platform::setFrame(m_allSelectedLbl, f);
}

void FileMngVC::allSelectedButtonPress() {
    switch (FileSelection::selectAll(m_selectedFileArray.size(), m_fileListArray.size())) {
    case FileSelection::SelectAll::EndSelection:
        m_selectedFileArray.clear();
        cancelSelectStatus();
        break;
    case FileSelection::SelectAll::MarkAll:
        // Emptied first so that entries already chosen are not held twice: with 2 of 5 chosen, the
        // result is 5 entries and not 7.
        m_selectedFileArray.clear();
        for (KivFileListResp& entry : m_fileListArray) {
            // Marked before it is copied, so the copy in m_selectedFileArray carries the mark too.
            entry.isSelect = true;
            m_selectedFileArray.append(entry);
        }
        setSelectAllText(platform::localized("file_cancel_select_all"));
        break;
    case FileSelection::SelectAll::Nothing:
        break;
    }
    m_fileListTable->reloadData();
}

// ---- downloads, uploads and the indicators ----

void FileMngVC::fileUploadAndDownloadBtnClick() {
    // One button does both jobs: with a selection it starts a download for each chosen entry,
    // without one it offers the upload sheet.
    if (!m_selectedFileArray.isEmpty()) {
        for (const KivFileListResp& entry : m_selectedFileArray)
            KivFileDownloadManager::shared().startDownloadFileWithTarget(entry);
        // The same rule as in fileCellPress: with m_opsType at 1 or 2 the selection is kept.
        if (m_opsType != 1 && m_opsType != 2)
            m_selectedFileArray.clear();
        cancelSelectStatus();
        downloadStatusAnimation();
        return;
    }
    FileUploadPickers* pickers = FileUploadPickers::shared();
    if (!pickers)
        return;
    // The choice made on the sheet comes back through the three KivFileUploadSelectView methods
    // below, which all lead to openPicker.
    if (QWidget* sheet = pickers->makeUploadSelectView(wholeView(view()), this))
        platform::addSubview(view(), sheet);
}

void FileMngVC::openPicker(int kind) {
    FileUploadPickers* pickers = FileUploadPickers::shared();
    if (!pickers)
        return;
    // The header declares the kind as a plain int, so callers must pass a value of
    // FileUploadPickers::Kind.
    const auto pickerKind = FileUploadPickers::Kind(kind);
    const bool local = pickerKind == FileUploadPickers::Kind::LocalFiles;
    platform::ViewController* picker =
        pickers->makePicker(pickerKind, QString(m_fpathString), this,
                            local ? Env::sharedEnv().getUserDownloadFolder() : QString());
    if (!picker)
        return;
    if (local) {
        KivRazAvIvUIOps::pushToViewController(picker);
    } else if (platform::NavigationController* nav = navigationController()) {
        nav->pushViewController(picker, true);
    } else {
        // With no navigation controller nothing takes the picker over, so it is deleted here.
        delete picker;
    }
}

void FileMngVC::KivFileUploadSelectViewPhotoDidSelect() {
    openPicker(int(FileUploadPickers::Kind::Album));
}

void FileMngVC::KivFileUploadSelectViewVideoDidSelect() {
    openPicker(int(FileUploadPickers::Kind::Video));
}

void FileMngVC::KivFileUploadSelectViewOtherDidSelect() {
    openPicker(int(FileUploadPickers::Kind::LocalFiles));
}

void FileMngVC::onFileUploadAnimation() {
    platform::runAfter(kUploadBobDelayMs, this, [this] { uploadStatusAnimation(); });
}

void FileMngVC::downloadStatusAnimation() {
    bob(m_downloadStatusBtn, m_downloadBobGeneration);
}

void FileMngVC::uploadStatusAnimation() {
    bob(m_uploadStatusBtn, m_uploadBobGeneration);
}

// Ten moves down and up, each waiting for the one before: a chain of delayed
// calls and animations on the main loop, so answers, timers and taps go on
// meanwhile. A new bob of the same indicator ends the one before.
void FileMngVC::bob(platform::Button* indicator, int& generation) {
    if (!indicator)
        return;
    // Raised before the new chain starts: a step still waiting with the old number finds the
    // difference and returns, so two chains do not move one indicator.
    ++generation;
    // The indicator may be halfway through a move. Starting from its stored resting place, and not
    // from where it stands, keeps repeated bobs from drifting downwards.
    const QRectF home = indicator->property(kHomeFrame).toRectF();
    platform::removeAnimations(indicator);
    platform::setFrame(indicator, home);
    platform::setHidden(indicator, false);
    bobStep(indicator, generation, 0, home);
}

// Whatever is not the download indicator counts as the upload one, so a third indicator would need
// its own counter and a case here.
int FileMngVC::bobGeneration(const platform::Button* indicator) const {
    return indicator == m_downloadStatusBtn ? m_downloadBobGeneration : m_uploadBobGeneration;
}

void FileMngVC::bobStep(platform::Button* indicator, int generation, int move, QRectF home) {
    if (generation != bobGeneration(indicator))
        return;
    // Ten rounds are 20 moves, numbered 0 to 19. Even ones go down by 15 and odd ones return, so
    // move 19 ends at home and the call with 20 hides the button. The whole bob takes about 20 *
    // (10 + 500) = 10200 ms.
    if (move == 2 * kBobRounds) {
        platform::setHidden(indicator, true);
        return;
    }
    QPointer<platform::Button> guard(indicator);
    platform::runAfter(kBobWaitMs, indicator, [this, guard, generation, move, home] {
        // Tested again after the wait, during which the button may have been destroyed or a newer
        // bob begun.
        if (!guard || generation != bobGeneration(guard))
            return;
        const QRectF to = move % 2 == 0 ? home.translated(0, kBobLength) : home;
        platform::animateFrame(
            guard, to, kBobMoveMs / 1000.0,
            [this, guard, generation, move, home](bool finished) {
                // Only a finished move leads to the next one; a chain whose animation did not run
                // to its end stops here.
                if (finished && guard)
                    bobStep(guard, generation, move + 1, home);
            },
            platform::AnimationCurve::Linear);
    });
}

void FileMngVC::openTransferList(int page) {
    platform::ViewController* screen = ScreenFactory::shared().makeKivFileTransferVC();
    if (!screen)
        return;
    // The factory hands back a plain view controller, so the page is passed as a property by name,
    // and before the push so that it is there when the screen opens.
    screen->setProperty("currentPage", page);
    KivRazAvIvUIOps::pushToViewController(screen);
}

void FileMngVC::downloadStatusButtonClick() {
    openTransferList(kDownloadPage);
}

void FileMngVC::uploadloadStatusButtonClick() {
    openTransferList(kUploadPage);
}

void FileMngVC::onTransportListClick() {
    KivFileDb* db = KivFileDb::shared();
    // The download page opens only when downloads are pending and uploads are not. With 3
    // downloads and 1 upload, with neither, or without a database, the upload page opens.
    const bool onlyDownloads =
        db && !db->downloadingArray().isEmpty() && db->uploadingArray().isEmpty();
    openTransferList(onlyDownloads ? kDownloadPage : kUploadPage);
}

// ---- new folder and rename ----

bool FileMngVC::fileNameLimit(const QString& name, qint64 isDir) {
    const QString message = FileNameRules::violation(name, isDir);
    // A null text, as distinct from an empty one, means that no rule is broken; otherwise the text
    // is the key of the message to show.
    if (message.isNull())
        return false;
    KivRazAvIvUIOps::showToastMessage(platform::localized(message), this);
    return true;
}

void FileMngVC::DidCreateFolderPathName(const QString& name) {
    // A refused name brings the dialog back with the text as typed, and its confirmation arrives
    // here again. The 1 marks the entry as a folder.
    if (fileNameLimit(name, 1)) {
        auto* dialog = new KivNewRenameFileView(wholeView(view()),
                                                KivNewRenameFileView::CreateFolder, name, 1);
        dialog->setDelegate(this);
        platform::addSubview(view(), dialog);
        return;
    }
    // In folder /disk/a the name new is sent as /disk/a/new. The overlay shows only if the request
    // went out.
    if (m_api->mkdirPath(QStringLiteral("%1/%2").arg(m_fpathString, name)))
        m_popView->showProgress(this);
}

void FileMngVC::DidRenameFilePathName(const QString& name, qint64 isDir) {
    // The selection is left alone on this path, because the reopened dialog still needs it for the
    // old path when it is confirmed.
    if (fileNameLimit(name, isDir)) {
        auto* dialog =
            new KivNewRenameFileView(wholeView(view()), KivNewRenameFileView::Rename, name, isDir);
        dialog->setDelegate(this);
        platform::addSubview(view(), dialog);
        return;
    }
    // Without a selection there is no old path to name: nothing can be asked.
    if (m_selectedFileArray.isEmpty())
        return;
    // The last chosen entry is the one renamed, the same one whose name
    // KivFileHandleViewRenameFileDidSelect put in the dialog. Its path is taken before the
    // selection is emptied.
    const QString oldPath = m_selectedFileArray.last().path;
    if (m_api->renameFileDir(QStringLiteral("%1/%2").arg(m_fpathString, name), oldPath))
        m_popView->showProgress(this);
    m_selectedFileArray.clear();
}

void FileMngVC::createFolderAnswer(const platform::HttpRequest& request) {
    // Any other status leaves both m_opsType and the shown list as they were.
    if (request.statusCode != 200)
        return;
    m_opsType = 0;
    KivRazAvIvUIOps::showToastMessage(platform::localized("file_create_folder_success"), this);
    loadFirstNetData();
}

void FileMngVC::renameAnswer(const platform::HttpRequest& request) {
    if (request.statusCode != 200)
        return;
    m_opsType = 0;
    KivRazAvIvUIOps::showToastMessage(platform::localized("file_rename_folder_success"), this);
    loadFirstNetData();
}

// ---- copy, move and paste ----

void FileMngVC::copyOrMoveChosen(FilePasteRules::Kind kind) {
    platform::setHidden(m_downloadAddView, true);
    platform::setHidden(m_fileCopyView, false);
    // The paste button later reads the kind from here to choose the stored paths and the request,
    // so it must keep its value while the user changes folders.
    m_opsType = kind;
    cancelSelectStatus();
    // The selection is read after cancelSelectStatus, which therefore must end the selecting
    // without emptying m_selectedFileArray.
    if (m_selectedFileArray.isEmpty())
        return;
    Env& env = Env::sharedEnv();
    const QString key = FilePasteRules::storedKey(kind);
    // Paths left by an earlier choice of the same kind are dropped. Copy and move have separate
    // keys, so neither overwrites the other's paths.
    env.removeItemForKey(key);
    env.updateObject(pathsOf(m_selectedFileArray), key);
}

void FileMngVC::KivFileHandleViewCopyFileDidSelect() {
    copyOrMoveChosen(FilePasteRules::Copy);
}

void FileMngVC::KivFileHandleViewMoveFileDidSelect() {
    copyOrMoveChosen(FilePasteRules::Move);
}

void FileMngVC::KivFileHandleViewRenameFileDidSelect() {
    if (!m_selectedFileArray.isEmpty()) {
        const KivFileListResp& entry = m_selectedFileArray.last();
        // For /a/b/c.txt the name is c.txt. A path that ends in a slash gives an empty name, and
        // then no dialog opens.
        const QString name = entry.path.section(u'/', -1);
        if (!name.isEmpty()) {
            auto* dialog = new KivNewRenameFileView(wholeView(view()), KivNewRenameFileView::Rename,
                                                    name, records::leadingInt(entry.isdir));
            dialog->setDelegate(this);
            platform::addSubview(view(), dialog);
        }
    }
    // The dialog is still open at this point and its confirmation needs the old path, so
    // m_selectedFileArray has to survive this call.
    cancelSelectStatus();
}

void FileMngVC::onFileListViewCopyButtonPress() {
    if (m_opsType == FilePasteRules::Copy || m_opsType == FilePasteRules::Move) {
        const auto kind = FilePasteRules::Kind(m_opsType);
        Env& env = Env::sharedEnv();
        const QString key = FilePasteRules::storedKey(kind);
        const QStringList stored = env.getValueForKey(key).toStringList();
        // With nothing stored the method ends here, and the paste bar and m_opsType stay as they
        // are.
        if (stored.isEmpty())
            return;
        const bool remote = env.isRemoteMode();
        const FilePasteRules::Paste paste = FilePasteRules::paste(stored, m_fpathString, remote);
        for (int i = 0; i < paste.samePathToasts; ++i)
            KivRazAvIvUIOps::showToastMessage(
                platform::localized(FilePasteRules::samePathMessage(kind)), this);
        // A refused paste keeps the bar, the mode and the stored paths, so the user can walk to
        // another folder and paste there.
        if (paste.refused)
            return;
        const bool sent = kind == FilePasteRules::Copy ? m_api->copyFileDir(paste.body)
                                                       : m_api->moveFileDir(paste.body);
        if (sent)
            m_popView->showProgress(this);
        // The stored paths serve one attempt: they go whether or not the request went out, and the
        // normal bar comes back.
        env.removeItemForKey(key);
    }
    platform::setHidden(m_fileCopyView, true);
    platform::setHidden(m_downloadAddView, false);
    m_opsType = 0;
    m_selectedFileArray.clear();
}

void FileMngVC::onFileListViewCancelCopyBtnPress() {
    platform::setHidden(m_fileCopyView, true);
    platform::setHidden(m_downloadAddView, false);
    m_opsType = 0;
    m_selectedFileArray.clear();
    cancelSelectStatus();
    Env& env = Env::sharedEnv();
    // Both keys are emptied, whichever mode was on, so no paths remain for a later paste.
    env.removeItemForKey(FilePasteRules::storedKey(FilePasteRules::Copy));
    env.removeItemForKey(FilePasteRules::storedKey(FilePasteRules::Move));
}

// ---- delete and attributes ----

void FileMngVC::KivFileHandleViewDeleteFileDidSelect() {
    // The answer comes later through clickedButtonAtIndex, with cancel as 0 and confirm as 1.
    // Until then the entries to delete wait in m_selectedFileArray, which must not be emptied
    // here.
    auto* alert = new platform::AlertView(platform::localized("prompt_warm_text"),
                                          platform::localized("file_delete_confirm_message"), this,
                                          platform::localized("prompt_cancel_text"),
                                          {platform::localized("prompt_confirm_text")});
    alert->show();
    cancelSelectStatus();
}

void FileMngVC::clickedButtonAtIndex(platform::AlertView*, int index) {
    if (index == 1) {
        const QString body = FilePasteRules::deleteBody(pathsOf(m_selectedFileArray),
                                                        Env::sharedEnv().isRemoteMode());
        if (m_api->deleteFileDir(body))
            m_popView->showProgress(this);
    } else if (index == 0) {
        m_opsType = 0;
    }
    // Emptied only after the body has been built from it, and for either answer, so a later action
    // does not pick up these entries.
    m_selectedFileArray.clear();
}

void FileMngVC::KivFileHandleViewAttFileDidSelect() {
    const std::optional<FileAttributeTexts::Texts> texts =
        FileAttributeTexts::attributes(m_selectedFileArray, m_fpathString);
    // Without texts no dialog opens, and the selection and m_opsType stay as they were.
    if (!texts)
        return;
    auto* dialog = new ConfirmDialogView(view());
    dialog->setButtonTitles({platform::localized("prompt_confirm_text")});
    dialog->show(texts->title, texts->text);
    m_opsType = 0;
    cancelSelectStatus();
    m_selectedFileArray.clear();
}

// ---- server-side tasks ----

KivTaskProgressView* FileMngVC::taskProgressView() {
    // The overlay is looked up by its tag and not held in a member. A null result means that no
    // task is being shown, which is also what ends the polling.
    return qobject_cast<KivTaskProgressView*>(platform::viewWithTag(view(), kTaskProgressViewTag));
}

void FileMngVC::taskStartedAnswer(const platform::HttpRequest& request) {
    const QString answer = XolUtils::handleResponseString(request);
    if (answer.isEmpty())
        return;
    m_opsType = 0;
    m_currentTaskId = answerObject(answer).value(QStringLiteral("task_id")).toVariant();
    auto* overlay = new KivTaskProgressView(wholeView(view()));
    overlay->setDelegate(this);
    platform::setTag(overlay, kTaskProgressViewTag);
    // The overlay must be in the view before the first query, because onTaskProgressQuery returns
    // at once when it does not find it.
    platform::addSubview(view(), overlay);
    overlay->raise();
    // The new number stops the loop of an earlier task at its next turn, so one loop asks for
    // m_currentTaskId.
    ++m_taskLoopGeneration;
    onTaskProgressQuery(FileTaskProgress::taskTypeForTag(request.tag));
}

void FileMngVC::onTaskProgressQuery(const QString& taskType) {
    // Each turn sends one query and plans the next. Taking the overlay away is enough to end the
    // loop, with no timer to cancel.
    if (!taskProgressView())
        return;
    // Set before the query so that the answer brings the task type back in its userInfo, where
    // taskProgressAnswer reads it.
    m_api->setUserInfoDic({{FileTaskProgress::kTaskTypeKey, taskType}});
    m_api->queryTaskProgress(m_currentTaskId);
    const int loop = m_taskLoopGeneration;
    // The pause counts from the sending of the query and does not wait for its answer; its length
    // depends on the task type and on local or remote mode.
    platform::runAfter(FileTaskProgress::pauseMs(taskType, Env::sharedEnv().isRemoteMode()), this,
                       [this, taskType, loop] {
                           // A loop outlived by a newer task's loop stops here.
                           if (loop == m_taskLoopGeneration)
                               onTaskProgressQuery(taskType);
                       });
}

void FileMngVC::taskProgressAnswer(const platform::HttpRequest& request) {
    const QString answer = XolUtils::handleResponseString(request);
    if (answer.isEmpty())
        return;
    m_queryTaskProgressCount = 0;
    const QString taskType = request.userInfo.value(FileTaskProgress::kTaskTypeKey).toString();
    const FileTaskProgress::Reading reading =
        FileTaskProgress::read(answerObject(answer), taskType);
    KivTaskProgressView* overlay = taskProgressView();
    if (overlay)
        overlay->cirProgView()->setProgress(reading.ring, true);
    // While the task runs, only the ring and the status text change; the next query is already
    // planned by onTaskProgressQuery.
    if (!reading.ended) {
        if (overlay)
            overlay->setStatusText(reading.status);
        return;
    }
    // An answer that comes after the overlay has gone ends here, so a late one brings no second
    // toast or listing.
    if (!overlay || reading.endMessage.isNull())
        return;
    const QString message = platform::localized(reading.endMessage);
    overlay->setStatusText(message);
    // Besides clearing the screen, this ends the polling, since the next turn no longer finds the
    // overlay.
    platform::removeFromSuperview(overlay);
    KivRazAvIvUIOps::showToastMessage(message, this);
    platform::runAfter(kTaskEndReloadMs, this, [this] { loadFirstNetData(); });
}

// Asking to cancel does not remove the overlay, and neither does taskCancelAnswer. Polling goes on
// until taskProgressAnswer reads that the task has ended.
void FileMngVC::onTaskProgressViewDidCancelButtonClick() {
    if (m_api->cancelTask(m_currentTaskId))
        m_popView->showProgress(this);
}

void FileMngVC::taskCancelAnswer(const platform::HttpRequest& request) {
    if (request.statusCode == 200)
        KivRazAvIvUIOps::showToastForKey("file_cancel_success");
}
