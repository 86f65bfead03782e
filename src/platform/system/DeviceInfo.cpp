/*
 * Holds the device kind in one process-wide atomic, a phone until setIdiom() stores another, so
 * idiom() may be read from any thread.
 */
#include "platform/system/DeviceInfo.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<DeviceInfo::Idiom> g_idiom{DeviceInfo::Idiom::Phone};
}

DeviceInfo::Idiom DeviceInfo::idiom() {
    return g_idiom.load();
}

void DeviceInfo::setIdiom(Idiom idiom) {
    g_idiom.store(idiom);
}

} // namespace platform
