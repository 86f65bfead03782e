#pragma once

#include <QString>

// What the account screens check before they send anything. Each answers the
// toast key of the first check that fails, in the screen's order, or a null
// text when every check passes.
class KivAccountChecks {
public:
    KivAccountChecks() = delete;

    // The administrator's login: a password, then a router found on this network.
    static QString adminLogin(const QString& password, bool routerFound);

    // Binding an account: a router found on this network, an account that is a
    // mobile number or an e-mail address as typed, then (for anyone but the
    // administrator, whose session proves enough) the administrator password.
    static QString bind(bool routerFound, const QString& account, bool isAdmin,
                        const QString& adminPassword);
};
