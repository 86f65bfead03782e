/*
 * Renames a file to a dated name beside it, then its companions to match; only the main file's
 * rename decides the answer.
 */
#include "platform/data/FileAside.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace platform {

QString setFileAside(const QString& path, const QStringList& companionSuffixes) {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    // Tries the endings -2 to -99; if all are taken, the rename below fails, since QFile::rename()
    // does not overwrite.
    for (int n = 2; QFileInfo::exists(target) && n < 100; ++n)
        target = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(path, target))
        return QString();
    for (const QString& suffix : companionSuffixes) {
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, target + suffix);
    }
    return target;
}

} // namespace platform
