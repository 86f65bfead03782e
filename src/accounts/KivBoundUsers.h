#pragma once

#include <QList>
#include <QString>
#include <optional>

// The bound-user list's decisions, apart from its widgets: reading a list
// answer and the order the rows are shown in.
namespace KivBoundUsers {

struct Entry {
    QString account;
    // "" when the entry has none.
    QString portraitId;
    bool operator==(const Entry&) const = default;
};

// The entries of a list answer that name an account, in answer order; none
// (no value) when the answer holds no object, no list, or no such entry, which
// hides the table.
std::optional<QList<Entry>> read(const QString& answerText);

// The signed-in account's own entries first, in answer order, then the others
// by account text (plain, case-sensitive: upper case before lower case).
QList<Entry> sorted(const QList<Entry>& entries, const QString& ownAccount);

} // namespace KivBoundUsers
