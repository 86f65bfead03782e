#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "shell/widgets/KivTaskProgressView.h"

#include <QPointer>

class Dialog;
class VuzAvuruzApi;

// The router's firmware: its version, whether a newer one exists with its
// change log, and the upgrade. The router fetches the firmware itself; the
// screen starts the download, follows it on an overlay and, at 100 percent,
// has the router install it. The overlay is the only record of a running
// download: the poll goes on while it exists, also after the user left.
class SettingUpGradeVC : public platform::ViewController,
                         public ConnectionDelegate,
                         public platform::AlertViewDelegate,
                         public KivTaskProgressViewDelegate {
    Q_OBJECT
public:
    static constexpr int kConfirmTag = 1001;
    // The download overlay's view tag.
    static constexpr int kProgressViewTag = 10009;
    static constexpr int kProgressIntervalMs = 2000;

    explicit SettingUpGradeVC(QObject* parent = nullptr);
    ~SettingUpGradeVC() override;

    void refreshVersionStatus();
    void upGardeButtonClick();
    void openLogView();
    void closeLogView();
    void onUpGrageViewBackTo();
    void onTaskProgressQuery();

    bool isNeedUp() const { return m_isNeedUp; }
    bool isFirstGetInfo() const { return m_isFirstGetInfo; }
    // The download overlay while a download runs; null otherwise.
    KivTaskProgressView* progressView() const;
    platform::Label* currentVersionLabel() const { return currVerLbl; }
    platform::Label* newestVersionLabel() const { return moreNewVerLbl; }
    platform::ImageView* arrow() const { return turnRightImg; }
    platform::Button* button() const { return upgradeBtn; }
    platform::View* changeLogPanel() const { return logView; }
    platform::TextView* changeLog() const { return logTxt; }
    VuzAvuruzApi* api() const { return m_api; }
    Dialog* progressOverlay() const { return popView; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    void clickedButtonAtIndex(platform::AlertView* alert, int index) override;
    void didDismissWithButtonIndex(platform::AlertView* alert, int index) override;
    void onTaskProgressViewDidCancelButtonClick() override;

protected:
    void loadView() override;

private:
    void infoAnswer(const platform::HttpRequest& request);
    void downloadAnswer(const platform::HttpRequest& request);
    void progressAnswer(const platform::HttpRequest& request);
    void removeProgressView();
    void setInstalling(bool on);

    VuzAvuruzApi* m_api = nullptr;
    Dialog* popView = nullptr;
    bool m_isNeedUp = false;
    bool m_isFirstGetInfo = false;
    // "upgrade" is in flight: the screen is held until its answer.
    bool m_installing = false;

    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::Label> currVerLbl;
    QPointer<platform::Label> moreNewVerLbl;
    QPointer<platform::Label> newVersionTxtLbl;
    QPointer<platform::View> turnRightLayout;
    QPointer<platform::View> logView;
    QPointer<platform::TextView> logTxt;
    QPointer<platform::ImageView> turnRightImg;
    QPointer<platform::Button> upgradeBtn;
};
