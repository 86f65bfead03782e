/*
 * Paints the pale vertical gradient and makes the rounded button that the guide screens build on.
 * Colours are set here, while placing the button is left to the caller.
 */
#include "shell/KivGuideScene.h"

#include "platform/ui/Button.h"
#include "platform/ui/Theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace KivGuideScene {

void Backdrop::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The app's blue under the status bar, clearing to white, then the palest blue.
    QLinearGradient fill(0, 0, 0, height());
    // Stops are shares of the view's height: on a 500 point high view the white is reached at 210.
    fill.setColorAt(0.0, QColor(18, 178, 242));
    fill.setColorAt(0.16, QColor(176, 226, 250));
    fill.setColorAt(0.42, QColor(255, 255, 255));
    fill.setColorAt(1.0, QColor(234, 246, 253));
    p.fillRect(rect(), fill);
}

platform::Button* makeActionButton(const QString& title, QWidget* parent) {
    platform::Button* button =
        platform::makeTitleButton(parent, title, platform::boldSystemFont(17), Qt::white);
    button->setBackgroundColor(platform::theme::barColor());
    button->setBackgroundColor(platform::theme::darkBarColor(), platform::Button::Highlighted);
    // Half the height gives fully round ends, which holds as long as the caller frames the button
    // kButtonHeight (44) high.
    button->setCornerRadius(kButtonHeight / 2);
    return button;
}

} // namespace KivGuideScene
