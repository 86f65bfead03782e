#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform {
class ActivityIndicator;
}

// The rounded box laid over a view while something runs, or for a short
// message. It covers the target's bounds with a clear background; the box
// (black at 80 % opacity, corner radius 10) sits at the target's centre,
// moved by the vertical offset. The progress form holds a spinner and an
// optional bold 16-point white label and takes every touch that lands on the
// covered area; the text form (a toast) holds the label only and lets touches
// through.
class ProgressHudView : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Progress, Text };
    enum class Animation { Fade, Zoom };

    static constexpr double kAnimationSeconds = 0.3;
    static constexpr double kBoxOpacity = 0.8;
    static constexpr double kCornerRadius = 10.0;
    static constexpr double kProgressMargin = 20.0;
    static constexpr double kTextMargin = 10.0;
    static constexpr double kLabelFontSize = 16.0;
    static constexpr double kSpinnerLabelGap = 4.0;
    // A zoom grows the box in from this scale and shrinks it out to the other.
    static constexpr double kZoomInFromScale = 1.5;
    static constexpr double kZoomOutToScale = 0.5;

    // Made over target (as its top subview), hidden until appear().
    ProgressHudView(QWidget* target, Mode mode);

    void setLabelText(const QString& text);
    QString labelText() const { return m_text; }
    void setMargin(double margin);
    double margin() const { return m_margin; }
    // Moves the box's centre from the target's centre (negative: upwards).
    void setYOffset(double offset);
    double yOffset() const { return m_yOffset; }
    void setAnimation(Animation animation) { m_animation = animation; }

    // Fades (or zooms) in; a running disappear stops and its report never comes.
    void appear(bool animated);
    // Fades (or zooms) out, then reports through the hidden callback.
    void disappear(bool animated);
    // Disappears after the delay (nominal milliseconds, through Timing).
    void disappearAfter(bool animated, int delayMs);
    // Called once a disappear has run to its end (not when appear cut it short).
    void setHiddenCallback(std::function<void(ProgressHudView*)> callback) {
        m_onHidden = std::move(callback);
    }

    bool isShowing() const { return m_showing; }
    // The box in the view's coordinates (at rest, scale 1).
    QRectF boxFrame() const;
    Mode mode() const { return m_mode; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void layoutBox();
    void applyProgress(double visible, double scale);
    QSizeF labelSize() const;

    Mode m_mode;
    Animation m_animation = Animation::Fade;
    QString m_text;
    double m_margin = kProgressMargin;
    double m_yOffset = 0.0;
    double m_scale = 1.0;
    bool m_showing = false;
    QRectF m_box;
    platform::ActivityIndicator* m_spinner = nullptr;
    std::function<void(ProgressHudView*)> m_onHidden;
};
