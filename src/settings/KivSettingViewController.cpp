/*
 * Shows the settings menu and carries out what KivSettingMenuRules decides. A tapped row goes
 * through select(), which opens a screen, starts the cache clearing or hands the outcome to
 * stopAtGate(). Answers from the menu's own client come back through connectionSucessed() and are
 * sorted by request tag; the unread count and the update record they leave behind feed the table
 * and the alerts. The update check is a chain, from store lookup to version file to
 * upgradeDialog(). Alerts are told apart by tag and return through alertClicked(). viewDidLoad()
 * must have made the client before the menu appears.
 */
#include "settings/KivSettingViewController.h"

#include "api/VuzAvuruzApi.h"
#include "core/BuiltinSettings.h"
#include "core/Env.h"
#include "core/HomeServices.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/KivAppUpdateCheck.h"
#include "settings/KivLogOutRequest.h"
#include "settings/KivSettingMenuRules.h"
#include "settings/SettingAboutVC.h"
#include "settings/SettingViewCell.h"
#include "shell/AppDelegate.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/ScreenFactory.h"

#include <QUrl>

using Rules = KivSettingMenuRules;

namespace {

constexpr double kFooterHeight = 84.0;
constexpr double kLogoutButtonHeight = 44.0;
constexpr double kLogoutButtonInset = 15.0;
// The side panel's title colour.
const QColor kPanelTitleColor(18, 141, 222);

} // namespace

KivSettingViewController::KivSettingViewController(QObject* parent)
    : ViewController(parent) {}

KivSettingViewController::~KivSettingViewController() = default;

// ---- view ----

void KivSettingViewController::loadView() {
    const QSizeF screen = platform::mainScreenSize();
    auto* root = new platform::View;
    root->setBackgroundColor(platform::theme::groupedBackgroundColor());
    platform::setFrame(root, QRectF(QPointF(0, 0), screen));

    // The inset scales with the screen: 45 points on a 320-point width, 60 on one of about 427. A
    // pushed menu gets 0 and fills the screen. Title bar, table and footer all take their width
    // from what is left, so the flag has to be set before this runs.
    marginLeftConstraints =
        isFromMainViewController ? screen.width() * kPanelInsetPer320 / 320.0 : 0.0;
    const double width = screen.width() - marginLeftConstraints;

    m_titleBar = new platform::TitleBar(root, platform::localized("settings_title"));
    platform::setFrame(m_titleBar,
                       QRectF(marginLeftConstraints, 0, width, platform::TitleBar::kHeight));
    if (isFromMainViewController) {
        // The panel lies on the page's own background: no bar, no way back.
        m_titleBar->setBackgroundColor(Qt::transparent);
        m_titleBar->titleLabel()->setTextColor(kPanelTitleColor);
    } else {
        m_titleBar->showBackButton();
        connect(m_titleBar, &platform::TitleBar::leftClicked, this, [this] { onBackClick(); });
    }

    m_settingTable = new platform::TableView(platform::TableView::Style::Grouped, root);
    platform::setFrame(m_settingTable,
                       QRectF(marginLeftConstraints, platform::TitleBar::kHeight, width,
                              screen.height() - platform::TitleBar::kHeight));
    m_settingTable->setBackgroundColor(platform::theme::groupedBackgroundColor());
    m_settingTable->setShowsVerticalScrollIndicator(false);
    m_settingTable->setPagingEnabled(false);
    // The same formula as in heightForRow(), so both have to change together; a 400-point screen
    // gives rows of 56.8 points.
    m_settingTable->setRowHeight(screen.width() * kRowHeightPerWidth);
    m_settingTable->setSeparatorInsetLeft(SettingViewCell::kTitleLeft);
    m_settingTable->setDataSource(this);
    m_settingTable->setDelegate(this);

    m_footerView = new platform::View(QRectF(0, 0, width, kFooterHeight));
    m_logoutBtn = new platform::Button(m_footerView);
    m_logoutBtn->setTitle(platform::localized("user_account_logout"));
    m_logoutBtn->setTitleFont(platform::systemFont(16));
    m_logoutBtn->setTitleColor(platform::theme::destructiveColor());
    m_logoutBtn->setBackgroundColor(Qt::white);
    m_logoutBtn->setBackgroundColor(platform::theme::cellSelectionColor(),
                                    platform::Button::Highlighted);
    m_logoutBtn->setCornerRadius(6);
    // The button sits 10 points above the footer's lower edge: 84 - 44 - 10 puts its top at 30. On
    // a 320-point wide menu it is 290 points wide.
    platform::setFrame(m_logoutBtn,
                       QRectF(kLogoutButtonInset, kFooterHeight - kLogoutButtonHeight - 10,
                              width - 2 * kLogoutButtonInset, kLogoutButtonHeight));
    connect(m_logoutBtn, &platform::Button::clicked, this, [this] { logoutButtonClick(); });
    m_settingTable->setTableFooterView(m_footerView);
    setView(root);
}

void KivSettingViewController::viewDidLoad() {
    Env& env = Env::sharedEnv();
    const bool signedOut =
        !env.isLogined() || env.getTextForKey(SettingsKeys::kCurrentUserHasLogout) == "1";
    platform::setHidden(m_footerView, signedOut);
    // Until this point m_api is null, which is why viewWillDisappear() and onOpenCloseBtnPress()
    // test it first. As a child of the controller, the client goes away with it.
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    // Runs once for each loaded view, not on each appearance. The answer reaches
    // handleStoreAnswer(), which asks for the version file, and only that second answer leads to
    // an alert.
    m_api->routerAppNewVersionCheck();
}

void KivSettingViewController::viewWillAppear(bool animated) {
    (void)animated;
    if (!isViewLoaded())
        return;
    // Checked again on each appearance, because the user may have signed in or out on a screen
    // opened from here.
    platform::setHidden(m_footerView, !Env::sharedEnv().isLogined());
    // The table's callbacks read m_sections, so the rows have to be rebuilt before reloadData()
    // below. The unread count asked for in between arrives later and reloads the table itself.
    setViewData();
    m_api->queryNoReadFeedBack();
    m_settingTable->reloadData();
}

void KivSettingViewController::viewWillDisappear(bool animated) {
    (void)animated;
    // The update check ends with the menu; the unread count and the lamp answer
    // still arrive. The log-out runs on a client of its own and is never cut.
    if (m_api) {
        m_api->cancelRequestWithTag(RequestTag::kStoreLookup);
        m_api->cancelRequestWithTag(RequestTag::kVersionFile);
    }
}

void KivSettingViewController::setViewData() {
    m_sections = Rules::sections(Env::sharedEnv().getBoolForKey(SettingsKeys::kHasWan));
}

// ---- table ----

int KivSettingViewController::numberOfSections(platform::TableView*) {
    return int(m_sections.size());
}

int KivSettingViewController::numberOfRows(platform::TableView*, int section) {
    // value() gives an empty list for a section that does not exist, so a call before
    // setViewData() yields 0 rows rather than an index error.
    return int(m_sections.value(section).size());
}

double KivSettingViewController::heightForRow(platform::TableView*, const platform::IndexPath&) {
    return platform::mainScreenSize().width() * kRowHeightPerWidth;
}

double KivSettingViewController::heightForHeader(platform::TableView*, int) {
    return kSectionHeaderHeight;
}

double KivSettingViewController::heightForFooter(platform::TableView*, int) {
    return kSectionFooterHeight;
}

platform::TableViewCell* KivSettingViewController::cellForRow(platform::TableView* table,
                                                              const platform::IndexPath& ip) {
    auto* cell = qobject_cast<SettingViewCell*>(
        table->dequeueReusableCell(QLatin1String(SettingViewCell::kReuseIdentifier)));
    if (!cell)
        cell = new SettingViewCell;
    // An index path outside the current rows gives an empty key, which matches none of the special
    // rows below.
    const QString key = m_sections.value(ip.section).value(ip.row);
    cell->iconImg()->setImage(platform::imageNamed(key));
    cell->titleLbl()->setText(platform::localized(key, QStringLiteral("SettingTitles")));
    platform::ImageView* badge = cell->badgeImage();
    platform::Label* badgeText = cell->badgeLabel();
    // A reused cell may still carry the badge of the row it showed before, so both parts are
    // hidden first and shown again only if this row earns one.
    platform::setHidden(badge, true);
    platform::setHidden(badgeText, true);

    // Doubles as the badge switch: it stays 0 unless one of the branches below sets a size, and 0
    // leaves the badge hidden.
    double side = 0;
    if (key == QLatin1String(Rules::kFirmware)) {
        if (Rules::firmwareIsNew(Env::sharedEnv().getTextForKey(SettingsKeys::kNewVersion),
                                 Env::sharedEnv().getTextForKey(SettingsKeys::kOldVersion))) {
            badgeText->setText(QStringLiteral("new"));
            badgeText->setFont(platform::systemFont(8));
            side = Rules::kNewBadgeSide;
        }
    } else if (key == QLatin1String(Rules::kFeedback)) {
        if (Rules::showsUnreadCount(m_noReadFeedBack)) {
            badgeText->setText(m_noReadFeedBack);
            badgeText->setFont(platform::systemFont(10));
            side = Rules::kCountBadgeSide;
        }
    } else if (key == QLatin1String(Rules::kClearCache)) {
        // Replaces the plain title set above. The size is read on every pass, so a reload after
        // clearing is enough to bring the text up to date.
        cell->titleLbl()->setText(Rules::cacheTitle(
            Env::sharedEnv().getCacheSize(), platform::localized("prompt_clear_text_format_kb"),
            platform::localized("prompt_clear_text_format_mb")));
    }
    // The title must already have its final text, since its measured width places the badge: a
    // title 70 points wide puts the left edge at 70 + 50 = 120.
    if (side > 0) {
        // The badge follows the title's text, wherever that ends.
        const double x = XolUtils::getLabelWidth(cell->titleLbl()) + Rules::kBadgeGap;
        const QRectF frame(x, Rules::kBadgeTop, side, side);
        platform::setFrame(badge, frame);
        platform::setFrame(badgeText, frame);
        platform::setHidden(badge, false);
        platform::setHidden(badgeText, false);
    }
    return cell;
}

void KivSettingViewController::didSelectRow(platform::TableView* table,
                                            const platform::IndexPath& ip) {
    table->deselectRow(ip, true);
    select(m_sections.value(ip.section).value(ip.row));
}

void KivSettingViewController::select(const QString& key) {
    // The state is read at the moment of the tap, not when the rows were drawn, so a router that
    // fell asleep since then is still caught.
    const Rules::Action action = Rules::select(key, Rules::GateState::current());
    if (action == Rules::Action::OpenScreen)
        openRowScreen(key);
    else if (action == Rules::Action::ClearCache)
        clearCacheRow();
    else
        stopAtGate(action);
}

// Expects an action that select() or checkTokenSleepBindReachableOk() did not handle themselves.
void KivSettingViewController::stopAtGate(Rules::Action action) {
    switch (action) {
    case Rules::Action::Login:
        KivRazAvIvUIOps::pushToLogInView();
        return;
    case Rules::Action::SleepAction:
        KivRazAvIvUIOps::pushToViewController(
            ScreenFactory::shared().makeSettingRouterSysVC(Rules::kSleepOrWakeAction));
        return;
    case Rules::Action::Unreachable:
        KivRazAvIvUIOps::showToastForKey("error_router_unreachable");
        return;
    case Rules::Action::Bind:
        KivRazAvIvUIOps::pushToViewController(ScreenFactory::shared().makeKivUserBindVC());
        return;
    // Reached with Nothing, as for an unknown row key; OpenScreen and ClearCache belong to the
    // callers and do nothing here either.
    default:
        return;
    }
}

// Each key for which Rules::select() can answer OpenScreen has a branch here. A new row of that
// kind needs its own, or screen is still null when it is pushed.
void KivSettingViewController::openRowScreen(const QString& key) {
    ScreenFactory& screens = ScreenFactory::shared();
    platform::ViewController* screen = nullptr;
    if (key == QLatin1String(Rules::kWifi))
        screen = screens.makeSettingWifiVC();
    else if (key == QLatin1String(Rules::kInternet))
        screen = screens.makeSettingInternetVC();
    else if (key == QLatin1String(Rules::kAccount))
        screen = screens.makeSettingAccountVC();
    else if (key == QLatin1String(Rules::kAdminPassword))
        screen = screens.makeSettingAdminPassVC();
    else if (key == QLatin1String(Rules::kFirmware))
        screen = screens.makeSettingUpGradeVC();
    else if (key == QLatin1String(Rules::kFeedback))
        screen = screens.makeSettingUserFaceBackVC(m_noReadFeedBack);
    else if (key == QLatin1String(Rules::kAbout))
        screen = new SettingAboutVC;
    KivRazAvIvUIOps::pushToViewController(screen);
}

// Of the gate's outcomes only Pass maps to OpenScreen, so that one comparison tells whether the
// caller may go on. The other outcomes are acted on before false is returned, and the caller
// should show nothing more.
bool KivSettingViewController::checkTokenSleepBindReachableOk() {
    const Rules::Action action = Rules::actionFor(Rules::gate(Rules::GateState::current()));
    if (action == Rules::Action::OpenScreen)
        return true;
    stopAtGate(action);
    return false;
}

// ---- cache, log-out, back, lamp ----

void KivSettingViewController::clearCacheRow() {
    // The confirmation appears only when there is something to delete; the clearing itself waits
    // for the alert's answer in alertClicked().
    if (Env::sharedEnv().getCacheSize() > 0)
        showAlert(kAlertClearCache, platform::localized("prompt_warm_text"),
                  platform::localized("prompt_to_clear_cache_file"),
                  platform::localized("prompt_cancel_text"),
                  {platform::localized("prompt_confirm_text")});
    else
        KivRazAvIvUIOps::showToastForKey("prompt_no_cache_to_clear");
}

void KivSettingViewController::logoutButtonClick() {
    showAlert(kAlertLogOut, platform::localized("user_account_logout"),
              platform::localized("user_prompt_logout_current_account"),
              platform::localized("prompt_cancel_text"),
              {platform::localized("prompt_confirm_text")});
}

// Runs after the user confirms. The result of send() is not used: the local sign-out and the move
// to the login screen go ahead even if no request went out.
void KivSettingViewController::logOut() {
    platform::setHidden(m_footerView, true);
    // Sent while Env still holds the account, which clearAccountInfo() below wipes. The status
    // mark is updated after that, so it is worked out from the signed-out state.
    KivLogOutRequest::send();
    Env& env = Env::sharedEnv();
    env.setCanSkipMainView(true);
    env.clearAccountInfo();
    env.updateUserStatusMark();
    KivRazAvIvUIOps::pushToLogInView();
}

void KivSettingViewController::onBackClick() {
    // The side panel has no back button, and popping from it would be wrong for the same reason as
    // in goToStore().
    if (isFromMainViewController)
        return;
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void KivSettingViewController::onOpenCloseBtnPress(int senderTag) {
    // Only sleep is checked here, not the whole gate: a sleeping router leads to the system-action
    // screen and no lamp request is sent.
    if (Env::sharedEnv().routerStatusCode() == KivSettingMenuRules::kRouterAsleep) {
        stopAtGate(Rules::Action::SleepAction);
        return;
    }
    // The value says whether to close the lamp, so it reads inverted: tag 10003 (on) sends "0" and
    // 10004 (off) sends "1". Another tag gives null and nothing is sent.
    const QString closeLed = Rules::lampValueForTag(senderTag);
    if (!closeLed.isNull() && m_api)
        m_api->indicatingLampControl(closeLed);
}

// ---- alerts ----

void KivSettingViewController::showAlert(int tag, const QString& title, const QString& message,
                                         const QString& cancel, const QStringList& others) {
    auto* alert = new platform::AlertView(title, message, nullptr, cancel, others);
    alert->setTag(tag);
    // The alert can outlive the menu, so the handler holds a guarded pointer that turns null on
    // destruction. The tag is copied into the handler, as it is still needed once the menu is
    // gone.
    QPointer<KivSettingViewController> self(this);
    alert->setOnButton([self, tag](int index) {
        if (self) {
            self->alertClicked(tag, index);
            return;
        }
        // A pushed menu that left while its compulsory alert came back: the
        // button still takes the user to the store, nothing else remains.
        if (tag == kAlertCompulsoryUpdate)
            platform::UrlOpener::shared().openURL(QUrl(BuiltinSettings::appStorePageUrl()));
    });
    alert->show();
}

// The index counts the cancel button as 0 when there is one, and the other buttons from 1.
// Confirming is therefore 1 in the first three cases, but 0 for the compulsory alert, which is
// shown without a cancel text.
void KivSettingViewController::alertClicked(int tag, int index) {
    switch (tag) {
    case kAlertClearCache:
        if (index == 1) {
            Env::sharedEnv().clearCache();
            KivRazAvIvUIOps::showToastForKey("response_clear_cache_success");
            // The reload rebuilds the cache row's title, which would otherwise keep showing the
            // old size.
            if (m_settingTable)
                m_settingTable->reloadData();
        }
        return;
    case kAlertLogOut:
        if (index == 1)
            logOut();
        return;
    case kAlertOptionalUpdate:
        if (index == 1)
            goToStore(false);
        return;
    case kAlertCompulsoryUpdate:
        if (index == 0)
            goToStore(true);
        return;
    default:
        return;
    }
}

void KivSettingViewController::goToStore(bool showAgain) {
    platform::UrlOpener::shared().openURL(QUrl(BuiltinSettings::appStorePageUrl()));
    // Only the compulsory alert asks for this, so it is up again when the user returns from the
    // store. It has to come before the pop below, because a pushed menu goes away when popped and
    // its update record with it.
    if (showAgain)
        upgradeDialog();
    // The side panel is on no stack of its own and pops nothing.
    if (isFromMainViewController)
        return;
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

bool KivSettingViewController::needUpAppVer() const {
    return KivAppUpdateCheck::needUpAppVer(m_appGradeInfo, KivAppUpdateCheck::installedVersion());
}

void KivSettingViewController::upgradeDialog() {
    // Without a known update the answer is None and nothing is shown, so this may be called
    // whatever the state of the check.
    switch (KivAppUpdateCheck::alertFor(m_appGradeInfo, KivAppUpdateCheck::installedVersion())) {
    case KivAppUpdateCheck::Alert::None:
        return;
    case KivAppUpdateCheck::Alert::Compulsory:
        // The empty cancel text leaves a single button, so the user has no way to decline;
        // alertClicked() expects it at index 0.
        showAlert(kAlertCompulsoryUpdate, platform::localized("prompt_warm_text"),
                  platform::localized("settings_update_confirm"), QString(),
                  {platform::localized("settings_update_go_to")});
        return;
    case KivAppUpdateCheck::Alert::Optional:
        // Asked once in a run: the side panel and every pushed menu check.
        if (!KivAppUpdateCheck::takeOptionalAlert(m_appGradeInfo->version, AppDelegate::shared()))
            return;
        showAlert(kAlertOptionalUpdate, platform::localized("prompt_warm_text"),
                  platform::localized("settings_update_confirm"),
                  platform::localized("settings_update_not_to"),
                  {platform::localized("settings_update_go_to")});
        return;
    }
}

// ---- answers ----

void KivSettingViewController::connectionSucessed(const platform::HttpRequest& request) {
    switch (request.tag) {
    // A lamp request carries one of two tags, depending on whether it was relayed or sent locally;
    // both answers are treated alike.
    case RequestTag::kLamp.relayed:
    case RequestTag::kLamp.local:
        handleLampAnswer(request);
        return;
    case RequestTag::kStoreLookup:
        handleStoreAnswer(request);
        return;
    case RequestTag::kFeedbackUnread:
        handleUnreadAnswer(request);
        return;
    case RequestTag::kVersionFile:
        handleVersionFile(request);
        return;
    default:
        return;
    }
}

void KivSettingViewController::handleLampAnswer(const platform::HttpRequest& request) {
    // The error check comes first so that it sees every lamp answer, whatever its status. Only an
    // answer with no error and status 200 gets a success toast.
    if (XolUtils::handleResponseError(request, true) || request.statusCode != 200)
        return;
    // The value comes from what was stored with the request, not from the answer, so the toast
    // names the change that was asked for.
    const QString closeLed = request.userInfo.value(QStringLiteral("close_led")).toString();
    if (closeLed == QLatin1String("0"))
        KivRazAvIvUIOps::showToastForKey("response_lamp_open_success");
    else if (closeLed == QLatin1String("1"))
        KivRazAvIvUIOps::showToastForKey("response_lamp_close_success");
}

void KivSettingViewController::handleUnreadAnswer(const platform::HttpRequest& request) {
    WELOG("responese string is %1", WeLog::maskAnswer(request.responseString()));
    const std::optional<QString> count =
        Rules::unreadCountFromAnswer(request.statusCode, request.responseData);
    // An unusable status keeps the count already shown. An answer of status 200 without the key
    // passes this test with a null string, and that removes the badge.
    if (!count)
        return;
    m_noReadFeedBack = *count;
    // Passes the badge's own test on to the home side, so both agree on whether there is unread
    // feedback.
    HomeServices::setHasSetNew(Rules::showsUnreadCount(m_noReadFeedBack));
    if (m_settingTable)
        m_settingTable->reloadData();
}

void KivSettingViewController::handleStoreAnswer(const platform::HttpRequest& request) {
    WELOG("app_version responseString:%1", WeLog::maskAnswer(request.responseString()));
    std::optional<KivAppGradeResp> grade =
        KivAppUpdateCheck::fromStoreAnswer(request.statusCode, request.responseData);
    // The chain stops here without a usable record: the version file is not requested, no alert
    // appears, and an earlier record is kept.
    if (!grade)
        return;
    m_appGradeInfo = std::move(grade);
    if (m_settingTable)
        m_settingTable->reloadData();
    // Second step of the update check. The record is stored first because handleVersionFile()
    // completes it in place.
    m_api->getAppUpdateInfo();
}

void KivSettingViewController::handleVersionFile(const platform::HttpRequest& request) {
    // The record can be empty, since setAppGradeInfo() accepts one without a value. The file is
    // applied before upgradeDialog(), which picks the kind of alert from the completed record.
    if (m_appGradeInfo)
        KivAppUpdateCheck::applyVersionFile(*m_appGradeInfo, request.statusCode,
                                            request.responseData);
    upgradeDialog();
}
