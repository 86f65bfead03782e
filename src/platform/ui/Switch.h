#pragma once

#include <QWidget>

// An on/off switch, 51 x 31 points. valueChanged fires only when the user
// flips it (a tap, or a drag of the knob), never for setOn.

namespace platform {

class Switch : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidth = 51.0;
    static constexpr double kHeight = 31.0;
    static constexpr double kToggleSeconds = 0.2;

    explicit Switch(QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    void setOnTintColor(const QColor& color);
    void setTintColor(const QColor& color);
    void setThumbTintColor(const QColor& color);

signals:
    void valueChanged(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void moveKnob(double to, bool animated);

    bool m_on = false;
    double m_knob = 0.0; // 0 off .. 1 on
    bool m_pressed = false;
    bool m_dragged = false;
    double m_pressX = 0;
    QColor m_onTint;
    QColor m_tint;
    QColor m_thumb = Qt::white;
};

} // namespace platform
