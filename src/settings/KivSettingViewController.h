#pragma once

#include "api/ConnectionDelegate.h"
#include "api/records/KivAppGradeResp.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "settings/KivSettingMenuRules.h"

#include <QPointer>
#include <optional>

class VuzAvuruzApi;

// The settings menu: the router's settings as a grouped list, most rows
// behind the feature gate; it also clears the download cache, signs the user
// out, shows the unread-feedback count, switches the indicator lamp and checks
// for a newer phone application.
//
// Two kinds live side by side: the side panel (made once with
// isFromMainViewController set, kept by the side-menu container for the whole
// process) and pushed menus (made fresh by the home and tools pages, gone when
// popped). Each has its own client, rows, unread count and update record.
//
// Hooks for the screens its rows open: every row's screen comes from the
// shell's ScreenFactory (the about screen excepted, which lives here), so a
// screen that lands later is registered there and the menu needs no change.
class KivSettingViewController : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public ConnectionDelegate {
    Q_OBJECT
public:
    // Alert tags.
    static constexpr int kAlertClearCache = 1000;
    static constexpr int kAlertLogOut = 1001;
    static constexpr int kAlertOptionalUpdate = 1002;
    static constexpr int kAlertCompulsoryUpdate = 1003;
    // Geometry, per point of the main screen's width.
    static constexpr double kRowHeightPerWidth = 0.142;
    static constexpr double kPanelInsetPer320 = 45.0;
    static constexpr double kSectionHeaderHeight = 20.0;
    static constexpr double kSectionFooterHeight = 0.5;

    explicit KivSettingViewController(QObject* parent = nullptr);
    ~KivSettingViewController() override;

    // Set by the creator before the view loads: the side panel's layout.
    void setIsFromMainViewController(bool fromMain) { isFromMainViewController = fromMain; }
    bool getIsFromMainViewController() const { return isFromMainViewController; }

    const std::optional<KivAppGradeResp>& appGradeInfo() const { return m_appGradeInfo; }
    void setAppGradeInfo(const std::optional<KivAppGradeResp>& grade) { m_appGradeInfo = grade; }

    // Rebuilds the rows from the router's WAN flag.
    void setViewData();
    const QList<QStringList>& sections() const { return m_sections; }
    // The feature gate: true lets the caller go on; otherwise it has already
    // opened the login, system-action or binding screen, or told the user.
    bool checkTokenSleepBindReachableOk();

    // A newer application is in the store.
    bool needUpAppVer() const;
    // Shows the optional or compulsory update alert when an update exists.
    void upgradeDialog();

    // Actions of the footer, the title bar and the lamp buttons.
    void logoutButtonClick();
    void onBackClick();
    void onOpenCloseBtnPress(int senderTag);

    // The unread-feedback count of the last readable answer; null when none.
    QString noReadFeedBack() const { return m_noReadFeedBack; }
    platform::TableView* settingTable() const { return m_settingTable; }
    platform::View* footerView() const { return m_footerView; }
    platform::Button* logoutButton() const { return m_logoutBtn; }
    platform::TitleBar* titleBar() const { return m_titleBar; }
    VuzAvuruzApi* api() const { return m_api; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- table ----
    int numberOfSections(platform::TableView*) override;
    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView* table,
                                        const platform::IndexPath& indexPath) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    double heightForHeader(platform::TableView*, int section) override;
    double heightForFooter(platform::TableView*, int section) override;
    void didSelectRow(platform::TableView* table, const platform::IndexPath& indexPath) override;

    // ---- ConnectionDelegate ----
    void connectionSucessed(const platform::HttpRequest& request) override;

protected:
    void loadView() override;

private:
    void select(const QString& key);
    // Opens what a gate step that stops the user leads to, or tells him.
    void stopAtGate(KivSettingMenuRules::Action action);
    void openRowScreen(const QString& key);
    void clearCacheRow();
    void logOut();
    void alertClicked(int tag, int index);
    // Opens the application's page in the store, then the pushed menu leaves.
    void goToStore(bool showAgain);
    void showAlert(int tag, const QString& title, const QString& message, const QString& cancel,
                   const QStringList& others);
    void handleLampAnswer(const platform::HttpRequest& request);
    void handleUnreadAnswer(const platform::HttpRequest& request);
    void handleStoreAnswer(const platform::HttpRequest& request);
    void handleVersionFile(const platform::HttpRequest& request);

    bool isFromMainViewController = false;
    QPointer<platform::TableView> m_settingTable;
    QPointer<platform::View> m_footerView;
    QPointer<platform::Button> m_logoutBtn;
    QPointer<platform::TitleBar> m_titleBar;
    VuzAvuruzApi* m_api = nullptr;
    QString m_noReadFeedBack;
    double marginLeftConstraints = 0;
    QList<QStringList> m_sections;
    std::optional<KivAppGradeResp> m_appGradeInfo;
};
