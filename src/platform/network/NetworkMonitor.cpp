/*
 * Keeps one process-wide network code in an atomic, seeded from VUZ_NETWORK on first use and
 * replaced through setType().
 */
#include "platform/network/NetworkMonitor.h"

#include <QCoreApplication>
#include <QThread>

namespace platform {

NetworkMonitor::NetworkMonitor()
    : m_type(parseCode(qEnvironmentVariable("VUZ_NETWORK"))) {
    if (QCoreApplication* app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

NetworkMonitor& NetworkMonitor::instance() {
    static NetworkMonitor monitor;
    return monitor;
}

void NetworkMonitor::setType(int code) {
    // Swap and comparison are one atomic step, so two threads setting the same new code emit once.
    if (m_type.exchange(code) != code)
        emit typeChanged(code);
}

int NetworkMonitor::parseCode(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("none"))
        return None;
    if (t == QLatin1String("2g"))
        return Cellular2G;
    if (t == QLatin1String("3g"))
        return Cellular3G;
    if (t == QLatin1String("4g"))
        return Cellular4G;
    if (t == QLatin1String("wifi"))
        return WiFi;
    bool ok = false;
    const int n = t.toInt(&ok);
    // An integer passes as it is: "-1" gives NoIndicator and "7" gives 7, while "5g" gives WiFi.
    return ok ? n : WiFi;
}

} // namespace platform
