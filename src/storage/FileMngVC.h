#pragma once

#include "api/ConnectionDelegate.h"
#include "api/FileListAnswer.h"
#include "api/records/KivFileListResp.h"
#include "core/RequestTag.h"
#include "platform/media/MediaPlayer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "shell/widgets/KivTaskProgressView.h"
#include "storage/FileListCell.h"
#include "storage/FileListPaging.h"
#include "storage/FileMngVCDelegate.h"
#include "storage/FilePasteRules.h"
#include "storage/KivFileHandleView.h"
#include "storage/KivFileUploadSelectViewDelegate.h"
#include "storage/KivNewRenameFileView.h"
#include "transfer/KivDownloadFileItem.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <optional>

class Dialog;
class KivDownloadMainHop;
class VuzAvuruzApi;

// The folder browser of one partition of the router's disks: one router
// folder at a time, listed in pages of 500 entries on the local network or
// through the cloud relay, with the path bar above the list. Entering a
// folder or tapping a level of the path bar changes the folder in place.
// Openers set the folder (setFpathString) before the push.
class FileMngVC : public platform::ViewController,
                  public ConnectionDelegate,
                  public platform::TableViewDataSource,
                  public platform::TableViewDelegate,
                  public FileListCellDelegate,
                  public KivFileHandleViewDelegate,
                  public KivNewRenameFileViewDelegate,
                  public platform::AlertViewDelegate,
                  public KivTaskProgressViewDelegate,
                  public KivFileUploadSelectViewDelegate,
                  public FileMngVCDelegate {
    Q_OBJECT
public:
    // Every request of the screen's client, in the order leaving cancels them.
    static constexpr qint64 kCancelledOnLeave[] = {
        RequestTag::kFileList.local,     RequestTag::kThumbnailList,
        RequestTag::kStreamUrl.local,    RequestTag::kFileList.relayed,
        RequestTag::kCopy.local,         RequestTag::kCopy.relayed,
        RequestTag::kMkdir.local,        RequestTag::kMkdir.relayed,
        RequestTag::kRename.local,       RequestTag::kRename.relayed,
        RequestTag::kMove.local,         RequestTag::kMove.relayed,
        RequestTag::kDelete.local,       RequestTag::kDelete.relayed,
        RequestTag::kTaskProgress.local, RequestTag::kTaskProgress.relayed,
        RequestTag::kTaskCancel.local,   RequestTag::kTaskCancel.relayed};
    // The server-side task overlay's view tag.
    static constexpr int kTaskProgressViewTag = 10009;
    static inline const QString kUploadFinishNotification =
        QStringLiteral("NotificationFileUploadFinishRefresh");
    // The delays before the folder is listed again after an upload finished.
    static constexpr int kUploadReloadRemoteMs = 5000;
    static constexpr int kUploadReloadLocalMs = 1000;
    // How long the footer says that nothing more follows.
    static constexpr int kNoMoreTextMs = 600;
    static constexpr double kBottomBarHeight = 45.0;
    // The transfer indicators: ten moves down and up by this much, each over
    // kBobMoveMs after kBobWaitMs; the upload one starts kUploadBobDelayMs
    // after a picker reports.
    static constexpr int kBobRounds = 10;
    static constexpr double kBobLength = 15.0;
    static constexpr int kBobMoveMs = 500;
    static constexpr int kBobWaitMs = 10;
    static constexpr int kUploadBobDelayMs = 500;
    // The folder is listed again this long after a task ended.
    static constexpr int kTaskEndReloadMs = 1000;
    // The transfer list's pages.
    static constexpr int kUploadPage = 0;
    static constexpr int kDownloadPage = 1;

    explicit FileMngVC(QObject* parent = nullptr);
    ~FileMngVC() override;

    QString fpathString() const { return m_fpathString; }
    void setFpathString(const QString& path) { m_fpathString = path; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- listing ----
    // Lists the folder from its first page, after dropping a listing still
    // outstanding: whatever it asked for, the answer must be of this folder.
    void loadFirstNetData();
    void loadMoreNetData();
    void loadNetData(bool showProgress);
    // Applies one listing answer; nothing happens without one.
    void parseFileListRespData(const std::optional<QJsonObject>& answer);
    void setupFileListTableRefresh();
    void footerRereshing();
    void initFooterPullToRefreshText();
    void onReceiveFileUploadFinishRefresh();

    // ---- buttons ----
    void onRefreshBtnClick();
    void onFileListViewBackPress();
    void onTransportListClick();
    // Nothing selected: a new folder is asked for; with a selection: the
    // action pop-up for one or several entries.
    void onAddDirButtonClick();
    void fileUploadAndDownloadBtnClick();
    // true: new folder and upload; false: more and download.
    void isAddBtnAndUpBtnAppear(bool addAndUpload);
    void cancelSelectStatus();

    // ---- selection, transfers and indicators ----
    void setSelectAllText(const QString& text);
    void allSelectedButtonPress();
    void KivFileUploadSelectViewPhotoDidSelect() override;
    void KivFileUploadSelectViewVideoDidSelect() override;
    void KivFileUploadSelectViewOtherDidSelect() override;
    void onFileUploadAnimation() override;
    void downloadStatusAnimation();
    void uploadStatusAnimation();
    void downloadStatusButtonClick();
    void uploadloadStatusButtonClick();

    // ---- new folder, rename, copy, move, paste, delete, attributes ----
    // True when the name breaks a rule; its message is shown then.
    bool fileNameLimit(const QString& name, qint64 isDir);
    void DidCreateFolderPathName(const QString& name) override;
    void DidRenameFilePathName(const QString& name, qint64 isDir) override;
    void KivFileHandleViewCopyFileDidSelect() override;
    void KivFileHandleViewRenameFileDidSelect() override;
    void KivFileHandleViewMoveFileDidSelect() override;
    void KivFileHandleViewDeleteFileDidSelect() override;
    void KivFileHandleViewAttFileDidSelect() override;
    void onFileListViewCopyButtonPress();
    void onFileListViewCancelCopyBtnPress();
    // The delete confirmation's answer: 1 deletes, 0 keeps.
    void clickedButtonAtIndex(platform::AlertView* alertView, int index) override;

    // ---- server-side tasks ----
    void onTaskProgressQuery(const QString& taskType);
    void onTaskProgressViewDidCancelButtonClick() override;

    // ---- path bar ----
    void layoutFileDirToolBar(const QStringList& segments);
    void onFileDirButtonClick(platform::Button* button);
    void onLineButtonClick();

    // ---- ConnectionDelegate ----
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    // ---- table ----
    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView*, const platform::IndexPath&) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    void didSelectRow(platform::TableView*, const platform::IndexPath&) override;

    // ---- rows, pop-up and name dialog ----
    void selectedWithCell(FileListCell* cell) override;
    void fileCellPress(FileListCell* cell) override;
    void DidCancelRenameFile() override;
    void DidCancelCreateFile() override;

    // ---- opening entries ----
    // The main-thread halves of the document fetch's two results.
    void fileDidFinish(const QString& localPath);
    void fileDidFail(const QString& routerPath);
    // The one view-only document fetch, kept until the next or the browser's end.
    const KivDownloadFileItemPtr& dloadItem() const { return m_dloadItem; }
    // The last player presented, kept until the next stream replaces it.
    platform::MediaPlayer* movieVC() const { return m_movieVC; }

    // ---- state, for the screen's owners and tests ----
    const QList<KivFileListResp>& fileListArray() const { return m_fileListArray; }
    QList<KivFileListResp>& fileListArray() { return m_fileListArray; }
    QList<KivFileListResp>& selectedFileArray() { return m_selectedFileArray; }
    const QList<KivFileListResp>& photoArray() const { return m_photoArray; }
    const FileListPaging& paging() const { return m_paging; }
    bool isLoading() const { return m_isLoading; }
    int opsType() const { return m_opsType; }
    VuzAvuruzApi* api() const { return m_api; }
    Dialog* popView() const { return m_popView; }
    platform::TableView* fileListTable() const { return m_fileListTable; }
    platform::View* emptyView() const { return m_emptyView; }
    platform::ScrollView* scrollBarView() const { return m_scrollBarView; }
    platform::Button* lineBtn() const { return m_lineBtn; }
    platform::Button* refreshButton() const { return m_refreshButton; }
    platform::RefreshControl* footer() const { return m_footer; }
    platform::View* downloadAddView() const { return m_downloadAddView; }
    platform::View* fileCopyView() const { return m_fileCopyView; }
    platform::Button* addButton() const { return m_fileAddBtn; }
    platform::Button* upDownButton() const { return m_fileUpDownBtn; }
    platform::View* allSelectedView() const { return m_allSelectedView; }
    platform::Label* allSelectedLbl() const { return m_allSelectedLbl; }
    double allSelectLblWidth() const { return m_allSelectLblWidth; }
    platform::Button* allSelectedButton() const { return m_allSelectedBtn; }
    platform::Button* pasteButton() const { return m_pasteBtn; }
    platform::Button* cancelPasteButton() const { return m_cancelPasteBtn; }
    platform::Button* downloadStatusBtn() const { return m_downloadStatusBtn; }
    platform::Button* uploadStatusBtn() const { return m_uploadStatusBtn; }
    platform::Button* transportListButton() const { return m_transportListBtn; }
    QVariant currentTaskId() const { return m_currentTaskId; }
    qint64 queryTaskProgressCount() const { return m_queryTaskProgressCount; }
    // The task overlay while it shows.
    KivTaskProgressView* taskProgressView();
    // The width of the path bar's background image.
    double layoutConstraintForScrollBarBgImg() const { return m_scrollBarBgWidth; }

protected:
    void loadView() override;

private:
    void buildPathBar(QWidget* root, double top);
    void buildBottomBars(QWidget* root);
    void buildEmptyView(QWidget* root, const QRectF& area);
    void endLoading();
    void setRefreshEnabled();
    void showListBars();
    void clearPathBar();
    void listAnswer(const platform::HttpRequest& request, const XolUtils::OpenedAnswer& opened);

    // Answers the later operations of the browser read: thumbnails, stream
    // addresses, new folder, rename and the server-side tasks.
    void thumbnailListAnswer(const platform::HttpRequest& request);
    void streamUrlAnswer(const platform::HttpRequest& request);
    void createFolderAnswer(const platform::HttpRequest& request);
    void renameAnswer(const platform::HttpRequest& request);
    void taskStartedAnswer(const platform::HttpRequest& request);
    void taskProgressAnswer(const platform::HttpRequest& request);
    void taskCancelAnswer(const platform::HttpRequest& request);
    // The thumbnails a listed page asks for.
    void requestThumbnails(const QList<KivFileListResp>& pageEntries);
    void buildOpsViews(QWidget* root);
    void applySelectionFaces();
    void copyOrMoveChosen(FilePasteRules::Kind kind);
    void openTransferList(int page);
    void bob(platform::Button* indicator, int& generation);
    void bobStep(platform::Button* indicator, int generation, int move, QRectF home);
    int bobGeneration(const platform::Button* indicator) const;
    void openPicker(int kind);
    void openEntry(const KivFileListResp& entry);
    void openPicture(const KivFileListResp& entry);
    void openDocument(const KivFileListResp& entry);
    void stopDocumentFetch();

    QString m_fpathString;
    QList<KivFileListResp> m_fileListArray;
    QList<KivFileListResp> m_selectedFileArray;
    QStringList m_thumbImgPathArray;
    QList<KivFileListResp> m_photoArray;
    FileListPaging m_paging;
    bool m_isLoading = false;
    // A listing was dropped when the screen left: the next appearance lists again.
    bool m_reloadOnAppear = false;
    int m_opsType = 0;
    qint64 m_queryTaskProgressCount = 0;
    // Kept as the router gave it (text or number) and sent back unchanged.
    QVariant m_currentTaskId;
    // Each task start begins a new progress loop; an older one stops.
    int m_taskLoopGeneration = 0;
    int m_downloadBobGeneration = 0;
    int m_uploadBobGeneration = 0;
    double m_allSelectLblWidth = 0;
    double m_scrollBarBgWidth = 0;

    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::Button> m_refreshButton;
    QPointer<platform::TableView> m_fileListTable;
    QPointer<platform::RefreshControl> m_footer;
    QPointer<platform::ScrollView> m_scrollBarView;
    QPointer<platform::ImageView> m_scrollBarBgImg;
    QPointer<platform::View> m_leadDivider;
    QPointer<platform::Button> m_lineBtn;
    QPointer<platform::View> m_allSelectedView;
    QPointer<platform::View> m_downloadAddView;
    QPointer<platform::Button> m_fileAddBtn;
    QPointer<platform::Button> m_fileUpDownBtn;
    QPointer<platform::View> m_fileCopyView;
    QPointer<platform::View> m_emptyView;
    QPointer<platform::Label> m_allSelectedLbl;
    QPointer<platform::Button> m_allSelectedBtn;
    QPointer<platform::Button> m_pasteBtn;
    QPointer<platform::Button> m_cancelPasteBtn;
    QPointer<platform::Button> m_downloadStatusBtn;
    QPointer<platform::Button> m_uploadStatusBtn;
    QPointer<platform::Button> m_transportListBtn;

    KivDownloadFileItemPtr m_dloadItem;
    std::shared_ptr<KivDownloadMainHop> m_dloadHop;
    QPointer<platform::MediaPlayer> m_movieVC;
};
