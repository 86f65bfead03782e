/*
 * Builds a settings menu row from an icon, a title and a count badge. The constructor makes the
 * views and hides the badge, and layoutSubviews fits the icon and title to the content's current
 * size. The badge is not part of that layout, so it stays where its frame was last set.
 */
#include "settings/SettingViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Theme.h"
#include "settings/KivSettingMenuRules.h"

namespace {
constexpr double kIconLeft = 15.0;
constexpr double kIconSide = 24.0;
} // namespace

SettingViewCell::SettingViewCell(QWidget* parent)
    : TableViewCell(Style::Default, QLatin1String(kReuseIdentifier), parent) {
    setBackgroundColor(Qt::white);
    QWidget* content = contentView();
    m_icon = new platform::ImageView(content);
    m_icon->setContentMode(platform::ImageView::ContentMode::AspectFit);
    m_title = new platform::Label(content);
    m_title->setFont(platform::systemFont(15));
    m_title->setTextColor(platform::theme::textColor());

    m_badgeImage =
        new platform::ImageView(platform::imageNamed(QStringLiteral("count_tips")), content);
    // The tags let the badge's image and label be looked up from the cell's view tree.
    platform::setTag(m_badgeImage, kBadgeImageTag);
    m_badgeLabel = new platform::Label(content);
    m_badgeLabel->setTextColor(Qt::white);
    m_badgeLabel->setTextAlignment(Qt::AlignHCenter);
    platform::setTag(m_badgeLabel, kBadgeLabelTag);
    const QRectF badge(0, KivSettingMenuRules::kBadgeTop, KivSettingMenuRules::kNewBadgeSide,
                       KivSettingMenuRules::kNewBadgeSide);
    platform::setFrame(m_badgeImage, badge);
    platform::setFrame(m_badgeLabel, badge);
    platform::setHidden(m_badgeImage, true);
    platform::setHidden(m_badgeLabel, true);
    setAccessoryType(Accessory::DisclosureIndicator);
}

void SettingViewCell::layoutSubviews() {
    // The base class lays out first, so the content view's bounds are current when they are read.
    TableViewCell::layoutSubviews();
    const QRectF b = platform::bounds(contentView());
    // Centred by height: in a row 44 high the icon starts at (44 - 24) / 2 = 10.
    platform::setFrame(m_icon,
                       QRectF(kIconLeft, (b.height() - kIconSide) / 2, kIconSide, kIconSide));
    // Keeps 4 free on the right; the clamp stops a very narrow cell from giving a negative width.
    platform::setFrame(
        m_title, QRectF(kTitleLeft, 0, std::max(0.0, b.width() - kTitleLeft - 4), b.height()));
}
