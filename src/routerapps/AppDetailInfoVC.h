#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "routerapps/AppStoreLists.h"

#include <QPointer>
#include <array>

class Dialog;
class PartnerAppCheck;
class VuzAvuruzApi;

// Told when the user asks for an app's installation or upgrade; the store
// screen runs it.
class AppDetailInfoVCDelegate {
public:
    virtual ~AppDetailInfoVCDelegate() = default;
    virtual void onDetailInfoVCInstallBtnPress() = 0;
};

// One router app's details: name, icon, rating, version, size, developer,
// summary and description. A catalogue app offers its installation; an
// installed one its upgrade when the catalogue has a newer version, its
// uninstall when the router allows it, and for the two partner apps the way
// to the partner's web page or phone app.
class AppDetailInfoVC : public platform::ViewController, public ConnectionDelegate {
    Q_OBJECT
public:
    explicit AppDetailInfoVC(QObject* parent = nullptr);
    ~AppDetailInfoVC() override;

    AppStoreLists::App appInfo;
    AppDetailInfoVCDelegate* callBack = nullptr;
    bool isFromInstalled = false;

    void viewDidLoad() override;

    void onBackPress();
    void onInstallBtnPress();
    void onUninstallPress();
    void installAndStart();
    void checkIsInstalled();

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    platform::Label* appNameLbl() const { return m_appNameLbl; }
    platform::Label* appVersionLbl() const { return m_appVersionLbl; }
    platform::Label* appSizeLbl() const { return m_appSizeLbl; }
    platform::Label* developerLbl() const { return m_developerLbl; }
    platform::TextView* summaryTextView() const { return m_summaryTextView; }
    platform::TextView* descTextView() const { return m_descTextView; }
    platform::Button* installBtn() const { return m_installBtn; }
    platform::Button* upgradeBtn() const { return m_upgradeBtn; }
    platform::Button* uninstallBtn() const { return m_uninstallBtn; }
    platform::Button* mobileAppInstallBtn() const { return m_mobileAppInstallBtn; }
    platform::ImageView* appIconImg() const { return m_appIconImg; }
    platform::ImageView* appNewVerImg() const { return m_appNewVerImg; }
    double summaryTextHeight() const { return m_summaryTextHeight; }
    double descTextBottomConstain() const { return m_descTextBottomConstain; }
    // Which stars show the lit picture.
    std::array<bool, 5> starsLit() const { return m_lit; }
    bool isCheckingPartnerApp() const;
    VuzAvuruzApi* api() const { return m_api; }

protected:
    void loadView() override;

private:
    void fill();
    void adjustLabelsWidth();
    void layoutTexts();
    void leave();

    QPointer<platform::ImageView> m_appIconImg;
    QPointer<platform::ImageView> m_appNewVerImg;
    QPointer<platform::Label> m_appNameLbl;
    QPointer<platform::TextView> m_summaryTextView;
    QPointer<platform::TextView> m_descTextView;
    QPointer<platform::Label> m_summaryTitleLbl;
    QPointer<platform::Label> m_descTitleLbl;
    QPointer<platform::Button> m_installBtn;
    QPointer<platform::Button> m_upgradeBtn;
    QPointer<platform::Button> m_uninstallBtn;
    QPointer<platform::Button> m_mobileAppInstallBtn;
    std::array<platform::ImageView*, 5> m_stars{};
    std::array<bool, 5> m_lit{};
    QPointer<platform::Label> m_appVersionTitleLbl;
    QPointer<platform::Label> m_appVersionLbl;
    QPointer<platform::Label> m_appSizeTitleLbl;
    QPointer<platform::Label> m_appSizeLbl;
    QPointer<platform::Label> m_developerTitleLbl;
    QPointer<platform::Label> m_developerLbl;
    double m_summaryTextHeight = 0;
    double m_descTextBottomConstain = 10;
    PartnerAppCheck* m_timerCheckPartnerApp = nullptr;
    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
};
