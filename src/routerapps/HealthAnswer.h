#pragma once

#include <QString>
#include <QVariantList>

// What the health screen reads of a "get_health_mode" answer: the signal
// mode, the sleep schedule's master switch and its periods as received.
struct HealthAnswer {
    // The text was a JSON object; otherwise nothing below counts.
    bool readable = false;
    // 0, 1 or 2 for a known mode; any other value (-1 when missing) shows none.
    int intensity = -1;
    bool enableSleep = false;
    // The entries of "list" in the router's order; empty when it is missing
    // or no array. An entry that is no object reads as an empty period.
    QVariantList list;

    static HealthAnswer parse(const QString& text);
};
