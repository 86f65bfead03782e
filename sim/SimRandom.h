#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <mutex>

namespace sim {

// What the simulator makes up (tokens, session keys, verification codes and
// their pictures' noise) comes from this one seeded generator, so that a test
// that gives the simulator its seed can replay a run. Any thread.
class SimRandom {
public:
    SimRandom();

    // Draws from this seed on.
    void reseed(quint32 seed);
    // [0, high)
    int bounded(int high);
    QByteArray bytes(int count);
    // 32 hexadecimal digits, as a session token.
    QString token();

private:
    std::mutex mutex_;
    QRandomGenerator random_;
};

} // namespace sim
