#include "storage/FileUploadPickers.h"

namespace {
FileUploadPickers* g_pickers = nullptr;
}

FileUploadPickers* FileUploadPickers::shared() {
    return g_pickers;
}

void FileUploadPickers::registerImplementation(FileUploadPickers* pickers) {
    g_pickers = pickers;
}
