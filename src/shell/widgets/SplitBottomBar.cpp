/*
 * Lays out the bar once, in the constructor: the background and two divider lines are sized from
 * the given frame and are not moved here if the bar is resized later. Buttons come from a static
 * helper that gives them no frame, so the caller has to place them.
 */
#include "shell/widgets/SplitBottomBar.h"

#include "platform/ui/Theme.h"

SplitBottomBar::SplitBottomBar(QWidget* parent, const QRectF& frame)
    : View(parent) {
    platform::setFrame(this, frame);
    setBackgroundColor(platform::rgb(248, 248, 248));
    const QColor lineColor = platform::rgb(216, 214, 215);
    auto* topLine = new platform::View(this);
    topLine->setBackgroundColor(lineColor);
    platform::setFrame(topLine, QRectF(0, 0, frame.width(), 0.5));
    auto* middleLine = new platform::View(this);
    middleLine->setBackgroundColor(lineColor);
    platform::setFrame(middleLine, QRectF(frame.width() / 2, 10, 0.5, frame.height() - 20));
}

platform::Button* SplitBottomBar::makeButton(QWidget* bar, const QImage& image,
                                             const QString& title) {
    platform::Button* button =
        platform::makeTitleButton(bar, title, platform::systemFont(15),
                                  platform::theme::textColor(), platform::theme::tintColor());
    if (!image.isNull())
        button->setImage(image);
    button->setTitleEdgeInsets(QMarginsF(6, 0, 0, 0));
    return button;
}
