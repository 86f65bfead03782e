/*
 * Presents three places as one key-value store: session keys live in a map in memory,
 * password-bearing keys in SecureStore and the rest in UserDefaults. getValueForKey, updateObject
 * and removeItemForKey pick the place from the key, and the typed readers, string arrays and
 * remembered accounts are built on them. m_mutex guards the session maps and the read-change-write
 * of arrays. Storing a token also records the time from nowMs, which has a mutex of its own, so
 * that the token's lifetime can be counted.
 */
#include "core/Env.h"

#include "core/CFormat.h"
#include "core/SettingsKeys.h"
#include "core/ShellServices.h"
#include "core/WeLog.h"
#include "platform/data/SecureStore.h"
#include "platform/data/UserDefaults.h"
#include "platform/system/Timing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>

// The value store, the string arrays, the remembered accounts and the clock of
// the token lifetimes. The other sections of Env.h live in Env<Section>.cpp.

using platform::SecureStore;
using platform::UserDefaults;

namespace {

// Reading, writing and removing all consult this test, so adding a key here reroutes them
// together; a value already stored elsewhere is not moved.
bool isSessionKey(const QString& key) {
    return key == SettingsKeys::kAdminAccessToken || key == SettingsKeys::kAdminTtl ||
           key == SettingsKeys::kRidIrurAccessToken || key == SettingsKeys::kRidIrurTtl ||
           key == SettingsKeys::kSecretKey;
}

// clearEnv removes the secure keys by name, so a key added here needs a line there too.
bool isSecureKey(const QString& key) {
    return key == SettingsKeys::kCurrentLoginPassword || key == SettingsKeys::kRememberedAccounts;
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
    // Without a bar the whole text is the account and the password is null.
    if (bar < 0)
        return {text, QString()};
    // Only the first bar separates, so "a|b|c" gives account "a" and password "b|c".
    return {text.left(bar), text.mid(bar + 1)};
}

// Produces the map form that accountEntry reads, so a list keeps its pairs through encodeSecure
// and decodeSecure.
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
        // Passing each item through accountEntry turns entries in the old text form into objects
        // at the next write.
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
    // Only a null text counts as absent; an empty one is a stored value and goes on.
    if (stored.isNull())
        return QVariant();
    if (key == SettingsKeys::kRememberedAccounts) {
        const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
        // Text that does not parse as a JSON array reads as no value; it stays in the store until
        // the key is written or removed.
        if (!doc.isArray())
            return QVariant();
        QList<LoginedUserAccount> out;
        for (const QJsonValue& v : doc.array()) {
            // An object becomes a map and a string a text, the two shapes accountEntry
            // understands; other JSON values are dropped.
            if (v.isObject() || v.isString())
                out.append(accountEntry(v.toVariant()));
        }
        return accountList(out);
    }
    return stored;
}

// Access goes through clockMutex, as in nowMs and setClockForTesting.
std::function<qint64()>& testClock() {
    static std::function<qint64()> clock;
    return clock;
}
std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}

} // namespace

Env& Env::sharedEnv() {
    static Env env;
    return env;
}

// ---- value store ----

bool Env::isRemoval(const QVariant& value) {
    // QJsonValue::toVariant turns a JSON null into a Nullptr variant, hence the second test. A
    // null QString still has a type, so it is stored rather than removing the key.
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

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

void Env::readAheadForKey(const QString& key) const {
    if (isSecureKey(key))
        SecureStore::readAhead(key);
}

QString Env::getTextForKey(const QString& key) const {
    return valueText(getValueForKey(key));
}

QString Env::valueText(const QVariant& value) {
    // isNull also catches a valid variant that holds a null QString.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        // Fifteen digits hide binary rounding noise: 0.1 + 0.2 reads "0.3", and 86400.0 reads
        // "86400".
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
        // The token and its issue time change under one lock, so a reader holding it cannot pair a
        // new token with an old time.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_session.insert(key, value);
        // Only the two tokens get an issue time. Storing the same token again restarts its
        // lifetime; storing a new lifetime alone does not.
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
    // Writes may come from any thread, so the call to the shell is passed to the main one.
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
        // An entry with an empty key is skipped without making the result false, unlike in
        // updateObject.
        if (it.key().isEmpty())
            continue;
        // Session and secure entries are written one by one, the rest gathered for a single
        // setValues. updateObject stands before "&& ok", so an earlier failure does not stop later
        // entries from being written; the return below is ordered the same way.
        if (isSessionKey(it.key()) || isSecureKey(it.key()))
            ok = updateObject(it.value(), it.key()) && ok;
        else
            plain.insert(it.key(), it.value());
    }
    return UserDefaults::standard().setValues(plain) && ok;
}

void Env::clearEnv() {
    {
        // Holding the lock while the defaults are cleared keeps addStringInArray and
        // removeStringInArray, which hold it from read to write, from putting back a list read
        // before the clearing.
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
        // Compared as a double so that fractions count: the number 0.5 is true, although the text
        // "0.5" is false.
        return value.toDouble() != 0.0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // Traced: " -007" loses its space, sign and zeros and stops at 7, so it is true. "000"
        // runs out of characters and is false, and "0.5" stops at the point and is false.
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
    // The type is tested first because QVariant would turn a plain string into a list of one; such
    // a value reads as an empty array here.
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
    // The lock spans read and write, so two threads adding at once cannot both start from the old
    // list and lose an entry. It must be recursive, as getArray and updateObject lock it again
    // when the key is a session key.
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
    // removeAll returns how many entries it took out; zero means there is nothing to write.
    if (list.removeAll(text) == 0)
        return;
    env.updateObject(list, arrayKey);
}

// ---- remembered accounts ----

void Env::saveLoginedUserAccount(const QList<LoginedUserAccount>& accounts) {
    // Replaces the whole list. An empty list is still a valid value, so it is stored as "[]" and
    // does not remove the key.
    updateObject(accountList(accounts), SettingsKeys::kRememberedAccounts);
}

QList<LoginedUserAccount> Env::getLoginedUserAccounts() const {
    QList<LoginedUserAccount> out;
    // With nothing stored the variant is invalid and toList gives an empty list, so the loop does
    // not run.
    for (const QVariant& item : getValueForKey(SettingsKeys::kRememberedAccounts).toList())
        out.append(accountEntry(item));
    return out;
}

void Env::clearAllLoginedUserAccount() {
    removeItemForKey(SettingsKeys::kRememberedAccounts);
}

// ---- the clock of the token lifetimes ----

qint64 Env::nowMs() {
    {
        std::lock_guard<std::mutex> lock(clockMutex());
        // The replacement clock runs with clockMutex held, so it must not call setClockForTesting:
        // the mutex is not recursive and the thread would block itself.
        if (testClock())
            return testClock()();
    }
    // The steady clock ignores changes to the phone's date, so these cannot stretch or shorten a
    // token's life. Its starting point is arbitrary, which suits issue times kept only in memory.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Env::setClockForTesting(std::function<qint64()> now) {
    std::lock_guard<std::mutex> lock(clockMutex());
    // Issue times already recorded are not converted to the new scale, so a test should set its
    // clock before it stores a token.
    testClock() = std::move(now);
}
