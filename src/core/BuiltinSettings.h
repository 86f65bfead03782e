#pragma once

#include <QByteArray>
#include <QString>

// Values compiled into the app. Each can be overridden for development and
// tests by an environment variable, read on every call (variable: meaning,
// built-in value):
//
//   VUZ_CLOUD_HOST: cloud host name, cloud.vuzavuruz.net
//   VUZ_CLOUD_HTTPS_PORT: cloud HTTPS port, 8443
//   VUZ_CLOUD_HTTP_PORT: cloud plain HTTP port, 80
//   VUZ_DISCOVERY_HOST: router discovery host, router.vuzavuruz.net
//   VUZ_DISCOVERY_PORT: router discovery port, 1025
//   VUZ_FILE_RELAY_PORT: file relay data-server port, 80
//   VUZ_STORE_LOOKUP_CN: store lookup address (Chinese store),
//       https://store.vuzavuruz.net/cn/lookup
//   VUZ_STORE_LOOKUP: store lookup address (international), https://store.vuzavuruz.net/lookup
//   VUZ_STORE_APP_ID: the app's store identifier, 1052736418
//   VUZ_STORE_PAGE: the app's page in the store, https://store.vuzavuruz.net/app/id1052736418
//   VUZ_PARTNER_STORE_ID: store identifier of the partner app, 1044120371
//   VUZ_PARTNER_PAGE: partner web page, https://partner-video.vuzavuruz.net/
//   VUZ_PARTNER_SCHEME: partner app URL scheme, partnerplayer://
//   VUZ_STATS_KEY: usage-statistics application key, 5f3c2a91d7e04b6c8a1e2f70
//   VUZ_CIPHER_KEY: transport cipher key string (33 characters, shared with the cloud)
//   VUZ_CIPHER_IV: transport cipher vector (exactly 8 bytes, shared with the cloud)
//   VUZ_EXTRA_CA: extra CA certificate file (PEM) trusted beside the system CAs; none
//   VUZ_NET_TIMEOUT: seconds a request may go without any byte moving, 15
//   VUZ_NET_DEADLINE: seconds a request may take in all, however steadily bytes come, 60
//   VUZ_BLOCK_TIMEOUT: seconds a local file-service block request may go without a byte, 60
//   VUZ_BLOCK_FLOOR_SPEED: bytes per second below which a block request (either way,
//       local or relayed) falls behind its deadline: it may take its inactivity
//       limit plus its bytes at this speed, 4096
//   VUZ_RELAY_TIMEOUT: seconds a file-relay request may go without a byte, 10
//   VUZ_LIST_TIMEOUT: seconds a folder download's listing may go without a byte, 15
//   VUZ_MAX_COMMAND_ANSWER: bytes of a command or account answer (and of what a
//       compressed one inflates to), 16777216
//   VUZ_MAX_PICTURE_ANSWER: bytes of a picture or thumbnail answer, 16777216
//   VUZ_MAX_VERSION_FILE: bytes of the version file, 1048576
//   VUZ_MAX_BLOCK_ANSWER: bytes of a local file-service block answer (the router
//       sizes its blocks), 67108864
//   VUZ_MAX_FOLDER_DEPTH: levels of folders a folder download walks below its
//       own, 64
//   VUZ_MAX_FOLDER_ENTRIES: entries (files and folders) a folder download takes
//       from all its listings together, 100000
//
// Ports must be 1..65535, times and sizes positive; an unusable override is
// ignored with a warning and the built-in value is used.
class BuiltinSettings {
public:
    BuiltinSettings() = delete;

    static QString cloudHost();
    static int cloudHttpsPort();
    static int cloudHttpPort();
    static QString discoveryHost();
    static int discoveryPort();
    static int fileRelayDataPort();

    static QString storeLookupUrlChinese();
    static QString storeLookupUrlEnglish();
    static QString appStoreId();
    static QString appStorePageUrl();
    static QString partnerAppStoreId();
    static QString partnerPageUrl();
    static QString partnerUrlScheme();
    static QString statisticsKey();

    static QByteArray cipherKeyString();
    static QByteArray cipherIv();

    // Empty when no extra CA is configured.
    static QString extraCaFile();
    static int networkTimeoutSeconds();
    static int networkDeadlineSeconds();
    static qint64 maxCommandAnswerBytes();
    static qint64 maxPictureAnswerBytes();
    static qint64 maxVersionFileBytes();
    static qint64 maxBlockAnswerBytes();
    // The transfer tasks' blocking requests.
    static int blockTimeoutSeconds();
    static qint64 blockFloorBytesPerSecond();
    static int relayTimeoutSeconds();
    static int folderListTimeoutSeconds();
    // What a folder download takes from the router's listings at most: a
    // router listing folders inside folders without end must not walk the
    // phone into the ground.
    static int maxFolderDepth();
    static int maxFolderEntries();
};
