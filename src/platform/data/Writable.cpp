#include "platform/data/Writable.h"

#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

bool canWrite(const QString& path) {
#if defined(Q_OS_UNIX)
    // access() would answer with the real rights, which for a privileged
    // process are wider than those its writes use.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
#else
    return QFileInfo(path).isWritable();
#endif
}

} // namespace platform
