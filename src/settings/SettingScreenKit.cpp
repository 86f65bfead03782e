#include "settings/SettingScreenKit.h"

#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "shell/KivRazAvIvUIOps.h"

namespace settingkit {

platform::View* makeRoot(platform::ViewController* screen, const QString& title,
                         platform::TitleBar** bar, std::function<void()> back) {
    auto* root = new platform::View;
    root->setBackgroundColor(platform::theme::groupedBackgroundColor());
    platform::setFrame(root, QRectF(QPointF(0, 0), platform::mainScreenSize()));
    auto* titleBar = new platform::TitleBar(root, title);
    titleBar->showBackButton();
    QObject::connect(titleBar, &platform::TitleBar::leftClicked, screen, std::move(back));
    if (bar)
        *bar = titleBar;
    return root;
}

void popWithoutAnimation(platform::ViewController* screen) {
    if (platform::NavigationController* nav = screen->navigationController())
        nav->popViewController(false);
}

bool toastRejection(const QString& key) {
    if (key.isNull())
        return false;
    KivRazAvIvUIOps::showToastMessage(platform::localized(key));
    return true;
}

} // namespace settingkit
