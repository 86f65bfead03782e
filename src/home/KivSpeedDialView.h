#pragma once

#include "platform/ui/View.h"

#include <QPainterPath>

// The speed test's dial container: the rings, the scale and the needle are
// its subviews; it strokes the speed arc above the rings and below the needle.
class KivSpeedDialView : public platform::View {
    Q_OBJECT
public:
    // What strokes the arc: no path until the first speed is set.
    struct ShapeLayer {
        QPainterPath path;
        double lineWidth = 0;
        QColor strokeColor;
        bool roundCaps = true;
    };

    explicit KivSpeedDialView(QWidget* parent = nullptr);

    const ShapeLayer& progressLayer() const { return m_layer; }
    void setLineWidth(double width);
    void setStrokeColor(const QColor& color);
    void setPath(const QPainterPath& path);
    // The view that strokes the arc; the dial's owner stacks it among the
    // other subviews.
    QWidget* arcWidget() const { return m_arc; }

protected:
    void layoutSubviews() override;

private:
    ShapeLayer m_layer;
    QWidget* m_arc = nullptr;
};
