/*
 * Draws a row of dots for a page count and turns a click into a step of one page. The count and
 * the current index are the whole state, and the setters keep the index inside the count. Setters
 * just store and repaint, so valueChanged comes from the mouse release alone.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/View.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

PageControl::PageControl(QWidget* parent)
    : QWidget(parent) {
    markAsControl(this);
}

void PageControl::setNumberOfPages(int pages) {
    m_pages = std::max(0, pages);
    // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; the index then rests at 0.
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    updateVisibility();
    update();
}

void PageControl::setCurrentPage(int page) {
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool hides) {
    m_hidesForSingle = hides;
    updateVisibility();
}

void PageControl::updateVisibility() {
    if (m_hidesForSingle)
        setVisible(m_pages > 1);
}

void PageControl::setPageIndicatorTintColor(const QColor& color) {
    m_dot = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor& color) {
    m_currentDot = color;
    update();
}

QSizeF PageControl::sizeForNumberOfPages(int pages) const {
    if (pages <= 0)
        return {0, 0};
    return {pages * kDotSize + (pages - 1) * kDotSpacing, 37.0};
}

void PageControl::paintEvent(QPaintEvent*) {
    if (m_pages <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double total = sizeForNumberOfPages(m_pages).width();
    // Centres the row: 3 dots take 3 * 7 + 2 * 9 = 39 points, so at width 100 the first starts at
    // 30.5.
    double x = (width() - total) / 2;
    const double y = (height() - kDotSize) / 2;
    for (int i = 0; i < m_pages; ++i) {
        p.setBrush(i == m_current ? m_currentDot : m_dot);
        p.drawEllipse(QRectF(x, y, kDotSize, kDotSize));
        x += kDotSize + kDotSpacing;
    }
}

void PageControl::mousePressEvent(QMouseEvent* event) {
    // An ignored press would go on to the parent, and the release would not come here.
    event->accept();
}

void PageControl::mouseReleaseEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint()) || m_pages <= 1)
        return;
    const int page = event->position().x() < width() / 2.0 ? m_current - 1 : m_current + 1;
    if (page < 0 || page >= m_pages)
        return;
    m_current = page;
    update();
    emit valueChanged(page);
}

} // namespace platform
