/*
 * Builds a blue bar with a centred title and up to two side buttons, which are created on first
 * use. The public button setters go through makeButton, which styles, connects and places a button
 * once and returns the same one on later calls. Clicks leave the bar as its own leftClicked and
 * rightClicked signals.
 */
#include "platform/ui/TitleBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Theme.h"

namespace platform {

namespace {
constexpr double kSideButtonWidth = 70.0;
}

TitleBar::TitleBar(QWidget* parent, const QString& title)
    : View(parent) {
    setBackgroundColor(theme::barColor());
    m_title = new Label(title, this);
    m_title->setFont(boldSystemFont(18));
    m_title->setTextColor(Qt::white);
    m_title->setTextAlignment(Qt::AlignHCenter);
    // An unsized parent still gives a bar at least 1 point wide.
    const double width = parent ? std::max(frame(parent).width(), 1.0) : kScreenWidth;
    setFrame(this, QRectF(0, 0, width, kHeight));
}

void TitleBar::setTitle(const QString& title) {
    m_title->setText(title);
}

QString TitleBar::title() const {
    return m_title->text();
}

Button* TitleBar::makeButton(bool left) {
    // A reference to the member pointer, so the new button is stored in m_left or m_right and
    // found by the next call.
    Button*& slot = left ? m_left : m_right;
    if (!slot) {
        slot = new Button(this);
        slot->setTitleFont(systemFont(16));
        slot->setTitleColor(Qt::white);
        slot->setTitleColor(QColor(255, 255, 255, 120), Button::Highlighted);
        slot->setContentHorizontalAlignment(left ? Qt::AlignLeft : Qt::AlignRight);
        slot->setContentEdgeInsets(left ? QMarginsF(8, 0, 0, 0) : QMarginsF(0, 0, 10, 0));
        connect(slot, &Button::clicked, this,
                left ? &TitleBar::leftClicked : &TitleBar::rightClicked);
        // Qt keeps a child added to an already visible parent hidden until it is shown. The layout
        // call then places it without waiting for a resize.
        slot->show();
        layoutSubviews();
    }
    return slot;
}

Button* TitleBar::showBackButton(const QString& text) {
    Button* b = makeButton(true);
    b->setImage(imageNamed(QStringLiteral("nav_back")));
    b->setTitle(text);
    b->setTitleEdgeInsets(QMarginsF(4, 0, 0, 0));
    return b;
}

Button* TitleBar::setLeftButtonTitle(const QString& text) {
    Button* b = makeButton(true);
    b->setTitle(text);
    return b;
}

Button* TitleBar::setRightButtonTitle(const QString& text) {
    Button* b = makeButton(false);
    b->setTitle(text);
    return b;
}

Button* TitleBar::setRightButtonImage(const QImage& image) {
    Button* b = makeButton(false);
    b->setImage(image);
    return b;
}

// Keeps the content in the bottom 44 points. At 320 x 64 the top is 64 - 44 = 20, the title spans
// 70 to 250 and the right button starts at 250. The title keeps both side margins even without
// buttons, so it stays centred.
void TitleBar::layoutSubviews() {
    const QRectF b = bounds(this);
    const double top = b.height() - kBarHeight;
    setFrame(m_title, QRectF(kSideButtonWidth, top, b.width() - 2 * kSideButtonWidth, kBarHeight));
    if (m_left)
        setFrame(m_left, QRectF(0, top, kSideButtonWidth, kBarHeight));
    if (m_right)
        setFrame(m_right, QRectF(b.width() - kSideButtonWidth, top, kSideButtonWidth, kBarHeight));
}

} // namespace platform
