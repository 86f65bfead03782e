#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

namespace platform {
class GestureRecognizer;
}

// An on/off control drawn as a capsule with a round knob, with a text on each
// side: the on side shows onText on the on colour, the off side offText on the
// off colour, and the knob covers the end without text. A tap flips it at once,
// a drag of any length flips it with a short slide; both send valueChanged().
// Its parts (capsule, sides, knob, labels) are drawn; their frames are kept in
// the capsule's coordinates. The switch is never taller than 31 points.
class KivSwitch : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxHeight = 31.0;
    static constexpr double kKnobSide = 28.0;
    static constexpr double kKnobStretch = 6.0;
    static constexpr double kLabelHeight = 20.0;
    static constexpr double kSlideSeconds = 0.25;

    explicit KivSwitch(const QRectF& frame, QWidget* parent = nullptr);

    static QRectF roundRect(const QRectF& rect);
    // Sets the frame with its height limited.
    void setFrame(const QRectF& frame);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    void setOn(bool on, bool animated, bool isNotice);

    QColor onTintColor() const { return m_onTintColor; }
    void setOnTintColor(const QColor& color);
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor& color);
    QColor thumbTintColor() const { return m_thumbTintColor; }
    void setThumbTintColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QFont textFont() const { return m_textFont; }
    void setTextFont(const QFont& font);
    QString onText() const { return m_onText; }
    void setOnText(const QString& text);
    QString offText() const { return m_offText; }
    void setOffText(const QString& text);

    QRectF containerFrame() const { return m_containerFrame; }
    QRectF onContentFrame() const { return m_onContentFrame; }
    QRectF offContentFrame() const { return m_offContentFrame; }
    QRectF knobFrame() const { return m_knobFrame; }
    QRectF onLabelFrame() const { return m_onLabelFrame; }
    QRectF offLabelFrame() const { return m_offLabelFrame; }

    void handleTapTapGestureRecognizerEvent(platform::GestureRecognizer* recognizer);
    void handlePanGestureRecognizerEvent(platform::GestureRecognizer* recognizer);

signals:
    void valueChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void commonInit();
    void layoutSubviews();
    double knobMargin() const;
    // Sides at rest for a state.
    void placeSides(bool on);
    QRectF knobRestFrame(bool on) const;
    void slideKnob(const QRectF& to, std::function<void(bool)> done = {});

    bool m_on = false;
    QColor m_onTintColor;
    QColor m_tintColor;
    QColor m_thumbTintColor;
    QColor m_textColor;
    QFont m_textFont;
    QString m_onText;
    QString m_offText;

    QRectF m_containerFrame;
    QRectF m_onContentFrame;
    QRectF m_offContentFrame;
    QRectF m_knobFrame;
    QRectF m_onLabelFrame;
    QRectF m_offLabelFrame;
};
