#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <functional>
#include <vector>

// The phone-sized application window (320 x 568 points, see mainScreenSize). It shows its root
// screen full size, modal presentations above it, then overlays (alerts,
// toasts, sheets) and on top the 20-point status bar, which takes no touches.
// The creator owns the window; the window owns a root screen that has no parent.

namespace platform {

class Window : public View {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // Replaces the root screen; on a visible window the old root disappears and
    // the new one appears (not animated).
    void setRootViewController(ViewController* controller);
    ViewController* rootViewController() const { return m_root; }

    // Shows the window and makes it the application's key window.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    // Adds view above every screen (alerts, toasts, sheets); it stays above
    // later presentations too.
    void addOverlay(QWidget* view);
    void raiseOverlays();

    // Runs fn once the window's first frame has been drawn, so that work the
    // first screen does not need waits behind it; at once when it already has
    // been. A window that is not drawn by then (no display shows it) runs it
    // after kFirstFrameWaitMs. Dropped when context goes first.
    void afterFirstFrame(QObject* context, std::function<void()> fn);
    static constexpr int kFirstFrameWaitMs = 500;

    void setStatusBarHidden(bool hidden);
    // Light content: white status text; default: black.
    void setStatusBarLight(bool light);

protected:
    void layoutSubviews() override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void runFirstFrameCalls();

    struct FirstFrameCall {
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    std::vector<FirstFrameCall> m_firstFrameCalls;
    bool m_firstFrameDrawn = false;
    bool m_firstFrameWaitStarted = false;
    QPointer<ViewController> m_root;
    QWidget* m_statusBar = nullptr;
    bool m_rootAppeared = false;
};

} // namespace platform
