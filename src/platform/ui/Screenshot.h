#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

// Grabs a widget (any screen, the key window) to a PNG file, for tests and for
// `vuzavuruz --screenshot FILE [--screenshot-delay MS]`, which grabs the key
// window once start-up has settled (kDefaultSettleMs, through Timing) and quits.

namespace platform {

class Screenshot {
public:
    static constexpr int kDefaultSettleMs = 1500;

    struct Request {
        QString file; // empty: no screenshot asked for
        int delayMs = kDefaultSettleMs;
        QString error; // a malformed option
    };

    static QImage grab(QWidget* widget);
    // Writes widget as PNG (folders made as needed); false when it cannot.
    static bool save(QWidget* widget, const QString& file);

    static Request requestFromArguments(const QStringList& arguments);
    // After the delay: saves the key window to request.file and quits the event
    // loop with 0 on success, 1 on failure.
    static void captureKeyWindowLater(const Request& request);
};

} // namespace platform
