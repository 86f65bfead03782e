#include "app/AppScreenFactory.h"

#include "storage/KivFileMngViewController.h"

platform::ViewController* AppScreenFactory::makeKivFileMngViewController() {
    return new KivFileMngViewController;
}
