/*
 * Builds a page from localized texts: a logo, an introduction and a white card with one caption
 * and value per line. loadView places everything from top to bottom with a running y, since the
 * introduction's height depends on its text and the card must start below it. The title bar's back
 * action calls onAboutViewToBack, which pops the page. The title bar is the one part kept as a
 * member.
 */
#include "settings/SettingAboutConstactUsVC.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/SettingScreenKit.h"

namespace {
constexpr double kLogoSide = 72.0;
constexpr double kCardInset = 15.0;
constexpr double kLineHeight = 46.0;
constexpr double kCaptionWidth = 96.0;
} // namespace

SettingAboutConstactUsVC::SettingAboutConstactUsVC(QObject* parent)
    : ViewController(parent) {}

void SettingAboutConstactUsVC::loadView() {
    // makeRoot hands the title bar back through this pointer.
    platform::TitleBar* bar = nullptr;
    platform::View* root =
        settingkit::makeRoot(this,
                             platform::localized(QStringLiteral("router_set_about_contact_us"),
                                                 QStringLiteral("SettingTitles")),
                             &bar, [this] { onAboutViewToBack(); });
    m_titleBar = bar;
    const double width = platform::frame(root).width();
    // The top edge of the next item; each block below adds its own height and a gap.
    double y = platform::TitleBar::kHeight + 28;

    auto* logo = new platform::ImageView(platform::imageNamed(QStringLiteral("about_logo")), root);
    logo->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(logo, QRectF((width - kLogoSide) / 2, y, kLogoSide, kLogoSide));
    y += kLogoSide + 14;

    auto* intro = new platform::Label(platform::localized(QStringLiteral("contact_intro")), root);
    intro->setFont(platform::systemFont(14));
    intro->setTextColor(platform::theme::noteTextColor());
    intro->setTextAlignment(Qt::AlignHCenter);
    intro->setNumberOfLines(0);
    // Measured with the font and width the label itself gets, 30 points in from each side; if
    // either differed, wrapped text could be cut off or leave a hole above the card.
    const double introHeight =
        platform::Label::textSize(intro->text(), platform::systemFont(14), width - 60).height();
    platform::setFrame(intro, QRectF(30, y, width - 60, introHeight));
    y += introHeight + 20;

    // Caption and value per line, on one white card.
    const char* lines[][2] = {{"contact_hotline", "contact_hotline_value"},
                              {"contact_email", "contact_email_value"},
                              {"contact_website", "contact_website_value"},
                              {"contact_hours", "contact_hours_value"}};
    // The card's height follows from this count: four lines of 46 make 184. A line added to the
    // array needs no other change here.
    const int count = int(std::size(lines));
    auto* card = new platform::View(root);
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(8);
    const double cardWidth = width - 2 * kCardInset;
    platform::setFrame(card, QRectF(kCardInset, y, cardWidth, kLineHeight * count));
    for (int i = 0; i < count; ++i) {
        auto* caption = new platform::Label(platform::localized(QLatin1String(lines[i][0])), card);
        caption->setFont(platform::systemFont(14));
        caption->setTextColor(platform::theme::secondaryTextColor());
        // Frames in this loop are relative to the card. The caption spans 14 to 110, the value
        // starts at 110 and ends 14 before the card's right edge, hence the 28 taken off its
        // width.
        platform::setFrame(caption, QRectF(14, i * kLineHeight, kCaptionWidth, kLineHeight));
        auto* value = new platform::Label(platform::localized(QLatin1String(lines[i][1])), card);
        value->setFont(platform::systemFont(14));
        value->setTextColor(platform::theme::textColor());
        value->setTextAlignment(Qt::AlignRight);
        platform::setFrame(value, QRectF(14 + kCaptionWidth, i * kLineHeight,
                                         cardWidth - kCaptionWidth - 28, kLineHeight));
        // Separators sit on the upper edge of each line but the first, so four lines get three;
        // each starts at the caption's inset and runs to the card's right edge.
        if (i > 0) {
            auto* line = new platform::View(card);
            line->setBackgroundColor(platform::theme::separatorColor());
            platform::setFrame(line, QRectF(14, i * kLineHeight, cardWidth - 14, 0.5));
        }
    }
    setView(root);
}

void SettingAboutConstactUsVC::onAboutViewToBack() {
    settingkit::popWithoutAnimation(this);
}
