#pragma once

#include <QString>

// The keys of the app's stored settings, each named once. Code names a key
// only through these, so a misspelt name fails to build instead of reading a
// key nothing writes. The texts are what stored files already hold and never
// change, odd spellings included.
//
// Env routes every key to its store: the session keys to process memory, the
// password-bearing ones to the credential store, the rest to the user-defaults
// store. The last group is kept in those stores directly.

namespace SettingsKeys {

// ---- account and session ----

inline const QString kCurrentLoginAccount = QStringLiteral("current_login_account");
// In the credential store.
inline const QString kCurrentLoginPassword = QStringLiteral("current_login_password");
// "1" once the user signed out, "0" after a sign-in.
inline const QString kCurrentUserHasLogout = QStringLiteral("current_user_has_logout");
// The session: tokens, their lifetimes in seconds and the cloud's cipher key;
// in process memory only.
inline const QString kAdminAccessToken = QStringLiteral("admin_access_token");
inline const QString kAdminTtl = QStringLiteral("admin_ttl");
inline const QString kRidIrurAccessToken = QStringLiteral("ridIrur_access_token");
inline const QString kRidIrurTtl = QStringLiteral("ridIrur_ttl");
inline const QString kSecretKey = QStringLiteral("secret_key");
// The router the cloud account is bound to (its MAC) and whether it is online.
inline const QString kRidIrurBindRouterMac = QStringLiteral("ridIrur_bind_router_mac_address");
inline const QString kRidIrurBindRouterOnline = QStringLiteral("ridIrur_bind_router_online");
inline const QString kRidIrurPortraitId = QStringLiteral("ridIrur_portrait_id");
inline const QString kRidIrurNickname = QStringLiteral("ridIrur_nickname");
// The remembered accounts with their passwords; in the credential store.
inline const QString kRememberedAccounts = QStringLiteral("hasLoginAccount");

// ---- the discovery answer ----

// MAC of the router discovery found on this network.
inline const QString kDiscoveryRouter = QStringLiteral("discoveryRouter");
inline const QString kDiscoveryInitName = QStringLiteral("discovery_initName");
inline const QString kDiscoveryRouterName = QStringLiteral("discovery_router_name");
// Misspelt as it is stored.
inline const QString kDiscoveryHasWan = QStringLiteral("discory_has_wan");
// MAC of this phone as the router sees it.
inline const QString kTerminalMac = QStringLiteral("terminal_mac");
// host[:port] of the router's file service and of its user and router services.
inline const QString kFileEntry = QStringLiteral("file_entry");
inline const QString kSysEntry = QStringLiteral("sysentry");
inline const QString kHasConfig = QStringLiteral("has_config");
inline const QString kRouterId = QStringLiteral("router_id");

// ---- the router in use ----

inline const QString kRouterName = QStringLiteral("router_name");
inline const QString kModel = QStringLiteral("model");
inline const QString kHas5g = QStringLiteral("has_5g");
inline const QString kHasWan = QStringLiteral("has_wan");
inline const QString kHasDisk = QStringLiteral("has_disk");
inline const QString kUsbId = QStringLiteral("usb_id");
inline const QString kHasDiskOrUsb = QStringLiteral("has_disk_or_usb");
inline const QString kNewVersion = QStringLiteral("new_version");
inline const QString kOldVersion = QStringLiteral("old_version");
inline const QString kPlatformLanguage = QStringLiteral("platform_language");
// The status flags the home page shows.
inline const QString kBeingSleep = QStringLiteral("beingSleep");
inline const QString kWifiPassword2GError = QStringLiteral("wifipwd_2G_error");
inline const QString kWifiPassword5GError = QStringLiteral("wifipwd_5G_error");
inline const QString kRouterNetworkError = QStringLiteral("router_network_error");
inline const QString kRouterStoreError = QStringLiteral("router_store_error");
inline const QString kUnreachableError = QStringLiteral("unreachable_error");
inline const QString kConfigError = QStringLiteral("config_error");

// ---- files ----

// The router paths chosen to be copied or moved, until they are pasted.
inline const QString kBeingCopyFilePath = QStringLiteral("beingCopyFilePath");
inline const QString kBeingMoveFilePath = QStringLiteral("beingMoveFilePath");
// The schema version of the transfer database last opened.
inline const QString kPreDbVersion = QStringLiteral("preDBVersion");

// ---- album backup ----

// The router folder the albums are backed up to.
inline const QString kBackupAlbumPath = QStringLiteral("backupAlbumPath");
// Bases of the per-router keys (Env::routerKey): the routers with backup on,
// the chosen albums, whether the camera roll was chosen once, the photos
// backed up and the photos whose upload is in doubt, per album.
inline const QString kBackupRouters = QStringLiteral("backupRouterAndAccountArray");
inline const QString kBackupAreas = QStringLiteral("backupAlbumAreasArray");
inline const QString kBackupParams = QStringLiteral("backupRouterAndAccountParams");
inline const QString kBackupProgress = QStringLiteral("backupAlbumAreasProgress");
inline const QString kBackupInDoubt = QStringLiteral("backupAlbumAreasInDoubt");

// ---- kept outside Env ----

// The first-run guide was dismissed, and the app version that last ran.
inline const QString kIgnoreFirstGuide = QStringLiteral("isIgnoreFirstGuide");
inline const QString kPreAppVersion = QStringLiteral("preAPPVersion");
inline const QString kUsageLaunchCount = QStringLiteral("usageStatisticsLaunchCount");
// This phone's identifier; in the credential store.
inline const QString kDeviceIdentifier = QStringLiteral("device_identifier");

} // namespace SettingsKeys
