/*
 * Paints one pixmap over the widget, stretched or fitted whole, and repaints when the picture or
 * the mode changes.
 */
#include "shell/widgets/ImageView.h"

#include <QPainter>

ImageView::ImageView(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ImageView::ImageView(const QPixmap& image, QWidget* parent)
    : ImageView(parent) {
    m_image = image;
}

void ImageView::setImage(const QPixmap& image) {
    m_image = image;
    update();
}

void ImageView::setContentMode(ContentMode mode) {
    m_mode = mode;
    update();
}

void ImageView::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF target = rect();
    if (m_mode == ContentMode::ScaleAspectFit) {
        // A 200 x 100 picture in a 100 x 100 view becomes 100 x 50, with 25 points free above and
        // below.
        const QSizeF size =
            m_image.deviceIndependentSize().scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(0, 0), size);
        target.moveCenter(QRectF(rect()).center());
    }
    // The source rectangle is in the pixmap's own pixels, unlike the target.
    painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
}
