/*
 * Gives a router its user and router service commands, all working on one shared SimRouterState.
 * installRouterCommands makes that state, registers a lambda per command, replacing defaults of
 * the same name, and returns the state so that the caller can read its counters and set its
 * scripts. The handlers share ownership of the state but hold the router by reference. Downloads,
 * app setups and speed checks use no timers: they move on when their progress is queried, so the
 * number of queries decides when they end.
 */
#include "sim/SimRouterCommands.h"

#include "sim/SimCloud.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QImage>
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

// An absent key and an empty value both come back as empty text; where the difference matters,
// callers ask hasArg() too.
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
    // A key sent with an empty value still overwrites the target; only an absent key leaves the
    // old value in place.
    for (const char* key : keys) {
        if (hasArg(call, key))
            target.insert(QLatin1String(key), arg(call, key));
    }
}

bool isIpv4(const QString& text) {
    // Text that does not parse gives a null address; the protocol test then keeps out IPv6
    // addresses, which parse as well.
    const QHostAddress address(text);
    return !address.isNull() && address.protocol() == QAbstractSocket::IPv4Protocol;
}

// Only lower case is accepted because digests are compared as text and md5Hex writes lower case;
// an upper-case digest would be stored but could never match.
bool isDigest(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    return hex.match(text).hasMatch();
}

// Returns the first match or -1. An entry that lacks the key reads as empty text, so an empty
// value can match it; that is why the callers working with ids also refuse an empty one.
qsizetype indexByKey(const QList<QVariantMap>& list, const char* key, const QString& value) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).value(QLatin1String(key)).toString() == value)
            return i;
    }
    return -1;
}

// Minutes until an enabled sleep period next begins on one of its weekdays
// (every day for a single run); 0 while it runs.
int countdownMinutes(const QVariantMap& item, const QDateTime& now) {
    constexpr int kDay = 24 * 60;
    // Times become minutes of the day, and leading zeros do no harm: "23" and "30" give 1410, "07"
    // and "00" give 420. A missing field counts as 0.
    const int start = item.value("start_h").toInt() * 60 + item.value("start_m").toInt();
    const int end = item.value("end_h").toInt() * 60 + item.value("end_m").toInt();
    const int current = now.time().hour() * 60 + now.time().minute();
    // The weekday test further down is a plain substring search, which works because each weekday
    // is a single digit. An empty list and "-1" both mean that no weekday limits the item.
    const QString days = item.value("repeat_day").toString();
    const bool everyDay = days.isEmpty() || days == QLatin1String("-1");
    // Qt counts Monday 1 .. Sunday 7; the schedule Sunday 0 .. Saturday 6.
    const int today = now.date().dayOfWeek() % 7;
    // The offset may be negative, and % keeps the sign in C++, so 7 is added before the second
    // modulo. On a Sunday (0) with offset -1 this gives -1, then 6, which is Saturday.
    auto on = [&](int offset) {
        return everyDay || days.contains(QString::number(((today + offset) % 7 + 7) % 7));
    };
    // The end minute is outside the period. When the start lies after the end, the period crosses
    // midnight and its early part belongs to the day before: 23:30 to 07:00 runs at 06:00 on a
    // Monday only if Sunday is among its days. Equal start and end never run.
    const bool running = start <= end ? on(0) && current >= start && current < end
                                      : (on(0) && current >= start) || (on(-1) && current < end);
    if (running)
        return 0;
    // Offset 7 is needed for an item with a single weekday whose start has passed today. At 12:00
    // on that day with a start at 08:00, offsets 0 to 6 fail and the result is 7 * 1440 + 480 -
    // 720 = 9840 minutes.
    for (int offset = 0; offset <= 7; ++offset)
        if (on(offset) && (offset > 0 || start > current))
            return offset * kDay + start - current;
    // Reached only when the day list names no weekday from 0 to 6. It gives the time to the next
    // such hour on any day: start 480 and current 720 give 1200.
    return (start - current + kDay) % kDay;
}

// A connected device with every field the router reports; its logo is one of
// the router's own pictures.
QVariantMap device(const QString& name, const QString& mac, const QString& ip, const QString& ctype,
                   const QString& signal, int transferMb, const QString& logo) {
    // The "transfer" value is a number while the other fields are texts, so code that reads an
    // entry must cope with both.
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
            {"logo_path", QStringLiteral("/logo/") + logo},
            {"limit_enable", "0"},
            {"priority", "0"}};
}

// The phone running the app, one of the connected devices.
QVariantMap phoneDevice(const QString& mac) {
    QVariantMap phone =
        device(QStringLiteral("My phone"), mac, QStringLiteral("192.168.10.100"),
               QStringLiteral("5G"), QStringLiteral("4"), 120, QStringLiteral("phone.png"));
    phone.insert(QStringLiteral("priority"), QStringLiteral("1"));
    return phone;
}

// A device logo: a tinted card with a lighter screen, 51 x 24 points at 2x.
QByteArray logoPicture(QRgb tint) {
    QImage image(102, 48, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; the loop paints only the card, so the margins need this
    // fill.
    image.fill(Qt::transparent);
    const QColor base(tint);
    const QColor screen = base.lighter(170);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The card covers 54 by 44 pixels, leaving 24 free at the left and right and 2 above
            // and below. Its screen is 42 by 28 and lies wholly inside the card, so it must be
            // tested first or the card's colour would cover it.
            const bool card = x >= 24 && x < 78 && y >= 2 && y < 46;
            const bool inner = x >= 30 && x < 72 && y >= 8 && y < 36;
            if (inner)
                image.setPixelColor(x, y, screen);
            else if (card)
                image.setPixelColor(x, y, base);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A QBuffer has no file name to take the format from, so it is named here.
    image.save(&buffer, "PNG");
    return bytes;
}

// An entry as the answers give it: a logo of the router's own given as a
// URL on the router's address.
QVariantMap listed(QVariantMap device, const QString& routerAddress) {
    // The entry is a copy, so the stored one keeps its bare path and the address is put in anew
    // for each answer. A logo that does not begin with a slash is passed on as it is.
    const QString logo = device.value(QStringLiteral("logo_path")).toString();
    if (logo.startsWith(QLatin1Char('/')))
        device.insert(QStringLiteral("logo_path"),
                      QStringLiteral("http://") + routerAddress + logo);
    return device;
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
    // Characters outside the set become underscores, so a slash in the id cannot add a folder: id
    // "a/b" with version "1.0" gives "a_b_1.0.ipk". Ids that differ only in such characters share
    // a path, and app_setup finds its job by that path.
    QString stem = appId + QLatin1Char('_') + version;
    stem.replace(unsafe, QStringLiteral("_"));
    return QStringLiteral("/tmp/apps/") + stem + QStringLiteral(".ipk");
}

int minutesSince(const QDateTime& time) {
    // Whole minutes, with the rest cut off: 119 seconds count as 1.
    return int(time.secsTo(QDateTime::currentDateTime()) / 60);
}

} // namespace

// Builds the state a fresh router starts with, which the "restore" command also assigns to go back
// to it. The phone is not among the devices because its MAC address belongs to the router; whoever
// makes a state must add it. The boot time lies three hours back, so the run time starts at 180
// minutes.
SimRouterState::SimRouterState()
    : name24g(QStringLiteral("VuzAvuruz-Home"))
    , password24g(QStringLiteral("home-wifi-24"))
    , name5g(QStringLiteral("VuzAvuruz-Home_5G"))
    , password5g(QStringLiteral("home-wifi-5"))
    , bootTime(QDateTime::currentDateTime().addSecs(-3 * 3600)) {
    // The values of "network_type" are those the configuration commands write: "0" for dial-up,
    // "1" for a dynamic address, "2" for a static one. The keys ending in "_dhcp" hold the DNS
    // choice of the dynamic mode apart from that of dial-up.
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
    // The guest name is derived once from the 2.4G name; renaming that network later does not
    // change it.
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
    // Id 1 is taken by the item above. The counter only goes up, so the id of a deleted item is
    // not given out again before a factory reset.
    nextSleepId = 2;
    // One device of each shape the detail page knows: wired, without limits
    // or priority; wireless with limits and a priority; the phone itself
    // (added with the router's commands) wireless with a priority that zeroes
    // its limits.
    QVariantMap laptop = device(QStringLiteral("Laptop"), QStringLiteral("02:00:00:00:00:02"),
                                QStringLiteral("192.168.10.101"), QStringLiteral("LAN"),
                                QStringLiteral("0"), 2048, QStringLiteral("laptop.png"));
    laptop.insert(QStringLiteral("limit_enable"), QStringLiteral("1"));
    // The key is removed rather than blanked, so the laptop's entry has no priority field at all.
    laptop.remove(QStringLiteral("priority"));
    QVariantMap tablet = device(QStringLiteral("Tablet"), QStringLiteral("02:00:00:00:00:03"),
                                QStringLiteral("192.168.10.102"), QStringLiteral("2.4G"),
                                QStringLiteral("3"), 512, QStringLiteral("tablet.png"));
    tablet.insert(QStringLiteral("priority"), QStringLiteral("2"));
    tablet.insert(QStringLiteral("limit_upload"), QStringLiteral("100"));
    tablet.insert(QStringLiteral("limit_download"), QStringLiteral("500"));
    tablet.insert(QStringLiteral("can_store_private"), QStringLiteral("1"));
    terminals = {laptop, tablet};
    QVariantMap oldPhone = device(QStringLiteral("Old phone"), QStringLiteral("02:00:00:00:00:09"),
                                  QStringLiteral("192.168.10.109"), QStringLiteral("2.4G"),
                                  QStringLiteral("1"), 3, QStringLiteral("oldphone.png"));
    // A device belongs either to the connected or to the blocked list; set_blacklist relies on
    // that when it moves entries by MAC address.
    blocked = {oldPhone};
    // The keys are the file names that follow "/logo/" in the devices' "logo_path", so a new
    // device picture needs the same name in both places.
    deviceLogos = {{QStringLiteral("phone.png"), logoPicture(qRgb(30, 155, 230))},
                   {QStringLiteral("laptop.png"), logoPicture(qRgb(90, 100, 120))},
                   {QStringLiteral("tablet.png"), logoPicture(qRgb(47, 191, 113))},
                   {QStringLiteral("oldphone.png"), logoPicture(qRgb(255, 147, 38))}};
    apps = {installedApp(QStringLiteral("com.vuzavuruz.downloader"), QStringLiteral("Downloader"),
                         QStringLiteral("1.9.0"), true),
            installedApp(QStringLiteral("com.vuzavuruz.mediaserver"),
                         QStringLiteral("Media server"), QStringLiteral("2.0.1"), false)};
}

// The cloud may be null, in which case binding skips the account check. Otherwise the handlers
// keep the bare pointer, so the cloud must live as long as they can be called. A second call makes
// a new state and points the commands at it, leaving the earlier state without effect on them.
std::shared_ptr<SimRouterState> installRouterCommands(SimRouter& router, SimCloud* cloud) {
    auto s = std::make_shared<State>();
    SimRouter& r = router;
    // These are the names at the time of installation, so a name that a factory reset should bring
    // back must be set on the router before this call.
    const QString factoryName = r.routerName;
    const QString factoryShortName = r.name;
    // The phone running the app is one of the connected devices.
    s->terminals.prepend(phoneDevice(r.terminalMac));
    // A digest set by a password change or the setup wins. Until then the digest is worked out
    // from adminPassword on each call, so assigning a new adminPassword takes effect at once;
    // afterwards assigning it has no effect.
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
                // A wrong password gives both the error code in the answer and HTTP status 400.
                SimAnswer answer = bad(code::kWrongAdminPassword);
                answer.httpStatus = 400;
                return answer;
            }
            return SimAnswer::ok({{"access_token", r.newAdminToken()}, {"ttl", "86400"}});
        },
        false);
    add(user, "logout", [&r](const SimCall& call) {
        // Only the calling session ends; other administrator tokens stay live. A foreign token is
        // not in this set, so removing it does nothing.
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
            // The account must be looked for first, because operator[] below would create an
            // unknown one.
            if (!cloud->accounts.contains(account))
                return bad(code::kUnknownAccount);
            cloud->accounts[account].boundMac = r.mac;
            cloud->accounts[account].routerName = r.routerName;
        }
        // Binding an account again succeeds without listing it twice.
        if (!s->boundAccounts.contains(account))
            s->boundAccounts.append(account);
        return SimAnswer::ok();
    });
    add(user, "admin_passwd_change", [s, adminDigest](const SimCall& call) {
        // The old password is checked first, so a caller who does not know it learns nothing about
        // the form of the new one. Sessions that are already live stay so; the new digest counts
        // for later password checks.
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
        QString sleep = s->sleepStatus;
        // Called even when a script overrides the result, so the countdown of unconfigured answers
        // moves on with each status query.
        bool configured = r.configuredForStatus();
        if (!s->statusScript.isEmpty()) {
            // Reports are used up in order, but the last one stays and repeats: with three in the
            // script the answers are first, second, third, third and so on. To return to the live
            // values the script must be cleared.
            const State::StatusReport report =
                s->statusScript.size() > 1 ? s->statusScript.takeFirst() : s->statusScript.first();
            sleep = report.sleepStatus;
            configured = report.configured;
        }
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
             {"sleep_status", sleep},
             {"password_24g_flag", flag(!s->password24g.isEmpty())},
             {"password_5g_flag", flag(!s->password5g.isEmpty())},
             {"network_status", s->networkStatus},
             {"wan_link", s->wanLink},
             {"store_status", s->storeStatus},
             {"has_config", flag(configured)},
             {"mac", r.mac}});
    });
    add(rtr, "router_base_info", [s, &r](const SimCall&) {
        // The LAN address, run time and device count follow the state. The storage and traffic
        // figures are fixed, and so is "network_status", which router_status takes from the state
        // instead.
        return SimAnswer::ok({{"has_5g", flag(r.has5g)},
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
        // A restart is a count and a new boot time, so "run_time" begins again at 0; sessions and
        // settings are kept.
        ++s->restarts;
        s->bootTime = QDateTime::currentDateTime();
        return SimAnswer::ok();
    });
    add(rtr, "shutdown", [s](const SimCall&) {
        // Only the count changes; the router goes on answering after a shutdown.
        ++s->shutdowns;
        return SimAnswer::ok();
    });
    // A relayed call arrives here even when it is meant for the file service, since the relay
    // tries the router service first. Passing it through run() holds it to the file command's own
    // rule, and the nested call works because the lock is recursive.
    add(rtr, "restore", [s, &r, factoryName, factoryShortName](const SimCall& call) {
        // The file service has a command of the same name; the relay only
        // tells them apart by its argument.
        if (call.relayed && hasArg(call, "param") && r.hasCommand(RouterService::File, "restore"))
            return r.run(RouterService::File, call);
        // The count must be saved before the state is overwritten, since it alone is carried over;
        // scripts and the other counters go back to their starting values. The assignment replaces
        // the contents and not the pointer, so the handlers and the installer's caller keep
        // sharing one state.
        const int resets = s->factoryResets + 1;
        const QString phoneMac = r.terminalMac;
        *s = State();
        s->terminals.prepend(phoneDevice(phoneMac));
        s->factoryResets = resets;
        r.routerName = factoryName;
        r.name = factoryShortName;
        r.hasConfig = false;
        // The caller's own administrator token goes too, so the next call needs a new login or the
        // setup, which works without a session.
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
        // "1" starts a check and "0" asks about it; an absent argument is neither and is refused.
        // A negative speedPolls means that no check is running.
        const QString start = arg(call, "start_new_check");
        if (start == QLatin1String("1"))
            s->speedPolls = 0;
        else if (start != QLatin1String("0"))
            return bad(code::kBadArgument);
        else if (s->speedPolls >= 0)
            ++s->speedPolls;
        // With speedPollsToEnd at 3, the start reports 0 and the next queries report 2100, 4200
        // and 6300 as the download speed. The third ends the check, and later queries repeat its
        // final figures until a new start.
        const int polls = s->speedPolls < 0 ? s->speedPollsToEnd : s->speedPolls;
        // "checking" carries this flag, so "1" in the answer says that the check is over, not that
        // it is running.
        const bool over = polls >= s->speedPollsToEnd;
        if (over)
            s->speedPolls = -1;
        return SimAnswer::ok({{"download_speed", QString::number(polls * 2100)},
                              {"average_speed", QString::number(polls * 1800)},
                              {"max_speed", QString::number(polls * 2400)},
                              {"checking", flag(over)}});
    });

    // ---- firmware, name and lamp ----
    add(rtr, "get_firmware_info", [s](const SimCall& call) {
        // Any language other than "EN", or none at all, gets the Chinese text.
        const bool english = arg(call, "phone_language") == QLatin1String("EN");
        return SimAnswer::ok(
            {{"version", s->latestFirmware},
             {"change_log", english ? QStringLiteral("1. Faster Wi-Fi start.\n2. Fixes.")
                                    : QStringLiteral("1. 无线启动更快。\n2. 问题修复。")}});
    });
    add(rtr, "fw_download", [s](const SimCall&) {
        // 0 to 100 is a download under way or complete and -1 is none. Asking again during a
        // download starts it over.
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
        // Each query moves the download on, up to 100; a step of 30 would give 30, 60, 90, 100.
        // This also happens under a script, so the real percentage may differ from the reported
        // one.
        s->firmwarePercent = std::min(100, s->firmwarePercent + State::kFirmwareStep);
        if (!s->firmwareProgressScript.isEmpty()) {
            // As with the status script, the last value stays and repeats. Values may be numbers
            // or texts, so the end is recognised by way of text: 100, "100" and "100.0" all count.
            const QVariant percent = s->firmwareProgressScript.size() > 1
                                         ? s->firmwareProgressScript.takeFirst()
                                         : s->firmwareProgressScript.first();
            // A scripted end lets "upgrade" find the download complete.
            if (percent.toString().toDouble() >= 100.0)
                s->firmwarePercent = 100;
            // An invalid variant in the script stands for an answer that has no "percent" field.
            return percent.isValid() ? SimAnswer::ok({{"percent", percent}}) : SimAnswer::ok();
        }
        return SimAnswer::ok({{"percent", QString::number(s->firmwarePercent)}});
    });
    add(rtr, "upgrade", [s, &r](const SimCall& call) {
        // The download must be at exactly 100 and the version must be the latest one. Success sets
        // the percentage to -1, so a second upgrade needs a new download first.
        if (arg(call, "new_version") != s->latestFirmware || s->firmwarePercent != 100)
            return bad(code::kBadArgument);
        r.firmwareVersion = s->latestFirmware;
        s->firmwarePercent = -1;
        s->bootTime = QDateTime::currentDateTime();
        ++s->upgrades;
        return SimAnswer::ok();
    });
    // The router reports its name as "name" in its status and base
    // information, and to the cloud as "router_name".
    add(rtr, "update_router_name", [&r](const SimCall& call) {
        const QString name = arg(call, "router_name");
        // A name of blanks alone is refused, but any other is stored as sent, outer blanks
        // included.
        if (name.trimmed().isEmpty())
            return bad(code::kBadArgument);
        r.name = name;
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
        // A network name may be left out but not sent empty. Passwords may be empty; router_status
        // then reports "0" in the matching password flag.
        for (const char* key : {"name24g", "name5g"}) {
            if (hasArg(call, key) && arg(call, key).isEmpty())
                return bad(code::kBadArgument);
        }
        // The map starts from the current settings so that fields the call leaves out keep their
        // values when everything is written back below.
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
        // Unlike copyArgs, these assignments turn an absent argument into empty text, so a call
        // without DNS fields clears the earlier choice. The servers go to "defined_dns", since
        // "dns" and "dns_b" belong to the static address.
        n["is_defined_dns"] = arg(call, "is_defined_dns");
        n["defined_dns"] = arg(call, "dns");
        n["defined_dns_b"] = arg(call, "dns_b");
        return SimAnswer::ok();
    });
    add(rtr, "staticip_config", [s](const SimCall& call) {
        // The address, mask and gateway are required; an absent one reads as empty and fails the
        // test. Both loops finish before the first write, so a refused call leaves the network
        // settings as they were.
        for (const char* key : {"ip_address", "subnet_mask", "default_gateway"}) {
            if (!isIpv4(arg(call, key)))
                return bad(code::kBadArgument);
        }
        // The DNS servers are optional: empty text passes and, when the key was sent, clears the
        // stored server.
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
        // The dynamic mode writes only its own "_dhcp" keys, so the DNS choice made for dial-up
        // survives a change of mode.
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
            // Both refusals come before the first write, so a refused setup leaves no half-applied
            // settings. "a_password" is the administrator's digest, while "i_password" below is
            // the dial-up password.
            if (hasArg(call, "a_password") && !isDigest(arg(call, "a_password")))
                return bad(code::kBadArgument);
            QVariantMap& n = s->network;
            if (hasArg(call, "network_type"))
                n["network_type"] = arg(call, "network_type");
            // The account is taken over only for dial-up; with any other type the stored account
            // and password stay as they are.
            if (arg(call, "network_type") == QLatin1String("0")) {
                n["account"] = arg(call, "account");
                n["password"] = arg(call, "i_password");
            }
            copyArgs(call, n, {"ip_address", "subnet_mask", "default_gateway", "dns"});
            // The Wi-Fi fields are stored whenever they are sent, even empty, which is how a
            // network is set up without a password. An empty "router_name" below is ignored
            // instead.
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
            // Comes after the settings are stored; from here on the status answers count down to
            // the configured state.
            r.noteSetup();
            return SimAnswer::ok();
        },
        false);
    add(rtr, "get_guest_wifi", [s](const SimCall&) { return SimAnswer::ok(s->guestWifi); });
    add(rtr, "set_guest_wifi", [s](const SimCall& call) {
        const QString enable = arg(call, "enable_wifi");
        if (hasArg(call, "enable_wifi") && enable != QLatin1String("0") &&
            enable != QLatin1String("1"))
            return bad(code::kBadArgument);
        // Must be worked out before copyArgs overwrites the stored flag. Going from "0" to "1"
        // reports a restart; sending "1" again, or only a new password, does not.
        const bool restart =
            hasArg(call, "enable_wifi") && enable != s->guestWifi.value("enable_wifi").toString();
        copyArgs(call, s->guestWifi, {"enable_wifi", "password", "on_duration", "crypt_type"});
        return SimAnswer::ok({{"is_restart_network", flag(restart)}});
    });

    // ---- Wi-Fi health ----
    add(rtr, "get_health_mode", [s](const SimCall&) {
        // A clock set in the state replaces the real time, which makes the countdowns predictable.
        const QDateTime now = s->clock.value_or(QDateTime::currentDateTime());
        QVariantList list;
        // Each item is a copy, so "countdown_m" goes into the answer but not into the stored
        // schedule. Items that are switched off get no countdown.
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
        // At least one setting must be present. Both are checked before either is stored, so a bad
        // "enable_sleep" does not let a good "intensity" through.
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
        // All five fields must be non-empty, so an item that does not repeat has to send "-1" as
        // its days instead of an empty text.
        for (const char* key : {"start_h", "start_m", "end_h", "end_m", "repeat_day"}) {
            if (arg(call, key).isEmpty())
                return bad(code::kBadArgument);
        }
        // The id is drawn after the checks, so a refused call does not use one up. An item is
        // switched on unless the call says otherwise.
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
        // Fields that are not sent keep their values. The id is not among the keys, so an item
        // cannot change its identity here.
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
    add(rtr, "terminal_status", [s, &r](const SimCall&) {
        QVariantList list;
        // The address is read at answer time, so a changed sysentry shows up in the logo addresses
        // of the next list.
        for (const QVariantMap& device : s->terminals)
            list.append(listed(device, r.sysentry));
        return SimAnswer::ok({{"list", list}, {"can_blacklist", s->canBlacklist}});
    });
    add(rtr, "privilege", [s](const SimCall& call) {
        const qsizetype i = indexByKey(s->terminals, "mac", arg(call, "mac"));
        if (i < 0)
            return bad(code::kNoSuchItem);
        // Only these keys can be changed by the call; others it carries, such as "priority" or
        // "limit_enable", are ignored.
        copyArgs(call, s->terminals[i],
                 {"name", "limit_upload", "limit_download", "can_internet", "can_store_public",
                  "can_store_private"});
        return SimAnswer::ok();
    });
    add(rtr, "get_blacklist", [s, &r](const SimCall&) {
        QVariantList list;
        for (const QVariantMap& device : s->blocked)
            list.append(listed(device, r.sysentry));
        return SimAnswer::ok({{"list", list}});
    });
    add(rtr, "set_blacklist", [s, &r](const SimCall& call) {
        const QString mac = arg(call, "mac");
        const QString enable = arg(call, "enable");
        // Blocking and unblocking are the same move in opposite directions, so the code below
        // works on the two pointers alone.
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
        // Repeating a request is a success: a device already in the target list stays where it is,
        // and the connection is not dropped.
        if (indexByKey(*to, "mac", mac) >= 0)
            return SimAnswer::ok();
        const qsizetype i = indexByKey(*from, "mac", mac);
        if (mac.isEmpty() || i < 0)
            return bad(code::kNoSuchItem);
        // The whole entry moves, so a device that is unblocked later gets its limits and
        // permissions back. It goes to the end of the list, not to its former place.
        to->append(from->takeAt(i));
        SimAnswer answer = SimAnswer::ok();
        // A phone that blocks itself on the router's own network loses its
        // link before the answer reaches it.
        answer.dropConnection =
            !call.relayed && enable == QLatin1String("1") && mac == r.terminalMac;
        return answer;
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
        // This reference is dead once removeAt() has run, so the uninstall branch must return
        // without using it again.
        QVariantMap& app = s->apps[i];
        if (control == QLatin1String("uninstall")) {
            s->apps.removeAt(i);
            return SimAnswer::ok();
        }
        // An empty control is allowed, so that a call can change just the limits. An unknown one
        // is refused before the limits are copied.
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
        // Inserting replaces a job of the same app, so asking again starts its download over,
        // perhaps with another version.
        s->appJobs.insert(appId, job);
        return SimAnswer::ok({{"pkgpath", job.pkgPath}});
    });
    // Cancelling a job that already ended is no fault; naming none is.
    auto cancelJob = [s](const SimCall& call) {
        if (arg(call, "app_id").isEmpty())
            return bad(code::kBadArgument);
        // Removing an absent job does nothing. Cancelling after the setup has ended drops the job
        // but leaves the installed app in the list.
        s->appJobs.remove(arg(call, "app_id"));
        return SimAnswer::ok();
    };
    add(rtr, "cancel_app_download", cancelJob);
    add(rtr, "cancel_app_setup", cancelJob);
    // Asking again for a setup that was already asked for (or runs) is fine.
    add(rtr, "app_setup", [s](const SimCall& call) {
        const QString path = arg(call, "pkgpath");
        // The call names only the package path, so the jobs are searched for it; an empty path
        // matches none and ends as an unknown item.
        for (auto it = s->appJobs.begin(); it != s->appJobs.end(); ++it) {
            if (path.isEmpty() || it->pkgPath != path)
                continue;
            // In stage 0 the package is still being downloaded, so a setup cannot be asked for
            // before it reaches 100.
            if (it->stage == 0 && it->percent < 100)
                return bad(code::kBadArgument);
            // Only a mark: the move to the setup stage happens in app_setup_progress, after the
            // delay the state asks for.
            it->setupAsked = true;
            return SimAnswer::ok();
        }
        return bad(code::kNoSuchItem);
    });
    add(rtr, "app_setup_progress", [s](const SimCall& call) {
        const QString appId = arg(call, "app_id");
        auto it = s->appJobs.find(appId);
        if (it == s->appJobs.end())
            return bad(code::kNoSuchItem);
        // Stage 0 is the download and stage 1 the setup, each counting to 100. Without a request
        // for the setup the job stays at stage 0 and 100 percent. With a delay of 1 and a step of
        // 50, the queries after the request report 0/100, 1/50 and 1/100.
        if (it->stage == 0 && it->percent >= 100 && it->setupAsked) {
            if (it->heldPolls < s->appSetupDelayPolls) {
                ++it->heldPolls;
            } else {
                // The percentage starts again at 0, and the step below follows in the same call,
                // so the first setup answer already shows progress.
                it->stage = 1;
                it->percent = 0;
            }
        }
        if (it->percent < 100) {
            it->percent = std::min(100, it->percent + State::kAppStep);
            // Runs once per job, since the branch around it is skipped when the percentage is at
            // 100. An app that is already installed gets just the new version; a new one is added
            // as running, with its id as its name.
            if (it->stage == 1 && it->percent == 100) {
                const qsizetype i = indexByKey(s->apps, "app_id", appId);
                if (i >= 0)
                    s->apps[i]["app_version"] = it->version;
                else
                    s->apps.append(installedApp(appId, appId, it->version, true));
            }
        }
        // The job is kept after the setup ends, so further queries repeat stage 1 and 100 percent
        // until it is cancelled or downloaded again.
        return SimAnswer::ok(
            {{"progress", QString::number(it->stage)}, {"percent", QString::number(it->percent)}});
    });
    return s;
}

} // namespace sim
