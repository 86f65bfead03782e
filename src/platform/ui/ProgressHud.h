#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// A progress overlay laid over a target view: it covers the target's bounds
// and holds a rounded, translucent black box at its centre with a spinner
// and/or a text. Used for "busy" overlays (which take every touch on the
// target while shown) and text-only toasts (which let touches through).
//
// Appearing and hiding animate (kFadeSeconds, through Timing): Fade, or Zoom
// (grows into place from 1.5 times its size, shrinks to half when hiding).
// hide() can be delayed; wasHidden is emitted once hidden, and a HUD set to
// removeFromSuperViewOnHide then deletes itself.

namespace platform {

class ActivityIndicator;
class Label;

class ProgressHud : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Indeterminate, Text };
    enum class Animation { Fade, Zoom };
    static constexpr double kFadeSeconds = 0.3;

    // Covers target (its bounds) and adds itself on top of it, hidden.
    explicit ProgressHud(QWidget* target);

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    void setLabelText(const QString& text);
    QString labelText() const;
    void setMargin(double margin);
    // Moves the box's centre from the target's centre (negative: upwards).
    void setYOffset(double offset);
    void setAnimation(Animation animation) { m_animation = animation; }
    void setBoxOpacity(double opacity);
    // A colour for the box in place of the translucent black (its own alpha
    // counts; the box opacity no longer does).
    void setBoxColor(const QColor& color);
    QColor boxColor() const { return m_boxColor; }
    void setCornerRadius(double radius);
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }
    // Off: touches pass through to the target (toasts).
    void setTakesTouches(bool takes);

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterSeconds);
    bool isShowing() const { return m_showing; }
    // The box in the HUD's coordinates (tests, layout checks).
    QRectF boxRect() const;
    // The box as drawn now: boxRect() at the scale of the zoom under way.
    QRectF shownBoxRect() const;

signals:
    void wasHidden();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutBox();
    // One step of showing or hiding: the zoom (box and content alike) and the fade.
    void applyStep(double scale, double fade);
    void finishHide();

    QPointer<QWidget> m_target;
    ActivityIndicator* m_spinner = nullptr;
    Label* m_label = nullptr;
    Mode m_mode = Mode::Indeterminate;
    Animation m_animation = Animation::Fade;
    double m_margin = 20.0;
    double m_yOffset = 0.0;
    double m_opacity = 0.8;
    QColor m_boxColor;
    double m_radius = 10.0;
    double m_scale = 1.0;
    double m_fade = 0.0;
    bool m_showing = false;
    bool m_removeOnHide = false;
    int m_hideGeneration = 0;
};

} // namespace platform
