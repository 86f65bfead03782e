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

    // The cloud login: an account that is a mobile number or an e-mail
    // address as typed (nothing trimmed), then any non-empty password.
    static QString cloudLogin(const QString& account, const QString& password);

    // The account to register or recover: an e-mail address in the English
    // interface; a mobile number or an e-mail address otherwise.
    static QString registerAccount(const QString& account, bool english);
    // A password to register or set: 6 to 32 UTF-16 units, none strictly
    // between U+4E00 and U+9FFF.
    static QString registerPassword(const QString& password);
    // Registering or recovering: the account, the password, then a code.
    static QString registerSubmit(const QString& account, bool english, const QString& password,
                                  const QString& code);
};
