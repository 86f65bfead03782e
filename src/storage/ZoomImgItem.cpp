/*
 * Passes a list entry on to the zoomable picture that fills the page.
 */
#include "storage/ZoomImgItem.h"

#include "storage/ImageZoomView.h"

ZoomImgItem::ZoomImgItem(QWidget* parent)
    : View(parent) {
    setBackgroundColor(Qt::black);
    m_imageView = new ImageZoomView(QRectF(), this);
}

void ZoomImgItem::setImgDataResp(const KivFileListResp& entry) {
    m_imgName = entry;
    // Uses m_size, so setSize must come before this call.
    m_imageView->resetViewFrame(QRectF(QPointF(0, 0), m_size));
    m_imageView->uddateImageWithUrl(entry);
}
