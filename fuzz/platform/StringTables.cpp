// String table files as the text lookup loads them.

#include "support/FuzzSupport.h"

#include "platform/ui/Localized.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::parseStringTable(fuzz::bytes(data, size));
    return 0;
}
