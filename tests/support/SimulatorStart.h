#pragma once

#include "core/BuiltinSettings.h"
#include "platform/HttpClient.h"
#include "platform/SecureStore.h"
#include "sim/Simulator.h"

namespace vuztest {

// Starts the simulated router and cloud with the app's cipher values and points
// the app's settings (addresses, ports, the extra CA) at it. Secrets go to the
// in-memory store. For tests that link the simulator.
inline bool startSimulatorForApp(sim::Simulator& sim) {
    platform::SecureStore::useInMemoryBackend(true);
    sim::SimConfig config;
    config.cipherKeyString = BuiltinSettings::cipherKeyString();
    config.cipherIv = BuiltinSettings::cipherIv();
    if (!sim.start(config))
        return false;
    for (const auto& [name, value] : sim.environment())
        qputenv(name.toUtf8().constData(), value.toUtf8());
    platform::HttpClient::setExtraCaFile(sim.caFile());
    return true;
}

} // namespace vuztest
