/*
 * Finds the curl calls at run time and keeps the outcome of a single attempt. load() copies the
 * library name out from behind its mutex, fills the table of calls and runs the global set-up.
 * get() holds the result in a static, so a name set after the first get() changes nothing.
 */
#include "platform/network/CurlLibrary.h"

#include "platform/system/LoadedLibrary.h"

#include <mutex>

namespace platform {

namespace {

using Loaded = LoadedLibrary<CurlLibrary>;

struct Name {
    std::mutex mutex;
    QString file = QStringLiteral("curl");
    int version = 4;
};

Name& libraryName() {
    static Name name;
    return name;
}

Loaded load() {
    Loaded out;
    QString file;
    int version = 0;
    {
        Name& name = libraryName();
        std::lock_guard lock(name.mutex);
        // Copied out so that the lock is not held during the load.
        file = name.file;
        version = name.version;
    }
    // Never unloaded: handles made from it live in worker threads to their end.
    static QLibrary library(file, version);
    if (!library.load()) {
        out.error =
            QStringLiteral("The HTTP library could not be loaded: ") + library.errorString();
        return out;
    }
    CurlLibrary& c = out.calls;
    decltype(&::curl_global_init) globalInit = nullptr;
    // The chain stops at the first call not found, so globalInit runs only when all ten are there.
    const bool found = resolveCall(library, "curl_global_init", &globalInit) &&
                       resolveCall(library, "curl_easy_init", &c.easyInit) &&
                       resolveCall(library, "curl_easy_cleanup", &c.easyCleanup) &&
                       resolveCall(library, "curl_easy_reset", &c.easyReset) &&
                       resolveCall(library, "curl_easy_setopt", &c.easySetopt) &&
                       resolveCall(library, "curl_easy_getinfo", &c.easyGetinfo) &&
                       resolveCall(library, "curl_easy_perform", &c.easyPerform) &&
                       resolveCall(library, "curl_easy_strerror", &c.easyStrerror) &&
                       resolveCall(library, "curl_slist_append", &c.slistAppend) &&
                       resolveCall(library, "curl_slist_free_all", &c.slistFreeAll);
    if (!found) {
        out.error = QStringLiteral("The HTTP library lacks a call: ") + library.errorString();
        return out;
    }
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        out.error = QStringLiteral("The HTTP library could not be set up");
        return out;
    }
    out.ready = true;
    return out;
}

} // namespace

void CurlLibrary::setLibraryName(const QString& file) {
    Name& name = libraryName();
    std::lock_guard lock(name.mutex);
    name.file = file;
    // -1 means no version: QLibrary then goes by the file name alone, where the default pair, curl
    // and 4, looks for libcurl.so.4 on Linux.
    name.version = -1;
}

const CurlLibrary* CurlLibrary::get(QString* error) {
    // Threads that arrive during the load wait for this static; a failure is kept as well and not
    // tried again.
    static const Loaded loaded = load();
    return loaded.get(error);
}

} // namespace platform
