/*
 * Keeps one fade value per wheel, raised by title requests and lowered by ticks.
 */
#include "routerapps/SleepWheelFade.h"

#include <algorithm>

void SleepWheelFade::titleRequested(int wheel) {
    if (wheel >= 0 && wheel < kWheels)
        m_values[std::size_t(wheel)] = kMaxAlpha;
}

QList<SleepWheelFade::Change> SleepWheelFade::tick() {
    QList<Change> changes;
    for (int w = 0; w < kWheels; ++w) {
        double& f = m_values[std::size_t(w)];
        // Kept from sinking without end while the wheel rests.
        f = std::max(f - kStep, -1.0);
        // From 1.0, ten ticks report a change. The tenth value is about 0 and is raised to 0.03,
        // leaving the button at 0.97; the next falls outside the range.
        if (f > -kMinAlpha && f <= kMaxAlpha) {
            const double a = std::max(f, kMinAlpha);
            changes.append({w, a, 1.0 - a});
        }
    }
    return changes;
}

double SleepWheelFade::value(int wheel) const {
    return wheel >= 0 && wheel < kWheels ? m_values[std::size_t(wheel)] : 0.0;
}
