#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "routerapps/AppDetailInfoVC.h"
#include "routerapps/AppMagCells.h"
#include "routerapps/AppStoreLists.h"

#include <QPointer>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QTimer>

class Dialog;
class VuzAvuruzApi;

// The router app store: the apps installed on the router (page 0) beside the
// cloud catalogue's apps not installed yet (page 1), in a horizontal pager.
// The installed list is asked for each time the screen comes on screen, and
// every 30 s on the local network; each installed-list answer is followed by
// the catalogue, which is merged into it. Installed rows start and stop their
// app. Installing and upgrading run here under a cover, polled every 2 s
// until the router reports the app installed.
class AppMagViewController : public platform::ViewController,
                             public ConnectionDelegate,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public AppMagInstalledCellDelegate,
                             public AppMagCloudCellDelegate,
                             public AppDetailInfoVCDelegate {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 30000;
    static constexpr int kInstallPollMs = 2000;
    static constexpr int kListAfterInstallMs = 1000;
    static constexpr double kTabHeight = 44.0;

    explicit AppMagViewController(QObject* parent = nullptr);
    ~AppMagViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getAppListInfo();
    void timerUpdateStatus();
    void installedAppButtonAction();
    void cloudAppButtonAction();
    void btnActionShow();
    void onAppMagViewBackPress();

    // ConnectionDelegate
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    // Rows
    void stopBtnClickOnAppInfoCell(AppMagInstalledCell* cell) override;
    void installBtnClickOnAppInfoCell(AppMagCloudCell* cell) override;

    // Installation and upgrade
    void onDetailInfoVCInstallBtnPress() override;
    void queryAppSetupProgress();
    void onCancelDownloadAppPress();
    void onCancelInstallBtnPress();

    // Table (both pages)
    int numberOfRows(platform::TableView* table, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView* table,
                                        const platform::IndexPath& indexPath) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    void didSelectRow(platform::TableView* table, const platform::IndexPath& indexPath) override;

    // Paging scroll view
    void scrollViewDidScroll(platform::ScrollView* scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView* scrollView) override;

    const AppStoreLists& lists() const { return m_lists; }
    int currentPage() const { return m_currentPage; }
    bool isUpdatingStatus() const { return m_isUpdatingStatus; }
    bool hasRefreshTimer() const { return m_timer != nullptr; }
    AppStoreLists::App currentInstallingApp() const { return m_currentInstallingApp; }
    platform::TableView* installedAppTableView() const { return m_installedAppTableView; }
    platform::TableView* cloudAppTableView() const { return m_cloudAppTableView; }
    platform::ScrollView* nibScrollView() const { return m_nibScrollView; }
    platform::Label* appIsNull() const { return m_appIsNull; }
    platform::Button* installedAppButton() const { return m_installedAppButton; }
    platform::Button* cloudAppButton() const { return m_cloudAppButton; }
    VuzAvuruzApi* api() const { return m_api; }
    platform::View* installingCoverView() const { return m_installingCoverView; }
    platform::Label* installingLbl() const { return m_installingLbl; }
    platform::Button* cancelAppDownlBtn() const { return m_cancelAppDownlBtn; }
    platform::Button* cancelInstallBtn() const { return m_cancelInstallBtn; }
    bool isInstalling() const;
    bool hasProgressTimer() const { return m_queryInstallTimer != nullptr; }
    // The progress timer itself, so that a test can tell a reused one from a new one.
    const QTimer* progressTimer() const { return m_queryInstallTimer; }

protected:
    void loadView() override;

private:
    void initScrollView();
    void createAllEmptyPagesForScrollView();
    void showHideNoAppTips();
    void applyTabLook(int page);
    void reloadTables();
    // A row's logo: the cached one, else null after asking the cloud for it.
    QImage logoFor(const KivAppListResp& app);
    void installedAnswer(const platform::HttpRequest& request);
    void catalogueAnswer(const platform::HttpRequest& request);
    void controlAnswer(const platform::HttpRequest& request);
    void logoAnswer(const platform::HttpRequest& request);
    void downloadAnswer(const platform::HttpRequest& request);
    void progressAnswer(const platform::HttpRequest& request);
    void setInstallingCover(bool shown);
    void setDownloadCancelShown(bool shown);
    void stopProgressTimer();
    platform::TableView* makeTable(double x);

    AppStoreLists m_lists;
    QPointer<platform::TableView> m_installedAppTableView;
    QPointer<platform::TableView> m_cloudAppTableView;
    int m_currentPage = 0;
    QPointer<platform::ImageView> m_installedAppImgView;
    QPointer<platform::ImageView> m_cloudImgView;
    QPointer<platform::View> m_installingCoverView;
    QPointer<platform::Label> m_installingLbl;
    QPointer<platform::Button> m_cancelAppDownlBtn;
    QPointer<platform::Button> m_cancelInstallBtn;
    AppStoreLists::App m_currentInstallingApp;
    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
    QString m_opsTypeString;
    bool m_isUpdatingStatus = false;
    QPointer<QTimer> m_queryInstallTimer;
    QPointer<QTimer> m_timer;
    QPointer<platform::Label> m_appIsNull;
    int m_screenWidth = 0;
    QString m_appControl;
    QPointer<platform::Button> m_installedAppButton;
    QPointer<platform::Button> m_cloudAppButton;
    QPointer<platform::ScrollView> m_nibScrollView;
};
