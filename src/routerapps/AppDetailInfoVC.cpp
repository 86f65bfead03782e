/*
 * Shows one app's details from appInfo and lets the user install, upgrade or uninstall it.
 * loadView() creates the widgets; viewDidLoad() then fills them, and only afterwards sets the
 * frames that depend on texts and on which buttons are hidden. Installing and upgrading are handed
 * to callBack after the page has left the navigation stack. Uninstalling is sent from here through
 * m_api, and its answer comes back to the connection methods, which close the page on success.
 */
#include "routerapps/AppDetailInfoVC.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/KivAppControlReq.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "routerapps/AppDetailHeader.h"
#include "routerapps/AppDetailRules.h"
#include "routerapps/PartnerAppCheck.h"
#include "routerapps/PartnerButton.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kInset = AppDetailHeader::kInset;
constexpr double kTextLeft = AppDetailHeader::kTextLeft;
constexpr double kHeaderTop = AppDetailHeader::kTop;
// The icon ends 60 below kHeaderTop, so the partner button starts 28 below the icon.
constexpr double kPartnerTop = kHeaderTop + 88.0;
constexpr double kPartnerHeight = 34.0;
constexpr double kButtonHeight = 40.0;
constexpr double kSectionGap = 10.0;
constexpr double kHeadingHeight = 22.0;

platform::TextView* readOnlyText(QWidget* parent) {
    auto* view = new platform::TextView(parent);
    view->setEditable(false);
    view->setFont(platform::systemFont(14));
    view->setTextColor(QColor(80, 80, 80));
    return view;
}

// The control request has a local and a relayed tag, so an answer is matched against the pair and
// not against a single number.
bool isControlTag(qint64 tag) {
    return RequestTag::kAppControl.has(tag);
}

} // namespace

AppDetailInfoVC::AppDetailInfoVC(QObject* parent)
    : ViewController(parent) {}

AppDetailInfoVC::~AppDetailInfoVC() = default;

void AppDetailInfoVC::loadView() {
    // The header object is a local and goes away at the end of this method; the page keeps the
    // root view and the widget pointers taken from it.
    const AppDetailHeader header(this, platform::localized("app_detail_title"),
                                 [this] { onBackPress(); });
    platform::View* root = header.root();
    const QSizeF screen = header.screenSize();
    const double width = screen.width();
    m_appIconImg = header.icon();
    m_appNewVerImg = header.newMark();

    m_uninstallBtn = new platform::Button(root);
    m_uninstallBtn->setTitle(platform::localized("app_uninstall"));
    m_uninstallBtn->setTitleFont(platform::systemFont(14));
    m_uninstallBtn->setTitleColor(platform::theme::destructiveColor());
    m_uninstallBtn->setBorder(1, platform::theme::destructiveColor());
    m_uninstallBtn->setCornerRadius(4);
    // Wide enough for its title in either language, with room inside the border.
    const double uninstallWidth =
        std::max(62.0, std::ceil(platform::Label::textSize(platform::localized("app_uninstall"),
                                                           platform::systemFont(14))
                                     .width()) +
                           16);
    // The right edge stays at the inset while a longer title moves the left edge: a title 50 wide
    // gives 66, one 40 wide gives the minimum of 62. adjustLabelsWidth() reads that left edge
    // later.
    platform::setFrame(m_uninstallBtn,
                       QRectF(width - kInset - uninstallWidth, kHeaderTop, uninstallWidth, 28));
    connect(m_uninstallBtn, &platform::Button::clicked, this, [this] { onUninstallPress(); });

    m_appNameLbl = platform::makeLabel(root, platform::boldSystemFont(15), Qt::black);
    // A provisional frame: adjustLabelsWidth() replaces it once the name and the visible buttons
    // are known.
    platform::setFrame(m_appNameLbl, QRectF(kTextLeft, kHeaderTop, width - kTextLeft - 92, 24));

    // The stars start unlit at x = 88, 104, 120, 136 and 152; fill() changes their pictures only
    // when the app has a usable level.
    for (int i = 0; i < 5; ++i) {
        m_stars[size_t(i)] = new platform::ImageView(platform::imageNamed("app_star_off"), root);
        platform::setFrame(m_stars[size_t(i)], QRectF(kTextLeft + i * 16, kHeaderTop + 27, 14, 14));
    }

    const QFont small = platform::systemFont(13);
    const QColor grey = platform::theme::secondaryTextColor();
    m_appVersionTitleLbl = platform::makeLabel(root, small, grey);
    m_appVersionTitleLbl->setText(platform::localized("app_version_title"));
    m_appVersionLbl = platform::makeLabel(root, small, Qt::black);
    m_appSizeTitleLbl = platform::makeLabel(root, small, grey);
    m_appSizeTitleLbl->setText(platform::localized("app_size_title"));
    m_appSizeLbl = platform::makeLabel(root, small, Qt::black);
    m_developerTitleLbl = platform::makeLabel(root, small, grey);
    m_developerTitleLbl->setText(platform::localized("app_developer_title"));
    m_developerLbl = platform::makeLabel(root, small, Qt::black);

    m_mobileAppInstallBtn = new platform::Button(root);
    m_mobileAppInstallBtn->setTitleFont(platform::systemFont(15));
    m_mobileAppInstallBtn->setTitleColor(platform::theme::barColor());
    m_mobileAppInstallBtn->setBorder(1, platform::theme::barColor());
    m_mobileAppInstallBtn->setCornerRadius(6);
    platform::setFrame(m_mobileAppInstallBtn,
                       QRectF(kInset, kPartnerTop, width - 2 * kInset, kPartnerHeight));
    connect(m_mobileAppInstallBtn, &platform::Button::clicked, this, [this] { installAndStart(); });

    m_summaryTitleLbl = platform::makeLabel(root, platform::boldSystemFont(15), Qt::black);
    m_summaryTitleLbl->setText(platform::localized("app_summary_title"));
    m_summaryTextView = readOnlyText(root);
    m_descTitleLbl = platform::makeLabel(root, platform::boldSystemFont(15), Qt::black);
    m_descTitleLbl->setText(platform::localized("app_description_title"));
    m_descTextView = readOnlyText(root);

    // Both buttons made here get the same frame, which works because fill() leaves at most one of
    // them showing.
    auto bottomButton = [&](const char* title) {
        auto* button = new platform::Button(root);
        button->setTitle(platform::localized(title));
        button->setTitleFont(platform::systemFont(17));
        button->setTitleColor(Qt::white);
        button->setBackgroundColor(platform::theme::barColor());
        button->setCornerRadius(6);
        platform::setFrame(button, QRectF(kInset, screen.height() - kButtonHeight - 10,
                                          width - 2 * kInset, kButtonHeight));
        return button;
    };
    m_installBtn = bottomButton("install");
    connect(m_installBtn, &platform::Button::clicked, this, [this] { onInstallBtnPress(); });
    // The upgrade asks the store the same way as the install: the store
    // treats it as an upgrade for an installed app.
    m_upgradeBtn = bottomButton("app_upgrade");
    connect(m_upgradeBtn, &platform::Button::clicked, this, [this] { onInstallBtnPress(); });
    setView(root);
}

// The order matters: fill() sets the texts and hidden flags that the two layout steps measure, and
// layoutTexts() also needs the bottom space that fill() chooses.
void AppDetailInfoVC::viewDidLoad() {
    fill();
    adjustLabelsWidth();
    layoutTexts();
    m_popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
}

void AppDetailInfoVC::fill() {
    // Without an appInfo the page is filled from a default record, so the code below needs no null
    // checks.
    const KivAppListResp empty;
    const KivAppListResp& app = appInfo ? *appInfo : empty;
    m_appNameLbl->setText(app.name);
    m_developerLbl->setText(app.developer);
    // A record without a size passes an invalid QVariant, which keeps "unknown" apart from a size
    // of 0.
    m_appSizeLbl->setText(
        XolUtils::handleMBtoFloatValue(app.appSize ? QVariant(*app.appSize) : QVariant()));
    m_summaryTextView->setText(app.summary.isEmpty() ? platform::localized("app_coming_soon")
                                                     : app.summary);
    m_descTextView->setText(app.desc.isEmpty() ? platform::localized("app_coming_soon") : app.desc);

    // Both start hidden, and just the installed branch can bring them back, so a catalogue app
    // shows neither.
    platform::setHidden(m_mobileAppInstallBtn, true);
    platform::setHidden(m_uninstallBtn, true);
    if (app.isAppInstall) {
        // An installed app shows the version it runs; a catalogue app, in the other branch, shows
        // the version on offer.
        m_appVersionLbl->setText(app.app_version);
        platform::setHidden(m_installBtn, true);
        platform::setHidden(m_uninstallBtn, !app.canUninstall);
        platform::setHidden(m_appNewVerImg, !app.hasNew);
        platform::setHidden(m_upgradeBtn, !app.hasNew);
        // The bottom button takes 40 and stands 10 above the screen's edge, so 60 leaves a gap of
        // 10 between it and the description. Without a button the description ends 10 above the
        // edge.
        m_descTextBottomConstain = app.hasNew ? 60 : 10;
        switch (AppDetailRules::partnerButton(app)) {
        case AppDetailRules::PartnerButton::Experience:
            m_mobileAppInstallBtn->setTitle(platform::localized("app_immediately_experience"));
            platform::setHidden(m_mobileAppInstallBtn, false);
            break;
        case AppDetailRules::PartnerButton::FollowsPartnerApp:
            // The button has no title yet; checkIsInstalled() hands it to the partner check, which
            // looks after the title.
            platform::setHidden(m_mobileAppInstallBtn, false);
            checkIsInstalled();
            break;
        case AppDetailRules::PartnerButton::None:
            break;
        }
    } else {
        m_appVersionLbl->setText(app.app_new_version);
        platform::setHidden(m_installBtn, false);
        platform::setHidden(m_upgradeBtn, true);
        platform::setHidden(m_appNewVerImg, true);
        m_descTextBottomConstain = 60;
    }

    // When the level gives no result, the unlit pictures from loadView() and the all-false m_lit
    // stay as they are.
    if (const auto lit = AppRows::starsLit(app.appLevel)) {
        m_lit = *lit;
        for (size_t i = 0; i < m_stars.size(); ++i)
            m_stars[i]->setImage(platform::imageNamed(m_lit[i] ? "app_star_on" : "app_star_off"));
    }

    // The page shows what the store cached; it downloads nothing itself.
    const QString iconId = app.getIconId();
    // Stays null for an empty icon id as well as for a picture missing from the cache, so one test
    // below covers both cases.
    QImage icon;
    if (!iconId.isEmpty())
        icon = platform::ImageCache::shared().imageFromDiskCache(iconId);
    m_appIconImg->setImage(icon.isNull() ? platform::imageNamed("app_default_icon") : icon);
}

// Has to run after fill(), because it measures the labels' texts and looks at whether the
// uninstall button shows.
void AppDetailInfoVC::adjustLabelsWidth() {
    // The name takes the header's width up to the uninstall button when that shows.
    const double nameRight = m_uninstallBtn->isHidden()
                                 ? platform::mainScreenSize().width() - kInset
                                 : platform::frame(m_uninstallBtn).left() - 6;
    AppDetailHeader::placeName(m_appNameLbl, kHeaderTop, nameRight);
    const double y1 = kHeaderTop + 46;
    const double y2 = y1 + 19;
    double x = kTextLeft;
    // Places a label at x and moves x past it. A label measured at 40 from x = 88 becomes 41 wide,
    // and with a gap of 2 the next one starts at 131.
    auto place = [&x](platform::Label* l, double y, double gap) {
        const double w = XolUtils::getLabelWidth(l) + 1;
        platform::setFrame(l, QRectF(x, y, w, 17));
        x += w + gap;
    };
    place(m_appVersionTitleLbl, y1, 2);
    place(m_appVersionLbl, y1, 12);
    place(m_appSizeTitleLbl, y1, 2);
    place(m_appSizeLbl, y1, 0);
    // The second line starts again beneath the first one's beginning.
    x = kTextLeft;
    place(m_developerTitleLbl, y2, 2);
    // The developer's name takes what is left up to the right inset instead of its own width, so a
    // long name cannot run off the screen. A caption that already fills the line leaves 0.
    const double rest = platform::mainScreenSize().width() - kInset - x;
    platform::setFrame(m_developerLbl, QRectF(x, y2, std::max(0.0, rest), 17));
    // A caption with nothing after it would look broken, so it is hidden together with the empty
    // name.
    const bool noDeveloper = m_developerLbl->text().isEmpty();
    platform::setHidden(m_developerLbl, noDeveloper);
    platform::setHidden(m_developerTitleLbl, noDeveloper);
}

// Stacks the texts from top to bottom, with y carrying the next free position.
void AppDetailInfoVC::layoutTexts() {
    const QSizeF screen = platform::mainScreenSize();
    const double textWidth = screen.width() - 2 * kInset;
    // A hidden partner button gives up its space: the texts start at kHeaderTop + 88 without it
    // and at kHeaderTop + 132 with it.
    double y = m_mobileAppInstallBtn->isHidden() ? kPartnerTop
                                                 : kPartnerTop + kPartnerHeight + kSectionGap;
    platform::setFrame(m_summaryTitleLbl, QRectF(kInset, y, textWidth, kHeadingHeight));
    y += kHeadingHeight + 4;
    // The height of 40 is temporary. The view needs its final width first, because the height of
    // wrapped text is measured from it next.
    platform::setFrame(m_summaryTextView, QRectF(kInset, y, textWidth, 40));
    m_summaryTextHeight =
        AppDetailRules::summaryHeight(XolUtils::getTextViewHeight(m_summaryTextView));
    platform::setFrame(m_summaryTextView, QRectF(kInset, y, textWidth, m_summaryTextHeight));
    y += m_summaryTextHeight + kSectionGap;
    platform::setFrame(m_descTitleLbl, QRectF(kInset, y, textWidth, kHeadingHeight));
    y += kHeadingHeight + 4;
    // On a screen 568 high with a bottom space of 60 the description ends at 508, 10 above the
    // button at 518. A long summary can push y past that point, and the height is then held at 0.
    const double bottom = screen.height() - m_descTextBottomConstain;
    platform::setFrame(m_descTextView, QRectF(kInset, y, textWidth, std::max(0.0, bottom - y)));
}

// The checker pointer starts null, so a page that follows no partner app reports false.
bool AppDetailInfoVC::isCheckingPartnerApp() const {
    return m_timerCheckPartnerApp && m_timerCheckPartnerApp->isRunning();
}

void AppDetailInfoVC::checkIsInstalled() {
    if (appInfo)
        PartnerButton::followTitle(m_timerCheckPartnerApp, appInfo->app_id, m_mobileAppInstallBtn,
                                   this);
}

// The partner check is stopped before the page is popped, so that it does not go on running for a
// page that is leaving. Outside a navigation controller only the check is stopped.
void AppDetailInfoVC::leave() {
    if (m_timerCheckPartnerApp)
        m_timerCheckPartnerApp->stop();
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void AppDetailInfoVC::onBackPress() {
    leave();
}

void AppDetailInfoVC::installAndStart() {
    if (appInfo)
        PartnerButton::press(appInfo->app_id);
}

void AppDetailInfoVC::onInstallBtnPress() {
    // Installing needs storage on the router. Without the recorded flag the user gets a toast and
    // stays on the page.
    if (!Env::sharedEnv().getBoolForKey(SettingsKeys::kHasDiskOrUsb)) {
        KivRazAvIvUIOps::showToastForKey("totast_no_usb");
        return;
    }
    // The delegate is copied first, so nothing after leave() reads this object, which the pop may
    // give up. Leaving comes before telling because the delegate may pop its own page in turn, as
    // the management page does, and this one must be off the stack by then.
    AppDetailInfoVCDelegate* target = callBack;
    leave();
    if (target)
        target->onDetailInfoVCInstallBtnPress();
}

void AppDetailInfoVC::onUninstallPress() {
    if (!appInfo)
        return;
    KivAppControlReq req;
    req.appId = appInfo->app_id;
    req.control = QStringLiteral("uninstall");
    // Progress is shown only when the request was really started; the connection methods take it
    // down again.
    if (m_api->appControl(req))
        m_popView->showProgress(this);
}

// Progress is hidden first, so each of the early returns below leaves the page usable.
void AppDetailInfoVC::connectionSucessed(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    if (XolUtils::handleResponseError(request, true))
        return;
    // The uninstall is the one control request this page sends, so a matching tag is enough to
    // know what was answered.
    if (!isControlTag(request.tag))
        return;
    const QString answer = XolUtils::handleResponseString(request);
    // Tests for null and not for empty: an empty but present answer still counts as success.
    if (answer.isNull())
        return;
    // The answer is masked before it reaches the log.
    WELOG("str:%1", WeLog::maskAnswer(answer));
    KivRazAvIvUIOps::showToastForKey("uninstall_successfully");
    leave();
}

// The page stays open with its contents unchanged, so the user can press again.
void AppDetailInfoVC::connectionFailed(const platform::HttpRequest&) {
    m_popView->hideProgress();
}

void AppDetailInfoVC::networkNotAvailable() {
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}
