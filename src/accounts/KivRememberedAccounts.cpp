/*
 * Works on copies of the list it is given and stores nothing, so the caller has to save what
 * remember returns.
 */
#include "accounts/KivRememberedAccounts.h"

#include <algorithm>

QList<LoginedUserAccount> KivRememberedAccounts::remember(const QList<LoginedUserAccount>& stored,
                                                          const LoginedUserAccount& entry) {
    QList<LoginedUserAccount> out{entry};
    for (const LoginedUserAccount& earlier : stored) {
        // With ten other accounts stored, the new entry and the first nine fill the list and the
        // tenth is dropped.
        if (out.size() >= kMaxAccounts)
            break;
        if (earlier.account != entry.account)
            out.append(earlier);
    }
    return out;
}

QList<LoginedUserAccount> KivRememberedAccounts::matching(const QList<LoginedUserAccount>& all,
                                                          const QString& typed) {
    QList<LoginedUserAccount> out;
    // Every string contains the empty one, so without this check an empty field would list all
    // accounts.
    if (typed.isEmpty())
        return out;
    for (const LoginedUserAccount& entry : all) {
        if (entry.account.contains(typed, Qt::CaseInsensitive) ||
            entry.password.contains(typed, Qt::CaseInsensitive))
            out.append(entry);
    }
    return out;
}

double KivRememberedAccounts::tableHeight(qsizetype rows) {
    // Three rows give 120, seven would give 280 and are cut to 200, and a negative count gives 0.
    return std::min(kMaxTableHeight, kRowHeight * double(std::max<qsizetype>(rows, 0)));
}
