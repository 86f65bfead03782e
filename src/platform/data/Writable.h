#pragma once

#include <QString>

namespace platform {

// Whether this process may write the file, or create and remove entries in
// the folder, as its permissions stand now. It asks the system with the
// process's effective rights, so it answers as a write would.
bool canWrite(const QString& path);

} // namespace platform
