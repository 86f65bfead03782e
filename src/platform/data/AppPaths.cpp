#include "platform/data/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {
QString ensured(const QString& path) {
    QDir().mkpath(path);
    return path;
}
} // namespace

QString AppPaths::home() {
    const QString env = qEnvironmentVariable("VUZ_HOME");
    if (!env.isEmpty())
        return ensured(QDir::cleanPath(env));
    // Not AppDataLocation: that depends on the application and organisation names
    // being set before the first call, which would move the home around.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return ensured(QDir::cleanPath(base + QStringLiteral("/VuzAvuruz")));
}

QString AppPaths::documents() {
    return ensured(home() + QStringLiteral("/Documents"));
}

QString AppPaths::caches() {
    return ensured(home() + QStringLiteral("/Library/Caches"));
}

QString AppPaths::preferences() {
    return ensured(home() + QStringLiteral("/Library/Preferences"));
}

} // namespace platform
