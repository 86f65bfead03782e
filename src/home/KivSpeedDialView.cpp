/*
 * Keeps the arc's path, width, colour and caps in one ShapeLayer, which the setters write and a
 * child widget reads when it paints. Each setter changes the layer and then asks the child to
 * repaint; nothing is drawn until there is both a path and a positive width.
 */
#include "home/KivSpeedDialView.h"

#include <QPainter>

namespace {

// Strokes its dial's arc; lets every touch through.
class ArcStroke : public QWidget {
public:
    ArcStroke(const KivSpeedDialView::ShapeLayer& layer, QWidget* parent)
        : QWidget(parent)
        , m_layer(layer) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_layer.path.isEmpty() || m_layer.lineWidth <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(m_layer.strokeColor, m_layer.lineWidth);
        pen.setCapStyle(m_layer.roundCaps ? Qt::RoundCap : Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(m_layer.path);
    }

private:
    // A reference to the dial's own layer, so a setter's change reaches the next paint without
    // being handed over.
    const KivSpeedDialView::ShapeLayer& m_layer;
};

} // namespace

KivSpeedDialView::KivSpeedDialView(QWidget* parent)
    : View(parent) {
    m_arc = new ArcStroke(m_layer, this);
    platform::setFrame(m_arc, platform::bounds(this));
}

void KivSpeedDialView::setLineWidth(double width) {
    m_layer.lineWidth = width;
    m_arc->update();
}

void KivSpeedDialView::setStrokeColor(const QColor& color) {
    m_layer.strokeColor = color;
    m_arc->update();
}

void KivSpeedDialView::setPath(const QPainterPath& path) {
    m_layer.path = path;
    m_arc->update();
}

// The path is given in the dial's coordinates, so the child must cover the dial exactly; another
// frame would shift or clip the arc.
void KivSpeedDialView::layoutSubviews() {
    platform::setFrame(m_arc, platform::bounds(this));
}
