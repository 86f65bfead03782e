/*
 * Answers questions about the signal modes from one constant table, looked up by intensity or by
 * choice. The wave has no state here: the step is passed in, nextStep gives the following one and
 * ringShown judges a ring at it.
 */
#include "routerapps/HealthModes.h"

#include <array>

namespace {

// The table is static, so the pointers that find returns stay valid and must not be deleted.
const std::array<HealthMode, 3>& modes() {
    static const std::array<HealthMode, 3> table{{
        {0,
         1,
         QStringLiteral("standard_mode"),
         QString(),
         {QStringLiteral("health_circle_bottom21"), QStringLiteral("health_circle_bottom22"),
          QStringLiteral("health_circle_bottom23")},
         8,
         1},
        {1,
         0,
         QStringLiteral("health_mode"),
         QStringLiteral("health_circle_icon1"),
         {QStringLiteral("health_circle_bottom11"), QStringLiteral("health_circle_bottom12")},
         9,
         0},
        {2,
         2,
         QStringLiteral("through_wall_mode"),
         QStringLiteral("health_circle_icon3"),
         {QStringLiteral("health_circle_bottom31"), QStringLiteral("health_circle_bottom32"),
          QStringLiteral("health_circle_bottom33"), QStringLiteral("health_circle_bottom34")},
         10,
         2},
    }};
    return table;
}

} // namespace

const HealthMode* HealthModes::find(int intensity) {
    for (const HealthMode& mode : modes())
        if (mode.intensity == intensity)
            return &mode;
    return nullptr;
}

int HealthModes::intensityOfChoice(int choice) {
    for (const HealthMode& mode : modes())
        if (mode.choice == choice)
            return mode.intensity;
    return -1;
}

// Mode 0 has reach 1 and cycle 8: ring 3 shows at steps 3 to 7, ring 4 at none, and step 0 shows
// no ring.
bool HealthModes::ringShown(int intensity, int step, int ring) {
    const HealthMode* mode = find(intensity);
    if (!mode || ring < 1 || ring > kRingCount || step < ring)
        return false;
    // The first two rings belong to every wave; the outer ones to the farther reaching.
    return ring <= 2 || mode->reach >= ring - 2;
}

// With cycle 9, step 8 goes back to 0. An unknown intensity stays at step 0.
int HealthModes::nextStep(int intensity, int step) {
    const HealthMode* mode = find(intensity);
    return mode ? (step + 1) % mode->cycle : 0;
}
