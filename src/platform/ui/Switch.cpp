/*
 * Draws an on/off switch and turns mouse input into value changes. m_on is the settled value,
 * while m_knob is the drawn position, which runs ahead of m_on during a drag and behind it during
 * an animation. Press, move and release share m_pressed and m_dragged, and the gesture ends in
 * setOn, which brings the knob back in line with m_on.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Theme.h"
#include "platform/ui/View.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

Switch::Switch(QWidget* parent)
    : QWidget(parent)
    , m_onTint(theme::switchOnColor())
    , m_tint(QColor(229, 229, 234)) {
    markAsControl(this);
    setCursor(Qt::PointingHandCursor);
    resize(int(kWidth), int(kHeight));
}

void Switch::setOn(bool on, bool animated) {
    m_on = on;
    moveKnob(on ? 1.0 : 0.0, animated);
}

void Switch::setOnTintColor(const QColor& color) {
    m_onTint = color;
    update();
}

void Switch::setTintColor(const QColor& color) {
    m_tint = color;
    update();
}

void Switch::setThumbTintColor(const QColor& color) {
    m_thumb = color;
    update();
}

void Switch::moveKnob(double to, bool animated) {
    const double from = m_knob;
    animate(
        this, QStringLiteral("knob"), animated ? kToggleSeconds : 0.0,
        [this, from, to](double t) {
            m_knob = from + (to - from) * t;
            update();
        },
        {}, AnimationCurve::EaseOut);
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track =
        QRectF(0, 0, kWidth, kHeight).intersected(QRectF(rect())).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    QColor fill = m_onTint;
    // The tint's opacity is the knob position, so the colour fades in over the white track.
    fill.setAlphaF(float(m_knob));
    p.setPen(QPen(m_tint, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(track, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, radius, radius);
    const double d = track.height() - 3;
    // At full size d is 27 and the travel is 50 - 3 - 27 = 20, so x runs from 2 to 22.
    const double x = track.left() + 1.5 + (track.width() - 3 - d) * m_knob;
    const QRectF knob(x, track.top() + 1.5, d, d);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(knob.translated(0, 1));
    p.setBrush(m_pressed ? m_thumb.darker(104) : m_thumb);
    p.setPen(QPen(QColor(0, 0, 0, 25), 0.5));
    p.drawEllipse(knob);
    if (!isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawRoundedRect(track, radius, radius);
    }
}

void Switch::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragged = false;
    m_pressX = event->position().x();
    update();
}

void Switch::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed)
        return;
    const double dx = event->position().x() - m_pressX;
    // Up to 3 points still count as a tap; beyond that the press stays a drag, even if the pointer
    // comes back.
    if (std::abs(dx) > 3)
        m_dragged = true;
    if (m_dragged) {
        const double base = m_on ? 1.0 : 0.0;
        // Measured from the settled state: from off, a move of 12 over the 20 points of travel
        // gives 0.6.
        m_knob = std::clamp(base + dx / (kWidth - kHeight), 0.0, 1.0);
        update();
    }
}

void Switch::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    // A tap released outside changes nothing, but a drag counts wherever it ends.
    if (!m_dragged && !rect().contains(event->position().toPoint())) {
        update();
        return;
    }
    const bool newValue = m_dragged ? m_knob >= 0.5 : !m_on;
    const bool changed = newValue != m_on;
    // Called even without a change, so that a half-dragged knob glides back.
    setOn(newValue, true);
    if (changed)
        emit valueChanged(m_on);
}

bool Switch::event(QEvent* event) {
    if (event->type() == touchCancelEventType() && m_pressed) {
        m_pressed = false;
        setOn(m_on, true);
        return true;
    }
    return QWidget::event(event);
}

} // namespace platform
