/*
 * Draws a rounded box with an optional label and spinner over a target view and fades or zooms it
 * in and out. The setters for text, margin and offset go through layoutBox(), which computes m_box
 * and places the spinner; paintEvent() draws from that box. appear() and disappear() both drive
 * applyProgress() through an animation under one shared key. For a timed message call appear()
 * before disappearAfter(), because appear() deletes a pending hide timer.
 */
#include "shell/ProgressHudView.h"

#include "platform/Timing.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
constexpr char kAppearance[] = "hudAppearance";
constexpr char kHideTimerName[] = "hudHideTimer";
} // namespace

ProgressHudView::ProgressHudView(QWidget* target, Mode mode)
    : QWidget(nullptr)
    , m_mode(mode)
    , m_margin(mode == Mode::Progress ? kProgressMargin : kTextMargin) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    if (mode == Mode::Progress) {
        m_spinner =
            new platform::ActivityIndicator(platform::ActivityIndicator::Style::WhiteLarge, this);
    } else {
        // A toast leaves what lies beneath usable.
        platform::setUserInteractionEnabled(this, false);
    }
    if (target) {
        platform::setFrame(this, platform::bounds(target));
        platform::addSubview(target, this);
    }
    QWidget::setVisible(false);
    // Laid out directly, because Qt holds back a hidden widget's resize event until it is shown.
    layoutBox();
}

void ProgressHudView::setLabelText(const QString& text) {
    m_text = text;
    layoutBox();
}

void ProgressHudView::setMargin(double margin) {
    m_margin = margin;
    layoutBox();
}

void ProgressHudView::setYOffset(double offset) {
    m_yOffset = offset;
    layoutBox();
}

QSizeF ProgressHudView::labelSize() const {
    // The default QSizeF is -1 by -1, so layoutBox() tests isEmpty() before it adds the label's
    // height below the spinner.
    if (m_text.isEmpty())
        return {};
    // Leaves one margin inside and one outside the box on each side: at width 320 and margin 20
    // the label gets up to 240 and its box 280. The lower bound covers a view that has no size
    // yet.
    const double maxWidth = std::max(1.0, platform::bounds(this).width() - 4 * m_margin);
    return platform::Label::textSize(m_text, platform::boldSystemFont(kLabelFontSize), maxWidth);
}

void ProgressHudView::layoutBox() {
    const QSizeF label = labelSize();
    QSizeF content = label;
    if (m_spinner) {
        // A 36 by 36 spinner over a 100 by 20 label with margin 20 gives a box 140 wide and 36 + 4
        // + 20 + 40 = 100 high.
        const QSizeF spin = m_spinner->size();
        content.setWidth(std::max(spin.width(), label.width()));
        content.setHeight(spin.height() +
                          (label.isEmpty() ? 0 : kSpinnerLabelGap + label.height()));
    }
    const QSizeF box(content.width() + 2 * m_margin, content.height() + 2 * m_margin);
    const QRectF area = platform::bounds(this);
    const QPointF centre(area.center().x(), area.center().y() + m_yOffset);
    m_box = QRectF(QPointF(centre.x() - box.width() / 2, centre.y() - box.height() / 2), box);
    if (m_spinner) {
        const QSizeF spin = m_spinner->size();
        platform::setFrame(m_spinner, QRectF(centre.x() - spin.width() / 2, m_box.top() + m_margin,
                                             spin.width(), spin.height()));
    }
    update();
}

QRectF ProgressHudView::boxFrame() const {
    return m_box;
}

void ProgressHudView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutBox();
}

void ProgressHudView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c = m_box.center();
    // Scales about the box's centre. This reaches the painted box and label only; the spinner is a
    // child widget and keeps its size.
    p.translate(c);
    p.scale(m_scale, m_scale);
    p.translate(-c);
    QPainterPath path;
    path.addRoundedRect(m_box, kCornerRadius, kCornerRadius);
    p.fillPath(path, QColor(0, 0, 0, int(255 * kBoxOpacity)));
    if (m_text.isEmpty())
        return;
    const QSizeF label = labelSize();
    // Must match the stacking in layoutBox(), or the label leaves its place in the box.
    const double top = m_spinner ? m_box.top() + m_margin + m_spinner->height() + kSpinnerLabelGap
                                 : m_box.top() + m_margin;
    const QRectF textRect(c.x() - label.width() / 2, top, label.width(), label.height());
    p.setPen(Qt::white);
    p.setFont(platform::boldSystemFont(kLabelFontSize));
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
}

void ProgressHudView::applyProgress(double visible, double scale) {
    m_scale = scale;
    platform::setAlpha(this, visible);
    update();
}

void ProgressHudView::appear(bool animated) {
    // A timer left by disappearAfter() would hide the view that is now being shown again.
    if (QTimer* pending = findChild<QTimer*>(QLatin1String(kHideTimerName)))
        delete pending;
    m_showing = true;
    if (m_spinner)
        m_spinner->startAnimating();
    // Shown again while still (or partly) on screen: go on from where it stands.
    const double from = !isHidden() ? platform::alpha(this) : 0.0;
    QWidget::setVisible(true);
    raise();
    const bool zoom = m_animation == Animation::Zoom;
    applyProgress(from, zoom ? kZoomInFromScale : 1.0);
    platform::animate(
        this, QLatin1String(kAppearance), animated ? kAnimationSeconds : 0.0,
        [this, from, zoom](double t) {
            // From an opacity of 0.4, halfway gives 0.7, and a zoom then stands at 1.25.
            applyProgress(from + (1.0 - from) * t,
                          zoom ? kZoomInFromScale + (1.0 - kZoomInFromScale) * t : 1.0);
        },
        {}, platform::AnimationCurve::EaseOut);
}

void ProgressHudView::disappear(bool animated) {
    // isShowing() turns false here, while the view may still be on screen fading out.
    m_showing = false;
    const bool zoom = m_animation == Animation::Zoom;
    const double from = platform::alpha(this);
    // The view can be deleted before the animation ends; the end callback then finds this pointer
    // null.
    QPointer<ProgressHudView> self(this);
    platform::animate(
        this, QLatin1String(kAppearance), animated ? kAnimationSeconds : 0.0,
        [this, from, zoom](double t) {
            applyProgress(from * (1.0 - t), zoom ? 1.0 + (kZoomOutToScale - 1.0) * t : 1.0);
        },
        [self](bool finished) {
            if (!self || !finished)
                return;
            self->QWidget::setVisible(false);
            if (self->m_spinner)
                self->m_spinner->stopAnimating();
            if (self->m_onHidden)
                self->m_onHidden(self);
        },
        platform::AnimationCurve::EaseIn);
}

void ProgressHudView::disappearAfter(bool animated, int delayMs) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QLatin1String(kHideTimerName));
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer, animated] {
        // Deletion is deferred, because the timer is still emitting its signal here.
        timer->deleteLater();
        disappear(animated);
    });
    timer->start(platform::Timing::ms(delayMs));
}

// The progress form swallows touches so the covered screen cannot be used.
void ProgressHudView::mousePressEvent(QMouseEvent* event) {
    // An ignored mouse event would pass on to the parent widget, the covered view; accepting it
    // ends it here.
    event->accept();
}
void ProgressHudView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
void ProgressHudView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}
// Qt sends the second press of a double click as this event, so it has to be accepted as well.
void ProgressHudView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
