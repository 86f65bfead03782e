#pragma once

class QObject;
class ScreenFactory;

namespace platform {
class ViewController;
}

// The album backup engine as the start-up sequence uses it.
class AlbumBackupService {
public:
    virtual ~AlbumBackupService() = default;
    // Asks for a backup pass (it starts later, when its conditions hold).
    virtual void startBackupAlbum() = 0;
    // The same request nominalMs from now, as a delayed call of the engine's
    // own, so that the engine's cancelling of earlier requests reaches it.
    virtual void startBackupAlbumAfter(int nominalMs) = 0;
    // Recounts the chosen albums' photos and those already backed up.
    virtual void refreshBackupCount() = 0;
};

// What the shell makes of the feature subsystems that sit above it: the
// application registers one implementation when it creates its delegate, so
// the shell builds the main frame and opens the login screen and the setup
// wizard without depending on those subsystems.
class ShellFeatures {
public:
    virtual ~ShellFeatures() = default;

    // The home page, owned by parent; making it does not load its view. Its
    // controller also implements HomeServices.
    virtual platform::ViewController* makeHomePage(QObject* parent) = 0;
    // The settings menu, laid out as the side-menu container's right panel.
    virtual platform::ViewController* makeSettingsMenu() = 0;
    // A new login screen.
    virtual platform::ViewController* makeLoginScreen() = 0;
    // A new setup wizard.
    virtual platform::ViewController* makeSetupWizard() = 0;
    // Opens the transfer database of the account signed in now (first call only).
    virtual void openTransferDatabase() = 0;
    // The one album backup engine; the first call makes it.
    virtual AlbumBackupService* albumBackupManager() = 0;
    // The screens that screens of other subsystems open (ScreenFactory.h).
    virtual ScreenFactory& screens() = 0;
};
