/*
 * Runs a router name through cheap tests in a fixed order. The empty test has to lead, because
 * name.back() further down needs at least one character.
 */
#include "home/KivRouterNameRule.h"

#include "core/XolUtils.h"

namespace {

bool hasCjkIdeograph(const QString& name) {
    for (const QChar c : name) {
        // Both ends count, U+4E00 and U+9FFF; kana and surrogate halves such as 0xD840 fall
        // outside.
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

} // namespace

QString KivRouterNameRule::check(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("router_name_is_null");
    if (name.size() > kMaxLength)
        return QStringLiteral("router_name_more_than_32");
    if (!XolUtils::isLetterOrNumber(name.left(1)))
        return QStringLiteral("router_name_start_with_letter_number");
    if (name.back() == QLatin1Char(' '))
        return QStringLiteral("router_name_suffix_no_empty");
    if (XolUtils::isCommaAndQuotationLimit(name))
        return QStringLiteral("router_name_comma_and_quote_limit");
    if (hasCjkIdeograph(name))
        return QStringLiteral("router_name_have_chinese");
    return QString();
}
