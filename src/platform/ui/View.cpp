/*
 * Gives plain QWidgets fractional frames, tags, opacity and hierarchy helpers, plus a View class
 * that paints its own background and border. Extra state for arbitrary widgets lives in dynamic
 * properties, so the free functions need no special base class. Geometry changes go through
 * setFrame, which keeps the exact frame beside the rounded one Qt uses. A resize of a View
 * rebuilds its mask and then calls layoutSubviews.
 */
#include "platform/ui/View.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <cmath>

namespace platform {

namespace {
constexpr char kFrameProperty[] = "vuzFrame";
constexpr char kTagProperty[] = "vuzTag";
constexpr char kControlProperty[] = "vuzControl";

// Rounds the edges rather than the size, so frames that touch in points also touch in pixels. Two
// 10.4-wide frames at x 0 and 10.4 become 0 to 10 and 10 to 21. Negative sizes end up as 0.
QRect pixelRect(const QRectF& r) {
    const int left = int(std::lround(r.x()));
    const int top = int(std::lround(r.y()));
    int width = int(std::lround(r.x() + r.width())) - left;
    int height = int(std::lround(r.y() + r.height())) - top;
    // A hairline (0.5 point) still shows as one pixel.
    if (r.width() > 0 && width < 1)
        width = 1;
    if (r.height() > 0 && height < 1)
        height = 1;
    return QRect(left, top, std::max(width, 0), std::max(height, 0));
}
} // namespace

namespace {
QSizeF& screenSize() {
    static QSizeF size(kScreenWidth, kScreenHeight);
    return size;
}
} // namespace

QSizeF mainScreenSize() {
    return screenSize();
}

// A size with a zero or negative side is ignored and the previous one stays.
void setMainScreenSize(const QSizeF& size) {
    if (!size.isEmpty())
        screenSize() = size;
}

QColor rgb(int r, int g, int b, double alpha) {
    QColor c(r, g, b);
    c.setAlphaF(float(alpha));
    return c;
}

// Qt rejects pixel sizes of 0 or less, hence the minimum of 1.
QFont systemFont(double size) {
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setBold(false);
    return font;
}

QFont boldSystemFont(double size) {
    QFont font = systemFont(size);
    font.setBold(true);
    return font;
}

// The exact frame is stored before the geometry changes, because setGeometry can run resizeEvent
// and layoutSubviews at once, and those read the frame back through bounds().
void setFrame(QWidget* view, const QRectF& frame) {
    if (!view)
        return;
    view->setProperty(kFrameProperty, frame);
    view->setGeometry(pixelRect(frame));
}

// The stored frame counts only while it still rounds to the real geometry. If a Qt layout or a
// direct resize has changed the widget since, the whole-pixel geometry is returned instead.
QRectF frame(const QWidget* view) {
    if (!view)
        return {};
    const QVariant stored = view->property(kFrameProperty);
    if (stored.isValid()) {
        const QRectF f = stored.toRectF();
        if (pixelRect(f) == view->geometry())
            return f;
    }
    return QRectF(view->geometry());
}

QRectF bounds(const QWidget* view) {
    return QRectF(QPointF(0, 0), frame(view).size());
}

void setOrigin(QWidget* view, const QPointF& origin) {
    QRectF f = frame(view);
    f.moveTopLeft(origin);
    setFrame(view, f);
}

void setSize(QWidget* view, const QSizeF& size) {
    QRectF f = frame(view);
    f.setSize(size);
    setFrame(view, f);
}

QPointF center(const QWidget* view) {
    return frame(view).center();
}

void setCenter(QWidget* view, const QPointF& c) {
    QRectF f = frame(view);
    f.moveCenter(c);
    setFrame(view, f);
}

// Also brings a view that is already a child of this parent to the front.
void addSubview(QWidget* parent, QWidget* child) {
    if (!parent || !child)
        return;
    // Must be read before setParent, which hides the widget itself. Only a view hidden on purpose
    // stays hidden.
    const bool explicitlyHidden =
        child->testAttribute(Qt::WA_WState_ExplicitShowHide) && child->isHidden();
    if (child->parentWidget() != parent)
        child->setParent(parent);
    child->raise();
    if (!explicitlyHidden)
        child->show();
}

// Without a sibling the child goes to the very bottom. With a sibling that has another parent it
// stays on top, where addSubview put it.
void insertSubviewBelow(QWidget* parent, QWidget* child, QWidget* sibling) {
    if (!parent || !child)
        return;
    addSubview(parent, child);
    if (sibling && sibling->parentWidget() == parent && sibling != child) {
        child->stackUnder(sibling);
    } else if (!sibling) {
        child->lower();
    }
}

// Destroys the view as well: deletion is deferred to the event loop, so the caller may finish its
// current work but must not keep the pointer. Use detachFromSuperview to keep a view for later.
void removeFromSuperview(QWidget* view) {
    if (!view)
        return;
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
}

// The view has no parent to delete it afterwards, so the caller must add it again or delete it.
void detachFromSuperview(QWidget* view) {
    if (!view || !view->parentWidget())
        return;
    // Qt keeps an explicit hide across the move, which addSubview honours later.
    view->setParent(nullptr);
}

QWidget* superview(const QWidget* view) {
    return view ? view->parentWidget() : nullptr;
}

QList<QWidget*> subviews(const QWidget* view) {
    if (!view)
        return {};
    return view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// A view counts as its own descendant; a null ancestor gives false.
bool isDescendant(const QWidget* view, const QWidget* ancestor) {
    for (const QWidget* w = view; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

void setTag(QWidget* view, int tag) {
    if (view)
        view->setProperty(kTagProperty, tag);
}

int tag(const QWidget* view) {
    return view ? view->property(kTagProperty).toInt() : 0;
}

// Searches depth first, the root before its children. An untagged view reports 0, so looking for 0
// finds the first untagged view, often the root itself.
QWidget* viewWithTag(QWidget* root, int wanted) {
    if (!root)
        return nullptr;
    if (tag(root) == wanted)
        return root;
    for (QWidget* child : subviews(root))
        if (QWidget* found = viewWithTag(child, wanted))
            return found;
    return nullptr;
}

// Full opacity is stored as having no effect at all, which spares Qt the offscreen drawing and
// matches alpha(), where a missing effect reads as 1.0. A widget holds one graphics effect, so a
// value below 1 replaces an effect of another kind.
void setAlpha(QWidget* view, double value) {
    if (!view)
        return;
    value = std::clamp(value, 0.0, 1.0);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (value >= 1.0) {
        if (effect)
            view->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(value);
}

double alpha(const QWidget* view) {
    if (!view)
        return 0;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void setHidden(QWidget* view, bool hidden) {
    if (view)
        view->setHidden(hidden);
}

void setUserInteractionEnabled(QWidget* view, bool enabled) {
    if (view)
        view->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

bool isUserInteractionEnabled(const QWidget* view) {
    return view && !view->testAttribute(Qt::WA_TransparentForMouseEvents);
}

// A View paints its own colour. Other widgets take it from the palette, where both roles are set
// because text and list widgets fill with Base rather than Window.
void setBackgroundColor(QWidget* view, const QColor& color) {
    if (!view)
        return;
    if (auto* v = qobject_cast<View*>(view)) {
        v->setBackgroundColor(color);
        return;
    }
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Base, color);
    view->setPalette(pal);
    view->setAutoFillBackground(color.alpha() > 0);
}

void markAsControl(QWidget* view) {
    if (view)
        view->setProperty(kControlProperty, true);
}

bool isControl(const QWidget* view) {
    return view && view->property(kControlProperty).toBool();
}

// Focus outside root is left alone.
void endEditing(QWidget* root) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && isDescendant(focus, root))
        focus->clearFocus();
}

View::View(QWidget* parent)
    : QWidget(parent) {}

View::View(const QRectF& f, QWidget* parent)
    : QWidget(parent) {
    platform::setFrame(this, f);
}

void View::setBackgroundColor(const QColor& color) {
    m_background = color;
    update();
}

void View::setCornerRadius(double radius) {
    m_cornerRadius = radius;
    updateMask();
    update();
}

void View::setBorder(double width, const QColor& color) {
    m_borderWidth = width;
    m_borderColor = color;
    update();
}

void View::setClipsToBounds(bool clips) {
    m_clips = clips;
    updateMask();
}

void View::paintEvent(QPaintEvent*) {
    if (m_background.alpha() == 0 && m_borderWidth <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_cornerRadius > 0);
    // A pen is centred on the outline, so the rectangle shrinks by half the border to keep the
    // stroke inside. A 2-wide border on 100 x 40 is drawn along a 98 x 38 rectangle at (1, 1).
    const QRectF r = QRectF(rect()).adjusted(m_borderWidth / 2, m_borderWidth / 2,
                                             -m_borderWidth / 2, -m_borderWidth / 2);
    // Qt draws a zero-width pen as a one-pixel line, so no border needs NoPen.
    p.setPen(m_borderWidth > 0 ? QPen(m_borderColor, m_borderWidth) : QPen(Qt::NoPen));
    p.setBrush(m_background);
    if (m_cornerRadius > 0)
        p.drawRoundedRect(r, m_cornerRadius, m_cornerRadius);
    else
        p.drawRect(r);
}

// The mask is built from the current rectangle and would keep the old shape if it were not rebuilt
// here.
void View::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateMask();
    layoutSubviews();
}

// The mask also cuts off child widgets at the corners. It needs both clipping and a positive
// radius; otherwise an earlier mask is removed.
void View::updateMask() {
    if (!m_clips || m_cornerRadius <= 0) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

} // namespace platform
