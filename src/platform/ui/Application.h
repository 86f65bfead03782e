#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

// The application object and its delegate's life-cycle calls.
//
// launch(delegate): willFinishLaunching, didFinishLaunching, then (the app
// being active) didBecomeActive. Later moves between active, inactive and
// background call the delegate as the phone does:
//   active -> inactive:     willResignActive
//   inactive -> background: didEnterBackground
//   background -> active:   willEnterForeground, didBecomeActive
// On the desktop these follow Qt's application state; tests drive them with
// setApplicationState. terminate() (or the end of the event loop) calls
// willTerminate once.

namespace platform {

class Window;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool willFinishLaunching() { return true; }
    virtual bool didFinishLaunching() { return true; }
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void willTerminate() {}
};

class Application : public QObject {
    Q_OBJECT
public:
    enum class State { Active, Inactive, Background };

    // Posted on the default notification centre each time the application
    // becomes active.
    static inline const QString kDidBecomeActiveNotification =
        QStringLiteral("UIApplicationDidBecomeActiveNotification");

    // The one application object (needs a QApplication).
    static Application& shared();

    void launch(ApplicationDelegate* delegate);
    ApplicationDelegate* delegate() const { return m_delegate; }
    void setDelegate(ApplicationDelegate* delegate) { m_delegate = delegate; }

    State applicationState() const { return m_state; }
    void setApplicationState(State state);
    void terminate();

    // The window made key last, else the first window still alive.
    Window* keyWindow() const;
    QList<Window*> windows() const;
    void setKeyWindow(Window* window);
    void registerWindow(Window* window);

    void setStatusBarHidden(bool hidden);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    // true: light content (white text), for dark title bars.
    void setStatusBarLight(bool light);
    bool isStatusBarLight() const { return m_statusBarLight; }

    // Entry point of the program: makes the QApplication, launches the
    // delegate, honours --screenshot FILE [--screenshot-delay MS], runs the loop.
    static int main(int argc, char** argv,
                    const std::function<std::unique_ptr<ApplicationDelegate>()>& makeDelegate);

private:
    explicit Application(QObject* parent);
    void applyStatusBar();

    ApplicationDelegate* m_delegate = nullptr;
    QList<QPointer<Window>> m_windows;
    QPointer<Window> m_key;
    State m_state = State::Inactive;
    bool m_launched = false;
    bool m_terminated = false;
    bool m_statusBarHidden = false;
    bool m_statusBarLight = false;
};

} // namespace platform
