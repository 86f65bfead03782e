#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <mutex>

class QWidget;
namespace platform {
class PhotoLibrary;
}

// What must outlive a screen: who is signed in and with which session, local
// or relayed router commands, the router's state, the album backup settings,
// the per-account folders and the remembered accounts.
//
// Values live in the user-defaults store and every write is flushed at once,
// with two exceptions: the password-bearing keys ("current_login_password",
// "hasLoginAccount") live in the secure credential store, and the session
// (both tokens, their lifetimes and "secret_key"), which every start clears
// anyway, is kept in process memory only. The value operations route those
// keys, so callers see one store. Safe to use from any thread.
class Env {
public:
    static Env& sharedEnv();

    // ---- value store ----

    // Invalid QVariant for an empty or absent key.
    QVariant getValueForKey(const QString& key) const;
    // False for an empty key or absent value; else the value's truth (truthOf).
    bool getBoolForKey(const QString& key) const;
    // An invalid (or null) value removes the key. The result is whether the
    // write reached persistent storage; false for an empty key.
    bool updateObject(const QVariant& value, const QString& key);
    bool updateBool(bool value, const QString& key);
    bool updateFloat(float value, const QString& key);
    bool removeItemForKey(const QString& key);
    // Stores every entry under its key with one flush of the defaults file.
    bool setDic(const QVariantMap& dic);
    // Removes every key, including the session and the secure ones.
    void clearEnv();

    // A boolean as it is; a number when not zero; a text when, after leading
    // white space, an optional sign and leading zeros, it begins with Y, y, T,
    // t or a digit 1-9. Anything else is false.
    static bool truthOf(const QVariant& value);

    // ---- string arrays (read-change-write under the store-wide lock) ----

    // A copy of the array under the key; empty when none is stored.
    static QStringList getArray(const QString& key);
    // False for an empty or null text.
    static bool isStringInArray(const QString& text, const QString& arrayKey);
    // Appends the text unless present (or null); writes only on a change.
    static void addStringInArray(const QString& text, const QString& arrayKey);
    // Removes every equal entry; writes only on a change.
    static void removeStringInArray(const QString& text, const QString& arrayKey);

    // ---- sign-in state ----

    bool isAdmin() const;
    // The session token, or null; an expired token is removed with its keys.
    QString adminUserToken();
    QString ridIrurToken();
    // A token expires ttl seconds after it was stored; without a positive
    // lifetime it does not expire.
    bool isAdminTokenExpired() const;
    bool isRidIrurTokenExpired() const;
    // The administrator's token when "admin" is signed in, else the cloud one.
    QString token();
    // A token and a network.
    bool isLogined();
    // Router commands go through the cloud relay.
    bool isRemoteMode();
    // Ends the current session; the account and its password stay.
    void clearToken();
    // Signs the account out for good; remembered accounts stay.
    void clearAccountInfo();

    // ---- network ----

    // "无网络", "2G", "3G", "4G", "WIFI", or "" for no indicator or another
    // code. On a cellular network the discovered router is forgotten.
    QString getNetWorkStates();
    void clearDeviceMac();

    // ---- remembered accounts ("account|password" entries, newest first) ----

    void saveLoginedUserAccount(const QStringList& accounts);
    // Empty when none are stored.
    QStringList getLoginedUserAccounts() const;
    void clearAllLoginedUserAccount();

    // ---- language flag and platform objects ----

    // True (English) until the launch screen says otherwise.
    static bool isEnglish();
    static void setIsEnglish(bool english);
    // The shared photo library; null until the photo library exists.
    static platform::PhotoLibrary* defaultAssetsLibrary();
    // "<id>.<ext>" from an asset URL ending in ?id=<id>&ext=<ext>; without a URL
    // the id is the time since 2001-01-01 UTC in seconds ("%f") and ext "JPEG".
    static QString buildAssetPhotoNameWith(const QString& assetUrl);
    // The key window; null until the UI kit provides windows.
    QWidget* keyWindow() const;

    // Tests: replaces the clock of the token lifetimes (milliseconds on any
    // monotonic scale); null restores the steady clock.
    static void setClockForTesting(std::function<qint64()> nowMs);

private:
    Env() = default;
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

    bool isTokenExpiredLocked(const QString& tokenKey, const QString& ttlKey) const;
    void removeSessionLocked(const QStringList& keys);

    mutable std::recursive_mutex m_mutex;
    QVariantMap m_session;             // session keys, in memory only
    QHash<QString, qint64> m_issuedAt; // token key -> time it was stored
};
