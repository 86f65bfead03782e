#include "shell/widgets/CheckBoxView.h"

#include "shell/widgets/ImageView.h"
#include "shell/widgets/WidgetSupport.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>

namespace {
constexpr float kImageSide = 20.0f;
constexpr qreal kHitMargin = 10.0;
constexpr float kPressedAlpha = 0.8f;
} // namespace

CheckBoxView::CheckBoxView(const QRectF& frame, bool checked, QWidget* parent)
    : QWidget(parent)
    , m_checked(checked) {
    WidgetSupport::setFrame(this, frame);
    setAttribute(Qt::WA_NoSystemBackground);
    const QPixmap picture = checkBoxImageForChecked(m_checked);
    m_checkBoxImageView = new ImageView(picture, this);
    WidgetSupport::setFrame(m_checkBoxImageView, imageViewFrameForCheckBoxImage(picture));
}

void CheckBoxView::setChecked(bool checked) {
    m_checked = checked;
    updateCheckBoxImage();
}

void CheckBoxView::setStateChangedTarget(QObject* target, Selector selector) {
    m_delegate = target;
    m_stateChangedSelector = std::move(selector);
}

QPixmap CheckBoxView::checkBoxImageForChecked(bool checked) {
    return WidgetSupport::imageNamed(
        QStringLiteral("选择（") +
        (checked ? QStringLiteral("选中.png") : QStringLiteral("非选中.png")));
}

QRectF CheckBoxView::imageViewFrameForCheckBoxImage(const QPixmap&) const {
    const float h = float(WidgetSupport::frame(this).height());
    if (h <= kImageSide)
        return QRectF(0, 0, h, h);
    const float d = (h - kImageSide) / 2.0f;
    return QRectF(d, d, kImageSide, kImageSide);
}

void CheckBoxView::updateCheckBoxImage() {
    m_checkBoxImageView->setImage(checkBoxImageForChecked(m_checked));
}

void CheckBoxView::touchesCancelled() {
    if (!m_touching)
        return;
    m_touching = false;
    setAlpha(1.0);
}

void CheckBoxView::mousePressEvent(QMouseEvent* event) {
    m_touching = true;
    setAlpha(double(kPressedAlpha));
    passToParent(event);
    event->accept();
}

void CheckBoxView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_touching) {
        event->ignore();
        return;
    }
    m_touching = false;
    setAlpha(1.0);
    if (parentWidget()) {
        const QPointF location = mapToParent(event->position());
        const QRectF hitArea =
            WidgetSupport::frame(this).adjusted(-kHitMargin, -kHitMargin, kHitMargin, kHitMargin);
        if (hitArea.contains(location)) {
            m_checked = !m_checked;
            updateCheckBoxImage();
            if (m_delegate && m_stateChangedSelector)
                m_stateChangedSelector(this);
        }
    }
    passToParent(event);
    event->accept();
}

void CheckBoxView::hideEvent(QHideEvent* event) {
    touchesCancelled();
    QWidget::hideEvent(event);
}

void CheckBoxView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        touchesCancelled();
    QWidget::changeEvent(event);
}

void CheckBoxView::setAlpha(qreal alpha) {
    m_alpha = alpha;
    if (alpha >= 1.0) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(alpha);
    setGraphicsEffect(effect);
}

void CheckBoxView::passToParent(QMouseEvent* event) {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    const QPointF local = mapToParent(event->position());
    QMouseEvent forwarded(event->type(), local, event->scenePosition(), event->globalPosition(),
                          event->button(), event->buttons(), event->modifiers(),
                          event->pointingDevice());
    forwarded.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(parent, &forwarded);
}
