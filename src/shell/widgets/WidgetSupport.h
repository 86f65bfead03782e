#pragma once

#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QWidget;

// What the common widgets need of the phone screen: its size in points, the
// system font, named images, and frames that keep fractions of a point (a
// widget's own geometry is whole points; the exact frame is kept beside it).
class WidgetSupport {
public:
    WidgetSupport() = delete;

    // The main screen's bounds size in points (320 x 568 unless changed).
    static QSizeF mainScreenSize();
    static void setMainScreenSize(const QSizeF& size);

    // The system font at a size in points (one point is one logical pixel).
    static QFont systemFont(qreal size, bool bold = false);

    // An application image by name ("name" or "name.png"); a null pixmap when
    // there is none.
    static QPixmap imageNamed(const QString& name);

    // Sets a widget's frame in its parent's coordinates: the geometry becomes
    // the nearest whole-point rectangle, the exact frame is kept for frame().
    static void setFrame(QWidget* widget, const QRectF& frame);
    // The exact frame last set through setFrame() while the geometry still
    // matches it, else the geometry.
    static QRectF frame(const QWidget* widget);
};
