/*
 * Keeps a map of settings in memory and tries to write each change through to one file. The
 * constructor loads that file through decode(), which checks an 8-byte header and then reads
 * either body format; changes go out through encodeSettings(), writeLocked() and QSaveFile.
 * m_mutex guards m_values and m_onDisk: the calls that touch the map take it, and the helpers
 * ending in Locked expect it to be held. m_onDisk has the bytes last known to be in the file, so
 * an unchanged map costs no write.
 */
#include "platform/data/UserDefaults.h"

#include "platform/data/AppPaths.h"
#include "platform/data/FileAside.h"
#include "platform/data/PlainData.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>
#include <QtEndian>
#include <algorithm>

namespace platform {

namespace {
constexpr quint32 kMagic = 0x565a4446; // "VZDF"
// 1: a QDataStream of a QVariantMap (older builds); 2: a CBOR map.
constexpr quint32 kStreamFormat = 1;
constexpr quint32 kCborFormat = 2;
constexpr int kHeaderBytes = 8;

// A null QString inside a QVariant is still valid, so it counts as a value to store, not as a
// removal.
bool isRemoval(const QVariant& v) {
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}

PlainData::Limits settingsLimits() {
    PlainData::Limits limits;
    limits.maxBytes = UserDefaults::kMaxFileBytes;
    return limits;
}

struct Decoded {
    QVariantMap values;
    bool olderFormat = false;
};

std::optional<Decoded> decode(const QByteArray& bytes) {
    // Must come before the header is read: the magic sits at byte 0 and the format at byte 4, both
    // big-endian, so fewer than 8 bytes would be read past their end.
    if (bytes.size() < kHeaderBytes || bytes.size() > UserDefaults::kMaxFileBytes)
        return std::nullopt;
    const auto* header = reinterpret_cast<const uchar*>(bytes.constData());
    if (qFromBigEndian<quint32>(header) != kMagic)
        return std::nullopt;
    const quint32 format = qFromBigEndian<quint32>(header + 4);
    const QByteArray body = bytes.sliced(kHeaderBytes);
    if (format == kCborFormat) {
        const auto value = PlainData::fromCbor(body, settingsLimits());
        if (!value || value->metaType().id() != QMetaType::QVariantMap)
            return std::nullopt;
        return Decoded{value->toMap(), false};
    }
    if (format == kStreamFormat) {
        QDataStream in(body);
        in.setVersion(QDataStream::Qt_6_4);
        auto values = PlainData::readStreamVariantMap(in, settingsLimits());
        // fromCbor() refuses trailing bytes itself; the stream reader stops after one map, so what
        // is left over has to be checked here.
        if (!values || in.status() != QDataStream::Ok || !in.atEnd())
            return std::nullopt;
        return Decoded{std::move(*values), true};
    }
    return std::nullopt;
}
} // namespace

UserDefaults::UserDefaults(const QString& filePath)
    : m_path(filePath) {
    load();
}

// The path is taken at the first call and then kept, so the app's home must be settled before it.
UserDefaults& UserDefaults::standard() {
    static UserDefaults store(AppPaths::preferences() + QStringLiteral("/defaults.dat"));
    return store;
}

std::optional<QVariantMap> UserDefaults::decodeSettings(const QByteArray& bytes) {
    auto decoded = decode(bytes);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded->values);
}

QByteArray UserDefaults::encodeSettings(const QVariantMap& values) {
    const QByteArray body = PlainData::toCbor(QVariant(values));
    // The header counts towards the limit, as it does in decode(): the body may have 16,777,208
    // bytes, 8 fewer than kMaxFileBytes.
    if (body.isNull() || body.size() + kHeaderBytes > kMaxFileBytes)
        return QByteArray();
    QByteArray out(kHeaderBytes, Qt::Uninitialized);
    auto* header = reinterpret_cast<uchar*>(out.data());
    qToBigEndian<quint32>(kMagic, header);
    qToBigEndian<quint32>(kCborFormat, header + 4);
    return out + body;
}

// Runs from the constructor, before another thread can hold the object, so it calls flushLocked()
// without the mutex.
void UserDefaults::load() {
    QFile file(m_path);
    if (!file.exists()) {
        // No file holds no settings: clearing what is not there (the start
        // does, on a new phone) writes nothing.
        m_onDisk = encodeSettings(QVariantMap());
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        setAside(QStringLiteral("it cannot be opened"));
        return;
    }
    // One byte past the limit tells an oversized file without reading it all;
    // one past the file's own size keeps a small file from costing the limit
    // and still sees a file that grew meanwhile.
    const QByteArray bytes = file.read(std::min<qint64>(file.size(), kMaxFileBytes) + 1);
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    auto decoded = readFailed ? std::nullopt : decode(bytes);
    if (!decoded) {
        setAside(readFailed ? QStringLiteral("it cannot be read")
                            : QStringLiteral("it is not a settings file this app can read"));
        return;
    }
    m_values = std::move(decoded->values);
    // For an older file m_onDisk stays empty, so the flush below finds a difference and really
    // writes the new format.
    if (!decoded->olderFormat)
        m_onDisk = bytes;
    if (decoded->olderFormat) {
        const bool converted = flushLocked();
        qWarning("UserDefaults: %s was in the older format; %s", qPrintable(m_path),
                 converted ? "rewritten in the current one" : "rewriting it failed");
    }
}

void UserDefaults::setAside(const QString& why) {
    const QString target = setFileAside(m_path);
    if (!target.isNull()) {
        qWarning("UserDefaults: %s was moved to %s because %s; starting with empty settings",
                 qPrintable(m_path), qPrintable(target), qPrintable(why));
    } else {
        qWarning("UserDefaults: %s cannot be moved aside (%s); starting with empty settings, "
                 "the next write replaces it",
                 qPrintable(m_path), qPrintable(why));
    }
}

bool UserDefaults::flushLocked() {
    return writeLocked(encodeSettings(m_values));
}

bool UserDefaults::writeLocked(const QByteArray& bytes) {
    if (bytes.isNull())
        return false;
    if (bytes == m_onDisk)
        return true;
    // Forgotten until the commit succeeds: after a failed write no encoding matches the empty
    // array, so the next flush tries again even with the same map.
    m_onDisk.clear();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Narrowed before the content goes in, so that other accounts do not get to read the settings
    // in the meantime.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    m_onDisk = bytes;
    return true;
}

bool UserDefaults::storeLocked(QVariantMap next) {
    // A value that could not be written back would fail every later flush.
    const QByteArray bytes = encodeSettings(next);
    if (bytes.isNull()) {
        qWarning("UserDefaults: refused a change to %s: a value is not plain data or the "
                 "settings would pass %lld bytes",
                 qPrintable(m_path), kMaxFileBytes);
        return false;
    }
    // The map changes before the file does: if the write fails the answer is false, yet value()
    // returns the new entry and a later flush writes it.
    m_values = std::move(next);
    return writeLocked(bytes);
}

QVariant UserDefaults::value(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

bool UserDefaults::contains(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QStringList UserDefaults::keys() const {
    QMutexLocker lock(&m_mutex);
    return m_values.keys();
}

bool UserDefaults::setValue(const QString& key, const QVariant& v) {
    QMutexLocker lock(&m_mutex);
    QVariantMap next = m_values;
    if (isRemoval(v))
        next.remove(key);
    else
        next.insert(key, v);
    return storeLocked(std::move(next));
}

// Edits the map in place: taking an entry out cannot make it unstorable, so the check in
// storeLocked() is not needed.
bool UserDefaults::remove(const QString& key) {
    QMutexLocker lock(&m_mutex);
    m_values.remove(key);
    return flushLocked();
}

// All or nothing: if one of three values is not plain data, storeLocked() refuses the whole copy
// and the other two are not stored either.
bool UserDefaults::setValues(const QVariantMap& values) {
    QMutexLocker lock(&m_mutex);
    QVariantMap next = m_values;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (isRemoval(it.value()))
            next.remove(it.key());
        else
            next.insert(it.key(), it.value());
    }
    return storeLocked(std::move(next));
}

bool UserDefaults::clear() {
    QMutexLocker lock(&m_mutex);
    m_values.clear();
    return flushLocked();
}

// Serves as a retry after a failed write; when the bytes equal m_onDisk it answers true without
// touching the file.
bool UserDefaults::synchronize() {
    QMutexLocker lock(&m_mutex);
    return flushLocked();
}

} // namespace platform
