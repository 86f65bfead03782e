#pragma once

#include <QtGlobal>

// The tag of every router command and cloud call: the client sends each
// request with its command's tag and the answer comes back with it, so this
// table is the one place a tag's number is written. A command the router
// answers both on the local network and through the cloud relay has a Pair;
// a command with a single road has a single tag. The table sits in core
// because the answer decoding reads individual tags (which answers are bytes,
// which are sealed with the built-in key).
namespace RequestTag {

// The tag a command's answer carries on the local network and through the
// cloud relay.
struct Pair {
    qint64 local;
    qint64 relayed;

    constexpr bool has(qint64 tag) const { return tag == local || tag == relayed; }
};

// ---- ranges the answer decoding goes by ----

// Answers to tags in this range come as the peer sent them: the router's
// local services and the plain cloud calls.
inline constexpr qint64 kPlainFirst = 2000;
inline constexpr qint64 kPlainLast = 2999;
// The cloud account calls made before a session; their answers are sealed
// with the built-in key.
inline constexpr qint64 kPreSessionFirst = 1000;
inline constexpr qint64 kPreSessionLast = 1003;

// ---- the administrator's session and discovery ----
// Log-in, log-out, binding and discovery go on the local network only.

inline constexpr qint64 kAdminLogin = 2000;
inline constexpr qint64 kAdminLogout = 2052;
inline constexpr qint64 kAdminBind = 2001;
inline constexpr Pair kAdminPassword{2002, 3052};
inline constexpr qint64 kDiscovery = 2003;

// ---- status, system actions, speed test, firmware, name and lamp ----

inline constexpr Pair kRouterStatus{2005, 3003};
inline constexpr Pair kRouterBaseInfo{2049, 3004};
inline constexpr Pair kFormatDisk{2050, 3005};
inline constexpr Pair kRestart{2006, 3006};
inline constexpr Pair kShutdown{2008, 3008};
inline constexpr Pair kFactoryReset{2010, 3010};
inline constexpr Pair kWake{2045, 3022};
inline constexpr Pair kSleep{2046, 3023};
inline constexpr Pair kSpeedCheck{2007, 3007};
inline constexpr Pair kFirmwareInfo{2059, 3053};
inline constexpr Pair kFirmwareDownload{2071, 3067};
inline constexpr Pair kFirmwareDownloadCancel{2072, 3068};
inline constexpr Pair kFirmwareDownloadProgress{2073, 3069};
inline constexpr Pair kUpgrade{2009, 3009};
inline constexpr Pair kRouterName{2060, 3054};
inline constexpr Pair kLamp{2062, 3055};

// ---- Wi-Fi, WAN, first-time setup and guest Wi-Fi ----

inline constexpr Pair kWiFiInfo{2011, 3011};
inline constexpr Pair kWiFiConfig{2012, 3012};
inline constexpr Pair kNetworkInfo{2013, 3013};
inline constexpr Pair kDialConfig{2014, 3014};
inline constexpr Pair kStaticIpConfig{2015, 3015};
inline constexpr Pair kDynamicIpConfig{2016, 3016};
// Locally asked of the discovery address, without a session.
inline constexpr Pair kNetTypeDetect{2078, 3072};
// Locally sent with an empty token, also while signed in.
inline constexpr Pair kRouterInit{2021, 3021};
inline constexpr Pair kGuestWiFiInfo{2074, 3070};
inline constexpr Pair kGuestWiFiSet{2075, 3071};

// ---- Wi-Fi health, connected devices and router apps ----

inline constexpr Pair kHealthInfo{2023, 3029};
// The health mode and its lamp are one router command with two tags.
inline constexpr Pair kHealthMode{2024, 3030};
inline constexpr Pair kHealthLed{2025, 3031};
// Adding, changing and deleting a sleep item share this pair.
inline constexpr Pair kSleepItem{2026, 3032};
inline constexpr Pair kTerminals{2017, 3017};
inline constexpr Pair kTerminalPrivilege{2018, 3018};
inline constexpr Pair kBlockList{2079, 3073};
inline constexpr Pair kBlockListSet{2080, 3074};
// The apps installed on the router.
inline constexpr Pair kAppList{2019, 3019};
inline constexpr Pair kAppControl{2020, 3020};
inline constexpr Pair kAppSetup{2064, 3060};
inline constexpr Pair kAppDownload{2070, 3066};
inline constexpr Pair kAppDownloadCancel{2069, 3065};
inline constexpr Pair kAppSetupCancel{2065, 3061};
inline constexpr Pair kAppSetupProgress{2066, 3062};

// ---- cloud account ----
// Unbinding and the bound users take the router's road for the administrator
// and the cloud's for a cloud user: one tag each.

inline constexpr qint64 kSmsCode = 1000;
inline constexpr qint64 kFindPassword = 1001;
inline constexpr qint64 kRegister = 1002;
inline constexpr qint64 kCloudLogin = 1003;
inline constexpr qint64 kAdminUnbind = 1004;
inline constexpr qint64 kCloudLogout = 1005;
inline constexpr qint64 kVerifyPicture = 1006;
inline constexpr qint64 kCloudUnbind = 3027;
inline constexpr qint64 kRouterList = 3063;
inline constexpr qint64 kRelateRouter = 3064;
inline constexpr qint64 kAdminBoundUsers = 2004;
inline constexpr qint64 kCloudBoundUsers = 3002;
inline constexpr qint64 kUserInfo = 3056;
inline constexpr qint64 kUserInfoUpdate = 3057;
inline constexpr qint64 kPortrait = 2076;
inline constexpr qint64 kPortraitUpload = 2077;

// ---- catalogue, feedback, store, version (single tags) ----
// The catalogue is asked of the router for the administrator and of the cloud
// for a cloud user.

inline constexpr qint64 kAdminCatalogue = 2067;
inline constexpr qint64 kCloudCatalogue = 2068;
inline constexpr qint64 kAppLogo = 3059;
inline constexpr qint64 kFeedbackSubmit = 2053;
inline constexpr qint64 kFeedbackUnread = 2054;
inline constexpr qint64 kFeedbackHistory = 2055;
inline constexpr qint64 kStoreLookup = 2056;
inline constexpr qint64 kVersionFile = 3075;

// ---- files ----

inline constexpr Pair kPartitions{2027, 3033};
inline constexpr Pair kEjectDisk{2048, 3034};
inline constexpr Pair kMkdir{2028, 3035};
inline constexpr Pair kFileList{2029, 3036};
inline constexpr Pair kMove{2030, 3037};
inline constexpr Pair kCopy{2032, 3039};
inline constexpr Pair kDelete{2034, 3043};
inline constexpr Pair kTaskProgress{2057, 3040};
inline constexpr Pair kTaskCancel{2058, 3041};
inline constexpr Pair kMoveQuery{2031, 3038};
inline constexpr Pair kCopyQuery{2033, 3042};
inline constexpr Pair kDeleteQuery{2035, 3044};
inline constexpr Pair kAlbumPath{2063, 3058};
inline constexpr Pair kRename{2036, 3045};
// A relayed search answers with the rename's relayed tag.
inline constexpr Pair kSearch{2037, kRename.relayed};
// Thumbnails are asked on the local network only.
inline constexpr qint64 kThumbnail = 2038;
inline constexpr qint64 kThumbnailList = 2039;
inline constexpr Pair kStreamList{2040, 3048};
inline constexpr Pair kRecycleList{2041, 3049};
inline constexpr Pair kRecycleRestore{2022, 3000};
inline constexpr Pair kRecycleClear{2043, 3028};
inline constexpr Pair kStreamUrl{2044, 3050};
// The cloud file relay's completion check, in either mode.
inline constexpr qint64 kRelayFileComplete = 2061;

// The commands answered with a picture: the verification picture,
// thumbnails, portraits and router-app logos.
constexpr bool answersPicture(qint64 tag) {
    return tag == kVerifyPicture || tag == kThumbnail || tag == kThumbnailList ||
           tag == kPortrait || tag == kAppLogo;
}

} // namespace RequestTag
