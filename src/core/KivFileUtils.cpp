/*
 * Reads, measures, lists and changes files through static functions that keep no changing state
 * between calls. Where a path may name an asset, isLocal picks the road: local paths go to Qt's
 * file classes or std::filesystem, other texts to askLibrary, which turns the library's callback
 * into a blocking return. Folder functions work on local paths alone, and their listings come from
 * listEntries. File-system calls report through std::error_code, so a failure ends as a return
 * value, often with a log line, and not as an exception from the operation.
 */
#include "core/KivFileUtils.h"

#include "core/CFormat.h"

#include "core/WeLog.h"
#include "platform/data/AppPaths.h"
#include "platform/system/Timing.h"
#include "platform/ui/Localized.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringBuilder>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// Entries at least this old are removed by removeBeforeAtPath.
constexpr qint64 kOldEntrySeconds = 1728000; // 20 days

using core::cformat;

// Looks at the first character alone, so a relative path counts as an asset URL. Empty text does
// too, which is why the callers test for it first.
bool isLocal(const QString& path) {
    return path.startsWith(QLatin1Char('/'));
}

// Uses QFile's own name encoding, so that std::filesystem and the Qt classes address the same
// entry for the same text.
fs::path toFs(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

QString fromFs(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

QString errorText(const std::error_code& ec) {
    return QString::fromLocal8Bit(ec.message().c_str());
}

// "/a" and "/a/" with "b" both give "/a/b".
QString joinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// exists() follows links and is false for a link whose target is gone. The second test still finds
// such a link, so removeFileAtPath can delete it.
bool somethingAt(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

enum class EntryKind { Folders, Files };

// Without a value the folder could not be opened; an empty folder gives an empty list. An error
// midway ends the walk and keeps the names gathered so far.
std::optional<QStringList> listEntries(const QString& folder, EntryKind kind, bool fullNames) {
    std::error_code ec;
    fs::directory_iterator it(toFs(folder), ec);
    if (ec)
        return std::nullopt;
    QStringList out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::error_code typeError;
        // The link itself is examined, not its target. A link to a folder is therefore neither a
        // folder nor a regular file here and appears in no listing, which also keeps
        // removeBeforeAtPath away from it.
        const fs::file_status status = it->symlink_status(typeError);
        if (typeError)
            continue;
        const bool wanted =
            kind == EntryKind::Folders ? fs::is_directory(status) : fs::is_regular_file(status);
        if (!wanted)
            continue;
        const QString name = fromFs(it->path().filename());
        out.append(fullNames ? joinPath(folder, name) : name);
    }
    return out;
}

// ---- The asset road ----

int assetAnswerTimeoutMs() {
    // The floor applies after Timing has had its say: a result of 600 ms becomes 1000, while 60000
    // stays.
    return std::max(platform::Timing::ms(KivFileUtils::kAssetAnswerTimeoutMs),
                    KivFileUtils::kAssetAnswerMinimumMs);
}

// Asks a photo-library object of this call's own for the asset and waits for
// the answer. compute runs on the library's thread with the asset (or null);
// without an answer in time, or on the library's own thread, the start value
// stands.
template <typename T>
T askLibrary(const QString& urlText, const QString& failureLine, T startValue,
             std::function<T(const platform::AssetPtr&)> compute) {
    if (platform::PhotoLibrary::isLibraryThread()) {
        // Waiting here would wait for ourselves.
        WELOG("asset read refused on the photo library's own thread: %1", urlText);
        return startValue;
    }
    struct Pending {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        T value;
    };
    // Shared with both callbacks, because an answer may arrive after the wait has timed out and
    // this call has returned. Locals captured by reference would be gone by then.
    auto pending = std::make_shared<Pending>();
    // The failure callback sets only done, so the start value has to be in place beforehand.
    pending->value = startValue;

    platform::PhotoLibrary library;
    library.assetForURL(
        QUrl(urlText),
        [pending, compute, startValue](const platform::AssetPtr& asset) {
            // compute runs before the lock is taken, so a slow read does not hold the mutex. A
            // null asset is dealt with here, and the compute functions can use theirs without a
            // test.
            T value = asset ? compute(asset) : startValue;
            std::lock_guard lock(pending->mutex);
            pending->value = std::move(value);
            pending->done = true;
            pending->answered.notify_all();
        },
        [pending, failureLine](const QString& error) {
            WELOG(failureLine, error);
            std::lock_guard lock(pending->mutex);
            pending->done = true;
            pending->answered.notify_all();
        });

    std::unique_lock lock(pending->mutex);
    // The predicate covers an answer that came before the wait began, as well as spurious
    // wake-ups. The lock is held again when the value is read below.
    if (!pending->answered.wait_for(lock, std::chrono::milliseconds(assetAnswerTimeoutMs()),
                                    [&pending] { return pending->done; })) {
        WELOG("photo library gave no answer for %1", urlText);
        return startValue;
    }
    return pending->value;
}

} // namespace

// ---- Texts, ids and times ----

QString KivFileUtils::makeShortFilePath(const QString& routerPath, bool withName) {
    // The leading slash yields an empty first part. "/mnt/ridirur/Share/a/b" becomes "", "mnt",
    // "ridirur", "Share", "a", "b", numbered 1 to 6: parts 2 and 3 are dropped, 4 is translated, 5
    // and 6 are kept.
    const QStringList parts = routerPath.split(QLatin1Char('/'));
    const bool underMnt = parts.size() > 1 && parts.at(1) == QLatin1String("mnt");
    const bool underArea = underMnt && parts.size() > 2 && parts.at(2) == QLatin1String("ridirur");
    QString out(QLatin1String(""));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const qsizetype number = i + 1;
        if (part.isEmpty())
            continue;
        if (number == 2 && underMnt)
            continue;
        if (number == 3 && underArea)
            continue;
        // The area part is replaced by its localized name, and an unknown area adds nothing. This
        // step comes before the last-name test, so "/mnt/ridirur/Share" keeps its area name even
        // without withName.
        if (number == 4 && underArea) {
            if (part == QLatin1String("Share"))
                out += QLatin1Char('/') + platform::localized(QStringLiteral("file_public_disk"));
            else if (part == QLatin1String("Privacy"))
                out += QLatin1Char('/') + platform::localized(QStringLiteral("file_private_disk"));
            continue;
        }
        if (number == parts.size() && !withName)
            return out;
        out += QLatin1Char('/') + part;
    }
    return out;
}

QString KivFileUtils::makeFileBlockMd5(const QByteArray& block) {
    return QString::fromLatin1(QCryptographicHash::hash(block, QCryptographicHash::Md5).toHex());
}

QString KivFileUtils::makeResId() {
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

QString KivFileUtils::genUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString KivFileUtils::currDatatime() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The unit changes at 1024: 1023 gives "1023 KB" and 1536 gives "1.5 MB".
QString KivFileUtils::handFileSizeKBValue(float kib) {
    if (kib < 1024.0f)
        return cformat("%.0f KB", double(kib));
    if (kib / 1024.0f < 1024.0f)
        return cformat("%.1f MB", double(kib / 1024.0f));
    return cformat("%.1f GB", double(kib / 1048576.0f));
}

// Bytes give way to KB at 1000, not 1024, so 1000 bytes read "1.0 KB".
QString KivFileUtils::handFileSizeValue(float bytes) {
    if (bytes < 1000.0f)
        return cformat("%.0f B", double(bytes));
    const float k = bytes / 1024.0f;
    // Strictly between 1000 and 1024 the decimal is dropped to keep the text short: 1025024 bytes
    // are "1001 KB". Exactly 1000 falls through to the next case and reads "1000.0 KB". The MB
    // step below follows the same pattern.
    if (k < 1024.0f && k > 1000.0f)
        return cformat("%.0f KB", double(k));
    if (k < 1024.0f)
        return cformat("%.1f KB", double(k));
    const float m = bytes / 1048576.0f;
    if (m < 1024.0f && m > 1000.0f)
        return cformat("%.0f MB", double(m));
    if (m < 1024.0f)
        return cformat("%.1f MB", double(m));
    return cformat("%.1f GB", double(bytes / 1073741824.0f));
}

namespace {

// "%.2f" of size / 2^shift: the exact value of the single-precision number
// rounded to two places with ties to even, as printf writes it. The size
// texts stand in a log line per stored transfer, where printf was a good
// share of loading the transfers.
QString twoPlaces(float size, int shift, QLatin1StringView unit) {
    int exponent = 0;
    // size = mantissa * 2^(exponent - 24), the mantissa a whole number of 24 bits.
    const auto mantissa = quint64(std::ldexp(std::frexp(size, &exponent), 24));
    // Scaling before the shift keeps the arithmetic in whole numbers. A 24-bit mantissa times 100
    // stays below 2^31, far from overflow.
    const quint64 hundredths = mantissa * 100;
    // The result in hundredths is hundredths / 2^right. For 1572864 bytes in MB the mantissa is
    // 12582912 and the exponent 21, so right is 20 - (21 - 24) = 23, and 1258291200 >> 23 gives
    // 150, written "1.50MB".
    const int right = shift - (exponent - 24);
    quint64 q = 0;
    // From 2^53 bytes on, in GB, no fraction bits are left to round. The case also keeps the shift
    // by right - 1 below from going negative.
    if (right <= 0) {
        q = hundredths << -right;
    } else {
        const quint64 half = quint64(1) << (right - 1);
        const quint64 rest = hundredths & ((half << 1) - 1);
        q = hundredths >> right;
        // A tie rounds up only from an odd q: 1179648 bytes are 112.5 hundredths of a MB and give
        // "1.12MB", while 1441792 bytes are 137.5 and give "1.38MB".
        if (rest > half || (rest == half && (q & 1)))
            ++q;
    }
    // The two digits are written singly so that a leading zero stays: 105 gives "1.05".
    const quint64 cents = q % 100;
    return QString::number(q / 100) % u'.' % QChar(u'0' + int(cents / 10)) %
           QChar(u'0' + int(cents % 10)) % unit;
}

} // namespace

QString KivFileUtils::handTransferFileSizeValue(quint64 bytes) {
    if (bytes < 1000)
        return QString::number(bytes) % u'B';
    // Whole-number division cuts the fraction off, so 2047 bytes read "1KB".
    const quint64 k = bytes / 1024;
    if (k < 1024)
        return QString::number(k) % u"KB";
    // The unit is chosen from the rounded single-precision value, the same one twoPlaces prints.
    // 1073741823 bytes round up to 2^30 and so read "1.00GB", not "1024.00MB".
    const float size = float(bytes);
    if (size / 1048576.0f < 1024.0f)
        return twoPlaces(size, 20, QLatin1StringView("MB"));
    return twoPlaces(size, 30, QLatin1StringView("GB"));
}

// ---- Folders ----

QString KivFileUtils::getExecuteDocumentsPath() {
    // A 5.0 system (5.0.1 too) keeps the app's files among its caches.
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d+(\\.\\d+)?)"));
    // Only the leading number counts: "5.0.1" gives 5.0, while "15.2" gives 15.2 and does not
    // match. A version without a leading number takes the documents folder.
    const auto m = leading.match(QSysInfo::productVersion());
    const bool fiveZero = m.hasMatch() && m.captured(1).toDouble() == 5.0;
    return fiveZero ? platform::AppPaths::caches() : platform::AppPaths::documents();
}

bool KivFileUtils::createDirectoryWithPath(const QString& path) {
    bool result = true;
    if (!somethingAt(path)) {
        std::error_code ec;
        fs::create_directories(toFs(path), ec);
        // Success is judged by the error code, not by create_directories' return value, which is
        // also false when the folder already exists, for instance because another thread has just
        // made it.
        if (ec) {
            WELOG(QString::fromUtf8("创建目录失败：%1"), errorText(ec));
            result = false;
        } else {
            WELOG(QString::fromUtf8("创建目录成功：%1"), path);
        }
    }
    WELOG("createDirectoryWithPath:%1 result:%2", path, result ? 1 : 0);
    return result;
}

bool KivFileUtils::removeFileAtPath(const QString& path) {
    if (!somethingAt(path)) {
        WELOG(QString::fromUtf8("要删除的文件不存在：%1"), path);
        return true;
    }
    std::error_code ec;
    // Links inside the tree are removed as links, and their targets stay. After an error, part of
    // the tree may already be gone.
    fs::remove_all(toFs(path), ec);
    if (ec) {
        WELOG(QString::fromUtf8("删除失败：%1"), errorText(ec));
        return false;
    }
    WELOG(QString::fromUtf8("删除成功：%1"), path);
    return true;
}

QStringList KivFileUtils::removeBeforeAtPath(const QString& folder) {
    const QDateTime limit = QDateTime::currentDateTime().addSecs(-kOldEntrySeconds);
    QStringList removed;
    // The listing is complete before the first removal, so no directory walk is open while entries
    // vanish. An unreadable folder counts as empty.
    for (const QString& name : getDirSubDir(folder).value_or(QStringList())) {
        const QString full = joinPath(folder, name);
        const QDateTime created = getCreationDate(full);
        // An entry whose time cannot be read counts as old and is removed too. One made exactly 20
        // days ago also goes.
        if (!created.isValid() || created <= limit) {
            removeFileAtPath(full);
            removed.append(name);
        }
    }
    for (const QString& name : getDirSubFiles(folder).value_or(QStringList())) {
        const QString full = joinPath(folder, name);
        const QDateTime created = getCreationDate(full);
        if (!created.isValid() || created <= limit)
            removeFileAtPath(full);
    }
    return removed;
}

bool KivFileUtils::copyDir(const QString& source, const QString& target) {
    std::error_code ec;
    // No overwrite option is given, so a file that already exists in the target makes the copy
    // fail. What was copied before the failure stays in place.
    fs::copy(toFs(source), toFs(target), fs::copy_options::recursive, ec);
    if (ec) {
        WELOG(QString::fromUtf8("复制失败：%1"), errorText(ec));
        return false;
    }
    return true;
}

bool KivFileUtils::moveDir(const QString& source, const QString& target) {
    std::error_code ec;
    // A rename works within one file system only; across two it fails, and there is no fallback to
    // copying. renameFileName follows the same rule.
    fs::rename(toFs(source), toFs(target), ec);
    if (ec) {
        WELOG(QString::fromUtf8("移动文件失败：%1"), errorText(ec));
        return false;
    }
    return true;
}

bool KivFileUtils::renameFileName(const QString& oldPath, const QString& newPath) {
    std::error_code ec;
    fs::rename(toFs(oldPath), toFs(newPath), ec);
    if (ec) {
        WELOG(QString::fromUtf8("重命名失败：%1"), errorText(ec));
        return false;
    }
    return true;
}

std::optional<QStringList> KivFileUtils::getDirSubDir(const QString& folder) {
    return listEntries(folder, EntryKind::Folders, false);
}

std::optional<QStringList> KivFileUtils::getDirSubFiles(const QString& folder) {
    return listEntries(folder, EntryKind::Files, false);
}

std::optional<QStringList> KivFileUtils::getDirSubDirFullName(const QString& folder) {
    return listEntries(folder, EntryKind::Folders, true);
}

std::optional<QStringList> KivFileUtils::getDirSubFilesFullName(const QString& folder) {
    return listEntries(folder, EntryKind::Files, true);
}

QStringList KivFileUtils::subPathOfDirrectory(const QString& folder) {
    // The folder is walked twice, once per kind, so a change between the walks can show in one
    // half only.
    QStringList out = getDirSubDirFullName(folder).value_or(QStringList());
    out += getDirSubFilesFullName(folder).value_or(QStringList());
    return out;
}

QByteArray KivFileUtils::readFileContent(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    // readAll gives back what it got before an error, so the error state decides whether the data
    // counts.
    if (file.error() != QFileDevice::NoError)
        return {};
    // An empty file may read as a null array. It is made empty but not null, so that isNull()
    // tells callers of a failure and nothing else.
    if (data.isNull())
        data = QByteArray("");
    return data;
}

bool KivFileUtils::saveToDirectory(const QString& path, const QByteArray& data) {
    // The data goes to a temporary file that takes the target's place only at commit. Until then,
    // and after a failure, an older file at the path stays whole. The parent folder must already
    // exist.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// ---- Files and assets ----

QString KivFileUtils::getFileName(const QString& path) {
    if (path.isEmpty())
        return {};
    if (isLocal(path)) {
        QString trimmed = path;
        // "/a/b//" is cut to "/a/b" and gives "b". The size test stops at the root, which is
        // returned as "/" because nothing follows its slash.
        while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
            trimmed.chop(1);
        const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
        return trimmed.size() == 1 ? trimmed : trimmed.mid(slash + 1);
    }
    return askLibrary<QString>(
        path, QStringLiteral("getFileName Error: %1"), QString(),
        [](const platform::AssetPtr& asset) { return asset->defaultRepresentation().filename(); });
}

bool KivFileUtils::fileExistsAtPath(const QString& path) {
    if (path.isEmpty())
        return false;
    if (isLocal(path))
        return somethingAt(path);
    return askLibrary<bool>(
        path, QStringLiteral("fileExistsAtPath Error: %1"), false,
        [](const platform::AssetPtr& asset) { return asset->defaultRepresentation().size() >= 1; });
}

// Zero can mean absent, empty, unreadable or no answer from the library; callers cannot tell these
// apart.
quint64 KivFileUtils::getFileSize(const QString& path) {
    if (path.isEmpty())
        return 0;
    if (isLocal(path)) {
        if (!somethingAt(path))
            return 0;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(toFs(path), ec);
        if (ec) {
            WELOG(QString::fromUtf8("计算文件大小失败：%1"), errorText(ec));
            return 0;
        }
        if (fs::is_regular_file(status)) {
            const auto size = fs::file_size(toFs(path), ec);
            if (ec) {
                WELOG(QString::fromUtf8("计算文件大小失败：%1"), errorText(ec));
                return 0;
            }
            return quint64(size);
        }
        // Links and folders end up here. QFileInfo follows a link to its target's size; for a
        // folder the figure is not the total of its contents, which getDirSize computes.
        return quint64(QFileInfo(path).size());
    }
    return askLibrary<quint64>(
        path, QStringLiteral("getFileSize Error: %1"), 0,
        [](const platform::AssetPtr& asset) { return asset->defaultRepresentation().size(); });
}

QByteArray KivFileUtils::getFileBlock(const QString& path, quint64 offset, quint64 blockSize) {
    if (path.isEmpty())
        return {};
    if (isLocal(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const quint64 size = quint64(file.size());
        // Must come before the subtraction below, which would wrap around for an offset past the
        // end. With 10 bytes, offset 8 and block size 4, want is min(4, 2) = 2.
        if (offset >= size || blockSize == 0)
            return QByteArray("");
        // Never more than the file holds, whatever block size is asked for.
        const quint64 want = std::min(blockSize, size - offset);
        if (!file.seek(qint64(offset))) {
            WELOG("getFileBlock seek failed: %1", file.errorString());
            return {};
        }
        QByteArray block(qsizetype(want), Qt::Uninitialized);
        const qint64 got = file.read(block.data(), qint64(want));
        if (got < 0) {
            WELOG("getFileBlock read failed: %1", file.errorString());
            return {};
        }
        // The file can shrink after its size was taken, so the uninitialized rest of the buffer is
        // cut off. A read of nothing still answers empty rather than null.
        block.truncate(qsizetype(got));
        return got == 0 ? QByteArray("") : block;
    }
    // offset and blockSize are captured by value because the callback may run after this call has
    // timed out and returned.
    return askLibrary<QByteArray>(
        path, QStringLiteral("getFileBlock Error: %1"), QByteArray(),
        [offset, blockSize](const platform::AssetPtr& asset) -> QByteArray {
            const platform::AssetRepresentation& rep = asset->defaultRepresentation();
            if (offset >= rep.size() || blockSize == 0)
                return {};
            const quint64 want = std::min(blockSize, rep.size() - offset);
            QByteArray buffer(qsizetype(want), Qt::Uninitialized);
            QString error;
            const qint64 got = rep.getBytes(buffer.data(), offset, want, &error);
            if (got < 0) {
                WeLog::writeSystemLog(QStringLiteral("getFileBlock Error reading asset:") + error);
                return {};
            }
            if (got == 0)
                return {};
            buffer.truncate(qsizetype(got));
            return buffer;
        });
}

// Follows links, so a link answers with its target's time and a broken one with an invalid time.
QDateTime KivFileUtils::getCreationDate(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    const QDateTime born = info.birthTime();
    // Some file systems keep no creation time; the last change stands in for it.
    return born.isValid() ? born : info.lastModified();
}

quint64 KivFileUtils::getDirSize(const QString& folder) {
    quint64 total = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Only the entry's own name is tested, not the folders above it. Hidden folders are walked
        // too, so the file ".x/a" is counted.
        if (info.fileName().startsWith(QLatin1Char('.')))
            continue;
        // Skipping links keeps a target inside the tree from being counted twice and one outside
        // it from being counted at all.
        if (info.isSymLink() || info.isDir())
            continue;
        // A negative size would turn into a huge number when converted to unsigned.
        total += quint64(std::max<qint64>(0, info.size()));
    }
    return total;
}

platform::AssetsGroupPtr KivFileUtils::findAlbum(const QString& name) {
    // Waiting on the library's own thread would block the very thread that has to answer.
    if (name.isEmpty() || platform::PhotoLibrary::isLibraryThread())
        return nullptr;
    struct Pending {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        platform::AssetsGroupPtr group;
    };
    auto pending = std::make_shared<Pending>();
    // The first answer wins. A closing null group or a late error after a match cannot overwrite
    // the album already found.
    auto finish = [pending](const platform::AssetsGroupPtr& group) {
        std::lock_guard lock(pending->mutex);
        if (pending->done)
            return;
        pending->group = group;
        pending->done = true;
        pending->answered.notify_all();
    };
    platform::PhotoLibrary().enumerateGroups(
        platform::GroupType::All,
        [finish, name](const platform::AssetsGroupPtr& group, bool* stop) {
            // A null group marks the end of the enumeration; without an earlier match it means
            // that no album has the name.
            if (!group) {
                finish(nullptr);
            } else if (group->name() == name) {
                finish(group);
                *stop = true;
            }
        },
        [finish](const QString& error) {
            WELOG("findAlbum Error: %1", error);
            finish(nullptr);
        });
    std::unique_lock lock(pending->mutex);
    if (!pending->answered.wait_for(lock, std::chrono::milliseconds(assetAnswerTimeoutMs()),
                                    [&pending] { return pending->done; }))
        return nullptr;
    return pending->group;
}

quint64 KivFileUtils::getAlbumSize(const platform::AssetsGroupPtr& album) {
    if (!album)
        return 0;
    // The URLs are gathered first and measured afterwards, because getFileSize waits for the
    // library and would answer 0 if the enumeration callback ran on the library's thread.
    QStringList urls;
    album->enumerateAssets([&urls](const platform::AssetPtr& asset, int, bool*) {
        urls.append(asset->defaultRepresentation().url().toString());
    });
    quint64 total = 0;
    // Each asset is a separate request with its own timeout, so a large album can block the caller
    // for long. An asset that gives no answer adds 0.
    for (const QString& url : urls)
        total += getFileSize(url);
    return total;
}
