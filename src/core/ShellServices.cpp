#include "core/ShellServices.h"

namespace {
ShellServices* g_registered = nullptr;
}

ShellServices& ShellServices::current() {
    static ShellServices nothing;
    return g_registered ? *g_registered : nothing;
}

void ShellServices::registerImplementation(ShellServices* services) {
    g_registered = services;
}
