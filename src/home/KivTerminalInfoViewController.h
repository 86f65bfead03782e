#pragma once

#include "api/ConnectionDelegate.h"
#include "api/records/KivTerminalSetReq.h"
#include "api/records/KivTerminalStatusResp.h"
#include "home/KivTerminalInfoCellTableViewCell.h"
#include "home/KivTerminalRules.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include <QPointer>

class Dialog;
class VuzAvuruzApi;

// One connected device: its logo and name (which the user can change), then
// up to four sections (block switch, access switches, speed limits, read-only
// information) whose shape is fixed when the page loads. Opened by the device
// list with the tapped device's record; it sends nothing until the user acts.
class KivTerminalInfoViewController : public platform::ViewController,
                                      public ConnectionDelegate,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate,
                                      public platform::TextFieldDelegate,
                                      public platform::AlertViewDelegate,
                                      public TerminalInfoCellDelegate {
    Q_OBJECT
public:
    static constexpr int kOwnBlockAlertTag = 1000;
    static constexpr int kBlockSwitchTag = 1010;
    static constexpr double kRowHeight = 50.0;
    static constexpr double kHeaderHeight = 20.0;
    static constexpr double kFooterHeight = 0.5;
    // The head of the page between the title bar and the table.
    static constexpr double kHeadHeight = 80.0;

    explicit KivTerminalInfoViewController(QObject* parent = nullptr);
    ~KivTerminalInfoViewController() override;

    void setATerminal(const KivTerminalStatusResp& terminal) { aTerminal = terminal; }
    void setCan_blackList(bool can) { can_blackList = can; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void onTerminalInfoViewBackPress();
    void onInfoViewEditBtnClick();
    void onInfoViewSaveBtnClick();
    void handleSwitchEvent(platform::Switch* sender);
    void handleSetBlackSwitchEvent(platform::Switch* sender);
    void parseRespResult(const QString& text);

    void clickedButtonAtIndex(platform::AlertView* alert, int index) override;
    void terminalInfoCellDidEditBtnClick(KivTerminalInfoCellTableViewCell* cell) override;
    void terminalInfoCellDidSaveBtnClick(KivTerminalInfoCellTableViewCell* cell) override;
    bool textFieldShouldReturn(platform::TextField* field) override;

    int numberOfSections(platform::TableView*) override;
    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView*,
                                        const platform::IndexPath& indexPath) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    double heightForHeader(platform::TableView*, int) override;
    double heightForFooter(platform::TableView*, int) override;
    QWidget* viewForHeader(platform::TableView*, int section) override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    KivTerminalStatusResp aTerminal;
    bool can_blackList = false;
    KivTerminalRules::DetailShape shape;
    QPointer<platform::TableView> terminalInfoTable;
    QPointer<platform::ImageView> mineImg;
    QPointer<platform::ImageView> terminalIcon;
    QPointer<platform::Label> routerNaneLbl;
    QPointer<platform::View> inputBgImg;
    QPointer<platform::TextField> inputField;
    QPointer<platform::Button> editNameBtn;
    QPointer<platform::Button> saveNameBtn;

    VuzAvuruzApi* api() const { return m_api; }
    Dialog* popView() const { return m_popView; }
    platform::TitleBar* titleBar() const { return m_titleBar; }
    // The last "privilege" request sent.
    const KivTerminalSetReq& req() const { return m_req; }

protected:
    void loadView() override;

private:
    bool isOwnPhone() const;
    void sendPrivilege(const KivTerminalSetReq& req);
    void sendBlock();
    // A block that did not happen: the switch shows off again.
    void blockSwitchOff();
    void showRecord();
    void fillHead();

    QPointer<platform::TitleBar> m_titleBar;
    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
    KivTerminalSetReq m_req;
    // Programmatic scrolls for an editor keep its keyboard.
    bool m_keepEditing = false;
};
