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
    platform::ViewController* makeKivUserBindVC() override;
    platform::ViewController* makeKivFileMngViewController() override;
};
