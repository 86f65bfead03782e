#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <mutex>
#include <type_traits>

namespace platform {
class PhotoLibrary;
class Window;
} // namespace platform

// A cloud account that signed in on this phone, with the password as typed.
struct LoginedUserAccount {
    QString account;
    QString password;
    bool operator==(const LoginedUserAccount&) const = default;
};

// What must outlive a screen: who is signed in and with which session, local
// or relayed router commands, the router's state, the album backup settings,
// the per-account folders and the remembered accounts.
//
// Values live in the user-defaults store and every write is flushed at once,
// with two exceptions: the password-bearing keys (the current password and the
// remembered accounts) live in the secure credential store, and the session
// (both tokens, their lifetimes and the secret key), which every start clears
// anyway, is kept in process memory only. The value operations route those
// keys, so callers see one store. The keys are named in SettingsKeys.h. Safe to
// use from any thread.
class Env {
public:
    static Env& sharedEnv();

    // ---- value store ----

    // Invalid QVariant for an empty or absent key.
    QVariant getValueForKey(const QString& key) const;
    // Starts reading a value of the secure store in the background, for a
    // getValueForKey of it soon after; nothing for other keys.
    void readAheadForKey(const QString& key) const;
    // The stored value as text (valueText); no value (a null QString) when
    // none is stored.
    QString getTextForKey(const QString& key) const;
    // A value as text: a flag reads "1" or "0", a number as the peers wrote
    // it, anything else as Qt converts it; nothing gives a null QString.
    static QString valueText(const QVariant& value);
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
    // A value that removes its key: an invalid one or a JSON null.
    static bool isRemoval(const QVariant& value);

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
    // A token expires ttl whole seconds after it was stored (a JSON number or
    // its text). A negative lifetime has already expired; zero, none, one that
    // is no number, or one that ends beyond the clock's range never expires.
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

    // ---- remembered accounts (newest first) ----
    // Kept as (account, password) pairs, so either may hold any character;
    // through the value operations SettingsKeys::kRememberedAccounts reads as a
    // list of maps with "account" and "password". An entry an older version
    // stored as one "account|password" text is split at its first "|".

    void saveLoginedUserAccount(const QList<LoginedUserAccount>& accounts);
    // Empty when none are stored.
    QList<LoginedUserAccount> getLoginedUserAccounts() const;
    void clearAllLoginedUserAccount();

    // ---- language flag and platform objects ----

    // True (English) until the launch screen says otherwise. The flag is the
    // string tables' language, so every localised text follows it.
    static bool isEnglish();
    // Also renames the photo library's saved-photos group to the camera roll's
    // text in the new language, so that the default backup album still names it.
    static void setIsEnglish(bool english);
    // The one photo library of the album screens and the album backup, made on
    // the first call (safe from any thread). Asset reads make their own.
    static platform::PhotoLibrary* defaultAssetsLibrary();
    // "<id>.<ext>" from an asset URL ending in ?id=<id>&ext=<ext>; without a URL
    // the id is the time since 2001-01-01 UTC in seconds ("%f") and ext "JPEG".
    static QString buildAssetPhotoNameWith(const QString& assetUrl);
    // The key window, else the first window; null without windows (or without a
    // GUI application). Main thread only.
    platform::Window* keyWindow() const;

    // ---- router state ----

    // Capability flags from a "router_base_info" answer; an empty map stands
    // for no answer (every flag true, no model).
    void updateRouterBaseStatus(const QVariantMap& answer);
    // Removes the cached router state (at start-up, before discovery).
    void clearRouterStatus();
    // MAC of the router in use: the bound one in remote mode, else the
    // discovered one; null when none.
    QString getConnecteddMac();

    // ---- album backup settings of the router in use ----
    // Without a MAC of the router in use, tests answer false, readers an empty
    // list and writers change nothing.

    // The per-router key "<base>_<mac>_<third>".
    static QString routerKey(const QString& base, const QString& mac, const QString& third);
    bool isAutoBackupAlbum();
    void turnOnAutoBackupAlbum();
    void turnOffAutoBackupAlbum();
    // The chosen albums; the first read for a router chooses the camera roll.
    QStringList getBackupArea();
    bool isBackupGroup(const QString& album);
    void setBackupArea(const QString& album, bool isBackup);
    // The chosen albums joined with ", ".
    QString backupAreaString();
    void setBackupAreaProgress(const QString& album, const QString& photoName);
    QStringList getBackupAreaProgress(const QString& album);

    // ---- forwarders to the home page and the app shell (main thread) ----
    // Before the shell registers, or before the main frame exists, they do
    // nothing and answer 0 or false.

    int routerStatusCode();
    void updateUserStatusMark();
    void setCanSkipMainView(bool canSkip);
    bool getCanSkipMainView();
    void updateMainPageInfo();
    void loadRouterStatusInfo();
    void doAutoLogin();
    void userLogOut();

    // ---- per-account folders ----
    // An account name becomes a folder name only through accountFolderName.
    // Without an account the folders and the database lie in a folder of their
    // own that no account name can map to.

    // Creates the account, download and online-read folders; always true.
    bool createUserFileDirectory();
    // The documents folder.
    QString getAppFolderPrefix() const;
    // "/<account>/download" and "/<account>/onlineBrowserDir"; null without an
    // account.
    QString getUserDownloadFolderComponent() const;
    QString getUserOnlineReadFolderComponent() const;
    // Full paths; the folders are created when missing.
    QString getUserDownloadFolder();
    QString getUserOnlineReadFolder();
    // <documents>/<account>/<account>.sqllite; creates nothing.
    QString DbPath() const;
    // Full paths of the direct subfolders, then of the direct regular files,
    // each in the system's order; links are left out.
    static QStringList getFileListWithPath(const QString& folder);
    // Size of the download and online-read folders' files in KiB (links and
    // dot-named entries left out); 0 without an account.
    float getCacheSize();
    // Removes the download and online-read folders; nothing without an account.
    void clearCache();

    // One safe path component for an account name: ASCII letters, digits and
    // "-_@+" stay, "." stays except in front, every other byte of the UTF-8
    // form becomes "%XX"; very long names are cut and get a digest. Null for an
    // empty name.
    static QString accountFolderName(const QString& account);

    // ---- file kinds and icons ----

    // The lower-cased path ends with the extension (given in lower case).
    static bool isSepcificFile(const QString& path, const QString& ext);
    static bool isSepcificFile(const QString& path, const QStringList& exts);
    static bool isVideoFilePath(const QString& path);
    static bool isAudioFilePath(const QString& path);
    static bool isDocumentFilePath(const QString& path);
    static bool isPictureFilePath(const QString& path);
    // The same tests on a file entry of the router's storage (its `path`).
    template <typename Entry> static bool isVideoFile(const Entry& e) {
        return isVideoFilePath(entryPath(e));
    }
    template <typename Entry> static bool isAudioFile(const Entry& e) {
        return isAudioFilePath(entryPath(e));
    }
    template <typename Entry> static bool isDocumentFile(const Entry& e) {
        return isDocumentFilePath(entryPath(e));
    }
    template <typename Entry> static bool isPictureFile(const Entry& e) {
        return isPictureFilePath(entryPath(e));
    }
    // Name of the icon image for a path.
    static QString getIconByFilePath(const QString& path);

    static const QStringList& videoExtensions();
    static const QStringList& audioExtensions();
    static const QStringList& documentExtensions();
    static const QStringList& pictureExtensions();

    // ---- versions ----

    // -1 when the first version is newer, 1 when older, 0 when equal or either
    // is empty. Parts are compared as numbers, missing parts as 0; only then
    // does the longer one count as newer. A dot-less text of four or more
    // characters reads as "<rest>.<2>.<2>" (date-like versions).
    static int upgradeCompare(const QString& first, const QString& second);

    // Tests: replaces the clock of the token lifetimes (milliseconds on any
    // monotonic scale); null restores the steady clock.
    static void setClockForTesting(std::function<qint64()> nowMs);

private:
    template <typename Entry> static QString entryPath(const Entry& e) {
        if constexpr (std::is_pointer_v<Entry>)
            return e ? QString(e->path) : QString();
        else
            return e.path;
    }
    QString accountDir() const;
    // Tells the shell that a value of the credential store was not kept.
    static void tellSecretNotStored(const QString& key);
    // The localised name of the camera roll: the album chosen for backup by
    // default and the name of the photo library's saved-photos group.
    static QString cameraRollName();

    Env() = default;
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

    // Milliseconds on the token lifetimes' clock (setClockForTesting).
    static qint64 nowMs();
    bool isTokenExpiredLocked(const QString& tokenKey, const QString& ttlKey) const;
    void removeSessionLocked(const QStringList& keys);

    mutable std::recursive_mutex m_mutex;
    QVariantMap m_session;             // session keys, in memory only
    QHash<QString, qint64> m_issuedAt; // token key -> time it was stored
};
