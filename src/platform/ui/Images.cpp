#include "platform/ui/Images.h"

#include "platform/ui/Localized.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>

namespace platform {

namespace {
QImage load(const QString& path, double ratio) {
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (!image.isNull())
        image.setDevicePixelRatio(ratio);
    return image;
}

QImage find(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.')))
        return {};
    QString base = name;
    QStringList extensions;
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg") ||
        suffix == QLatin1String("jpeg") || suffix == QLatin1String("gif")) {
        base = name.left(name.size() - suffix.size() - 1);
        extensions << name.right(suffix.size());
    } else {
        extensions << QStringLiteral("png") << QStringLiteral("jpg");
    }
    for (const QString& ext : extensions) {
        const QString folder = QStringLiteral("images/");
        QImage image = load(resourcePath(folder + base + QStringLiteral("@2x.") + ext), 2.0);
        if (image.isNull())
            image = load(resourcePath(folder + base + QLatin1Char('.') + ext), 1.0);
        if (!image.isNull())
            return image;
    }
    return {};
}
} // namespace

QImage imageNamed(const QString& name) {
    static QMutex mutex;
    static QHash<QString, QImage> cache;
    {
        QMutexLocker lock(&mutex);
        auto it = cache.constFind(name);
        if (it != cache.constEnd())
            return *it;
    }
    QImage image = find(name);
    QMutexLocker lock(&mutex);
    cache.insert(name, image);
    return image;
}

} // namespace platform
