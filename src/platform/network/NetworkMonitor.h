#pragma once

#include <QObject>
#include <atomic>

namespace platform {

// The phone's data-network indicator: which network the device is on, as the
// status bar's code gives it. Desktop builds have no such indicator, so the
// code is set from outside: VUZ_NETWORK at start ("none", "2g", "3g", "4g",
// "wifi" or a number; Wi-Fi when unset) and setType() from tests or tools.
class NetworkMonitor : public QObject {
    Q_OBJECT
public:
    enum Code : int {
        NoIndicator = -1, // the status bar shows no data-network indicator
        None = 0,
        Cellular2G = 1,
        Cellular3G = 2,
        Cellular4G = 3,
        WiFi = 5,
    };

    // Lives on the main thread once a QCoreApplication exists.
    static NetworkMonitor& instance();

    // Any thread.
    int type() const { return m_type.load(); }
    // Emits typeChanged (in the caller's thread) when the code changes.
    void setType(int code);

    // Reads a VUZ_NETWORK text; unknown texts give Wi-Fi.
    static int parseCode(const QString& text);

signals:
    void typeChanged(int code);

private:
    NetworkMonitor();
    std::atomic<int> m_type;
};

} // namespace platform
