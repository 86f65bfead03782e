#pragma once

#include <QString>

// The rules a new router name must pass before it is sent, tried in order;
// the first that fails names the toast that explains it.
class KivRouterNameRule {
public:
    KivRouterNameRule() = delete;

    // The longest name in UTF-16 code units.
    static constexpr int kMaxLength = 32;

    // The localisation key of the first rule the name breaks; null when it
    // passes them all.
    static QString check(const QString& name);
};
