#pragma once

#include "platform/ui/ViewController.h"
#include "shell/ScreenFactory.h"
#include "shell/ShellFeatures.h"

namespace vuztest {

// The feature screens the shell makes, as plain blank screens, for tests that
// push the screens they drive over the main frame themselves.
class BlankFeatures : public ShellFeatures {
public:
    platform::ViewController* makeHomePage(QObject* parent) override {
        return new platform::ViewController(parent);
    }
    platform::ViewController* makeSettingsMenu() override { return new platform::ViewController; }
    platform::ViewController* makeLoginScreen() override { return new platform::ViewController; }
    platform::ViewController* makeSetupWizard() override { return new platform::ViewController; }
    void openTransferDatabase() override {}
    AlbumBackupService* albumBackupManager() override { return nullptr; }
    ScreenFactory& screens() override { return m_screens; }

private:
    ScreenFactory m_screens;
};

} // namespace vuztest
