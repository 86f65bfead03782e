/*
 * Paints one picture inside a widget. setImage keeps the QImage that callers can read back
 * together with a QPixmap made from it for drawing. The setters store their value and ask for a
 * repaint, and paintEvent then works out the target rectangle afresh from the mode, the rotation
 * and the current frame.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/View.h"

#include <QPainter>

namespace platform {

ImageView::ImageView(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ImageView::ImageView(const QImage& image, QWidget* parent)
    : ImageView(parent) {
    setImage(image);
}

void ImageView::setImage(const QImage& image) {
    // The same picture again (a cached image is handed out shared) keeps its
    // pixmap: converting it anew is most of what refilling a row costs.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    update();
}

void ImageView::setContentMode(ContentMode mode) {
    m_mode = mode;
    update();
}

void ImageView::sizeToFit() {
    if (!m_image.isNull())
        setSize(this, m_image.deviceIndependentSize());
}

void ImageView::setRotation(double degrees) {
    if (m_rotation == degrees)
        return;
    m_rotation = degrees;
    update();
}

void ImageView::paintEvent(QPaintEvent*) {
    if (m_pixmap.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    if (m_rotation != 0.0) {
        // Moving the origin to the centre, turning and moving back lets the target below be
        // computed in plain, unrotated widget coordinates.
        p.translate(area.center());
        p.rotate(m_rotation);
        p.translate(-area.center());
    }
    const QSizeF natural = m_pixmap.deviceIndependentSize();
    QRectF target = area;
    switch (m_mode) {
    case ContentMode::ScaleToFill:
        break;
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
        // A 200x100 picture in a 100x100 view becomes 100x50 for AspectFit and 200x100 for
        // AspectFill, where the clip cuts 50 off each side. The clip is set under the rotation, so
        // it turns with the picture.
        const QSizeF scaled = natural.scaled(area.size(), m_mode == ContentMode::AspectFit
                                                              ? Qt::KeepAspectRatio
                                                              : Qt::KeepAspectRatioByExpanding);
        target = QRectF(QPointF(0, 0), scaled);
        target.moveCenter(area.center());
        p.setClipRect(area);
        break;
    }
    case ContentMode::Center:
        target = QRectF(QPointF(0, 0), natural);
        target.moveCenter(area.center());
        break;
    }
    // The target is in points but the source rectangle is in device pixels: an 80x80 pixmap with
    // ratio 2 covers 40x40 points in Center mode.
    p.drawPixmap(target, m_pixmap, QRectF(m_pixmap.rect()));
}

} // namespace platform
