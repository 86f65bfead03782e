/*
 * Keeps a map in memory under one mutex and rewrites the whole file after each change. The
 * constructor loads the file once; later reads are answered from the map alone. Each writing call
 * holds the mutex across both the change and the flush, so files are written in the order of the
 * changes. When a flush fails, the change stays in memory and the next successful flush carries it
 * out.
 */
#include "platform/UserDefaults.h"

#include "platform/AppPaths.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>

namespace platform {

namespace {
constexpr quint32 kMagic = 0x565a4446; // "VZDF"
constexpr quint32 kFormat = 1;

// A null pointer value is valid to QVariant, so it needs its own test beside isValid().
bool isRemoval(const QVariant& v) {
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}
} // namespace

UserDefaults::UserDefaults(const QString& filePath)
    : m_path(filePath) {
    load();
}

UserDefaults& UserDefaults::standard() {
    static UserDefaults store(AppPaths::preferences() + QStringLiteral("/defaults.dat"));
    return store;
}

void UserDefaults::load() {
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("UserDefaults: cannot read %s", qPrintable(m_path));
        return;
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, format = 0;
    QVariantMap values;
    in >> magic >> format;
    // The map is read only behind a matching header, since other content would be taken for entry
    // counts and lengths.
    if (magic == kMagic && format == kFormat)
        in >> values;
    if (magic != kMagic || format != kFormat || in.status() != QDataStream::Ok) {
        qWarning("UserDefaults: %s is not a defaults file; starting empty", qPrintable(m_path));
        return;
    }
    // Assigned only after the status check, so a file cut short leaves no half-read map behind.
    m_values = values;
}

// The caller must hold m_mutex, which is not recursive; taking it here would deadlock.
bool UserDefaults::flushLocked() {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kFormat << m_values;
    if (out.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
    if (isRemoval(v))
        m_values.remove(key);
    else
        m_values.insert(key, v);
    return flushLocked();
}

bool UserDefaults::remove(const QString& key) {
    QMutexLocker lock(&m_mutex);
    m_values.remove(key);
    return flushLocked();
}

bool UserDefaults::setValues(const QVariantMap& values) {
    QMutexLocker lock(&m_mutex);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (isRemoval(it.value()))
            m_values.remove(it.key());
        else
            m_values.insert(it.key(), it.value());
    }
    return flushLocked();
}

bool UserDefaults::clear() {
    QMutexLocker lock(&m_mutex);
    m_values.clear();
    return flushLocked();
}

bool UserDefaults::synchronize() {
    QMutexLocker lock(&m_mutex);
    return flushLocked();
}

} // namespace platform
