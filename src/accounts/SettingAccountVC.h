#pragma once

#include "accounts/BindUserTableCell.h"
#include "accounts/KivBoundUsers.h"
#include "api/ConnectionDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

class Dialog;
class VuzAvuruzApi;

// The cloud accounts bound to the router, each of which the signed-in user
// may unbind after a confirmation. The administrator asks the router, a cloud
// user the cloud. A cloud user who unbinds himself also forgets the bound
// router and takes the account's related router in its place.
class SettingAccountVC : public platform::ViewController,
                         public ConnectionDelegate,
                         public platform::TableViewDataSource,
                         public platform::TableViewDelegate,
                         public platform::AlertViewDelegate,
                         public BindUserTableCellDelegate {
    Q_OBJECT
public:
    static constexpr int kReloadDelayMs = 1000;

    explicit SettingAccountVC(QObject* parent = nullptr);
    ~SettingAccountVC() override;

    double layoutConstraintForTop = 0;
    QPointer<platform::Label> aRouterNameLbl;
    QPointer<platform::Button> bindUserBtn;
    QPointer<platform::TableView> userTableView;
    QList<KivBoundUsers::Entry> userListArray;

    Dialog* popView() const { return m_popView; }
    VuzAvuruzApi* api() const { return m_api; }

    void onBindAccountClick();
    void onSettingCloudAccountToBack();
    // Asks for the list again, without the overlay.
    void updateUserList();
    void parseResultDic(const QString& answerText);

    void bindButtonPress(BindUserTableCell* cell) override;
    void clickedButtonAtIndex(platform::AlertView* alert, int index) override;

    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView*,
                                        const platform::IndexPath& indexPath) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    bool shouldHighlightRow(platform::TableView*, const platform::IndexPath&) override {
        return false;
    }

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    void portraitAnswer(const platform::HttpRequest& request);
    void cloudUnbindAnswer(const platform::HttpRequest& request);
    void routerListAnswer(const platform::HttpRequest& request);
    void networkError(bool portrait);

    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
    KivBoundUsers::PortraitAsks m_portraitAsks;
    // A portrait request is being sent (a refusal for want of network is its).
    bool m_askingPortrait = false;
};
