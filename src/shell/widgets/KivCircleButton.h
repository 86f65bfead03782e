#pragma once

#include "platform/ui/Button.h"

#include <QColor>
#include <QPointer>

// A button whose content is cut to the ellipse of its bounds (a circle when
// square), with a border in its border colour at alpha 0.7. Otherwise it
// behaves as a plain button. While pressed the ellipse darkens a little.
class KivCircleButton : public platform::Button {
    Q_OBJECT
public:
    // Shading that was meant for the top and bottom quarters; made, never drawn.
    struct GradientLayer {
        QRectF frame;
        QColor startColor;
        QColor endColor;
    };

    static constexpr double kFadeSeconds = 0.3;
    static constexpr float kBorderAlpha = 0.7f;

    // As from an interface file: no border colour, no border width, no highlight view.
    explicit KivCircleButton(QWidget* parent = nullptr);
    // Made in code: a white 3-point border, a highlight view and the two shadings.
    explicit KivCircleButton(const QRectF& frame, QWidget* parent = nullptr);

    void updateMaskToBounds(const QRectF& rect);
    void setBorderColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    double borderSize() const { return m_borderSize; }
    void setBorderSize(double size) { m_borderSize = size; }
    bool displayShading() const { return m_displayShading; }
    void setDisplayShading(bool on) { m_displayShading = on; }
    bool animateTap() const { return m_animateTap; }
    void setAnimateTap(bool on) { m_animateTap = on; }
    QWidget* highLightView() const { return m_highLightView; }
    GradientLayer gradientLayerTop() const { return m_gradientLayerTop; }
    GradientLayer gradientLayerBottom() const { return m_gradientLayerBottom; }

    using platform::Button::setImage;
    // The picture for the selected and highlighted states, and for the normal
    // state at once or after a 0.3 s fade.
    void setImage(const QImage& image, bool animated);

    void setTitleFont(const QFont& font);

    // What the layer shows after the last layout: the mask ellipse, the corner
    // radius and the border colour and width.
    QRectF maskRect() const { return m_maskRect; }
    double cornerRadius() const { return m_cornerRadius; }
    QColor layerBorderColor() const { return m_layerBorderColor; }
    double layerBorderWidth() const { return m_layerBorderWidth; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutSubviews();

    bool m_displayShading = false;
    bool m_animateTap = false;
    QPointer<QWidget> m_highLightView;
    GradientLayer m_gradientLayerTop;
    GradientLayer m_gradientLayerBottom;
    double m_borderSize = 0.0;
    QColor m_borderColor;
    QFont m_titleFont;

    QRectF m_maskRect;
    double m_cornerRadius = 0.0;
    QColor m_layerBorderColor;
    double m_layerBorderWidth = 0.0;
};
