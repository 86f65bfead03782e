// The settings file as the app reads it at start-up, in either format.

#include "support/FuzzSupport.h"

#include "platform/UserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto values = platform::UserDefaults::decodeSettings(fuzz::bytes(data, size));
    if (!values)
        return 0;
    // Whatever is read must be storable again, or the next write would fail
    // and the settings could never change after this start.
    const QByteArray again = platform::UserDefaults::encodeSettings(*values);
    fuzz::require(!again.isNull(), "settings read can be written");
    const auto reread = platform::UserDefaults::decodeSettings(again);
    fuzz::require(reread && reread->keys() == values->keys(), "written settings read back");
    return 0;
}
