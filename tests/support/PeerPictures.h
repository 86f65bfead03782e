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

// A GIF of one pixel in a screen of the given size, its one frame of the
// given size (a frame larger than one pixel holds too little data for it):
// a header that announces the frame and decodes to the screen.
inline QByteArray gifBytes(quint16 screenWidth, quint16 screenHeight, quint16 frameWidth,
                           quint16 frameHeight) {
    QByteArray g("GIF89a");
    auto le16 = [&g](quint16 v) {
        g.append(char(v & 0xff));
        g.append(char(v >> 8));
    };
    le16(screenWidth);
    le16(screenHeight);
    g.append("\x80\x00\x00", 3);             // two colours, no background, no aspect
    g.append("\x00\x00\x00\xff\xff\xff", 6); // the colour table
    g.append(',');                           // the frame
    le16(0);
    le16(0);
    le16(frameWidth);
    le16(frameHeight);
    g.append('\0');
    g.append("\x02\x02\x44\x01\x00", 5); // its pixel
    g.append(';');
    return g;
}

} // namespace vuztest
