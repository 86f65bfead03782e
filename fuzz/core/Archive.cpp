// Archive files of objects as the app reads them back from its home.

#include "support/FuzzSupport.h"

#include "core/XolUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XolUtils::readObject(fuzz::scratchFile(fuzz::bytes(data, size)));
    return 0;
}
