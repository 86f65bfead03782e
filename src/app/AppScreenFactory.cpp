#include "app/AppScreenFactory.h"

#include "accounts/KivUserBindVC.h"

platform::ViewController* AppScreenFactory::makeKivUserBindVC() {
    return new KivUserBindVC;
}
