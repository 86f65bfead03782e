#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace platform {

// The user-defaults store: a key-value map kept in one file under the app's
// home. Safe for concurrent use; every change is written through to the file at
// once (atomically replaced), so the state survives a crash or restart.
// Writing operations answer whether that flush succeeded.
//
// Values are plain data only (see PlainData): a value of any other type is
// refused and changes nothing. A file that cannot be read is moved aside to
// "<file>.damaged-<time>" and the store starts empty; the older file format
// is read once and rewritten in the current one.
class UserDefaults {
public:
    // Largest settings file read or written.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    explicit UserDefaults(const QString& filePath);

    // The store of the app's home (VUZ_HOME), made on first use.
    static UserDefaults& standard();

    // Invalid QVariant when the key is absent.
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    // An invalid (or null-typed) value removes the key.
    bool setValue(const QString& key, const QVariant& v);
    bool remove(const QString& key);
    // Stores every entry (invalid values remove their key) with one flush.
    bool setValues(const QVariantMap& values);
    // Removes every key.
    bool clear();
    // Writes the current map to the file.
    bool synchronize();

    QString filePath() const { return m_path; }

    // The settings held by the bytes of a settings file, in either format;
    // nothing when they are not a readable settings file. Pure: touches no
    // file and no store.
    static std::optional<QVariantMap> decodeSettings(const QByteArray& bytes);
    // The file bytes for the settings; null when a value is not plain data or
    // the result would pass kMaxFileBytes.
    static QByteArray encodeSettings(const QVariantMap& values);

private:
    bool flushLocked();
    bool writeLocked(const QByteArray& bytes);
    // Replaces the map when it can be stored at all, then flushes.
    bool storeLocked(QVariantMap next);
    void load();
    void setAside(const QString& why);

    const QString m_path;
    mutable QMutex m_mutex;
    QVariantMap m_values;
    // What this store last read from or wrote to the file: a change that
    // changes nothing is not written again (each write replaces the file and
    // waits for the disk, several times on the way to the first frame).
    QByteArray m_onDisk;
};

} // namespace platform
