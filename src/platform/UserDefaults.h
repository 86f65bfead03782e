#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace platform {

// The user-defaults store: a key-value map kept in one file under the app's
// home. Safe for concurrent use; every change is written through to the file at
// once (atomically replaced), so the state survives a crash or restart.
// Writing operations answer whether that flush succeeded.
class UserDefaults {
public:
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

private:
    bool flushLocked();
    void load();

    const QString m_path;
    mutable QMutex m_mutex;
    QVariantMap m_values;
};

} // namespace platform
