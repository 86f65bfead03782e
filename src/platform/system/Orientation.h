#pragma once

#include <QObject>

namespace platform {

// The way the phone is held. Nothing on a desktop reports it, so the value is
// set from outside (tests, a debug control) and every set is announced.
class Orientation : public QObject {
    Q_OBJECT
public:
    // Device orientation codes.
    enum Code {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        FaceUp = 5,
        FaceDown = 6,
    };

    static Orientation* instance();

    static int current();
    // Stores the code and sends changed(code), also when it repeats the last one,
    // the way the system repeats its notification. Call on the main thread.
    static void set(int code);

signals:
    void changed(int code);

private:
    explicit Orientation(QObject* parent = nullptr);
    int m_code = Portrait;
};

} // namespace platform
