#include "home/KivSpeedDial.h"

#include "core/XolUtils.h"

#include <QRectF>

double KivSpeedDial::sweep(double kbPerSecond) {
    const double m = kbPerSecond * 8.0 / 1024.0;
    // Upper bound of each stretch in Mbit/s and the sweep where it begins;
    // every stretch spans 30 degrees but the first, which spans 60.
    struct Stretch {
        double upTo;
        double from;
        double startAngle;
        double degrees;
    };
    static constexpr Stretch kScale[] = {
        {1, 0, 0, 60},    {2, 1, 60, 30},    {4, 2, 90, 30},     {8, 4, 120, 30},
        {12, 8, 150, 30}, {20, 12, 180, 30}, {100, 20, 210, 30},
    };
    for (const Stretch& s : kScale) {
        if (m <= s.upTo)
            return s.startAngle + (m - s.from) / (s.upTo - s.from) * s.degrees;
    }
    return kMaxSweep;
}

QPainterPath KivSpeedDial::arcPath(const QPointF& center, double radius, double sweep) {
    const QRectF circle(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    // The painter counts angles anticlockwise; the screen clockwise.
    QPainterPath path;
    path.arcMoveTo(circle, -kStartAngle);
    path.arcTo(circle, -kStartAngle, -sweep);
    return path;
}

KivSpeedDial::SpeedText KivSpeedDial::speedText(const QString& kbPerSecond) {
    const QString text = XolUtils::handSpeedValueX8(kbPerSecond);
    return {text.section(QLatin1Char(','), 0, 0), text.section(QLatin1Char(','), 1)};
}
