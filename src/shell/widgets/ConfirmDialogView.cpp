/*
 * Shows a modal dialog by building its content, a box and a row of buttons, then animating a
 * picture of the box while the real one is hidden. show() fills in default content if none was
 * supplied, createContainerView() measures it and moves it into the box, and the animation steps
 * change the alpha, scale and opacity that paintEvent() reads. When the opening ends, the real box
 * appears and its buttons can be pressed. A press goes to the delegate, then to the callback. The
 * dialog starts as its own delegate, which leads to close(): that fades out a snapshot and then
 * removes the dialog.
 */
#include "shell/widgets/ConfirmDialogView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

namespace {
constexpr double kContentWidth = 260.0;
constexpr double kContentHeight = 105.0;
constexpr double kButtonRowHeight = 50.0;
constexpr double kSeparatorHeight = 1.0;
constexpr double kButtonSeparatorWidth = 1.2;
constexpr double kCornerRadius = 7.0;
constexpr double kBackdropAlpha = 0.4;
constexpr double kShowScale = 1.3;
constexpr double kShowOpacity = 0.5;
constexpr double kCloseScale = 0.6;
constexpr double kShadowOpacity = 0.1;
constexpr double kShadowRadius = 12.0;
constexpr QPointF kShadowOffset(-6.0, -6.0);
constexpr float kMessageLimitShare = 0.4f;
constexpr float kMessageLimitFloor = 100.0f;
// The default message starts 40 points below the top of the content, so adding 45 to its height
// leaves 5 points beneath it.
constexpr double kMessageToAreaBottom = 45.0;

const QColor kLineGrey(198, 198, 198);

// The box: a vertical grey gradient with rounded corners, a thin border, the
// separator line over the button row and the lines between the buttons.
class ConfirmDialogBox : public QWidget {
public:
    ConfirmDialogBox(double buttonHeight, double separatorHeight, int buttonCount, QWidget* parent)
        : QWidget(parent)
        , m_buttonHeight(buttonHeight)
        , m_separatorHeight(separatorHeight)
        , m_buttonCount(buttonCount) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QSizeF size = platform::frame(this).size();
        const QRectF bounds(QPointF(0, 0), size);

        QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
        gradient.setColorAt(0.0, QColor(238, 238, 238));
        gradient.setColorAt(0.5, QColor(243, 243, 243));
        gradient.setColorAt(1.0, QColor(238, 238, 238));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(bounds, kCornerRadius, kCornerRadius);

        // The border lies inside the bounds, as a layer border does.
        painter.setBrush(Qt::NoBrush);
        // A pen of width 1 covers half a point on either side of its path, hence the 0.5 inset and
        // the corner radius of 6.5.
        painter.setPen(QPen(kLineGrey, 1.0));
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5,
                                kCornerRadius - 0.5);

        painter.setPen(Qt::NoPen);
        painter.setBrush(kLineGrey);
        // The button row fills the bottom of the box and the separator sits right above it. A box
        // 156 high with a 50-point row has rowTop = 106 and its separator from 105 to 106.
        const double rowTop = size.height() - m_buttonHeight;
        if (m_separatorHeight > 0)
            painter.drawRect(
                QRectF(0, rowTop - m_separatorHeight, size.width(), m_separatorHeight));
        if (m_buttonCount > 0) {
            const double width = size.width() / m_buttonCount;
            // Starts at 1 because lines belong between buttons: one button gets none, and two in a
            // 260-point box get a single line at x = 130.
            for (int i = 1; i < m_buttonCount; ++i)
                painter.drawRect(QRectF(i * width, rowTop, kButtonSeparatorWidth, m_buttonHeight));
        }
    }

private:
    double m_buttonHeight;
    double m_separatorHeight;
    int m_buttonCount;
};

// The height a text view needs for its whole text at a width.
double messageHeight(platform::TextView* view, double width) {
    // Lays the text out in a separate document with the view's font and margin, so it can be
    // measured at the given width without changing the view's own layout.
    QTextDocument document;
    document.setDefaultFont(view->font());
    document.setDocumentMargin(view->document()->documentMargin());
    document.setPlainText(view->text());
    document.setTextWidth(width);
    return document.size().height();
}

// Alpha of a rounded rectangle blurred by about the shadow radius: three box
// blurs (sliding sums along rows, then columns) approximate the Gaussian a
// layer shadow uses.
void boxBlurLine(uchar* line, int count, int stride, int radius, std::vector<int>& scratch) {
    // The line is overwritten in place, while the sums still need the original values, so they are
    // read from this copy.
    scratch.assign(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        scratch[size_t(i)] = line[i * stride];
    const int window = 2 * radius + 1;
    int sum = 0;
    // The first window is centred on pixel 0. Positions outside the line count as zero, which
    // makes the shadow fade out at the edges of the image.
    for (int k = -radius; k <= radius; ++k)
        sum += (k >= 0 && k < count) ? scratch[size_t(k)] : 0;
    for (int i = 0; i < count; ++i) {
        // Dividing by the full window, even near the ends, keeps the result within 0 to 255.
        line[i * stride] = uchar(sum / window);
        // Slides the window by one pixel, so the work per pixel does not grow with the radius.
        // With radius 6 and i = 10, index 4 leaves the sum and 17 enters it.
        const int out = i - radius;
        const int in = i + radius + 1;
        if (out >= 0)
            sum -= scratch[size_t(out)];
        if (in < count)
            sum += scratch[size_t(in)];
    }
}

QPixmap blurredShadow(const QSizeF& size) {
    // Room for the blur on each side: three passes of radius 6 spread at most 18 pixels, and the
    // margin is 24. A box of 260 by 156 gives a mask of 308 by 204.
    const int margin = int(kShadowRadius * 2);
    QImage mask(QSize(int(size.width()) + 2 * margin, int(size.height()) + 2 * margin),
                QImage::Format_Alpha8);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(QPointF(margin, margin), size), kCornerRadius,
                                kCornerRadius);
    }
    const int w = mask.width();
    const int h = mask.height();
    // Image rows may be padded, so columns step by bytesPerLine() and not by the width.
    const int stride = int(mask.bytesPerLine());
    const int radius = int(kShadowRadius / 2);
    std::vector<int> scratch;
    uchar* bits = mask.bits();
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxBlurLine(bits + y * stride, w, 1, radius, scratch);
        for (int x = 0; x < w; ++x)
            boxBlurLine(bits + x, h, stride, radius, scratch);
    }
    QImage shadow(mask.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::black);
    {
        QPainter painter(&shadow);
        // DestinationIn keeps the black fill but multiplies it by the mask's alpha, which leaves
        // black with blurred edges.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, mask);
    }
    return QPixmap::fromImage(shadow);
}
} // namespace

ConfirmDialogView::ConfirmDialogView()
    : QWidget(nullptr) {
    platform::setFrame(this, QRectF(0, 0, platform::kScreenWidth, platform::kScreenHeight));
    m_delegate = this;
}

ConfirmDialogView::ConfirmDialogView(QWidget* parentView)
    : ConfirmDialogView() {
    // A provisional frame: createContainerView() later resizes the dialog to the whole screen.
    if (parentView)
        platform::setFrame(this, platform::frame(parentView));
    setParentView(parentView);
}

ConfirmDialogView::~ConfirmDialogView() = default;

void ConfirmDialogView::setParentView(QWidget* view) {
    m_parentView = view;
    // Held by the parent view from now on, hidden until shown.
    if (view && parentWidget() != view) {
        // setParent() moves a widget to the origin of its new parent, so the frame is saved first
        // and put back afterwards.
        const QRectF frame = platform::frame(this);
        setParent(view);
        platform::setFrame(this, frame);
        hide();
    }
}

void ConfirmDialogView::setContainerView(QWidget* view) {
    m_containerView = view;
}

void ConfirmDialogView::createContentView() {
    // Content that is already there is kept, so both show() methods can call this. If a caller
    // supplied the container beforehand, the title and message views stay null.
    if (m_containerView)
        return;
    auto* content = new QWidget(this);
    content->hide();
    platform::setFrame(content, QRectF(0, 0, kContentWidth, kContentHeight));

    auto* title = new platform::Label(content);
    platform::setFrame(title, QRectF(0, 10, kContentWidth, 30));
    title->setFont(platform::boldSystemFont(17));
    title->setTextColor(Qt::black);
    title->setTextAlignment(Qt::AlignHCenter);
    title->setNumberOfLines(1);

    auto* message = new platform::TextView(content);
    platform::setFrame(message, QRectF(10, 40, 240, 65));
    message->setEditable(false);
    message->setSelectable(false);
    message->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    message->setFont(platform::systemFont(15));
    message->setTextColor(Qt::black);
    QPalette pal = message->palette();
    // A transparent base lets the gradient of the box show through behind the message.
    pal.setColor(QPalette::Base, Qt::transparent);
    message->setPalette(pal);
    message->viewport()->setAutoFillBackground(false);

    m_containerView = content;
    m_titleView = title;
    m_contentView = message;
}

QSizeF ConfirmDialogView::countDialogSize() const {
    // Uses the row heights last set by countScreenSize(). The default content with buttons gives
    // 105 + 50 + 1 = 156.
    const QSizeF content = platform::frame(m_containerView).size();
    return QSizeF(content.width(), content.height() + m_buttonHeight + m_buttonSpacerHeight);
}

QSizeF ConfirmDialogView::countScreenSize() {
    // Besides returning the size, this refreshes both row heights from the current titles; an
    // empty list makes them 0. An override that leaves this out keeps their previous values.
    const bool hasButtons = !m_buttonTitles.isEmpty();
    m_buttonHeight = hasButtons ? kButtonRowHeight : 0.0;
    m_buttonSpacerHeight = hasButtons ? kSeparatorHeight : 0.0;
    // The phone stands upright on this platform, so width and height never swap.
    return QSizeF(platform::kScreenWidth, platform::kScreenHeight);
}

QWidget* ConfirmDialogView::createContainerView() {
    if (!m_containerView)
        createContentView();
    // This call has to precede countDialogSize(), which adds the heights set here. With both still
    // 0, the default box would come out 105 high instead of 156, with no room for the buttons.
    const QSizeF screen = countScreenSize();
    const QSizeF size = countDialogSize();
    platform::setFrame(this, QRectF(QPointF(0, 0), screen));

    auto* box = new ConfirmDialogBox(m_buttonHeight, m_buttonSpacerHeight,
                                     int(m_buttonTitles.size()), this);
    platform::setFrame(box,
                       QRectF((screen.width() - size.width()) / 2,
                              (screen.height() - size.height()) / 2, size.width(), size.height()));
    // Blurred once for each box; paintEvent() then just draws the finished pixmap on every frame.
    m_shadow = blurredShadow(size);

    // Reparenting resets the position and hides the widget, so the frame is restored and show() is
    // called explicitly.
    const QRectF contentFrame = platform::frame(m_containerView);
    m_containerView->setParent(box);
    platform::setFrame(m_containerView, contentFrame);
    m_containerView->show();

    addButtonsToView(box);
    return box;
}

void ConfirmDialogView::addButtonsToView(QWidget* box) {
    m_buttons.clear();
    if (m_buttonTitles.isEmpty())
        return;
    const QSizeF size = platform::frame(box).size();
    const double width = size.width() / double(m_buttonTitles.size());
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        auto* button = new platform::Button(platform::Button::Type::Custom, box);
        platform::setFrame(
            button, QRectF(i * width, size.height() - m_buttonHeight, width, m_buttonHeight));
        // The tag carries the title's index to the press handler, which hands it to the delegate
        // and the callback.
        platform::setTag(button, i);
        button->setTitle(m_buttonTitles.at(i));
        button->setTitleColor(QColor::fromRgbF(0.0f, 0.5f, 1.0f, 1.0f), platform::Button::Normal);
        button->setTitleColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.5f),
                              platform::Button::Highlighted);
        button->setTitleFont(platform::boldSystemFont(16));
        button->setCornerRadius(kCornerRadius);
        connect(button, &platform::Button::touchUpInside, this,
                [this, button] { confirmDialogButtonTouchUpInside(button); });
        m_buttons.append(button);
    }
}

void ConfirmDialogView::applyMotionEffects() {
    // No tilt sensor moves views on this platform: the box stays still.
}

void ConfirmDialogView::show() {
    createContentView();
    QWidget* box = createContainerView();
    m_dialogView = box;
    if (m_useMotionEffects)
        applyMotionEffects();

    m_backdropAlpha = 0.0;
    // Sets the opening look before the first paint: enlarged to 1.3 and half opaque, with the real
    // box hidden so that it is not drawn as well.
    setBoxLook(kShowScale, kShowOpacity);
    box->hide();
    m_drawSnapshot = true;

    QWidget* host = m_parentView.data();
    if (!host) {
        qInfo().noquote() << "alert view add";
        host = firstWindow();
    }
    // With no window at all there is nothing to show in; the dialog stays hidden.
    if (!host)
        return;
    // Keeps the size set by createContainerView() but places the dialog at the host's origin.
    const QRectF frame(QPointF(0, 0), platform::frame(this).size());
    platform::addSubview(host, this);
    platform::setFrame(this, frame);
    // An unqualified show() would call this method again.
    QWidget::show();
    // grab() renders the box although it is hidden, so there is a picture to paint before the
    // first animation step.
    m_boxSnapshot = box->grab();

    m_animating = true;
    // Becomes null if the box is destroyed before the animation ends, which both callbacks check.
    QPointer<QWidget> shownBox = box;
    platform::animate(
        this, QStringLiteral("dialog"), kAnimationSeconds,
        [this, shownBox](double t) {
            m_backdropAlpha = kBackdropAlpha * t;
            if (shownBox)
                m_boxSnapshot = shownBox->grab();
            // Both values move in a straight line to 1. At t = 0.5 the scale is 1.15, the opacity
            // 0.75 and the backdrop alpha 0.2.
            setBoxLook(kShowScale + (1.0 - kShowScale) * t,
                       kShowOpacity + (1.0 - kShowOpacity) * t);
        },
        [this, shownBox](bool) {
            m_animating = false;
            m_drawSnapshot = false;
            // Another show() puts a new box in m_dialogView; the comparison keeps this animation
            // from revealing the older one.
            if (shownBox && shownBox == m_dialogView)
                shownBox->show();
            update();
        });
}

void ConfirmDialogView::show(const QString& title, const QString& content) {
    createContentView();
    if (m_titleView)
        m_titleView->setText(title);
    if (m_contentView) {
        m_contentView->setText(content);
        const QRectF frame = platform::frame(m_contentView);
        float height = float(messageHeight(m_contentView, frame.width()));
        // Caps the message at 40 percent of the screen height: 192 points on a screen 480 high. A
        // limit of 100 or less is not applied, so on a screen up to 250 high the text keeps its
        // full height.
        const float limit = kMessageLimitShare * float(countScreenSize().height());
        if (height > limit && limit > kMessageLimitFloor)
            height = limit;
        // The frames grow but do not shrink here. A text needing 200 points makes the content 245
        // high and, with buttons, the box 296.
        if (height > float(frame.height())) {
            const QRectF area = platform::frame(m_containerView);
            platform::setFrame(m_containerView,
                               QRectF(area.topLeft(),
                                      QSizeF(area.width(), double(height) + kMessageToAreaBottom)));
            platform::setFrame(m_contentView,
                               QRectF(frame.topLeft(), QSizeF(frame.width(), double(height))));
        }
    }
    // Comes last because the box is sized from the container's frame, which may just have grown.
    show();
}

void ConfirmDialogView::close() {
    // Opening and closing change the same alpha, scale and opacity, so the earlier animation is
    // removed before the new one starts.
    platform::removeAnimations(this);
    QPointer<QWidget> box = m_dialogView;
    if (box) {
        // The picture is taken before the box is hidden; from then on its buttons receive no
        // presses while the dialog fades.
        m_boxSnapshot = box->grab();
        box->hide();
    }
    m_drawSnapshot = true;
    setBoxLook(1.0, 1.0);
    // Closing halfway through the opening fades the backdrop from its current alpha, say 0.2, and
    // not from the full 0.4.
    const double startAlpha = m_backdropAlpha;
    m_animating = true;
    platform::animate(
        this, QStringLiteral("dialog"), kAnimationSeconds,
        [this, startAlpha](double t) {
            m_backdropAlpha = startAlpha * (1.0 - t);
            // The box shrinks as it fades: at t = 0.5 the scale is 0.8 and the opacity 0.5.
            setBoxLook(1.0 + (kCloseScale - 1.0) * t, 1.0 - t);
        },
        [this](bool) {
            m_animating = false;
            // The children go first and the dialog last, because no member may be touched once the
            // dialog has gone.
            for (QWidget* child : platform::subviews(this))
                platform::removeFromSuperview(child);
            platform::removeFromSuperview(this);
        });
}

void ConfirmDialogView::confirmDialogButtonTouchUpInside(platform::Button* button) {
    const int index = platform::tag(button);
    if (ConfirmDialogViewDelegate* delegate = m_delegate.get())
        delegate->confirmDialogButtonTouchUpInside(this, index);
    // Runs in addition to the delegate and after it, so with the built-in delegate the closing has
    // already begun.
    if (m_onButtonTouchUpInside)
        m_onButtonTouchUpInside(this, index);
}

void ConfirmDialogView::confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog,
                                                         int clickedButtonAtIndex) {
    qInfo().noquote() << QStringLiteral("Button Clicked! %1, %2")
                             .arg(clickedButtonAtIndex)
                             .arg(platform::tag(dialog));
    close();
}

void ConfirmDialogView::deviceOrientationDidChange() {
    // With a parent view the dialog turns with its parent. Without one it would
    // turn the box to the status bar; the status bar here always stands upright.
}

void ConfirmDialogView::keyboardWillShow(const QRectF& keyboardBeginFrame) {
    if (!m_dialogView)
        return;
    const QSizeF screen = countScreenSize();
    const QSizeF box = platform::frame(m_dialogView).size();
    // Centres the box in the space above the keyboard, using just the keyboard's height. On a
    // screen 480 high, a 216-point keyboard and a 156-point box give y = 54, against 162 without
    // the keyboard.
    moveBox(QPointF((screen.width() - box.width()) / 2,
                    (screen.height() - keyboardBeginFrame.height() - box.height()) / 2));
}

void ConfirmDialogView::keyboardWillHide() {
    if (!m_dialogView)
        return;
    const QSizeF screen = countScreenSize();
    const QSizeF box = platform::frame(m_dialogView).size();
    moveBox(QPointF((screen.width() - box.width()) / 2, (screen.height() - box.height()) / 2));
}

void ConfirmDialogView::moveBox(const QPointF& topLeft) {
    QWidget* box = m_dialogView;
    const QRectF to(topLeft, platform::frame(box).size());
    // The shadow is painted by this view at the box's geometry, so the view must repaint once the
    // box has reached its new place.
    platform::animateFrame(box, to, kAnimationSeconds, [this](bool) { update(); });
}

void ConfirmDialogView::setBoxLook(double scale, double opacity) {
    m_boxScale = scale;
    m_boxOpacity = opacity;
    update();
}

QWidget* ConfirmDialogView::firstWindow() const {
    for (platform::Window* window : platform::Application::shared().windows()) {
        if (window)
            return window;
    }
    // Screens shown outside the application's windows (as in tests): the first visible one.
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* window : widgets) {
        // A dialog without a parent is itself a top-level widget, so it must be skipped or it
        // could be chosen as its own host.
        if (window != this && window->isVisible())
            return window;
    }
    return nullptr;
}

void ConfirmDialogView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(m_backdropAlpha)));
    if (!m_dialogView)
        return;
    const QRectF box = QRectF(m_dialogView->geometry());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the centre and back makes the box scale about its middle: at 1.3, a box
    // from x = 30 to 290 is drawn from -9 to 329. The backdrop is filled earlier and stays
    // unscaled.
    painter.translate(box.center());
    painter.scale(m_boxScale, m_boxScale);
    painter.translate(-box.center());

    painter.setOpacity(kShadowOpacity * m_boxOpacity);
    const double margin = kShadowRadius * 2;
    // The pixmap includes the blur margin, so it starts 24 points further out than the offset
    // alone. For a box at (30, 162) it is drawn at (0, 132).
    painter.drawPixmap(box.topLeft() + kShadowOffset - QPointF(margin, margin), m_shadow);

    // Once the opening ends the flag is off and the real box widget paints itself over the shadow.
    // The source rectangle is in pixels and the target in points, so a high-density snapshot still
    // fits the box.
    if (m_drawSnapshot && !m_boxSnapshot.isNull()) {
        painter.setOpacity(m_boxOpacity);
        painter.drawPixmap(box, m_boxSnapshot, QRectF(m_boxSnapshot.rect()));
    }
}
