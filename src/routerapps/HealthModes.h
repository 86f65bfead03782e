#pragma once

#include <QString>
#include <QStringList>

// The router's three Wi-Fi signal modes as the health screen draws them: the
// choice and mark that stand for a mode, its name, the picture's centre icon,
// and the wave of rings that grows outwards one ring per tick and vanishes at
// the end of its cycle.
struct HealthMode {
    // The router's "intensity": 0 standard, 1 health, 2 through-wall.
    int intensity = -1;
    // Index of the mode's choice and mark on the page: 0 health, 1 standard, 2 through-wall.
    int choice = -1;
    QString nameKey;
    // Empty: the centre icon is hidden.
    QString centreIcon;
    // Ring pictures, innermost first; as many as the wave shows.
    QStringList rings;
    // Ticks of one wave cycle.
    int cycle = 0;
    // How far past the second ring the wave reaches (0, 1 or 2 rings more).
    int reach = 0;
};

class HealthModes {
public:
    HealthModes() = delete;

    static constexpr int kRingCount = 4;
    static constexpr int kWaveTickMs = 150;

    // The mode of an "intensity"; null for anything but 0, 1 and 2.
    static const HealthMode* find(int intensity);
    // The intensity a choice asks for (choice 0 health -> 1, 1 standard -> 0,
    // 2 through-wall -> 2); -1 for no choice.
    static int intensityOfChoice(int choice);
    // Whether ring (1 innermost .. 4) shows at this step of the mode's wave.
    static bool ringShown(int intensity, int step, int ring);
    // The step after this one: back to 0 at the end of the mode's cycle.
    static int nextStep(int intensity, int step);
};
