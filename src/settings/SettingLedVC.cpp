/*
 * Builds a screen with a lamp picture, two notes and an on and an off button, and turns each press
 * into a request. Both buttons go through send(), which passes "0" for on and "1" for off and
 * shows the progress overlay when the api call returns true. The outcome arrives in the
 * ConnectionDelegate callbacks, which take the overlay down and show a toast. loadView() makes the
 * widgets that sizeLabels() places, and viewDidLoad() makes the api object and the dialog that
 * send() relies on, so both must have run before a press.
 */
#include "settings/SettingLedVC.h"

#include "api/VuzAvuruzApi.h"
#include "core/RequestTag.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/SettingScreenKit.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

namespace {

constexpr double kPictureSize = 96.0;
constexpr double kPictureGap = 36.0;
constexpr double kSideInset = 24.0;
constexpr double kLabelGap = 10.0;
constexpr double kButtonGap = 36.0;
constexpr double kButtonHeight = 44.0;
constexpr double kButtonSpacing = 16.0;
// A sized label's room beyond its text.
constexpr double kLabelSlack = 3.0;

// The height of 20 is only a start value that sizeLabels() replaces. The width is final from here
// on, because getLabelHeight() receives nothing but the label and needs the width its text wraps
// at.
platform::Label* makeInfo(const QString& content, QWidget* parent, double width) {
    platform::Label* label =
        platform::makeLabel(content, parent, platform::systemFont(14),
                            platform::theme::noteTextColor(), Qt::AlignLeft, 0);
    platform::setFrame(label, QRectF(kSideInset, 0, width, 20));
    return label;
}

} // namespace

SettingLedVC::SettingLedVC(QObject* parent)
    : ViewController(parent) {}

SettingLedVC::~SettingLedVC() = default;

void SettingLedVC::loadView() {
    platform::View* root = settingkit::makeRoot(this, platform::localized("settings_lamp_title"),
                                                nullptr, [this] { onAboutViewToBack(); });
    const double width = platform::frame(root).width();
    auto* picture =
        new platform::ImageView(platform::imageNamed(QStringLiteral("tool_lamp")), root);
    picture->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(picture,
                       QRectF((width - kPictureSize) / 2, platform::TitleBar::kHeight + kPictureGap,
                              kPictureSize, kPictureSize));
    m_picture = picture;
    const double textWidth = width - 2 * kSideInset;
    infoLbl01 = makeInfo(platform::localized("settings_lamp_info_1"), root, textWidth);
    infoLbl02 = makeInfo(platform::localized("settings_lamp_info_2"), root, textWidth);

    // No frame is set here: the buttons' top depends on the label heights, so sizeLabels() places
    // them.
    auto makeButton = [&](const char* title, bool primary) {
        auto* button = new platform::Button(root);
        button->setTitle(platform::localized(title));
        button->setTitleFont(platform::systemFont(17));
        button->setCornerRadius(6);
        if (primary) {
            button->setTitleColor(Qt::white);
            button->setBackgroundColor(platform::theme::barColor());
        } else {
            button->setTitleColor(platform::theme::barColor());
            button->setBackgroundColor(Qt::white);
            button->setBorder(1, platform::theme::barColor());
        }
        return button;
    };
    m_open = makeButton("settings_lamp_on", true);
    m_close = makeButton("settings_lamp_off", false);
    connect(m_open, &platform::Button::clicked, this, [this] { onOpenLampBtnPress(); });
    connect(m_close, &platform::Button::clicked, this, [this] { onCloseLampBtnPress(); });
    // setView() has to come before sizeLabels(), which reads the screen width from view().
    setView(root);
    sizeLabels();
}

// Sets absolute positions from the picture's frame downwards, so repeated calls do not add up.
// Heights are settled in a first pass because the second one stacks the labels by them.
void SettingLedVC::sizeLabels() {
    for (platform::Label* label : {infoLbl01.get(), infoLbl02.get()}) {
        QRectF f = platform::frame(label);
        f.setHeight(XolUtils::getLabelHeight(label) + kLabelSlack);
        platform::setFrame(label, f);
    }
    const double width = platform::frame(view()).width();
    double top = platform::frame(m_picture).bottom() + kPictureGap;
    for (platform::Label* label : {infoLbl01.get(), infoLbl02.get()}) {
        platform::setOrigin(label, QPointF(kSideInset, top));
        top += platform::frame(label).height() + kLabelGap;
    }
    // The loop has already added a label gap below the last label. Adding 36 - 10 = 26 makes the
    // distance from that label to the buttons exactly kButtonGap.
    top += kButtonGap - kLabelGap;
    // On a width of 375 each button gets (375 - 48 - 16) / 2 = 155.5; the second starts at 195.5
    // and ends at 351, which leaves the same inset of 24 on the right.
    const double buttonWidth = (width - 2 * kSideInset - kButtonSpacing) / 2;
    platform::setFrame(m_open, QRectF(kSideInset, top, buttonWidth, kButtonHeight));
    platform::setFrame(m_close, QRectF(kSideInset + buttonWidth + kButtonSpacing, top, buttonWidth,
                                       kButtonHeight));
}

void SettingLedVC::viewDidLoad() {
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    popView = new Dialog(this);
}

void SettingLedVC::viewDidAppear(bool animated) {
    (void)animated;
    sizeLabels();
}

void SettingLedVC::onOpenLampBtnPress() {
    // The value says whether the lamp is to be closed, so switching it on is "0".
    // connectionSucessed() reads the same coding back.
    send(QStringLiteral("0"));
}

void SettingLedVC::onCloseLampBtnPress() {
    send(QStringLiteral("1"));
}

void SettingLedVC::send(const QString& closeLed) {
    // Without a started request the overlay stays away, since it is the request's callbacks that
    // remove it.
    if (m_api->indicatingLampControl(closeLed))
        popView->showProgress(this);
}

void SettingLedVC::onAboutViewToBack() {
    settingkit::popWithoutAnimation(this);
}

void SettingLedVC::connectionSucessed(const platform::HttpRequest& request) {
    WELOG("responese string is %1", WeLog::maskAnswer(request.responseString()));
    // Hidden before any check, so that none of the early returns below leaves the overlay
    // standing.
    popView->hideProgress();
    if (XolUtils::handleResponseError(request, true))
        return;
    if ((request.tag != RequestTag::kLamp.local && request.tag != RequestTag::kLamp.relayed) ||
        request.statusCode != 200)
        return;
    // The answer does not say which state it confirms: the request's own value does.
    bool ok = false;
    // A missing or non-numeric value also converts to 0, which would read as "lamp on". The ok
    // flag keeps such an answer from showing a success toast.
    const int closed = request.userInfo.value(QStringLiteral("close_led")).toString().toInt(&ok);
    if (ok && closed == 0)
        KivRazAvIvUIOps::showToastForKey("response_lamp_open_success");
    else if (ok && closed == 1)
        KivRazAvIvUIOps::showToastForKey("response_lamp_close_success");
}

void SettingLedVC::connectionFailed(const platform::HttpRequest& request) {
    (void)request;
    popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void SettingLedVC::networkNotAvailable() {
    // popView is null until viewDidLoad() has run; the toast is shown either way.
    if (popView)
        popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}
