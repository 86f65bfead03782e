#pragma once

#include <QList>
#include <array>

// The fade of the editor's four time wheels. A wheel at rest is nearly
// transparent over its time button, which shows the value; while it turns
// (it asks for row titles) it shows fully. Each tick fades it back a step,
// until it rests again.
class SleepWheelFade {
public:
    static constexpr int kWheels = 4;
    static constexpr int kTickMs = 20;
    static constexpr double kMinAlpha = 0.03;
    static constexpr double kMaxAlpha = 1.0;
    static constexpr double kStep = 0.1;

    // What one tick sets on a wheel's container and its time button.
    struct Change {
        int wheel = 0;
        double containerAlpha = 0;
        double buttonAlpha = 0;
        bool operator==(const Change&) const = default;
    };

    // The wheel asked for a row title: it shows fully (its container alpha
    // becomes kMaxAlpha at once).
    void titleRequested(int wheel);
    // One tick: every fade value falls a step; the wheels whose value still
    // lies in (-kMinAlpha, kMaxAlpha] change, in wheel order. The others are
    // left alone, so a wheel at rest costs nothing.
    QList<Change> tick();
    double value(int wheel) const;

private:
    std::array<double, kWheels> m_values{};
};
