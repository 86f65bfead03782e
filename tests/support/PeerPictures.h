#pragma once

// Pictures as a peer sends them (logos, portraits, the captcha), made at test
// time in any size, so that tests reach the caps on what the app takes in.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace vuztest {

inline QByteArray pngBytes(int width, int height, const QColor& color = Qt::red) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace vuztest
