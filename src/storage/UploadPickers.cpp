/*
 * Holds the one registered UploadPickers pointer; it is never deleted here.
 */
#include "storage/UploadPickers.h"

namespace {

UploadPickers* g_pickers = nullptr;

} // namespace

UploadPickers* UploadPickers::shared() {
    return g_pickers;
}

void UploadPickers::registerImplementation(UploadPickers* pickers) {
    g_pickers = pickers;
}
