/*
 * Answers, from the arguments alone, whether a form may be sent: a null string lets it pass,
 * anything else is the key of the message to show. The checks run in order and stop at the first
 * failure, so a form with several mistakes reports one at a time. The functions keep no state and
 * send nothing, and registerSubmit is built from the two register checks.
 */
#include "accounts/KivAccountChecks.h"

#include "core/XolUtils.h"

namespace {

bool isAccount(const QString& account) {
    return XolUtils::isMobilePhoneNumber(account) || XolUtils::isEmailAddress(account);
}

} // namespace

QString KivAccountChecks::adminLogin(const QString& password, bool routerFound) {
    if (password.isEmpty())
        return QStringLiteral("prompt_please_input_user_password");
    if (!routerFound)
        return QStringLiteral("init_setting_no_discover_router");
    return QString();
}

QString KivAccountChecks::bind(bool routerFound, const QString& account, bool isAdmin,
                               const QString& adminPassword) {
    if (!routerFound)
        return QStringLiteral("error_not_discovery_bind_router");
    if (!isAccount(account))
        return QStringLiteral("prompt_input_valid_account");
    // An administrator passes with an empty password; for anyone else only its presence is tested
    // here, not whether it is right.
    if (!isAdmin && adminPassword.isEmpty())
        return QStringLiteral("prompt_please_input_admin_password");
    return QString();
}

QString KivAccountChecks::cloudLogin(const QString& account, const QString& password) {
    if (!isAccount(account))
        return QStringLiteral("prompt_input_valid_account");
    if (password.isEmpty())
        return QStringLiteral("prompt_please_input_user_password");
    return QString();
}

QString KivAccountChecks::registerAccount(const QString& account, bool english) {
    const bool accepted = english ? XolUtils::isEmailAddress(account) : isAccount(account);
    return accepted ? QString() : QStringLiteral("prompt_input_valid_account");
}

QString KivAccountChecks::registerPassword(const QString& password) {
    constexpr qsizetype kMaxLength = 32;
    constexpr qsizetype kMinLength = 6;
    if (password.isEmpty())
        return QStringLiteral("admin_pass_is_no_null");
    // The size counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as two. Lengths 6 and 32 both pass; 5 and 33 do not.
    if (password.size() > kMaxLength)
        return QStringLiteral("admin_pass_more_than_32");
    if (password.size() < kMinLength)
        return QStringLiteral("admin_pass_less_than_6");
    for (const QChar unit : password) {
        // Looks at single units, so U+4E01 is refused, while a character outside the basic plane
        // passes because its surrogates lie above this range.
        if (unit.unicode() > 0x4E00 && unit.unicode() < 0x9FFF)
            return QStringLiteral("admin_pass_have_chinese");
    }
    return QString();
}

QString KivAccountChecks::registerSubmit(const QString& account, bool english,
                                         const QString& password, const QString& code) {
    QString problem = registerAccount(account, english);
    // Each later check runs only while no problem has been found, so the first one is kept. A pass
    // is told by isNull, which means the checks must return a null string and not merely an empty
    // one.
    if (problem.isNull())
        problem = registerPassword(password);
    if (problem.isNull() && code.isEmpty())
        problem = QStringLiteral("user_enter_verification_code");
    return problem;
}
