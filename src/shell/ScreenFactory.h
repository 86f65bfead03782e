#pragma once

class QString;

namespace platform {
class ViewController;
}

// The screens of the feature subsystems that other screens open: one method
// per screen, each making a new screen that the caller pushes (nobody owns it
// yet). A screen whose subsystem has not landed is a placeholder page with the
// screen's name and a back button; the application's factory (src/app)
// overrides a method once the real screen exists.
//
// Adding a screen: declare its method here (its body in ScreenFactory.cpp
// makes the placeholder), then override it in AppScreenFactory when the
// screen is built.
//
// Main thread only.
class ScreenFactory {
public:
    virtual ~ScreenFactory() = default;

    // The application's factory while the application delegate runs, else
    // one that makes placeholders only.
    static ScreenFactory& shared();

    // ---- router settings, setup and support ----
    // The settings menu as an ordinary pushed screen (not the side panel).
    virtual platform::ViewController* makeKivSettingViewController();
    // WAN settings.
    virtual platform::ViewController* makeSettingInternetVC();
    // Wi-Fi settings.
    virtual platform::ViewController* makeSettingWifiVC();
    virtual platform::ViewController* makeGuestWiFiViewController();
    // The indicator lamp.
    virtual platform::ViewController* makeSettingLedVC();
    // The system-action screen; typeForSetting: 0 shut down, 1 factory reset,
    // 2 restart, 3 sleep or wake, 5 format the disk.
    virtual platform::ViewController* makeSettingRouterSysVC(int typeForSetting);
    // The administrator password.
    virtual platform::ViewController* makeSettingAdminPassVC();
    // The router's firmware upgrade.
    virtual platform::ViewController* makeSettingUpGradeVC();
    // Feedback, told the unread count the settings menu last heard (may be null).
    virtual platform::ViewController* makeSettingUserFaceBackVC(const QString& noReadCount);

    // ---- router apps and Wi-Fi health ----
    virtual platform::ViewController* makeAppMagViewController();
    virtual platform::ViewController* makeHealthServiceViewController();

    // ---- home dashboard ----
    // The connected devices list.
    virtual platform::ViewController* makeKivTerminalViewController();
    // The router information page.
    virtual platform::ViewController* makeKivRouterStatusViewController();
    // The speed test.
    virtual platform::ViewController* makeKivCheckSpeedViewController();

    // ---- storage, transfers and album backup ----
    // The partition list of the router's disks.
    virtual platform::ViewController* makeKivFileMngViewController();
    // The transfer list on its upload (0) or download (1) page.
    virtual platform::ViewController* makeKivFileTransferVC(int currentPage = 0);
    virtual platform::ViewController* makeKivAlbumBackUpVC();
    // The preview of a file on the phone (its full path).
    virtual platform::ViewController* makeKivFilePreViewController(const QString& fileAbsolutePath);

    // ---- accounts ----
    // Binds the signed-in cloud account to the router on the local network.
    virtual platform::ViewController* makeKivUserBindVC();
    // The personal page of a signed-in cloud user.
    virtual platform::ViewController* makePersonalBindDeviceVC();
    // The cloud accounts bound to the router.
    virtual platform::ViewController* makeSettingAccountVC();

protected:
    // A placeholder page for the screen (its class name) titled with the
    // localised text under titleKey.
    static platform::ViewController* placeholder(const char* screenName, const char* titleKey);
};
