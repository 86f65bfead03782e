#pragma once

#include <QString>

#include <curl/curl.h>

namespace platform {

// The HTTP library under the block transfers, loaded the first time a block
// moves rather than linked: with everything it pulls in (TLS, Kerberos,
// LDAP, SSH, ...) it cost a start that moves no block more than a tenth of
// its time to the first frame. Its global set-up runs once, at the load.
struct CurlLibrary {
    decltype(&::curl_easy_init) easyInit;
    decltype(&::curl_easy_cleanup) easyCleanup;
    decltype(&::curl_easy_reset) easyReset;
    decltype(&::curl_easy_setopt) easySetopt;
    decltype(&::curl_easy_getinfo) easyGetinfo;
    decltype(&::curl_easy_perform) easyPerform;
    decltype(&::curl_easy_strerror) easyStrerror;
    decltype(&::curl_slist_append) slistAppend;
    decltype(&::curl_slist_free_all) slistFreeAll;

    // The library with every call found, or null when it is not installed or
    // lacks one; the reason is then in error. Thread-safe; loaded once and
    // kept for the life of the process.
    static const CurlLibrary* get(QString* error = nullptr);

    // Tests: the library file to load instead of the system's, taken by the
    // first get() only.
    static void setLibraryName(const QString& name);
};

} // namespace platform
