/*
 * Turns a mouse press and release into a toggle. The press dims the view; the release restores it
 * and, if it lands near enough, flips the state, changes the picture and calls the selector.
 * m_touching links the two: a cancelled touch clears it, so the release that follows leaves the
 * state alone.
 */
#include "shell/widgets/CheckBoxView.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Images.h"
#include "platform/ui/View.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {
constexpr float kImageSide = 20.0f;
constexpr double kHitMargin = 10.0;
constexpr float kPressedAlpha = 0.8f;

// A rectangle holds its left and top edges but not its right and bottom ones.
bool holds(const QRectF& area, const QPointF& point) {
    return point.x() >= area.left() && point.x() < area.right() && point.y() >= area.top() &&
           point.y() < area.bottom();
}
} // namespace

CheckBoxView::CheckBoxView(const QRectF& frame, bool checked, QWidget* parent)
    : QWidget(parent)
    , m_checked(checked) {
    platform::setFrame(this, frame);
    const QImage picture = checkBoxImageForChecked(m_checked);
    m_checkBoxImageView = new platform::ImageView(picture, this);
    platform::setFrame(m_checkBoxImageView, imageViewFrameForCheckBoxImage(picture));
}

void CheckBoxView::setChecked(bool checked) {
    m_checked = checked;
    updateCheckBoxImage();
}

void CheckBoxView::setStateChangedTarget(QObject* target, Selector selector) {
    // Held in a QPointer, which becomes null when the target is destroyed; the selector may
    // capture a raw pointer to that target, so it is called just while m_delegate is set.
    m_delegate = target;
    m_stateChangedSelector = std::move(selector);
}

QImage CheckBoxView::checkBoxImageForChecked(bool checked) {
    return platform::imageNamed(QStringLiteral("选择（") + (checked
                                                                ? QStringLiteral("选中.png")
                                                                : QStringLiteral("非选中.png")));
}

QRectF CheckBoxView::imageViewFrameForCheckBoxImage(const QImage&) const {
    const float h = float(platform::frame(this).height());
    if (h <= kImageSide)
        return QRectF(0, 0, double(h), double(h));
    // Centres the picture vertically and uses the same inset from the left: a height of 44 gives d
    // = 12, while a height of 16 takes the branch above and fills 16 by 16.
    const float d = (h - kImageSide) / 2.0f;
    return QRectF(double(d), double(d), double(kImageSide), double(kImageSide));
}

void CheckBoxView::updateCheckBoxImage() {
    m_checkBoxImageView->setImage(checkBoxImageForChecked(m_checked));
}

void CheckBoxView::touchesCancelled() {
    if (!m_touching)
        return;
    m_touching = false;
    platform::setAlpha(this, 1.0);
}

bool CheckBoxView::event(QEvent* event) {
    if (event->type() == platform::touchCancelEventType()) {
        touchesCancelled();
        return true;
    }
    return QWidget::event(event);
}

void CheckBoxView::mousePressEvent(QMouseEvent* event) {
    m_touching = true;
    platform::setAlpha(this, double(kPressedAlpha));
    passToParent(event);
    // Accepting stops Qt from passing the event up by itself, which would give the parent the
    // press twice.
    event->accept();
}

void CheckBoxView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_touching) {
        // The touch was cancelled earlier. Ignoring the release lets Qt pass it to the parent, so
        // passToParent() is not needed here.
        event->ignore();
        return;
    }
    m_touching = false;
    platform::setAlpha(this, 1.0);
    if (parentWidget()) {
        const QPointF location = mapToParent(event->position());
        // Frame and location are both in the parent's coordinates. A frame from x = 100 to 140
        // accepts 90 up to, but not including, 150.
        const QRectF hitArea =
            platform::frame(this).adjusted(-kHitMargin, -kHitMargin, kHitMargin, kHitMargin);
        if (holds(hitArea, location)) {
            // State and picture change before the selector runs, so the target reads the new value
            // from checked().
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

void CheckBoxView::passToParent(QMouseEvent* event) {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Just the local position is mapped to the parent; scene and global positions do not depend on
    // the receiving widget.
    QMouseEvent forwarded(event->type(), mapToParent(event->position()), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(),
                          event->modifiers(), event->pointingDevice());
    forwarded.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(parent, &forwarded);
}
