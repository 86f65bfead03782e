/*
 * Turns the router's answer and the typed fields into plain decisions that the screen carries out.
 * parseRespResult reads loosely typed values through textOf and intOf into Loaded, and the three
 * save functions compare a form with Loaded and return either a toast key or a body to send. Null
 * and empty texts mean different things here: a null toast means "send", a null fill means "leave
 * the field", and a null loaded value matches no field. No state is kept between calls, so the
 * caller passes the last Loaded and network type each time.
 */
#include "settings/SettingInternetRules.h"

#include "core/CFormat.h"
#include "core/XolUtils.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <climits>
#include <cmath>

namespace {

const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

QString key(const char* name) {
    return QString::fromLatin1(name);
}

// An unset loaded value stands for "not known", so no typed text matches it.
bool same(const QString& loaded, const QString& field) {
    // QString treats a null and an empty text as equal, so without the null test an unknown value
    // would match an empty field and the save could be refused as unchanged.
    return !loaded.isNull() && loaded == field;
}

// Field texts go out as typed; an empty field is sent as the empty text.
QString sent(const QString& text) {
    // The screen reads a null body value as a missing key, so a key that is present must carry a
    // text that is not null.
    return text.isNull() ? QStringLiteral("") : text;
}

int pinned(double value) {
    // NaN fails both range comparisons below, and converting it or an out-of-range double to int
    // is undefined, so each case is settled before the cast. The cast itself cuts towards zero:
    // 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

// The three custom-DNS checks shared by the PPPoE and dynamic-IP pages.
QString dnsProblem(const QString& dns, const QString& dns_b) {
    // The first server is required and the second may stay empty, but is checked once filled. A
    // null result means no problem, which is what the callers test.
    if (dns.isEmpty())
        return key("promot_input_dns_limit");
    if (!XolUtils::isIpAddress(dns))
        return key("prompt_input_valid_dns");
    if (!dns_b.isEmpty() && !XolUtils::isIpAddress(dns_b))
        return key("prompt_input_valid_dns2");
    return {};
}

SettingInternetRules::Save refuse(const QString& toast) {
    // The body stays empty, and the toast key, not being null, makes sends() false.
    SettingInternetRules::Save save;
    save.toast = toast;
    return save;
}

// The first part of a valid address as a number.
int firstPart(const QString& ip) {
    return ip.section(QLatin1Char('.'), 0, 0).toInt();
}

} // namespace

QString SettingInternetRules::flagOf(bool on) {
    return on ? kOn : kOff;
}

QString SettingInternetRules::textOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    // true, the whole number 1 and the text "1" all come out as "1", so the flag comparisons with
    // kOn work whichever form the router uses.
    case QMetaType::Bool:
        return flagOf(value.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return core::numberText(value.toDouble(), 17);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
        // QVariant has no text form for a map or a list, so nested values are written as compact
        // JSON.
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    default:
        return value.toString();
    }
}

int SettingInternetRules::intOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        qsizetype i = 0;
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        bool negative = false;
        // One sign is consumed, plus or minus. " -12ab" gives -12, while "--5" stops at the second
        // sign and gives 0.
        if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
            negative = text.at(i++) == u'-';
        // Growth stops above 2147483648, so one more digit can bring it to 21474836489 at most,
        // far inside qint64. "99999999999" stops at 9999999999 and is pinned to INT_MAX.
        qint64 magnitude = 0;
        for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
            // Stop growing once past the range: the value is pinned anyway.
            if (magnitude <= qint64(INT_MAX) + 1)
                magnitude = magnitude * 10 + (text.at(i).unicode() - u'0');
        }
        return pinned(double(negative ? -magnitude : magnitude));
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return pinned(value.toDouble());
    default:
        return 0;
    }
}

SettingInternetRules::Answer SettingInternetRules::parseRespResult(const QVariantMap& answer) {
    auto text = [&](const char* name) { return textOf(answer.value(key(name))); };
    auto orEmpty = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };

    Answer out;
    Loaded& l = out.loaded;
    // The PPPoE custom servers are turned from missing into empty, so an absent second server
    // matches an empty field. The dynamic-IP ones stay null if their own keys are in use but a
    // value is missing.
    l.dns_is_define = text("is_defined_dns");
    l.default_defined_dns = orEmpty(text("defined_dns"));
    l.default_defined_dns_b = orEmpty(text("defined_dns_b"));
    l.dns_is_define_dhcp = text("is_defined_dns_dhcp");
    l.default_defined_dns_dhcp = text("defined_dns_dhcp");
    l.default_defined_dns_b_dhcp = text("defined_dns_b_dhcp");
    // Routers that keep one custom-DNS setting for both types leave the
    // dynamic-IP keys out.
    if (!answer.contains(key("is_defined_dns_dhcp"))) {
        // This copy comes after the empty-text conversion and before the flags are normalised, so
        // the dynamic-IP page gets the same comparable values.
        l.dns_is_define_dhcp = l.dns_is_define;
        l.default_defined_dns_dhcp = l.default_defined_dns;
        l.default_defined_dns_b_dhcp = l.default_defined_dns_b;
    }
    // Anything but "1", a missing flag included, becomes "0". flagOf gives only these two texts,
    // so an unchecked box can then match what was loaded.
    if (l.dns_is_define != kOn)
        l.dns_is_define = kOff;
    if (l.dns_is_define_dhcp != kOn)
        l.dns_is_define_dhcp = kOff;

    l.default_account = text("account");
    l.default_password = text("password");
    l.default_ip_addess = text("ip_address");
    l.default_subnet_mask = text("subnet_mask");
    l.default_gateway = text("default_gateway");
    l.default_dns = text("dns");
    l.default_dns_b = text("dns_b");
    l.lanGateway = text("lan_gateway");

    // intOf gives 0 for a missing or non-numeric value, which reads as kPppoe. A 7 or a -1 leaves
    // netType empty.
    const int type = intOf(answer.value(key("network_type")));
    if (type >= kPppoe && type <= kOther)
        out.netType = type;
    return out;
}

SettingInternetRules::Answer SettingInternetRules::parseAnswerText(const QString& text) {
    // Text that cannot be parsed also gives an empty object: both flags read "0" and the other
    // texts are null, apart from the custom servers, which are empty.
    return parseRespResult(QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap());
}

SettingInternetRules::Page SettingInternetRules::pageForOffset(double x) {
    // The screen scrolls to page number times width. At a width of 320 the offsets 0, 320 and 640
    // give Pppoe, Dynamic and Static; the bounds 200 and 480 both belong to Dynamic.
    if (x < 200)
        return Page::Pppoe;
    if (x <= 480)
        return Page::Dynamic;
    return Page::Static;
}

SettingInternetRules::Page SettingInternetRules::pageForNetType(int netType) {
    switch (netType) {
    case kPppoe:
        return Page::Pppoe;
    case kStatic:
        return Page::Static;
    default:
        return Page::Dynamic;
    }
}

SettingInternetRules::Save SettingInternetRules::savePppoe(const PppoeForm& form,
                                                           const Loaded& loaded, int netType) {
    if (form.account.isEmpty())
        return refuse(key("prompt_input_valid_account"));
    if (form.password.isEmpty())
        return refuse(key("prompt_input_valid_password"));
    const QString flag = flagOf(form.customDns);
    // The servers count only while the box is checked, since unchecked ones are not sent. Example:
    // flag "0" with the loaded account and password is unchanged, whatever the server fields hold.
    const bool unchanged = same(loaded.default_account, form.account) &&
                           same(loaded.default_password, form.password) &&
                           same(loaded.dns_is_define, flag) &&
                           (flag != kOn || (same(loaded.default_defined_dns, form.dns) &&
                                            same(loaded.default_defined_dns_b, form.dns_b)));
    // Equal values are refused only when the router already runs this type. The same form is sent
    // if netType is kStatic.
    if (netType == kPppoe && unchanged)
        return refuse(key("prompt_internet_info_no_change"));
    Save save;
    save.body = {{"account", sent(form.account)}, {"password", sent(form.password)}};
    if (form.customDns) {
        // refuse builds a new Save, so the account and password already put in this body are
        // dropped with it.
        if (const QString problem = dnsProblem(form.dns, form.dns_b); !problem.isNull())
            return refuse(problem);
        save.body.insert("dns", sent(form.dns));
        save.body.insert("dns_b", sent(form.dns_b));
    }
    save.body.insert("is_defined_dns", flag);
    return save;
}

SettingInternetRules::Save SettingInternetRules::saveDynamic(const DynamicForm& form,
                                                             const Loaded& loaded, int netType) {
    const QString flag = flagOf(form.customDns);
    const bool unchanged = same(loaded.dns_is_define_dhcp, flag) &&
                           (flag != kOn || (same(loaded.default_defined_dns_dhcp, form.dns) &&
                                            same(loaded.default_defined_dns_b_dhcp, form.dns_b)));
    if (netType == kDynamic && unchanged)
        return refuse(key("prompt_internet_info_no_change"));
    Save save;
    if (form.customDns) {
        if (const QString problem = dnsProblem(form.dns, form.dns_b); !problem.isNull())
            return refuse(problem);
        save.body = {{"dns", sent(form.dns)}, {"dns_b", sent(form.dns_b)}};
    }
    // The flag is inserted last because the assignment above replaces the whole map. It goes out
    // as "is_defined_dns" even though the loaded flag came from the dynamic-IP key.
    save.body.insert("is_defined_dns", flag);
    return save;
}

SettingInternetRules::Save SettingInternetRules::saveStatic(const StaticForm& form,
                                                            const Loaded& loaded, int netType) {
    if (!XolUtils::isIpAddress(form.ip))
        return refuse(key("prompt_input_valid_ip"));
    // The WAN side must not sit in the router's own LAN.
    if (XolUtils::isIpAddress(loaded.lanGateway) &&
        XolUtils::getIp3Prefix(loaded.lanGateway) == XolUtils::getIp3Prefix(form.ip))
        return refuse(key("prompt_internet_wan_lan_same"));
    if (!XolUtils::isIpAddress(form.mask))
        return refuse(key("prompt_input_valid_mask"));
    if (!XolUtils::isIpAddress(form.gateway))
        return refuse(key("prompt_input_valid_gate"));
    if (!XolUtils::isIpAddress(form.dns))
        return refuse(key("prompt_input_valid_dns"));
    if (!form.dns_b.isEmpty() && !XolUtils::isIpAddress(form.dns_b))
        return refuse(key("prompt_input_valid_dns2"));
    // Unlike the other two saves, this comparison runs after the address checks, so a malformed
    // field is reported first.
    const bool unchanged =
        same(loaded.default_ip_addess, form.ip) && same(loaded.default_subnet_mask, form.mask) &&
        same(loaded.default_gateway, form.gateway) && same(loaded.default_dns, form.dns) &&
        same(loaded.default_dns_b, form.dns_b);
    if (netType == kStatic && unchanged)
        return refuse(key("prompt_internet_info_no_change"));
    Save save;
    save.body = {{"ip_address", sent(form.ip)},
                 {"subnet_mask", sent(form.mask)},
                 {"default_gateway", sent(form.gateway)},
                 {"dns", sent(form.dns)},
                 {"dns_b", sent(form.dns_b)}};
    return save;
}

QString SettingInternetRules::ipFromGateway(const QString& ipField, const QString& gateway) {
    if (!ipField.isEmpty() || !XolUtils::isIpAddress(gateway))
        return {};
    return XolUtils::getIp3Prefix(gateway) + QLatin1Char('.');
}

SettingInternetRules::Fill SettingInternetRules::subnetMaskFor(const QString& maskField,
                                                               const QString& ip) {
    Fill fill;
    if (!maskField.isEmpty())
        return fill;
    if (!XolUtils::isIpAddress(ip)) {
        fill.toast = key("prompt_input_valid_ip");
        return fill;
    }
    const int n = firstPart(ip);
    if (n <= 127)
        fill.text = QStringLiteral("255.0.0.0");
    else if (n <= 191)
        fill.text = QStringLiteral("255.255.0.0");
    else if (n <= 223)
        fill.text = QStringLiteral("255.255.255.0");
    return fill;
}

SettingInternetRules::Fill SettingInternetRules::defaultGatewayFor(const QString& gatewayField,
                                                                   const QString& ip,
                                                                   const QString& mask) {
    Fill fill;
    if (!gatewayField.isEmpty())
        return fill;
    if (!XolUtils::isIpAddress(ip)) {
        fill.toast = key("prompt_input_valid_ip");
        return fill;
    }
    if (!XolUtils::isIpAddress(mask)) {
        fill.toast = key("prompt_input_valid_mask");
        return fill;
    }
    const QStringList parts = ip.split(QLatin1Char('.'));
    const int n = parts.at(0).toInt();
    if (n <= 127)
        fill.text = parts.at(0) + QStringLiteral(".1.1.1");
    else if (n <= 191)
        fill.text = parts.at(0) + QLatin1Char('.') + parts.at(1) + QStringLiteral(".1.1");
    else if (n <= 223)
        fill.text = parts.mid(0, 3).join(QLatin1Char('.')) + QStringLiteral(".1");
    return fill;
}

std::optional<double> SettingInternetRules::scrollTargetFor(Field field, double screenHeight) {
    // A height of 667 never moves the pages, 568 takes the second value of each pair below and 480
    // the first.
    if (screenHeight > 650)
        return std::nullopt;
    const bool small = screenHeight <= 480;
    switch (field) {
    case Field::PppoeAccount:
    case Field::PppoePassword:
        return small ? 10.0 : 30.0;
    case Field::PppoeDns:
    case Field::PppoeDns_b:
        return small ? -40.0 : 30.0;
    case Field::DynamicDns:
    case Field::DynamicDns_b:
        return small ? -20.0 : 30.0;
    case Field::StaticIp:
        return std::nullopt;
    case Field::StaticMask:
        // The optional is spelled out because a double and nullopt have no common type in a
        // conditional expression.
        return small ? std::optional<double>(10.0) : std::nullopt;
    case Field::StaticGateway:
    case Field::StaticDns:
    case Field::StaticDns_b:
        return small ? -65.0 : 0.0;
    }
    return std::nullopt;
}
