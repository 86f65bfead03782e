#include "app/FirstFrameReport.h"

#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <unistd.h>

void FirstFrameReport::installIfAsked() {
    if (qEnvironmentVariableIsEmpty("VUZ_FIRST_FRAME_REPORT"))
        return;
    auto* report = new FirstFrameReport(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(report);
}

long FirstFrameReport::residentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

bool FirstFrameReport::eventFilter(QObject* watched, QEvent* event) {
    if (!m_reported && event->type() == QEvent::Paint && qobject_cast<platform::Window*>(watched)) {
        m_reported = true;
        // Reported once the paint has been handled.
        QTimer::singleShot(0, this, [] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first-frame realtime-ns=%lld rss-kb=%ld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                        residentKb());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }
    return QObject::eventFilter(watched, event);
}
