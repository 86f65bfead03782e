/*
 * Keeps the current shell in one unlocked, process-wide pointer, for main-thread use only.
 */
#include "core/ShellServices.h"

#include "platform/system/MainThread.h"

namespace {
// Register null before the object dies, or current() returns a dangling reference.
ShellServices* g_registered = nullptr;
}

ShellServices& ShellServices::current() {
    platform::assertMainThread("ShellServices::current");
    static ShellServices nothing;
    return g_registered ? *g_registered : nothing;
}

void ShellServices::registerImplementation(ShellServices* services) {
    platform::assertMainThread("ShellServices::registerImplementation");
    g_registered = services;
}
