/*
 * Answers calls to a simulated router from a table of commands: run() looks a command up by
 * service and name, holds the call to a wire rule and only then runs the handler. The constructor
 * fills the table with a small default set, whose handlers read the router's public fields at call
 * time, so a changed field shows in the next answer. A later setCommand under the same key
 * replaces a default. The lock is shared and recursive, so a handler may call back into the router
 * while run() holds it.
 */
#include "sim/SimRouter.h"

#include "sim/SimWire.h"

#include <QCryptographicHash>

namespace sim {

namespace {

QString flag(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString md5Hex(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

SimRouter::SimRouter(std::recursive_mutex& lock, SimRandom& random)
    : lock_(lock)
    , random_(random) {
    addDefaultCommands();
}

void SimRouter::setCommand(RouterService service, const QString& name, Handler handler,
                           bool needsToken) {
    std::lock_guard guard(lock_);
    commands_.insert({int(service), name}, Command{std::move(handler), needsToken});
}

void SimRouter::removeCommand(RouterService service, const QString& name) {
    std::lock_guard guard(lock_);
    commands_.remove({int(service), name});
}

bool SimRouter::hasCommand(RouterService service, const QString& name) const {
    std::lock_guard guard(lock_);
    return commands_.contains({int(service), name});
}

SimRouter::Handler SimRouter::commandHandler(RouterService service, const QString& name) const {
    std::lock_guard guard(lock_);
    return commands_.value({int(service), name}).handler;
}

bool SimRouter::commandNeedsToken(RouterService service, const QString& name) const {
    std::lock_guard guard(lock_);
    // An unknown command reports true, the default of Command::needsToken; hasCommand() tells the
    // two cases apart.
    return commands_.value({int(service), name}).needsToken;
}

bool SimRouter::isLiveToken(const QString& token) const {
    std::lock_guard guard(lock_);
    // An empty token is refused before the hook below is asked, so acceptsForeignToken never sees
    // one.
    if (token.isEmpty())
        return false;
    if (adminTokens.contains(token))
        return true;
    // The hook may be unset; calling an empty std::function would throw, hence the test first.
    return acceptsForeignToken && acceptsForeignToken(token);
}

QString SimRouter::newAdminToken() {
    std::lock_guard guard(lock_);
    const QString token = random_.token();
    adminTokens.insert(token);
    return token;
}

SimAnswer SimRouter::run(RouterService service, const SimCall& call) {
    std::lock_guard guard(lock_);
    // The iterator points into the live table, so a handler must not replace or remove its own
    // command while it runs.
    auto it = commands_.constFind({int(service), call.command});
    if (it == commands_.cend())
        return SimAnswer::error(QString::fromLatin1(code::kUnknownCommand));
    // A command the router's wire rules know is held to them; one a test made
    // up only to its own token flag.
    WireRule rule;
    if (const auto known = routerRule(service, call.command)) {
        rule = *known;
    } else {
        rule.needsToken = it->needsToken;
        // The rule copies GET from a GET call and takes POST for anything else, so a made-up
        // command is not tied to one verb.
        rule.verb = call.verb == QLatin1String("GET") ? Verb::Get : Verb::Post;
    }
    // A refusal returns before the handler runs, so a refused call changes none of the state the
    // handler works on.
    if (auto refused = wireRefusal(rule, call, isLiveToken(call.token)))
        return *refused;
    return it->handler(call);
}

void SimRouter::noteSetup() {
    std::lock_guard guard(lock_);
    // With 0 the router counts as configured at once; with 2 it is unconfigured and two answers
    // are pending; with -1 the countdown in configuredForStatus() never starts, so the flag stays
    // false.
    pendingUnconfigured_ = unconfiguredStatusAnswers;
    hasConfig = unconfiguredStatusAnswers == 0;
}

bool SimRouter::configuredForStatus() {
    std::lock_guard guard(lock_);
    // The flag is read before the countdown moves. With two pending answers the first and second
    // report false, the second sets hasConfig, and the third is the first to report true.
    const bool configured = hasConfig;
    if (pendingUnconfigured_ > 0 && --pendingUnconfigured_ == 0)
        hasConfig = true;
    return configured;
}

void SimRouter::addDefaultCommands() {
    // The handlers capture this, so a copy of the router would hold handlers that still act on the
    // first object.
    auto discovery = [this](const SimCall&) {
        return SimAnswer::ok({{"name", name},
                              {"router_name", routerName},
                              {"sysentry", sysentry},
                              {"terminal_mac", terminalMac},
                              {"file_entry", fileEntry},
                              {"has_config", flag(hasConfig)},
                              {"router_id", routerId},
                              {"mac", mac},
                              {"has_wan", flag(hasWan)}});
    };
    auto detect = [this](const SimCall&) {
        // Null and empty differ here: an empty but non-null netType is still reported.
        if (netType.isNull())
            return SimAnswer::ok();
        return SimAnswer::ok({{"netType", netType}});
    };
    setCommand(RouterService::Discovery, QStringLiteral("discovery"), discovery, false);
    setCommand(RouterService::Discovery, QStringLiteral("nettype_detect"), detect, false);
    setCommand(RouterService::Router, QStringLiteral("nettype_detect"), detect);

    setCommand(
        RouterService::User, QStringLiteral("login_p"),
        [this](const SimCall& call) {
            // The client sends the MD5 digest of the password in lower-case hex, not the password;
            // the text comparison is case-sensitive.
            if (call.body.value("password").toString() != md5Hex(adminPassword))
                return SimAnswer::error(QString::fromLatin1(code::kWrongAdminPassword));
            return SimAnswer::ok({{"access_token", newAdminToken()}, {"ttl", "86400"}});
        },
        false);
    setCommand(RouterService::User, QStringLiteral("logout"), [this](const SimCall& call) {
        adminTokens.remove(call.token);
        return SimAnswer::ok();
    });

    setCommand(RouterService::Router, QStringLiteral("router_status"), [this](const SimCall&) {
        // Building this answer uses up one pending unconfigured answer, while discovery reads
        // hasConfig without counting.
        return SimAnswer::ok({{"name", name},
                              {"router_name", routerName},
                              {"connect_terminal", "3"},
                              {"run_time", "3600"},
                              {"upload_speed", "12"},
                              {"download_speed", "345"},
                              {"old_version", firmwareVersion},
                              {"new_version", ""},
                              {"usb_id", ""},
                              {"platform_language", "CN"},
                              {"sleep_status", "0"},
                              {"password_24g_flag", "1"},
                              {"password_5g_flag", "1"},
                              {"network_status", "1"},
                              {"wan_link", "1"},
                              {"store_status", "1"},
                              {"has_config", flag(configuredForStatus())},
                              {"mac", mac}});
    });
    setCommand(RouterService::Router, QStringLiteral("router_base_info"), [this](const SimCall&) {
        return SimAnswer::ok({{"has_5g", flag(has5g)},
                              {"has_wan", flag(hasWan)},
                              {"has_disk", "1"},
                              {"model", model},
                              {"usb_id", ""},
                              {"name", name},
                              {"router_name", routerName},
                              {"version", firmwareVersion}});
    });
    setCommand(RouterService::Router, QStringLiteral("update_router_name"),
               [this](const SimCall& call) {
                   const QString newName = call.body.value("router_name").toString();
                   // An empty or absent name keeps the old one and is still answered as a success.
                   if (!newName.isEmpty())
                       routerName = newName;
                   return SimAnswer::ok();
               });
    // The first-time setup runs before any session exists.
    setCommand(
        RouterService::Router, QStringLiteral("router_init_config"),
        [this](const SimCall& call) {
            // A call without a token passes, and so does a relayed one; only a local call whose
            // token is no longer live is refused.
            if (!call.relayed && !call.token.isEmpty() && !isLiveToken(call.token))
                return SimAnswer::error(QString::fromLatin1(code::kSessionEnded));
            noteSetup();
            return SimAnswer::ok();
        },
        false);
}

} // namespace sim
