#pragma once

#include <QByteArray>
#include <QString>

// Values compiled into the app. Each can be overridden for development and
// tests by an environment variable, read on every call:
//
//   VUZ_CLOUD_HOST          cloud host name                      cloud.vuzavuruz.net
//   VUZ_CLOUD_HTTPS_PORT    cloud HTTPS port                     8443
//   VUZ_CLOUD_HTTP_PORT     cloud plain HTTP port                80
//   VUZ_DISCOVERY_HOST      router discovery host                router.vuzavuruz.net
//   VUZ_DISCOVERY_PORT      router discovery port                1025
//   VUZ_FILE_RELAY_PORT     file relay data-server port          80
//   VUZ_STORE_LOOKUP_CN     store lookup address (Chinese store)
//   https://store.vuzavuruz.net/cn/lookup VUZ_STORE_LOOKUP        store lookup address
//   (international) https://store.vuzavuruz.net/lookup VUZ_STORE_APP_ID        the app's store
//   identifier           1052736418 VUZ_STORE_PAGE          the app's page in the store
//   https://store.vuzavuruz.net/app/id1052736418 VUZ_PARTNER_STORE_ID    store identifier of the
//   partner app  1044120371 VUZ_PARTNER_PAGE        partner web page
//   https://partner-video.vuzavuruz.net/ VUZ_PARTNER_SCHEME      partner app URL scheme
//   partnerplayer:// VUZ_STATS_KEY           usage-statistics application key
//   5f3c2a91d7e04b6c8a1e2f70 VUZ_CIPHER_KEY          transport cipher key string (33 characters,
//   shared with the cloud) VUZ_CIPHER_IV           transport cipher vector (exactly 8 bytes, shared
//   with the cloud) VUZ_EXTRA_CA            extra CA certificate file (PEM) trusted beside the
//   system CAs; none VUZ_NET_TIMEOUT         network time-out in seconds          15
//
// Ports must be 1..65535 and the time-out positive; an unusable override is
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
};
