/*
 * Watches the application's paint events until one meets the chosen moment, then prints the
 * benchmark line and quits. The filter sits on the application object, so it sees events for its
 * widgets, and installIfAsked() needs that object to exist already.
 */
#include "app/FirstFrameReport.h"

#include "app/FirstFrameLine.h"

#include "home/KivMainViewController.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

void FirstFrameReport::installIfAsked() {
    const QByteArray asked = qgetenv("VUZ_FIRST_FRAME_REPORT");
    // Unset and empty count alike; "home" waits for the router's state, and other values mean the
    // first frame.
    if (asked.isEmpty())
        return;
    auto* report =
        new FirstFrameReport(asked == "home" ? Moment::HomeWithRouterState : Moment::FirstFrame,
                             QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(report);
}

FirstFrameReport::FirstFrameReport(Moment moment, QObject* parent)
    : QObject(parent)
    , m_moment(moment) {}

// Judged as a paint begins: what it paints is what stands then.
bool FirstFrameReport::due(QObject* painted) const {
    if (m_moment == Moment::FirstFrame)
        return qobject_cast<platform::Window*>(painted) != nullptr;
    // A change of the page repaints only the views it touched.
    auto* widget = qobject_cast<QWidget*>(painted);
    if (!widget || !qobject_cast<platform::Window*>(widget->window()))
        return false;
    AppDelegate* app = AppDelegate::shared();
    auto* home = app ? qobject_cast<KivMainViewController*>(app->mainView()) : nullptr;
    // isViewLoaded() comes first, so view() is asked only once there is a view.
    return home && home->isViewLoaded() && home->view()->isVisible() &&
           home->hasShownRouterStatus();
}

bool FirstFrameReport::eventFilter(QObject* watched, QEvent* event) {
    if (!m_reported && event->type() == QEvent::Paint && due(watched)) {
        // Set before the timer fires, so further paints meanwhile cannot print a second line.
        m_reported = true;
        // Reported once the paint has been handled.
        QTimer::singleShot(0, this, [] {
            firstframe::printLine();
            QCoreApplication::quit();
        });
    }
    return QObject::eventFilter(watched, event);
}
