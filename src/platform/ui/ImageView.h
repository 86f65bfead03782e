#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// Shows a picture in its frame, scaled by a content mode. Takes no touches
// unless told otherwise (setUserInteractionEnabled).

namespace platform {

class ImageView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const QImage& image, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    QImage image() const { return m_image; }
    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return m_mode; }
    // Resizes the view to the picture's size in points.
    void sizeToFit();
    // Turns the drawn picture about the view's centre, in degrees clockwise
    // on screen (the view's frame stays as it is).
    void setRotation(double degrees);
    double rotation() const { return m_rotation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QPixmap m_pixmap;
    ContentMode m_mode = ContentMode::ScaleToFill;
    double m_rotation = 0.0;
};

} // namespace platform
