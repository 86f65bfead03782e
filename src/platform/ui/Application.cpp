/*
 * Keeps the program's life-cycle state and turns its changes into delegate calls. main() builds
 * the QApplication and passes the delegate to launch(), which runs the launching calls and then
 * links Qt's state signal to setApplicationState(), where the calls are chosen by comparing the
 * old state with the new. The delegate is a plain pointer that the application object does not
 * own. Registered windows are held weakly and share one pair of status bar settings, pushed to
 * them on registration and on change.
 */
#include "platform/ui/Application.h"

#include "platform/system/NotificationCenter.h"

#include "platform/ui/Screenshot.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QThreadPool>

namespace platform {

Application::Application(QObject* parent)
    : QObject(parent) {}

Application& Application::shared() {
    // Built on the first call and owned by the QCoreApplication of that moment, so one must exist
    // by then.
    static Application* app = [] {
        auto* a = new Application(QCoreApplication::instance());
        return a;
    }();
    return *app;
}

void Application::launch(ApplicationDelegate* delegate) {
    m_delegate = delegate;
    // A second launch swaps the delegate but repeats none of the launching calls.
    if (m_launched)
        return;
    m_launched = true;
    if (m_delegate) {
        m_delegate->willFinishLaunching();
        m_delegate->didFinishLaunching();
    }
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState s) {
                    if (s == Qt::ApplicationActive)
                        setApplicationState(State::Active);
                    else if (s == Qt::ApplicationInactive)
                        setApplicationState(State::Inactive);
                    else
                        setApplicationState(State::Background);
                });
        connect(gui, &QCoreApplication::aboutToQuit, this, &Application::terminate);
    }
    // m_state starts as Inactive, so this counts as a change and delivers the first
    // didBecomeActive and its notification.
    setApplicationState(State::Active);
}

void Application::setApplicationState(State state) {
    if (state == m_state)
        return;
    // The new state is stored before the delegate hears of it, so a delegate that reads
    // applicationState() gets the new value.
    const State old = m_state;
    m_state = state;
    ApplicationDelegate* d = m_delegate;
    if (!d || !m_launched) {
        if (state == State::Active)
            NotificationCenter::defaultCenter().post(kDidBecomeActiveNotification);
        return;
    }
    // A direct move from Active to Background gives both willResignActive and didEnterBackground;
    // one from Background to Inactive gives willEnterForeground alone.
    if (old == State::Active)
        d->willResignActive();
    if (state == State::Background) {
        d->didEnterBackground();
        return;
    }
    if (old == State::Background)
        d->willEnterForeground();
    if (state == State::Active) {
        d->didBecomeActive();
        NotificationCenter::defaultCenter().post(kDidBecomeActiveNotification);
    }
}

void Application::terminate() {
    if (m_terminated || !m_launched)
        return;
    // Set before the call: aboutToQuit and main() both end up here, and the second finds nothing
    // to do.
    m_terminated = true;
    if (m_delegate)
        m_delegate->willTerminate();
}

QList<Window*> Application::windows() const {
    QList<Window*> list;
    for (const auto& w : m_windows)
        if (w)
            list.append(w);
    return list;
}

Window* Application::keyWindow() const {
    if (m_key)
        return m_key;
    const auto all = windows();
    return all.isEmpty() ? nullptr : all.first();
}

void Application::setKeyWindow(Window* window) {
    m_key = window;
}

void Application::registerWindow(Window* window) {
    // Windows destroyed since the last registration have left null entries, which are dropped
    // here.
    m_windows.removeAll(nullptr);
    m_windows.append(window);
    window->setStatusBarHidden(m_statusBarHidden);
    window->setStatusBarLight(m_statusBarLight);
}

void Application::setStatusBarHidden(bool hidden) {
    m_statusBarHidden = hidden;
    applyStatusBar();
}

void Application::setStatusBarLight(bool light) {
    m_statusBarLight = light;
    applyStatusBar();
}

void Application::applyStatusBar() {
    for (Window* w : windows()) {
        w->setStatusBarHidden(m_statusBarHidden);
        w->setStatusBarLight(m_statusBarLight);
    }
}

int Application::main(int argc, char** argv,
                      const std::function<std::unique_ptr<ApplicationDelegate>()>& makeDelegate) {
    QApplication qapp(argc, argv);
    // The first text drawn waits for the system's font catalogue to be read,
    // a good share of the time to the first frame. Read by a worker while the
    // launch screen is built, it is there, or nearly, when that screen paints.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
    QApplication::setApplicationName(QStringLiteral("VuzAvuruz"));
    const auto request = Screenshot::requestFromArguments(QApplication::arguments());
    // Bad arguments end the program with code 2 before a delegate is made.
    if (!request.error.isEmpty()) {
        qCritical("%s", qPrintable(request.error));
        return 2;
    }
    std::unique_ptr<ApplicationDelegate> delegate = makeDelegate ? makeDelegate() : nullptr;
    shared().launch(delegate.get());
    if (!request.file.isEmpty())
        Screenshot::captureKeyWindowLater(request);
    const int code = QApplication::exec();
    shared().terminate();
    // The delegate is destroyed when main() returns, before qapp, so the pointer is cleared first;
    // state changes during the teardown then find no delegate.
    shared().m_delegate = nullptr;
    return code;
}

} // namespace platform
