#include "platform/data/PositionalFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

PositionalFile::~PositionalFile() {
    close();
}

bool PositionalFile::openExisting(const QString& path) {
    close();
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void PositionalFile::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool PositionalFile::stillLinked() const {
    struct stat info {};
    return ::fstat(m_fd, &info) == 0 && info.st_nlink > 0;
}

namespace {

// The most one write call hands the kernel. Measured on the Linux guests the
// transfers are timed on: 256 MiB written in 1 MiB calls took from 0.06 s to
// 0.45 s from one run to the next (page-cache allocation for the larger
// writes stalls now and then), in 256 KiB calls a steady 0.06 to 0.09 s.
constexpr qint64 kWritePiece = 256 * 1024;

} // namespace

bool PositionalFile::writeAt(quint64 offset, const char* data, qint64 length) {
    if (m_fd < 0 || length < 0 || !stillLinked())
        return false;
    if (offset > quint64(std::numeric_limits<off_t>::max()) ||
        quint64(length) > quint64(std::numeric_limits<off_t>::max()) - offset)
        return false;
    qint64 written = 0;
    while (written < length) {
        const ssize_t n =
            ::pwrite(m_fd, data + written, size_t(std::min(length - written, kWritePiece)),
                     off_t(offset + written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

bool PositionalFile::resize(quint64 size) {
    if (m_fd < 0 || size > quint64(std::numeric_limits<off_t>::max()) || !stillLinked())
        return false;
    int result;
    do {
        result = ::ftruncate(m_fd, off_t(size));
    } while (result < 0 && errno == EINTR);
    return result == 0;
}

} // namespace platform
