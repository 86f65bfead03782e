#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// An existing file kept open for writes at given offsets: positional writes
// in pieces of a size the page cache takes steadily, no seek, no reopening
// per write. It never creates a file, and a
// file removed after it was opened takes no more writes, so a transfer whose
// file was deleted under it fails instead of filling an unreachable file.
class PositionalFile {
public:
    PositionalFile() = default;
    ~PositionalFile();
    PositionalFile(const PositionalFile&) = delete;
    PositionalFile& operator=(const PositionalFile&) = delete;

    // Opens the existing file at path for writing (closing any other first);
    // false when there is none or it cannot be written.
    bool openExisting(const QString& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // The path it was opened with; empty when closed.
    const QString& path() const { return m_path; }

    // All length bytes at offset; false when any of them could not be written
    // or the file is no longer reachable by its path.
    bool writeAt(quint64 offset, const char* data, qint64 length);
    // Cuts or extends the file to size; false on failure or when removed.
    bool resize(quint64 size);

private:
    bool stillLinked() const;

    int m_fd = -1;
    QString m_path;
};

} // namespace platform
