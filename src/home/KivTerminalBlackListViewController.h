/*
 * Declares the page that lists blocked devices and is its own table source, table delegate, cell
 * delegate and request listener. The table asks it for rows taken from blackListArray, the cells'
 * buttons come back to recoveryTerminalBtn, and request results arrive in the connection
 * callbacks. Views are made in loadView and the request object and dialog in viewDidLoad, so the
 * pointers are null before those have run.
 */
#pragma once

#include "api/ConnectionDelegate.h"
#include "api/records/KivTerminalStatusResp.h"
#include "home/KivTerminalBlackListCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/TitleBar.h"
#include <QList>
#include <QPointer>

class Dialog;
class VuzAvuruzApi;

// The devices the router blocks, each with a restore button; the list is
// fetched when the page loads and again after each restore.
class KivTerminalBlackListViewController : public platform::ViewController,
                                           public ConnectionDelegate,
                                           public platform::TableViewDataSource,
                                           public platform::TableViewDelegate,
                                           public KivTerminalBlackListCellDelegate {
    Q_OBJECT
public:
    explicit KivTerminalBlackListViewController(QObject* parent = nullptr);
    ~KivTerminalBlackListViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void onTerminalBlackListViewBackPress();
    void recoveryTerminalBtn(KivTerminalBlackListCell* cell) override;

    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView*,
                                        const platform::IndexPath& indexPath) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    // A row does not react to a touch as a whole; its restore button is the way to act on it.
    bool shouldHighlightRow(platform::TableView*, const platform::IndexPath&) override {
        return false;
    }

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    // The QPointer members become null by themselves if the views are deleted before the page.
    QPointer<platform::TableView> blackListTableView;
    QPointer<platform::Label> blacklistNullTxt;
    // The last list received. Replacing it must be followed by reloadData, since the row count and
    // the cells are read from it.
    QList<KivTerminalStatusResp> blackListArray;

    VuzAvuruzApi* api() const { return m_api; }
    Dialog* popView() const { return m_popView; }
    platform::TitleBar* titleBar() const { return m_titleBar; }

protected:
    void loadView() override;

private:
    void fetch();

    QPointer<platform::TitleBar> m_titleBar;
    VuzAvuruzApi* m_api = nullptr;
    Dialog* m_popView = nullptr;
};
