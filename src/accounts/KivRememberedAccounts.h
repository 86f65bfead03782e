#pragma once

#include "core/Env.h"

#include <QList>

// The rules of the remembered cloud accounts, apart from any screen: the list a
// counted login leaves behind, the entries a text typed into the account field
// lists, and the height of the drop-down's table.
class KivRememberedAccounts {
public:
    KivRememberedAccounts() = delete;

    static constexpr int kMaxAccounts = 10;
    static constexpr double kRowHeight = 40.0;
    static constexpr double kMaxTableHeight = 200.0;

    // The entry in front, any earlier entry of the same account gone, at most
    // kMaxAccounts kept (the oldest dropped).
    static QList<LoginedUserAccount> remember(const QList<LoginedUserAccount>& stored,
                                              const LoginedUserAccount& entry);

    // The entries, in list order, whose account or password contains the text,
    // letters compared without regard to case.
    static QList<LoginedUserAccount> matching(const QList<LoginedUserAccount>& all,
                                              const QString& typed);

    // The table's height for that many rows: one row height each, at most
    // kMaxTableHeight (the table scrolls beyond).
    static double tableHeight(qsizetype rows);
};
