/*
 * Pure geometry and limits for a picture page, with no state, so each result depends on the
 * arguments alone.
 */
#include "storage/ImageZoomFit.h"

#include "api/records/RecordValue.h"

#include <algorithm>

QSizeF ImageZoomFit::fitSize(const QSizeF& picture, const QSizeF& page) {
    const double w = picture.width();
    const double h = picture.height();
    // Leaving here also keeps the divisions below away from zero.
    if (w <= 0 || h <= 0)
        return QSizeF(0, 0);
    if (w <= page.width() && h <= page.height())
        return picture;
    // The factors are single precision, as the page has always measured them.
    const float widthFactor = float(page.width() / w);
    QSizeF size(page.width(), h * widthFactor);
    // A 1000x3000 picture on a 400x800 page becomes 400x1200 by width, which is too tall, so the
    // height decides: about 267x800.
    if (size.height() > page.height()) {
        const float heightFactor = float(page.height() / h);
        size = QSizeF(w * heightFactor, page.height());
    }
    return size;
}

QPointF ImageZoomFit::centredOrigin(const QSizeF& freeArea, const QSizeF& content) {
    return QPointF(std::max((freeArea.width() - content.width()) * 0.5, 0.0),
                   std::max((freeArea.height() - content.height()) * 0.5, 0.0));
}

double ImageZoomFit::doubleTapZoom(double zoom, double minZoom, double maxZoom) {
    // With limits 1 and 5, a zoom of 2.5 goes to 5, and 5 goes back to 1.
    return (zoom >= minZoom && zoom < maxZoom) ? maxZoom : minZoom;
}

bool ImageZoomFit::isRefused(bool remote, const QString& sizeText) {
    return remote && records::leadingInt64(sizeText) > kRemoteLimitBytes;
}
