/*
 * Builds the icon and the caption once in the constructor and places both again on each resize, so
 * the owner only has to give the tile a frame. Neither child takes user interaction, so a press on
 * the icon or the caption counts as a press on the tile, which is the button.
 */
#include "home/KivEntryTile.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"

#include <QResizeEvent>

namespace {
constexpr double kIconSize = 30.0;
constexpr double kCaptionHeight = 16.0;
constexpr double kGap = 6.0;
} // namespace

KivEntryTile::KivEntryTile(const QString& icon, const QString& captionKey, QWidget* parent)
    : platform::Button(parent) {
    setBackgroundColor(Qt::white);
    setBackgroundColor(QColor(222, 232, 242), Highlighted);
    setCornerRadius(10);
    m_icon = new platform::ImageView(platform::imageNamed(icon), this);
    m_icon->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setUserInteractionEnabled(m_icon, false);
    m_caption = new platform::Label(platform::localized(captionKey), this);
    m_caption->setFont(platform::systemFont(12));
    m_caption->setTextColor(QColor(58, 74, 90));
    m_caption->setTextAlignment(Qt::AlignHCenter);
    platform::setUserInteractionEnabled(m_caption, false);
}

void KivEntryTile::setIcon(const QString& icon) {
    m_icon->setImage(platform::imageNamed(icon));
}

void KivEntryTile::resizeEvent(QResizeEvent* event) {
    platform::Button::resizeEvent(event);
    const QRectF b = platform::bounds(this);
    // Short tiles (a short screen) give the icon what the caption leaves.
    const double icon = qBound(12.0, b.height() - kCaptionHeight - kGap - 8, kIconSize);
    // The block of icon, gap and caption is centred as one. A tile 70 high keeps the full icon of
    // 30 and gets top (70 - 30 - 6 - 16) / 2 = 9; one 50 high shrinks the icon to 20 and gets top
    // 4.
    const double top = (b.height() - icon - kGap - kCaptionHeight) / 2;
    platform::setFrame(m_icon, QRectF((b.width() - icon) / 2, top, icon, icon));
    platform::setFrame(m_caption, QRectF(2, top + icon + kGap, b.width() - 4, kCaptionHeight));
}
