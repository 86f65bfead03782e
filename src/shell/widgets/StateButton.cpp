/*
 * Draws a button from tables that hold one value per state for each kind of look. The setters
 * store a value and ask for a repaint; painting settles on one state through currentState() and
 * then looks up background, picture and title with it. Each lookup falls back to Normal on its
 * own, so a state may override just one look.
 */
#include "shell/widgets/StateButton.h"

#include "shell/widgets/WidgetSupport.h"

#include <QPainter>

namespace {
// How much a pressed button without highlighted pictures darkens them.
constexpr qreal kPressedShade = 0.3;

// SourceAtop lays the black only where the picture has paint and keeps its alpha, so transparent
// corners stay transparent. The shade's alpha is int(255 * 0.3), which is 76.
QPixmap darkened(const QPixmap& source) {
    if (source.isNull())
        return source;
    QPixmap result(source.size());
    // Set before the painter opens, so that drawing is in logical units: a 72 pixel picture at
    // ratio 2 is painted 36 wide and fills the copy exactly.
    result.setDevicePixelRatio(source.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawPixmap(0, 0, source);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(QRectF(QPointF(0, 0), source.deviceIndependentSize()),
                     QColor(0, 0, 0, int(255 * kPressedShade)));
    return result;
}
} // namespace

StateButton::StateButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_titleFont(WidgetSupport::systemFont(15)) {
    m_titleColors.insert(Normal, Qt::white);
}

// A value stored for the state wins even if it is empty, so an empty Selected title hides the
// Normal one. With neither entry the result is a default value: an empty string, an invalid colour
// or a null pixmap.
template <typename T> T StateButton::lookUp(const QHash<int, T>& table, State state) const {
    auto it = table.constFind(state);
    if (it != table.constEnd())
        return *it;
    return table.value(Normal);
}

void StateButton::setTitle(const QString& title, State state) {
    m_titles.insert(state, title);
    update();
}

QString StateButton::title(State state) const {
    return lookUp(m_titles, state);
}

void StateButton::setTitleColor(const QColor& color, State state) {
    m_titleColors.insert(state, color);
    update();
}

QColor StateButton::titleColor(State state) const {
    return lookUp(m_titleColors, state);
}

void StateButton::setImage(const QPixmap& image, State state) {
    // A null picture removes the entry instead of being stored; a stored null would win the lookup
    // and block the fallback to Normal.
    if (image.isNull())
        m_images.remove(state);
    else
        m_images.insert(state, image);
    update();
}

QPixmap StateButton::image(State state) const {
    return lookUp(m_images, state);
}

void StateButton::setBackgroundImage(const QPixmap& image, State state) {
    if (image.isNull())
        m_backgrounds.remove(state);
    else
        m_backgrounds.insert(state, image);
    update();
}

QPixmap StateButton::backgroundImage(State state) const {
    return lookUp(m_backgrounds, state);
}

void StateButton::setTitleFont(const QFont& font) {
    m_titleFont = font;
    update();
}

void StateButton::setTitleWrapsByWords(bool wraps) {
    m_wrapsByWords = wraps;
    update();
}

void StateButton::setSelected(bool selected) {
    m_selected = selected;
    update();
}

StateButton::State StateButton::currentState() const {
    // The order of the tests is the priority: a selected button shows Highlighted while held down,
    // and Disabled whenever it is disabled.
    if (!isEnabled())
        return Disabled;
    if (isDown())
        return Highlighted;
    if (m_selected)
        return Selected;
    return Normal;
}

void StateButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintContent(painter, rect());
}

void StateButton::paintContent(QPainter& painter, const QRectF& rect) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const State state = currentState();
    const bool shade = state == Highlighted;

    QPixmap background = backgroundImage(state);
    // Only a picture borrowed from Normal is darkened; one set for Highlighted is shown as it is.
    // Background and picture are tested separately, so one may be shaded without the other.
    if (shade && !m_backgrounds.contains(Highlighted))
        background = darkened(background);
    if (!background.isNull())
        painter.drawPixmap(rect, background, QRectF(background.rect()));

    QPixmap picture = image(state);
    if (shade && !m_images.contains(Highlighted))
        picture = darkened(picture);
    if (!picture.isNull()) {
        const QSizeF natural = picture.deviceIndependentSize();
        // Pictures are shrunk to fit but never enlarged: 100 by 50 in a 50 by 50 button becomes 50
        // by 25, while 20 by 20 keeps its size. The background, by contrast, is stretched over the
        // whole rectangle.
        const QSizeF size = natural.width() > rect.width() || natural.height() > rect.height()
                                ? natural.scaled(rect.size(), Qt::KeepAspectRatio)
                                : natural;
        QRectF target(QPointF(0, 0), size);
        target.moveCenter(rect.center());
        painter.drawPixmap(target, picture, QRectF(picture.rect()));
    }

    const QString text = title(state);
    if (!text.isEmpty()) {
        painter.setFont(m_titleFont);
        painter.setPen(titleColor(state));
        const int flags = Qt::AlignCenter | (m_wrapsByWords ? Qt::TextWordWrap : 0);
        painter.drawText(rect, flags, text);
    }
}
