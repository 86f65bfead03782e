/*
 * Creates the feature screens behind the ScreenFactory interface, so callers can open a screen
 * without including its class. Each method makes a new object on every call and keeps no pointer
 * to it; no parent is passed, so the caller has to take the screen over, usually by pushing it.
 * Where a screen needs an argument, it is set before the screen is returned, and so before it can
 * be shown.
 */
#include "app/AppScreenFactory.h"

#include "accounts/KivUserBindVC.h"
#include "accounts/PersonalBindDeviceVC.h"
#include "accounts/SettingAccountVC.h"
#include "backup/KivAlbumBackUpVC.h"
#include "home/KivCheckSpeedViewController.h"
#include "home/KivRouterStatusViewController.h"
#include "home/KivTerminalViewController.h"
#include "routerapps/AppMagViewController.h"
#include "routerapps/HealthServiceViewController.h"
#include "settings/GuestWiFiViewController.h"
#include "settings/KivSettingViewController.h"
#include "settings/SettingAdminPassVC.h"
#include "settings/SettingInternetVC.h"
#include "settings/SettingLedVC.h"
#include "settings/SettingRouterSysVC.h"
#include "settings/SettingUpGradeVC.h"
#include "settings/SettingUserFaceBackVC.h"
#include "settings/SettingWifiVC.h"
#include "storage/KivFileMngViewController.h"
#include "storage/KivFilePreViewController.h"
#include "transfer/KivFileTransferVC.h"

#include <QUrl>

platform::ViewController* AppScreenFactory::makeKivSettingViewController() {
    // Pushed by the home and tools pages: a screen of its own, not the panel.
    auto* menu = new KivSettingViewController;
    // Set explicitly because the same class also serves as the settings panel, which
    // AppFeatureFactory makes with true.
    menu->setIsFromMainViewController(false);
    return menu;
}

platform::ViewController* AppScreenFactory::makeSettingInternetVC() {
    return new SettingInternetVC;
}

platform::ViewController* AppScreenFactory::makeKivUserBindVC() {
    return new KivUserBindVC;
}

platform::ViewController* AppScreenFactory::makeKivRouterStatusViewController() {
    return new KivRouterStatusViewController;
}

platform::ViewController* AppScreenFactory::makeKivCheckSpeedViewController() {
    return new KivCheckSpeedViewController;
}

platform::ViewController* AppScreenFactory::makePersonalBindDeviceVC() {
    return new PersonalBindDeviceVC;
}

platform::ViewController* AppScreenFactory::makeSettingAccountVC() {
    return new SettingAccountVC;
}

platform::ViewController* AppScreenFactory::makeHealthServiceViewController() {
    return new HealthServiceViewController;
}

platform::ViewController* AppScreenFactory::makeKivTerminalViewController() {
    return new KivTerminalViewController;
}

platform::ViewController* AppScreenFactory::makeKivFileMngViewController() {
    return new KivFileMngViewController;
}

platform::ViewController* AppScreenFactory::makeKivFileTransferVC(int currentPage) {
    auto* screen = new KivFileTransferVC;
    // The page is chosen before the screen is handed out, so it is known by the time the screen is
    // shown. The index is passed on without a range check.
    screen->setCurrentPage(currentPage);
    return screen;
}

platform::ViewController* AppScreenFactory::makeKivAlbumBackUpVC() {
    return new KivAlbumBackUpVC;
}

platform::ViewController*
AppScreenFactory::makeKivFilePreViewController(const QString& fileAbsolutePath) {
    auto* preview = new KivFilePreViewController;
    // Expects a plain local path, not URL text. fromLocalFile() keeps special characters as part
    // of the path: in "/tmp/a#1.jpg" the "#" does not start a fragment.
    preview->setFileAbsolutePath(QUrl::fromLocalFile(fileAbsolutePath));
    return preview;
}

platform::ViewController* AppScreenFactory::makeAppMagViewController() {
    return new AppMagViewController;
}

platform::ViewController* AppScreenFactory::makeSettingWifiVC() {
    return new SettingWifiVC;
}

platform::ViewController* AppScreenFactory::makeSettingRouterSysVC(int typeForSetting) {
    auto* screen = new SettingRouterSysVC;
    // One class serves several kinds of system setting; the value picks which and is passed on
    // unchecked, so it must be one the screen knows.
    screen->setTypeForSetting(typeForSetting);
    return screen;
}

platform::ViewController* AppScreenFactory::makeSettingLedVC() {
    return new SettingLedVC;
}

platform::ViewController* AppScreenFactory::makeSettingAdminPassVC() {
    return new SettingAdminPassVC;
}

platform::ViewController* AppScreenFactory::makeGuestWiFiViewController() {
    return new GuestWiFiViewController;
}

platform::ViewController* AppScreenFactory::makeSettingUpGradeVC() {
    return new SettingUpGradeVC;
}

platform::ViewController* AppScreenFactory::makeSettingUserFaceBackVC(const QString& noReadCount) {
    auto* screen = new SettingUserFaceBackVC;
    // The count travels as text and is not parsed here.
    screen->setNoReadCount(noReadCount);
    return screen;
}
