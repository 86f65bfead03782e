/*
 * Builds the tool tiles once and leads each tap to its screen. loadView makes the tiles from a
 * table, and viewWillAppear then sets the sleep tile and the disk tiles from Env and places the
 * tiles again. Most taps pass isRouterUnNomal before a screen is made; the two disk tiles also
 * need a disk flag, the sleep tile has a decision of its own, and the settings button opens its
 * screen without a gate.
 */
#include "home/ToolViewController.h"

#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "home/KivEntryTile.h"
#include "home/KivFeatureGate.h"
#include "home/KivStatusScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TitleBar.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/ScreenFactory.h"

namespace {

constexpr double kInset = 12.0;
constexpr double kGap = 10.0;
constexpr int kColumns = 3;

// The match is exact, case included; a missing model reads as an empty string and so counts as a
// model without the disk tiles.
bool isModelWithDisk() {
    return Env::sharedEnv().getValueForKey(SettingsKeys::kModel).toString() == QLatin1String("ZT1");
}

} // namespace

ToolViewController::ToolViewController(QObject* parent)
    : ViewController(parent) {}

void ToolViewController::loadView() {
    auto* root = new platform::View;
    root->setBackgroundColor(QColor(238, 242, 246));
    const QSizeF size = platform::mainScreenSize();
    platform::setFrame(root, QRectF(QPointF(0, 0), size));
    m_titleBar = new platform::TitleBar(root, platform::localized(QStringLiteral("tool_title")));
    m_titleBar->showBackButton();
    connect(m_titleBar, &platform::TitleBar::leftClicked, this, [this] { onBackClick(); });
    m_titleBar->setRightButtonImage(platform::imageNamed(QStringLiteral("main_setting")));
    connect(m_titleBar, &platform::TitleBar::rightClicked, this, [this] { onSettingClick(); });

    struct Tile {
        const char* icon;
        const char* caption;
        void (ToolViewController::*press)();
    };
    // The order matters twice: it is the order on the page, and positions 0, 4 and 6 are picked
    // out by number below. Inserting or moving a row means changing those numbers, and the 6 in
    // viewWillAppear too.
    const Tile tiles[] = {
        {"main_entry_storage", "main_entry_storage",
         &ToolViewController::onMainPageFileMagBntPress},
        {"tool_guest_wifi", "tool_guest_wifi", &ToolViewController::onGuestWiFiClick},
        {"main_entry_health", "main_entry_health", &ToolViewController::onHealthyClick},
        {"main_entry_speed", "main_entry_speed", &ToolViewController::onCheckSpeedClick},
        {"tool_album_backup", "tool_album_backup", &ToolViewController::onAlbumBackUpClick},
        {"tool_lamp", "tool_lamp", &ToolViewController::onLedControlClick},
        {"tool_sleep", "status_router_sleep", &ToolViewController::onSleepClick},
        {"tool_reset", "tool_reset", &ToolViewController::onResetClick},
        {"tool_restart", "tool_restart", &ToolViewController::onRestartClick},
    };
    for (const Tile& t : tiles) {
        auto* tile = new KivEntryTile(QLatin1String(t.icon), QLatin1String(t.caption), root);
        connect(tile, &platform::Button::clicked, this, t.press);
        m_tiles.append(tile);
    }
    fileBtn = m_tiles.at(0);
    backupBtn = m_tiles.at(4);
    routerSleepLbl = m_tiles.at(6)->caption();
    // m_withDisk is still false on the first load, so this pass skips the two disk tiles;
    // viewWillAppear places them once the model is known.
    layoutTiles();
    setView(root);
}

void ToolViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Read anew at each appearance, since the router may have gone to sleep or woken while another
    // screen was on top. The label and tile used here come from loadView, so the view must exist
    // by now.
    const bool asleep = Env::sharedEnv().routerStatusCode() == KivStatusScene::RouterAsleep;
    routerSleepLbl->setText(platform::localized(asleep ? QStringLiteral("status_router_wake")
                                                       : QStringLiteral("status_router_sleep")));
    // The icon says what the tile does, as its caption does.
    m_tiles.at(6)->setIcon(asleep ? QStringLiteral("tool_wakeup") : QStringLiteral("tool_sleep"));
    // Must be set before layoutTiles, which reads it to decide which tiles take a place.
    m_withDisk = isModelWithDisk();
    platform::setHidden(fileBtn, !m_withDisk);
    platform::setHidden(backupBtn, !m_withDisk);
    layoutTiles();
}

void ToolViewController::layoutTiles() {
    const double w = platform::mainScreenSize().width();
    // Two outer insets and two gaps come off the width before it is split in three: at 360 wide,
    // (360 - 24 - 20) / 3 gives tiles about 105.3 wide and 94.8 high.
    const double tileW = (w - 2 * kInset - (kColumns - 1) * kGap) / kColumns;
    const double tileH = tileW * 0.9;
    int index = 0;
    for (KivEntryTile* tile : m_tiles) {
        // A skipped tile does not advance index, so later tiles move up. Without the disk tiles,
        // guest WiFi takes slot 0 and the lamp, sixth in the table, takes slot 3: row 1, column 0.
        if (!m_withDisk && (tile == fileBtn || tile == backupBtn))
            continue;
        const int row = index / kColumns;
        const int col = index % kColumns;
        platform::setFrame(tile, QRectF(kInset + col * (tileW + kGap),
                                        platform::TitleBar::kHeight + 16 + row * (tileH + kGap),
                                        tileW, tileH));
        ++index;
    }
}

// The status code is read at each call, so a tap is judged by the router's present state. The call
// may itself act on the user's behalf through perform, so ask once per tap.
bool ToolViewController::isRouterUnNomal() {
    return KivFeatureGate::perform(KivFeatureGate::decideTools(
        KivFeatureGate::Input::fromEnv(Env::sharedEnv().routerStatusCode())));
}

// The factory method is passed as a pointer and called only after the gate lets the tap through,
// so a stopped tap creates no screen.
void ToolViewController::pushBehindGate(platform::ViewController* (ScreenFactory::*make)()) {
    if (!isRouterUnNomal())
        KivRazAvIvUIOps::pushToViewController((ScreenFactory::shared().*make)());
}

void ToolViewController::onBackClick() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void ToolViewController::onSettingClick() {
    KivRazAvIvUIOps::pushToViewController(ScreenFactory::shared().makeKivSettingViewController());
}

// The gate comes before the disk check, so when both would stop the tap only the gate reacts and
// the toast stays away.
void ToolViewController::openWithDisk(platform::ViewController* (ScreenFactory::*make)()) {
    if (isRouterUnNomal())
        return;
    if (!Env::sharedEnv().getBoolForKey(SettingsKeys::kHasDiskOrUsb)) {
        KivRazAvIvUIOps::showToastForKey("totast_no_usb");
        return;
    }
    KivRazAvIvUIOps::pushToViewController((ScreenFactory::shared().*make)());
}

void ToolViewController::onMainPageFileMagBntPress() {
    openWithDisk(&ScreenFactory::makeKivFileMngViewController);
}

void ToolViewController::onAlbumBackUpClick() {
    openWithDisk(&ScreenFactory::makeKivAlbumBackUpVC);
}

void ToolViewController::onGuestWiFiClick() {
    pushBehindGate(&ScreenFactory::makeGuestWiFiViewController);
}

void ToolViewController::onHealthyClick() {
    pushBehindGate(&ScreenFactory::makeHealthServiceViewController);
}

void ToolViewController::onCheckSpeedClick() {
    pushBehindGate(&ScreenFactory::makeKivCheckSpeedViewController);
}

void ToolViewController::onLedControlClick() {
    pushBehindGate(&ScreenFactory::makeSettingLedVC);
}

// Does not ask isRouterUnNomal: decideSleepTile makes the choice from the same inputs, and
// perform's result is dropped because nothing follows it here.
void ToolViewController::onSleepClick() {
    KivFeatureGate::perform(KivFeatureGate::decideSleepTile(
        KivFeatureGate::Input::fromEnv(Env::sharedEnv().routerStatusCode())));
}

// Written out instead of using pushBehindGate, whose pointer type takes only factory methods
// without arguments; this one needs the action number.
void ToolViewController::onResetClick() {
    if (!isRouterUnNomal())
        KivRazAvIvUIOps::pushToViewController(
            ScreenFactory::shared().makeSettingRouterSysVC(kFactoryResetAction));
}

void ToolViewController::onRestartClick() {
    if (!isRouterUnNomal())
        KivRazAvIvUIOps::pushToViewController(
            ScreenFactory::shared().makeSettingRouterSysVC(kRestartAction));
}
