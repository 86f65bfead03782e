#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// The WAN settings screen's decisions, free of widgets: reading the router's
// "network_info" answer, which page an offset shows, the checks and bodies of
// the three saves, the static page's help while typing and where the pages
// move while a field is edited on a small screen.
class SettingInternetRules {
public:
    SettingInternetRules() = delete;

    // The WAN types the router reports; 3 is its fourth type, shown on the
    // dynamic-IP page.
    static constexpr int kPppoe = 0;
    static constexpr int kDynamic = 1;
    static constexpr int kStatic = 2;
    static constexpr int kOther = 3;

    // What the screen keeps of the answer. A null text is unset: it shows as
    // an empty field and never equals a field's text.
    struct Loaded {
        QString dns_is_define;
        QString default_defined_dns;
        QString default_defined_dns_b;
        QString dns_is_define_dhcp;
        QString default_defined_dns_dhcp;
        QString default_defined_dns_b_dhcp;
        QString default_account;
        QString default_password;
        QString default_ip_addess;
        QString default_subnet_mask;
        QString default_gateway;
        QString default_dns;
        QString default_dns_b;
        QString lanGateway;
    };

    // One answer read: the values and the WAN type it reports, none when the
    // type is outside 0 to 3 (the screen then keeps its type and page).
    struct Answer {
        Loaded loaded;
        std::optional<int> netType;
    };
    static Answer parseRespResult(const QVariantMap& answer);
    // The answer's text: JSON that is not an object reads as an answer
    // without keys.
    static Answer parseAnswerText(const QString& text);
    // A value as text: a number becomes its decimal text; null when missing.
    static QString textOf(const QVariant& value);
    // The leading decimal digits of a text (after blanks and a sign), a
    // number cut to a whole one; 0 when missing or not numeric. Beyond the
    // range of int the value is pinned to its end.
    static int intOf(const QVariant& value);

    enum class Page { Pppoe, Dynamic, Static };
    // The page a horizontal content offset shows: fixed points, whatever the
    // page width.
    static Page pageForOffset(double x);
    static Page pageForNetType(int netType);

    // What a save press leads to: a toast key (nothing sent) or the body.
    struct Save {
        QString toast;
        QVariantMap body;
        bool sends() const { return toast.isNull(); }
    };
    struct PppoeForm {
        QString account;
        QString password;
        QString dns;
        QString dns_b;
        bool customDns = false;
    };
    struct DynamicForm {
        QString dns;
        QString dns_b;
        bool customDns = false;
    };
    struct StaticForm {
        QString ip;
        QString mask;
        QString gateway;
        QString dns;
        QString dns_b;
    };
    static Save savePppoe(const PppoeForm& form, const Loaded& loaded, int netType);
    static Save saveDynamic(const DynamicForm& form, const Loaded& loaded, int netType);
    static Save saveStatic(const StaticForm& form, const Loaded& loaded, int netType);

    // Help while typing on the static page: the text a field gets (null:
    // none) and the toast to show (null: none).
    struct Fill {
        QString text;
        QString toast;
    };
    // The address field begins editing: the gateway's first three parts and
    // a dot, when the field is empty and the gateway valid.
    static QString ipFromGateway(const QString& ipField, const QString& gateway);
    // The mask field begins editing: a classful mask from the address.
    static Fill subnetMaskFor(const QString& maskField, const QString& ip);
    // The gateway field begins editing: the classful first address.
    static Fill defaultGatewayFor(const QString& gatewayField, const QString& ip,
                                  const QString& mask);

    // The fields of the three pages, for the moves while editing.
    enum class Field {
        PppoeAccount,
        PppoePassword,
        PppoeDns,
        PppoeDns_b,
        DynamicDns,
        DynamicDns_b,
        StaticIp,
        StaticMask,
        StaticGateway,
        StaticDns,
        StaticDns_b,
    };
    // Where the pages move (their frame's y) when the field begins editing on
    // a screen of that height; none: they stay.
    static std::optional<double> scrollTargetFor(Field field, double screenHeight);

    // "1" or "0".
    static QString flagOf(bool on);
};
