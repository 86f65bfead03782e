/*
 * Keeps the shared screen size, finds and caches images, and stores exact frames beside the
 * whole-point geometry of widgets. setFrame() writes both forms of a frame, and frame() trusts the
 * exact one only while its rounding still equals the geometry.
 */
#include "shell/widgets/WidgetSupport.h"

#include <QFileInfo>
#include <QHash>
#include <QWidget>

namespace {
QSizeF& screenSizeRef() {
    static QSizeF size(320.0, 568.0);
    return size;
}

const char* const kFrameProperty = "vuzExactFrame";

// Each value is rounded on its own, not the edges: x 10.4 with width 20.4 gives 10 and 20, a right
// edge at 30 although the exact one is 30.8.
QRect wholePoints(const QRectF& frame) {
    return QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()),
                 qRound(frame.height()));
}

// Tries the built-in images first, then the folder from the environment if it is set. In each,
// "icon" is tried as "icon.png" and then as "icon"; a name that has a suffix is tried only as
// given.
QString findImageFile(const QString& name) {
    QStringList candidates{name};
    if (QFileInfo(name).suffix().isEmpty())
        candidates.prepend(name + ".png");
    QStringList folders{QStringLiteral(":/images/")};
    const QString resources = qEnvironmentVariable("VUZ_RESOURCES");
    if (!resources.isEmpty())
        folders << resources + "/images/";
    for (const QString& folder : folders) {
        for (const QString& candidate : candidates) {
            const QString path = folder + candidate;
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return {};
}
} // namespace

QSizeF WidgetSupport::mainScreenSize() {
    return screenSizeRef();
}

void WidgetSupport::setMainScreenSize(const QSizeF& size) {
    screenSizeRef() = size;
}

QFont WidgetSupport::systemFont(qreal size, bool bold) {
    QFont font;
    // Qt needs a pixel size above zero, so anything that rounds lower becomes 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setBold(bold);
    return font;
}

QPixmap WidgetSupport::imageNamed(const QString& name) {
    // A name can hold '/' or ".." only by mistake; such names never leave the images folder.
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.startsWith('.'))
        return {};
    static QHash<QString, QPixmap> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    const QString path = findImageFile(name);
    QPixmap pixmap;
    if (!path.isEmpty())
        pixmap.load(path);
    // Images are drawn at twice their size in points.
    if (!pixmap.isNull())
        pixmap.setDevicePixelRatio(2.0);
    // Misses are cached too, as null pixmaps, so a file added later is not found until the program
    // restarts. "icon" and "icon.png" get separate entries.
    cache.insert(name, pixmap);
    return pixmap;
}

void WidgetSupport::setFrame(QWidget* widget, const QRectF& frame) {
    if (!widget)
        return;
    widget->setProperty(kFrameProperty, frame);
    widget->setGeometry(wholePoints(frame));
}

QRectF WidgetSupport::frame(const QWidget* widget) {
    if (!widget)
        return {};
    const QVariant stored = widget->property(kFrameProperty);
    if (stored.isValid()) {
        const QRectF exact = stored.toRectF();
        if (wholePoints(exact) == widget->geometry())
            return exact;
    }
    return QRectF(widget->geometry());
}
