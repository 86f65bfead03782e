/*
 * Checks administrator passwords before they are sent and turns the router's answer into a success
 * flag and a toast text. submitRejection runs passwordRejection on the old and then the new text,
 * and both return a null string when nothing is wrong. answerVerdict looks at the error code first
 * and at the status and body after it. Nothing is stored between calls.
 */
#include "settings/SettingAdminPassRules.h"

#include "core/XolUtils.h"
#include "platform/ui/Localized.h"

#include <QJsonDocument>

QString SettingAdminPassRules::passwordRejection(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("admin_pass_is_no_null");
    if (text.size() > kMaxLength)
        return QStringLiteral("admin_pass_more_than_32");
    if (text.size() < kMinLength)
        return QStringLiteral("admin_pass_less_than_6");
    if (XolUtils::isCommaAndQuotationLimit(text))
        return QStringLiteral("admin_pass_comma_and_quote_limit");
    for (const QChar c : text)
        if (c.unicode() >= kFirstRefusedUnit && c.unicode() <= kLastRefusedUnit)
            return QStringLiteral("admin_pass_have_chinese");
    return QString();
}

QString SettingAdminPassRules::submitRejection(const QString& oldPwd, const QString& newPwd) {
    QString key = passwordRejection(oldPwd);
    // Null means accepted, so the first key found survives: with the old text "abc" the result is
    // admin_pass_less_than_6, whatever the new text is.
    if (key.isNull())
        key = passwordRejection(newPwd);
    if (key.isNull() && oldPwd == newPwd)
        key = QStringLiteral("new_pass_same_as_old_pass");
    return key;
}

SettingAdminPassRules::Verdict SettingAdminPassRules::answerVerdict(int httpStatus,
                                                                    const QString& answer,
                                                                    const QString& errorCode) {
    Verdict v;
    // Tested before the general branch, which would otherwise catch this code and show its general
    // text.
    if (errorCode == QLatin1String("31049")) {
        v.toast = platform::localized(QStringLiteral("old_pass_have_error"));
        return v;
    }
    // A null code and "0" both count as no error and go on to the body.
    if (!errorCode.isNull() && errorCode != QLatin1String("0")) {
        v.toast = XolUtils::errorCodeText(errorCode);
        return v;
    }
    // An answer that is no readable object says nothing about the change.
    const bool readable = httpStatus == 200 && QJsonDocument::fromJson(answer.toUtf8()).isObject();
    if (!readable) {
        v.toast = platform::localized(QStringLiteral("error_network_error"));
        return v;
    }
    v.success = true;
    v.toast = platform::localized(QStringLiteral("response_modify_admin_password_success"));
    return v;
}
