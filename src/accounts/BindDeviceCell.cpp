/*
 * Lays out a fixed-height row once, in its constructor: picture at the left, two lines of text, a
 * button at the right and a hair line below. It sets no texts or pictures for the router and
 * connects no touches; whoever owns the cell does that through the public pointers.
 */
#include "accounts/BindDeviceCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Theme.h"

namespace {

constexpr double kIconSide = 30.0;
constexpr double kButtonSide = 44.0;

} // namespace

BindDeviceCell::BindDeviceCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
    // The positions come from the screen's width, not the cell's, and are not worked out again
    // when the cell is resized.
    const double w = platform::mainScreenSize().width();
    iconImg = new platform::ImageView(contentView());
    iconImg->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(iconImg, QRectF(15, (kHeight - kIconSide) / 2, kIconSide, kIconSide));

    selectBtn = new platform::Button(platform::Button::Type::Custom, contentView());
    platform::setFrame(selectBtn, QRectF(w - kButtonSide - 6, (kHeight - kButtonSide) / 2,
                                         kButtonSide, kButtonSide));

    const double left = 15 + kIconSide + 12;
    // On a screen 320 wide the button starts at 270 and the text at 57, which leaves 209 for the
    // text with a gap of 4 before the button.
    const double width = platform::frame(selectBtn).x() - left - 4;
    nameLbl = new platform::Label(contentView());
    nameLbl->setFont(platform::systemFont(15));
    platform::setFrame(nameLbl, QRectF(left, 7, width, 19));
    macLbl = new platform::Label(contentView());
    macLbl->setFont(platform::systemFont(12));
    macLbl->setTextColor(platform::theme::faintTextColor());
    platform::setFrame(macLbl, QRectF(left, 28, width, 15));

    auto* line = new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line")), this);
    platform::setFrame(line, QRectF(0, kHeight - 0.5, w, 0.5));
}
