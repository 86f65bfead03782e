// The WAN settings screen's reading of the router's "network_info" answer,
// and the saves and help that then work on what it loaded.
//
// Input: one flags byte, then the answer's bytes.
//   bit 0  the loaded values are also typed into the forms (else empty forms)
//   bit 1  custom DNS on for both pages

#include "support/FuzzSupport.h"

#include "settings/SettingInternetRules.h"

using Rules = SettingInternetRules;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int flags = data[0];
    const QString text = QString::fromUtf8(fuzz::bytes(data + 1, size - 1));
    const Rules::Answer read = Rules::parseAnswerText(text);
    const Rules::Loaded& l = read.loaded;
    fuzz::require(l.dns_is_define == QLatin1String("1") || l.dns_is_define == QLatin1String("0"),
                  "the PPPoE flag is 1 or 0");
    fuzz::require(l.dns_is_define_dhcp == QLatin1String("1") ||
                      l.dns_is_define_dhcp == QLatin1String("0"),
                  "the dynamic-IP flag is 1 or 0");
    fuzz::require(!l.default_defined_dns.isNull() && !l.default_defined_dns_b.isNull(),
                  "the PPPoE servers are never unset");
    fuzz::require(!read.netType || (*read.netType >= 0 && *read.netType <= 3),
                  "a WAN type from 0 to 3 or none");
    const int netType = read.netType.value_or(Rules::kOther);
    Rules::pageForNetType(netType);

    const bool typed = flags & 1;
    const bool custom = flags & 2;
    const Rules::PppoeForm pppoe{typed ? l.default_account : QString(),
                                 typed ? l.default_password : QString(),
                                 typed ? l.default_defined_dns : QString(),
                                 typed ? l.default_defined_dns_b : QString(), custom};
    const Rules::DynamicForm dynamic{typed ? l.default_defined_dns_dhcp : QString(),
                                     typed ? l.default_defined_dns_b_dhcp : QString(), custom};
    const Rules::StaticForm fixed{
        typed ? l.default_ip_addess : QString(), typed ? l.default_subnet_mask : QString(),
        typed ? l.default_gateway : QString(), typed ? l.default_dns : QString(),
        typed ? l.default_dns_b : QString()};
    for (const Rules::Save& save :
         {Rules::savePppoe(pppoe, l, netType), Rules::saveDynamic(dynamic, l, netType),
          Rules::saveStatic(fixed, l, netType)}) {
        fuzz::require(save.sends() != save.body.isEmpty(), "a body exactly when it sends");
    }
    Rules::ipFromGateway(QString(), l.default_gateway);
    Rules::subnetMaskFor(QString(), l.default_ip_addess);
    Rules::defaultGatewayFor(QString(), l.default_ip_addess, l.default_subnet_mask);
    return 0;
}
