/*
 * Manages the signed-in session, its expiry and the network state that decides how the router is
 * reached. Tokens and lifetimes live in m_session and issue times in m_issuedAt, both used under
 * m_mutex, while the account and router addresses are in the settings. The stored account selects
 * between two sessions, admin and ridIrur, and token() returns the one that applies, discarding it
 * first if it has expired. isLogined and isRemoteMode build on token(), so even these queries can
 * change stored state.
 */
#include "core/Env.h"

#include "core/LeadingNumber.h"
#include "core/SettingsKeys.h"
#include "platform/data/SecureStore.h"
#include "platform/data/UserDefaults.h"
#include "platform/network/NetworkMonitor.h"

#include <QtNumeric>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using platform::SecureStore;
using platform::UserDefaults;

namespace {

const QString kAdmin = QStringLiteral("admin");

// Whole seconds of a number, truncated toward zero and held to the range of
// qint64; none for NaN.
std::optional<qint64> saturatedSeconds(double d) {
    // NaN must be caught first: it fails both range comparisons below, and converting it to an
    // integer is undefined.
    if (std::isnan(d))
        return std::nullopt;
    // 2^63: the first double beyond the range.
    constexpr double kLimit = 9223372036854775808.0;
    // The largest qint64, 2^63 - 1, has no exact double, so the bound is 2^63 with "at or above".
    // Within the range the fraction is cut: 59.9 gives 59 and -59.9 gives -59.
    if (d >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (d <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

// A lifetime as a login answer gives it, a JSON number or its text, in whole
// seconds held to the range of qint64. None when it is missing or is no number:
// the peer's text is read in full, so "60s" or "1e300x" mean nothing, and a
// run of digits of any length saturates instead of overflowing.
std::optional<qint64> lifetimeSeconds(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // An unsigned value above the qint64 maximum would turn negative in the cast and read as
        // already expired, so it is capped first.
        return qint64(std::min<qulonglong>(v.toULongLong(), std::numeric_limits<qint64>::max()));
    case QMetaType::Double:
    case QMetaType::Float:
        return saturatedSeconds(v.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        break;
    default:
        return std::nullopt;
    }
    const QString text = v.toString().trimmed();
    const qsizetype i = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    const bool digitsOnly =
        i < text.size() &&
        std::all_of(text.cbegin() + i, text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Whole numbers bypass double, which is exact only up to 2^53: 9007199254740993 would
    // otherwise lose its last digit.
    if (digitsOnly)
        return core::leadingInt64(text);
    bool ok = false;
    const double d = text.toDouble(&ok);
    // An exponent beyond the double range reads as infinity, flagged not ok.
    if (ok || std::isinf(d))
        return saturatedSeconds(d);
    return std::nullopt;
}

} // namespace

// ---- sign-in state ----

bool Env::isAdmin() const {
    return getValueForKey(SettingsKeys::kCurrentLoginAccount).toString() == kAdmin;
}

// The caller must hold m_mutex. The issue time goes with its token, so a later token cannot be
// judged by an old one.
void Env::removeSessionLocked(const QStringList& keys) {
    for (const QString& key : keys) {
        m_session.remove(key);
        m_issuedAt.remove(key);
    }
}

// The caller must hold m_mutex. A missing token counts as not expired, so false does not mean that
// a session exists. A token issued at 1000000 ms with a lifetime of 60 s has its deadline at
// 1060000 ms and is expired from that very millisecond.
bool Env::isTokenExpiredLocked(const QString& tokenKey, const QString& ttlKey) const {
    if (!m_session.contains(tokenKey))
        return false;
    const auto ttl = lifetimeSeconds(m_session.value(ttlKey));
    // Without a lifetime the session ends only when the peer says so (31221).
    if (!ttl || *ttl == 0)
        return false;
    if (*ttl < 0)
        return true;
    const auto issued = m_issuedAt.constFind(tokenKey);
    // Without a recorded issue time there is nothing to count from, so a positive lifetime is not
    // enforced.
    if (issued == m_issuedAt.cend())
        return false;
    // A lifetime whose end lies beyond the clock's range never ends.
    qint64 lifetimeMs = 0;
    qint64 deadline = 0;
    if (qMulOverflow(*ttl, qint64(1000), &lifetimeMs) ||
        qAddOverflow(*issued, lifetimeMs, &deadline))
        return false;
    return nowMs() >= deadline;
}

// Only reports expiry; the token stays stored until adminUserToken is called.
bool Env::isAdminTokenExpired() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return isTokenExpiredLocked(SettingsKeys::kAdminAccessToken, SettingsKeys::kAdminTtl);
}

bool Env::isRidIrurTokenExpired() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return isTokenExpiredLocked(SettingsKeys::kRidIrurAccessToken, SettingsKeys::kRidIrurTtl);
}

QString Env::adminUserToken() {
    // Check, removal and read share one lock, so a token stored meanwhile by another thread is not
    // removed on the strength of the old one's expiry.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (isTokenExpiredLocked(SettingsKeys::kAdminAccessToken, SettingsKeys::kAdminTtl)) {
        removeSessionLocked({SettingsKeys::kAdminAccessToken, SettingsKeys::kAdminTtl});
        return QString();
    }
    return m_session.value(SettingsKeys::kAdminAccessToken).toString();
}

QString Env::ridIrurToken() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (isTokenExpiredLocked(SettingsKeys::kRidIrurAccessToken, SettingsKeys::kRidIrurTtl)) {
        removeSessionLocked({SettingsKeys::kRidIrurAccessToken, SettingsKeys::kRidIrurTtl,
                             SettingsKeys::kSecretKey});
        // The router binding belongs to this session and must go with it, or a later lookup would
        // use the address of an ended login.
        UserDefaults::standard().remove(SettingsKeys::kRidIrurBindRouterMac);
        return QString();
    }
    return m_session.value(SettingsKeys::kRidIrurAccessToken).toString();
}

QString Env::token() {
    return isAdmin() ? adminUserToken() : ridIrurToken();
}

// Needs a token and a known, present network. Asking for the network state also forgets the
// discovered router on a cellular connection.
bool Env::isLogined() {
    if (token().isEmpty())
        return false;
    if (getNetWorkStates() == QStringLiteral("无网络"))
        return false;
    return !getNetWorkStates().isEmpty();
}

// Remote means a non-admin session whose bound router is not the one discovered nearby. Bound "AA"
// with discovered "AA" is local; discovered "BB" or none is remote, and so is a session without a
// bound router.
bool Env::isRemoteMode() {
    if (token().isEmpty())
        return false;
    if (isAdmin())
        return false;
    const QVariant bound = getValueForKey(SettingsKeys::kRidIrurBindRouterMac);
    if (!bound.isValid())
        return true;
    const QVariant discovered = getValueForKey(SettingsKeys::kDiscoveryRouter);
    if (!discovered.isValid())
        return true;
    return bound.toString() != discovered.toString();
}

void Env::clearToken() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The stored account decides which session is cleared, so this has to run while that account
    // is still set.
    if (isAdmin()) {
        removeSessionLocked({SettingsKeys::kAdminAccessToken, SettingsKeys::kAdminTtl});
        return;
    }
    removeSessionLocked(
        {SettingsKeys::kRidIrurAccessToken, SettingsKeys::kRidIrurTtl, SettingsKeys::kSecretKey});
    UserDefaults::standard().remove(SettingsKeys::kRidIrurBindRouterMac);
}

void Env::clearAccountInfo() {
    QVariantMap changes;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // The account is needed here to choose the session, so its own removal is only collected
        // below and written afterwards.
        if (isAdmin()) {
            removeSessionLocked({SettingsKeys::kAdminAccessToken, SettingsKeys::kAdminTtl});
        } else {
            removeSessionLocked({SettingsKeys::kRidIrurAccessToken, SettingsKeys::kRidIrurTtl,
                                 SettingsKeys::kSecretKey});
            changes.insert(SettingsKeys::kRidIrurBindRouterMac, QVariant());
            changes.insert(SettingsKeys::kRidIrurBindRouterOnline, QVariant());
            changes.insert(SettingsKeys::kRidIrurPortraitId, QVariant());
        }
    }
    changes.insert(SettingsKeys::kCurrentLoginAccount, QVariant());
    changes.insert(SettingsKeys::kCurrentUserHasLogout, QStringLiteral("1"));
    changes.insert(SettingsKeys::kDiscoveryRouter, QVariant());
    // All settings changes go out in one write after the lock is released; the empty values are
    // removals.
    UserDefaults::standard().setValues(changes);
    // The keychain is asked outside the store lock: it is an IPC round trip.
    SecureStore::remove(SettingsKeys::kCurrentLoginPassword);
}

// ---- network ----

QString Env::getNetWorkStates() {
    switch (platform::NetworkMonitor::instance().type()) {
    case platform::NetworkMonitor::None:
        return QStringLiteral("无网络");
    case platform::NetworkMonitor::Cellular2G:
        clearDeviceMac();
        return QStringLiteral("2G");
    case platform::NetworkMonitor::Cellular3G:
        clearDeviceMac();
        return QStringLiteral("3G");
    case platform::NetworkMonitor::Cellular4G:
        clearDeviceMac();
        return QStringLiteral("4G");
    case platform::NetworkMonitor::WiFi:
        return QStringLiteral("WIFI");
    default:
        return QStringLiteral("");
    }
}

void Env::clearDeviceMac() {
    // Each cellular query of the network state comes through here, so the check avoids repeated
    // removals once the key is gone.
    if (UserDefaults::standard().contains(SettingsKeys::kDiscoveryRouter))
        UserDefaults::standard().remove(SettingsKeys::kDiscoveryRouter);
}
