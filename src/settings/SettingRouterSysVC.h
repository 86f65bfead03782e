#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "settings/SettingRouterSysRules.h"

#include <QList>
#include <QPointer>

class Dialog;
class VuzAvuruzApi;

// One system action of the router (shut down, factory reset, restart, sleep
// or wake, format the disk): its picture, its explanation and one button that
// confirms and sends it. In remote mode a factory reset, a sleep or a wake
// waits, turn by turn, for the home page's status to show the new state; the
// wait goes on after the user leaves the screen.
class SettingRouterSysVC : public platform::ViewController,
                           public ConnectionDelegate,
                           public platform::AlertViewDelegate {
    Q_OBJECT
public:
    using Rules = SettingRouterSysRules;

    explicit SettingRouterSysVC(QObject* parent = nullptr);
    ~SettingRouterSysVC() override;

    void setTypeForSetting(int type) { typeForSetting = type; }
    int typeForSettingValue() const { return typeForSetting; }

    void layoutMainView();
    void onSettingButtonClick();
    void queryRouterStatus();
    void onSysSettingViewBackBtnClick();

    // The row laid out last; null before the first appearance or for an
    // unknown action code.
    const Rules::Row* laidOutRow() const { return m_row; }
    platform::Label* settingTitleLbl() const;
    platform::ImageView* contentImage() const { return contentImg; }
    platform::Button* button() const { return settingButton; }
    platform::View* panel(Rules::Panel which) const;
    QList<platform::Label*> panelLabels(Rules::Panel which) const;
    int statusRequestsMade() const { return queryRouterStatusCount; }
    bool isPolling() const { return m_polling; }
    VuzAvuruzApi* api() const { return m_api; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    void clickedButtonAtIndex(platform::AlertView* alert, int index) override;
    void didDismissWithButtonIndex(platform::AlertView* alert, int index) override;

protected:
    void loadView() override;

private:
    struct Prompt {
        Rules::Panel which;
        platform::View* view = nullptr;
        QList<platform::Label*> labels;
    };

    const Rules::Row* currentRow() const;
    // The labels the row's explanation sizes to their texts.
    QList<platform::Label*> sizedLabelsOf(const Rules::Row& row) const;
    // Stacks the shown panels and their labels under the picture.
    void arrangePanels();
    void finishSuccess(const Rules::Row& row);
    void startPoll(Rules::Action action);
    void schedulePollTurn();
    void endPoll(Rules::Turn end);

    int typeForSetting = -1;
    VuzAvuruzApi* m_api = nullptr;
    Dialog* popView = nullptr;
    int queryRouterStatusCount = 0;
    const Rules::Row* m_row = nullptr;
    // The action whose poll runs (the laid-out row decides each turn).
    Rules::Action m_pollAction = Rules::Action::Sleep;
    bool m_polling = false;

    QPointer<platform::View> m_root;
    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::ImageView> contentImg;
    QPointer<platform::Button> settingButton;
    QList<Prompt> m_prompts;
};
