#include "app/AppFeatureFactory.h"

#include "accounts/KivLoginViewController.h"
#include "backup/KivAlbumBackupManager.h"
#include "backup/KivUploadPickers.h"
#include "home/KivMainViewController.h"
#include "settings/KivInitSettingVC.h"
#include "settings/KivSettingViewController.h"
#include "transfer/KivFileDb.h"

AppFeatureFactory::AppFeatureFactory() {
    FileUploadPickers::registerImplementation(&KivUploadPickers::shared());
}

platform::ViewController* AppFeatureFactory::makeHomePage(QObject* parent) {
    return new KivMainViewController(parent);
}

platform::ViewController* AppFeatureFactory::makeSettingsMenu() {
    auto* menu = new KivSettingViewController;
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
    KivFileDb::shared();
}

AlbumBackupService* AppFeatureFactory::albumBackupManager() {
    return &KivAlbumBackupManager::shared();
}
