#include "app/FirstFrameReport.h"

#include "app/FirstFrameLine.h"

#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

void FirstFrameReport::installIfAsked() {
    if (qEnvironmentVariableIsEmpty("VUZ_FIRST_FRAME_REPORT"))
        return;
    auto* report = new FirstFrameReport(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(report);
}

bool FirstFrameReport::eventFilter(QObject* watched, QEvent* event) {
    if (!m_reported && event->type() == QEvent::Paint && qobject_cast<platform::Window*>(watched)) {
        m_reported = true;
        // Reported once the paint has been handled.
        QTimer::singleShot(0, this, [] {
            firstframe::printLine();
            QCoreApplication::quit();
        });
    }
    return QObject::eventFilter(watched, event);
}
