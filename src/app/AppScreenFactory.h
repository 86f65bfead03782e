/*
 * Lists the screens that replace the base factory's versions. Callers hold a ScreenFactory and
 * reach these through virtual calls, so a screen without an override here still resolves to the
 * base method. AppFeatureFactory owns the instance and hands it out through screens().
 */
#pragma once

#include "shell/ScreenFactory.h"

// The real screens of the feature subsystems: one override per screen that
// has been built; the others stay placeholders. Registering a screen:
//
//     platform::ViewController* makeSettingWifiVC() override;          // here
//     platform::ViewController* AppScreenFactory::makeSettingWifiVC() {  // .cpp
//         return new SettingWifiVC;
//     }
class AppScreenFactory : public ScreenFactory {
public:
    platform::ViewController* makeKivSettingViewController() override;
    platform::ViewController* makeSettingInternetVC() override;
    platform::ViewController* makeKivUserBindVC() override;
    platform::ViewController* makeKivRouterStatusViewController() override;
    platform::ViewController* makeKivCheckSpeedViewController() override;
    platform::ViewController* makePersonalBindDeviceVC() override;
    platform::ViewController* makeSettingAccountVC() override;
    platform::ViewController* makeHealthServiceViewController() override;
    platform::ViewController* makeKivTerminalViewController() override;
    platform::ViewController* makeKivFileMngViewController() override;
    // A default argument is taken from the type the call is made through, not from the object. A
    // call through ScreenFactory uses the base's default, so the two have to stay equal.
    platform::ViewController* makeKivFileTransferVC(int currentPage = 0) override;
    platform::ViewController* makeKivAlbumBackUpVC() override;
    // Takes a plain local path; the implementation turns it into a file URL.
    platform::ViewController*
    makeKivFilePreViewController(const QString& fileAbsolutePath) override;
    platform::ViewController* makeAppMagViewController() override;
    platform::ViewController* makeSettingWifiVC() override;
    platform::ViewController* makeSettingRouterSysVC(int typeForSetting) override;
    platform::ViewController* makeSettingLedVC() override;
    platform::ViewController* makeSettingAdminPassVC() override;
    platform::ViewController* makeGuestWiFiViewController() override;
    platform::ViewController* makeSettingUpGradeVC() override;
    // The count is a text, passed to the screen as it is.
    platform::ViewController* makeSettingUserFaceBackVC(const QString& noReadCount) override;
};
