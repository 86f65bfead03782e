/*
 * Shows one account with an optional own-account mark, an optional round portrait and an unbind
 * button. Hiding or showing the portrait moves the left edge of the account text, and
 * layoutSubviews works out the frames from that edge and the cell's current width. A press on the
 * button goes to the callback together with the cell, which itself unbinds nothing.
 */
#include "accounts/BindUserTableCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kPortraitSide = 36.0;
constexpr double kButtonWidth = 64.0;
constexpr double kButtonHeight = 30.0;

// The portrait drawn as a circle: the picture is cut to its round outline.
class RoundImageView : public platform::ImageView {
public:
    using ImageView::ImageView;

protected:
    void paintEvent(QPaintEvent* event) override {
        // Without a picture there is nothing to cut, so the base class does the painting.
        if (image().isNull())
            return ImageView::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath outline;
        // The ellipse fills the widget's rectangle, so it is a circle only while the view is
        // square, as layoutSubviews keeps it. The picture is stretched to that same rectangle.
        outline.addEllipse(QRectF(rect()));
        p.setClipPath(outline);
        p.drawImage(QRectF(rect()), image());
    }
};

} // namespace

BindUserTableCell::BindUserTableCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
    lineImgView = new platform::ImageView(
        platform::imageNamed(QStringLiteral("bind_user_own_mark")), contentView());
    mineImgView = new RoundImageView(contentView());
    userAccountLbl = new platform::Label(contentView());
    userAccountLbl->setFont(platform::systemFont(15));
    userAccountLbl->setTextColor(platform::theme::textColor());
    bindButton = new platform::Button(platform::Button::Type::System, contentView());
    bindButton->setTitle(platform::localized(QStringLiteral("bound_users_unbind")));
    bindButton->setTitleColor(platform::rgb(63, 63, 63));
    bindButton->setBackgroundColor(platform::rgb(250, 250, 250));
    bindButton->setBorder(1.5, platform::rgb(209, 209, 209));
    bindButton->setTitleFont(platform::systemFont(13));
    connect(bindButton, &platform::Button::touchUpInside, this, [this] { doSelectedInside(); });
    // The own-account mark starts hidden; the owner turns it on for the row that needs it.
    setMineImgIsShow(false);
}

void BindUserTableCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double w = platform::bounds(this).width();
    platform::setFrame(lineImgView, QRectF(0, 0, 3, kHeight));
    // The portrait sits at x = 46 - 36 - 4 = 6 and y = (56 - 36) / 2 = 10.
    platform::setFrame(mineImgView,
                       QRectF(kLeftWithPortrait - kPortraitSide - 4, (kHeight - kPortraitSide) / 2,
                              kPortraitSide, kPortraitSide));
    platform::setFrame(bindButton, QRectF(w - kButtonWidth - 12, (kHeight - kButtonHeight) / 2,
                                          kButtonWidth, kButtonHeight));
    // For a cell 320 wide the button starts at 244. With the portrait the text starts at 46 + 8 =
    // 54 and is 182 wide; without it, it starts at 18 and is 218 wide.
    const double left = layoutConstraintForLeft + 8;
    platform::setFrame(userAccountLbl,
                       QRectF(left, 0, platform::frame(bindButton).x() - left - 8, kHeight));
}

void BindUserTableCell::doSelectedInside() {
    if (callback)
        callback->bindButtonPress(this);
}

void BindUserTableCell::setUserLblText(const QString& text) {
    userAccountLbl->setText(text);
}

void BindUserTableCell::setHeadImg(const QImage& image) {
    mineImgView->setImage(image);
}

void BindUserTableCell::setHeadVisable(bool visible) {
    // The portrait is already in the wanted state when isHidden() differs from visible: showing
    // and asked to show gives false != true, so there is nothing to lay out.
    if (mineImgView->isHidden() != visible)
        return;
    platform::setHidden(mineImgView, !visible);
    // The left edge has to change before the layout below, which reads it to place the account
    // text.
    layoutConstraintForLeft = visible ? kLeftWithPortrait : kLeftWithoutPortrait;
    layoutSubviews();
}

void BindUserTableCell::setMineImgIsShow(bool show) {
    platform::setHidden(lineImgView, !show);
}
