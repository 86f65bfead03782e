/*
 * Keeps the badge flag in one atomic that threads may share.
 */
#include "core/HomeServices.h"

#include <atomic>

namespace {
std::atomic<bool> g_hasSetNew{false};
}

void HomeServices::setHasSetNew(bool hasNew) {
    g_hasSetNew = hasNew;
}

bool HomeServices::hasSetNew() {
    return g_hasSetNew;
}
