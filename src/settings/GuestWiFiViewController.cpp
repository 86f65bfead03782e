/*
 * Builds the guest Wi-Fi form, fills it from the router and sends the user's changes back, leaving
 * checks, request body and answer parsing to GuestWiFiRules. viewDidLoad asks for the current
 * settings; the answer arrives in connectionSucessed and reaches the widgets through showInfo.
 * OnSaveBtn sends the second request, whose answer comes back to the same callback, is judged
 * there and closes the screen after a delay. The protection choice is shared state: m_cryptType,
 * the radios, the password row and the position of the rows below must agree, so taps and answers
 * both go through setCryptTypeStatus.
 */
#include "settings/GuestWiFiViewController.h"

#include "accounts/KivAccountForm.h"
#include "api/VuzAvuruzApi.h"
#include "core/RequestTag.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/GuestWiFiRules.h"
#include "settings/SettingScreenKit.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

namespace {

// Row height and inset come from settingkit so that widgets placed here line up with the rows
// makeFormRow builds. A changed row height moves the name row, but not the choice and password
// rows, whose tops are fixed numbers (122 and 172).
constexpr double kRowHeight = settingkit::kFormRowHeight;
constexpr double kInset = settingkit::kFormInset;
constexpr double kCaptionWidth = 100.0;
constexpr double kRadioSize = 20.0;
constexpr double kEyeSize = 28.0;
constexpr double kButtonInset = 20.0;
constexpr double kButtonHeight = 44.0;

QImage radio(bool on) {
    return platform::imageNamed(on ? QStringLiteral("personal_radio_btn_on.png")
                                   : QStringLiteral("personal_radio_btn_off.png"));
}

} // namespace

GuestWiFiViewController::GuestWiFiViewController(QObject* parent)
    : ViewController(parent) {}

GuestWiFiViewController::~GuestWiFiViewController() = default;

// Builds the widgets without asking the router anything; viewDidLoad relies on the fields made
// here. The password row and m_lowerRows are separate views, so that one can be hidden and the
// other moved without laying out the form again.
void GuestWiFiViewController::loadView() {
    platform::View* root = settingkit::makeRoot(this, platform::localized("screen_guest_wifi"),
                                                nullptr, [this] { OnGuestWiFiViewToBack(); });
    // A tap on the background closes the keyboard, which a number pad may offer no key for.
    new platform::TapGestureRecognizer(
        root, [root](platform::GestureRecognizer*) { platform::endEditing(root); });
    const QSizeF size = platform::frame(root).size();
    const double width = size.width();
    const double fieldLeft = kInset + kCaptionWidth;
    m_content = new platform::View(root);
    platform::setFrame(m_content, QRectF(0, platform::TitleBar::kHeight, width,
                                         size.height() - platform::TitleBar::kHeight));

    platform::View* switchRow = settingkit::makeFormRow(
        m_content, 10, width, platform::localized("guest_wifi_switch"), kCaptionWidth);
    openWiFiSwitch = new platform::Switch(switchRow);
    platform::setFrame(openWiFiSwitch, QRectF(width - kInset - platform::Switch::kWidth,
                                              (kRowHeight - platform::Switch::kHeight) / 2,
                                              platform::Switch::kWidth, platform::Switch::kHeight));

    platform::View* nameRow = settingkit::makeFormRow(
        m_content, 10 + kRowHeight, width, platform::localized("guest_wifi_name"), kCaptionWidth);
    wifiNameLbl = new platform::Label(QString(), nameRow);
    wifiNameLbl->setFont(platform::systemFont(15));
    wifiNameLbl->setTextColor(platform::theme::faintTextColor());
    platform::setFrame(wifiNameLbl, QRectF(fieldLeft, 0, width - fieldLeft - kInset, kRowHeight));

    // The two protection choices side by side: a radio image and its text.
    platform::View* choiceRow =
        settingkit::makeFormRow(m_content, 122, width, QString(), kCaptionWidth);
    // Builds one choice and stores its radio image in the member passed by reference, so
    // setCryptTypeStatus can swap it later. Image and label take no touches themselves, which
    // leaves the whole row half to the button. Both radios start off; the encrypted one is
    // switched on at the end of loadView.
    auto makeChoice = [&](double left, const char* key, QPointer<platform::ImageView>& image) {
        auto* choice = new platform::Button(platform::Button::Type::Custom, choiceRow);
        platform::setFrame(choice, QRectF(left, 0, width / 2 - kInset, kRowHeight));
        image = new platform::ImageView(radio(false), choice);
        platform::setFrame(image, QRectF(0, (kRowHeight - kRadioSize) / 2, kRadioSize, kRadioSize));
        platform::setUserInteractionEnabled(image, false);
        auto* label = new platform::Label(platform::localized(key), choice);
        label->setFont(platform::systemFont(15));
        label->setTextColor(platform::theme::textColor());
        platform::setFrame(
            label, QRectF(kRadioSize + 8, 0, width / 2 - kInset - kRadioSize - 8, kRowHeight));
        platform::setUserInteractionEnabled(label, false);
        return choice;
    };
    m_encryptedChoice = makeChoice(kInset, "guest_wifi_encrypted", hybridEncryptImg);
    // The first choice ends at width / 2 and this one starts half an inset further right, so their
    // touch areas do not overlap.
    m_openChoice = makeChoice(width / 2 + kInset / 2, "guest_wifi_open", noPwdImg);
    connect(m_encryptedChoice, &platform::Button::clicked, this,
            [this] { OnHybridEncryptionClick(); });
    connect(m_openChoice, &platform::Button::clicked, this, [this] { OnNoPwdClick(); });

    // The password row stands at the same top (172) that the lower rows take when the network is
    // open. The two would overlap there, so the row has to be hidden whenever the lower rows move
    // up.
    wifiPwdView = settingkit::makeFormRow(
        m_content, kOpenTopSpace, width, platform::localized("guest_wifi_password"), kCaptionWidth);
    // Worked out from the right edge: at a width of 375 the eye starts at 375 - 28 - 12 = 335, and
    // the field ends 6 before it, at 329.
    const double eyeX = width - kEyeSize - 12;
    wifiPwdField = settingkit::makeFormField(wifiPwdView, fieldLeft, eyeX - fieldLeft - 6);
    wifiPwdField->setPlaceholderText(platform::localized("guest_wifi_password_placeholder"));
    wifiPwdField->setKeyboardType(platform::TextField::KeyboardType::ASCII);
    showPwdBtn = new platform::Button(platform::Button::Type::Custom, wifiPwdView);
    showPwdBtn->setBackgroundImage(platform::imageNamed(QStringLiteral("eye_off")));
    platform::setFrame(showPwdBtn, QRectF(eyeX, (kRowHeight - kEyeSize) / 2, kEyeSize, kEyeSize));
    connect(showPwdBtn, &platform::Button::clicked, this, [this] { OnShowWiFiPwd(); });

    // Everything below the password row shares this container, so switching the protection moves
    // one view. Positions inside it count from its own top.
    m_lowerRows = new platform::View(m_content);
    platform::View* durationRow = settingkit::makeFormRow(
        m_lowerRows, 0, width, platform::localized("guest_wifi_duration"), kCaptionWidth);
    openTimeField =
        settingkit::makeFormField(durationRow, fieldLeft, width - fieldLeft - kInset - 50);
    openTimeField->setKeyboardType(platform::TextField::KeyboardType::NumberPad);
    openTimeField->setPlaceholderText(QStringLiteral("1-72"));
    auto* hours = new platform::Label(platform::localized("guest_wifi_hours"), durationRow);
    hours->setFont(platform::systemFont(15));
    hours->setTextColor(platform::theme::faintTextColor());
    hours->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    platform::setFrame(hours, QRectF(width - kInset - 50, 0, 50, kRowHeight));
    auto* note =
        KivAccountForm::makeNote(platform::localized("guest_wifi_duration_note"), m_lowerRows);
    // The first frame gives the note its width before getLabelHeight measures it; the second
    // replaces the provisional height of 20 with the measured one.
    platform::setFrame(note, QRectF(kInset, kRowHeight + 8, width - 2 * kInset, 20));
    platform::setFrame(
        note, QRectF(kInset, kRowHeight + 8, width - 2 * kInset, XolUtils::getLabelHeight(note)));
    m_save = new platform::Button(m_lowerRows);
    m_save->setTitle(platform::localized("guest_wifi_save"));
    m_save->setTitleFont(platform::systemFont(17));
    m_save->setTitleColor(Qt::white);
    m_save->setBackgroundColor(platform::theme::barColor());
    m_save->setCornerRadius(6);
    // Taken from the note's final frame, so a translation that needs more lines pushes the button
    // down instead of running under it.
    const double saveTop = platform::frame(note).bottom() + 24;
    platform::setFrame(m_save,
                       QRectF(kButtonInset, saveTop, width - 2 * kButtonInset, kButtonHeight));
    // The container ends exactly at the button's lower edge. Its top is the encrypted one,
    // matching the initial value of m_moveTopSpace.
    platform::setFrame(m_lowerRows, QRectF(0, kEncryptedTopSpace, width, saveTop + kButtonHeight));
    connect(m_save, &platform::Button::clicked, this, [this] { OnSaveBtn(); });

    // Until the router's answer or a tap: the encrypted look.
    hybridEncryptImg->setImage(radio(true));
    wifiPwdField->setDelegate(this);
    openTimeField->setDelegate(this);
    setView(root);
}

// Sets the protection to encrypted, the look loadView has drawn, so a save before any answer or
// tap sends what is shown. The callback is set before the request goes out, so its answer has a
// receiver. Progress appears only when the request was started, because the connection callbacks
// are what hide it.
void GuestWiFiViewController::viewDidLoad() {
    m_cryptType = QLatin1String(GuestWiFiRules::kEncrypted);
    wifiPwdField->setSecureTextEntry(true);
    popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    if (m_api->getGuestWiFiInfo())
        popView->showProgress(this);
}

// The single place where the protection changes after loading. Open gives "1", a hidden password
// row and lower rows at 172; encrypted gives "0", a visible row and lower rows at 222. The
// password text is not cleared, so it is back when the user returns to encrypted.
void GuestWiFiViewController::setCryptTypeStatus(bool open) {
    noPwdImg->setImage(radio(open));
    hybridEncryptImg->setImage(radio(!open));
    platform::setHidden(wifiPwdView, open);
    m_cryptType = QLatin1String(open ? GuestWiFiRules::kOpen : GuestWiFiRules::kEncrypted);
    m_moveTopSpace = open ? kOpenTopSpace : kEncryptedTopSpace;
    platform::setOrigin(m_lowerRows, QPointF(0, m_moveTopSpace));
}

// Either field may hold the keyboard, so both give it up.
void GuestWiFiViewController::endFieldEditing() {
    wifiPwdField->resignFirstResponder();
    openTimeField->resignFirstResponder();
}

void GuestWiFiViewController::OnNoPwdClick() {
    setCryptTypeStatus(true);
    endFieldEditing();
}

void GuestWiFiViewController::OnHybridEncryptionClick() {
    setCryptTypeStatus(false);
    endFieldEditing();
}

// Switches the password between masked and readable; the field and the eye button are passed
// together so that they change in step.
void GuestWiFiViewController::OnShowWiFiPwd() {
    KivAccountForm::toggleMask(wifiPwdField, showPwdBtn);
    endFieldEditing();
}

void GuestWiFiViewController::OnGuestWiFiViewToBack() {
    settingkit::popWithoutAnimation(this);
}

// Judges only the inserted text, so the range is not needed: "24" passes, "12h" does not, and a
// deletion passes because its replacement is empty. The hour limits are not checked here, so 90
// can be typed; saveRejection receives the whole value on saving. The password field takes any
// text.
bool GuestWiFiViewController::shouldChangeCharacters(platform::TextField* field,
                                                     platform::TextRange range,
                                                     const QString& replacement) {
    (void)range;
    // A paste that brings anything but digits is refused whole.
    return field != openTimeField || GuestWiFiRules::validateNumber(replacement);
}

bool GuestWiFiViewController::textFieldShouldReturn(platform::TextField* field) {
    field->resignFirstResponder();
    return true;
}

// Reads the form once, so the check and the request body work on the same values. A rejection ends
// the save before anything is sent. The password is handed over for an open network too, since its
// hidden field keeps its text.
void GuestWiFiViewController::OnSaveBtn() {
    endFieldEditing();
    const bool enabled = openWiFiSwitch->isOn();
    const QString password = wifiPwdField->text();
    const QString duration = openTimeField->text();
    if (settingkit::toastRejection(GuestWiFiRules::saveRejection(m_cryptType, password, duration)))
        return;
    if (m_api->setGuestWiFi(GuestWiFiRules::saveBody(enabled, password, duration, m_cryptType)))
        popView->showProgress(this);
    else if (VuzAvuruzApi::getNetState() == 0)
        // A save that cannot go for want of network must not pass in silence.
        KivRazAvIvUIOps::showToastForKey("error_network_error");
}

// An answer that is no JSON object leaves the form as it was. A missing name keeps the label, but
// password and duration are overwritten even when empty, along with anything typed before the
// answer came.
void GuestWiFiViewController::showInfo(const QString& answer) {
    const std::optional<GuestWiFiRules::Info> info = GuestWiFiRules::parseInfo(answer);
    if (!info)
        return;
    if (!info->name.isNull())
        wifiNameLbl->setText(info->name);
    wifiPwdField->setText(info->password);
    openTimeField->setText(info->duration);
    // Goes through the setter rather than assigning m_cryptType, so the radios and the layout
    // follow the router's value.
    setCryptTypeStatus(info->open);
    openWiFiSwitch->setOn(info->enabled);
}

// Receives the answers to both requests and tells them apart by tag, each with a local and a
// relayed form that are treated alike. Progress is hidden before the switch, so the early returns
// cannot leave it standing.
void GuestWiFiViewController::connectionSucessed(const platform::HttpRequest& request) {
    // The settings answer carries the guest password that showInfo reads, so the text passes
    // through maskAnswer before it is logged.
    WELOG("responese string is %1", WeLog::maskAnswer(request.responseString()));
    popView->hideProgress();
    switch (request.tag) {
    case RequestTag::kGuestWiFiInfo.local:
    case RequestTag::kGuestWiFiInfo.relayed:
        if (XolUtils::handleResponseError(request, true))
            return;
        showInfo(XolUtils::handleResponseString(request));
        break;
    case RequestTag::kGuestWiFiSet.local:
    case RequestTag::kGuestWiFiSet.relayed: {
        // saveVerdict gets the HTTP status and the error code along with the text, so it decides
        // on failures here instead of handleResponseError.
        const GuestWiFiRules::SaveVerdict verdict =
            GuestWiFiRules::saveVerdict(request.statusCode, XolUtils::handleResponseString(request),
                                        XolUtils::getResponseError(request));
        // A failed save keeps the screen open with its entries, so the user can correct them and
        // save again.
        if (!verdict.success) {
            KivRazAvIvUIOps::showToastMessage(verdict.toast);
            return;
        }
        KivRazAvIvUIOps::showToastMessage(platform::localized("save_success"), this);
        const QString restart = verdict.restartsNetwork ? QStringLiteral("1") : QStringLiteral("0");
        // The screen stays alive until it has closed, also when the user left.
        hold();
        // The wait leaves the success toast a second on screen before the pop. The lambda copies
        // restart because the local is gone by then. releaseHold must stay last: it gives up the
        // hold that keeps this object alive, so no member may be used after it.
        platform::runAfter(kCloseDelayMs, this, [this, restart] {
            networkRestartTips(restart);
            releaseHold();
        });
        break;
    }
    default:
        break;
    }
}

// Ends a successful save. The pop comes before the restart notice, so the notice shows over the
// screen below; a value other than "1" just closes.
void GuestWiFiViewController::networkRestartTips(const QString& isRestartNetwork) {
    // Pops only while the screen is still on a stack.
    settingkit::popWithoutAnimation(this);
    if (isRestartNetwork == QLatin1String("1"))
        KivRazAvIvUIOps::showToastForKey("network_restart");
}

// Serves both requests: the form stays open and unchanged, whether loading or saving failed.
void GuestWiFiViewController::connectionFailed(const platform::HttpRequest& request) {
    (void)request;
    popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}
