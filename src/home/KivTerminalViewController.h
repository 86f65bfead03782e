#pragma once

#include "api/ConnectionDelegate.h"
#include "api/records/KivTerminalSetReq.h"
#include "api/records/KivTerminalStatusResp.h"
#include "home/KivTermiHeadView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TitleBar.h"
#include <QList>
#include <QPointer>
#include <QTimer>

class Dialog;
class VuzAvuruzApi;

// The connected devices: one collapsible section per device (the phone
// first, then by name), an access row of switches in the one open section,
// the detail page on a header tap and the block list behind a button. On the
// router's own network the list refreshes itself while it is on screen.
class KivTerminalViewController : public platform::ViewController,
                                  public ConnectionDelegate,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public HeadViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 6000;
    static constexpr double kRowHeight = 66.0;
    static constexpr double kRowHeightEnglish = 76.0;

    explicit KivTerminalViewController(QObject* parent = nullptr);
    ~KivTerminalViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // One guarded device list request (the refresh timer's tick).
    void getTerminalInfo();
    void handleSwitchEvent(platform::Switch* sender);
    void reset();
    void parseRespResult(const QString& text);
    void blackListClick();
    void onTerminalViewBackPress();

    void selectedWith(KivTermiHeadView* header) override;
    void onArrowBtnClick(KivTermiHeadView* header) override;

    int numberOfSections(platform::TableView*) override;
    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView*,
                                        const platform::IndexPath& indexPath) override;
    double heightForRow(platform::TableView*, const platform::IndexPath& indexPath) override;
    double heightForHeader(platform::TableView*, int section) override;
    double heightForFooter(platform::TableView*, int section) override;
    QWidget* viewForHeader(platform::TableView*, int section) override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    QPointer<platform::TableView> terminalTable;
    QPointer<platform::Button> blackListBtn;
    QPointer<platform::Label> terminalNullTxt;
    QList<KivTermiHeadView*> headViewArray;
    QList<KivTerminalStatusResp> terminalArray;
    int currentSection = -1;
    QString currentConfigTermiMac;
    QString can_blackList;
    bool isReqing = false;

    QTimer* queryTerminalTimer() const { return m_timer; }
    VuzAvuruzApi* api() const { return m_api; }
    Dialog* popView() const { return m_popView; }
    platform::TitleBar* titleBar() const { return m_titleBar; }
    // The access row's switch of the open section; null when none shows.
    platform::Switch* accessSwitch(int tag) const;

protected:
    void loadView() override;

private:
    void sendList(bool withOverlay);
    void rebuildHeaders();
    // The answer to a switch change was not taken: the switches show the records.
    void showRecords();

    QPointer<platform::TitleBar> m_titleBar;
    QPointer<QWidget> m_headerHolder;
    // The device each header was last filled from.
    QList<KivTerminalStatusResp> m_headerDevices;
    QPointer<QTimer> m_timer;
    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
    KivTerminalSetReq m_req;
};
