#pragma once

#include <QString>

// The checks every new folder name and every new entry name must pass before
// the router is asked. They run in a fixed order and the first one broken
// decides the message; names are not trimmed, so a name of blanks passes.
class FileNameRules {
public:
    // The longest name the router takes, in UTF-16 code units.
    static constexpr int kMaxLength = 32;

    FileNameRules() = delete;

    // The message key of the first rule the name breaks, or a null text when
    // the name is acceptable. isDir 1 picks the folder messages.
    static QString violation(const QString& name, qint64 isDir);
};
