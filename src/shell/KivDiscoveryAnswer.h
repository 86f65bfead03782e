#pragma once

#include <QVariant>
#include <QVariantMap>

// Where a router discovery answer goes in Env, the same for the start-up
// sequence and the home page's periodic discovery. The router's MAC is each
// caller's own: they react to it differently.
class KivDiscoveryAnswer {
public:
    KivDiscoveryAnswer() = delete;

    // The router's names, its WAN port flag ("1" when the answer has none),
    // the phone's MAC (only when the answer has one), the addresses of its
    // services, its set-up flag (as text) and its id; an absent value removes
    // its key. False when they did not reach the store.
    static bool storeIdentity(const QVariantMap& answer);

    // An answer value as it came; invalid for a missing or JSON null one.
    static QVariant present(const QVariantMap& answer, const char* key);
};
