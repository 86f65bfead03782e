#include "core/XolUtils.h"

#include "core/WeLog.h"

#include <QCborValue>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Deeper values are not archived, so that every archive reads back within
// the reader's nesting limit.
constexpr int kMaxArchiveDepth = 512;

fs::path toFs(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// Anything at all, a dangling link included.
bool somethingAt(const QString& path) {
    std::error_code ec;
    return fs::symlink_status(toFs(path), ec).type() != fs::file_type::not_found && !ec;
}

void removeTree(const QString& path, std::error_code& ec) {
    fs::remove_all(toFs(path), ec);
}

bool copyTree(const QString& source, const QString& target) {
    std::error_code ec;
    fs::copy(toFs(source), toFs(target),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    return !ec;
}

// Plain data only: what an archive can hold and give back.
bool isArchivable(const QVariant& value, int depth) {
    if (depth > kMaxArchiveDepth)
        return false;
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QStringList:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QUuid:
        return true;
    case QMetaType::QVariantList:
        for (const QVariant& item : value.toList()) {
            if (!isArchivable(item, depth + 1))
                return false;
        }
        return true;
    case QMetaType::QVariantMap:
        for (const QVariant& item : value.toMap()) {
            if (!isArchivable(item, depth + 1))
                return false;
        }
        return true;
    case QMetaType::QVariantHash:
        for (const QVariant& item : value.toHash()) {
            if (!isArchivable(item, depth + 1))
                return false;
        }
        return true;
    default:
        return false;
    }
}

} // namespace

qint32 XolUtils::fileSize(const QString& path) {
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    if (!info.exists())
        return 0;
    // Read as a 32-bit integer, as callers of this size expect.
    return static_cast<qint32>(info.size());
}

void XolUtils::deleteDirectory(const QString& path) {
    if (path.isEmpty())
        return;
    std::error_code ec;
    const bool there = somethingAt(path);
    if (there)
        removeTree(path, ec);
    if (there && !ec)
        WeLog::writeSystemLog(QStringLiteral("delete directory success: ") + path);
    else
        WeLog::writeSystemLog(QStringLiteral("delete  directory fails: ") + path);
}

void XolUtils::deletePath(const QString& path) {
    if (path.isEmpty() || !somethingAt(path))
        return;
    std::error_code ec;
    removeTree(path, ec);
}

void XolUtils::clearTrashPathBackground(const QString& path) {
    if (path.isEmpty())
        return;
    try {
        std::thread([copy = QString(path)] { doClearTrashPath(copy); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the trash still goes, on this one.
        doClearTrashPath(path);
    }
}

void XolUtils::doClearTrashPath(const QString& path) {
    const QString copy(path.constData(), path.size());
    deletePath(copy);
}

void XolUtils::checkCreateDir(const QString& path) {
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (info.isDir())
        return;
    std::error_code ec;
    if (somethingAt(path))
        fs::remove(toFs(path), ec);
    fs::create_directories(toFs(path), ec);
}

bool XolUtils::copyFile(const QString& source, const QString& target) {
    if (source.isEmpty() || target.isEmpty())
        return false;
    if (!somethingAt(source) || somethingAt(target))
        return false;
    return copyTree(source, target);
}

bool XolUtils::moveFile(const QString& source, const QString& target) {
    if (source.isEmpty() || target.isEmpty())
        return false;
    // A rename would silently replace a file standing at the target.
    if (!somethingAt(source) || somethingAt(target))
        return false;
    std::error_code ec;
    fs::rename(toFs(source), toFs(target), ec);
    if (!ec)
        return true;
    if (ec != std::errc::cross_device_link)
        return false;
    // Another volume: copy, then remove the source; a failed copy leaves no half.
    if (!copyTree(source, target)) {
        removeTree(target, ec);
        return false;
    }
    removeTree(source, ec);
    return true;
}

bool XolUtils::writeObject(const QString& path, const QVariant& object) {
    if (path.isEmpty() || !isArchivable(object, 0))
        return false;
    // The self-describing tag marks the file as an archive for the reader.
    const QByteArray bytes =
        QCborValue(QCborKnownTags::Signature, QCborValue::fromVariant(object)).toCbor();
    if (bytes.size() > kMaxArchiveBytes)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QVariant XolUtils::readObject(const QString& path) {
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxArchiveBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Sized by the file, not the limit: a small archive must not cost a buffer
    // of the largest one. The byte past the size shows a file that grew.
    const qint64 expected = info.size();
    const QByteArray bytes = file.read(expected + 1);
    if (bytes.size() != expected)
        return {};
    QCborParserError error;
    const QCborValue archive = QCborValue::fromCbor(bytes, &error);
    if (error.error != QCborError::NoError || error.offset != bytes.size())
        return {};
    if (!archive.isTag() || archive.tag() != QCborTag(QCborKnownTags::Signature))
        return {};
    return archive.taggedValue().toVariant();
}
