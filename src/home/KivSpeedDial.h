#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QString>

// The speed test's dial: where a speed puts the arc's end and the needle, the
// arc's geometry, and how a speed reads as a number and a unit. No widgets.
//
// Angles are in degrees on screen: 0 points right and they grow clockwise.
class KivSpeedDial {
public:
    KivSpeedDial() = delete;

    // The arc starts at the lower left and runs clockwise over the top.
    static constexpr double kStartAngle = 149.0;
    // The largest sweep (100 Mbit/s and above), two degrees past the last mark.
    static constexpr double kMaxSweep = 242.0;
    // The needle's turn at a speed of 0.
    static constexpr double kNeedleRest = 15.0;
    // The arc's radius is the dial's width divided by this.
    static constexpr double kRadiusDivisor = 2.268;
    // The arc's line width as a share of the screen width.
    static constexpr double kLineWidthShare = 0.0337;

    // The arc's sweep for a speed in KB/s, on a scale that gives the low
    // speeds most of the dial: 0, 1, 2, 4, 8, 12, 20 and 100 Mbit/s lie at
    // 0, 60, 90, 120, 150, 180, 210 and 240 degrees.
    static double sweep(double kbPerSecond);
    static double needleAngle(double sweep) { return sweep + kNeedleRest; }
    static double radius(double dialWidth) { return dialWidth / kRadiusDivisor; }
    static double lineWidth(double screenWidth) { return screenWidth * kLineWidthShare; }
    // The arc from the start angle, clockwise through the sweep.
    static QPainterPath arcPath(const QPointF& center, double radius, double sweep);

    // A speed in KB/s as the number and the unit (Kb/s or Mb/s) shown.
    struct SpeedText {
        QString number;
        QString unit;
    };
    static SpeedText speedText(const QString& kbPerSecond);
};
