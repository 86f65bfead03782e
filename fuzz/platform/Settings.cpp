// The settings file as the app reads it at start-up.

#include "support/FuzzSupport.h"

#include "platform/UserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::UserDefaults defaults(fuzz::scratchFile(fuzz::bytes(data, size)));
    for (const QString& key : defaults.keys())
        defaults.value(key);
    return 0;
}
