#pragma once

#include <QPixmap>
#include <QWidget>

// A view that shows one picture. Like the phone's image views it takes no
// touches: they reach whatever lies beneath.
class ImageView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, ScaleAspectFit };

    explicit ImageView(QWidget* parent = nullptr);
    ImageView(const QPixmap& image, QWidget* parent = nullptr);

    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image);

    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_image;
    ContentMode m_mode = ContentMode::ScaleToFill;
};
