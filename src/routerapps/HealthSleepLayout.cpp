/*
 * Picks the sleep page's visible parts from its three inputs alone.
 */
#include "routerapps/HealthSleepLayout.h"

HealthSleepLayout HealthSleepLayout::of(bool switchOn, bool deleteMode, int periods) {
    HealthSleepLayout layout;
    if (!switchOn)
        return layout;
    layout.table = true;
    // Delete mode is tested first, so the period count doesn't matter there.
    if (deleteMode)
        layout.cancelBtn = true;
    else if (periods > 0)
        layout.actionBar = true;
    else
        layout.addBar = true;
    return layout;
}
