#include "platform/ui/Images.h"

#include "platform/ui/Localized.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>

namespace platform {

namespace {
QImage read(const QString& path, const QByteArray& format) {
    QImageReader reader(path, format);
    reader.setAutoTransform(true);
    // Told the format, the reader takes its own PNG decoder at once instead
    // of first asking every image plugin (and loading each with its
    // libraries) whether it reads the file.
    if (!format.isEmpty())
        reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage load(const QString& path, const QString& extension, double ratio) {
    // resourcePath gives an empty path for a file that is not there.
    if (path.isEmpty())
        return {};
    const bool png = extension.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    QImage image = read(path, png ? QByteArrayLiteral("png") : QByteArray());
    // A picture that is not what its name says still shows.
    if (image.isNull() && png)
        image = read(path, QByteArray());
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
        QImage image = load(resourcePath(folder + base + QStringLiteral("@2x.") + ext), ext, 2.0);
        if (image.isNull())
            image = load(resourcePath(folder + base + QLatin1Char('.') + ext), ext, 1.0);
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
