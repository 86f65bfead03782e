/*
 * Gives each screen of the feature subsystems a default page, built from a screen name and a title
 * key. Callers get their factory from shared() and ask it for a screen. The make methods are
 * virtual, so the application's factory can replace these pages one screen at a time, and a method
 * it leaves alone still answers with the page made here.
 */
#include "shell/ScreenFactory.h"

#include "platform/system/MainThread.h"
#include "shell/AppDelegate.h"
#include "shell/KivPlaceholderViewController.h"
#include "shell/ShellFeatures.h"

ScreenFactory& ScreenFactory::shared() {
    platform::assertMainThread("ScreenFactory::shared");
    // Made on the first call and kept until the program ends. This works because the make methods
    // have bodies and are not pure virtual, so a plain ScreenFactory can exist.
    static ScreenFactory placeholders;
    AppDelegate* app = AppDelegate::shared();
    // The choice is made anew on each call: before the delegate exists, or while it has no
    // features, callers get the fallback. A reference kept from that time would go on making
    // placeholders.
    return app && app->features() ? app->features()->screens() : placeholders;
}

// The page is created without a parent, so whoever receives it must take it over. Both strings are
// read as Latin-1.
platform::ViewController* ScreenFactory::placeholder(const char* screenName, const char* titleKey) {
    return new KivPlaceholderViewController(QLatin1String(screenName), QLatin1String(titleKey));
}

platform::ViewController* ScreenFactory::makeKivSettingViewController() {
    return placeholder("KivSettingViewController", "screen_settings");
}

platform::ViewController* ScreenFactory::makeSettingInternetVC() {
    return placeholder("SettingInternetVC", "screen_wan_settings");
}

platform::ViewController* ScreenFactory::makeSettingWifiVC() {
    return placeholder("SettingWifiVC", "screen_wifi_settings");
}

platform::ViewController* ScreenFactory::makeGuestWiFiViewController() {
    return placeholder("GuestWiFiViewController", "screen_guest_wifi");
}

platform::ViewController* ScreenFactory::makeSettingLedVC() {
    return placeholder("SettingLedVC", "screen_lamp");
}

// The type makes no difference to this page: 0 and 2 both give the same one. The cast only keeps
// the compiler from reporting an unused parameter.
platform::ViewController* ScreenFactory::makeSettingRouterSysVC(int typeForSetting) {
    (void)typeForSetting;
    return placeholder("SettingRouterSysVC", "screen_system_action");
}

platform::ViewController* ScreenFactory::makeSettingAdminPassVC() {
    return placeholder("SettingAdminPassVC", "screen_admin_password");
}

platform::ViewController* ScreenFactory::makeSettingUpGradeVC() {
    return placeholder("SettingUpGradeVC", "screen_firmware_upgrade");
}

platform::ViewController* ScreenFactory::makeSettingUserFaceBackVC(const QString& noReadCount) {
    (void)noReadCount;
    return placeholder("SettingUserFaceBackVC", "screen_feedback");
}

platform::ViewController* ScreenFactory::makeAppMagViewController() {
    return placeholder("AppMagViewController", "screen_app_store");
}

platform::ViewController* ScreenFactory::makeHealthServiceViewController() {
    return placeholder("HealthServiceViewController", "screen_wifi_health");
}

platform::ViewController* ScreenFactory::makeKivTerminalViewController() {
    return placeholder("KivTerminalViewController", "screen_devices");
}

platform::ViewController* ScreenFactory::makeKivRouterStatusViewController() {
    return placeholder("KivRouterStatusViewController", "screen_router_info");
}

platform::ViewController* ScreenFactory::makeKivCheckSpeedViewController() {
    return placeholder("KivCheckSpeedViewController", "screen_speed_test");
}

platform::ViewController* ScreenFactory::makeKivFileMngViewController() {
    return placeholder("KivFileMngViewController", "screen_storage");
}

// The default page number 0 comes from the base declaration, also when the call through a
// ScreenFactory reference lands in an override.
platform::ViewController* ScreenFactory::makeKivFileTransferVC(int currentPage) {
    (void)currentPage;
    return placeholder("KivFileTransferVC", "screen_transfers");
}

platform::ViewController* ScreenFactory::makeKivAlbumBackUpVC() {
    return placeholder("KivAlbumBackUpVC", "screen_album_backup");
}

// The path is left unnamed because this page does not use it; an override receives it.
platform::ViewController* ScreenFactory::makeKivFilePreViewController(const QString&) {
    return placeholder("KivFilePreViewController", "screen_file_preview");
}

platform::ViewController* ScreenFactory::makeKivUserBindVC() {
    return placeholder("KivUserBindVC", "screen_bind_router");
}

platform::ViewController* ScreenFactory::makePersonalBindDeviceVC() {
    return placeholder("PersonalBindDeviceVC", "screen_personal");
}

platform::ViewController* ScreenFactory::makeSettingAccountVC() {
    return placeholder("SettingAccountVC", "screen_bound_accounts");
}
