#pragma once

#include <QString>

namespace platform {

// The secure credential store (service "VuzAvuruz"): the platform keychain
// through QtKeychain, or an in-memory map for unit tests. Every call is
// synchronous and may be made from any thread, including the main thread and
// workers without an event loop: the keychain jobs run on a private thread.
class SecureStore {
public:
    static bool setValue(const QString& key, const QString& value);
    // Null QString when the key is absent or the store cannot be read.
    static QString value(const QString& key);
    // True when the key is gone afterwards (also when it never existed).
    static bool remove(const QString& key);
    // Starts reading the key in the background for a value() call soon after,
    // which then waits only for what is left of the read; a write or removal
    // of the key in between drops what was read ahead. Returns at once.
    static void readAhead(const QString& key);

    static void useInMemoryBackend(bool on);
    static bool usesInMemoryBackend();
};

} // namespace platform
