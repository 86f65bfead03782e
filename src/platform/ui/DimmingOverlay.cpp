/*
 * Paints translucent black over a window and reports taps beside its content. presentOver fits the
 * layer to the window, adds it as an overlay and runs layoutContent, which each resize runs again.
 * A left press outside every child arms m_pressedOutside, and a left release anywhere within the
 * layer then emits tappedOutside.
 */
#include "platform/ui/DimmingOverlay.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

DimmingOverlay::DimmingOverlay(QWidget* parent)
    : QWidget(parent) {}

bool DimmingOverlay::presentOver(Window* window) {
    if (!window)
        window = Application::shared().keyWindow();
    if (!window)
        return false;
    setGeometry(window->rect());
    window->addOverlay(this);
    layoutContent();
    return true;
}

void DimmingOverlay::setDimAlpha(double alpha) {
    m_dim = alpha;
    update();
}

void DimmingOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The cast drops the fraction: an alpha of 0.5 gives 127.5 and paints with 127.
    p.fillRect(rect(), QColor(0, 0, 0, int(m_dim * 255)));
}

void DimmingOverlay::mousePressEvent(QMouseEvent* event) {
    // Presses on the content's own background arrive here too: only the dimmed
    // area counts as outside.
    m_pressedOutside = event->button() == Qt::LeftButton && !childAt(event->pos());
    event->accept();
}

void DimmingOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (m_pressedOutside && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit tappedOutside();
    m_pressedOutside = false;
}

void DimmingOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutContent();
}

} // namespace platform
