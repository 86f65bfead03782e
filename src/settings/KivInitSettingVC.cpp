#include "settings/KivInitSettingVC.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "shell/AppDelegate.h"
#include "shell/KivGuideScene.h"

KivInitSettingVC::KivInitSettingVC(QObject* parent)
    : ViewController(parent) {}

platform::Button* KivInitSettingVC::skipButton() const {
    return m_skipBtn;
}

void KivInitSettingVC::loadView() {
    auto* root = new KivGuideScene::Backdrop;
    const double w = platform::kScreenWidth;
    const double h = platform::kScreenHeight;
    platform::setFrame(root, QRectF(0, 0, w, h));
    new platform::TitleBar(root, platform::localized(QStringLiteral("init_wizard_title")));

    auto* text = new platform::Label(platform::localized(QStringLiteral("init_wizard_text")), root);
    text->setFont(platform::systemFont(16));
    text->setTextColor(QColor(42, 59, 76));
    text->setTextAlignment(Qt::AlignHCenter);
    text->setNumberOfLines(0);
    platform::setFrame(text, QRectF(30, 200, w - 60, 90));

    m_skipBtn = KivGuideScene::makeActionButton(
        platform::localized(QStringLiteral("init_wizard_skip")), root);
    platform::setFrame(m_skipBtn,
                       QRectF((w - KivGuideScene::kButtonWidth) / 2, h - 120,
                              KivGuideScene::kButtonWidth, KivGuideScene::kButtonHeight));
    connect(m_skipBtn, &platform::Button::clicked, this, [this] { jumpGuideBtnClick(); });
    setView(root);
}

void KivInitSettingVC::jumpGuideBtnClick() {
    if (AppDelegate* app = AppDelegate::shared()) {
        app->setCanSkipMainView(true);
        app->doLaunch();
    }
}
