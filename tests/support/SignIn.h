#pragma once

#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "sim/Simulator.h"

// Sign-ins without the login screens: the stored session a login's answer
// would leave, made with the simulated router's and cloud's own tokens.

namespace vuztest {

struct SignInOptions {
    // The account's folders on the phone are made, as a login makes them.
    bool userFolders = false;
    // A cloud user whose bound router is found on this network too (at home)
    // rather than only through the relay (away).
    bool atHome = false;
};

// The router's administrator: the account and a fresh token of the simulated
// router. Where the router is found stays as it is. Returns the token.
inline QString signInAdmin(sim::Simulator& sim) {
    const QString token = sim.router().newAdminToken();
    Env& env = Env::sharedEnv();
    env.updateObject(QStringLiteral("admin"), SettingsKeys::kCurrentLoginAccount);
    env.updateObject(token, SettingsKeys::kAdminAccessToken);
    return token;
}

// The router's administrator on the router's network.
inline QString signInLocal(sim::Simulator& sim, const SignInOptions& options = {}) {
    const QString token = signInAdmin(sim);
    Env& env = Env::sharedEnv();
    env.updateObject(sim.router().mac, SettingsKeys::kDiscoveryRouter);
    if (options.userFolders)
        env.createUserFileDirectory();
    return token;
}

// A cloud account's session: the account, its token (a new session unless one
// is given) and, when the cloud knows the session, its key, so that its sealed
// answers open. Where the router is found stays as it is. Returns the token.
inline QString signInCloudSession(sim::Simulator& sim, const QString& account,
                                  const QString& token = QString()) {
    const QString session = !token.isNull() ? token : sim.cloud().openSession(account);
    Env& env = Env::sharedEnv();
    env.updateObject(account, SettingsKeys::kCurrentLoginAccount);
    env.updateObject(session, SettingsKeys::kRidIrurAccessToken);
    if (const auto opened = sim.cloud().session(session))
        env.updateObject(opened->secretKey, SettingsKeys::kSecretKey);
    return session;
}

// A cloud user of an account bound to the simulated router with a new
// session; away from home (the default) every command goes through the relay.
// Returns the token.
inline QString signInRemote(sim::Simulator& sim, const QString& account,
                            const SignInOptions& options = {}) {
    const QString token = signInCloudSession(sim, account);
    Env& env = Env::sharedEnv();
    env.updateObject(sim.router().mac, SettingsKeys::kRidIrurBindRouterMac);
    if (options.atHome)
        env.updateObject(sim.router().mac, SettingsKeys::kDiscoveryRouter);
    else
        env.removeItemForKey(SettingsKeys::kDiscoveryRouter);
    if (options.userFolders)
        env.createUserFileDirectory();
    return token;
}

// Both sessions' tokens gone; the account stays.
inline void signOut() {
    Env::sharedEnv().removeItemForKey(SettingsKeys::kAdminAccessToken);
    Env::sharedEnv().removeItemForKey(SettingsKeys::kRidIrurAccessToken);
}

} // namespace vuztest
