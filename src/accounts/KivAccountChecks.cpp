#include "accounts/KivAccountChecks.h"

#include "core/XolUtils.h"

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
    if (!XolUtils::isMobilePhoneNumber(account) && !XolUtils::isEmailAddress(account))
        return QStringLiteral("prompt_input_valid_account");
    if (!isAdmin && adminPassword.isEmpty())
        return QStringLiteral("prompt_please_input_admin_password");
    return QString();
}
