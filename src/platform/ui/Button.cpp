/*
 * Draws a button from per-state tables and turns mouse input into touch signals. currentState()
 * folds the enabled, selected and highlighted flags into one number, which lookup() uses as the
 * key into titles, colours, pictures and fills. The setters therefore just store a value and call
 * update(), and paintEvent() works out the look afresh. A left press starts tracking, and
 * m_tracking stays set until a release or cancelTracking() ends the touch.
 */
#include "platform/ui/Button.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Theme.h"
#include "platform/ui/View.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {
// A copy of image with its opaque pixels darkened or paled.
QImage tinted(const QImage& image, const QColor& overlay) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    // SourceAtop keeps the alpha of the picture, so the overlay colours its shape and leaves
    // transparent pixels clear.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(out.rect(), overlay);
    return out;
}
} // namespace

Button::Button(QWidget* parent)
    : Button(Type::Custom, parent) {}

Button::Button(Type type, QWidget* parent)
    : QWidget(parent)
    , m_type(type) {
    markAsControl(this);
    m_font = systemFont(15);
    setCursor(Qt::PointingHandCursor);
    if (type == Type::System) {
        m_titleColors.insert(Normal, theme::tintColor());
        m_titleColors.insert(Disabled, theme::disabledTextColor());
    } else {
        m_titleColors.insert(Normal, Qt::white);
    }
}

void Button::setTitle(const QString& title, int state) {
    m_titles.insert(state, title);
    update();
}

QString Button::title(int state) const {
    return m_titles.value(state);
}

void Button::setTitleColor(const QColor& color, int state) {
    m_titleColors.insert(state, color);
    update();
}

// A stored value counts even when it is empty: a null image set for Highlighted hides the picture
// while the button is held, as lookup() finds the entry and does not go on to Normal.
void Button::setImage(const QImage& image, int state) {
    m_images.insert(state, image);
    update();
}

void Button::setBackgroundImage(const QImage& image, int state) {
    m_backgrounds.insert(state, image);
    update();
}

QImage Button::image(int state) const {
    return m_images.value(state);
}

QImage Button::backgroundImage(int state) const {
    return m_backgrounds.value(state);
}

// The flags add up, and the tables are searched for the exact sum. A selected button being held is
// 4 + 1 = 5, so a title set for Selected (4) alone does not show during the press; it needs an
// entry for Highlighted | Selected as well.
int Button::currentState() const {
    int s = Normal;
    if (!isEnabled())
        s |= Disabled;
    if (m_selected)
        s |= Selected;
    if (m_highlighted)
        s |= Highlighted;
    return s;
}

QString Button::currentTitle() const {
    return lookup(m_titles);
}

QColor Button::currentTitleColor() const {
    QColor c = lookup(m_titleColors);
    // The fade applies unless a colour was set for exactly this state, so a pressed colour given
    // by the caller shows at its own strength.
    if (m_type == Type::System && m_highlighted && !m_titleColors.contains(currentState()))
        c.setAlphaF(0.25f);
    return c;
}

QImage Button::currentImage() const {
    return lookup(m_images);
}

QImage Button::currentBackgroundImage() const {
    return lookup(m_backgrounds);
}

void Button::setTitleFont(const QFont& font) {
    m_font = font;
    update();
}

// No mouse handler here changes the selection; a button that should toggle needs its owner to call
// this.
void Button::setSelected(bool selected) {
    m_selected = selected;
    update();
}

void Button::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    update();
}

// No fill is set at first, and lookup() then yields an invalid colour that paintEvent() skips.
void Button::setBackgroundColor(const QColor& color, int state) {
    m_fills.insert(state, color);
    update();
}

void Button::setCornerRadius(double radius) {
    m_cornerRadius = radius;
    update();
}

void Button::setBorder(double width, const QColor& color) {
    m_borderWidth = width;
    m_borderColor = color;
    update();
}

void Button::setContentEdgeInsets(const QMarginsF& insets) {
    m_contentInsets = insets;
    update();
}

void Button::setTitleEdgeInsets(const QMarginsF& insets) {
    m_titleInsets = insets;
    update();
}

void Button::setImageEdgeInsets(const QMarginsF& insets) {
    m_imageInsets = insets;
    update();
}

void Button::setContentHorizontalAlignment(Qt::Alignment alignment) {
    // Vertical flags are dropped, since painting centres image and title vertically. With no
    // horizontal flag left the content is centred.
    m_hAlign = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Button::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    const int state = currentState();
    // True if either kind of picture has an entry for this exact state. A highlighted background
    // alone thus also keeps the image from being darkened.
    const bool ownState = [&](int s) {
        return m_images.contains(s) || m_backgrounds.contains(s);
    }(state);
    auto adjust = [&](const QImage& img) {
        if (img.isNull() || m_type == Type::System || ownState)
            return img;
        if (m_highlighted && m_adjustHighlighted)
            return tinted(img, QColor(0, 0, 0, 90));
        if (!isEnabled())
            return tinted(img, QColor(255, 255, 255, 110));
        return img;
    };

    QPainterPath outline;
    // The pen is centred on its path, so the path moves in by half the border: a border of 2 runs
    // 1 inside the edge and covers 0 to 2, with nothing cut off by the widget.
    const QRectF inner =
        area.adjusted(m_borderWidth / 2, m_borderWidth / 2, -m_borderWidth / 2, -m_borderWidth / 2);
    outline.addRoundedRect(inner, m_cornerRadius, m_cornerRadius);
    const QColor fill = lookup(m_fills);
    if (fill.isValid() && fill.alpha() > 0) {
        QColor f = fill;
        // Darkens the fill while held, unless one was set for this exact state.
        if (m_highlighted && !m_fills.contains(state))
            f = f.darker(115);
        p.fillPath(outline, f);
    }
    const QImage background = adjust(currentBackgroundImage());
    if (!background.isNull()) {
        // The clip to the rounded corners must end here, or it would also cut the border and the
        // title.
        p.save();
        if (m_cornerRadius > 0)
            p.setClipPath(outline);
        p.drawImage(area, background);
        p.restore();
    }
    if (m_borderWidth > 0) {
        p.setPen(QPen(m_borderColor, m_borderWidth));
        p.drawPath(outline);
    }

    const QRectF content = area.marginsRemoved(m_contentInsets);
    const QImage img = adjust(currentImage());
    const QString title = currentTitle();
    const QFontMetricsF fm(m_font);
    const QSizeF imageSize = img.isNull() ? QSizeF() : img.deviceIndependentSize();
    // The title gets what the image leaves over and is elided to fit. The width turns negative
    // when the image is wider than the content, hence the clamp at 0 where the title's rectangle
    // is made.
    const double titleWidth = title.isEmpty() ? 0.0
                                              : std::min(fm.horizontalAdvance(title) + 1,
                                                         content.width() - imageSize.width());
    const double total = imageSize.width() + titleWidth;
    // In a content width of 200, an image of 20 and a title of 60 make 80, so x is 60: the image
    // starts at 60 and the title at 80.
    double x = content.left() + (content.width() - total) / 2;
    if (m_hAlign & Qt::AlignLeft)
        x = content.left();
    else if (m_hAlign & Qt::AlignRight)
        x = content.right() - total;

    if (!img.isNull()) {
        QRectF r(QPointF(x, content.center().y() - imageSize.height() / 2), imageSize);
        // Insets move the picture by half their difference and do not resize it: 10 on the left
        // and 0 on the right shift it 5 to the right.
        r.translate((m_imageInsets.left() - m_imageInsets.right()) / 2,
                    (m_imageInsets.top() - m_imageInsets.bottom()) / 2);
        p.drawImage(r, img);
    }
    if (!title.isEmpty()) {
        QRectF r(x + imageSize.width(), content.top(), std::max(0.0, titleWidth), content.height());
        r.translate((m_titleInsets.left() - m_titleInsets.right()) / 2,
                    (m_titleInsets.top() - m_titleInsets.bottom()) / 2);
        p.setFont(m_font);
        QColor color = currentTitleColor();
        // The counterpart for Custom buttons of the fade in currentTitleColor().
        if (m_type == Type::Custom && m_highlighted && !m_titleColors.contains(state))
            color = color.darker(130);
        p.setPen(color);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
                   fm.elidedText(title, Qt::ElideRight, r.width()));
    }
}

void Button::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // Other mouse buttons are passed on to the parent and start no touch.
        event->ignore();
        return;
    }
    m_tracking = true;
    m_inside = true;
    setHighlighted(true);
    emit touchDown();
}

void Button::mouseMoveEvent(QMouseEvent* event) {
    if (!m_tracking)
        return;
    // With a slop of 70, a button 40 wide still counts as touched from -70 to 110.
    const QRectF slop = QRectF(rect()).adjusted(-kTouchSlop, -kTouchSlop, kTouchSlop, kTouchSlop);
    const bool inside = slop.contains(event->position());
    // Signals mark crossings of the border, not single moves.
    if (inside == m_inside)
        return;
    m_inside = inside;
    setHighlighted(inside);
    if (inside)
        emit touchDragEnter();
    else
        emit touchDragExit();
}

void Button::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    // Cleared before the signals, so a slot that hides or disables the button does not cause a
    // touchCancel after the touchUpInside.
    m_tracking = false;
    setHighlighted(false);
    const QRectF slop = QRectF(rect()).adjusted(-kTouchSlop, -kTouchSlop, kTouchSlop, kTouchSlop);
    if (slop.contains(event->position())) {
        emit touchUpInside();
        emit clicked();
    } else {
        emit touchUpOutside();
    }
}

// After a cancel, the moves and the release of the same press are ignored until a new press.
// Outside a touch the call does nothing, so its callers need not check.
void Button::cancelTracking() {
    if (!m_tracking)
        return;
    m_tracking = false;
    setHighlighted(false);
    emit touchCancel();
}

void Button::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    cancelTracking();
}

void Button::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled widget gets no more mouse events, so the release would never arrive and the
        // button would stay highlighted.
        if (!isEnabled())
            cancelTracking();
        update();
    }
}

bool Button::event(QEvent* event) {
    if (event->type() == touchCancelEventType()) {
        cancelTracking();
        return true;
    }
    return QWidget::event(event);
}

Button* makeTitleButton(QWidget* parent, const QString& title, const QFont& font,
                        const QColor& color, const QColor& pressed, Button::Type type) {
    // An invalid colour leaves the constructor's choice: white for Custom, the tint colour for
    // System.
    auto* button = new Button(type, parent);
    button->setTitle(title);
    button->setTitleFont(font);
    if (color.isValid())
        button->setTitleColor(color);
    if (pressed.isValid())
        button->setTitleColor(pressed, Button::Highlighted);
    return button;
}

Button* makeOutlinedButton(QWidget* parent, const QString& title, const QFont& font,
                           const QColor& color, double cornerRadius) {
    // No pressed colour is passed, so while held the title darkens in paintEvent() and the border
    // keeps its colour.
    Button* button = makeTitleButton(parent, title, font, color);
    button->setBorder(1, color);
    button->setCornerRadius(cornerRadius);
    return button;
}

} // namespace platform
