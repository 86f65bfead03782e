/*
 * Runs a screen of two pages side by side: the Wi-Fi sleep schedule and the Wi-Fi mode. A read of
 * the router's health state comes back through connectionSucessed to parseRespResult, which fills
 * sleepList, the mode mark and the sleep switch, and setEnableSleep then works out which parts of
 * the sleep page show. Changes leave through sendHealthSet or straight from the rows, and their
 * answers arrive in the same callbacks, told apart by request tag and userInfo. The wave around
 * the mode picture is driven by a timer from modeIndex and modeStep. The client and the overlay
 * exist from viewDidLoad on, so nothing may send before that.
 */
#include "routerapps/HealthServiceViewController.h"

#include "api/VuzAvuruzApi.h"
#include "api/records/HealthSleepEntity.h"
#include "core/RequestTag.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/system/Timing.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "routerapps/HealthAnswer.h"
#include "routerapps/HealthModes.h"
#include "routerapps/HealthServiceEditSleepViewController.h"
#include "routerapps/HealthSleepLayout.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

namespace {

const QString kCellId = QStringLiteral("HealthCell");
// Keys for the userInfo that travels with a change. kSetIntensity and kSetSleep serve twice: as
// the value stored under kSetKind and as the key of the new setting itself.
const QString kSetKind = QStringLiteral("health_set");
const QString kSetIntensity = QStringLiteral("intensity");
// Must stay equal to the body's field name, because sendHealthSet looks the new switch state up in
// the body with this key.
const QString kSetSleep = QStringLiteral("enable_sleep");

constexpr double kSide = 15.0;
constexpr double kHairline = 0.5;
constexpr double kSwitchRowHeight = 50.0;
constexpr double kPictureSize = 200.0;
constexpr double kWifiIconSize = 84.0;
constexpr double kBadgeSize = 30.0;
constexpr double kChoiceHeight = 52.0;
constexpr double kNarrowScreen = 320.0;
constexpr double kNoteHeightWide = 11.0;
constexpr double kNoteHeightNarrow = 22.0;

QColor activeTabColor() {
    return platform::theme::barColor();
}
QColor idleTabColor() {
    return platform::rgb(161, 212, 241);
}

platform::View* hairline(QWidget* parent, const QRectF& frame) {
    auto* line = new platform::View(frame, parent);
    line->setBackgroundColor(platform::theme::separatorColor());
    return line;
}

// A bar button of the sleep page: the bar colour's text on white.
platform::Button* barButton(const QString& title, QWidget* parent) {
    return platform::makeTitleButton(parent, title, platform::systemFont(16),
                                     platform::theme::barColor(),
                                     platform::theme::cellSelectionColor());
}

} // namespace

HealthServiceViewController::HealthServiceViewController(QObject* parent)
    : ViewController(parent) {}

HealthServiceViewController::~HealthServiceViewController() = default;

// Builds the view tree with fixed frames taken from the screen size. What depends on the router's
// answer is filled in later by parseRespResult, and the note and the table get their frames in
// viewDidLoad.
void HealthServiceViewController::loadView() {
    const QSizeF screen = platform::mainScreenSize();
    const double w = screen.width();
    auto* root = new platform::View;
    root->setBackgroundColor(platform::theme::groupedBackgroundColor());
    platform::setFrame(root, QRectF(0, 0, w, screen.height()));

    auto* bar =
        new platform::TitleBar(root, platform::localized(QStringLiteral("screen_wifi_health")));
    bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this, [this] { onViewBackPress(); });

    // The tabs: sleep on the left, mode on the right, as their pages lie.
    const double tabsTop = platform::TitleBar::kHeight;
    auto* tabs = new platform::View(QRectF(0, tabsTop, w, kTabBarHeight), root);
    tabs->setBackgroundColor(Qt::white);
    // Fills the icon and label members passed by reference. Their picture and colour are left out
    // here, since sleepModelButtonAction and wifiModelButtonAction set them whenever the tab
    // changes. On a screen 360 wide a tab is 180 wide and its icon starts at (180 - 26) / 2 = 77.
    auto makeTab = [&](double x, QPointer<platform::ImageView>& icon,
                       QPointer<platform::Label>& label, const QString& title) {
        auto* button = new platform::Button(tabs);
        platform::setFrame(button, QRectF(x, 0, w / 2, kTabBarHeight));
        icon = new platform::ImageView(button);
        icon->setContentMode(platform::ImageView::ContentMode::AspectFit);
        platform::setFrame(icon, QRectF((w / 2 - 26) / 2, 5, 26, 26));
        label = new platform::Label(title, button);
        label->setFont(platform::systemFont(13));
        label->setTextAlignment(Qt::AlignHCenter);
        platform::setFrame(label, QRectF(0, 33, w / 2, 18));
        return button;
    };
    sleepTabBtn =
        makeTab(0, sleepImgView, sleepLbl, platform::localized(QStringLiteral("health_tab_sleep")));
    wifiTabBtn = makeTab(w / 2, wifiImgView, wifiLbl,
                         platform::localized(QStringLiteral("health_tab_mode")));
    connect(sleepTabBtn, &platform::Button::touchUpInside, this, [this] { onSleepBtnPress(); });
    connect(wifiTabBtn, &platform::Button::touchUpInside, this, [this] { onWifiBtnPress(); });
    hairline(root, QRectF(0, tabsTop + kTabBarHeight, w, kHairline));

    // The pages take what is left below the title bar, the tabs and the hairline, so a bar placed
    // at a page's height minus kBarHeight ends at the bottom of the screen.
    const double pagesTop = tabsTop + kTabBarHeight + kHairline;
    const double pagesHeight = screen.height() - pagesTop;
    containerScrollView = new platform::ScrollView(root);
    platform::setFrame(containerScrollView, QRectF(0, pagesTop, w, pagesHeight));
    sleepContainerView = buildSleepPage(w, pagesHeight);
    wifiContainerView = buildModePage(w, pagesHeight);
    platform::addSubview(containerScrollView->contentView(), sleepContainerView);
    platform::addSubview(containerScrollView->contentView(), wifiContainerView);
    // One screen width to the right, the same distance that wifiModelButtonScroll scrolls by. The
    // two have to agree or the mode page would stop off its place.
    platform::setOrigin(wifiContainerView, QPointF(w, 0));

    new platform::SwipeGestureRecognizer(
        containerScrollView, platform::SwipeGestureRecognizer::Left,
        [this](platform::GestureRecognizer*) { handleSwipeGestureToWifi(); });
    new platform::SwipeGestureRecognizer(
        containerScrollView, platform::SwipeGestureRecognizer::Right,
        [this](platform::GestureRecognizer*) { handleSwipeGestureToSleep(); });
    setView(root);
}

// The page is made without a parent; loadView puts it into the scroll view.
platform::View* HealthServiceViewController::buildSleepPage(double w, double h) {
    auto* page = new platform::View(QRectF(0, 0, w, h));
    auto* head = new platform::View(QRectF(0, 0, w, kSwitchRowHeight), page);
    head->setBackgroundColor(Qt::white);
    auto* title =
        new platform::Label(platform::localized(QStringLiteral("health_sleep_switch_title")), head);
    title->setFont(platform::systemFont(16));
    platform::setFrame(
        title, QRectF(kSide, 0, w - 2 * kSide - platform::Switch::kWidth - 8, kSwitchRowHeight));
    sleepEnableSwitch = new platform::Switch(head);
    platform::setFrame(sleepEnableSwitch,
                       QRectF(w - kSide - platform::Switch::kWidth,
                              (kSwitchRowHeight - platform::Switch::kHeight) / 2,
                              platform::Switch::kWidth, platform::Switch::kHeight));
    connect(sleepEnableSwitch, &platform::Switch::valueChanged, this,
            [this](bool) { sleepEnableSwitchChanged(); });

    sleepNoteLbl =
        new platform::Label(platform::localized(QStringLiteral("health_sleep_note")), page);
    sleepNoteLbl->setFont(platform::systemFont(9));
    sleepNoteLbl->setNumberOfLines(0);
    sleepNoteLbl->setTextColor(platform::theme::secondaryTextColor());

    // No frame yet: it depends on the height of the note above, which viewDidLoad works out.
    sleepTable = new platform::TableView(platform::TableView::Style::Plain, page);
    sleepTable->setBackgroundColor(Qt::white);

    // The two bars made here and cancelBtn share one strip at the bottom of the page.
    // setEnableSleep decides which of them shows.
    auto makeBar = [&]() {
        auto* bar = new platform::View(QRectF(0, h - kBarHeight, w, kBarHeight), page);
        bar->setBackgroundColor(Qt::white);
        hairline(bar, QRectF(0, 0, w, kHairline));
        return bar;
    };
    sleepActionBar = makeBar();
    auto* add = barButton(platform::localized(QStringLiteral("health_sleep_add")), sleepActionBar);
    platform::setFrame(add, QRectF(0, 0, w / 2, kBarHeight));
    auto* remove =
        barButton(platform::localized(QStringLiteral("health_sleep_delete")), sleepActionBar);
    platform::setFrame(remove, QRectF(w / 2, 0, w / 2, kBarHeight));
    hairline(sleepActionBar, QRectF(w / 2, 12, kHairline, kBarHeight - 24));
    connect(add, &platform::Button::touchUpInside, this, [this] { onAddSleepBtnPress(); });
    connect(remove, &platform::Button::touchUpInside, this, [this] { onDeleteSleepBtnPress(); });

    sleepAddBar = makeBar();
    auto* addFirst =
        barButton(platform::localized(QStringLiteral("health_sleep_add_first")), sleepAddBar);
    platform::setFrame(addFirst, QRectF(0, 0, w, kBarHeight));
    connect(addFirst, &platform::Button::touchUpInside, this, [this] { onAddSleepBtnPress(); });

    cancelBtn = barButton(platform::localized(QStringLiteral("health_sleep_delete_done")), page);
    cancelBtn->setBackgroundColor(Qt::white);
    platform::setFrame(cancelBtn, QRectF(0, h - kBarHeight, w, kBarHeight));
    connect(cancelBtn, &platform::Button::touchUpInside, this, [this] { onCancelBtnPress(); });
    // Hidden until a readable answer arrives, as the right bar depends on the switch and on the
    // number of periods.
    sleepActionBar->setHidden(true);
    sleepAddBar->setHidden(true);
    cancelBtn->setHidden(true);
    return page;
}

// Lays out the picture, the mode's name and the three choices from top to bottom. The page's
// height is not needed, because everything is placed from the top.
platform::View* HealthServiceViewController::buildModePage(double w, double h) {
    auto* page = new platform::View(QRectF(0, 0, w, h));
    // The picture: rings around the Wi-Fi disc, all on one square.
    const QRectF picture((w - kPictureSize) / 2, 8, kPictureSize, kPictureSize);
    // The ring views lie exactly on top of each other, so the wave is made just by hiding and
    // showing them. The view at index 0 is ring 1 for timerFire.
    for (int ring = 0; ring < HealthModes::kRingCount; ++ring) {
        auto* view = new platform::ImageView(page);
        platform::setFrame(view, picture);
        circleBottoms.append(view);
    }
    circleWifiIcon =
        new platform::ImageView(platform::imageNamed(QStringLiteral("health_circle_wifi")), page);
    const QPointF mid = picture.center();
    platform::setFrame(circleWifiIcon,
                       QRectF(mid.x() - kWifiIconSize / 2, mid.y() - kWifiIconSize / 2,
                              kWifiIconSize, kWifiIconSize));
    // The badge hangs over the lower right corner of the disc. With w = 360 the centre is at x =
    // 180, the disc ends at 222, and the badge runs from 180 + 42 - 24 = 198 to 228, which is 6
    // past the disc.
    circleIcon = new platform::ImageView(page);
    platform::setFrame(circleIcon, QRectF(mid.x() + kWifiIconSize / 2 - kBadgeSize * 0.8,
                                          mid.y() + kWifiIconSize / 2 - kBadgeSize * 0.8,
                                          kBadgeSize, kBadgeSize));

    heanthModeView = new platform::View(QRectF(0, picture.bottom() + 4, w, 30), page);
    modeNameLbl = new platform::Label(heanthModeView);
    modeNameLbl->setFont(platform::boldSystemFont(17));
    modeNameLbl->setTextAlignment(Qt::AlignHCenter);
    platform::setFrame(modeNameLbl, QRectF(0, 0, w, 30));

    // The choices in the page's order: health, standard, through-wall.
    const QStringList names{QStringLiteral("health_mode"), QStringLiteral("standard_mode"),
                            QStringLiteral("through_wall_mode")};
    // The picture ends at 8 + 200 = 208, the mode's name takes 212 to 242, and the list starts at
    // 250.
    const double top = picture.bottom() + 42;
    auto* list = new platform::View(QRectF(0, top, w, 3 * kChoiceHeight), page);
    list->setBackgroundColor(Qt::white);
    // The index in modeBtns and radioBtns is the choice that HealthModes gives for a mode.
    // Changing the order of the names means changing those choices as well.
    for (int i = 0; i < 3; ++i) {
        auto* button = new platform::Button(list);
        platform::setFrame(button, QRectF(0, i * kChoiceHeight, w, kChoiceHeight));
        button->setTitle(platform::localized(names[i]));
        button->setTitleFont(platform::systemFont(16));
        button->setTitleColor(Qt::black);
        button->setTitleColor(platform::theme::disabledTextColor(), platform::Button::Disabled);
        button->setContentHorizontalAlignment(Qt::AlignLeft);
        button->setContentEdgeInsets(QMarginsF(kSide, 0, 0, 0));
        auto* radio = new platform::Button(button);
        radio->setImage(platform::imageNamed(QStringLiteral("health_radio_off")));
        radio->setImage(platform::imageNamed(QStringLiteral("health_radio_on")),
                        platform::Button::Selected);
        // The radio mark lies on the row's button and would catch taps of its own; with touches
        // off they reach the row.
        platform::setUserInteractionEnabled(radio, false);
        platform::setFrame(radio, QRectF(w - kSide - 24, (kChoiceHeight - 24) / 2, 24, 24));
        modeBtns.append(button);
        radioBtns.append(radio);
        // The line above the first row spans the full width, while the lines between rows start at
        // the text's margin. The line after the loop closes the list at full width again.
        hairline(list,
                 QRectF(i == 0 ? 0 : kSide, i * kChoiceHeight, i == 0 ? w : w - kSide, kHairline));
    }
    hairline(list, QRectF(0, 3 * kChoiceHeight - kHairline, w, kHairline));
    connect(modeBtns[0], &platform::Button::touchUpInside, this, [this] { onBtnModel1Press(); });
    connect(modeBtns[1], &platform::Button::touchUpInside, this, [this] { onBtnModel2Press(); });
    connect(modeBtns[2], &platform::Button::touchUpInside, this, [this] { onBtnModel3Press(); });
    (void)h;
    return page;
}

void HealthServiceViewController::viewDidLoad() {
    const double w = platform::frame(containerScrollView).width();
    // Twice the visible width with paging on, so scrolling settles at 0 for the sleep page or at w
    // for the mode page.
    containerScrollView->setContentSize(
        QSizeF(2 * w, platform::frame(containerScrollView).height()));
    containerScrollView->setPagingEnabled(true);
    containerScrollView->setShowsHorizontalScrollIndicator(false);
    containerScrollView->setShowsVerticalScrollIndicator(false);
    // The screen is the delegate of this scroll view and of sleepTable too, which is why
    // scrollViewDidEndDecelerating checks who is calling.
    containerScrollView->setDelegate(static_cast<platform::TableViewDelegate*>(this));
    containerScrollView->setContentOffset(QPointF(0, 0));

    // -1 means that no mode is known yet. timerFire does nothing while it holds, so the timer may
    // start before the first answer.
    modeIndex = -1;
    modeStep = 0;
    timer = platform::makeRepeatingTimer(HealthModes::kWaveTickMs, this, [this] { timerFire(); });
    timer->start();

    // The choices stay disabled until selectRadioBtn gets a mode it knows. Before that there is no
    // current mode to compare a choice with.
    for (auto& button : modeBtns)
        button->setEnabled(false);
    circleIcon->setHidden(true);
    for (auto& ring : circleBottoms)
        ring->setHidden(true);

    // Two lines of the note on the narrowest phones.
    sleepLblHeight =
        platform::mainScreenSize().width() > kNarrowScreen ? kNoteHeightWide : kNoteHeightNarrow;
    // The note starts at 50 + 4 = 54. The table then starts at 54 + 11 + 4 = 69, or at 80 on a
    // screen at most 320 wide, where the note is 22 high.
    const double noteTop = kSwitchRowHeight + 4;
    platform::setFrame(sleepNoteLbl, QRectF(kSide, noteTop, w - 2 * kSide, sleepLblHeight));
    const double tableTop = noteTop + sleepLblHeight + 4;
    const double pageHeight = platform::frame(sleepContainerView).height();
    platform::setFrame(sleepTable, QRectF(0, tableTop, w, pageHeight - kBarHeight - tableTop));

    sleepTable->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    sleepTable->setSeparatorInsetLeft(0);
    sleepTable->setDataSource(this);
    sleepTable->setDelegate(this);
    sleepTable->setHidden(true);
    sleepEnableSwitch->setHidden(true);
    heanthModeView->setHidden(true);

    // Marks the tab that fits offset 0. handleSwipeGestureToSleep would not do here, because it
    // also reads through the client, which is made just below.
    sleepModelButtonAction();
    popView = new Dialog(this);
    api = new VuzAvuruzApi(this);
    api->setCallBack(this);
}

// Runs on each appearance, so coming back from the editor reads the schedule again. Delete mode
// ends if that read went out. The overlay goes up for a request that was really sent, because it
// is the answer that takes it down.
void HealthServiceViewController::viewWillAppear(bool) {
    if (api->getHealthInfo()) {
        popView->showProgress(this);
        isDeleteMode = false;
    }
}

// The read after a change of tab. Unlike viewWillAppear it keeps delete mode, so a look at the
// other page does not end it.
void HealthServiceViewController::readHealthInfo() {
    if (api->getHealthInfo())
        popView->showProgress(this);
}

// ---- tabs and pages ----

void HealthServiceViewController::sleepModelButtonAction() {
    // False stands for the sleep page. This method changes the flag and the look of the tabs but
    // neither scrolls nor reads, so it can also be used once the user has already scrolled the
    // page over.
    isCurrWifiNotSleep = false;
    wifiImgView->setImage(platform::imageNamed(QStringLiteral("health_icon_wifi_off")));
    sleepImgView->setImage(platform::imageNamed(QStringLiteral("health_icon_sleep_on")));
    wifiLbl->setTextColor(idleTabColor());
    sleepLbl->setTextColor(activeTabColor());
}

void HealthServiceViewController::wifiModelButtonAction() {
    isCurrWifiNotSleep = true;
    wifiImgView->setImage(platform::imageNamed(QStringLiteral("health_icon_wifi_on")));
    sleepImgView->setImage(platform::imageNamed(QStringLiteral("health_icon_sleep_off")));
    wifiLbl->setTextColor(activeTabColor());
    sleepLbl->setTextColor(idleTabColor());
}

void HealthServiceViewController::sleepModelButtonScroll() {
    containerScrollView->setContentOffset(QPointF(0, 0), true);
}

void HealthServiceViewController::wifiModelButtonScroll() {
    containerScrollView->setContentOffset(QPointF(platform::frame(containerScrollView).width(), 0),
                                          true);
}

void HealthServiceViewController::onSleepBtnPress() {
    // A tap on the tab that is already open does nothing, which spares a read and the overlay.
    if (!isCurrWifiNotSleep)
        return;
    handleSwipeGestureToSleep();
}

void HealthServiceViewController::onWifiBtnPress() {
    if (isCurrWifiNotSleep)
        return;
    handleSwipeGestureToWifi();
}

// Shared by the tab button and the swipe. The tab is marked before the animated scroll starts, so
// the tabs do not wait for the page to arrive.
void HealthServiceViewController::handleSwipeGestureToWifi() {
    wifiModelButtonAction();
    wifiModelButtonScroll();
    readHealthInfo();
}

void HealthServiceViewController::handleSwipeGestureToSleep() {
    sleepModelButtonAction();
    sleepModelButtonScroll();
    readHealthInfo();
}

// Catches a page dragged over by hand, where the tabs have to follow the place the scrolling came
// to rest. It does not read from the router. Scrolling in the schedule's table must not change the
// tabs, hence the check on the sender.
void HealthServiceViewController::scrollViewDidEndDecelerating(platform::ScrollView* scrollView) {
    if (scrollView != containerScrollView)
        return;
    if (scrollView->contentOffset().x() > kModePageOffset)
        wifiModelButtonAction();
    else
        sleepModelButtonAction();
}

// ---- the mode page ----

void HealthServiceViewController::selectRadioBtn(int mode) {
    // A mode that HealthModes does not know leaves the page as it was. If that happens on the
    // first answer, modeIndex stays -1 and the choices stay disabled.
    const HealthMode* m = HealthModes::find(mode);
    if (!m)
        return;
    modeIndex = mode;
    for (auto& button : modeBtns)
        button->setEnabled(true);
    // Starts the wave over for the new mode. With the rings hidden first, no picture of the old
    // mode shows until the next tick of the timer.
    modeStep = 0;
    for (auto& ring : circleBottoms)
        ring->setHidden(true);
    // The mode is the router's number and choice is the row on this page, so the marks have to be
    // compared with choice and not with mode.
    for (int i = 0; i < radioBtns.size(); ++i)
        radioBtns[i]->setSelected(i == m->choice);
    modeNameLbl->setText(platform::localized(m->nameKey));
    if (m->centreIcon.isEmpty()) {
        circleIcon->setHidden(true);
    } else {
        circleIcon->setImage(platform::imageNamed(m->centreIcon));
        circleIcon->setHidden(false);
    }
    // Bounded by both counts: a mode that names two rings sets the first two views, and the others
    // keep the picture they had. Which rings are seen is up to ringShown.
    for (int i = 0; i < m->rings.size() && i < circleBottoms.size(); ++i)
        circleBottoms[i]->setImage(platform::imageNamed(m->rings[i]));
}

// Shows the current step first and then moves on, so after selectRadioBtn the first tick draws
// step 0. Rings are counted from 1 here and the list from 0.
void HealthServiceViewController::timerFire() {
    if (modeIndex < 0)
        return;
    for (int ring = 1; ring <= circleBottoms.size(); ++ring)
        circleBottoms[ring - 1]->setHidden(!HealthModes::ringShown(modeIndex, modeStep, ring));
    modeStep = HealthModes::nextStep(modeIndex, modeStep);
}

// Asks before switching the mode; the mode already marked asks nothing. The wanted mode waits in
// iAskHealthModel, and neither the mark nor modeIndex moves until the router has accepted it.
void HealthServiceViewController::askSelectRadioBtn(int mode) {
    const HealthMode* m = HealthModes::find(mode);
    if (!m || radioBtns[m->choice]->isSelected())
        return;
    iAskHealthModel = mode;
    auto* alert = new platform::AlertView(
        platform::localized(QStringLiteral("prompt_warm_text")),
        platform::localized(QStringLiteral("prompt_switch_wifi_mode_confirm")), this,
        platform::localized(QStringLiteral("prompt_cancel_text")),
        {platform::localized(QStringLiteral("prompt_confirm_text"))});
    alert->setTag(kModeAlertTag);
    alert->show();
}

void HealthServiceViewController::clickedButtonAtIndex(platform::AlertView* alert, int index) {
    // Index 1 is the confirm button, the first one after cancel. Anything else leaves the mode
    // alone, and the value left in iAskHealthModel has no effect until it is set anew by the next
    // question.
    if (alert->tag() != kModeAlertTag || index != 1)
        return;
    if (sendHealthSet({{QStringLiteral("intensity"), QString::number(iAskHealthModel)}},
                      kSetIntensity))
        popView->showProgress(this);
}

// Sends one change and tells whether it went out; the overlay is the caller's job. Turning sleep
// on, for example, sends with health_set = "enable_sleep" and enable_sleep = "1" in userInfo,
// which connectionSucessed reads back from the request.
bool HealthServiceViewController::sendHealthSet(const QVariantMap& body, const QString& kind) {
    // The answer tells which change it answers, and for a mode which one.
    api->userInfoDic().insert(kSetKind, kind);
    if (kind == kSetIntensity)
        api->userInfoDic().insert(kSetIntensity, iAskHealthModel);
    else
        api->userInfoDic().insert(kSetSleep, body.value(kSetSleep));
    const bool sent = api->setHealthMode(body);
    // The dictionary belongs to the client and outlives this call. Left in, the keys could go
    // along with the next request and make its answer look like that of a health change.
    api->userInfoDic().remove(kSetKind);
    api->userInfoDic().remove(kSetIntensity);
    api->userInfoDic().remove(kSetSleep);
    return sent;
}

// ---- the sleep page ----

void HealthServiceViewController::sleepEnableSwitchChanged() {
    // The page follows the switch at once; the router is not asked first.
    setEnableSleep();
    // The state goes as text, and connectionSucessed compares it with "1" when it stores what the
    // router accepted.
    const QString on = sleepEnableSwitch->isOn() ? QStringLiteral("1") : QStringLiteral("0");
    if (sendHealthSet({{QStringLiteral("enable_sleep"), on}}, kSetSleep))
        popView->showProgress(this);
    else
        showRouterSleepSwitch();
}

void HealthServiceViewController::showRouterSleepSwitch() {
    // The switch goes first, because setEnableSleep reads the layout from it. m_routerEnablesSleep
    // holds the state last read from the router or accepted by it.
    sleepEnableSwitch->setOn(m_routerEnablesSleep, true);
    setEnableSleep();
}

// A change the router did not take (refused, failed): the switch it came
// from shows the router's state again, not the one the user asked for.
void HealthServiceViewController::showRouterState(const platform::HttpRequest& request) {
    // A refused mode change needs nothing undone, since its mark had not moved yet. A failed read
    // falls to the default for the same reason: it changed nothing on the screen.
    switch (request.tag) {
    case RequestTag::kHealthMode.local:
    case RequestTag::kHealthMode.relayed:
        if (request.userInfo.value(kSetKind).toString() == kSetSleep)
            showRouterSleepSwitch();
        break;
    case RequestTag::kSleepItem.local:
    case RequestTag::kSleepItem.relayed:
        // The rows are drawn from the periods as the router last listed them.
        sleepTable->reloadData();
        break;
    default:
        break;
    }
}

// Sends nothing: it shows and hides the table and the bottom bars. The layout follows from the
// switch, isDeleteMode and the length of sleepList, so it has to run again after one of these
// changes.
void HealthServiceViewController::setEnableSleep() {
    WELOG("setEnableSleep");
    const HealthSleepLayout layout =
        HealthSleepLayout::of(sleepEnableSwitch->isOn(), isDeleteMode, int(sleepList.size()));
    sleepTable->setHidden(!layout.table);
    sleepActionBar->setHidden(!layout.actionBar);
    sleepAddBar->setHidden(!layout.addBar);
    cancelBtn->setHidden(!layout.cancelBtn);
}

void HealthServiceViewController::onAddSleepBtnPress() {
    // No period means that the editor adds a new one.
    gotoEditWithEntity(nullptr);
}

// Turns the rows' switches into delete buttons. setEnableSleep changes the bars, but the rows pick
// their control in cellForRow, so the table must be reloaded as well. onCancelBtnPress goes the
// same way back.
void HealthServiceViewController::onDeleteSleepBtnPress() {
    isDeleteMode = true;
    setEnableSleep();
    sleepTable->reloadData();
}

void HealthServiceViewController::onCancelBtnPress() {
    isDeleteMode = false;
    setEnableSleep();
    sleepTable->reloadData();
}

int HealthServiceViewController::numberOfRows(platform::TableView*, int) {
    return int(sleepList.size());
}

double HealthServiceViewController::heightForRow(platform::TableView*, const platform::IndexPath&) {
    return HealthServiceSleepTableCell::kRowHeight;
}

platform::TableViewCell*
HealthServiceViewController::cellForRow(platform::TableView* table,
                                        const platform::IndexPath& indexPath) {
    auto* cell = qobject_cast<HealthServiceSleepTableCell*>(table->dequeueReusableCell(kCellId));
    // What is the same for every row is set once, when the cell is made. The dividing line belongs
    // here too: added further down, it would pile up on a cell that is used again.
    if (!cell) {
        cell = new HealthServiceSleepTableCell(kCellId);
        cell->setBackgroundColor(Qt::white);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->api = api;
        cell->popView = popView;
        cell->parentVC = this;
        cell->delegate = this;
        auto* line = new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line")),
                                             cell->contentView());
        platform::setFrame(line, QRectF(0, HealthServiceSleepTableCell::kRowHeight - kHairline,
                                        platform::frame(view()).width(), kHairline));
    }
    if (indexPath.row >= 0 && indexPath.row < sleepList.size()) {
        // Parsed anew from sleepList on each call. A switch change that a row wrote into its own
        // period is therefore gone after a reload, which is how showRouterState brings back the
        // router's state.
        cell->setData(std::make_shared<HealthSleepEntity>(
            HealthSleepEntity::parseDic(sleepList[indexPath.row].toMap(), [](const QString& key) {
                return platform::localized(key);
            })));
        // Both are set every time, as a reused cell still has the control it showed before delete
        // mode was turned on or off.
        cell->deleteBtn->setHidden(!isDeleteMode);
        cell->enableSwc->setHidden(isDeleteMode);
    }
    return cell;
}

// Opens the editor for a row's period or, with none, for a new one. The period and the list must
// be in place before the push. The schedule is read again in viewWillAppear once this screen is
// back.
void HealthServiceViewController::gotoEditWithEntity(
    const std::shared_ptr<HealthSleepEntity>& entity) {
    auto* editor = new HealthServiceEditSleepViewController;
    editor->setMEntity(entity);
    editor->setSleepList(sleepList);
    KivRazAvIvUIOps::pushToViewController(editor);
}

// ---- answers ----

void HealthServiceViewController::parseRespResult(const QString& answerText) {
    WELOG("str:%1", WeLog::maskAnswer(answerText));
    const HealthAnswer answer = HealthAnswer::parse(answerText);
    // An answer that cannot be read leaves the last known schedule, mode and switch on the screen.
    if (!answer.readable)
        return;
    sleepList = answer.list;
    // After the last period was deleted there is nothing left to delete, so delete mode ends here.
    // This has to come before setEnableSleep, which picks the bottom bar by it.
    if (sleepList.isEmpty())
        isDeleteMode = false;
    selectRadioBtn(answer.intensity);
    heanthModeView->setHidden(false);
    sleepEnableSwitch->setHidden(false);
    // Kept apart from the switch, which runs ahead of the router when the user turns it. The
    // switch is then set before setEnableSleep, because the layout is read from it.
    m_routerEnablesSleep = answer.enableSleep;
    sleepEnableSwitch->setOn(answer.enableSleep, false);
    setEnableSleep();
    sleepTable->reloadData();
}

// An answer came, but it may still carry an error. That check stands before the switch, so a
// refused change of whatever tag takes down the overlay and puts back what the router last
// reported.
void HealthServiceViewController::connectionSucessed(const platform::HttpRequest& request) {
    if (XolUtils::handleResponseError(request, true)) {
        popView->hideProgress();
        showRouterState(request);
        return;
    }
    switch (request.tag) {
    case RequestTag::kHealthInfo.local:
    case RequestTag::kHealthInfo.relayed: {
        popView->hideProgress();
        const QString answer = XolUtils::handleResponseString(request);
        // Null means there is no text to work on. An empty string is not null in Qt and would go
        // on to parseRespResult, which drops it if it is not readable.
        if (!answer.isNull())
            parseRespResult(answer);
        break;
    }
    case RequestTag::kHealthMode.local:
    case RequestTag::kHealthMode.relayed:
        // No new read follows here: the request's own userInfo says what was asked for, and the
        // router has just accepted it.
        popView->hideProgress();
        // The mark moves only now that the router took the mode; a switch
        // change has already shown.
        if (request.userInfo.value(kSetKind).toString() == kSetIntensity)
            selectRadioBtn(request.userInfo.value(kSetIntensity).toInt());
        else
            m_routerEnablesSleep =
                request.userInfo.value(kSetSleep).toString() == QLatin1String("1");
        break;
    case RequestTag::kSleepItem.local:
    case RequestTag::kSleepItem.relayed:
        // The row's overlay stays up until this read answers; a read that
        // cannot go would leave it up for good.
        if (!api->getHealthInfo())
            popView->hideProgress();
        break;
    default:
        break;
    }
}

// No usable answer came. The overlay goes first, then a sleep switch or row that ran ahead is set
// back. For a read showRouterState finds nothing to undo, and just the toast remains.
void HealthServiceViewController::connectionFailed(const platform::HttpRequest& request) {
    popView->hideProgress();
    showRouterState(request);
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void HealthServiceViewController::networkNotAvailable() {
    popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void HealthServiceViewController::onViewBackPress() {
    if (timer) {
        // The repeating timer would otherwise go on calling timerFire for as long as the screen
        // exists. deleteLater leaves the deletion to the event loop.
        timer->stop();
        timer->deleteLater();
    }
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}
