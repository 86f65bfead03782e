/*
 * Turns a status code and the account state kept in Env into one step, and carries that step out
 * through the navigation facade. The decide functions read nothing but their Input, and the first
 * check that matches wins, so the order of the checks is the rule itself.
 */
#include "home/KivFeatureGate.h"

#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "home/KivStatusScene.h"
#include "platform/ui/Localized.h"
#include "shell/KivInitSettingGuideVC.h"
#include "shell/KivRazAvIvUIOps.h"
#include "shell/ScreenFactory.h"

KivFeatureGate::Input KivFeatureGate::Input::fromEnv(int code) {
    Env& env = Env::sharedEnv();
    Input in;
    in.code = code;
    in.logined = env.isLogined();
    in.admin = env.isAdmin();
    in.hasBoundRouter = env.getValueForKey(SettingsKeys::kRidIrurBindRouterMac).isValid();
    return in;
}

KivFeatureGate::Step KivFeatureGate::decideHome(const Input& in) {
    // Comes before the login check, so an unconfigured router leads to the guide even when nobody
    // is signed in.
    if (in.code == KivStatusScene::NotConfigured)
        return Step::SetupGuide;
    return decideTools(in);
}

KivFeatureGate::Step KivFeatureGate::decideTools(const Input& in) {
    if (!in.logined)
        return Step::Login;
    if (in.code == KivStatusScene::RouterAsleep)
        return Step::SleepWake;
    if (in.code == KivStatusScene::Unreachable)
        return Step::Unreachable;
    if (!in.admin && !in.hasBoundRouter)
        return Step::Bind;
    return Step::Pass;
}

// Sleep is not checked here: an asleep router falls through to the last return, which names the
// same step.
KivFeatureGate::Step KivFeatureGate::decideSleepTile(const Input& in) {
    if (!in.logined)
        return Step::Login;
    if (in.code == KivStatusScene::Unreachable)
        return Step::Unreachable;
    if (!in.admin && !in.hasBoundRouter)
        return Step::Bind;
    return Step::SleepWake;
}

bool KivFeatureGate::perform(Step step) {
    switch (step) {
    case Step::Pass:
        return false;
    case Step::SetupGuide:
        KivRazAvIvUIOps::pushToViewController(new KivInitSettingGuideVC);
        break;
    case Step::Login:
        KivRazAvIvUIOps::pushToLogInView();
        break;
    case Step::SleepWake:
        KivRazAvIvUIOps::pushToViewController(
            ScreenFactory::shared().makeSettingRouterSysVC(kSleepWakeAction));
        break;
    case Step::Unreachable:
        KivRazAvIvUIOps::showToastForKey("error_router_unreachable");
        break;
    case Step::Bind:
        KivRazAvIvUIOps::pushToViewController(ScreenFactory::shared().makeKivUserBindVC());
        break;
    }
    // True tells the caller to stop, even when the step only showed a toast.
    return true;
}
