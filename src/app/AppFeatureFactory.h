#pragma once

#include "app/AppScreenFactory.h"
#include "shell/ShellFeatures.h"

// The application's side of the shell's feature factory: the home page, the
// settings menu, the login screen, the setup wizard, the transfer database and
// the album backup engine of the feature subsystems, and the screens they open.
class AppFeatureFactory : public ShellFeatures {
public:
    // Registers the upload screens that the folder browser opens.
    AppFeatureFactory();

    platform::ViewController* makeHomePage(QObject* parent) override;
    platform::ViewController* makeSettingsMenu() override;
    platform::ViewController* makeLoginScreen() override;
    platform::ViewController* makeSetupWizard() override;
    void openTransferDatabase() override;
    AlbumBackupService* albumBackupManager() override;
    ScreenFactory& screens() override { return m_screens; }

private:
    AppScreenFactory m_screens;
};
