/*
 * Ties the three pages of internet settings to the router API. The controller implements the
 * delegate interfaces for requests, text fields and scrolling, so answers, edits and swipes all
 * arrive at this one object. Router answers enter as a map in parseRespResult, while applyAnswer
 * works on a Rules::Answer; m_loaded and netType hold the state that the getters report. The
 * pager, selector, fields and buttons are held through QPointer and may be null. Q_OBJECT needs
 * the QObject-derived base first, so platform::ViewController has to stay ahead of the delegate
 * interfaces.
 */
#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "settings/SettingInternetRules.h"
#include "shell/widgets/CheckBoxView.h"

#include <QList>
#include <QPointer>

// Forward declarations are enough here because both types appear only as pointers. Code that calls
// into them or deletes them needs their full headers.
class Dialog;
class VuzAvuruzApi;

// How the router reaches the internet: PPPoE dial-up, dynamic IP or a static
// address, one page each in a horizontal pager. The router's current settings
// fill all three pages; each page saves its own type.
class SettingInternetVC : public platform::ViewController,
                          public ConnectionDelegate,
                          public platform::TextFieldDelegate,
                          public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    using Rules = SettingInternetRules;

    // Durations are fractions of a second held as double. Qt timers and animations count in whole
    // milliseconds, so 0.3 has to become 300 there; passing it unscaled to an int would cut it to
    // 0.
    static constexpr double kPageSeconds = 0.3;
    static constexpr double kSaveButtonSeconds = 0.1;
    static constexpr double kMoveSeconds = 0.5;

    explicit SettingInternetVC(QObject* parent = nullptr);
    ~SettingInternetVC() override;

    // Actions.
    void daikuanBtnClick();
    void dongtaiIpBtnClick();
    void jingtaiIpBtnClick();
    void daikuanShowPwdBtnClick();
    void onInternetSettingToBack();
    void dialConnectBtnClick();
    void dynamicIpSaveBtnClick();
    void staticIpSaveClick();
    // The box comes as an argument because the controller holds two of them, daikuanCheckBox and
    // dongtaiCheckBox, and the handler has to tell them apart.
    void checkBoxSelect(CheckBoxView* box);

    // Page states.
    void allOff();
    void daikuanViewStatus();
    void dongtaiIpViewStatus();
    void jingtaiIPViewStatus();

    void parseRespResult(const QVariantMap& answer);
    // Moves the pages' frame to y (animated) and keeps y as their top margin.
    void moveScrollContentView(double y);
    // A touch outside the fields: the keyboard closes, the pages go back.
    void touchesBegan();

    // ---- what tests read ----
    int getNetType() const { return netType; }
    // Returns a reference to the member, so it shows later changes and must not outlive the
    // controller. Copy it to compare the state before and after an answer.
    const Rules::Loaded& loaded() const { return m_loaded; }
    // This flag and its DHCP counterpart are handed on as text, not as bool, so callers have to
    // compare strings.
    QString dnsIsDefine() const { return m_loaded.dns_is_define; }
    QString dnsIsDefineDhcp() const { return m_loaded.dns_is_define_dhcp; }
    double getOriginY() const { return originY; }
    double scrollMarginTop() const { return scrollViewMarginTop; }
    double daikuanMargin() const { return daikuanMarginTop; }
    double dongtaiMargin() const { return dongtaiMarginTop; }
    platform::ScrollView* pager() const { return ScrollContentView; }
    platform::TitleBar* titleBar() const { return m_titleBar; }
    CheckBoxView* pppoeCheckBox() const { return daikuanCheckBox; }
    CheckBoxView* dynamicCheckBox() const { return dongtaiCheckBox; }
    platform::View* pppoeDnsArea() const { return daikuanDnsView; }
    platform::View* dynamicDnsArea() const { return dongtaiDnsView; }
    platform::Button* pppoeSaveButton() const { return daikuanSaveBtn; }
    platform::Button* dynamicSaveButton() const { return dongtaiSaveBtn; }
    platform::Button* staticSaveButton() const { return jingtaiSaveBtn; }
    platform::Button* showPasswordButton() const { return daikuanShowPwdBtn; }
    // Page selector: PPPoE, dynamic IP, static IP.
    QList<platform::ImageView*> pageImages() const;
    // The list holds plain pointers. Unlike the QPointer members, they don't turn null when a
    // widget is destroyed, so ask again instead of keeping the list.
    QList<platform::Button*> pageButtons() const;
    QList<platform::Label*> pageLabels() const;
    // The page images' names as last set.
    QStringList pageImageNames() const { return m_imageNames; }
    // The eleven fields in the order of Rules::Field.
    QList<platform::TextField*> fields() const;
    // The eleven fields split into four for PPPoE, two for dynamic IP and five for static IP. A
    // new one must take the same place in Rules::Field and in fields(), or an index taken from the
    // enum picks the wrong field.
    platform::TextField* field(Rules::Field which) const;
    VuzAvuruzApi* api() const { return m_api; }
    // Null as long as no dialog has been assigned, so check it before use.
    Dialog* progress() const { return popView; }

    static QColor selectedLabelColor();
    static QColor labelColor();

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // The spelling has to match ConnectionDelegate: with override, renaming it here alone stops
    // the build.
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    void scrollViewDidScroll(platform::ScrollView* scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView* scrollView) override;

    void textFieldDidBeginEditing(platform::TextField* textField) override;
    bool textFieldShouldReturn(platform::TextField* textField) override;
    // The edit arrives as a range plus its replacement, so a check on the resulting text has to
    // combine both with the field's text.
    bool shouldChangeCharacters(platform::TextField* textField, platform::TextRange range,
                                const QString& replacement) override;

protected:
    void loadView() override;

private:
    void liftAboveKeyboard(platform::TextField* textField);
    void buildSelector(QWidget* root, double top, double width);
    void buildPppoePage(QWidget* page, double width);
    void buildDynamicPage(QWidget* page, double width);
    void buildStaticPage(QWidget* page, double width);
    void applyAnswer(const Rules::Answer& read);
    void applyPageState(Rules::Page page);
    void showPage(Rules::Page page);
    void resignAllFields();
    void doStaticIpSetting();
    void setSubnetMask(platform::TextField* maskField, const QString& ip);
    // Needs the mask as well as the address, so the mask must be known before the gateway can be
    // worked out.
    void setDefaultGateway(platform::TextField* gatewayField, const QString& ip,
                           const QString& mask);
    void afterSaveAnswer(const platform::HttpRequest& request, const char* successKey);

    double layoutConstraintForTop = 0;
    double scrollViewMarginTop = 0;
    double daikuanMarginTop = 0;
    double dongtaiMarginTop = 0;
    double originY = 0;
    // Starts as kOther, so getNetType() has a defined value even before a router answer is
    // applied.
    int netType = Rules::kOther;
    Rules::Loaded m_loaded;

    // A Qt parent deletes its child widgets; QPointer then resets to null instead of dangling.
    // Test these members before use wherever a call can come before the view is built or after it
    // is gone.
    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::ScrollView> ScrollContentView;
    QPointer<platform::View> daikuanDnsView;
    QPointer<platform::View> daikuanDnsCheckView;
    QPointer<platform::View> dongtaiDnsCheckView;
    QPointer<platform::View> dongtaiDnsView;
    QPointer<platform::Button> daikuanSaveBtn;
    QPointer<platform::Button> dongtaiSaveBtn;
    QPointer<platform::Button> jingtaiSaveBtn;
    QPointer<platform::ImageView> daikuanImgView;
    QPointer<platform::ImageView> dongtaiIpImgView;
    QPointer<platform::ImageView> jingtaiIpImgView;
    QPointer<platform::Button> daikuanBtn;
    QPointer<platform::Button> dongtaiIpBtn;
    QPointer<platform::Button> jingtaiIpBtn;
    QPointer<platform::Label> daikuanLbl;
    QPointer<platform::Label> dongtaiLbl;
    QPointer<platform::Label> jingtaiLbl;
    QPointer<platform::TextField> daikuanAccountField;
    QPointer<platform::TextField> daiKuanPwdField;
    QPointer<platform::TextField> daikuanDns;
    QPointer<platform::TextField> daikuanDns_b;
    QPointer<platform::Button> daikuanShowPwdBtn;
    QPointer<platform::TextField> dongtaiDns;
    QPointer<platform::TextField> dongtaiDns_b;
    QPointer<platform::TextField> jingtaiIpAddressField;
    QPointer<platform::TextField> jingtaiIpYanMaField;
    QPointer<platform::TextField> jingtaiIpWangGuanField;
    QPointer<platform::TextField> jingtaiIpDnsField;
    QPointer<platform::TextField> jingtaiIpDns_b;
    QPointer<CheckBoxView> daikuanCheckBox;
    QPointer<CheckBoxView> dongtaiCheckBox;
    // A raw pointer, unlike the widgets above: it isn't cleared when the dialog is destroyed, so
    // whoever ends the dialog has to reset it. The same holds for m_api.
    Dialog* popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
    QStringList m_imageNames;
};
