#pragma once

#include <QList>
#include <QSet>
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

// The portraits the rows ask for while the screen shows: one request per
// portrait id however often the rows are drawn, a failed one not asked again,
// and one word about failures at most. A new showing starts afresh.
class PortraitAsks {
public:
    // Whether a row showing this id (not cached) sends the request now.
    bool shouldAsk(const QString& portraitId);
    // A portrait request failed; true only the first time, for the one toast.
    bool failed();

private:
    QSet<QString> m_asked;
    bool m_failed = false;
};

} // namespace KivBoundUsers
