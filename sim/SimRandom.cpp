/*
 * Each draw and each reseed holds the generator's mutex, so a run replays after a reseed as long
 * as the calls come in the same order.
 */
#include "sim/SimRandom.h"

namespace sim {

SimRandom::SimRandom()
    : random_(QRandomGenerator::system()->generate()) {}

void SimRandom::reseed(quint32 seed) {
    std::lock_guard guard(mutex_);
    random_.seed(seed);
}

int SimRandom::bounded(int high) {
    std::lock_guard guard(mutex_);
    return int(random_.bounded(high));
}

QByteArray SimRandom::bytes(int count) {
    std::lock_guard guard(mutex_);
    QByteArray out(count, '\0');
    for (auto& byte : out)
        byte = char(random_.bounded(256));
    return out;
}

QString SimRandom::token() {
    // bytes() takes the non-recursive mutex itself; locking here as well would deadlock.
    QByteArray raw = bytes(16);
    return QString::fromLatin1(raw.toHex());
}

} // namespace sim
