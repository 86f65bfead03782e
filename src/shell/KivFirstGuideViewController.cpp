/*
 * Shows the paged guide: only the pictures scroll, while the prompt, the start button and the page
 * control are fixed over the scroll view and change with the page. loadView creates the views and
 * gives them a first layout, then viewDidLoad sets the status bar room, lays out again and fills
 * in the first page. From then on scrollViewDidScroll turns the offset into a page number and
 * updates everything that depends on it. The start button records the dismissal and hands over to
 * AppDelegate.
 */
#include "shell/KivFirstGuideViewController.h"

#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "platform/data/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Theme.h"
#include "shell/AppDelegate.h"
#include "shell/KivGuideScene.h"

namespace {

constexpr double kArtTop = 56.0;
constexpr double kArtSize = 240.0;
constexpr double kPromptTop = 326.0;
constexpr double kPromptHeight = 48.0;
constexpr double kPromptInset = 34.0;
constexpr int kPromptFontSize = 17;
constexpr int kSmallestPromptFontSize = 13;
constexpr double kBeginLabelTop = 398.0;
constexpr double kLineTop = 426.0;
constexpr double kLineWidth = 200.0;
constexpr double kStartButtonTop = 444.0;
constexpr double kPageControlBottomGap = 34.0;

// Indexed by page number, so it needs one key for each of the kPages pages, in page order.
const char* const kPageTexts[] = {"first_guide_page1_txt", "first_guide_page2_txt",
                                  "first_guide_page3_txt", "first_guide_page4_txt"};

} // namespace

KivFirstGuideViewController::KivFirstGuideViewController(QObject* parent)
    : ViewController(parent) {}

// Tests run from the last page down, so the first match is the furthest page reached. With w = 320
// the limits are 192, 512 and 832: an offset of 500 gives page 1 and 520 gives page 2. An offset
// below the first limit gives page 0.
int KivFirstGuideViewController::pageForOffset(double x, double w) {
    if (x >= (2 + kPageReachedShare) * w)
        return 3;
    if (x >= (1 + kPageReachedShare) * w)
        return 2;
    if (x >= kPageReachedShare * w)
        return 1;
    return 0;
}

void KivFirstGuideViewController::loadView() {
    auto* root = new KivGuideScene::Backdrop;
    const double w = platform::kScreenWidth;
    const double h = platform::kScreenHeight;
    platform::setFrame(root, QRectF(0, 0, w, h));

    guideScl = new platform::ScrollView(root);
    guideScl->setPagingEnabled(true);
    guideScl->setBounces(false);
    guideScl->setShowsHorizontalScrollIndicator(false);
    guideScl->setShowsVerticalScrollIndicator(false);
    guideScl->setDelegate(this);
    platform::setFrame(guideScl, QRectF(0, 0, w, h));
    guideScl->setContentSize(QSizeF(w * kPages, h));
    // Pictures sit in the scrolling content, centred in their own page: with w = 320, page 1 has
    // its 240 point picture at x = 320 + 40 = 360.
    for (int i = 0; i < kPages; ++i) {
        auto* art =
            new platform::ImageView(platform::imageNamed(QStringLiteral("guide_page%1").arg(i + 1)),
                                    guideScl->contentView());
        art->setContentMode(platform::ImageView::ContentMode::AspectFit);
        platform::setFrame(art, QRectF(i * w + (w - kArtSize) / 2, kArtTop, kArtSize, kArtSize));
    }

    // A child of the root and not of the scroll content, so the text stays in place while the
    // pictures move under it.
    promptLbl = new platform::Label(root);
    promptLbl->setNumberOfLines(2);
    promptLbl->setTextAlignment(Qt::AlignHCenter);
    promptLbl->setFont(platform::systemFont(kPromptFontSize));
    promptLbl->setTextColor(QColor(42, 59, 76));

    beginLbl = new platform::Label(root);
    beginLbl->setTextAlignment(Qt::AlignHCenter);
    beginLbl->setFont(platform::systemFont(13));
    beginLbl->setTextColor(QColor(120, 134, 148));

    // Hidden here because only the last page shows the line; scrollViewDidScroll reveals it
    // together with the button and the label above it.
    lineImgView = new platform::ImageView(platform::imageNamed(QStringLiteral("guide_line")), root);
    platform::setHidden(lineImgView, true);

    startBtn = KivGuideScene::makeActionButton(
        platform::localized(QStringLiteral("first_guide_start")), root);
    platform::setHidden(startBtn, true);
    connect(startBtn, &platform::Button::clicked, this, [this] { startPress(); });

    pageCtl = new platform::PageControl(root);
    pageCtl->setNumberOfPages(kPages);
    pageCtl->setPageIndicatorTintColor(QColor(191, 230, 250));
    pageCtl->setCurrentPageIndicatorTintColor(platform::theme::barColor());

    setView(root);
    // Runs while layoutConstraintForTop is still 0, which gives the views their frames early;
    // viewDidLoad repeats it once the real value is known.
    layoutForTop();
}

// Can be run repeatedly: positions are computed from the constants plus the top room, not from the
// previous frames, so the room is never added twice. The views must exist already, as the page
// control is used without a check.
void KivFirstGuideViewController::layoutForTop() {
    const double w = platform::kScreenWidth;
    const double h = platform::kScreenHeight;
    const double top = layoutConstraintForTop;
    if (guideScl) {
        // Only the top edge moves; the x that loadView gave the picture decides its page and has
        // to be kept.
        for (QWidget* art : platform::subviews(guideScl->contentView())) {
            QRectF f = platform::frame(art);
            f.moveTop(kArtTop + top);
            platform::setFrame(art, f);
        }
    }
    platform::setFrame(promptLbl,
                       QRectF(kPromptInset, kPromptTop + top, w - 2 * kPromptInset, kPromptHeight));
    platform::setFrame(beginLbl, QRectF(0, kBeginLabelTop + top, w, 20));
    platform::setFrame(lineImgView, QRectF((w - kLineWidth) / 2, kLineTop + top, kLineWidth, 1));
    platform::setFrame(startBtn,
                       QRectF((w - KivGuideScene::kButtonWidth) / 2, kStartButtonTop + top,
                              KivGuideScene::kButtonWidth, KivGuideScene::kButtonHeight));
    // The frame is 20 wider and 8 higher than the dots. Its top is measured from the bare dot
    // height, so the frame ends 26 points above the bottom of the screen (34 - 8).
    const QSizeF dots = pageCtl->sizeForNumberOfPages(kPages);
    platform::setFrame(pageCtl, QRectF((w - dots.width() - 20) / 2,
                                       h - kPageControlBottomGap - dots.height(), dots.width() + 20,
                                       dots.height() + 8));
}

void KivFirstGuideViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // From 7.0 on the content moves down by 20, so the prompt's top goes from 326 to 346.
    layoutConstraintForTop = platform::kSystemVersion >= 7.0 ? kStatusBarRoom : 0.0;
    layoutForTop();
    // The first page has to be filled in here, as no scroll has happened to do it. It comes after
    // the layout because showPrompt fits the font to the prompt's width.
    if (guideScl && guideScl->contentOffset().x() == 0) {
        pageCtl->setCurrentPage(0);
        showPrompt(0);
    }
    // The label above the button belongs to the last page, like the button and the line that
    // loadView hid.
    platform::setHidden(beginLbl, true);
}

void KivFirstGuideViewController::scrollViewDidScroll(platform::ScrollView*) {
    if (!guideScl)
        return;
    const double x = guideScl->contentOffset().x();
    const double w = platform::frame(guideScl).width();
    // Taken from the offset during the movement, so the text and dots change at 60 percent of a
    // page rather than when the scroll view comes to rest.
    const int page = pageForOffset(x, w);
    pageCtl->setCurrentPage(page);
    showPrompt(page);
    const bool last = page == kPages - 1;
    platform::setHidden(startBtn, !last);
    platform::setHidden(beginLbl, !last);
    platform::setHidden(lineImgView, !last);
    if (last)
        beginLbl->setText(platform::localized(QStringLiteral("first_guide_label_txt")));
}

// The page must lie in 0..3, since it indexes the key table unchecked; pageForOffset returns
// nothing else. The font starts from size 17 for each text, so a page after a long one does not
// inherit its smaller size, and 13 is the lower limit.
void KivFirstGuideViewController::showPrompt(int page) {
    const QString text = platform::localized(QLatin1String(kPageTexts[page]));
    // A page's text reads whole on its two lines: a long one takes a smaller size.
    promptLbl->setFont(platform::Label::fittingFont(text, platform::systemFont(kPromptFontSize),
                                                    kSmallestPromptFontSize,
                                                    platform::frame(promptLbl).width(), 2));
    promptLbl->setText(text);
}

void KivFirstGuideViewController::startPress() {
    WeLog::output(__FILE__, __LINE__, QStringLiteral("first guide dismissed"));
    // Written before showMainView, so the dismissal is on record by the time the main frame is
    // built.
    platform::UserDefaults::standard().setValue(SettingsKeys::kIgnoreFirstGuide, true);
    if (AppDelegate* app = AppDelegate::shared())
        app->showMainView();
}
