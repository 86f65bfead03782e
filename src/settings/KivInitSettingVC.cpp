/*
 * Runs a setup wizard that gathers a router's internet access and Wi-Fi into one request record,
 * sends it and then hands over to a fresh launch. loadView stacks the pages and guides over the
 * same area, so a step hides one view, then shows and raises another. The button handlers write
 * their choices into initSet, doInitSetting sends it, and the answers return through
 * connectionSucessed and connectionFailed, which pick the next step. m_state follows the step
 * under way; connectionFailed reads it to tell a failed detection from a failed setting. Views are
 * built in loadView before viewDidLoad uses them, and viewWillAppear decides whether the wizard
 * starts with detection or on the Wi-Fi page.
 */
#include "settings/KivInitSettingVC.h"

#include "accounts/KivAccountForm.h"
#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/KivInitSettingFlow.h"
#include "settings/KivWiFiRules.h"
#include "settings/SettingScreenKit.h"
#include "shell/AppDelegate.h"
#include "shell/Dialog.h"
#include "shell/KivGuideScene.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/widgets/JovDeleteButton.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr double kSide = 20.0;
constexpr double kNoteTop = 22.0;
// The highest place a card may start. A note that wraps further pushes it down: a note 60 high
// ends at 22 + 60 = 82, and 82 + kNoteGap = 96 wins over 84.
constexpr double kCardTop = 84.0;
constexpr double kNoteGap = 14.0;
constexpr double kButtonsGap = 26.0;
// From the top of one button to the top of the next: 44 of button and a gap of 10.
constexpr double kSecondButtonStep = 54.0;
constexpr double kButtonHeight = 44.0;
constexpr double kBigPicture = 150.0;
constexpr double kSmallPicture = 86.0;
constexpr double kPictureTop = 50.0;
constexpr double kQuarterTurn = 90.0;
// One quarter turn every 0.5 s, a thousand times at most.
constexpr double kTurnSeconds = 0.5;
constexpr int kTurnRepeats = 1000;
const QColor kOrange(245, 135, 30);
const QColor kGuideText(60, 72, 86);

// A picture that can turn about its centre; it keeps a transparent border of
// one point so the turning corners are not cut.
class TurningPicture : public platform::View {
public:
    TurningPicture(const QImage& image, QWidget* parent)
        : View(parent)
        , m_image(image) {}
    // The angle is not reduced to 0..360; turn() lets it run to tens of thousands of degrees and
    // QPainter::rotate takes it as it is.
    void setAngle(double degrees) {
        m_angle = degrees;
        update();
    }
    double angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(1, 1, width() - 2, height() - 2);
        // Moving the origin to the centre, rotating and moving back makes the picture turn about
        // its own middle; rotate alone would swing it round the widget's top left corner.
        p.translate(r.center());
        p.rotate(m_angle);
        p.translate(-r.center());
        p.drawImage(r, m_image);
    }

private:
    QImage m_image;
    double m_angle = 0.0;
};

// A wrapping note as high as its lines.
platform::Label* makeNote(const char* key, QWidget* parent, double top, double width) {
    platform::Label* note = KivAccountForm::makeNote(platform::localized(key), parent);
    // The text is measured at the same width the label then gets. Another width would wrap it
    // differently and make the measured height wrong.
    const double w = width - 2 * kSide;
    platform::setFrame(
        note,
        QRectF(kSide, top, w, platform::Label::textSize(note->text(), note->font(), w).height()));
    return note;
}

// A button in the app's blue (primary) or a plain blue title (secondary).
platform::Button* makeButton(const char* key, QWidget* parent, bool primary) {
    if (primary)
        return KivGuideScene::makeActionButton(platform::localized(key), parent);
    return platform::makeTitleButton(parent, platform::localized(key), platform::systemFont(16),
                                     platform::theme::barColor());
}

// A card with a plain field over a password row, under the page's note;
// returns the card.
platform::View* makeFieldCard(QWidget* parent, double top, double width, const char* fieldKey,
                              const char* passwordKey, platform::TextField** field,
                              KivAccountForm::PasswordRow* password) {
    using namespace KivAccountForm;
    const double cardWidth = width - 2 * kSide;
    platform::View* card = makeCard(parent);
    // Two rows of kRowHeight: the plain field fills the upper one, the password row the lower one.
    platform::setFrame(card, QRectF(kSide, top, cardWidth, 2 * kRowHeight));
    *field = makeField(platform::localized(fieldKey), card);
    // The field stops kClearButtonRoom short of the card's right edge, leaving space for the clear
    // button that viewDidAppear attaches.
    platform::setFrame(
        *field, QRectF(kFieldInset, 0, cardWidth - kFieldInset - kClearButtonRoom, kRowHeight));
    platform::View* line = makeSeparator(card);
    platform::setFrame(line, QRectF(kFieldInset, kRowHeight, cardWidth - kFieldInset, 1));
    auto* row = new platform::View(card);
    platform::setFrame(row, QRectF(0, kRowHeight, cardWidth, kRowHeight));
    *password = makePasswordRow(platform::localized(passwordKey), row, cardWidth);
    return card;
}

// A guide panel over the dial-up page: a picture, a text and two buttons.
platform::View* makeGuide(QWidget* parent, const QRectF& area, const char* picture,
                          const char* textKey, const char* firstKey, const char* secondKey,
                          platform::Button** first, platform::Button** second) {
    auto* guide = new platform::View(parent);
    // The filled background matters: the dial-up page stays shown underneath and must not shine
    // through.
    guide->setBackgroundColor(QColor(246, 249, 252));
    platform::setFrame(guide, area);
    const double width = area.width();
    auto* art = new platform::ImageView(platform::imageNamed(QLatin1String(picture)), guide);
    art->setContentMode(platform::ImageView::ContentMode::AspectFit);
    // Centred across the panel: at a width of 375 the left edge is (375 - 96) / 2 = 139.5. The
    // picture ends at 122, 16 above the text.
    platform::setFrame(art, QRectF((width - 96) / 2, 26, 96, 96));
    platform::Label* note = makeNote(textKey, guide, 138, width);
    note->setTextColor(kGuideText);
    *first = makeButton(firstKey, guide, true);
    // The button tops are fixed, so the text has the 112 points from 138 to 250; a longer
    // translation needs these numbers moved.
    platform::setFrame(*first, QRectF(kSide, 250, width - 2 * kSide, kButtonHeight));
    *second = makeButton(secondKey, guide, false);
    platform::setFrame(*second, QRectF(kSide, 304, width - 2 * kSide, kButtonHeight));
    return guide;
}

} // namespace

KivInitSettingVC::KivInitSettingVC(QObject* parent)
    : ViewController(parent) {}

KivInitSettingVC::~KivInitSettingVC() = default;

// Siblings created later lie above earlier ones, so the order of creation here is also the first
// stacking order. The members are QPointers to views owned by the widget tree and turn null if it
// goes away.
void KivInitSettingVC::loadView() {
    auto* root = new KivAccountForm::Backdrop;
    const QSizeF screen = platform::mainScreenSize();
    const double w = screen.width();
    platform::setFrame(root, QRectF(QPointF(0, 0), screen));
    titleLbl = new platform::TitleBar(root, platform::localized("init_setting_internet_set"));
    // Everything under the title bar. All pages and guides share this frame, so changing page
    // moves nothing.
    const QRectF area(0, platform::TitleBar::kHeight, w,
                      screen.height() - platform::TitleBar::kHeight);

    // Dial-up page.
    internetSettingView = new platform::View(root);
    platform::setFrame(internetSettingView, area);
    platform::Label* note =
        makeNote("init_setting_internet_tips", internetSettingView, kNoteTop, w);
    platform::TextField* account = nullptr;
    KivAccountForm::PasswordRow dialPassword;
    // The note is measured first because its height depends on the translation; the card, and then
    // the buttons, follow from its bottom edge.
    platform::View* card = makeFieldCard(
        internetSettingView, std::max(kCardTop, platform::frame(note).bottom() + kNoteGap), w,
        "init_setting_account_placeholder", "init_setting_dial_password_placeholder", &account,
        &dialPassword);
    double buttonsTop = platform::frame(card).bottom() + kButtonsGap;
    kuanDaiInputField = account;
    kuanDaiPwdInputField = dialPassword.field;
    showKuanDaiPwdBtn = dialPassword.eye;
    platform::Button* next = makeButton("init_setting_next", internetSettingView, true);
    platform::setFrame(next, QRectF(kSide, buttonsTop, w - 2 * kSide, kButtonHeight));
    connect(next, &platform::Button::clicked, this, [this] { onInterNetViewNextClick(); });
    platform::Button* noDial = makeButton("init_setting_no_dial", internetSettingView, false);
    platform::setFrame(noDial,
                       QRectF(kSide, buttonsTop + kSecondButtonStep, w - 2 * kSide, kButtonHeight));
    connect(noDial, &platform::Button::clicked, this, [this] { onInternetViewNoDialBtnPress(); });
    connect(showKuanDaiPwdBtn, &platform::Button::clicked, this,
            [this] { kuanDaiPwdShowButtonClick(); });

    // The guides cover the dial-up page.
    platform::Button* first = nullptr;
    // Both guides hand their buttons back through these two pointers, so each pair must be
    // connected before the next makeGuide call overwrites them.
    platform::Button* second = nullptr;
    guideView_1 = makeGuide(root, area, "init_setting_guide_cable", "init_setting_disconnect_tips",
                            "init_setting_retry", "init_setting_manual", &first, &second);
    connect(first, &platform::Button::clicked, this, [this] { guideView_1_retryClick(); });
    connect(second, &platform::Button::clicked, this, [this] { guideView_1_manualClick(); });
    guideView_2 = makeGuide(root, area, "init_setting_guide_line", "init_setting_dhcp_tips",
                            "init_setting_dial", "init_setting_no_dial", &first, &second);
    connect(first, &platform::Button::clicked, this, [this] { guideView_2_DialClick(); });
    connect(second, &platform::Button::clicked, this, [this] { guideView_2_No_DialClick(); });

    // Wi-Fi page.
    wifiSettingView = new platform::View(root);
    platform::setFrame(wifiSettingView, area);
    note = makeNote("init_setting_wifi_note", wifiSettingView, kNoteTop, w);
    platform::TextField* wifiName = nullptr;
    KivAccountForm::PasswordRow wifiPassword;
    card = makeFieldCard(wifiSettingView,
                         std::max(kCardTop, platform::frame(note).bottom() + kNoteGap), w,
                         "init_setting_wifi_name_placeholder",
                         "init_setting_wifi_password_placeholder", &wifiName, &wifiPassword);
    buttonsTop = platform::frame(card).bottom() + kButtonsGap;
    wifiNameInputField = wifiName;
    wifiPwdInputField = wifiPassword.field;
    showwifiPwdBtn = wifiPassword.eye;
    connect(showwifiPwdBtn, &platform::Button::clicked, this, [this] { wiFiPwdShowButtonClick(); });
    // Two equal buttons with three margins: at a width of 375 each is (375 - 60) / 2 = 157.5 wide.
    // The right one starts at 40 + 157.5 = 197.5 and ends at 355, one margin from the edge.
    const double half = (w - 3 * kSide) / 2;
    platform::Button* back = makeButton("init_setting_back", wifiSettingView, false);
    back->setBackgroundColor(Qt::white);
    back->setBorder(1, platform::theme::barColor());
    back->setCornerRadius(kButtonHeight / 2);
    platform::setFrame(back, QRectF(kSide, buttonsTop, half, kButtonHeight));
    connect(back, &platform::Button::clicked, this, [this] { onWiFiViewForWardBtnClick(); });
    platform::Button* wifiNext = makeButton("init_setting_next", wifiSettingView, true);
    platform::setFrame(wifiNext, QRectF(2 * kSide + half, buttonsTop, half, kButtonHeight));
    connect(wifiNext, &platform::Button::clicked, this,
            [this] { onWiFiSettingViewNextBtnClick(); });
    // Without a WAN port there is no page to go back to: one button covers both.
    WiFiNextBtn = makeButton("init_setting_next", wifiSettingView, true);
    platform::setFrame(WiFiNextBtn, QRectF(kSide, buttonsTop, w - 2 * kSide, kButtonHeight));
    connect(WiFiNextBtn, &platform::Button::clicked, this,
            [this] { onWiFiSettingViewNextBtnClick(); });

    // Status page.
    initSettingStatusView = new platform::View(root);
    platform::setFrame(initSettingStatusView, area);
    // The two turning pictures and the failure picture share this centre, 50 + 75 = 125 down the
    // page. The small picture therefore sits inside the big one, and the failure picture takes
    // exactly the big one's place.
    const QPointF centre(w / 2, kPictureTop + kBigPicture / 2);
    auto* big = new TurningPicture(platform::imageNamed(QStringLiteral("init_setting_status_big")),
                                   initSettingStatusView);
    platform::setFrame(big, QRectF(centre.x() - kBigPicture / 2, centre.y() - kBigPicture / 2,
                                   kBigPicture, kBigPicture));
    // Kept as a plain QWidget because TurningPicture is known only in this source. turn() casts it
    // back unchecked, so statusBigImg and statusSmallImg may hold nothing but a TurningPicture.
    statusBigImg = big;
    auto* small = new TurningPicture(
        platform::imageNamed(QStringLiteral("init_setting_status_small")), initSettingStatusView);
    platform::setFrame(small, QRectF(centre.x() - kSmallPicture / 2, centre.y() - kSmallPicture / 2,
                                     kSmallPicture, kSmallPicture));
    statusSmallImg = small;
    auto* fail = new platform::ImageView(
        platform::imageNamed(QStringLiteral("init_setting_status_fail")), initSettingStatusView);
    fail->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(fail, QRectF(centre.x() - kBigPicture / 2, centre.y() - kBigPicture / 2,
                                    kBigPicture, kBigPicture));
    statusFailImg = fail;
    statusLbl = new platform::Label(initSettingStatusView);
    statusLbl->setFont(platform::systemFont(16));
    statusLbl->setTextAlignment(Qt::AlignHCenter);
    statusLbl->setNumberOfLines(0);
    // The height is fixed while the text changes: the label runs from 224 to 290, leaving 26 above
    // the retry button at 316.
    platform::setFrame(statusLbl, QRectF(kSide, kPictureTop + kBigPicture + 24, w - 2 * kSide, 66));
    retryBtn = makeButton("init_setting_retry", initSettingStatusView, true);
    platform::setFrame(retryBtn, QRectF(kSide, 316, w - 2 * kSide, kButtonHeight));
    connect(retryBtn, &platform::Button::clicked, this, [this] { againSettingBtnClick(); });
    skipBtn = makeButton("init_setting_skip", initSettingStatusView, false);
    platform::setFrame(skipBtn, QRectF(kSide, 370, w - 2 * kSide, kButtonHeight));
    connect(skipBtn, &platform::Button::clicked, this, [this] { jumpGuideBtnClick(); });

    // One delegate for the four fields, so shouldChangeCharacters and textFieldShouldReturn serve
    // plain and password fields alike.
    for (platform::TextField* field : {kuanDaiInputField.get(), kuanDaiPwdInputField.get(),
                                       wifiNameInputField.get(), wifiPwdInputField.get()})
        field->setDelegate(this);
    // The dial-up page is the one on screen when the wizard comes up.
    for (QWidget* page :
         {static_cast<QWidget*>(guideView_1), static_cast<QWidget*>(guideView_2),
          static_cast<QWidget*>(wifiSettingView), static_cast<QWidget*>(initSettingStatusView)})
        platform::setHidden(page, true);
    setView(root);
}

void KivInitSettingVC::viewDidLoad() {
    wifiPwdInputField->setSecureTextEntry(true);
    has_wan = true;
    platform::setHidden(retryBtn, true);
    platform::setHidden(skipBtn, true);
    // The callback must be set before viewWillAppear, which may send the detection; its answer is
    // what takes the progress away again.
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    popView = new Dialog(this);
    initSet = KivRouterInitSetReq();
    initSet.network_type = QStringLiteral("1");
    // This button lies over the back and next pair, so it stays hidden unless viewWillAppear finds
    // that there is no WAN port.
    platform::setHidden(WiFiNextBtn, true);
}

// Runs at each appearance and starts the wizard over: the Wi-Fi name is filled in again, replacing
// anything typed, and the first page is chosen anew.
void KivInitSettingVC::viewWillAppear(bool animated) {
    (void)animated;
    Env& env = Env::sharedEnv();
    // Both sources are passed, the stored router values and the discovered ones, together with the
    // remote mode flag; prefill settles which name and WAN answer to use.
    const KivInitSettingFlow::Prefill prefill = KivInitSettingFlow::prefill(
        env.isRemoteMode(), env.getValueForKey(SettingsKeys::kRouterName),
        env.getBoolForKey(SettingsKeys::kHasWan),
        env.getValueForKey(SettingsKeys::kDiscoveryRouterName),
        env.getValueForKey(SettingsKeys::kDiscoveryHasWan));
    wifiNameInputField->setText(prefill.name);
    has_wan = prefill.hasWan;
    if (has_wan) {
        // Set before sendDetection, which moves on to Detecting only if the request went out.
        // Otherwise the user is simply on the dial-up page.
        m_state = State::PppoePage;
        sendDetection();
        return;
    }
    // Without a WAN port there is nothing to detect or dial, so the dial-up handlers are skipped
    // and initSet keeps the network type from viewDidLoad.
    setTitleKey("init_setting_wifi_tips");
    for (QWidget* page :
         {static_cast<QWidget*>(internetSettingView), static_cast<QWidget*>(initSettingStatusView),
          static_cast<QWidget*>(guideView_1), static_cast<QWidget*>(guideView_2)})
        platform::setHidden(page, true);
    platform::setHidden(wifiSettingView, false);
    wifiSettingView->raise();
    platform::setHidden(WiFiNextBtn, false);
    // Raised above the back and next buttons, which stay shown beneath it. It runs the same
    // handler as the smaller next button.
    WiFiNextBtn->raise();
    m_state = State::WifiPage;
}

void KivInitSettingVC::viewDidAppear(bool animated) {
    (void)animated;
    // The fields stay for the wizard's life, and so do their clear buttons.
    if (m_clearButtonsAttached)
        return;
    m_clearButtonsAttached = true;
    for (platform::TextField* field : {wifiNameInputField.get(), wifiPwdInputField.get(),
                                       kuanDaiInputField.get(), kuanDaiPwdInputField.get()})
        new JovDeleteButton(field, field->parentWidget());
}

// The progress and the Detecting state depend on the request having gone out, since it is a later
// callback that hides the progress. When nothing was sent, the page and state stay as they were
// and the user can go on by hand.
void KivInitSettingVC::sendDetection() {
    if (m_api->getNetTypeDetect()) {
        popView->showProgress(this);
        m_state = State::Detecting;
    }
}

// Empty until loadView has built the title bar, and again once the bar has been destroyed.
QString KivInitSettingVC::title() const {
    return titleLbl ? titleLbl->title() : QString();
}

QString KivInitSettingVC::statusText() const {
    return statusLbl ? statusLbl->text() : QString();
}

bool KivInitSettingVC::isRotating() const {
    return platform::isAnimating(statusBigImg) || platform::isAnimating(statusSmallImg);
}

void KivInitSettingVC::setTitleKey(const char* key) {
    titleLbl->setTitle(platform::localized(key));
}

void KivInitSettingVC::setStatusText(const char* key) {
    statusLbl->setText(platform::localized(key));
    statusLbl->setTextColor(kOrange);
}

// The result is true for a rejected name, so callers stop on true. toastRejection has told the
// user why by then.
bool KivInitSettingVC::checkWiFiName(const QString& name) {
    return settingkit::toastRejection(KivWiFiRules::nameRejection(name));
}

bool KivInitSettingVC::checkWiFiPwd(const QString& password) {
    return settingkit::toastRejection(KivWiFiRules::passwordRejection(password, true));
}

void KivInitSettingVC::changePage(platform::View* from, platform::View* to, const char* titleKey,
                                  std::function<void()> completion) {
    // The switch itself is immediate. Raising is needed as well as showing, because a sibling that
    // is still shown, such as the status page, could otherwise cover the new page.
    platform::setHidden(from, true);
    setTitleKey(titleKey);
    platform::setHidden(to, false);
    to->raise();
    // The completions passed in capture a bare this. The check on self keeps them from running
    // once the controller is gone.
    QPointer<KivInitSettingVC> self(this);
    // The step function is empty: the animation serves only as a delay of kPageChangeSeconds
    // before the completion. The completion ignores the finished flag, so it runs for an
    // interrupted animation too.
    platform::animate(
        to, QStringLiteral("page"), kPageChangeSeconds, [](double) {},
        [self, completion = std::move(completion)](bool) {
            if (self)
                completion();
        });
}

// Leaves initSet and the guides alone; each caller records its own choice and hides any guide it
// came from.
void KivInitSettingVC::internetNext() {
    m_state = State::WifiPage;
    changePage(internetSettingView, wifiSettingView, "init_setting_wifi_tips",
               [this] { platform::setHidden(initSettingStatusView, true); });
}

// ---- dial-up page and its guides ----

void KivInitSettingVC::onInterNetViewNextClick() {
    const QString account = kuanDaiInputField->text();
    const QString password = kuanDaiPwdInputField->text();
    // The account is checked first and each failure returns, so with both fields empty only the
    // account toast appears.
    if (account.isEmpty()) {
        KivRazAvIvUIOps::showToastForKey("prompt_input_valid_account");
        return;
    }
    if (password.isEmpty()) {
        KivRazAvIvUIOps::showToastForKey("prompt_input_valid_password");
        return;
    }
    internetNext();
    // Filling the record after the page change is early enough, as it is sent only from the Wi-Fi
    // page.
    KivInitSettingFlow::setDialUp(initSet, account, password);
    kuanDaiInputField->resignFirstResponder();
    kuanDaiPwdInputField->resignFirstResponder();
}

// Replaces any dial-up choice from an earlier pass through this page and empties the fields, so
// going back does not show an account that is no longer in the request.
void KivInitSettingVC::onInternetViewNoDialBtnPress() {
    internetNext();
    kuanDaiInputField->setText(QString());
    kuanDaiPwdInputField->setText(QString());
    KivInitSettingFlow::setDynamicIp(initSet);
}

// The guide stays up during the new detection. If the router is still disconnected, or the request
// fails, the user is left on the same guide.
void KivInitSettingVC::guideView_1_retryClick() {
    sendDetection();
}

void KivInitSettingVC::guideView_1_manualClick() {
    // No changePage is needed: the dial-up page was never hidden and appears once the guide over
    // it goes.
    platform::setHidden(guideView_1, true);
    m_state = State::PppoePage;
}

void KivInitSettingVC::guideView_2_DialClick() {
    platform::setHidden(guideView_2, true);
    m_state = State::PppoePage;
}

// Unlike onInternetViewNoDialBtnPress, this does not write to initSet. The record goes on with the
// network_type it has, which is the "1" from viewDidLoad unless a dial-up page button has changed
// it.
void KivInitSettingVC::guideView_2_No_DialClick() {
    platform::setHidden(guideView_1, true);
    platform::setHidden(guideView_2, true);
    internetNext();
}

// ---- Wi-Fi page ----

void KivInitSettingVC::onWiFiViewForWardBtnClick() {
    // The typed account and initSet survive going back; either button on the dial-up page then
    // writes the internet part again.
    m_state = State::PppoePage;
    changePage(wifiSettingView, internetSettingView, "init_setting_internet_set", [this] {
        platform::setHidden(initSettingStatusView, true);
        kuanDaiInputField->resignFirstResponder();
        kuanDaiPwdInputField->resignFirstResponder();
    });
}

void KivInitSettingVC::onWiFiSettingViewNextBtnClick() {
    const QString name = wifiNameInputField->text();
    const QString password = wifiPwdInputField->text();
    // The name is checked first and || stops at the first rejection, so the user sees one toast at
    // a time and the record stays untouched.
    if (checkWiFiName(name) || checkWiFiPwd(password))
        return;
    KivInitSettingFlow::setWifi(initSet, name, password);
    // A failed detection also runs showFailed, which swaps the pictures on this page while it is
    // hidden. The turning pair has to be put back before the page is shown.
    platform::setHidden(statusBigImg, false);
    platform::setHidden(statusSmallImg, false);
    platform::setHidden(statusFailImg, true);
    changePage(wifiSettingView, initSettingStatusView, "init_setting_system_set", [this] {
        platform::setHidden(internetSettingView, true);
        platform::setHidden(wifiSettingView, true);
    });
    wifiNameInputField->resignFirstResponder();
    wifiPwdInputField->resignFirstResponder();
    // Comes after the page change because a request that cannot be sent calls showFailed at once,
    // and its result must be seen on the status page.
    doInitSetting();
}

void KivInitSettingVC::wiFiPwdShowButtonClick() {
    // Read before the mask is toggled, so that editing resumes afterwards only if it was going on.
    // Tapping the eye of an idle field does not open the keyboard.
    const bool editing = wifiPwdInputField->isEditing();
    KivAccountForm::toggleMask(wifiPwdInputField, showwifiPwdBtn);
    if (editing)
        wifiPwdInputField->becomeFirstResponder();
}

void KivInitSettingVC::kuanDaiPwdShowButtonClick() {
    const bool editing = kuanDaiPwdInputField->isEditing();
    KivAccountForm::toggleMask(kuanDaiPwdInputField, showKuanDaiPwdBtn);
    if (editing)
        kuanDaiPwdInputField->becomeFirstResponder();
}

// Edits of the account and the Wi-Fi name pass through applyMaskedEdit too, not only those of the
// two passwords.
bool KivInitSettingVC::shouldChangeCharacters(platform::TextField* field, platform::TextRange range,
                                              const QString& replacement) {
    return KivAccountForm::applyMaskedEdit(field, range, replacement);
}

// Return only ends editing; it does not act as the next button, so nothing is checked or sent from
// here.
bool KivInitSettingVC::textFieldShouldReturn(platform::TextField* field) {
    field->resignFirstResponder();
    return true;
}

// ---- the setting and the wait ----

void KivInitSettingVC::doInitSetting() {
    // Must come before showFailed can run: that method turns the state into Failed only from
    // Setting or Failed.
    m_state = State::Setting;
    const bool sent = m_api->routerInitConfigWith(initSet);
    // The turning starts even if nothing was sent; showFailed below then stops it in the same
    // call.
    rotateStatusBigImg();
    rotateStatusSmallImg();
    setStatusText("init_setting_is_on_setting");
    // Nothing went out (no network, no session to relay with): the user can
    // try again or leave instead of watching the pictures turn.
    if (!sent)
        showFailed();
}

namespace {

// Uses one long linear animation in place of many short ones: 0.5 s times 1000 gives 500 s. A
// direction of 1 turns clockwise and -1 the other way, so the two pictures turn against each
// other.
void turn(QWidget* view, double direction) {
    auto* picture = static_cast<TurningPicture*>(view);
    // Going on from the present angle keeps a retry from making the picture jump back to 0.
    const double start = picture->angle();
    platform::animate(
        picture, QStringLiteral("turn"), kTurnSeconds * kTurnRepeats,
        [picture, start, direction](double t) {
            // t runs from 0 to 1 over the whole 500 s. At t = 0.001, half a second in, the angle
            // has grown by 90 * 1000 * 0.001 = 90 degrees; at t = 1 it has grown by 90000, or 250
            // full turns.
            picture->setAngle(start + direction * kQuarterTurn * kTurnRepeats * t);
        },
        {}, platform::AnimationCurve::Linear);
}

} // namespace

void KivInitSettingVC::rotateStatusBigImg() {
    turn(statusBigImg, 1.0);
}

void KivInitSettingVC::rotateStatusSmallImg() {
    turn(statusSmallImg, -1.0);
}

void KivInitSettingVC::stopRotate() {
    platform::removeAnimations(statusBigImg);
    platform::removeAnimations(statusSmallImg);
}

// Also called by connectionFailed for a failed detection. The pictures and buttons changed here
// are then on the hidden status page, so the user's page does not change.
void KivInitSettingVC::showFailed() {
    popView->hideProgress();
    stopRotate();
    platform::setHidden(statusBigImg, true);
    platform::setHidden(statusSmallImg, true);
    platform::setHidden(statusFailImg, false);
    platform::setHidden(retryBtn, false);
    platform::setHidden(skipBtn, false);
    setStatusText("init_setting_router_fail_tips");
    // Only a setting under way ends as Failed. After a failed detection the state is still
    // Detecting here, and connectionFailed chooses the new one.
    if (m_state == State::Setting || m_state == State::Failed)
        m_state = State::Failed;
}

// Undoes the swap made by showFailed and sends initSet again as it stands; the fields are not read
// a second time.
void KivInitSettingVC::againSettingBtnClick() {
    platform::setHidden(statusBigImg, false);
    platform::setHidden(statusSmallImg, false);
    platform::setHidden(statusFailImg, true);
    platform::setHidden(retryBtn, true);
    platform::setHidden(skipBtn, true);
    doInitSetting();
}

// One round of the remote wait. It judges the status code Env holds now and, unless the wait is
// over, asks for a fresh one and calls itself after kCheckMs, so each later round judges what the
// round before it asked for.
void KivInitSettingVC::queryRouterStatus() {
    const KivInitSettingFlow::Check check = KivInitSettingFlow::check(
        queryInitSetCount, Env::sharedEnv().routerStatusCode(), m_configuredSeen);
    // The count and the configured flag live in members because each round is a separate timer
    // call; check takes the old values and gives back the new.
    queryInitSetCount = check.count;
    m_configuredSeen = check.configured;
    if (check.end) {
        // The router may still be taking the setting: say so rather than
        // report a success nobody saw.
        const char* key = m_configuredSeen ? "init_setting_router_success_tips"
                                           : "init_setting_router_not_confirmed_tips";
        // RouterInitConfigSuccess ends in a launch that can destroy this controller, so the key is
        // chosen beforehand and self is checked afterwards. The text is set again because that
        // method writes the success message even when the router was never confirmed. The toast
        // needs no member and runs either way.
        QPointer<KivInitSettingVC> self(this);
        RouterInitConfigSuccess();
        if (self)
            setStatusText(key);
        KivRazAvIvUIOps::showToastForKey(key);
        return;
    }
    Env::sharedEnv().loadRouterStatusInfo();
    platform::runAfter(KivInitSettingFlow::kCheckMs, this, [this] { queryRouterStatus(); });
}

// The end of both waits: called after a fixed delay in local mode and by queryRouterStatus in
// remote mode, there also when the checks ran out without a confirmation.
void KivInitSettingVC::RouterInitConfigSuccess() {
    stopRotate();
    Env& env = Env::sharedEnv();
    env.updateObject(QString(""), SettingsKeys::kConfigError);
    env.updateMainPageInfo();
    setStatusText("init_setting_router_success_tips");
    m_state = State::Ended;
    // Has to stay last: the launch may drop this controller, so no member may be touched after it.
    jumpGuideBtnClick();
}

// Serves the skip button as well as a finished setting. The state is written before doLaunch,
// since the controller may not outlive that call; without an AppDelegate only the state changes.
void KivInitSettingVC::jumpGuideBtnClick() {
    m_state = State::Ended;
    if (AppDelegate* app = AppDelegate::shared()) {
        app->setCanSkipMainView(true);
        app->doLaunch();
    }
}

// ---- answers ----

void KivInitSettingVC::connectionSucessed(const platform::HttpRequest& request) {
    // Done for every tag, before the answer is looked at, so an answer that leads nowhere still
    // clears the progress.
    popView->hideProgress();
    const QString answer = XolUtils::handleResponseString(request);
    // The answer is masked before it reaches the log; keep it so when changing this line.
    WELOG("init setting answer tag:%1 status:%2 %3", request.tag, request.statusCode,
          WeLog::maskAnswer(answer));
    switch (request.tag) {
    // The local and the relayed tag belong to the same request, so both are handled alike, as are
    // the two for the setting below.
    case RequestTag::kNetTypeDetect.local:
    case RequestTag::kNetTypeDetect.relayed:
        switch (KivInitSettingFlow::detection(answer)) {
        case KivInitSettingFlow::Detection::Dhcp:
            platform::setHidden(guideView_1, true);
            platform::setHidden(guideView_2, false);
            guideView_2->raise();
            setTitleKey("init_setting_network_check");
            m_state = State::DhcpGuide;
            break;
        case KivInitSettingFlow::Detection::Disconnected:
            platform::setHidden(guideView_1, false);
            platform::setHidden(guideView_2, true);
            guideView_1->raise();
            m_state = State::DisconnectedGuide;
            break;
        case KivInitSettingFlow::Detection::Manual:
            // With both guides hidden, the dial-up page beneath them is what the user sees.
            platform::setHidden(guideView_1, true);
            platform::setHidden(guideView_2, true);
            m_state = State::PppoePage;
            break;
        case KivInitSettingFlow::Detection::Ignored:
            // This result changes no view, so the state is taken from what is on screen:
            // guideView_1 is still shown if the detection was a retry from it, and hidden if it
            // was the first one.
            m_state = guideView_1->isHidden() ? State::PppoePage : State::DisconnectedGuide;
            break;
        }
        break;
    case RequestTag::kRouterInit.local:
    case RequestTag::kRouterInit.relayed: {
        const KivInitSettingFlow::Judgement judged =
            KivInitSettingFlow::settingAnswer(request.statusCode, answer);
        // Both failures lead to the same page; this one also carries a code, which is turned into
        // a toast.
        if (judged.outcome == KivInitSettingFlow::Outcome::ErrorCode) {
            showFailed();
            KivRazAvIvUIOps::showToastMessage(XolUtils::errorCodeText(judged.code));
            break;
        }
        if (judged.outcome == KivInitSettingFlow::Outcome::Failed) {
            showFailed();
            break;
        }
        statusLbl->setTextColor(kOrange);
        m_state = State::Waiting;
        if (Env::sharedEnv().isRemoteMode()) {
            // Each wait starts from zero. Left over values could end it too early or report a
            // router as configured because of an earlier wait.
            queryInitSetCount = 0;
            m_configuredSeen = false;
            platform::runAfter(KivInitSettingFlow::kCheckMs, this, [this] { queryRouterStatus(); });
        } else {
            // In local mode the router is not asked again: once kLocalWaitMs has passed, the
            // setting counts as taken.
            platform::runAfter(KivInitSettingFlow::kLocalWaitMs, this,
                               [this] { RouterInitConfigSuccess(); });
        }
        break;
    }
    default:
        break;
    }
}

void KivInitSettingVC::connectionFailed(const platform::HttpRequest& request) {
    (void)request;
    // The request itself is not examined; the state on entry tells which one failed. It is read
    // before showFailed, which may change it.
    const State before = m_state;
    showFailed();
    // A failed detection changes no page: the user goes on by hand.
    if (before == State::Detecting)
        m_state = guideView_1->isHidden() ? State::PppoePage : State::DisconnectedGuide;
}

void KivInitSettingVC::networkNotAvailable() {
    // popView is null until viewDidLoad has run, and this callback does not count on that having
    // happened.
    if (popView)
        popView->hideProgress();
}
