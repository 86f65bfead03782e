/*
 * Shows a box with a spinner, a text or both over a target widget, and fades or zooms it in and
 * out. boxRect is the one source of the box's geometry: layoutBox places the children by it,
 * painting fills it and the zoom is centred on it. show and hide animate under the same key, and
 * both go through applyStep, which sets scale and fade together. A finished hide ends in
 * finishHide, which hides the widget, emits wasHidden and may remove it. A generation counter lets
 * show cancel a delayed hide.
 */
#include "platform/ui/ProgressHud.h"

#include "platform/system/Timing.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace platform {

namespace {
constexpr double kMaxTextWidth = 260.0;
constexpr double kSpinnerGap = 8.0;

// Draws the HUD, its box and everything in the box, at a scale about the
// box's centre: the zoom of a toast takes its text along.
class ZoomEffect : public QGraphicsEffect {
public:
    explicit ZoomEffect(QObject* parent)
        : QGraphicsEffect(parent) {}
    void setZoom(double scale, const QPointF& centre) {
        m_scale = scale;
        m_centre = centre;
        update();
    }

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        // The widget and its children arrive as one picture, so spinner and label scale together
        // with no change to their own geometry.
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The last call acts on the points first: move the centre to the origin, scale, move back.
        // With the centre at x = 100 and scale 1.5, x = 120 lands on 130 and the centre stays put.
        painter->translate(m_centre);
        painter->scale(m_scale, m_scale);
        painter->translate(-m_centre);
        painter->drawPixmap(offset, source);
        painter->restore();
    }

private:
    double m_scale = 1.0;
    QPointF m_centre;
};
} // namespace

ProgressHud::ProgressHud(QWidget* target)
    : QWidget(target)
    , m_target(target) {
    m_spinner = new ActivityIndicator(ActivityIndicator::Style::WhiteLarge, this);
    m_spinner->setHidesWhenStopped(true);
    m_label = new Label(this);
    m_label->setFont(boldSystemFont(16));
    m_label->setTextColor(Qt::white);
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setNumberOfLines(0);
    m_label->hide();
    if (target)
        setGeometry(target->rect());
    // Qualified to reach the plain widget hide, not the fading one of this class.
    QWidget::hide();
}

void ProgressHud::setMode(Mode mode) {
    m_mode = mode;
    layoutBox();
}

void ProgressHud::setLabelText(const QString& text) {
    m_label->setText(text);
    m_label->setVisible(!text.isEmpty());
    layoutBox();
}

QString ProgressHud::labelText() const {
    return m_label->text();
}

void ProgressHud::setMargin(double margin) {
    m_margin = margin;
    layoutBox();
}

void ProgressHud::setYOffset(double offset) {
    m_yOffset = offset;
    layoutBox();
}

void ProgressHud::setBoxOpacity(double opacity) {
    m_opacity = opacity;
    update();
}

void ProgressHud::setBoxColor(const QColor& color) {
    m_boxColor = color;
    update();
}

void ProgressHud::setCornerRadius(double radius) {
    m_radius = radius;
    update();
}

void ProgressHud::setTakesTouches(bool takes) {
    // When it takes no touches, mouse events pass through to what lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents, !takes);
}

// Computes the box from its content on each call, so it needs no updating. A 36 by 36 spinner over
// a 100 by 20 text with margin 20 has content of 100 by 36 + 8 + 20 = 64, and a box of 140 by 104.
// A positive offset moves it down.
QRectF ProgressHud::boxRect() const {
    QSizeF content(0, 0);
    const bool spinner = m_mode == Mode::Indeterminate;
    const bool label = !m_label->text().isEmpty();
    QSizeF text;
    if (label)
        text = Label::textSize(m_label->text(), m_label->font(), kMaxTextWidth);
    if (spinner)
        content = QSizeF(m_spinner->width(), m_spinner->height());
    if (label) {
        content.setWidth(std::max(content.width(), text.width()));
        content.setHeight(content.height() + (spinner ? kSpinnerGap : 0) + text.height());
    }
    QRectF r(QPointF(0, 0),
             QSizeF(content.width() + 2 * m_margin, content.height() + 2 * m_margin));
    r.moveCenter(QPointF(width() / 2.0, height() / 2.0 + m_yOffset));
    return r;
}

// Stacks spinner, gap and text from the top in the order boxRect adds them up; a change to one
// must be made in the other.
void ProgressHud::layoutBox() {
    const QRectF box = boxRect();
    double y = box.top() + m_margin;
    if (m_mode == Mode::Indeterminate) {
        m_spinner->move(int(box.center().x() - m_spinner->width() / 2.0), int(y));
        y += m_spinner->height() + kSpinnerGap;
    }
    if (!m_label->text().isEmpty()) {
        const QSizeF text = Label::textSize(m_label->text(), m_label->font(), kMaxTextWidth);
        setFrame(m_label,
                 QRectF(box.center().x() - text.width() / 2, y, text.width(), text.height()));
    }
    update();
}

void ProgressHud::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutBox();
}

void ProgressHud::paintEvent(QPaintEvent*) {
    if (m_fade <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    QPainterPath path;
    path.addRoundedRect(box, m_radius, m_radius);
    QColor fill = m_boxColor.isValid() ? m_boxColor : QColor(0, 0, 0);
    // A box colour brings its own alpha, and the box opacity counts just for the default black.
    // Either is multiplied by the fade: 0.8 halfway through a fade from 0 gives 0.4.
    const double alpha = m_boxColor.isValid() ? m_boxColor.alphaF() : m_opacity;
    fill.setAlphaF(float(alpha * m_fade));
    p.fillPath(path, fill);
}

void ProgressHud::mousePressEvent(QMouseEvent* event) {
    event->accept(); // the covered view is out of reach while shown
}

void ProgressHud::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void ProgressHud::show(bool animated) {
    // Makes any delayed hide still waiting out of date, as its stored number no longer matches.
    ++m_hideGeneration;
    m_showing = true;
    // The target may have changed size since the last time.
    if (m_target)
        setGeometry(m_target->rect());
    raise();
    QWidget::show();
    if (m_mode == Mode::Indeterminate)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    layoutBox();
    const double fromScale = m_animation == Animation::Zoom ? 1.5 : 1.0;
    // Starts from the present fade, so a show during a fade-out goes on without a jump: from 0.4
    // it is at 0.7 halfway.
    const double fromFade = m_fade;
    // The first frame drawn is the zoom's first step, text and box alike.
    if (animated)
        applyStep(fromScale, fromFade);
    animate(this, QStringLiteral("hud"), animated ? kFadeSeconds : 0.0,
            [this, fromScale, fromFade](double t) {
                applyStep(fromScale + (1.0 - fromScale) * t, fromFade + (1.0 - fromFade) * t);
            });
}

void ProgressHud::hide(bool animated) {
    // A second hide during the fade-out returns here and does not start the fade again.
    if (!m_showing)
        return;
    m_showing = false;
    const double toScale = m_animation == Animation::Zoom ? 0.5 : 1.0;
    const double fromFade = m_fade;
    QPointer<ProgressHud> guard(this);
    animate(
        this, QStringLiteral("hud"), animated ? kFadeSeconds : 0.0,
        [this, toScale, fromFade](double t) {
            // With zoom, halfway through the scale is 0.75 and the fade half of what it was at the
            // start.
            applyStep(1.0 + (toScale - 1.0) * t, fromFade * (1.0 - t));
        },
        [this, guard](bool finished) {
            // The guard comes first, as the HUD may be gone by the time the animation ends.
            if (guard && finished)
                finishHide();
        });
}

void ProgressHud::hide(bool animated, double afterSeconds) {
    // A later delayed hide also replaces an earlier one, since just the newest number matches.
    // Adding 0.5 rounds to the nearest millisecond before the cast cuts off the fraction.
    const int generation = ++m_hideGeneration;
    runAfter(int(afterSeconds * 1000.0 + 0.5), this, [this, animated, generation] {
        // A show() in between cancels the delayed hide.
        if (generation == m_hideGeneration)
            hide(animated);
    });
}

void ProgressHud::applyStep(double scale, double fade) {
    m_scale = scale;
    m_fade = fade;
    setAlpha(m_label, m_fade);
    setAlpha(m_spinner, m_fade);
    // Only while it zooms: an overlay at rest draws itself as it is.
    auto* zoom = dynamic_cast<ZoomEffect*>(graphicsEffect());
    // The tolerance absorbs rounding in the animated scale. Clearing the effect makes Qt delete
    // it, so zoom must not be used after that.
    if (std::abs(m_scale - 1.0) < 1e-9) {
        if (zoom)
            setGraphicsEffect(nullptr);
    } else {
        if (!zoom) {
            zoom = new ZoomEffect(this);
            setGraphicsEffect(zoom);
        }
        // The centre is taken anew at each step, so a resize or new text during the zoom moves it
        // along.
        zoom->setZoom(m_scale, boxRect().center());
    }
    update();
}

QRectF ProgressHud::shownBoxRect() const {
    const QRectF box = boxRect();
    QRectF shown(QPointF(0, 0), box.size() * m_scale);
    shown.moveCenter(box.center());
    return shown;
}

void ProgressHud::finishHide() {
    m_spinner->stopAnimating();
    QWidget::hide();
    QPointer<ProgressHud> guard(this);
    // Emitted after hiding, so a receiver finds the HUD already hidden. The receiver may delete
    // it, which is why the guard is tested before m_removeOnHide is read.
    emit wasHidden();
    if (guard && m_removeOnHide)
        removeFromSuperview(this);
}

} // namespace platform
