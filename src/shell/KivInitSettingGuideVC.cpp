/*
 * Lays out a picture, a title, an explanatory text and a start button on the shared backdrop,
 * once, in loadView. The button leads to onWelcomStartBtnClick, which gets a setup wizard from the
 * application's ShellFeatures and presents it over this screen. The screen itself keeps no wizard;
 * whether one is showing is read from presentedViewController().
 */
#include "shell/KivInitSettingGuideVC.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"
#include "shell/AppDelegate.h"
#include "shell/KivGuideScene.h"
#include "shell/ShellFeatures.h"

namespace {
constexpr double kArtTop = 84.0;
constexpr double kArtSize = 220.0;
constexpr double kTitleTop = 326.0;
constexpr double kTextTop = 364.0;
constexpr double kTextInset = 36.0;
constexpr double kStartButtonBottomGap = 70.0;
} // namespace

KivInitSettingGuideVC::KivInitSettingGuideVC(QObject* parent)
    : ViewController(parent) {}

void KivInitSettingGuideVC::loadView() {
    auto* root = new KivGuideScene::Backdrop;
    const double w = platform::kScreenWidth;
    const double h = platform::kScreenHeight;
    platform::setFrame(root, QRectF(0, 0, w, h));

    auto* art =
        new platform::ImageView(platform::imageNamed(QStringLiteral("init_setting_welcome")), root);
    art->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(art, QRectF((w - kArtSize) / 2, kArtTop, kArtSize, kArtSize));

    auto* title =
        new platform::Label(platform::localized(QStringLiteral("init_guide_title")), root);
    title->setFont(platform::boldSystemFont(22));
    title->setTextColor(platform::theme::darkBarColor());
    title->setTextAlignment(Qt::AlignHCenter);
    platform::setFrame(title, QRectF(0, kTitleTop, w, 30));

    auto* text = new platform::Label(platform::localized(QStringLiteral("init_guide_text")), root);
    text->setFont(platform::systemFont(15));
    text->setTextColor(platform::theme::formNoteTextColor());
    text->setTextAlignment(Qt::AlignHCenter);
    text->setNumberOfLines(0);
    // As high as its lines: the Chinese text's lines are taller than the English ones.
    const double textWidth = w - 2 * kTextInset;
    // Measured with the label's own font and the same width as its frame, so the font must be set
    // before this step. On a 320 point wide screen that width is 320 - 2 * 36 = 248.
    platform::setFrame(
        text, QRectF(kTextInset, kTextTop, textWidth,
                     platform::Label::textSize(text->text(), text->font(), textWidth).height()));

    startBtn = KivGuideScene::makeActionButton(
        platform::localized(QStringLiteral("init_guide_start")), root);
    // Placed from the bottom edge, unlike the views above it: the top is h - 70 - 44, so on a 568
    // point high screen the button starts at 454.
    platform::setFrame(startBtn, QRectF((w - KivGuideScene::kButtonWidth) / 2,
                                        h - kStartButtonBottomGap - KivGuideScene::kButtonHeight,
                                        KivGuideScene::kButtonWidth, KivGuideScene::kButtonHeight));
    connect(startBtn, &platform::Button::clicked, this, [this] { onWelcomStartBtnClick(); });
    setView(root);
}

// Does nothing when the shared delegate, its features or the wizard is missing; the welcome screen
// then simply stays.
void KivInitSettingGuideVC::onWelcomStartBtnClick() {
    AppDelegate* app = AppDelegate::shared();
    if (!app || !app->features())
        return;
    // The wizard is made before the check for one already presented, so the path that does not
    // present it has to dispose of it.
    platform::ViewController* wizard = app->features()->makeSetupWizard();
    if (!wizard)
        return;
    if (presentedViewController()) {
        // One presentation at a time: a wizard already covers this screen.
        wizard->deleteLater();
        return;
    }
    // Reached only with a new wizard and nothing presented yet, so a quick second tap cannot stack
    // two wizards.
    presentViewController(wizard, true);
}
