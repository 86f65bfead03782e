/*
 * Draws and drives an on/off switch without child widgets: the state is m_on, and the sides, knob
 * and labels are plain rectangles that paintEvent() reads. layoutSubviews() works them out from
 * the size, setOn() moves them for a new state, and slideKnob() changes the knob's frame step by
 * step during an animation. A tap and a finished drag both end in setOn(), the one place that
 * sends valueChanged().
 */
#include "shell/widgets/KivSwitch.h"

#include "platform/ui/Animation.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
const char* const kKnobAnimation = "knob";
} // namespace

KivSwitch::KivSwitch(const QRectF& frame, QWidget* parent)
    : QWidget(parent) {
    setMaximumHeight(int(kMaxHeight));
    platform::setFrame(this, roundRect(frame));
    commonInit();
}

QRectF KivSwitch::roundRect(const QRectF& rect) {
    QRectF limited = rect;
    if (limited.height() > kMaxHeight)
        limited.setHeight(kMaxHeight);
    return limited;
}

void KivSwitch::setFrame(const QRectF& frame) {
    platform::setFrame(this, roundRect(frame));
    // Qt holds back the resize event of a hidden widget until it is shown, so the frames are
    // worked out here at once.
    layoutSubviews();
}

void KivSwitch::commonInit() {
    m_on = false;
    m_onTintColor = QColor(130, 180, 90);
    m_tintColor = QColor::fromRgbF(0.75f, 0.75f, 0.75f);
    m_thumbTintColor = Qt::white;
    m_textColor = Qt::white;
    m_textFont = platform::systemFont(10);

    const QRectF bounds = platform::bounds(this);
    m_containerFrame = bounds;
    m_onContentFrame = bounds;
    m_offContentFrame = bounds;
    m_knobFrame = QRectF(0, 0, kKnobSide, kKnobSide);
    setAttribute(Qt::WA_TranslucentBackground);
    platform::markAsControl(this);

    new platform::TapGestureRecognizer(
        this, [this](platform::GestureRecognizer* r) { handleTapTapGestureRecognizerEvent(r); });
    new platform::PanGestureRecognizer(
        this, [this](platform::GestureRecognizer* r) { handlePanGestureRecognizerEvent(r); });
    layoutSubviews();
}

// The gap above and below the knob, used at its sides as well. At 60 by 31 it is 1.5, so the knob
// rests at x 1.5 when off and at 60 - 1.5 - 28 = 30.5 when on.
double KivSwitch::knobMargin() const {
    return (platform::frame(this).height() - kKnobSide) / 2;
}

QRectF KivSwitch::knobRestFrame(bool on) const {
    const double m = knobMargin();
    if (on)
        return QRectF(m_containerFrame.width() - m - kKnobSide, m, kKnobSide, kKnobSide);
    return QRectF(m, m, kKnobSide, kKnobSide);
}

// The shown side fills the capsule and the other is parked one full width away, on to the left and
// off to the right, where the clip in paintEvent() hides it.
void KivSwitch::placeSides(bool on) {
    const double w = m_containerFrame.width();
    const double h = m_containerFrame.height();
    if (on) {
        m_onContentFrame = QRectF(0, 0, w, h);
        m_offContentFrame = QRectF(w, 0, w, h);
    } else {
        m_onContentFrame = QRectF(-w, 0, w, h);
        m_offContentFrame = QRectF(0, 0, w, h);
    }
    update();
}

void KivSwitch::layoutSubviews() {
    // A slide still running would go on writing a knob frame meant for the old size.
    platform::removeAnimations(this);
    m_containerFrame = platform::bounds(this);
    placeSides(m_on);
    m_knobFrame = knobRestFrame(m_on);

    const double m = knobMargin();
    const float r = float(m_containerFrame.height() / 2);
    const float half = float(kLabelHeight / 2);
    // Where a band 20 points high across the middle clears the rounded end.
    const float e = r - std::sqrt(r * r - half * half) + float(m);
    // At 60 by 31, r is 15.5 and half is 10, so e is 15.5 - 11.84 + 1.5 = 5.16 and w is 60 - 5.16
    // - 28 - 3 = 23.84. Both labels get this width, each between its rounded end and the place of
    // the knob.
    const double w = m_onContentFrame.width() - double(e) - kKnobSide - 2 * m;
    m_onLabelFrame = QRectF(double(e), double(r - half), w, kLabelHeight);
    m_offLabelFrame = QRectF(2 * m + kKnobSide, double(r - half), w, kLabelHeight);
    update();
}

void KivSwitch::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void KivSwitch::setOn(bool on) {
    setOn(on, false, false);
}

void KivSwitch::setOn(bool on, bool animated, bool isNotice) {
    // The state changes before any slide starts, so isOn() already gives the new value in
    // valueChanged(). With a slide, the colours change over only when its callback calls
    // placeSides().
    m_on = on;
    if (animated) {
        slideKnob(knobRestFrame(on), [this, on](bool) { placeSides(on); });
    } else {
        platform::removeAnimations(this);
        placeSides(on);
        m_knobFrame = knobRestFrame(on);
        update();
    }
    if (isNotice)
        emit valueChanged();
}

void KivSwitch::slideKnob(const QRectF& to, std::function<void(bool)> done) {
    // Starting from the current frame lets a new slide take over from a stretched or half-moved
    // knob without a jump. Halfway from x 1.5 to 30.5 the knob is at 16.
    const QRectF from = m_knobFrame;
    platform::animate(
        this, QString::fromLatin1(kKnobAnimation), kSlideSeconds,
        [this, from, to](double t) {
            m_knobFrame = QRectF(from.topLeft() + (to.topLeft() - from.topLeft()) * t,
                                 from.size() + (to.size() - from.size()) * t);
            update();
        },
        std::move(done));
}

void KivSwitch::handleTapTapGestureRecognizerEvent(platform::GestureRecognizer* recognizer) {
    if (recognizer->state() == platform::GestureRecognizer::State::Ended)
        setOn(!m_on, false, true);
}

void KivSwitch::handlePanGestureRecognizerEvent(platform::GestureRecognizer* recognizer) {
    using State = platform::GestureRecognizer::State;
    const double m = knobMargin();
    switch (recognizer->state()) {
    case State::Began:
        // The x moves left by the same 6 points the width gains, so the right edge stays put: at
        // 60 by 31 the held knob runs from 24.5 to 58.5.
        if (m_on) {
            // The knob stretches towards the middle while held.
            slideKnob(QRectF(m_containerFrame.width() - m - kKnobSide - kKnobStretch, m,
                             kKnobSide + kKnobStretch, kKnobSide));
        } else {
            slideKnob(knobRestFrame(false));
        }
        break;
    case State::Ended:
        // The slide leads from the held frame to the rest frame of the other side. Movement in
        // between falls to the default case, so the length and direction of the drag do not count.
        setOn(!m_on, true, true);
        break;
    case State::Cancelled:
    case State::Failed:
        slideKnob(knobRestFrame(m_on));
        break;
    default:
        break;
    }
}

void KivSwitch::setOnTintColor(const QColor& color) {
    if (color == m_onTintColor)
        return;
    m_onTintColor = color;
    update();
}

void KivSwitch::setTintColor(const QColor& color) {
    if (color == m_tintColor)
        return;
    m_tintColor = color;
    update();
}

void KivSwitch::setThumbTintColor(const QColor& color) {
    if (color == m_thumbTintColor)
        return;
    m_thumbTintColor = color;
    update();
}

void KivSwitch::setTextColor(const QColor& color) {
    m_textColor = color;
    update();
}

void KivSwitch::setTextFont(const QFont& font) {
    m_textFont = font;
    update();
}

void KivSwitch::setOnText(const QString& text) {
    // QString treats null and empty as equal, so the isNull() check lets a change between the two
    // through and onText() gives back what was set.
    if (text == m_onText && text.isNull() == m_onText.isNull())
        return;
    m_onText = text;
    update();
}

void KivSwitch::setOffText(const QString& text) {
    if (text == m_offText && text.isNull() == m_offText.isNull())
        return;
    m_offText = text;
    update();
}

void KivSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = m_containerFrame.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(m_containerFrame, r, r);
    painter.setClipPath(capsule);

    const QFontMetricsF metrics(m_textFont);
    painter.setFont(m_textFont);
    auto drawSide = [&](const QRectF& side, const QColor& fill, const QRectF& label,
                        const QString& text) {
        painter.fillRect(side, fill);
        if (text.isEmpty())
            return;
        // The label frame is relative to its side, so a parked side takes its text along out of
        // the clip.
        const QRectF at = label.translated(side.topLeft());
        painter.setPen(m_textColor);
        painter.drawText(at, Qt::AlignCenter | Qt::TextSingleLine,
                         metrics.elidedText(text, Qt::ElideRight, at.width()));
    };
    drawSide(m_onContentFrame, m_onTintColor, m_onLabelFrame, m_onText);
    drawSide(m_offContentFrame, m_tintColor, m_offLabelFrame, m_offText);

    const double knobRadius = kKnobSide / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_thumbTintColor);
    painter.drawRoundedRect(m_knobFrame, knobRadius, knobRadius);
}
