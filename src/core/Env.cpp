#include "core/Env.h"

#include "platform/NetworkMonitor.h"
#include "platform/SecureStore.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <atomic>
#include <chrono>
#include <limits>

using platform::SecureStore;
using platform::UserDefaults;

namespace {

const QString kAccount = QStringLiteral("current_login_account");
const QString kPassword = QStringLiteral("current_login_password");
const QString kHasLogout = QStringLiteral("current_user_has_logout");
const QString kAdminToken = QStringLiteral("admin_access_token");
const QString kAdminTtl = QStringLiteral("admin_ttl");
const QString kCloudToken = QStringLiteral("ridIrur_access_token");
const QString kCloudTtl = QStringLiteral("ridIrur_ttl");
const QString kSecretKey = QStringLiteral("secret_key");
const QString kBindMac = QStringLiteral("ridIrur_bind_router_mac_address");
const QString kBindOnline = QStringLiteral("ridIrur_bind_router_online");
const QString kPortraitId = QStringLiteral("ridIrur_portrait_id");
const QString kDiscoveryRouter = QStringLiteral("discoveryRouter");
const QString kRememberedAccounts = QStringLiteral("hasLoginAccount");
const QString kAdmin = QStringLiteral("admin");

bool isSessionKey(const QString& key) {
    return key == kAdminToken || key == kAdminTtl || key == kCloudToken || key == kCloudTtl ||
           key == kSecretKey;
}

bool isSecureKey(const QString& key) {
    return key == kPassword || key == kRememberedAccounts;
}

bool isRemoval(const QVariant& v) {
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}

// The remembered accounts are one keychain entry: a JSON array of texts.
QString encodeSecure(const QString& key, const QVariant& value) {
    if (key == kRememberedAccounts) {
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(value.toStringList()))
                                     .toJson(QJsonDocument::Compact));
    }
    return value.toString();
}

QVariant decodeSecure(const QString& key, const QString& stored) {
    if (stored.isNull())
        return QVariant();
    if (key == kRememberedAccounts) {
        const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
        if (!doc.isArray())
            return QVariant();
        QStringList out;
        for (const QJsonValue& v : doc.array())
            out.append(v.toString());
        return out;
    }
    return stored;
}

// The leading integer of a text, as a C-style number scanner reads it: leading
// white space, an optional sign, then decimal digits; 0 without digits.
qint64 leadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    qint64 n = 0;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max() / 10 - 9;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        if (n < kMax)
            n = n * 10 + (text.at(i).unicode() - u'0');
    }
    return negative ? -n : n;
}

// A lifetime "stored as received": a number or its text; whole seconds.
qint64 wholeSeconds(const QVariant& v) {
    if (!v.isValid())
        return 0;
    if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray)
        return leadingInteger(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || d != d)
        return 0;
    if (d >= 9.0e15)
        return qint64(9.0e15);
    if (d <= -9.0e15)
        return qint64(-9.0e15);
    return qint64(d);
}

std::function<qint64()>& testClock() {
    static std::function<qint64()> clock;
    return clock;
}
std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}

qint64 nowMs() {
    {
        std::lock_guard<std::mutex> lock(clockMutex());
        if (testClock())
            return testClock()();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<bool> g_english{true};

} // namespace

Env& Env::sharedEnv() {
    static Env env;
    return env;
}

// ---- value store ----

QVariant Env::getValueForKey(const QString& key) const {
    if (key.isEmpty())
        return QVariant();
    if (isSessionKey(key)) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_session.value(key);
    }
    if (isSecureKey(key))
        return decodeSecure(key, SecureStore::value(key));
    return UserDefaults::standard().value(key);
}

bool Env::getBoolForKey(const QString& key) const {
    return truthOf(getValueForKey(key));
}

bool Env::updateObject(const QVariant& value, const QString& key) {
    if (key.isEmpty())
        return false;
    if (isRemoval(value))
        return removeItemForKey(key);
    if (isSessionKey(key)) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_session.insert(key, value);
        if (key == kAdminToken || key == kCloudToken)
            m_issuedAt.insert(key, nowMs());
        return true;
    }
    if (isSecureKey(key))
        return SecureStore::setValue(key, encodeSecure(key, value));
    return UserDefaults::standard().setValue(key, value);
}

bool Env::updateBool(bool value, const QString& key) {
    return updateObject(QVariant(value), key);
}

bool Env::updateFloat(float value, const QString& key) {
    return updateObject(QVariant(value), key);
}

bool Env::removeItemForKey(const QString& key) {
    if (key.isEmpty())
        return false;
    if (isSessionKey(key)) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        removeSessionLocked({key});
        return true;
    }
    if (isSecureKey(key))
        return SecureStore::remove(key);
    return UserDefaults::standard().remove(key);
}

bool Env::setDic(const QVariantMap& dic) {
    QVariantMap plain;
    bool ok = true;
    for (auto it = dic.cbegin(); it != dic.cend(); ++it) {
        if (it.key().isEmpty())
            continue;
        if (isSessionKey(it.key()) || isSecureKey(it.key()))
            ok = updateObject(it.value(), it.key()) && ok;
        else
            plain.insert(it.key(), it.value());
    }
    return UserDefaults::standard().setValues(plain) && ok;
}

void Env::clearEnv() {
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_session.clear();
        m_issuedAt.clear();
        UserDefaults::standard().clear();
    }
    SecureStore::remove(kPassword);
    SecureStore::remove(kRememberedAccounts);
}

bool Env::truthOf(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0.0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString();
        qsizetype i = 0;
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
            ++i;
        while (i < text.size() && text.at(i) == u'0')
            ++i;
        if (i >= text.size())
            return false;
        const QChar c = text.at(i);
        return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
    }
    default:
        return false;
    }
}

// ---- string arrays ----

QStringList Env::getArray(const QString& key) {
    const QVariant v = sharedEnv().getValueForKey(key);
    const int type = v.metaType().id();
    if (type == QMetaType::QStringList || type == QMetaType::QVariantList)
        return v.toStringList();
    return QStringList();
}

bool Env::isStringInArray(const QString& text, const QString& arrayKey) {
    if (text.isEmpty())
        return false;
    return getArray(arrayKey).contains(text);
}

void Env::addStringInArray(const QString& text, const QString& arrayKey) {
    if (text.isNull())
        return;
    Env& env = sharedEnv();
    std::lock_guard<std::recursive_mutex> lock(env.m_mutex);
    QStringList list = getArray(arrayKey);
    if (list.contains(text))
        return;
    list.append(text);
    env.updateObject(list, arrayKey);
}

void Env::removeStringInArray(const QString& text, const QString& arrayKey) {
    Env& env = sharedEnv();
    std::lock_guard<std::recursive_mutex> lock(env.m_mutex);
    QStringList list = getArray(arrayKey);
    if (list.removeAll(text) == 0)
        return;
    env.updateObject(list, arrayKey);
}

// ---- sign-in state ----

bool Env::isAdmin() const {
    return getValueForKey(kAccount).toString() == kAdmin;
}

void Env::removeSessionLocked(const QStringList& keys) {
    for (const QString& key : keys) {
        m_session.remove(key);
        m_issuedAt.remove(key);
    }
}

bool Env::isTokenExpiredLocked(const QString& tokenKey, const QString& ttlKey) const {
    if (!m_session.contains(tokenKey))
        return false;
    const qint64 ttl = wholeSeconds(m_session.value(ttlKey));
    if (ttl <= 0)
        return false;
    const auto issued = m_issuedAt.constFind(tokenKey);
    if (issued == m_issuedAt.cend())
        return false;
    return nowMs() >= *issued + ttl * 1000;
}

bool Env::isAdminTokenExpired() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return isTokenExpiredLocked(kAdminToken, kAdminTtl);
}

bool Env::isRidIrurTokenExpired() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return isTokenExpiredLocked(kCloudToken, kCloudTtl);
}

QString Env::adminUserToken() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (isTokenExpiredLocked(kAdminToken, kAdminTtl)) {
        removeSessionLocked({kAdminToken, kAdminTtl});
        return QString();
    }
    return m_session.value(kAdminToken).toString();
}

QString Env::ridIrurToken() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (isTokenExpiredLocked(kCloudToken, kCloudTtl)) {
        removeSessionLocked({kCloudToken, kCloudTtl, kSecretKey});
        UserDefaults::standard().remove(kBindMac);
        return QString();
    }
    return m_session.value(kCloudToken).toString();
}

QString Env::token() {
    return isAdmin() ? adminUserToken() : ridIrurToken();
}

bool Env::isLogined() {
    if (token().isEmpty())
        return false;
    if (getNetWorkStates() == QStringLiteral("无网络"))
        return false;
    return !getNetWorkStates().isEmpty();
}

bool Env::isRemoteMode() {
    if (token().isEmpty())
        return false;
    if (isAdmin())
        return false;
    const QVariant bound = getValueForKey(kBindMac);
    if (!bound.isValid())
        return true;
    const QVariant discovered = getValueForKey(kDiscoveryRouter);
    if (!discovered.isValid())
        return true;
    return bound.toString() != discovered.toString();
}

void Env::clearToken() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (isAdmin()) {
        removeSessionLocked({kAdminToken, kAdminTtl});
        return;
    }
    removeSessionLocked({kCloudToken, kCloudTtl, kSecretKey});
    UserDefaults::standard().remove(kBindMac);
}

void Env::clearAccountInfo() {
    QVariantMap changes;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (isAdmin()) {
            removeSessionLocked({kAdminToken, kAdminTtl});
        } else {
            removeSessionLocked({kCloudToken, kCloudTtl, kSecretKey});
            changes.insert(kBindMac, QVariant());
            changes.insert(kBindOnline, QVariant());
            changes.insert(kPortraitId, QVariant());
        }
    }
    changes.insert(kAccount, QVariant());
    changes.insert(kHasLogout, QStringLiteral("1"));
    changes.insert(kDiscoveryRouter, QVariant());
    UserDefaults::standard().setValues(changes);
    // The keychain is asked outside the store lock: it is an IPC round trip.
    SecureStore::remove(kPassword);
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
    if (UserDefaults::standard().contains(kDiscoveryRouter))
        UserDefaults::standard().remove(kDiscoveryRouter);
}

// ---- remembered accounts ----

void Env::saveLoginedUserAccount(const QStringList& accounts) {
    updateObject(accounts, kRememberedAccounts);
}

QStringList Env::getLoginedUserAccounts() const {
    return getValueForKey(kRememberedAccounts).toStringList();
}

void Env::clearAllLoginedUserAccount() {
    removeItemForKey(kRememberedAccounts);
}

// ---- language flag and platform objects ----

bool Env::isEnglish() {
    return g_english.load();
}

void Env::setIsEnglish(bool english) {
    g_english.store(english);
}

platform::PhotoLibrary* Env::defaultAssetsLibrary() {
    return nullptr;
}

QString Env::buildAssetPhotoNameWith(const QString& assetUrl) {
    // Seconds since 2001-01-01 00:00:00 UTC, the reference date of asset times.
    constexpr double kReferenceEpochSeconds = 978307200.0;
    const QString timeId = QString::asprintf(
        "%f", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceEpochSeconds);
    if (assetUrl.isEmpty())
        return timeId + QStringLiteral(".JPEG");
    const QStringList pieces = assetUrl.split(u'=');
    const QString id = pieces.size() > 1 ? pieces.at(1).section(u'&', 0, 0) : timeId;
    const QString ext =
        pieces.size() > 2 ? pieces.at(2).section(u'&', 0, 0) : QStringLiteral("JPEG");
    return id + u'.' + ext;
}

QWidget* Env::keyWindow() const {
    return nullptr;
}

void Env::setClockForTesting(std::function<qint64()> now) {
    std::lock_guard<std::mutex> lock(clockMutex());
    testClock() = std::move(now);
}
