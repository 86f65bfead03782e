#pragma once

#include <QString>

// When the home page may ask again for something a peer failed to give (the
// user's portrait): one request at a time, and after each failure in a row a
// wait twice as long as the one before, up to five minutes, so that a peer
// that keeps failing is not asked on every 2 s pass. Asking for another key
// (a new portrait id) starts afresh. No timers: the page tells when a wait
// is over.
class KivRetryBackoff {
public:
    static constexpr int kFirstWaitMs = 4000;
    static constexpr int kLongestWaitMs = 300000;

    // Whether a request for key goes now; when it does, it counts as out.
    bool shouldAsk(const QString& key);
    // The request out was answered with what was asked for.
    void succeeded();
    // It failed, or could not go: the wait before the next one, which
    // waited() with the returned turn ends.
    struct Wait {
        int ms;
        int turn;
    };
    Wait failed();
    void waited(int turn);
    // It was withdrawn before its answer: nothing is out, nothing failed.
    void withdrawn();

private:
    QString m_key;
    bool m_out = false;
    bool m_waiting = false;
    int m_failures = 0;
    // Ends a wait only from the failure that began it.
    int m_turn = 0;
};
