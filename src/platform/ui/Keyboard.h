#pragma once

#include <QObject>

// Whether an on-screen keyboard covers the lower part of the screen. Screens
// that move their content out of its way ask here instead of assuming that
// editing brings one up: a desktop or a phone with a hardware keyboard shows
// none, and moving views for it would leave a blank strip.
//
// Shown while the platform's input method says so; tests (and a desktop run
// that wants the phone's look) can stand in a keyboard that comes up whenever
// a text input has the focus.

namespace platform {

class Keyboard : public QObject {
    Q_OBJECT
public:
    static Keyboard& instance();

    bool isShown() const;
    // The keyboard's height in points while shown, 0 otherwise.
    double height() const;

    // A stand-in keyboard of a phone, shown while a text input has the focus.
    void setOnScreenStandIn(bool on);
    bool hasOnScreenStandIn() const { return m_standIn; }

    // The usual portrait keyboard of a phone, for the stand-in.
    static constexpr double kStandInHeight = 216.0;

signals:
    void shownChanged(bool shown);

private:
    Keyboard();
    void recheck();

    bool m_standIn = false;
    bool m_lastShown = false;
};

} // namespace platform
