#include "sim/SimRouterCommands.h"

#include "sim/SimCloud.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTime>

namespace sim {

namespace {

using State = SimRouterState;

QString flag(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString md5Hex(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString arg(const SimCall& call, const char* key) {
    return call.body.value(QLatin1String(key)).toString();
}

bool hasArg(const SimCall& call, const char* key) {
    return call.body.contains(QLatin1String(key));
}

SimAnswer bad(const char* code) {
    return SimAnswer::error(QString::fromLatin1(code));
}

// Copies the listed keys that the call carries into the target.
void copyArgs(const SimCall& call, QVariantMap& target, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (hasArg(call, key))
            target.insert(QLatin1String(key), arg(call, key));
    }
}

bool isIpv4(const QString& text) {
    const QHostAddress address(text);
    return !address.isNull() && address.protocol() == QAbstractSocket::IPv4Protocol;
}

bool isDigest(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    return hex.match(text).hasMatch();
}

qsizetype indexByKey(const QList<QVariantMap>& list, const char* key, const QString& value) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).value(QLatin1String(key)).toString() == value)
            return i;
    }
    return -1;
}

// Minutes until an enabled sleep period begins; 0 while it runs.
int countdownMinutes(const QVariantMap& item, const QTime& now) {
    const int start = item.value("start_h").toInt() * 60 + item.value("start_m").toInt();
    const int end = item.value("end_h").toInt() * 60 + item.value("end_m").toInt();
    const int current = now.hour() * 60 + now.minute();
    const bool running =
        start <= end ? (current >= start && current < end) : (current >= start || current < end);
    if (running)
        return 0;
    return (start - current + 24 * 60) % (24 * 60);
}

QVariantMap device(const QString& name, const QString& mac, const QString& ip, const QString& ctype,
                   const QString& signal, int transferMb, const QString& logo) {
    return {{"name", name},
            {"time", "35"},
            {"transfer", transferMb},
            {"upload_speed", "12"},
            {"download_speed", "256"},
            {"limit_upload", "0"},
            {"limit_download", "0"},
            {"ctype", ctype},
            {"ip", ip},
            {"mac", mac},
            {"can_internet", "0"},
            {"can_store_public", "0"},
            {"can_store_private", "0"},
            {"signal_value", signal},
            {"logo_path", QStringLiteral("http://192.168.10.1/logo/") + logo},
            {"limit_enable", "1"},
            {"priority", "0"}};
}

QVariantMap installedApp(const QString& appId, const QString& name, const QString& version,
                         bool running) {
    return {{"app_id", appId},
            {"name", name},
            {"app_version", version},
            {"run_time", "120"},
            {"memory", "12"},
            {"cpu", "3"},
            {"thread", "4"},
            {"running", flag(running)},
            {"can_stop", "1"},
            {"can_uninstall", "1"},
            {"can_limit", "1"},
            {"upload_speed", "0"},
            {"download_speed", running ? "35" : "0"},
            {"limit_upload", "0"},
            {"limit_download", "0"},
            {"is_user_ipk", "0"},
            {"autoinstall", "1"},
            {"has_wan", "1"}};
}

// A package file name the router makes from an app id and version.
QString packagePath(const QString& appId, const QString& version) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    QString stem = appId + QLatin1Char('_') + version;
    stem.replace(unsafe, QStringLiteral("_"));
    return QStringLiteral("/tmp/apps/") + stem + QStringLiteral(".ipk");
}

int minutesSince(const QDateTime& time) {
    return int(time.secsTo(QDateTime::currentDateTime()) / 60);
}

} // namespace

SimRouterState::SimRouterState()
    : name24g(QStringLiteral("VuzAvuruz-Home"))
    , password24g(QStringLiteral("home-wifi-24"))
    , name5g(QStringLiteral("VuzAvuruz-Home_5G"))
    , password5g(QStringLiteral("home-wifi-5"))
    , bootTime(QDateTime::currentDateTime().addSecs(-3 * 3600)) {
    network = {{"network_type", "1"},
               {"account", ""},
               {"password", ""},
               {"ip_address", ""},
               {"subnet_mask", ""},
               {"default_gateway", ""},
               {"dns", ""},
               {"dns_b", ""},
               {"lan_gateway", "192.168.10.1"},
               {"is_defined_dns", "0"},
               {"defined_dns", ""},
               {"defined_dns_b", ""},
               {"is_defined_dns_dhcp", "0"},
               {"defined_dns_dhcp", ""},
               {"defined_dns_b_dhcp", ""}};
    guestWifi = {{"name", name24g + QStringLiteral("-Guest")},
                 {"password", "guest-wifi"},
                 {"on_duration", "4"},
                 {"crypt_type", "0"},
                 {"enable_wifi", "0"}};
    sleepItems = {{{"id", "1"},
                   {"enable", "1"},
                   {"start_h", "23"},
                   {"start_m", "30"},
                   {"end_h", "07"},
                   {"end_m", "00"},
                   {"repeat_day", "0,1,2,3,4,5,6"}}};
    nextSleepId = 2;
    terminals = {device(QStringLiteral("Laptop"), QStringLiteral("02:00:00:00:00:02"),
                        QStringLiteral("192.168.10.101"), QStringLiteral("LAN"),
                        QStringLiteral("0"), 2048, QStringLiteral("laptop.png")),
                 device(QStringLiteral("Tablet"), QStringLiteral("02:00:00:00:00:03"),
                        QStringLiteral("192.168.10.102"), QStringLiteral("2.4G"),
                        QStringLiteral("3"), 512, QStringLiteral("tablet.png"))};
    apps = {installedApp(QStringLiteral("com.vuzavuruz.downloader"), QStringLiteral("Downloader"),
                         QStringLiteral("1.9.0"), true),
            installedApp(QStringLiteral("com.vuzavuruz.mediaserver"),
                         QStringLiteral("Media server"), QStringLiteral("2.0.1"), false)};
}

std::shared_ptr<SimRouterState> installRouterCommands(SimRouter& router, SimCloud* cloud) {
    auto s = std::make_shared<State>();
    SimRouter& r = router;
    const QString factoryName = r.routerName;
    // The phone running the app is one of the connected devices.
    s->terminals.prepend(device(QStringLiteral("My phone"), r.terminalMac,
                                QStringLiteral("192.168.10.100"), QStringLiteral("5G"),
                                QStringLiteral("4"), 120, QStringLiteral("phone.png")));
    auto adminDigest = [s, &r] { return s->adminDigest.value_or(md5Hex(r.adminPassword)); };
    auto add = [&r](RouterService service, const char* name, SimRouter::Handler handler,
                    bool needsToken = true) {
        r.setCommand(service, QString::fromLatin1(name), std::move(handler), needsToken);
    };
    const auto user = RouterService::User;
    const auto rtr = RouterService::Router;

    // ---- administrator's session ----
    add(
        user, "login_p",
        [s, &r, adminDigest](const SimCall& call) {
            if (arg(call, "password") != adminDigest()) {
                SimAnswer answer = bad(code::kWrongAdminPassword);
                answer.httpStatus = 400;
                return answer;
            }
            return SimAnswer::ok({{"access_token", r.newAdminToken()}, {"ttl", "86400"}});
        },
        false);
    add(user, "logout", [&r](const SimCall& call) {
        r.adminTokens.remove(call.token);
        return SimAnswer::ok();
    });
    add(user, "bind", [s, &r, cloud, adminDigest](const SimCall& call) {
        const QString account = arg(call, "account");
        if (account.isEmpty())
            return bad(code::kBadArgument);
        // The administrator binds with the session alone; anyone else proves
        // they know the administrator password.
        const bool byAdmin = r.adminTokens.contains(call.token);
        if ((!byAdmin || hasArg(call, "admin_password")) &&
            arg(call, "admin_password") != adminDigest())
            return bad(code::kWrongAdminPassword);
        if (cloud) {
            if (!cloud->accounts.contains(account))
                return bad(code::kUnknownAccount);
            cloud->accounts[account].boundMac = r.mac;
            cloud->accounts[account].routerName = r.routerName;
        }
        if (!s->boundAccounts.contains(account))
            s->boundAccounts.append(account);
        return SimAnswer::ok();
    });
    add(user, "admin_passwd_change", [s, adminDigest](const SimCall& call) {
        if (arg(call, "old_password") != adminDigest())
            return bad(code::kOldPasswordWrong);
        const QString next = arg(call, "new_password");
        if (!isDigest(next))
            return bad(code::kBadArgument);
        s->adminDigest = next;
        return SimAnswer::ok();
    });

    // ---- status and system actions ----
    add(rtr, "router_status", [s, &r](const SimCall&) {
        return SimAnswer::ok(
            {{"name", r.name},
             {"router_name", r.routerName},
             {"connect_terminal", QString::number(s->terminals.size())},
             {"run_time", QString::number(minutesSince(s->bootTime))},
             {"upload_speed", "12"},
             {"download_speed", "345"},
             {"old_version", r.firmwareVersion},
             {"new_version", s->latestFirmware != r.firmwareVersion ? s->latestFirmware : ""},
             {"usb_id", ""},
             {"platform_language", "CN"},
             {"sleep_status", s->sleepStatus},
             {"password_24g_flag", flag(!s->password24g.isEmpty())},
             {"password_5g_flag", flag(!s->password5g.isEmpty())},
             {"network_status", s->networkStatus},
             {"wan_link", s->wanLink},
             {"store_status", s->storeStatus},
             {"has_config", flag(r.hasConfig)},
             {"mac", r.mac}});
    });
    add(rtr, "router_base_info", [s, &r](const SimCall&) {
        return SimAnswer::ok({{"has_5g", "1"},
                              {"has_wan", flag(r.hasWan)},
                              {"has_disk", "1"},
                              {"model", r.model},
                              {"usb_id", ""},
                              {"name", r.name},
                              {"router_name", r.routerName},
                              {"version", r.firmwareVersion},
                              {"store", "30720"},
                              {"free", "20480"},
                              {"run_time", QString::number(minutesSince(s->bootTime))},
                              {"connect_terminal", QString::number(s->terminals.size())},
                              {"total_upload", "1024"},
                              {"total_download", "8192"},
                              {"network_status", "1"},
                              {"lan_ip", s->network.value("lan_gateway")},
                              {"wan_ip", "100.64.12.34"}});
    });
    add(rtr, "format_router_disk", [s](const SimCall&) {
        ++s->diskFormats;
        return SimAnswer::ok();
    });
    add(rtr, "restart", [s](const SimCall&) {
        ++s->restarts;
        s->bootTime = QDateTime::currentDateTime();
        return SimAnswer::ok();
    });
    add(rtr, "shutdown", [s](const SimCall&) {
        ++s->shutdowns;
        return SimAnswer::ok();
    });
    add(rtr, "restore", [s, &r, factoryName](const SimCall& call) {
        // The file service has a command of the same name; the relay only
        // tells them apart by its argument.
        if (call.relayed && hasArg(call, "param") && r.hasCommand(RouterService::File, "restore"))
            return r.run(RouterService::File, call);
        const int resets = s->factoryResets + 1;
        const QString phoneMac = r.terminalMac;
        *s = State();
        s->terminals.prepend(device(QStringLiteral("My phone"), phoneMac,
                                    QStringLiteral("192.168.10.100"), QStringLiteral("5G"),
                                    QStringLiteral("4"), 120, QStringLiteral("phone.png")));
        s->factoryResets = resets;
        r.routerName = factoryName;
        r.hasConfig = false;
        r.adminTokens.clear();
        return SimAnswer::ok();
    });
    add(rtr, "router_sleep", [s](const SimCall&) {
        s->sleepStatus = QStringLiteral("1");
        return SimAnswer::ok();
    });
    add(rtr, "router_wake", [s](const SimCall&) {
        s->sleepStatus = QStringLiteral("0");
        return SimAnswer::ok();
    });
    add(rtr, "check_speed", [s](const SimCall& call) {
        const QString start = arg(call, "start_new_check");
        if (start == QLatin1String("1"))
            s->speedPolls = 0;
        else if (start != QLatin1String("0"))
            return bad(code::kBadArgument);
        else if (s->speedPolls >= 0)
            ++s->speedPolls;
        const int polls = s->speedPolls < 0 ? State::kSpeedPolls : s->speedPolls;
        const bool over = polls >= State::kSpeedPolls;
        if (over)
            s->speedPolls = -1;
        return SimAnswer::ok({{"download_speed", QString::number(polls * 2100)},
                              {"average_speed", QString::number(polls * 1800)},
                              {"max_speed", QString::number(polls * 2400)},
                              {"checking", flag(over)}});
    });

    // ---- firmware, name and lamp ----
    add(rtr, "get_firmware_info", [s](const SimCall& call) {
        const bool english = arg(call, "phone_language") == QLatin1String("EN");
        return SimAnswer::ok(
            {{"version", s->latestFirmware},
             {"change_log", english ? QStringLiteral("1. Faster Wi-Fi start.\n2. Fixes.")
                                    : QStringLiteral("1. 无线启动更快。\n2. 问题修复。")}});
    });
    add(rtr, "fw_download", [s](const SimCall&) {
        s->firmwarePercent = 0;
        return SimAnswer::ok();
    });
    add(rtr, "cancel_fw_download", [s](const SimCall&) {
        s->firmwarePercent = -1;
        return SimAnswer::ok();
    });
    add(rtr, "fw_download_progress", [s](const SimCall& call) {
        if (s->firmwarePercent < 0)
            return bad(code::kNoSuchItem);
        if (hasArg(call, "version") && arg(call, "version") != s->latestFirmware)
            return bad(code::kBadArgument);
        s->firmwarePercent = std::min(100, s->firmwarePercent + State::kFirmwareStep);
        return SimAnswer::ok({{"percent", QString::number(s->firmwarePercent)}});
    });
    add(rtr, "upgrade", [s, &r](const SimCall& call) {
        if (arg(call, "new_version") != s->latestFirmware || s->firmwarePercent != 100)
            return bad(code::kBadArgument);
        r.firmwareVersion = s->latestFirmware;
        s->firmwarePercent = -1;
        s->bootTime = QDateTime::currentDateTime();
        ++s->upgrades;
        return SimAnswer::ok();
    });
    add(rtr, "update_router_name", [&r](const SimCall& call) {
        const QString name = arg(call, "router_name");
        if (name.trimmed().isEmpty())
            return bad(code::kBadArgument);
        r.routerName = name;
        return SimAnswer::ok();
    });
    add(rtr, "led_control", [s](const SimCall& call) {
        const QString closed = arg(call, "close_led");
        if (closed != QLatin1String("0") && closed != QLatin1String("1"))
            return bad(code::kBadArgument);
        s->ledClosed = closed;
        return SimAnswer::ok();
    });

    // ---- Wi-Fi and WAN ----
    add(rtr, "wifi_info", [s](const SimCall&) {
        return SimAnswer::ok({{"name24g", s->name24g},
                              {"name5g", s->name5g},
                              {"password24g", s->password24g},
                              {"password5g", s->password5g}});
    });
    add(rtr, "wifi_config", [s](const SimCall& call) {
        for (const char* key : {"name24g", "name5g"}) {
            if (hasArg(call, key) && arg(call, key).isEmpty())
                return bad(code::kBadArgument);
        }
        QVariantMap wifi{{"name24g", s->name24g},
                         {"password24g", s->password24g},
                         {"name5g", s->name5g},
                         {"password5g", s->password5g},
                         {"enable_wifi_24", s->enableWifi24},
                         {"enable_wifi_5", s->enableWifi5}};
        copyArgs(
            call, wifi,
            {"name24g", "password24g", "name5g", "password5g", "enable_wifi_24", "enable_wifi_5"});
        s->name24g = wifi.value("name24g").toString();
        s->password24g = wifi.value("password24g").toString();
        s->name5g = wifi.value("name5g").toString();
        s->password5g = wifi.value("password5g").toString();
        s->enableWifi24 = wifi.value("enable_wifi_24").toString();
        s->enableWifi5 = wifi.value("enable_wifi_5").toString();
        return SimAnswer::ok();
    });
    add(rtr, "network_info", [s](const SimCall&) { return SimAnswer::ok(s->network); });
    add(rtr, "dial_config", [s](const SimCall& call) {
        if (arg(call, "account").isEmpty())
            return bad(code::kBadArgument);
        QVariantMap& n = s->network;
        n["network_type"] = QStringLiteral("0");
        n["account"] = arg(call, "account");
        n["password"] = arg(call, "password");
        n["is_defined_dns"] = arg(call, "is_defined_dns");
        n["defined_dns"] = arg(call, "dns");
        n["defined_dns_b"] = arg(call, "dns_b");
        return SimAnswer::ok();
    });
    add(rtr, "staticip_config", [s](const SimCall& call) {
        for (const char* key : {"ip_address", "subnet_mask", "default_gateway"}) {
            if (!isIpv4(arg(call, key)))
                return bad(code::kBadArgument);
        }
        for (const char* key : {"dns", "dns_b"}) {
            if (!arg(call, key).isEmpty() && !isIpv4(arg(call, key)))
                return bad(code::kBadArgument);
        }
        s->network["network_type"] = QStringLiteral("2");
        copyArgs(call, s->network,
                 {"ip_address", "subnet_mask", "default_gateway", "dns", "dns_b"});
        return SimAnswer::ok();
    });
    add(rtr, "dynamicip_config", [s](const SimCall& call) {
        QVariantMap& n = s->network;
        n["network_type"] = QStringLiteral("1");
        n["is_defined_dns_dhcp"] = arg(call, "is_defined_dns");
        n["defined_dns_dhcp"] = arg(call, "dns");
        n["defined_dns_b_dhcp"] = arg(call, "dns_b");
        return SimAnswer::ok();
    });
    // The first-time setup runs before any session exists; a stale token on
    // the local network is still refused.
    add(
        rtr, "router_init_config",
        [s, &r](const SimCall& call) {
            if (!call.relayed && !call.token.isEmpty() && !r.isLiveToken(call.token))
                return bad(code::kSessionEnded);
            if (hasArg(call, "a_password") && !isDigest(arg(call, "a_password")))
                return bad(code::kBadArgument);
            QVariantMap& n = s->network;
            if (hasArg(call, "network_type"))
                n["network_type"] = arg(call, "network_type");
            if (arg(call, "network_type") == QLatin1String("0")) {
                n["account"] = arg(call, "account");
                n["password"] = arg(call, "i_password");
            }
            copyArgs(call, n, {"ip_address", "subnet_mask", "default_gateway", "dns"});
            if (hasArg(call, "name24g"))
                s->name24g = arg(call, "name24g");
            if (hasArg(call, "password24g"))
                s->password24g = arg(call, "password24g");
            if (hasArg(call, "name5g"))
                s->name5g = arg(call, "name5g");
            if (hasArg(call, "password5g"))
                s->password5g = arg(call, "password5g");
            if (!arg(call, "router_name").isEmpty())
                r.routerName = arg(call, "router_name");
            if (hasArg(call, "a_password"))
                s->adminDigest = arg(call, "a_password");
            r.hasConfig = true;
            return SimAnswer::ok();
        },
        false);
    add(rtr, "get_guest_wifi", [s](const SimCall&) { return SimAnswer::ok(s->guestWifi); });
    add(rtr, "set_guest_wifi", [s](const SimCall& call) {
        const QString enable = arg(call, "enable_wifi");
        if (hasArg(call, "enable_wifi") && enable != QLatin1String("0") &&
            enable != QLatin1String("1"))
            return bad(code::kBadArgument);
        const bool restart =
            hasArg(call, "enable_wifi") && enable != s->guestWifi.value("enable_wifi").toString();
        copyArgs(call, s->guestWifi, {"enable_wifi", "password", "on_duration", "crypt_type"});
        return SimAnswer::ok({{"is_restart_network", flag(restart)}});
    });

    // ---- Wi-Fi health ----
    add(rtr, "get_health_mode", [s](const SimCall&) {
        const QTime now = QTime::currentTime();
        QVariantList list;
        for (QVariantMap item : s->sleepItems) {
            if (item.value("enable").toString() == QLatin1String("1"))
                item.insert("countdown_m", QString::number(countdownMinutes(item, now)));
            list.append(item);
        }
        return SimAnswer::ok(
            {{"intensity", s->intensity}, {"enable_sleep", s->enableSleep}, {"list", list}});
    });
    add(rtr, "health_mode_set", [s](const SimCall& call) {
        static const QRegularExpression intensity(QStringLiteral("^[0-2]$"));
        static const QRegularExpression onOff(QStringLiteral("^[01]$"));
        if (!hasArg(call, "intensity") && !hasArg(call, "enable_sleep"))
            return bad(code::kBadArgument);
        if (hasArg(call, "intensity") && !intensity.match(arg(call, "intensity")).hasMatch())
            return bad(code::kBadArgument);
        if (hasArg(call, "enable_sleep") && !onOff.match(arg(call, "enable_sleep")).hasMatch())
            return bad(code::kBadArgument);
        if (hasArg(call, "intensity"))
            s->intensity = arg(call, "intensity");
        if (hasArg(call, "enable_sleep"))
            s->enableSleep = arg(call, "enable_sleep");
        return SimAnswer::ok();
    });
    add(rtr, "add_sleep_item", [s](const SimCall& call) {
        for (const char* key : {"start_h", "start_m", "end_h", "end_m", "repeat_day"}) {
            if (arg(call, key).isEmpty())
                return bad(code::kBadArgument);
        }
        QVariantMap item{{"id", QString::number(s->nextSleepId++)},
                         {"enable", hasArg(call, "enable") ? arg(call, "enable") : "1"}};
        copyArgs(call, item, {"start_h", "start_m", "end_h", "end_m", "repeat_day"});
        s->sleepItems.append(item);
        return SimAnswer::ok();
    });
    add(rtr, "modify_sleep_item", [s](const SimCall& call) {
        const qsizetype i = indexByKey(s->sleepItems, "id", arg(call, "id"));
        if (arg(call, "id").isEmpty() || i < 0)
            return bad(code::kNoSuchItem);
        copyArgs(call, s->sleepItems[i],
                 {"enable", "start_h", "start_m", "end_h", "end_m", "repeat_day"});
        return SimAnswer::ok();
    });
    add(rtr, "delete_sleep_item", [s](const SimCall& call) {
        const qsizetype i = indexByKey(s->sleepItems, "id", arg(call, "id"));
        if (arg(call, "id").isEmpty() || i < 0)
            return bad(code::kNoSuchItem);
        s->sleepItems.removeAt(i);
        return SimAnswer::ok();
    });

    // ---- connected devices ----
    add(rtr, "terminal_status", [s](const SimCall&) {
        QVariantList list;
        for (const QVariantMap& device : s->terminals)
            list.append(device);
        return SimAnswer::ok({{"list", list}, {"can_blacklist", s->canBlacklist}});
    });
    add(rtr, "privilege", [s](const SimCall& call) {
        const qsizetype i = indexByKey(s->terminals, "mac", arg(call, "mac"));
        if (i < 0)
            return bad(code::kNoSuchItem);
        copyArgs(call, s->terminals[i],
                 {"name", "limit_upload", "limit_download", "can_internet", "can_store_public",
                  "can_store_private"});
        return SimAnswer::ok();
    });
    add(rtr, "get_blacklist", [s](const SimCall&) {
        QVariantList list;
        for (const QVariantMap& device : s->blocked)
            list.append(device);
        return SimAnswer::ok({{"list", list}});
    });
    add(rtr, "set_blacklist", [s](const SimCall& call) {
        const QString mac = arg(call, "mac");
        const QString enable = arg(call, "enable");
        QList<QVariantMap>* from = nullptr;
        QList<QVariantMap>* to = nullptr;
        if (enable == QLatin1String("1")) {
            from = &s->terminals;
            to = &s->blocked;
        } else if (enable == QLatin1String("0")) {
            from = &s->blocked;
            to = &s->terminals;
        } else {
            return bad(code::kBadArgument);
        }
        if (indexByKey(*to, "mac", mac) >= 0)
            return SimAnswer::ok();
        const qsizetype i = indexByKey(*from, "mac", mac);
        if (mac.isEmpty() || i < 0)
            return bad(code::kNoSuchItem);
        to->append(from->takeAt(i));
        return SimAnswer::ok();
    });

    // ---- router apps ----
    add(rtr, "app_info", [s, &r](const SimCall&) {
        QVariantList list;
        for (const QVariantMap& app : s->apps)
            list.append(app);
        return SimAnswer::ok({{"model", r.model}, {"list", list}});
    });
    add(rtr, "app_control", [s](const SimCall& call) {
        const qsizetype i = indexByKey(s->apps, "app_id", arg(call, "app_id"));
        if (arg(call, "app_id").isEmpty() || i < 0)
            return bad(code::kNoSuchItem);
        const QString control = arg(call, "control");
        QVariantMap& app = s->apps[i];
        if (control == QLatin1String("uninstall")) {
            s->apps.removeAt(i);
            return SimAnswer::ok();
        }
        if (control == QLatin1String("start") || control == QLatin1String("stop"))
            app["running"] = flag(control == QLatin1String("start"));
        else if (control == QLatin1String("autoinstall") ||
                 control == QLatin1String("manualinstall"))
            app["autoinstall"] = flag(control == QLatin1String("autoinstall"));
        else if (!control.isEmpty())
            return bad(code::kBadArgument);
        copyArgs(call, app, {"limit_upload", "limit_download"});
        return SimAnswer::ok();
    });
    add(rtr, "app_download", [s](const SimCall& call) {
        const QString appId = arg(call, "app_id");
        if (appId.isEmpty())
            return bad(code::kBadArgument);
        State::AppJob job;
        job.version = arg(call, "version");
        job.pkgPath = packagePath(appId, job.version);
        s->appJobs.insert(appId, job);
        return SimAnswer::ok({{"pkgpath", job.pkgPath}});
    });
    // Cancelling a job that already ended is no fault; naming none is.
    auto cancelJob = [s](const SimCall& call) {
        if (arg(call, "app_id").isEmpty())
            return bad(code::kBadArgument);
        s->appJobs.remove(arg(call, "app_id"));
        return SimAnswer::ok();
    };
    add(rtr, "cancel_app_download", cancelJob);
    add(rtr, "cancel_app_setup", cancelJob);
    add(rtr, "app_setup", [s](const SimCall& call) {
        const QString path = arg(call, "pkgpath");
        for (auto it = s->appJobs.begin(); it != s->appJobs.end(); ++it) {
            if (path.isEmpty() || it->pkgPath != path)
                continue;
            if (it->stage != 0 || it->percent < 100)
                return bad(code::kBadArgument);
            it->stage = 1;
            it->percent = 0;
            return SimAnswer::ok();
        }
        return bad(code::kNoSuchItem);
    });
    add(rtr, "app_setup_progress", [s](const SimCall& call) {
        const QString appId = arg(call, "app_id");
        auto it = s->appJobs.find(appId);
        if (it == s->appJobs.end())
            return bad(code::kNoSuchItem);
        if (it->percent < 100) {
            it->percent = std::min(100, it->percent + State::kAppStep);
            if (it->stage == 1 && it->percent == 100) {
                const qsizetype i = indexByKey(s->apps, "app_id", appId);
                if (i >= 0)
                    s->apps[i]["app_version"] = it->version;
                else
                    s->apps.append(installedApp(appId, appId, it->version, true));
            }
        }
        return SimAnswer::ok(
            {{"progress", QString::number(it->stage)}, {"percent", QString::number(it->percent)}});
    });
    return s;
}

} // namespace sim
