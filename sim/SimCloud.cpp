/*
 * Holds the cloud's accounts, its sessions and two tables of handlers, and runs the calls. A call
 * is looked up by path, checked against the wire rule with its token, and then handed to its
 * handler, all under the simulator's lock. The constructor installs login, logout and the router
 * list; setting a path again replaces its handler. Login opens the session whose token the later
 * calls carry.
 */
#include "sim/SimCloud.h"

#include "sim/SimValues.h"
#include "sim/SimWire.h"

namespace sim {

// The lock and the generator are kept as references and must outlive this object.
SimCloud::SimCloud(std::recursive_mutex& lock, SimRandom& random)
    : lock_(lock)
    , random_(random) {
    addDefaultCalls();
}

void SimCloud::setAccountCall(const QString& path, Handler handler, bool preSession) {
    std::lock_guard guard(lock_);
    // Replaces the flag together with the handler, so a caller that puts an old handler back must
    // pass preSession again.
    accountCalls_.insert(path, Call{std::move(handler), preSession});
}

bool SimCloud::isPreSessionCall(const QString& path) const {
    // A fixed wire rule wins over the flag given to setAccountCall().
    if (const auto rule = accountRule(path))
        return !rule->needsToken;
    std::lock_guard guard(lock_);
    auto it = accountCalls_.constFind(path);
    return it != accountCalls_.cend() && it->preSession;
}

SimCloud::Handler SimCloud::accountCallHandler(const QString& path) const {
    std::lock_guard guard(lock_);
    // An unknown path gives an empty function, which must not be called.
    return accountCalls_.value(path).handler;
}

SimCloud::Handler SimCloud::plainCallHandler(const QString& path) const {
    std::lock_guard guard(lock_);
    return plainCalls_.value(path);
}

std::optional<SimAnswer> SimCloud::runAccountCall(const QString& path, const SimCall& call) {
    // Handlers run with the lock held and call methods such as openSession() that take it again,
    // which is why the mutex must be recursive.
    std::lock_guard guard(lock_);
    auto it = accountCalls_.constFind(path);
    if (it == accountCalls_.cend())
        return std::nullopt;
    WireRule rule;
    if (const auto known = accountRule(path)) {
        rule = *known;
    } else {
        // A path without a fixed rule gets one from its registration: it needs a token unless it
        // is pre-session. GET is accepted as GET; any other verb is held against POST.
        rule.needsToken = !it->preSession;
        rule.verb = call.verb == QLatin1String("GET") ? Verb::Get : Verb::Post;
    }
    if (auto refused = wireRefusal(rule, call, sessions.contains(call.token)))
        return refused;
    return it->handler(call);
}

void SimCloud::setPlainCall(const QString& path, Handler handler) {
    std::lock_guard guard(lock_);
    plainCalls_.insert(path, std::move(handler));
}

std::optional<SimAnswer> SimCloud::runPlainCall(const QString& path, const SimCall& call) {
    std::lock_guard guard(lock_);
    auto it = plainCalls_.constFind(path);
    if (it == plainCalls_.cend())
        return std::nullopt;
    // Without a rule the call goes straight to its handler, which then has to look at the session
    // itself.
    if (const auto rule = plainRule(path)) {
        if (auto refused = wireRefusal(*rule, call, sessions.contains(call.token)))
            return refused;
    }
    return (*it)(call);
}

void SimCloud::addAccount(const QString& name, const Account& data) {
    std::lock_guard guard(lock_);
    accounts.insert(name, data);
}

QString SimCloud::openSession(const QString& name) {
    std::lock_guard guard(lock_);
    // 24 bytes make a full cipher key, 32 characters as Base64. The account name is stored without
    // a check that it exists.
    const QByteArray key = random_.bytes(24);
    const QString token = random_.token();
    sessions.insert(token, Session{name, QString::fromLatin1(key.toBase64())});
    return token;
}

// Returns a copy, which stays valid after the lock is released and the session closed.
std::optional<SimCloud::Session> SimCloud::session(const QString& token) const {
    std::lock_guard guard(lock_);
    auto it = sessions.constFind(token);
    if (it == sessions.cend())
        return std::nullopt;
    return *it;
}

std::optional<SimCloud::Account> SimCloud::account(const QString& name) const {
    std::lock_guard guard(lock_);
    auto it = accounts.constFind(name);
    if (it == accounts.cend())
        return std::nullopt;
    return *it;
}

void SimCloud::closeSession(const QString& token) {
    std::lock_guard guard(lock_);
    sessions.remove(token);
}

void SimCloud::addDefaultCalls() {
    setAccountCall(
        QStringLiteral("login/login.do"),
        [this](const SimCall& call) {
            const QString name = call.body.value("account").toString();
            auto it = accounts.constFind(name);
            // The cloud reads only the encoded form: a password sent as typed
            // is a wrong password.
            const QString typed = decodeCloudPassword(call.body.value("password").toString());
            // The null test matters: QString treats null and empty as equal, so without it a
            // password in the wrong form would match an account whose password is empty.
            if (it == accounts.cend() || typed.isNull() || it->password != typed) {
                SimAnswer refused =
                    SimAnswer::error(QString::fromLatin1(code::kWrongCloudPassword));
                refused.httpStatus = 400;
                return refused;
            }
            // Changes only the sessions, so the iterator into accounts stays valid for the fields
            // below.
            const QString token = openSession(name);
            QVariantMap fields{{"access_token", token},
                               {"secret_key", sessions.value(token).secretKey},
                               {"ttl", "86400"},
                               {"router_online", routerOnline ? "1" : "0"},
                               {"portrait_id", it->portraitId}};
            // The router fields come only for an account bound to one.
            if (!it->boundMac.isEmpty()) {
                fields.insert(QStringLiteral("router_mac"), it->boundMac);
                fields.insert(QStringLiteral("router_name"), it->routerName);
            }
            return SimAnswer::ok(fields);
        },
        true);
    setAccountCall(QStringLiteral("login/logout.do"), [this](const SimCall& call) {
        closeSession(call.token);
        return SimAnswer::ok();
    });
    // installCloudCalls() replaces this handler with one that lists further routers as well.
    setAccountCall(QStringLiteral("user/bind/router_list.do"), [this](const SimCall& call) {
        // An unknown token yields an empty session and account, and so an empty list.
        const Session s = sessions.value(call.token);
        const Account a = accounts.value(s.account);
        QVariantList list;
        if (!a.boundMac.isEmpty()) {
            list.append(QVariantMap{{"device_id", "D0001"},
                                    {"mac", a.boundMac},
                                    {"device_name", a.routerName},
                                    {"is_relate", "1"}});
        }
        return SimAnswer::ok({{"list", list}});
    });
}

} // namespace sim
