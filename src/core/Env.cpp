#include "core/Env.h"

#include "core/CFormat.h"
#include "core/HomeServices.h"
#include "core/KivFileUtils.h"
#include "core/LeadingNumber.h"
#include "core/SettingsKeys.h"
#include "core/ShellServices.h"
#include "core/WeLog.h"
#include "platform/AppPaths.h"
#include "platform/MainThread.h"
#include "platform/NetworkMonitor.h"
#include "platform/PhotoLibrary.h"
#include "platform/SecureStore.h"
#include "platform/Timing.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtNumeric>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

using platform::SecureStore;
using platform::UserDefaults;

namespace {

const QString kAdmin = QStringLiteral("admin");

bool isSessionKey(const QString& key) {
    return key == SettingsKeys::kAdminAccessToken || key == SettingsKeys::kAdminTtl ||
           key == SettingsKeys::kRidIrurAccessToken || key == SettingsKeys::kRidIrurTtl ||
           key == SettingsKeys::kSecretKey;
}

bool isSecureKey(const QString& key) {
    return key == SettingsKeys::kCurrentLoginPassword || key == SettingsKeys::kRememberedAccounts;
}

bool isRemoval(const QVariant& v) {
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}

// One remembered entry from what a caller or an older version stored: a map
// with "account" and "password", or one text split at its first "|".
LoginedUserAccount accountEntry(const QVariant& item) {
    if (item.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap map = item.toMap();
        return {map.value(QStringLiteral("account")).toString(),
                map.value(QStringLiteral("password")).toString()};
    }
    const QString text = item.toString();
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0)
        return {text, QString()};
    return {text.left(bar), text.mid(bar + 1)};
}

QVariantList accountList(const QList<LoginedUserAccount>& accounts) {
    QVariantList out;
    for (const LoginedUserAccount& a : accounts)
        out.append(QVariantMap{{QStringLiteral("account"), a.account},
                               {QStringLiteral("password"), a.password}});
    return out;
}

// The remembered accounts are one keychain entry: a JSON array of
// {"account", "password"} objects.
QString encodeSecure(const QString& key, const QVariant& value) {
    if (key == SettingsKeys::kRememberedAccounts) {
        QJsonArray array;
        for (const QVariant& item : value.toList()) {
            const LoginedUserAccount a = accountEntry(item);
            array.append(QJsonObject{{QStringLiteral("account"), a.account},
                                     {QStringLiteral("password"), a.password}});
        }
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    }
    return value.toString();
}

QVariant decodeSecure(const QString& key, const QString& stored) {
    if (stored.isNull())
        return QVariant();
    if (key == SettingsKeys::kRememberedAccounts) {
        const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
        if (!doc.isArray())
            return QVariant();
        QList<LoginedUserAccount> out;
        for (const QJsonValue& v : doc.array()) {
            if (v.isObject() || v.isString())
                out.append(accountEntry(v.toVariant()));
        }
        return accountList(out);
    }
    return stored;
}

// Whole seconds of a number, truncated toward zero and held to the range of
// qint64; none for NaN.
std::optional<qint64> saturatedSeconds(double d) {
    if (std::isnan(d))
        return std::nullopt;
    // 2^63: the first double beyond the range.
    constexpr double kLimit = 9223372036854775808.0;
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
    if (digitsOnly)
        return core::leadingInt64(text);
    bool ok = false;
    const double d = text.toDouble(&ok);
    // An exponent beyond the double range reads as infinity, flagged not ok.
    if (ok || std::isinf(d))
        return saturatedSeconds(d);
    return std::nullopt;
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

QString Env::getTextForKey(const QString& key) const {
    return valueText(getValueForKey(key));
}

QString Env::valueText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return core::numberText(value.toDouble(), 15);
    default:
        return value.toString();
    }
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
        if (key == SettingsKeys::kAdminAccessToken || key == SettingsKeys::kRidIrurAccessToken)
            m_issuedAt.insert(key, nowMs());
        return true;
    }
    if (isSecureKey(key)) {
        const bool stored = SecureStore::setValue(key, encodeSecure(key, value));
        if (!stored)
            tellSecretNotStored(key);
        return stored;
    }
    return UserDefaults::standard().setValue(key, value);
}

void Env::tellSecretNotStored(const QString& key) {
    // Forgotten in silence, the login would simply be gone at the next start.
    WELOG("%1 could not be kept in the credential store", key);
    platform::runOnMain([] { ShellServices::current().secretNotStored(); });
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
    SecureStore::remove(SettingsKeys::kCurrentLoginPassword);
    SecureStore::remove(SettingsKeys::kRememberedAccounts);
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
    return getValueForKey(SettingsKeys::kCurrentLoginAccount).toString() == kAdmin;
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
    const auto ttl = lifetimeSeconds(m_session.value(ttlKey));
    // Without a lifetime the session ends only when the peer says so (31221).
    if (!ttl || *ttl == 0)
        return false;
    if (*ttl < 0)
        return true;
    const auto issued = m_issuedAt.constFind(tokenKey);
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

bool Env::isAdminTokenExpired() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return isTokenExpiredLocked(SettingsKeys::kAdminAccessToken, SettingsKeys::kAdminTtl);
}

bool Env::isRidIrurTokenExpired() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return isTokenExpiredLocked(SettingsKeys::kRidIrurAccessToken, SettingsKeys::kRidIrurTtl);
}

QString Env::adminUserToken() {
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
        UserDefaults::standard().remove(SettingsKeys::kRidIrurBindRouterMac);
        return QString();
    }
    return m_session.value(SettingsKeys::kRidIrurAccessToken).toString();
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
    if (UserDefaults::standard().contains(SettingsKeys::kDiscoveryRouter))
        UserDefaults::standard().remove(SettingsKeys::kDiscoveryRouter);
}

// ---- remembered accounts ----

void Env::saveLoginedUserAccount(const QList<LoginedUserAccount>& accounts) {
    updateObject(accountList(accounts), SettingsKeys::kRememberedAccounts);
}

QList<LoginedUserAccount> Env::getLoginedUserAccounts() const {
    QList<LoginedUserAccount> out;
    for (const QVariant& item : getValueForKey(SettingsKeys::kRememberedAccounts).toList())
        out.append(accountEntry(item));
    return out;
}

void Env::clearAllLoginedUserAccount() {
    removeItemForKey(SettingsKeys::kRememberedAccounts);
}

// ---- language flag and platform objects ----

bool Env::isEnglish() {
    return platform::isLanguageEnglish();
}

void Env::setIsEnglish(bool english) {
    platform::setLanguageEnglish(english);
    platform::PhotoLibrary::setSavedPhotosGroupName(cameraRollName());
}

platform::PhotoLibrary* Env::defaultAssetsLibrary() {
    // A function-local static is made once, even when threads race to it.
    static platform::PhotoLibrary library = [] {
        platform::PhotoLibrary::setSavedPhotosGroupName(cameraRollName());
        return platform::PhotoLibrary();
    }();
    return &library;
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

platform::Window* Env::keyWindow() const {
    platform::assertMainThread("Env::keyWindow");
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    return platform::Application::shared().keyWindow();
}

// ---- router state ----

namespace {

// A value of an answer as text: numbers in decimal, booleans as 1 or 0;
// null when absent (a JSON null counts as absent).
QString answerText(const QVariant& v) {
    if (isRemoval(v))
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return core::numberText(v.toDouble(), 15);
    default:
        return v.toString();
    }
}

const QString kNotBackedBefore = QStringLiteral("is_not_back_before");

} // namespace

void Env::updateRouterBaseStatus(const QVariantMap& answer) {
    auto text = [&answer](const char* key) {
        return answerText(answer.value(QLatin1String(key))).toUpper();
    };
    const QString has5g = text("has_5g");
    const QString hasDisk = text("has_disk");
    const QString hasWan = text("has_wan");
    const QString model = text("model");

    // Only an explicit "0" says no; a missing field leaves the router capable.
    const bool disk = hasDisk != QStringLiteral("0");
    // One write for all of them: start-up stores them on the way to the first frame.
    setDic({{SettingsKeys::kHas5g, has5g != QStringLiteral("0")},
            {SettingsKeys::kHasWan, hasWan != QStringLiteral("0")},
            {SettingsKeys::kHasDisk, disk},
            {SettingsKeys::kModel, model.isNull() ? QVariant() : QVariant(model)},
            {SettingsKeys::kHasDiskOrUsb, disk || getValueForKey(SettingsKeys::kUsbId).isValid()}});
}

void Env::clearRouterStatus() {
    using namespace SettingsKeys;
    QVariantMap removals;
    for (const QString& key :
         {kHasWan, kBeingSleep, kWifiPassword2GError, kWifiPassword5GError, kRouterNetworkError,
          kUnreachableError, kConfigError, kRouterName, kDiscoveryRouter, kSysEntry, kFileEntry,
          kHasConfig, kOldVersion, kRouterId, kNewVersion, kBeingCopyFilePath, kBeingMoveFilePath,
          kModel})
        removals.insert(key, QVariant());
    UserDefaults::standard().setValues(removals);
}

QString Env::getConnecteddMac() {
    const QString key =
        isRemoteMode() ? SettingsKeys::kRidIrurBindRouterMac : SettingsKeys::kDiscoveryRouter;
    const QVariant mac = getValueForKey(key);
    return mac.isValid() ? mac.toString() : QString();
}

// ---- album backup settings ----

QString Env::routerKey(const QString& base, const QString& mac, const QString& third) {
    return base + u'_' + mac + u'_' + third;
}

QString Env::cameraRollName() {
    return platform::localized(QStringLiteral("album_backup_camera_film"));
}

bool Env::isAutoBackupAlbum() {
    const QString mac = getConnecteddMac();
    if (mac.isEmpty())
        return false;
    return isStringInArray(routerKey(SettingsKeys::kBackupRouters, mac, QString()),
                           SettingsKeys::kBackupRouters);
}

void Env::turnOnAutoBackupAlbum() {
    const QString mac = getConnecteddMac();
    if (!mac.isEmpty())
        addStringInArray(routerKey(SettingsKeys::kBackupRouters, mac, QString()),
                         SettingsKeys::kBackupRouters);
}

void Env::turnOffAutoBackupAlbum() {
    const QString mac = getConnecteddMac();
    if (!mac.isEmpty())
        removeStringInArray(routerKey(SettingsKeys::kBackupRouters, mac, QString()),
                            SettingsKeys::kBackupRouters);
}

QStringList Env::getBackupArea() {
    const QString mac = getConnecteddMac();
    if (mac.isEmpty())
        return QStringList();
    const QString areas = routerKey(SettingsKeys::kBackupAreas, mac, QString());
    const QString params = routerKey(SettingsKeys::kBackupParams, mac, QString());
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The camera roll is chosen once per router; after the user deselects
    // every album it is not chosen again.
    if (getArray(areas).isEmpty() && !isStringInArray(kNotBackedBefore, params)) {
        addStringInArray(cameraRollName(), areas);
        addStringInArray(kNotBackedBefore, params);
    }
    return getArray(areas);
}

bool Env::isBackupGroup(const QString& album) {
    const QString mac = getConnecteddMac();
    if (mac.isEmpty())
        return false;
    return isStringInArray(album, routerKey(SettingsKeys::kBackupAreas, mac, QString()));
}

void Env::setBackupArea(const QString& album, bool isBackup) {
    const QString mac = getConnecteddMac();
    if (mac.isEmpty())
        return;
    WELOG("setBackupArea:%1 isBackup:%2", album, isBackup);
    const QString areas = routerKey(SettingsKeys::kBackupAreas, mac, QString());
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool chosen = isStringInArray(album, areas);
    if (isBackup && !chosen)
        addStringInArray(album, areas);
    else if (!isBackup && chosen)
        removeStringInArray(album, areas);
}

QString Env::backupAreaString() {
    return getBackupArea().join(QStringLiteral(", "));
}

void Env::setBackupAreaProgress(const QString& album, const QString& photoName) {
    const QString mac = getConnecteddMac();
    if (mac.isEmpty())
        return;
    const QString key = routerKey(SettingsKeys::kBackupProgress, mac, album);
    WELOG("setBackupAreaProgress:%1", key);
    addStringInArray(photoName, key);
}

QStringList Env::getBackupAreaProgress(const QString& album) {
    const QString mac = getConnecteddMac();
    if (mac.isEmpty())
        return QStringList();
    return getArray(routerKey(SettingsKeys::kBackupProgress, mac, album));
}

// ---- forwarders ----

int Env::routerStatusCode() {
    HomeServices* home = ShellServices::current().homePage();
    return home ? home->getRouterStatusCode() : 0;
}

void Env::updateUserStatusMark() {
    if (HomeServices* home = ShellServices::current().homePage())
        home->updateUserStatusMark();
}

void Env::setCanSkipMainView(bool canSkip) {
    if (HomeServices* home = ShellServices::current().homePage())
        home->setCanSkipMainView(canSkip);
}

bool Env::getCanSkipMainView() {
    HomeServices* home = ShellServices::current().homePage();
    return home ? home->getCanSkipMainView() : false;
}

void Env::updateMainPageInfo() {
    if (HomeServices* home = ShellServices::current().homePage())
        home->updateMainPageInfo();
}

void Env::loadRouterStatusInfo() {
    if (HomeServices* home = ShellServices::current().homePage())
        home->loadRouterStatusInfo();
}

void Env::doAutoLogin() {
    ShellServices::current().doAutoLogin();
}

void Env::userLogOut() {
    ShellServices::current().userLogOut();
}

// ---- per-account folders ----

namespace {

const QString kDownloadDir = QStringLiteral("download");
const QString kOnlineReadDir = QStringLiteral("onlineBrowserDir");
// The folder used while no account is stored. "~" never survives the account
// encoding at the start of a name, so no account can map here.
const QString kNoAccountDir = QStringLiteral("~anonymous");
constexpr qsizetype kMaxComponent = 200;
constexpr qsizetype kKeptPrefix = 160;

} // namespace

QString Env::accountFolderName(const QString& account) {
    if (account.isEmpty())
        return QString();
    const QByteArray utf8 = account.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8.at(i));
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '@' || c == '+' ||
                           (c == '.' && i > 0);
        if (plain)
            out += QChar(c);
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QChar(u'0')).toUpper();
    }
    if (out.size() > kMaxComponent) {
        out = out.left(kKeptPrefix) + u'~' +
              QString::fromLatin1(QCryptographicHash::hash(utf8, QCryptographicHash::Md5).toHex());
    }
    return out;
}

QString Env::accountDir() const {
    const QString name =
        accountFolderName(getValueForKey(SettingsKeys::kCurrentLoginAccount).toString());
    return platform::AppPaths::documents() + u'/' + (name.isEmpty() ? kNoAccountDir : name);
}

bool Env::createUserFileDirectory() {
    // mkpath treats an existing folder as success, so two threads may race here.
    const QString dir = accountDir();
    QDir().mkpath(dir);
    QDir().mkpath(dir + u'/' + kDownloadDir);
    QDir().mkpath(dir + u'/' + kOnlineReadDir);
    return true;
}

QString Env::getAppFolderPrefix() const {
    return platform::AppPaths::documents();
}

QString Env::getUserDownloadFolderComponent() const {
    const QString name =
        accountFolderName(getValueForKey(SettingsKeys::kCurrentLoginAccount).toString());
    return name.isEmpty() ? QString() : u'/' + name + u'/' + kDownloadDir;
}

QString Env::getUserOnlineReadFolderComponent() const {
    const QString name =
        accountFolderName(getValueForKey(SettingsKeys::kCurrentLoginAccount).toString());
    return name.isEmpty() ? QString() : u'/' + name + u'/' + kOnlineReadDir;
}

QString Env::getUserDownloadFolder() {
    const QString path = accountDir() + u'/' + kDownloadDir;
    if (!QFileInfo(path).isDir())
        createUserFileDirectory();
    return path;
}

QString Env::getUserOnlineReadFolder() {
    const QString path = accountDir() + u'/' + kOnlineReadDir;
    if (!QFileInfo(path).isDir())
        createUserFileDirectory();
    return path;
}

QString Env::DbPath() const {
    const QString dir = accountDir();
    return dir + u'/' + QFileInfo(dir).fileName() + QStringLiteral(".sqllite");
}

QStringList Env::getFileListWithPath(const QString& folder) {
    return KivFileUtils::subPathOfDirrectory(folder);
}

// The copies fetched only to be viewed are cache as much as the downloads:
// counted and cleared with them, or nothing would ever remove them.
float Env::getCacheSize() {
    if (accountFolderName(getValueForKey(SettingsKeys::kCurrentLoginAccount).toString()).isEmpty())
        return 0.0f;
    const quint64 bytes = KivFileUtils::getDirSize(accountDir() + u'/' + kDownloadDir) +
                          KivFileUtils::getDirSize(accountDir() + u'/' + kOnlineReadDir);
    return float(double(bytes) / 1024.0);
}

void Env::clearCache() {
    if (accountFolderName(getValueForKey(SettingsKeys::kCurrentLoginAccount).toString()).isEmpty())
        return;
    QDir(accountDir() + u'/' + kDownloadDir).removeRecursively();
    QDir(accountDir() + u'/' + kOnlineReadDir).removeRecursively();
}

// ---- file kinds and icons ----

const QStringList& Env::videoExtensions() {
    static const QStringList list{
        ".3g2",  ".3gp",  ".3gp2", ".3gpp", ".amv",  ".asf", ".avi",  ".divx",  ".drc",   ".dv",
        ".f4v",  ".flv",  ".gvi",  ".gxf",  ".m1v",  ".m2v", ".m2t",  ".m2ts",  ".m4v",   ".mkv",
        ".mov",  ".mp2",  ".mp2v", ".mp4",  ".mp4v", ".mpe", ".mpeg", ".mpeg1", ".mpeg2", ".mpeg4",
        ".mpg",  ".mpv2", ".mts",  ".mtv",  ".mxf",  ".mxg", ".nsv",  ".nuv",   ".ogm",   ".ogv",
        ".ogx",  ".ps",   ".rec",  ".rm",   ".rmvb", ".tod", ".ts",   ".tts",   ".vob",   ".vro",
        ".webm", ".wm",   ".wmv",  ".wtv",  ".xesc"};
    return list;
}

const QStringList& Env::audioExtensions() {
    static const QStringList list{
        ".3ga", ".a52", ".aac", ".ac3", ".adt",  ".adts", ".aif", ".aifc", ".aiff", ".amr",  ".aob",
        ".ape", ".awb", ".caf", ".dts", ".flac", ".it",   ".m4a", ".m4p",  ".mid",  ".mka",  ".mlp",
        ".mod", ".mpa", ".mp1", ".mp2", ".mp3",  ".mpc",  ".oga", ".ogg",  ".oma",  ".opus", ".ra",
        ".ram", ".rmi", ".s3m", ".voc", ".vqf",  ".w64",  ".wav", ".wma",  ".wv",   ".xa",   ".xm"};
    return list;
}

const QStringList& Env::documentExtensions() {
    static const QStringList list{".txt", ".doc", ".docx", ".pdf",  ".pcb", ".njx",
                                  ".pm5", ".ppt", ".pptx", ".xlsx", ".xls", ".mpp",
                                  ".pub", ".xml", ".log",  ".ini",  ".lrc"};
    return list;
}

const QStringList& Env::pictureExtensions() {
    static const QStringList list{".jpg", ".jpeg", ".png", ".gif",
                                  ".tif", ".tiff", ".bmp", ".wbmp"};
    return list;
}

bool Env::isSepcificFile(const QString& path, const QString& ext) {
    if (path.isEmpty() || ext.isEmpty())
        return false;
    // Compared case-blind in place: listings test thousands of paths.
    return path.endsWith(ext, Qt::CaseInsensitive);
}

bool Env::isSepcificFile(const QString& path, const QStringList& exts) {
    for (const QString& ext : exts) {
        if (isSepcificFile(path, ext))
            return true;
    }
    return false;
}

namespace {

// The kind lists hold ".ext" forms without another dot, so a path ends with
// one of them exactly when its text from the last dot is one: one look-up in
// place of a comparison per extension, for each of a listing's thousands.
class ExtensionSet {
public:
    explicit ExtensionSet(const QStringList& extensions) {
        for (const QString& ext : extensions)
            m_folded.insert(ext.toCaseFolded());
    }
    bool matches(const QString& path) const {
        const qsizetype dot = path.lastIndexOf(u'.');
        return dot >= 0 && m_folded.contains(path.sliced(dot).toCaseFolded());
    }

private:
    QSet<QString> m_folded;
};

} // namespace

bool Env::isVideoFilePath(const QString& path) {
    static const ExtensionSet kinds(videoExtensions());
    return kinds.matches(path);
}

bool Env::isAudioFilePath(const QString& path) {
    static const ExtensionSet kinds(audioExtensions());
    return kinds.matches(path);
}

bool Env::isDocumentFilePath(const QString& path) {
    static const ExtensionSet kinds(documentExtensions());
    return kinds.matches(path);
}

bool Env::isPictureFilePath(const QString& path) {
    static const ExtensionSet kinds(pictureExtensions());
    return kinds.matches(path);
}

QString Env::getIconByFilePath(const QString& path) {
    struct Rule {
        QStringList exts;
        const char* icon;
    };
    static const Rule first[] = {{{".mp3"}, "file_icon_mp3.png"}, {{".wma"}, "file_icon_wma.png"},
                                 {{".wav"}, "file_icon_wav.png"}, {{".mid"}, "file_icon_mid.png"},
                                 {{".zip"}, "file_icon_zip.png"}, {{".rar"}, "file_icon_rar.png"}};
    static const Rule last[] = {
        {{".txt", ".log", ".xml", ".ini", ".lrc"}, "file_icon_txt.png"},
        {{".doc", ".docx", ".ppt", ".pptx", ".xls", ".xlsx"}, "file_icon_office.png"},
        {{".pdf"}, "file_icon_pdf.png"},
        {{".mtz"}, "file_icon_theme.png"}};
    for (const Rule& rule : first) {
        if (isSepcificFile(path, rule.exts))
            return QLatin1String(rule.icon);
    }
    if (isVideoFilePath(path))
        return QStringLiteral("file_icon_video.png");
    if (isPictureFilePath(path))
        return QStringLiteral("file_icon_picture.png");
    for (const Rule& rule : last) {
        if (isSepcificFile(path, rule.exts))
            return QLatin1String(rule.icon);
    }
    return QStringLiteral("file_icon_default.png");
}

// ---- versions ----

int Env::upgradeCompare(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty())
        return 0;
    // Date-like versions ("20150101") read as "2015.01.01". Both sides get the
    // same reading so that two such versions compare by their numbers.
    auto reading = [](const QString& v) {
        if (v.contains(u'.') || v.size() < 4)
            return v;
        return v.left(v.size() - 4) + u'.' + v.mid(v.size() - 4, 2) + u'.' + v.right(2);
    };
    const QStringList a = reading(first).split(u'.');
    const QStringList b = reading(second).split(u'.');
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = i < a.size() ? core::leadingInt64(a.at(i)) : 0;
        const qint64 y = i < b.size() ? core::leadingInt64(b.at(i)) : 0;
        if (x != y)
            return x > y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() > b.size() ? -1 : 1;
    return 0;
}

void Env::setClockForTesting(std::function<qint64()> now) {
    std::lock_guard<std::mutex> lock(clockMutex());
    testClock() = std::move(now);
}
