#pragma once

#include <QString>

// What the backup screen shows for the engine's counts and its switch, and
// the steps of its five progress dots.
class KivAlbumBackupStatus {
public:
    enum class Kind { Advertisement, Finished, Paused, Running };

    struct Status {
        Kind kind = Kind::Advertisement;
        // The done count to show, never above the total.
        int done = 0;
        int total = 0;
        // The engine's display flag: the dots move only while running.
        bool isBackuping = false;
    };

    static Status statusFor(int done, int total, bool switchOn);
    // The status line: the advertisement alone, else the state's text, three
    // blanks and done/total.
    static QString text(const Status& status);

    static constexpr int kDots = 5;
    static constexpr int kTimerMs = 200;

    struct DotStep {
        int visibleDots;
        int nextStep;
    };
    // One tick: all dots stand while no backup runs; otherwise steps 0..5 show
    // that many dots and wrap after 5.
    static DotStep tick(bool isBackuping, int step);
};
