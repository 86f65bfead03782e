#include "app/AppScreenFactory.h"

#include "accounts/KivUserBindVC.h"
#include "storage/KivFileMngViewController.h"

platform::ViewController* AppScreenFactory::makeKivUserBindVC() {
    return new KivUserBindVC;
}

platform::ViewController* AppScreenFactory::makeKivFileMngViewController() {
    return new KivFileMngViewController;
}
