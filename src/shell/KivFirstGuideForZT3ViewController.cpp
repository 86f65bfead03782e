/*
 * Builds four full-screen pictures side by side in a paging scroll view, with one start button
 * fixed above them. Scrolling drives the button: the scroll view reports to this controller as its
 * delegate, which shows or hides the button from the current offset. Pressing it stores the
 * dismissal and then asks the application delegate for the main frame.
 */
#include "shell/KivFirstGuideForZT3ViewController.h"

#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "platform/data/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "shell/AppDelegate.h"
#include "shell/KivGuideScene.h"

namespace {
constexpr double kStartButtonBottomGap = 60.0;
}

KivFirstGuideForZT3ViewController::KivFirstGuideForZT3ViewController(QObject* parent)
    : ViewController(parent) {}

void KivFirstGuideForZT3ViewController::loadView() {
    auto* root = new KivGuideScene::Backdrop;
    const double w = platform::kScreenWidth;
    const double h = platform::kScreenHeight;
    platform::setFrame(root, QRectF(0, 0, w, h));

    guideScrollView = new platform::ScrollView(root);
    guideScrollView->setPagingEnabled(true);
    guideScrollView->setBounces(false);
    guideScrollView->setShowsHorizontalScrollIndicator(false);
    guideScrollView->setShowsVerticalScrollIndicator(false);
    guideScrollView->setDelegate(this);
    platform::setFrame(guideScrollView, QRectF(0, 0, w, h));
    guideScrollView->setContentSize(QSizeF(w * kPages, h));
    // The picture files count from 1 while the loop counts from 0, so page i loads guide_cn_page(i
    // + 1) and stands at x = i * w.
    for (int i = 0; i < kPages; ++i) {
        auto* page = new platform::ImageView(
            platform::imageNamed(QStringLiteral("guide_cn_page%1").arg(i + 1)),
            guideScrollView->contentView());
        page->setContentMode(platform::ImageView::ContentMode::AspectFill);
        platform::setFrame(page, QRectF(i * w, 0, w, h));
    }

    startBtn = KivGuideScene::makeActionButton(
        platform::localized(QStringLiteral("first_guide_start")), root);
    platform::setFrame(startBtn, QRectF((w - KivGuideScene::kButtonWidth) / 2,
                                        h - kStartButtonBottomGap - KivGuideScene::kButtonHeight,
                                        KivGuideScene::kButtonWidth, KivGuideScene::kButtonHeight));
    // Hidden from the start, since no scroll has been reported yet while the first page shows.
    platform::setHidden(startBtn, true);
    connect(startBtn, &platform::Button::clicked, this, [this] { startBtnPressed(); });
    setView(root);
}

void KivFirstGuideForZT3ViewController::scrollViewDidScroll(platform::ScrollView*) {
    if (!guideScrollView)
        return;
    const double x = guideScrollView->contentOffset().x();
    const double w = platform::frame(guideScrollView).width();
    // On a 320 point wide screen the button appears from x = 832 (2.6 * 320), before the last page
    // comes to rest at 960, and hides again when the user scrolls back.
    platform::setHidden(startBtn, x < kLastPageReached * w);
}

void KivFirstGuideForZT3ViewController::startBtnPressed() {
    WeLog::output(__FILE__, __LINE__, QStringLiteral("first guide dismissed"));
    // Stored before the main frame is built, so the dismissal is already recorded when this screen
    // is replaced.
    platform::UserDefaults::standard().setValue(SettingsKeys::kIgnoreFirstGuide, true);
    if (AppDelegate* app = AppDelegate::shared())
        app->showMainView();
}
