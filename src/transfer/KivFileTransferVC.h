#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/ViewController.h"
#include "shell/widgets/CheckBoxView.h"
#include "shell/widgets/ConfirmDialogView.h"
#include "transfer/FileTransferCell.h"
#include "transfer/FileTransferFinishCell.h"
#include "transfer/FileTransferHeadView.h"
#include "transfer/KivFileDownloadRecord.h"
#include "transfer/KivFileUploadRecord.h"
#include "transfer/KivLocalFile.h"

#include <QList>
#include <QPointer>
#include <QTimer>

class VuzAvuruzApi;

// The transfer list: the signed-in account's uploads and downloads for the
// router and mode in use, on two pages side by side (uploads, downloads) that
// the tab buttons or a swipe switch between. Each page has a section of the
// transfers still to finish and one of the finished ones, each collapsible.
// The rows' check boxes mark transfers for deletion; their buttons pause,
// resume and retry. Openers set currentPage before the push.
//
// What it shows is the record store's four lists as they were at the table's
// last reload; the store's changed flags trigger reloads twice a second.
class KivFileTransferVC : public platform::ViewController,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate,
                          public FileTransferHeadViewDelegate,
                          public FileTransferCellDelegate,
                          public FileTransferFinishCellDelegate,
                          public ConfirmDialogViewDelegate {
    Q_OBJECT
    // Openers that hold the screen as a plain view controller set the page by name.
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage)
public:
    static constexpr int kRefreshMs = 500;
    static constexpr int kCheckCompleteMs = 60000;
    static constexpr double kTabBarHeight = 48.0;
    static constexpr double kBottomBarHeight = 45.0;
    static constexpr double kSectionHeaderHeight = 40.0;
    static constexpr double kPageAnimationSeconds = 0.3;
    static inline const QString kUploadCell = QStringLiteral("UploadCell");
    static inline const QString kUploadFinishCell = QStringLiteral("uploadfileDiskCell");
    static inline const QString kDownloadCell = QStringLiteral("DownloadCell");
    static inline const QString kDownloadFinishCell = QStringLiteral("downloadfileDiskCell");

    explicit KivFileTransferVC(QObject* parent = nullptr);
    ~KivFileTransferVC() override;

    // 0 uploads, 1 downloads; any other value opens the upload page.
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page) { m_currentPage = page; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- buttons ----
    void onFileTransferViewBackPress();
    void uploadButtonAction();
    void downloadButtonAction();
    void btnActionShow();
    void selectedAllButtonPress();
    void deleteItemButtonPress();

    // ---- data ----
    void refreshFileList();
    void progressDataSource();
    void refreshTable();
    void buildDataSource();
    void initScrollView();
    void createAllEmptyPagesForScrollView();
    void checkIsUploadFileComplete();
    // Puts the record back on its queue, waiting unless it runs or waits
    // already; any thread.
    static void startUpload(const KivFileUploadRecordPtr& record);
    static void startDownload(const KivFileDownloadRecordPtr& record);
    // startUpload for a record no task is working on.
    static void resumeUpload(const KivFileUploadRecordPtr& record);
    // Stops the transfer and keeps what it moved; main thread.
    static void pauseUpload(const KivFileUploadRecordPtr& record);
    static void pauseDownload(const KivFileDownloadRecordPtr& record);

    // ---- rows, headers and the confirmation ----
    void onFileTransferHeadViewArrowBtnClick(FileTransferHeadView* header) override;
    void selectedWithFileTransferCell(FileTransferCell* cell) override;
    void startAndStopButtonPressOnFileTransferCell(FileTransferCell* cell) override;
    void selectedWithCell(FileTransferFinishCell* cell) override;
    void checkBoxChecked(CheckBoxView* box);
    void confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog,
                                          int clickedButtonAtIndex) override;

    // ---- tables ----
    int numberOfSections(platform::TableView*) override { return 2; }
    int numberOfRows(platform::TableView* table, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView* table,
                                        const platform::IndexPath& indexPath) override;
    double heightForRow(platform::TableView* table, const platform::IndexPath& indexPath) override;
    double heightForHeader(platform::TableView*, int) override { return kSectionHeaderHeight; }
    double heightForFooter(platform::TableView*, int) override { return 0.1; }
    QWidget* viewForHeader(platform::TableView* table, int section) override;
    void didSelectRow(platform::TableView* table, const platform::IndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(platform::ScrollView* scrollView) override;

    // ---- state, for tests ----
    platform::TableView* uploadTableView() const { return m_uploadTableView; }
    platform::TableView* downloadTableView() const { return m_downloadTableView; }
    platform::ScrollView* nibScrollView() const { return m_nibScrollView; }
    FileTransferHeadView* uploadHeadView1() const { return m_uploadHeadView1; }
    FileTransferHeadView* uploadHeadView2() const { return m_uploadHeadView2; }
    FileTransferHeadView* downloadHeadView1() const { return m_downloadHeadView1; }
    FileTransferHeadView* downloadHeadView2() const { return m_downloadHeadView2; }
    platform::Button* uploadButton() const { return m_uploadButton; }
    platform::Button* downloadButton() const { return m_downloadButton; }
    platform::Label* uploadBtnLbl() const { return m_uploadBtnLbl; }
    platform::Label* downloadBtnLbl() const { return m_downloadBtnLbl; }
    platform::Button* selectAllButton() const { return m_selectAllButton; }
    platform::Button* deleteButton() const { return m_deleteButton; }
    platform::TitleBar* titleBar() const { return m_titleBar; }
    QString uploadTabImage() const { return m_uploadTabImage; }
    QString downloadTabImage() const { return m_downloadTabImage; }
    bool isDeleteSource() const { return m_isDeleteSource; }
    bool hasTimers() const { return m_queryProgerssTimer != nullptr; }
    int screenWidth() const { return m_screenWidth; }
    // The dialog shown now, if any.
    ConfirmDialogView* confirmDialog() const { return m_confirmDialog; }

protected:
    void loadView() override;

private:
    platform::TableView* tableOfPage() const;
    FileTransferHeadView* headerOf(const platform::TableView* table, int section) const;
    // The store's lists as the tables show them from now on.
    void takeLists();
    void showPageLook(int page);
    void stopTimers();
    void retireTable(QPointer<platform::TableView>& table);
    platform::TableView* makeTable(double x);
    void deleteMarked();

    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::TableView> m_uploadTableView;
    QPointer<platform::TableView> m_downloadTableView;
    QPointer<platform::ImageView> m_uploadImgView;
    QPointer<platform::ImageView> m_downloadImgView;
    QPointer<FileTransferHeadView> m_uploadHeadView1;
    QPointer<FileTransferHeadView> m_uploadHeadView2;
    QPointer<FileTransferHeadView> m_downloadHeadView1;
    QPointer<FileTransferHeadView> m_downloadHeadView2;
    // Keeps the headers while no table shows them.
    QPointer<QWidget> m_headerHolder;
    VuzAvuruzApi* m_api = nullptr;
    QPointer<QTimer> m_queryProgerssTimer;
    QPointer<QTimer> m_checkCompleteTimer;
    bool m_isDeleteSource = false;
    int m_screenWidth = 0;
    int m_currentPage = 0;
    QPointer<platform::Button> m_uploadButton;
    QPointer<platform::Button> m_downloadButton;
    QPointer<platform::Label> m_uploadBtnLbl;
    QPointer<platform::Label> m_downloadBtnLbl;
    QPointer<platform::Button> m_selectAllButton;
    QPointer<platform::Button> m_deleteButton;
    QPointer<platform::ScrollView> m_nibScrollView;
    QPointer<ConfirmDialogView> m_confirmDialog;
    QString m_uploadTabImage;
    QString m_downloadTabImage;
    bool m_observingActive = false;

    QList<KivFileUploadRecordPtr> m_uploading;
    QList<KivLocalFilePtr> m_finishUpload;
    QList<KivFileDownloadRecordPtr> m_downloading;
    QList<KivLocalFilePtr> m_finishDownload;
};
