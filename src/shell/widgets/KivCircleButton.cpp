/*
 * Paints a button's background, picture, title and border itself, clipped to an ellipse. Layout
 * copies the border settings into the m_layer fields, and painting reads only those copies, so a
 * changed setting shows after the next layout. A resize and setBorderColor() run that layout at
 * once, whereas setBorderSize() only stores its value. An animated picture change lays a temporary
 * image view over the button and hands the picture to the normal state when the fade ends.
 */
#include "shell/widgets/KivCircleButton.h"

#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace {
constexpr double kDefaultBorderSize = 3.0;
// An alpha of 51 out of 255 darkens by a fifth.
const QColor kPressedShade(0, 0, 0, 51);
const QColor kDisabledVeil(255, 255, 255, 110);
} // namespace

KivCircleButton::KivCircleButton(QWidget* parent)
    : platform::Button(Type::Custom, parent)
    , m_titleFont(platform::systemFont(15)) {}

KivCircleButton::KivCircleButton(const QRectF& frame, QWidget* parent)
    : KivCircleButton(parent) {
    platform::setFrame(this, frame);
    const double w = frame.width();
    const double h = frame.height();

    // The frame's origin is in the parent's coordinates, so this position is provisional:
    // layoutSubviews() below moves the view to the button's bounds.
    auto* highlight = new platform::View(QRectF(frame.x(), frame.y(), w, h), this);
    highlight->setBackgroundColor(platform::rgb(255, 255, 255, 0.5));
    // The highlight lies over the whole button and would otherwise take its touches.
    platform::setUserInteractionEnabled(highlight, false);
    platform::setAlpha(highlight, 0.0);
    m_highLightView = highlight;

    m_borderColor = Qt::white;
    m_animateTap = true;
    m_borderSize = kDefaultBorderSize;
    m_gradientLayerTop = {QRectF(0, 0, w, h / 4), Qt::black, platform::rgb(211, 211, 211, 0.01)};
    m_gradientLayerBottom = {QRectF(0, 3 * h / 4, w, h / 4), platform::rgb(211, 211, 211, 0.01),
                             Qt::black};
    // The border values were set after the frame, so a layout is needed to carry them into the
    // layer fields.
    layoutSubviews();
}

void KivCircleButton::updateMaskToBounds(const QRectF& rect) {
    m_maskRect = rect;
    // Half the height rounds the ends fully: a button 60 high gets a radius of 30.
    m_cornerRadius = rect.height() / 2;
    if (m_borderColor.isValid()) {
        m_layerBorderColor = m_borderColor;
        m_layerBorderColor.setAlphaF(kBorderAlpha);
    } else {
        // An invalid colour is how paintEvent() learns that there is no border to draw.
        m_layerBorderColor = QColor();
    }
    m_layerBorderWidth = m_borderSize;
    if (m_highLightView)
        platform::setFrame(m_highLightView, platform::bounds(this));
    update();
}

void KivCircleButton::setBorderColor(const QColor& color) {
    m_borderColor = color;
    layoutSubviews();
}

void KivCircleButton::setTitleFont(const QFont& font) {
    // paintEvent() draws the title with this copy, so the base class's font alone would not change
    // it.
    m_titleFont = font;
    platform::Button::setTitleFont(font);
}

void KivCircleButton::setImage(const QImage& image, bool animated) {
    setImage(image, Selected);
    setImage(image, Highlighted);
    // The normal state is emptied so that the new picture fades in over the background and not
    // over the old picture.
    setImage(QImage(), Normal);
    if (!animated) {
        setImage(image, Normal);
        return;
    }
    auto* fading = new platform::ImageView(image, this);
    fading->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(fading, platform::bounds(this));
    // The layer's mask cuts what lies over the button as well.
    fading->setMask(QRegion(fading->rect(), QRegion::Ellipse));
    platform::setAlpha(fading, 0.0);
    fading->show();
    // The overlay is a child that may be destroyed before the fade ends, hence the guarded
    // pointer.
    QPointer<platform::ImageView> guard = fading;
    platform::animateAlpha(
        fading, 1.0, kFadeSeconds,
        [this, guard, image](bool) {
            setImage(image, Normal);
            if (guard)
                platform::removeFromSuperview(guard);
        },
        platform::AnimationCurve::EaseIn);
}

void KivCircleButton::layoutSubviews() {
    updateMaskToBounds(platform::bounds(this));
}

void KivCircleButton::resizeEvent(QResizeEvent* event) {
    platform::Button::resizeEvent(event);
    layoutSubviews();
}

void KivCircleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath ellipse;
    ellipse.addEllipse(m_maskRect);
    painter.setClipPath(ellipse);
    const QRectF area = platform::bounds(this);

    const QImage background = currentBackgroundImage();
    if (!background.isNull())
        painter.drawImage(area, background);

    const QImage picture = currentImage();
    if (!picture.isNull()) {
        QSizeF size = picture.deviceIndependentSize();
        // Pictures are only ever shrunk: 120 x 60 in a 40 x 40 button becomes 40 x 20, while a 20
        // x 20 one keeps its size in the centre.
        if (size.width() > area.width() || size.height() > area.height())
            size.scale(area.size(), Qt::KeepAspectRatio);
        QRectF at(QPointF(0, 0), size);
        at.moveCenter(area.center());
        painter.drawImage(at, picture);
    }

    const QString title = currentTitle();
    if (!title.isEmpty()) {
        painter.setFont(m_titleFont);
        painter.setPen(currentTitleColor());
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, title);
    }

    // The shade comes after the title to cover all the content, and before the border, which keeps
    // its colour. A pressed button gets the dark shade even if it is disabled.
    if (isHighlighted())
        painter.fillRect(area, kPressedShade);
    else if (!isEnabled())
        painter.fillRect(area, kDisabledVeil);

    // The layer border lies inside the bounds along their rounded outline.
    if (m_layerBorderColor.isValid() && m_layerBorderWidth > 0) {
        // A pen straddles its outline, so half the width is taken off: with a 3-point border on a
        // 60 x 60 button the outline runs from 1.5 to 58.5 with radius 28.5, and the stroke's
        // outer edge meets the bounds.
        const double inset = m_layerBorderWidth / 2;
        const QRectF outline = m_maskRect.adjusted(inset, inset, -inset, -inset);
        const double radius = std::max(0.0, m_cornerRadius - inset);
        painter.setPen(QPen(m_layerBorderColor, m_layerBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outline, radius, radius);
    }
}
