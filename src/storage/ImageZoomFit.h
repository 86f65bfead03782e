#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

// The maths of a zoomable picture page: how big a picture is shown, where it
// sits, where a double tap zooms to and which pictures are not fetched.
class ImageZoomFit {
public:
    ImageZoomFit() = delete;

    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 5.0;
    // Away from home a picture larger than this is not fetched.
    static constexpr qint64 kRemoteLimitBytes = 2097152;
    // The limit as the refusal names it, in megabytes.
    static constexpr int kRemoteLimitShown = 2;

    // The picture fitted into the page without ever being enlarged: by the
    // width first, then by the height when still too tall. Nothing for a
    // picture without area.
    static QSizeF fitSize(const QSizeF& picture, const QSizeF& page);
    // The top-left of content of that size centred in the free area; it
    // never moves past the top-left edge.
    static QPointF centredOrigin(const QSizeF& freeArea, const QSizeF& content);
    // Zooms in fully unless already there, else back out.
    static double doubleTapZoom(double zoom, double minZoom = kMinZoom, double maxZoom = kMaxZoom);
    // Whether a picture of that listed size is refused (only away from home).
    static bool isRefused(bool remote, const QString& sizeText);
};
