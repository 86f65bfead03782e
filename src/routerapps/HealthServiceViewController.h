#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "routerapps/HealthServiceSleepTableCell.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

class Dialog;
class QTimer;
class VuzAvuruzApi;

namespace platform {
class Button;
class ImageView;
class Label;
class ScrollView;
class Switch;
class View;
} // namespace platform

// Wi-Fi health: two pages side by side. On the sleep page (left) the user
// switches the router's Wi-Fi sleep schedule on or off and manages its
// periods; on the mode page (right) he chooses the Wi-Fi signal mode, drawn as
// a wave of rings. The screen reads everything again each time it comes on
// screen, which is how it learns what the editor changed.
class HealthServiceViewController : public platform::ViewController,
                                    public ConnectionDelegate,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public platform::AlertViewDelegate,
                                    public HealthSleepClickDelegate {
    Q_OBJECT
public:
    static constexpr int kModeAlertTag = 1010;
    // A hand-paged offset beyond this rests on the mode page.
    static constexpr double kModePageOffset = 300.0;
    static constexpr double kTabBarHeight = 56.0;
    static constexpr double kBarHeight = 50.0;

    explicit HealthServiceViewController(QObject* parent = nullptr);
    ~HealthServiceViewController() override;

    // ---- state ----
    VuzAvuruzApi* api = nullptr;
    Dialog* popView = nullptr;
    QVariantList sleepList;
    bool isDeleteMode = false;
    bool isCurrWifiNotSleep = false;
    int iAskHealthModel = 0;
    int modeIndex = -1;
    int modeStep = 0;
    QPointer<QTimer> timer;

    // ---- views ----
    QPointer<platform::ScrollView> containerScrollView;
    QPointer<platform::View> wifiContainerView;
    QPointer<platform::View> sleepContainerView;
    QPointer<platform::Button> wifiTabBtn;
    QPointer<platform::Button> sleepTabBtn;
    QPointer<platform::ImageView> wifiImgView;
    QPointer<platform::Label> wifiLbl;
    QPointer<platform::ImageView> sleepImgView;
    QPointer<platform::Label> sleepLbl;
    QPointer<platform::View> heanthModeView;
    QPointer<platform::Label> modeNameLbl;
    // The mode choices and their marks: health, standard, through-wall.
    QList<QPointer<platform::Button>> modeBtns;
    QList<QPointer<platform::Button>> radioBtns;
    QPointer<platform::ImageView> circleIcon;
    QPointer<platform::ImageView> circleWifiIcon;
    QList<QPointer<platform::ImageView>> circleBottoms;
    QPointer<platform::Switch> sleepEnableSwitch;
    QPointer<platform::Label> sleepNoteLbl;
    QPointer<platform::TableView> sleepTable;
    QPointer<platform::View> sleepActionBar;
    QPointer<platform::View> sleepAddBar;
    QPointer<platform::Button> cancelBtn;
    double sleepLblHeight = 0;

    // ---- actions ----
    void onSleepBtnPress();
    void onWifiBtnPress();
    void handleSwipeGestureToWifi();
    void handleSwipeGestureToSleep();
    void onBtnModel1Press() { askSelectRadioBtn(1); }
    void onBtnModel2Press() { askSelectRadioBtn(0); }
    void onBtnModel3Press() { askSelectRadioBtn(2); }
    void sleepEnableSwitchChanged();
    void onAddSleepBtnPress();
    void onDeleteSleepBtnPress();
    void onCancelBtnPress();
    void onViewBackPress();

    void sleepModelButtonAction();
    void wifiModelButtonAction();
    void sleepModelButtonScroll();
    void wifiModelButtonScroll();
    void timerFire();
    void askSelectRadioBtn(int mode);
    void selectRadioBtn(int mode);
    void parseRespResult(const QString& text);
    void setEnableSleep();

    // ---- platform callbacks ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void scrollViewDidEndDecelerating(platform::ScrollView* scrollView) override;
    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView* table,
                                        const platform::IndexPath& indexPath) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    bool shouldHighlightRow(platform::TableView*, const platform::IndexPath&) override {
        return false;
    }
    void clickedButtonAtIndex(platform::AlertView* alert, int index) override;
    void gotoEditWithEntity(const std::shared_ptr<HealthSleepEntity>& entity) override;
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

protected:
    void loadView() override;

private:
    platform::View* buildSleepPage(double width, double height);
    platform::View* buildModePage(double width, double height);
    // Reads the schedule and mode again, under the overlay when sent.
    void readHealthInfo();
    // "health_mode_set" for a mode or for the master switch: the two share
    // their tags, so the request carries what it set.
    bool sendHealthSet(const QVariantMap& body, const QString& kind);
    void showRouterSleepSwitch();
    void showRouterState(const platform::HttpRequest& request);

    // The sleep schedule's master switch as the router last had it.
    bool m_routerEnablesSleep = false;
};
