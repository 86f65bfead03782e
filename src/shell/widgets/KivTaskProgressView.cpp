/*
 * Builds the dimmed overlay and its bottom bar once from the frame it is given, and passes on a
 * press of the cancel button. The bar is laid out from both ends: the ring has a fixed place at
 * the left, the button at the right takes its width from its title, and the status label gets what
 * is left between them. The class also stands as the ring's animation delegate, where it only
 * writes to the log.
 */
#include "shell/widgets/KivTaskProgressView.h"

#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace {
constexpr double kRingGap = 3.0;
constexpr int kStatusFontSize = 12;
constexpr int kSmallestStatusFontSize = 10;
constexpr int kStatusLines = 2;
// Two lines of the status font, Chinese ones included.
constexpr double kStatusHeight = 40.0;
constexpr int kCancelFontSize = 14;
constexpr double kCancelMinWidth = 50.0;
constexpr double kCancelTitleMargin = 10.0;
} // namespace

KivTaskProgressView::KivTaskProgressView(const QRectF& frame, QWidget* parent)
    : QWidget(parent) {
    platform::setFrame(this, frame);
    const double w = frame.width();
    const double h = frame.height();

    m_blackBg = new platform::View(QRectF(0, 0, w, h), this);
    m_blackBg->setBackgroundColor(platform::rgb(0, 0, 0, 0.3));

    m_barView = new platform::View(QRectF(0, h - kBarHeight, w, kBarHeight), m_blackBg);
    m_barView->setBackgroundColor(Qt::white);

    m_cirProgView = new KivCircleProgressView(QRectF(7, 13, 28, 28), m_barView);
    m_cirProgView->setBackgroundColor(Qt::white);
    m_cirProgView->setProgressArcWidth(2.0);
    m_cirProgView->setProgressColor(platform::theme::barColor());
    m_cirProgView->setDelegate(this);

    // The cancel button is as wide as its title needs, with room on both sides.
    const QString cancel = platform::localized("prompt_cancel_text");
    const QFont cancelFont = platform::systemFont(kCancelFontSize);
    // A title 40 wide gives 40 + 20 = 60, while one of 28 gives 48 and is raised to the least
    // width of 50.
    const double cancelWidth =
        std::max(kCancelMinWidth,
                 platform::Label::textSize(cancel, cancelFont).width() + 2 * kCancelTitleMargin);
    m_cancelButton = new platform::Button(platform::Button::Type::Custom, m_barView);
    platform::setFrame(m_cancelButton, QRectF(w - 8 - cancelWidth, 12, cancelWidth, 30));
    m_cancelButton->setTitleFont(cancelFont);
    m_cancelButton->setTitleColor(Qt::white);
    m_cancelButton->setTitle(cancel);

    // The status line fills the bar between the ring and the button; a long
    // status takes a second line and then a smaller size, so that its end
    // (the percentage) stays in view.
    const QRectF ring = platform::frame(m_cirProgView);
    // The ring and the button must have their frames by now. With a bar 320 wide and a button of
    // 50, the label runs from 38 to 259 and is 221 wide.
    const double statusLeft = ring.x() + ring.width() + kRingGap;
    const double statusWidth = platform::frame(m_cancelButton).left() - kRingGap - statusLeft;
    m_statusLbl = new platform::Label(m_barView);
    platform::setFrame(m_statusLbl, QRectF(statusLeft, (kBarHeight - kStatusHeight) / 2,
                                           statusWidth, kStatusHeight));
    m_statusLbl->setFont(platform::systemFont(kStatusFontSize));
    m_statusLbl->setTextColor(Qt::black);
    m_statusLbl->setNumberOfLines(kStatusLines);

    const QImage face = platform::imageNamed(QStringLiteral("按钮.png"));
    m_cancelButton->setBackgroundImage(face, platform::Button::Normal);
    m_cancelButton->setBackgroundImage(face, platform::Button::Highlighted);
    connect(m_cancelButton, &platform::Button::touchUpInside, this,
            &KivTaskProgressView::onCancelButtonClick);

    m_isFinished = false;
}

void KivTaskProgressView::setStatusText(const QString& text) {
    // The font is chosen anew from 12 points each time, not from the last one used, so a long
    // status does not leave its smaller size to the next. Text set straight on statusLbl() skips
    // this fitting.
    m_statusLbl->setFont(platform::Label::fittingFont(
        text, platform::systemFont(kStatusFontSize), kSmallestStatusFontSize,
        platform::frame(m_statusLbl).width(), kStatusLines));
    m_statusLbl->setText(text);
}

void KivTaskProgressView::onCancelButtonClick() {
    // The overlay comes off before the delegate hears of it, so a handler can put up another view
    // straight away. With no delegate set, the press just closes the overlay.
    platform::removeFromSuperview(this);
    if (KivTaskProgressViewDelegate* delegate = m_delegate.get())
        delegate->onTaskProgressViewDidCancelButtonClick();
}

void KivTaskProgressView::animationDidStart(QObject*) {
    qInfo().noquote() << "Animation started";
}

void KivTaskProgressView::animationDidStop(QObject*, bool) {
    qInfo().noquote() << "Animation stopped";
}
