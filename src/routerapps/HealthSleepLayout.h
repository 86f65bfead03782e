#pragma once

// Which parts of the sleep page show: the list follows the master switch;
// under it the action bar (a list to act on), the add bar (nothing listed yet)
// or, in delete mode, the button that leaves it.
struct HealthSleepLayout {
    bool table = false;
    bool actionBar = false;
    bool addBar = false;
    bool cancelBtn = false;

    static HealthSleepLayout of(bool switchOn, bool deleteMode, int periods);
};
