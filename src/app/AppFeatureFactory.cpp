/*
 * Builds the feature subsystems' top-level screens and services for the shell, which reaches them
 * through the ShellFeatures interface. Constructing the factory also fills two hooks, the folder
 * browser's upload pickers and the local-file picker's opener, so it has to exist before either is
 * used. Screens other than these come from the AppScreenFactory it holds.
 */
#include "app/AppFeatureFactory.h"

#include "accounts/KivLoginViewController.h"
#include "backup/KivAlbumBackupManager.h"
#include "backup/KivUploadFileSelectVC.h"
#include "backup/KivUploadPickers.h"
#include "home/KivMainViewController.h"
#include "platform/media/MediaPlayer.h"
#include "settings/KivInitSettingVC.h"
#include "settings/KivSettingViewController.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/ScreenFactory.h"
#include "transfer/KivFileDb.h"

namespace {

// The local-file picker shows phone files in the storage viewers.
class PhoneFileOpener : public KivUploadFileSelectVC::FileOpener {
public:
    void openPreview(platform::ViewController*, const QString& fullPath) override {
        KivRazAvIvUIOps::pushToViewController(
            ScreenFactory::shared().makeKivFilePreViewController(fullPath));
    }
    platform::ViewController* openPlayer(platform::ViewController* from, const QString& fullPath,
                                         const platform::MediaPlayerOptions& options) override {
        auto* player = new platform::MediaPlayer(QUrl::fromLocalFile(fullPath), options, from);
        // The presenting screen is also the player's parent, so it must not be null.
        from->presentViewController(player, true);
        return player;
    }
};

} // namespace

AppFeatureFactory::AppFeatureFactory() {
    FileUploadPickers::registerImplementation(&KivUploadPickers::shared());
    // Only a pointer is handed over, so the opener is static and outlives this factory.
    static PhoneFileOpener opener;
    KivUploadFileSelectVC::setFileOpener(&opener);
}

platform::ViewController* AppFeatureFactory::makeHomePage(QObject* parent) {
    return new KivMainViewController(parent);
}

platform::ViewController* AppFeatureFactory::makeSettingsMenu() {
    auto* menu = new KivSettingViewController;
    // The home page's variant; AppScreenFactory passes false for the pushed screen.
    menu->setIsFromMainViewController(true);
    return menu;
}

platform::ViewController* AppFeatureFactory::makeLoginScreen() {
    return new KivLoginViewController;
}

platform::ViewController* AppFeatureFactory::makeSetupWizard() {
    return new KivInitSettingVC;
}

void AppFeatureFactory::openTransferDatabase() {
    // The call is made for its effect alone; the returned reference is dropped.
    KivFileDb::shared();
}

AlbumBackupService* AppFeatureFactory::albumBackupManager() {
    return &KivAlbumBackupManager::shared();
}
