/*
 * Builds the partition row's views once, with frames fixed for the main screen's width at that
 * moment. Picture and title start without content; callers set them through the accessors.
 */
#include "storage/FileDiskCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Theme.h"

FileDiskCell::FileDiskCell(QWidget* parent)
    : TableViewCell(Style::Default, kReuseIdentifier, parent) {
    const double w = platform::mainScreenSize().width();
    platform::setFrame(this, QRectF(0, 0, w, kRowHeight));
    setAccessoryType(Accessory::DisclosureIndicator);
    setSelectedBackgroundImage(platform::imageNamed(QStringLiteral("标题.png")));
    m_iconImg = new platform::ImageView(contentView());
    m_iconImg->setContentMode(platform::ImageView::ContentMode::AspectFit);
    // 10 points above and below the 36 point picture make up the row height of 56.
    platform::setFrame(m_iconImg, QRectF(15, 10, 36, 36));
    m_titleLbl = new platform::Label(contentView());
    m_titleLbl->setFont(platform::systemFont(16));
    m_titleLbl->setTextColor(platform::theme::rowTitleTextColor());
    // On a 320 point screen the title is 217 wide and leaves 40 points at the right edge.
    platform::setFrame(m_titleLbl, QRectF(63, 0, w - 63 - 40, kRowHeight));
}
