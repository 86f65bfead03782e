/*
 * Holds one installed app's record and the requests that change it together in a single page
 * controller. The table takes its rows and cells from it, edit cells and buttons report presses to
 * it, and the outcome of a request comes back through the ConnectionDelegate overrides. An answer
 * arrives later than the press that caused it, so m_sentUploadLimit and m_sentLimit carry what was
 * asked across that gap. The set of rows depends on the app, which is why the record has to be in
 * place before the view is built.
 */
#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "routerapps/AppDetailEditCell.h"
#include "routerapps/AppDetailInfoVC.h"
#include "routerapps/AppDetailRules.h"
#include "routerapps/AppStoreLists.h"

#include <QPointer>

// Only pointers and references to these types appear here, so declaring them is enough. Code that
// creates, deletes or calls into one has to include its full header.
class Dialog;
class KivAppControlReq;
class PartnerAppCheck;
class VuzAvuruzApi;

// Managing one app installed on the router: its automatic upgrade, its upload
// and download limits, its speeds and run figures, the upgrade, the uninstall,
// its details and the partner app. Each change is one "app_control" request;
// what the router accepted is written into the record the page was given.
// Whoever opens it sets appInfo and callBack before its view loads.
class AppDetailMagVC : public platform::ViewController,
                       public ConnectionDelegate,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate,
                       public AppDetailInfoVCDelegate,
                       public AppDetailEditCellDelegate {
    Q_OBJECT
public:
    static constexpr double kUninstallSpace = 65.0;

    explicit AppDetailMagVC(QObject* parent = nullptr);
    ~AppDetailMagVC() override;

    AppStoreLists::App appInfo;
    // May stay null, in which case nobody is told. It is a plain pointer that does not notice when
    // its target dies, so the object behind it has to outlive the page or be taken out first.
    AppDetailInfoVCDelegate* callBack = nullptr;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void onBackPress();
    void onFastUpgradePress();
    void onUninstallPress();
    void onDetailInfoPress();
    void installAndStart();
    void switchBtnAutoUpgradeEvent();
    void uploadLimitAction();
    void downloadLimitAction();
    void checkIsInstalled();

    void onDetailInfoVCInstallBtnPress() override;
    // One handler serves each edit cell that has this page as its delegate, so the cell argument
    // is what tells the rows apart.
    void AppDetailEditCellDidEditBtnClick(AppDetailEditCell* cell) override;
    void AppDetailEditCellDidSaveBtnClick(AppDetailEditCell* cell) override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    int numberOfRows(platform::TableView* table, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView* table,
                                        const platform::IndexPath& indexPath) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    void scrollViewDidScroll(platform::ScrollView* scrollView) override;

    const QList<AppDetailRules::MagRow>& rows() const { return m_rows; }
    // Null until the widget has been made, and null again once it is destroyed; this holds for the
    // other widget accessors below too.
    platform::TableView* infoTableView() const { return m_infoTableView; }
    platform::TextField* uploadEdit() const { return m_uploadEdit; }
    platform::TextField* downloadEdit() const { return m_downloadEdit; }
    platform::Switch* autoUpgradeSwitch() const { return m_switch; }
    platform::Label* appNameLbl() const { return m_appNameLbl; }
    platform::Label* appVersionCodeLbl() const { return m_appVersionCodeLbl; }
    platform::ImageView* appIconImg() const { return m_appIconImg; }
    platform::ImageView* appNewVerImg() const { return m_appNewVerImg; }
    platform::Button* fastInstallBtn() const { return m_fastInstallBtn; }
    platform::Button* uninstallBtn() const { return m_uninstallBtn; }
    platform::Button* detailBtn() const { return m_detailBtn; }
    platform::Button* mobileAppInstallBtn() const { return m_mobileAppInstallBtn; }
    double tableViewBottomConstraints() const { return m_tableViewBottomConstraints; }
    QString control() const { return m_control; }
    bool isCheckingPartnerApp() const;
    VuzAvuruzApi* api() const { return m_api; }

protected:
    void loadView() override;

private:
    void buildHeader();
    void layoutTable();
    void send(const KivAppControlReq& req);
    void showRecordedSwitch();
    void limitAction(bool upload);
    void leave();

    // QPointer, because Qt can delete a widget together with its parent while the controller lives
    // on. The member then turns null instead of dangling, so test it before use in code that runs
    // late, such as an answer handler.
    QPointer<platform::TableView> m_infoTableView;
    QPointer<platform::ImageView> m_appIconImg;
    QPointer<platform::ImageView> m_appNewVerImg;
    QPointer<platform::Label> m_appNameLbl;
    QPointer<platform::Label> m_appVersionLbl;
    QPointer<platform::Label> m_appVersionCodeLbl;
    QPointer<platform::View> m_fastInstallBg;
    QPointer<platform::Button> m_fastInstallBtn;
    QPointer<platform::Button> m_uninstallBtn;
    QPointer<platform::Button> m_mobileAppInstallBtn;
    QPointer<platform::Button> m_detailBtn;
    QPointer<platform::View> m_detailBtnBottomLine;
    QPointer<platform::Switch> m_switch;
    double m_tableViewBottomConstraints = 0;
    QPointer<platform::TextField> m_uploadEdit;
    QPointer<platform::TextField> m_downloadEdit;
    // Unlike the QPointers above, this does not reset itself when the object is deleted; whatever
    // ends the dialog's life has to clear it as well.
    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
    QString m_control;
    // The limit the last limit request carried: only that one is written
    // into the record when the router takes it.
    bool m_sentUploadLimit = false;
    // Kept apart from the text field, which the user can go on editing. If 500 was sent and the
    // field reads 800 when the answer comes, 500 is what the router took.
    QString m_sentLimit;
    PartnerAppCheck* m_timerCheckPartnerApp = nullptr;
    // Gives a table row number its meaning, which differs between apps: row 0 is AutoUpgrade when
    // the record has an autoinstall value, but Uptime when it has none and the app has no internet
    // access. Reload the table after changing the list, or the rows on screen and the entries here
    // no longer match.
    QList<AppDetailRules::MagRow> m_rows;
};
