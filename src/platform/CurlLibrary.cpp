/*
 * Loads libcurl at run time and hands out a table of its functions. The first CurlLibrary::get
 * runs load, and its outcome is kept for the life of the process, so a failure is not tried again
 * and later callers get the same error text.
 */
#include "platform/CurlLibrary.h"

#include <QLibrary>

namespace platform {

namespace {

struct Loaded {
    CurlLibrary calls{};
    bool ready = false;
    QString error;
};

// Call is deduced from the pointer passed in, so the cast follows the type of the field being
// filled.
template <class Call> bool resolve(QLibrary& library, const char* name, Call* call) {
    *call = reinterpret_cast<Call>(library.resolve(name));
    return *call != nullptr;
}

Loaded load() {
    Loaded out;
    // Never unloaded: handles made from it live in worker threads to their end.
    static QLibrary library(QStringLiteral("curl"), 4);
    if (!library.load()) {
        out.error =
            QStringLiteral("The HTTP library could not be loaded: ") + library.errorString();
        return out;
    }
    CurlLibrary& c = out.calls;
    decltype(&::curl_global_init) globalInit = nullptr;
    // The chain stops at the first name not found, so errorString below speaks of that one.
    const bool found = resolve(library, "curl_global_init", &globalInit) &&
                       resolve(library, "curl_easy_init", &c.easyInit) &&
                       resolve(library, "curl_easy_cleanup", &c.easyCleanup) &&
                       resolve(library, "curl_easy_reset", &c.easyReset) &&
                       resolve(library, "curl_easy_setopt", &c.easySetopt) &&
                       resolve(library, "curl_easy_getinfo", &c.easyGetinfo) &&
                       resolve(library, "curl_easy_perform", &c.easyPerform) &&
                       resolve(library, "curl_easy_strerror", &c.easyStrerror) &&
                       resolve(library, "curl_slist_append", &c.slistAppend) &&
                       resolve(library, "curl_slist_free_all", &c.slistFreeAll);
    if (!found) {
        out.error = QStringLiteral("The HTTP library lacks a call: ") + library.errorString();
        return out;
    }
    // libcurl wants its global setup before any handle is made; running it here, inside the
    // static's initialisation, makes it happen once even when several threads call get together.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        out.error = QStringLiteral("The HTTP library could not be set up");
        return out;
    }
    out.ready = true;
    return out;
}

} // namespace

// Returns null on failure and writes error only then; error may be null. The table is static, so
// callers must not free it.
const CurlLibrary* CurlLibrary::get(QString* error) {
    static const Loaded loaded = load();
    if (!loaded.ready) {
        if (error)
            *error = loaded.error;
        return nullptr;
    }
    return &loaded.calls;
}

} // namespace platform
