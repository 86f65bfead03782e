/*
 * Keeps one unowned pointer to the registered pickers; both functions assert the main thread, and
 * the pointer has no lock.
 */
#include "storage/FileUploadPickers.h"

#include "platform/system/MainThread.h"

namespace {
FileUploadPickers* g_pickers = nullptr;
}

FileUploadPickers* FileUploadPickers::shared() {
    platform::assertMainThread("FileUploadPickers::shared");
    return g_pickers;
}

void FileUploadPickers::registerImplementation(FileUploadPickers* pickers) {
    platform::assertMainThread("FileUploadPickers::registerImplementation");
    g_pickers = pickers;
}
