/*
 * Connects a page's partner button to the rules that choose its action and title. A press asks for
 * the installed state afresh and acts on the result, while the title is driven by a repeating
 * check that the calling page holds.
 */
#include "routerapps/PartnerButton.h"

#include "platform/system/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Localized.h"
#include "routerapps/AppDetailRules.h"
#include "routerapps/AppPartnerWebViewController.h"
#include "routerapps/PartnerAppCheck.h"
#include "routerapps/PartnerAppInstallViewController.h"
#include "shell/KivRazAvIvUIOps.h"

#include <QPointer>

namespace PartnerButton {

void press(const QString& appId) {
    using AppDetailRules::PartnerHandOff;
    switch (AppDetailRules::partnerHandOff(appId, PartnerAppCheck::isPartnerAppInstalled())) {
    case PartnerHandOff::WebPage:
        KivRazAvIvUIOps::pushToViewController(new AppPartnerWebViewController);
        break;
    case PartnerHandOff::OpenPartnerApp:
        platform::UrlOpener::shared().openURL(PartnerAppCheck::partnerAppUrl());
        break;
    case PartnerHandOff::PartnerInstallPage:
        KivRazAvIvUIOps::pushToViewController(new PartnerAppInstallViewController);
        break;
    case PartnerHandOff::Nothing:
        break;
    }
}

void followTitle(PartnerAppCheck*& check, const QString& appId, platform::Button* button,
                 QObject* owner) {
    if (appId != QLatin1String(AppDetailRules::kPartnerDownloader))
        return;
    // The check is made once and keeps the button it was first given; a later call with another
    // button doesn't redirect it.
    if (!check) {
        // The check belongs to the owner and can outlive the button, so the callback tests a
        // guarded pointer before setting the title.
        const QPointer<platform::Button> target(button);
        check = new PartnerAppCheck(
            [target](bool installed) {
                if (target)
                    target->setTitle(
                        platform::localized(AppDetailRules::partnerTitleKey(installed)));
            },
            owner);
    }
    // Runs for an existing check too: the title is refreshed at once, and a stopped timer starts
    // again.
    check->checkIsInstalled();
}

} // namespace PartnerButton
