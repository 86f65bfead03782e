#pragma once

namespace platform {

// True on the application's main (GUI) thread; false on any other thread and
// while no application object exists.
bool isMainThread();

// What happens when an entry of the main thread is called from another one.
// The default stops the process with the entry's name, so the test where the
// call happens fails there.
using WrongThreadHandler = void (*)(const char* where);
// Puts handler in place and returns the one before it; null restores the
// default. Tests that call an entry from a worker on purpose swap it.
WrongThreadHandler setWrongThreadHandler(WrongThreadHandler handler);

// Hands where (the entry, "Class::method") to the handler when the caller is
// not on the main thread. Before an application object exists there is no
// main thread to hold the caller to, and nothing is checked.
void checkMainThread(const char* where);

// The first line of an entry that the main thread alone may call. Checked in
// builds with assertions (NDEBUG unset: debug and sanitizer builds); costs
// nothing in release builds.
inline void assertMainThread([[maybe_unused]] const char* where) {
#ifndef NDEBUG
    checkMainThread(where);
#endif
}

} // namespace platform
