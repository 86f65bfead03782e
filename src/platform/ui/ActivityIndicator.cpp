/*
 * Draws twelve spokes around the centre and turns them by moving the brightest one step at a time.
 * An endless animation supplies the step, which is stored in m_step and read by paintEvent();
 * starting and stopping also control visibility.
 */
#include "platform/ui/ActivityIndicator.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace platform {

namespace {
// One turn of the spokes; a cosmetic loop on Qt's animation clock.
constexpr int kTurnMs = 1000;
} // namespace

ActivityIndicator::ActivityIndicator(Style style, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin = new QVariantAnimation(this);
    m_spin->setStartValue(0);
    m_spin->setEndValue(12);
    m_spin->setDuration(kTurnMs);
    m_spin->setLoopCount(-1);
    // The animation yields whole numbers from 0 to 12, and the remainder maps 12 back to 0.
    // Repainting only on a changed step avoids a redraw at every animation tick.
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const int step = v.toInt() % 12;
        if (step != m_step) {
            m_step = step;
            update();
        }
    });
    setStyle(style);
    hide();
}

// Replaces the colour as well as the size, so a custom setColor() has to come after it.
void ActivityIndicator::setStyle(Style style) {
    m_style = style;
    m_color = style == Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
    const int side = style == Style::WhiteLarge ? 37 : 20;
    resize(side, side);
    update();
}

void ActivityIndicator::setColor(const QColor& color) {
    m_color = color;
    update();
}

void ActivityIndicator::startAnimating() {
    m_animating = true;
    show();
    m_spin->start();
}

void ActivityIndicator::stopAnimating() {
    m_animating = false;
    m_spin->stop();
    if (m_hidesWhenStopped)
        hide();
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    // Passing false does not bring back an indicator that is already hidden.
    if (hides && !m_animating)
        hide();
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const double outer = side / 2;
    const double inner = outer * 0.45;
    const double thickness = std::max(2.0, side / 12);
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < 12; ++i) {
        // Steps since this spoke was the brightest. With m_step 3, spoke 3 has age 0 and full
        // alpha, spoke 2 has age 1 and about 0.92, and spoke 4 has age 11, whose 0.08 is raised to
        // 0.25.
        const int age = (m_step - i + 12) % 12;
        QColor c = m_color;
        c.setAlphaF(float(std::max(0.25, 1.0 - age / 12.0)));
        p.setPen(QPen(c, thickness, Qt::SolidLine, Qt::RoundCap));
        // Subtracting 90 degrees puts spoke 0 at the top; as y grows downwards, higher indexes go
        // clockwise.
        const double angle = (i * 30.0 - 90.0) * M_PI / 180.0;
        // The outer end is pulled in by half the pen width so that the round cap stays inside the
        // widget.
        p.drawLine(QPointF(std::cos(angle) * inner, std::sin(angle) * inner),
                   QPointF(std::cos(angle) * (outer - thickness / 2),
                           std::sin(angle) * (outer - thickness / 2)));
    }
}

} // namespace platform
