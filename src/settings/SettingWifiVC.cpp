/*
 * Lets the user rename the router's Wi-Fi and set its password, starting from the values the
 * router reports. loadView builds the rows; viewDidLoad places them, closes the fields and asks
 * for the current settings. The answer arrives in connectionSucessed, and parseRespResult fills
 * the names, keeps the values in m_old and opens the fields. From then on each edit passes through
 * shouldChangeCharacters, which keeps the 5 GHz name and the save button in step. Saving checks
 * both texts, compares them with m_old and sends a request whose answer returns through the same
 * callbacks.
 */
#include "settings/SettingWifiVC.h"

#include "accounts/KivAccountForm.h"
#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/SettingScreenKit.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

#include <utility>

namespace {

// Used twice: between the title bar and the settings area, and below the save button to the area's
// end.
constexpr double kAreaGap = 15.0;
constexpr double kRowHeight = settingkit::kFormRowHeight;
constexpr double kCaptionInset = settingkit::kFormInset;
constexpr double kCaptionWidth = 88.0;
constexpr double kEyeSize = 28.0;
constexpr double kButtonInset = 20.0;
constexpr double kButtonGap = 30.0;
constexpr double kButtonHeight = 44.0;

// A field filling its row after the caption, rightRoom short of the end.
platform::TextField* makeField(QWidget* row, double width, double rightRoom) {
    // The field starts 6 past the caption column, so 94 past the inset. Its width is what remains
    // of the row after that start and rightRoom.
    const double left = kCaptionInset + kCaptionWidth + 6;
    platform::TextField* field = settingkit::makeFormField(row, left, width - left - rightRoom);
    field->setKeyboardType(platform::TextField::KeyboardType::ASCII);
    return field;
}

} // namespace

SettingWifiVC::SettingWifiVC(QObject* parent)
    : ViewController(parent) {}

SettingWifiVC::~SettingWifiVC() = default;

// Rows are placed here as if there were a 5 GHz band. The save button and the settings area get
// their frames in viewDidLoad, once the band setting has been read.
void SettingWifiVC::loadView() {
    platform::TitleBar* bar = nullptr;
    platform::View* root = settingkit::makeRoot(this, platform::localized("settings_wifi_title"),
                                                &bar, [this] { onWiFiSettingToBack(); });
    m_titleBar = bar;
    const double width = platform::frame(root).width();
    // The area's resting top. shiftSettingArea counts its offsets from here, so it must be set
    // before the area is placed or moved.
    m_areaTop = platform::TitleBar::kHeight + kAreaGap;
    new platform::TapGestureRecognizer(
        root, [root](platform::GestureRecognizer*) { platform::endEditing(root); });

    m_settingArea = new platform::View(root);
    // The clear buttons sit inside their fields' right ends.
    const double eyeRoom = kEyeSize + 16;
    // eyeRoom comes to 44, so the password field ends at width - 44.
    const double clearRoom = 4;

    settingSubView = settingkit::makeFormRow(
        m_settingArea, 0, width, platform::localized("settings_wifi_name_24g"), kCaptionWidth);
    routerNameField24g = makeField(settingSubView, width, clearRoom);
    routerNameField24g->setPlaceholderText(platform::localized("settings_wifi_name_placeholder"));
    KivAccountForm::fitToPlaceholder(routerNameField24g);

    view_5g = settingkit::makeFormRow(m_settingArea, kRowHeight, width,
                                      platform::localized("settings_wifi_name_5g"), kCaptionWidth);
    routerNameField5g = makeField(view_5g, width, clearRoom);
    routerNameField5g->setTextColor(platform::theme::faintTextColor());

    view_pwd =
        settingkit::makeFormRow(m_settingArea, 2 * kRowHeight, width,
                                platform::localized("settings_wifi_password"), kCaptionWidth);
    pwdField = makeField(view_pwd, width, eyeRoom);
    pwdField->setPlaceholderText(platform::localized("settings_wifi_password_placeholder"));
    KivAccountForm::fitToPlaceholder(pwdField);
    showPwd = new platform::Button(platform::Button::Type::Custom, view_pwd);
    showPwd->setBackgroundImage(platform::imageNamed(QStringLiteral("eye_off")));
    // The button spans width - 40 to width - 12, which leaves 4 between it and the password field.
    // Changing kEyeSize moves both, since eyeRoom is derived from it too.
    platform::setFrame(
        showPwd, QRectF(width - kEyeSize - 12, (kRowHeight - kEyeSize) / 2, kEyeSize, kEyeSize));
    connect(showPwd, &platform::Button::clicked, this, [this] { showPwdBtnPress(); });

    saveBtn = new platform::Button(m_settingArea);
    saveBtn->setTitle(platform::localized("settings_wifi_save"));
    saveBtn->setTitleFont(platform::systemFont(17));
    saveBtn->setTitleColor(Qt::white);
    saveBtn->setBackgroundColor(platform::theme::barColor());
    saveBtn->setBackgroundColor(platform::theme::separatorColor(), platform::Button::Disabled);
    saveBtn->setCornerRadius(6);
    connect(saveBtn, &platform::Button::clicked, this, [this] { onWIFiSettingViewSaveBtnClick(); });

    for (platform::TextField* field :
         {routerNameField24g.get(), routerNameField5g.get(), pwdField.get()})
        field->setDelegate(this);
    setView(root);
}

void SettingWifiVC::viewDidLoad() {
    const double width = platform::frame(view()).width();
    // Without a 5 GHz band its row goes and the rows below move up.
    const bool has5g = Env::sharedEnv().getBoolForKey(SettingsKeys::kHas5g);
    platform::setHidden(view_5g, !has5g);
    // The password row takes the third slot with a 5 GHz band and the second without. The button
    // and the area's height are computed from this value, so they follow it.
    const double pwdTop = has5g ? 2 * kRowHeight : kRowHeight;
    platform::setFrame(view_pwd, QRectF(0, pwdTop, width, kRowHeight));
    const double buttonTop = pwdTop + kRowHeight + kButtonGap;
    // The inset applies on both sides: on a width of 320 the button runs from 20 to 300.
    platform::setFrame(saveBtn,
                       QRectF(kButtonInset, buttonTop, width - 2 * kButtonInset, kButtonHeight));
    platform::setFrame(m_settingArea,
                       QRectF(0, m_areaTop, width, buttonTop + kButtonHeight + kAreaGap));

    routerNameField5g->setReadOnly(true);
    pwdField->setSecureTextEntry(true);
    // Editable once the router's values are shown.
    routerNameField24g->setReadOnly(true);
    pwdField->setReadOnly(true);
    saveBtn->setEnabled(false);

    // The dialog and the callback have to be in place before loadWifiInfo, which shows progress on
    // popView and whose answer comes back to this object.
    popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    loadWifiInfo();
}

// m_appeared is still false on the first showing, so the exchange yields false and no second
// request is made. Leaving the screen cancels a pending load, so coming back before the values
// were shown starts a new one here.
void SettingWifiVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // A load that failed is asked again whenever the screen shows again: the
    // fields stay closed until the router's values are in. (The first showing
    // follows the load of viewDidLoad.)
    if (std::exchange(m_appeared, true) && !m_routerValuesShown)
        loadWifiInfo();
}

void SettingWifiVC::loadWifiInfo() {
    // The same question can travel under a local or a relayed tag. Both are counted, so repeated
    // taps on a closed field don't pile up requests.
    if (!m_api || m_api->requestCountWithTag(RequestTag::kWiFiInfo.local) +
                          m_api->requestCountWithTag(RequestTag::kWiFiInfo.relayed) >
                      0)
        return;
    if (m_api->getWiFiInfo())
        popView->showProgress(this);
}

bool SettingWifiVC::textFieldShouldBeginEditing(platform::TextField* field) {
    (void)field;
    // A touch on a field that is still closed asks the router again.
    if (!m_routerValuesShown) {
        loadWifiInfo();
        return false;
    }
    return true;
}

void SettingWifiVC::viewDidAppear(bool animated) {
    (void)animated;
    if (m_clearButtonsAttached)
        return;
    // The screen can appear many times; without this flag each return would put another set of
    // buttons on the fields.
    m_clearButtonsAttached = true;
    auto* name = new JovDeleteButton(routerNameField24g, settingSubView);
    name->setDelegate(this);
    auto* password = new JovDeleteButton(pwdField, view_pwd);
    password->setDelegate(this);
    // Keeps clear of the eye button.
    platform::setOrigin(password,
                        QPointF(platform::frame(pwdField).right() - JovDeleteButton::kWidth,
                                platform::frame(password).top()));
    // Gets no delegate, unlike the other two. Its field is read-only and is emptied by
    // OnDeleteBtnClick when the 2.4 GHz name is cleared.
    auto* derived = new JovDeleteButton(routerNameField5g, view_5g);
    m_clearButtons = {name, password, derived};
}

// Gives null before the first viewDidAppear, for a field without a button, and for a button that
// has since been destroyed.
JovDeleteButton* SettingWifiVC::clearButtonOf(platform::TextField* field) const {
    for (const QPointer<JovDeleteButton>& button : m_clearButtons)
        if (button && button->textField() == field)
            return button;
    return nullptr;
}

// Covers loads and saves on both routes, so a save still waiting for its answer is cancelled as
// well.
void SettingWifiVC::viewWillDisappear(bool animated) {
    (void)animated;
    if (!m_api)
        return;
    for (int tag : {RequestTag::kWiFiInfo.local, RequestTag::kWiFiConfig.local,
                    RequestTag::kWiFiInfo.relayed, RequestTag::kWiFiConfig.relayed})
        m_api->cancelRequestWithTag(tag);
}

bool SettingWifiVC::checkWiFiName(const QString& name) {
    return settingkit::toastRejection(KivWiFiRules::nameRejection(name));
}

bool SettingWifiVC::checkWiFiPwd(const QString& password) {
    return settingkit::toastRejection(KivWiFiRules::passwordRejection(password));
}

void SettingWifiVC::updateSaveButton(const QString& name24g, const QString& password) {
    saveBtn->setEnabled(KivWiFiRules::saveEnabled(name24g, password));
}

bool SettingWifiVC::shouldChangeCharacters(platform::TextField* field, platform::TextRange range,
                                           const QString& replacement) {
    // The field still holds its old text during this call, so the result is worked out in advance.
    // Typing "1" at the end of "home" gives "home1" here while field->text() is still "home"; the
    // 5 GHz name and the save button must use the former.
    const QString after = platform::applyEdit(field->text(), range, replacement);
    if (field == routerNameField24g) {
        routerNameField5g->setText(KivWiFiRules::name5gFor(after));
        updateSaveButton(after, pwdField->text());
        return true;
    }
    if (field == pwdField) {
        // Judged on the text computed above, before applyMaskedEdit is given the field, so the
        // edit is counted once whatever that call does to the text. Its result is handed back as
        // the answer to the field.
        updateSaveButton(routerNameField24g->text(), after);
        return KivAccountForm::applyMaskedEdit(field, range, replacement);
    }
    return true;
}

// Reads the texts from the fields themselves, so it relies on the button having emptied its field
// before this call. The 5 GHz name is cleared outright, not derived from an empty name.
void SettingWifiVC::OnDeleteBtnClick(platform::TextField* textField) {
    if (textField == routerNameField24g)
        routerNameField5g->setText(QString());
    updateSaveButton(routerNameField24g->text(), pwdField->text());
}

bool SettingWifiVC::isShortScreen() const {
    // The limit is inclusive: a height of 480 counts as short, 568 does not.
    return platform::mainScreenSize().height() <= kShortScreenHeight;
}

// The offset is measured from the resting position, not the current one, so repeated calls don't
// add up: -98 puts the top at m_areaTop - 98, and 0 brings it back to m_areaTop.
void SettingWifiVC::shiftSettingArea(double offset) {
    m_settingOffset = offset;
    QRectF f = platform::frame(m_settingArea);
    f.moveTop(m_areaTop + offset);
    platform::animateFrame(m_settingArea, f, kShiftSeconds);
    // The bar returns at once while the area is still sliding down, so it is raised to stay in
    // front.
    platform::setHidden(m_titleBar, offset != 0.0);
    if (offset == 0.0)
        m_titleBar->raise();
}

void SettingWifiVC::textFieldDidBeginEditing(platform::TextField* field) {
    if (field == pwdField && isShortScreen())
        shiftSettingArea(kShortScreenShift);
}

void SettingWifiVC::textFieldDidEndEditing(platform::TextField* field) {
    if (field == pwdField && isShortScreen())
        shiftSettingArea(0.0);
}

bool SettingWifiVC::textFieldShouldReturn(platform::TextField* field) {
    field->resignFirstResponder();
    return true;
}

void SettingWifiVC::showPwdBtnPress() {
    KivAccountForm::toggleMask(pwdField, showPwd);
}

void SettingWifiVC::onWiFiSettingToBack() {
    settingkit::popWithoutAnimation(this);
}

void SettingWifiVC::onWIFiSettingViewSaveBtnClick() {
    // Ends editing before the texts are read and before any toast or progress is shown.
    platform::endEditing(view());
    const QString name = routerNameField24g->text();
    const QString password = pwdField->text();
    // A rejected name stops the test here, so the user is told about one problem at a time, the
    // name first.
    if (checkWiFiName(name) || checkWiFiPwd(password))
        return;
    // Compares all three values with those the router reported. Retyping the current password
    // under the same name sends nothing and only shows a toast.
    if (KivWiFiRules::isUnchanged(m_old, name, routerNameField5g->text(), password)) {
        KivRazAvIvUIOps::showToastForKey("prompt_wifi_info_no_change");
        return;
    }
    doRazAvIvSetting();
}

void SettingWifiVC::doRazAvIvSetting() {
    // Built from the 2.4 GHz name and the password alone; the text of the 5 GHz field is not
    // passed on.
    const KivWiFiSettingReq req =
        KivWiFiRules::settingRequest(routerNameField24g->text(), pwdField->text());
    if (m_api->wifiConfigWith(req))
        popView->showProgress(this);
}

// The password goes into m_old but not into its field, so the user has to type one. Save stays
// disabled until an edit or a clear has updateSaveButton judge the texts. The 5 GHz field stays
// read-only, as its text is derived.
void SettingWifiVC::parseRespResult(const QString& answer) {
    m_routerValuesShown = true;
    m_old = KivWiFiRules::parseInfo(answer);
    routerNameField24g->setText(m_old.name24g);
    routerNameField5g->setText(m_old.name5g);
    routerNameField24g->setReadOnly(false);
    pwdField->setReadOnly(false);
    saveBtn->setEnabled(false);
}

void SettingWifiVC::connectionSucessed(const platform::HttpRequest& request) {
    WELOG("responese string is %1", WeLog::maskAnswer(request.responseString()));
    // Errors are sorted out before the tag is looked at, so a failed load never reaches
    // parseRespResult and the fields stay closed.
    if (XolUtils::handleResponseError(request, true)) {
        popView->hideProgress();
        return;
    }
    switch (request.tag) {
    case RequestTag::kWiFiInfo.local:
    case RequestTag::kWiFiInfo.relayed: {
        popView->hideProgress();
        // An empty answer leaves m_routerValuesShown false, so the next touch on a field or the
        // next showing asks again.
        const QString answer = XolUtils::handleResponseString(request);
        if (!answer.isEmpty())
            parseRespResult(answer);
        break;
    }
    case RequestTag::kWiFiConfig.local:
    case RequestTag::kWiFiConfig.relayed:
        popView->hideProgress();
        if (request.statusCode == 200)
            KivRazAvIvUIOps::showToastForKey("response_wifi_set_success");
        break;
    default:
        break;
    }
}

// Loads and saves end alike here. The fields are left untouched, so after a failed save the typed
// texts are still there for another try.
void SettingWifiVC::connectionFailed(const platform::HttpRequest& request) {
    (void)request;
    popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void SettingWifiVC::networkNotAvailable() {
    // popView is null until viewDidLoad has created it.
    if (popView)
        popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}
