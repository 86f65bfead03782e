/*
 * Stacks a root screen, overlays and a painted status bar in a fixed-size window, and tells the
 * root when it appears. On a visible window setRootViewController sends the appearance calls
 * itself; otherwise showEvent sends them, and m_rootAppeared keeps a later show from repeating
 * them. Work given to afterFirstFrame waits in a list that is emptied from the event loop after
 * the first paint or a fallback timeout.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QTimer>

namespace platform {

namespace {
// Marks overlays on the widget itself, so there is no separate list to update when one is deleted.
constexpr char kOverlayProperty[] = "vuzOverlay";
// The clock shows minutes, so a refresh every 30 seconds keeps it at most about half a minute
// behind.
constexpr int kClockRefreshMs = 30000;

class StatusBar : public QWidget {
public:
    explicit StatusBar(QWidget* parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // A cosmetic clock, not an interval of the app.
        auto* clock = new QTimer(this);
        clock->setInterval(kClockRefreshMs);
        connect(clock, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        clock->start();
    }
    bool light = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = light ? QColor(Qt::white) : QColor(Qt::black);
        p.setPen(ink);
        p.setFont(boldSystemFont(12));
        p.drawText(rect(), Qt::AlignCenter, QTime::currentTime().toString("HH:mm"));
        // Signal dots on the left.
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i) {
            // Dots 0 to 3 are solid and the fifth is faint. They start at x = 6, 13, 20, 27 and
            // 34, each 5.5 wide with a gap of 1.5.
            p.setBrush(i < 4 ? ink : QColor(ink.red(), ink.green(), ink.blue(), 90));
            p.drawEllipse(QRectF(6 + i * 7, 7, 5.5, 5.5));
        }
        // Battery on the right.
        const QRectF body(width() - 32, 6, 22, 9);
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body, 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRect(QRectF(body.right() + 1, 8.5, 1.5, 4));
        // The 22 by 9 outline shrinks to a 14 by 5 fill. The size is fixed and does not follow a
        // real charge.
        p.drawRoundedRect(body.adjusted(2, 2, -6, -2), 1, 1);
    }
};
} // namespace

Window::Window(QWidget* parent)
    : View(parent) {
    setWindowTitle(QStringLiteral("VuzAvuruz"));
    setBackgroundColor(Qt::black);
    const QSize screen = mainScreenSize().toSize();
    setFixedSize(screen);
    m_statusBar = new StatusBar(this);
    m_statusBar->setGeometry(0, 0, screen.width(), int(kStatusBarHeight));
    Application::shared().registerWindow(this);
}

Window::~Window() {
    // Deleted before the base destructors run, so the controller can delete its view while the
    // window's child widgets still exist.
    if (m_root && m_root->parent() == this) {
        delete m_root.data();
    }
}

void Window::setRootViewController(ViewController* controller) {
    // Without this return, setting the same root again could queue it for deletion and then
    // install it.
    if (controller == m_root)
        return;
    ViewController* old = m_root;
    const bool onScreen = isVisible();
    if (old && onScreen) {
        old->beginAppearanceTransition(false, false);
        old->endAppearanceTransition();
    }
    if (old) {
        if (old->parent() == this) {
            if (old->isViewLoaded())
                old->view()->hide();
            // Deletion waits for the event loop, so the old root may itself be the caller; its
            // view is hidden now because it would otherwise stay visible until then.
            old->deleteLater();
        } else if (old->isViewLoaded()) {
            detachFromSuperview(old->view());
        }
    }
    m_root = controller;
    m_rootAppeared = false;
    if (!controller)
        return;
    if (!controller->parent())
        controller->setParent(this);
    QWidget* v = controller->view();
    // A null sibling puts the view at the bottom, beneath overlays and presentations already in
    // the window.
    insertSubviewBelow(this, v, nullptr);
    setFrame(v, bounds(this));
    if (onScreen) {
        controller->beginAppearanceTransition(true, false);
        controller->endAppearanceTransition();
        m_rootAppeared = true;
    }
    raiseOverlays();
}

void Window::makeKeyAndVisible() {
    // Set before show(), so appearance callbacks fired from showEvent already find this as the key
    // window.
    Application::shared().setKeyWindow(this);
    // As on the phone, no field has the keyboard until the user (or a screen) asks.
    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != this)
        setFocus(Qt::OtherFocusReason);
    show();
    activateWindow();
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow() == this;
}

void Window::showEvent(QShowEvent* event) {
    View::showEvent(event);
    if (m_root && !m_rootAppeared) {
        m_rootAppeared = true;
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void Window::paintEvent(QPaintEvent* event) {
    View::paintEvent(event);
    if (m_firstFrameDrawn)
        return;
    m_firstFrameDrawn = true;
    // Queued: the frame reaches the screen once this paint pass has ended.
    QTimer::singleShot(0, this, &Window::runFirstFrameCalls);
}

void Window::afterFirstFrame(QObject* context, std::function<void()> fn) {
    if (!context || !fn)
        return;
    m_firstFrameCalls.push_back({context, std::move(fn)});
    // Even after the first frame fn is queued, not called from here, so the caller finishes first.
    if (m_firstFrameDrawn) {
        QTimer::singleShot(0, this, &Window::runFirstFrameCalls);
        return;
    }
    // One timer serves every waiting call, counted from the first: a call added 400 ms later waits
    // at most about 100 ms more.
    if (!m_firstFrameWaitStarted) {
        m_firstFrameWaitStarted = true;
        // A real timer, not the app's clock: the wait is for the display.
        QTimer::singleShot(kFirstFrameWaitMs, this, [this] {
            m_firstFrameDrawn = true;
            runFirstFrameCalls();
        });
    }
}

void Window::runFirstFrameCalls() {
    // A call may add another, or replace this window: each is taken off first.
    QPointer<Window> self(this);
    while (self && !m_firstFrameCalls.empty()) {
        // Moved into a local, so the function object survives if running it destroys the window
        // and its list.
        FirstFrameCall call = std::move(m_firstFrameCalls.front());
        m_firstFrameCalls.erase(m_firstFrameCalls.begin());
        if (call.context)
            call.fn();
    }
}

void Window::addOverlay(QWidget* view) {
    if (!view)
        return;
    view->setProperty(kOverlayProperty, true);
    addSubview(this, view);
    raiseOverlays();
}

void Window::raiseOverlays() {
    // raise() reorders the window's children, but the loop walks the separate list that subviews()
    // returned.
    for (QWidget* child : subviews(this))
        if (child->property(kOverlayProperty).toBool())
            child->raise();
    // Raised last, so the bar ends up above the overlays.
    m_statusBar->raise();
}

void Window::setStatusBarHidden(bool hidden) {
    m_statusBar->setHidden(hidden);
}

void Window::setStatusBarLight(bool light) {
    // The cast holds because the constructor is the only place that assigns m_statusBar, and it
    // creates a StatusBar.
    static_cast<StatusBar*>(m_statusBar)->light = light;
    m_statusBar->update();
}

void Window::layoutSubviews() {
    m_statusBar->setGeometry(0, 0, width(), int(kStatusBarHeight));
    // The loaded check keeps a resize from creating the root's view through view().
    if (m_root && m_root->isViewLoaded())
        setFrame(m_root->view(), bounds(this));
}

} // namespace platform
