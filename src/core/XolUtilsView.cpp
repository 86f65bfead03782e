/*
 * Styles tables and cells, moves and shadows widgets, draws small images and works out rectangles
 * for fitting one shape into another. The image functions paint in points on a transparent canvas
 * whose pixel count follows the screen scale, and fitInto does the placing for drawImageInBox and
 * shrinkCenterSize. moveUp and moveDown differ just in the sign they hand to bounce. Qt widgets
 * belong to the GUI thread, so the functions that take one must be called there.
 */
#include "core/XolUtils.h"

#include "platform/system/Timing.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <QEventLoop>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QWidget>
#include <cmath>
#include <memory>

namespace {

// A bounce starts this long after it is asked for.
constexpr int kBounceDelayMs = 10;

const QColor kSeparatorColor(236, 236, 236);

double drawingScale() {
    return XolUtils::getOsVer() >= 4.0 ? XolUtils::getScreenScale() : 1.0;
}

// A transparent canvas of size points at the drawing scale.
QImage canvas(const QSizeF& points) {
    // Rounding up keeps the last partial point on the canvas, and the minimum of one pixel avoids
    // a null image for an empty size. 10.3 by 4 points at scale 2 gives 21 by 8 pixels; the pixel
    // ratio then lets painters go on using points.
    const double scale = drawingScale();
    const int w = std::max(1, int(std::ceil(points.width() * scale)));
    const int h = std::max(1, int(std::ceil(points.height() * scale)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

// The one-point frame along the inside of r.
void strokeFrame(QPainter& p, const QRectF& r, const QColor& color) {
    QPen pen(color);
    pen.setWidthF(1.0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path runs half a point inside. For a 10 by 10 rectangle
    // it goes from 0.5 to 9.5 and the stroke covers 0 to 10 without being cut off at the edge.
    const double x = r.x() + 0.5, y = r.y() + 0.5, w = r.width() - 1.0, h = r.height() - 1.0;
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x, y + h);
    path.lineTo(x + w, y + h);
    path.lineTo(x + w, y);
    path.lineTo(x, y);
    p.drawPath(path);
}

// The box shrunk to the size's shape and centred in it; the box itself when any
// side is not positive.
QRectF fitInto(const QSizeF& size, const QRectF& box) {
    // Only the shape of size matters, so a small size is enlarged too. 200 by 100 in a 100 by 100
    // box at 0,0 is the wider shape: the height becomes 50 and the top moves to 25.
    QRectF r = box;
    if (size.width() > 0 && size.height() > 0 && box.width() > 0 && box.height() > 0) {
        const float sizeRatio = float(size.width()) / float(size.height());
        const float boxRatio = float(box.width()) / float(box.height());
        if (sizeRatio > boxRatio)
            r.setHeight(
                std::floor(float(box.width()) * float(size.height()) / float(size.width())));
        else if (sizeRatio < boxRatio)
            r.setWidth(std::floor(float(box.height()) * sizeRatio));
        if (r.width() < box.width())
            r.moveLeft(std::floor(box.x() + (box.width() - r.width()) / 2.0));
        if (r.height() < box.height())
            r.moveTop(std::floor(box.y() + (box.height() - r.height()) / 2.0));
    }
    return r;
}

// The view ends up dy further down and stays there. With wait set, a nested event loop runs, so
// other events are handled before this returns and the view may be gone by then.
void bounce(QWidget* view, float duration, bool wait, float dy) {
    if (!view)
        return;
    const QPoint target = view->pos() + QPoint(0, qRound(dy));
    auto* group = new QSequentialAnimationGroup(view);
    group->addPause(platform::Timing::ms(kBounceDelayMs));
    auto* move = new QPropertyAnimation(view, "pos");
    move->setDuration(platform::Timing::ms(int(std::lround(double(duration) * 1000.0))));
    move->setEndValue(target);
    group->addAnimation(move);

    // Calling quit has no effect on a loop that is not yet running, so the flag also records an
    // end that comes before exec.
    auto waiting = std::make_shared<bool>(wait);
    QEventLoop loop;
    // The loop is the receiver as well, so without waiting these connections vanish with it on
    // return and the captured reference is not used afterwards.
    QObject::connect(group, &QAbstractAnimation::finished, &loop, [waiting, &loop] {
        *waiting = false;
        loop.quit();
    });
    // The view (and with it the animation) may go away while we wait.
    QObject::connect(group, &QObject::destroyed, &loop, [waiting, &loop] {
        *waiting = false;
        loop.quit();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
    if (*waiting)
        loop.exec();
}

} // namespace

// ---- Tables ----

void XolUtils::setTableViewStyle(platform::TableView* tableView) {
    if (!tableView)
        return;
    // Separators run from edge to edge: the table draws each row's line with
    // its own inset, so a zero inset here covers every cell.
    tableView->setSeparatorInsetLeft(0);
    tableView->setShowsVerticalScrollIndicator(false);
    tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::SingleLine);
    tableView->setSeparatorColor(kSeparatorColor);
}

void XolUtils::setTableCellStyle(platform::TableViewCell* cell) {
    if (!cell)
        return;
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
}

platform::IndexPath XolUtils::getTableCellIndex(platform::TableViewCell* cell) {
    if (!cell)
        return platform::IndexPath::invalid();
    // From 7.0 on a cell sits in a content view inside its table.
    QWidget* table = cell->parentWidget();
    if (table && getOsVer() >= 7.0)
        table = table->parentWidget();
    if (auto* tableView = qobject_cast<platform::TableView*>(table))
        return tableView->indexPathForCell(cell);
    return platform::IndexPath::invalid();
}

// ---- Screen and colours ----

int XolUtils::statusBarHeight() {
    return getOsVer() >= 7.0 ? 20 : 0;
}

// Reads three pairs of hex digits from the first character on, so FF8000 gives 1.0, about 0.5 and
// 0, and a leading # must be removed beforehand. A missing or unreadable pair counts as 0.
QColor XolUtils::getColor(const QString& hex) {
    auto component = [&hex](int at) {
        bool ok = false;
        const uint v = hex.mid(at, 2).toUInt(&ok, 16);
        return ok ? float(v) / 255.0f : 0.0f;
    };
    return QColor::fromRgbF(component(0), component(2), component(4), 1.0f);
}

// ---- Animations and shadows ----

void XolUtils::moveUp(QWidget* view, float duration, bool wait, float length) {
    bounce(view, duration, wait, -length);
}

void XolUtils::moveDown(QWidget* view, float duration, bool wait, float length) {
    bounce(view, duration, wait, length);
}

void XolUtils::shadowOnView(QWidget* view, const QString& shadowType) {
    if (!view)
        return;
    // The path is measured from the size at this moment, so it has to be set again after a resize.
    const double w = view->width(), h = view->height();
    auto* effect = new QGraphicsDropShadowEffect;
    QColor color =
        shadowType == QLatin1String("NoShadow") ? QColor(Qt::transparent) : QColor(Qt::black);
    color.setAlphaF(color.alphaF() * 0.7f);
    effect->setColor(color);
    effect->setOffset(10, 10);
    effect->setBlurRadius(5);

    QPainterPath path;
    if (shadowType == QLatin1String("Trapezoidal")) {
        path.moveTo(0.33 * w, 0.66 * h);
        path.lineTo(0.66 * w, 0.66 * h);
        path.lineTo(1.15 * w, 1.15 * h);
        path.lineTo(-0.15 * w, 1.15 * h);
    } else if (shadowType == QLatin1String("Elliptical")) {
        path.addEllipse(QRectF(0, h + 5, w - 10, 15));
    } else if (shadowType == QLatin1String("Curl")) {
        path.moveTo(0, 0);
        path.lineTo(0, h + 10);
        // Lower edge of the sheet: it reaches h + 10 at the corners and, pulled up by the control
        // point at h - 5, h + 2.5 in the middle; for a height of 100 that is 110 and 102.5.
        path.quadTo(w / 2, h - 5, w, h + 10);
        path.lineTo(w, 0);
        path.closeSubpath();
        // The border stays on the view when another shadow type is chosen later, as no other
        // branch resets it.
        if (auto* bordered = qobject_cast<platform::View*>(view))
            bordered->setBorder(5.0, QColor(Qt::white));
        effect->setOffset(0, 3);
    }
    view->setGraphicsEffect(effect); // the view owns it
    // The effect has no setting for a shape, so the path is left on the view as a dynamic
    // property. An invalid QVariant removes that property, so no path from an earlier call
    // lingers.
    view->setProperty("shadowPath", path.isEmpty() ? QVariant() : QVariant::fromValue(path));
}

// ---- Images ----

QImage XolUtils::imageWithColor(const QColor& color) {
    QImage image = canvas(QSizeF(1, 1));
    QPainter p(&image);
    p.fillRect(QRectF(0, 0, 1, 1), color);
    return image;
}

QImage XolUtils::drawBorderAroundImage(const QImage& image, const QColor& color) {
    if (image.isNull())
        return {};
    const QSizeF size = image.deviceIndependentSize();
    QImage out = canvas(size);
    QPainter p(&out);
    p.drawImage(QRectF(QPointF(0, 0), size), image);
    strokeFrame(p, QRectF(QPointF(0, 0), size), color);
    return out;
}

QImage XolUtils::drawImageInBox(const QImage& image, const QColor& border, const QRectF& box) {
    if (image.isNull())
        return {};
    QImage out = canvas(box.size());
    const QRectF target = fitInto(image.deviceIndependentSize(), box);
    QPainter p(&out);
    p.drawImage(target, image);
    strokeFrame(p, target, border);
    return out;
}

// ---- Geometry ----

double XolUtils::distancePoint1(const QPointF& point1, const QPointF& point2) {
    const float dx = float(point2.x() - point1.x());
    const float dy = float(point2.y() - point1.y());
    return double(std::sqrt(dx * dx + dy * dy));
}

float XolUtils::getFontHeight(const QFont& font) {
    return float(getFontChineseSize(font).height());
}

QSizeF XolUtils::getFontChineseSize(const QFont& font) {
    return QFontMetricsF(font).size(Qt::TextSingleLine, QString(QChar(0x6211)));
}

QSizeF XolUtils::getFontAsciiSize(const QFont& font) {
    return QFontMetricsF(font).size(Qt::TextSingleLine, QStringLiteral("W"));
}

QRectF XolUtils::rect(const QRectF& rect, const QMarginsF& insets) {
    return QRectF(rect.x() + insets.left(), rect.y() + insets.top(),
                  rect.width() - insets.left() - insets.right(),
                  rect.height() - insets.top() - insets.bottom());
}

QRectF XolUtils::shrinkCenterSize(const QSizeF& size, const QRectF& rect) {
    if (size.width() <= 0 || size.height() <= 0 || rect.width() <= 0 || rect.height() <= 0)
        return QRectF(0, 0, 0, 0);
    // A size that is smaller both ways keeps its own measures and is just centred, so unlike
    // fitSize this does not enlarge: 20 by 10 in 100 by 100 at 0,0 gives 20 by 10 at 40,45.
    if (size.width() < rect.width() && size.height() < rect.height())
        return QRectF(std::floor(rect.x() + (rect.width() - size.width()) / 2.0),
                      std::floor(rect.y() + (rect.height() - size.height()) / 2.0), size.width(),
                      size.height());
    return fitInto(size, rect);
}

QRectF XolUtils::fitSize(const QSizeF& size, const QRectF& rect) {
    if (size.width() <= 0 || size.height() <= 0 || rect.width() <= 0 || rect.height() <= 0)
        return rect;
    const float sizeRatio = float(size.width()) / float(size.height());
    const float rectRatio = float(rect.width()) / float(rect.height());
    if (sizeRatio > rectRatio) {
        const double h =
            std::floor(float(rect.width()) * float(size.height()) / float(size.width()));
        return QRectF(rect.x(), std::floor(rect.y() + (rect.height() - h) / 2.0), rect.width(), h);
    }
    if (sizeRatio < rectRatio) {
        const double w = std::floor(float(rect.height()) * sizeRatio);
        return QRectF(std::floor(rect.x() + (rect.width() - w) / 2.0), rect.y(), w, rect.height());
    }
    return rect;
}

QRectF XolUtils::fillSize(const QSizeF& size, const QRectF& rect) {
    if (size.width() <= 0 || size.height() <= 0 || rect.width() <= 0 || rect.height() <= 0)
        return rect;
    const float sizeRatio = float(size.width()) / float(size.height());
    const float rectRatio = float(rect.width()) / float(rect.height());
    // The reverse choice to fitSize: the longer side overhangs so that the rectangle is covered,
    // and the caller has to clip. 200 by 100 in 100 by 100 at 0,0 gives a width of 200 starting at
    // -50.
    if (sizeRatio > rectRatio) {
        const double w = std::floor(float(rect.height()) * sizeRatio);
        return QRectF(std::floor(rect.x() + (rect.width() - w) / 2.0), rect.y(), w, rect.height());
    }
    if (sizeRatio < rectRatio) {
        const double h =
            std::floor(float(rect.width()) * float(size.height()) / float(size.width()));
        return QRectF(rect.x(), std::floor(rect.y() + (rect.height() - h) / 2.0), rect.width(), h);
    }
    return rect;
}

QTransform XolUtils::aspectFitFromRc(const QRectF& src, const QRectF& dst) {
    // Sides below 1 count as 1, which keeps the division from hitting zero.
    const double sw = src.width() < 1.0 ? 1.0 : src.width();
    const double sh = src.height() < 1.0 ? 1.0 : src.height();
    const double scale = std::min(dst.width() / sw, dst.height() / sh);
    const QRectF scaled(src.x() * scale, src.y() * scale, src.width() * scale,
                        src.height() * scale);
    // Centres the scaled source in an area of dst's size with its corner at 0,0. A source at 10,0
    // of 50 by 50 with a dst of 100 by 200 gives scale 2, tx -20 and ty 50, so 10,0 lands on 0,50.
    const double tx = (dst.width() - scaled.width()) / 2.0 - scaled.x();
    const double ty = (dst.height() - scaled.height()) / 2.0 - scaled.y();
    return QTransform(scale, 0, 0, scale, tx, ty);
}
