#pragma once

#include "platform/ui/TitleBar.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

class KivEntryTile;
class ScreenFactory;

namespace platform {
class Label;
} // namespace platform

// The tools page: tiles that open feature screens behind the page's own gate,
// with the storage and album backup tiles only for the router model that has
// them. It sends nothing and keeps no state: what it shows is set anew each
// time it is about to appear, every check reads Env at the tap.
class ToolViewController : public platform::ViewController {
    Q_OBJECT
public:
    // The system-action types the tiles open.
    static constexpr int kFactoryResetAction = 1;
    static constexpr int kRestartAction = 2;
    static constexpr int kSleepWakeAction = 3;

    explicit ToolViewController(QObject* parent = nullptr);

    void viewWillAppear(bool animated) override;

    // True when the gate acted and the tile must stop.
    bool isRouterUnNomal();

    void onBackClick();
    void onSettingClick();
    void onMainPageFileMagBntPress();
    void onGuestWiFiClick();
    void onHealthyClick();
    void onCheckSpeedClick();
    void onAlbumBackUpClick();
    void onLedControlClick();
    void onSleepClick();
    void onResetClick();
    void onRestartClick();

    QPointer<platform::Label> routerSleepLbl;
    QPointer<KivEntryTile> backupBtn;
    QPointer<KivEntryTile> fileBtn;
    // Every tile, in the page's order.
    QList<KivEntryTile*> tiles() const { return m_tiles; }
    platform::TitleBar* titleBar() const { return m_titleBar; }

protected:
    void loadView() override;

private:
    // Places the shown tiles in rows, without gaps.
    void layoutTiles();
    // The screen, unless the gate acts first.
    void pushBehindGate(platform::ViewController* (ScreenFactory::*make)());
    // The storage and album backup tiles: a disk must be there.
    void openWithDisk(platform::ViewController* (ScreenFactory::*make)());

    QList<KivEntryTile*> m_tiles;
    // The model has the storage and album backup tiles.
    bool m_withDisk = false;
    QPointer<platform::TitleBar> m_titleBar;
};
