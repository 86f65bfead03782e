#pragma once

#include "core/BuiltinSettings.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "platform/data/SecureStore.h"
#include "platform/network/HttpClient.h"
#include "platform/network/NetworkMonitor.h"
#include "sim/Simulator.h"
#include "support/TestSeed.h"

#include <mutex>

namespace vuztest {

// Starts the simulated router and cloud with the app's cipher values and points
// the app's settings (addresses, ports, the extra CA) at it. Secrets go to the
// in-memory store. What the simulator makes up comes from a seed the test
// prints (VUZ_TEST_SEED replays it). For tests that link the simulator.
inline bool startSimulatorForApp(sim::Simulator& sim) {
    platform::SecureStore::useInMemoryBackend(true);
    sim::SimConfig config;
    config.randomSeed = TestSeed("simulator").seed();
    config.cipherKeyString = BuiltinSettings::cipherKeyString();
    config.cipherIv = BuiltinSettings::cipherIv();
    if (!sim.start(config))
        return false;
    for (const auto& [name, value] : sim.environment())
        qputenv(name.toUtf8().constData(), value.toUtf8());
    platform::HttpClient::setExtraCaFile(sim.caFile());
    return true;
}

// A fresh phone on the simulated router's Wi-Fi with the router discovered,
// signed in to nothing yet.
inline void joinRouterNetwork(sim::Simulator& sim) {
    Env& env = Env::sharedEnv();
    env.clearEnv();
    platform::NetworkMonitor::instance().setType(platform::NetworkMonitor::WiFi);
    const QString address = QStringLiteral("127.0.0.1:%1").arg(sim.routerPort());
    env.updateObject(address, SettingsKeys::kSysEntry);
    env.updateObject(address, SettingsKeys::kFileEntry);
}

// A cloud account bound to the simulated router, its password stored as the
// cloud holds it.
inline void addBoundCloudAccount(sim::Simulator& sim, const QString& name,
                                 const QString& storedPassword) {
    std::lock_guard guard(sim.stateLock());
    sim::SimCloud::Account account;
    account.password = storedPassword;
    account.boundMac = sim.router().mac;
    account.routerName = sim.router().routerName;
    sim.cloud().addAccount(name, account);
}

} // namespace vuztest
