#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>
#include <QtGlobal>
#include <cstdio>

namespace vuztest {

// The one source of random cases in the suite. Every draw of a test comes
// from this generator in a fixed order, so a run is known by its seed alone:
// the seed is printed before the first draw, and VUZ_TEST_SEED=<n> replays it.
class TestSeed {
public:
    explicit TestSeed(const char* what)
        : m_seed(chooseSeed())
        , m_random(m_seed) {
        std::fprintf(stderr, "%s: random cases from seed %u (replay with VUZ_TEST_SEED=%u)\n", what,
                     m_seed, m_seed);
    }

    quint32 seed() const { return m_seed; }
    QRandomGenerator& random() { return m_random; }

    // [low, high) as QRandomGenerator::bounded draws it.
    int bounded(int low, int high) { return int(m_random.bounded(low, high)); }
    int bounded(int high) { return int(m_random.bounded(high)); }
    bool chance(int percent) { return bounded(100) < percent; }

private:
    static quint32 chooseSeed() {
        const QByteArray given = qgetenv("VUZ_TEST_SEED");
        bool ok = false;
        const quint32 seed = given.toUInt(&ok);
        if (ok)
            return seed;
        return quint32(QDateTime::currentMSecsSinceEpoch() & 0xffffffffu) ^
               QRandomGenerator::system()->generate();
    }

    quint32 m_seed;
    QRandomGenerator m_random;
};

} // namespace vuztest
