#include "shell/widgets/KivTaskProgressView.h"

#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/View.h"

namespace {
const QColor kRingBlue(0, 160, 233);
constexpr double kRingGap = 3.0;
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
    m_cirProgView->setProgressColor(kRingBlue);
    m_cirProgView->setDelegate(this);

    const QRectF ring = platform::frame(m_cirProgView);
    m_statusLbl = new platform::Label(m_barView);
    platform::setFrame(m_statusLbl, QRectF(ring.x() + ring.width() + kRingGap, 19, 210, 17));
    m_statusLbl->setFont(platform::systemFont(12));
    m_statusLbl->setTextColor(Qt::black);
    // The bar has room for one line: a longer status ends in an ellipsis
    // rather than showing half of a second line.
    m_statusLbl->setNumberOfLines(1);

    m_cancelButton = new platform::Button(platform::Button::Type::Custom, m_barView);
    platform::setFrame(m_cancelButton, QRectF(w - 8 - 50, 12, 50, 30));
    m_cancelButton->setTitleFont(platform::systemFont(14));
    m_cancelButton->setTitleColor(Qt::white);
    m_cancelButton->setTitle(platform::localized("prompt_cancel_text"));
    const QImage face = platform::imageNamed(QStringLiteral("按钮.png"));
    m_cancelButton->setBackgroundImage(face, platform::Button::Normal);
    m_cancelButton->setBackgroundImage(face, platform::Button::Highlighted);
    connect(m_cancelButton, &platform::Button::touchUpInside, this,
            &KivTaskProgressView::onCancelButtonClick);

    m_isFinished = false;
}

void KivTaskProgressView::onCancelButtonClick() {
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
