#pragma once

#include "sim/SimRandom.h"
#include "sim/SimTypes.h"

#include <QMap>
#include <mutex>
#include <optional>

namespace sim {

// The cloud's accounts and sessions and its call tables: the account service
// (HTTPS, bodies sealed) and the plain HTTP services. Calls are keyed by their
// path below the service root. Every call runs under the simulator's lock.
class SimCloud {
public:
    using Handler = std::function<SimAnswer(const SimCall&)>;

    // Root of the sealed account calls and the relay path.
    static constexpr const char* kAccountRoot = "/ucloud/https/encrypt/";
    static constexpr const char* kRelayPath = "/remotectrl/rctrl/user/client_rctrl_request.do";

    struct Account {
        // As the user types it; logins send it encoded.
        QString password;
        QString boundMac;
        QString routerName;
        QString portraitId;
        QString nickname;
    };
    struct Session {
        QString account;
        QString secretKey;
    };

    SimCloud(std::recursive_mutex& lock, SimRandom& random);
    // The simulator's generator, for what a call makes up.
    SimRandom& random() const { return random_; }

    // Account calls, by path below kAccountRoot ("login/login.do"). Pre-session
    // calls are sealed with the built-in key and need no token.
    void setAccountCall(const QString& path, Handler handler, bool preSession = false);
    bool isPreSessionCall(const QString& path) const;
    // The handlers in place, so that a test can put back what it replaced.
    Handler accountCallHandler(const QString& path) const;
    Handler plainCallHandler(const QString& path) const;
    std::optional<SimAnswer> runAccountCall(const QString& path, const SimCall& call);

    // Plain HTTP calls of the cloud, by full path.
    void setPlainCall(const QString& path, Handler handler);
    std::optional<SimAnswer> runPlainCall(const QString& path, const SimCall& call);

    // ---- accounts and sessions ----
    void addAccount(const QString& account, const Account& data);
    // Opens a session as a login would; returns its token.
    QString openSession(const QString& account);
    std::optional<Session> session(const QString& token) const;
    std::optional<Account> account(const QString& name) const;
    void closeSession(const QString& token);

    // The router behind the relay answers only while online.
    bool routerOnline = true;
    QMap<QString, Account> accounts;
    QMap<QString, Session> sessions;

private:
    void addDefaultCalls();

    struct Call {
        Handler handler;
        bool preSession = false;
    };
    std::recursive_mutex& lock_;
    SimRandom& random_;
    QMap<QString, Call> accountCalls_;
    QMap<QString, Handler> plainCalls_;
};

} // namespace sim
