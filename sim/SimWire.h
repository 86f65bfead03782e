#pragma once

#include "sim/SimTypes.h"

#include <QStringList>
#include <optional>

namespace sim {

enum class Verb { Get, Post };

// What a real peer insists on for one command or call before it does anything,
// whichever handler answers it: the HTTP method, a live session, the body keys
// every sender includes and the query parameters. Checked ahead of the
// handlers, so a handler a test installs is held to the same rules.
struct WireRule {
    Verb verb = Verb::Post;
    bool needsToken = true;
    // A router command that also comes through the command relay.
    bool relayed = true;
    // A router command the router also takes on the local network.
    bool local = true;
    // Served on the cloud's HTTPS listener rather than its plain one.
    bool https = false;
    // The HTTP status of a refusal: calls that report failure by status alone
    // (the pre-session account calls, the administrator's login) answer 400.
    int refusalStatus = 200;
    // The body is a binary frame of the command's own, never JSON.
    bool rawBody = false;
    QStringList keys;
    QStringList queryKeys;
};

// The rule of a router command on one of its services; none for a name the
// router does not know there.
std::optional<WireRule> routerRule(RouterService service, const QString& command);
// The service whose command of that name the relay forwards; none when the
// command has no relay form.
std::optional<RouterService> relayedService(const QString& command);
// The rule of an account-service call, by its path below the account root.
std::optional<WireRule> accountRule(const QString& path);
// The rule of a plain cloud call (or the store lookup), by its full path.
std::optional<WireRule> plainRule(const QString& path);

// The answer a peer gives a call that breaks its rule, checked in the peer's
// order: the HTTP method, the session (liveSession: the call's token is live),
// a body that cannot be read, the keys. None when the call keeps the rule.
std::optional<SimAnswer> wireRefusal(const WireRule& rule, const SimCall& call, bool liveSession);

} // namespace sim
