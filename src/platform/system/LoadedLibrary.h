#pragma once

#include <QLibrary>
#include <QString>

// What a library loaded at first use gives its callers: its table of calls
// once every one was found, or why it could not be had.
namespace platform {

template <class Calls> struct LoadedLibrary {
    Calls calls{};
    bool ready = false;
    QString error;

    // The calls, or null with error told why.
    const Calls* get(QString* whyNot) const {
        if (!ready) {
            if (whyNot)
                *whyNot = error;
            return nullptr;
        }
        return &calls;
    }
};

// Finds one call of library; false when the library lacks it.
template <class Call> bool resolveCall(QLibrary& library, const char* name, Call* call) {
    *call = reinterpret_cast<Call>(library.resolve(name));
    return *call != nullptr;
}

} // namespace platform
