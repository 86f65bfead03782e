#include "shell/widgets/KivTaskProgressView.h"

#include "shell/widgets/StateButton.h"
#include "shell/widgets/WidgetSupport.h"

namespace {
const QColor kRingBlue(0, 160, 233);

QWidget* colouredView(const QColor& color, QWidget* parent) {
    auto* view = new QWidget(parent);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, color);
    view->setPalette(pal);
    view->setAutoFillBackground(true);
    return view;
}
} // namespace

KivTaskProgressView::KivTaskProgressView(const QRectF& frame, QWidget* parent)
    : QWidget(parent) {
    WidgetSupport::setFrame(this, frame);
    const qreal w = frame.width();
    const qreal h = frame.height();

    m_blackBg = colouredView(QColor::fromRgbF(0, 0, 0, 0.3f), this);
    WidgetSupport::setFrame(m_blackBg, QRectF(0, 0, w, h));

    m_barView = colouredView(Qt::white, m_blackBg);
    WidgetSupport::setFrame(m_barView, QRectF(0, h - kBarHeight, w, kBarHeight));

    m_cirProgView = new KivCircleProgressView(QRectF(7, 13, 28, 28), m_barView);
    m_cirProgView->setBackgroundColor(Qt::white);
    m_cirProgView->setProgressArcWidth(2.0);
    m_cirProgView->setProgressColor(kRingBlue);
    m_cirProgView->setDelegate(this);

    const QRectF ring = WidgetSupport::frame(m_cirProgView);
    m_statusLbl = new QLabel(m_barView);
    WidgetSupport::setFrame(m_statusLbl, QRectF(ring.x() + ring.width() + 3, 19, 210, 17));
    m_statusLbl->setFont(WidgetSupport::systemFont(12));
    m_statusLbl->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    m_statusLbl->setWordWrap(true);

    m_cancelButton = new StateButton(m_barView);
    WidgetSupport::setFrame(m_cancelButton, QRectF(w - 8 - 50, 12, 50, 30));
    m_cancelButton->setTitleFont(WidgetSupport::systemFont(14));
    m_cancelButton->setTitleColor(Qt::white);
    m_cancelButton->setTitle(QStringLiteral("取消"));
    const QPixmap face = WidgetSupport::imageNamed(QStringLiteral("按钮.png"));
    m_cancelButton->setBackgroundImage(face, StateButton::Normal);
    m_cancelButton->setBackgroundImage(face, StateButton::Highlighted);
    connect(m_cancelButton, &QAbstractButton::clicked, this,
            &KivTaskProgressView::onCancelButtonClick);

    m_isFinished = false;
}

void KivTaskProgressView::onCancelButtonClick() {
    hide();
    setParent(nullptr);
    deleteLater();
    if (m_delegate)
        m_delegate->onTaskProgressViewDidCancelButtonClick();
}

void KivTaskProgressView::animationDidStart(QObject*) {
    qInfo().noquote() << "Animation started";
}

void KivTaskProgressView::animationDidStop(QObject*, bool) {
    qInfo().noquote() << "Animation stopped";
}
