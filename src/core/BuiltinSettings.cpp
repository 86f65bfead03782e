/*
 * Answers each setting from an environment variable, falling back to a compiled-in value where
 * there is one. Most accessors are one call to text, number or port, which decide whether an
 * override is usable; the cipher accessors read raw bytes themselves. No state is held between
 * calls, so two reads of one setting can differ if the environment changes in between.
 */
#include "core/BuiltinSettings.h"

#include "core/crypto/BuiltinCipher.h"

#include <QtDebug>
#include <limits>

namespace {

// A variable set to an empty text counts as unset, so an override cannot blank a setting. Other
// text is returned as written, neither trimmed nor checked.
QString text(const char* variable, const char* builtin) {
    const QString env = qEnvironmentVariable(variable);
    return env.isEmpty() ? QString::fromUtf8(builtin) : env;
}

// Takes the override only if the whole trimmed text is a decimal number within min..max, both ends
// included. With 1..3600, " 20 " gives 20, while "20s", "0" and "3601" log a warning and give the
// built-in value.
int number(const char* variable, int builtin, int min, int max) {
    const QString env = qEnvironmentVariable(variable);
    if (env.isEmpty())
        return builtin;
    bool ok = false;
    // toInt also clears ok for a number too large for int, so the range test never sees a wrapped
    // value.
    const int n = env.trimmed().toInt(&ok);
    if (!ok || n < min || n > max) {
        qWarning("%s=%s is not usable; using %d", variable, qPrintable(env), builtin);
        return builtin;
    }
    return n;
}

int port(const char* variable, int builtin) {
    return number(variable, builtin, 1, 65535);
}

} // namespace

QString BuiltinSettings::cloudHost() {
    return text("VUZ_CLOUD_HOST", "cloud.vuzavuruz.net");
}

int BuiltinSettings::cloudHttpsPort() {
    return port("VUZ_CLOUD_HTTPS_PORT", 8443);
}

int BuiltinSettings::cloudHttpPort() {
    return port("VUZ_CLOUD_HTTP_PORT", 80);
}

QString BuiltinSettings::discoveryHost() {
    return text("VUZ_DISCOVERY_HOST", "router.vuzavuruz.net");
}

int BuiltinSettings::discoveryPort() {
    return port("VUZ_DISCOVERY_PORT", 1025);
}

int BuiltinSettings::fileRelayDataPort() {
    return port("VUZ_FILE_RELAY_PORT", 80);
}

QString BuiltinSettings::storeLookupUrlChinese() {
    return text("VUZ_STORE_LOOKUP_CN", "https://store.vuzavuruz.net/cn/lookup");
}

QString BuiltinSettings::storeLookupUrlEnglish() {
    return text("VUZ_STORE_LOOKUP", "https://store.vuzavuruz.net/lookup");
}

QString BuiltinSettings::appStoreId() {
    return text("VUZ_STORE_APP_ID", "1052736418");
}

QString BuiltinSettings::appStorePageUrl() {
    return text("VUZ_STORE_PAGE", "https://store.vuzavuruz.net/app/id1052736418");
}

QString BuiltinSettings::partnerAppStoreId() {
    return text("VUZ_PARTNER_STORE_ID", "1044120371");
}

QString BuiltinSettings::partnerPageUrl() {
    return text("VUZ_PARTNER_PAGE", "https://partner-video.vuzavuruz.net/");
}

QString BuiltinSettings::partnerUrlScheme() {
    return text("VUZ_PARTNER_SCHEME", "partnerplayer://");
}

QString BuiltinSettings::statisticsKey() {
    return text("VUZ_STATS_KEY", "5f3c2a91d7e04b6c8a1e2f70");
}

QByteArray BuiltinSettings::cipherKeyString() {
    // Read as bytes rather than through text(), so no character decoding can alter the key.
    const QByteArray env = qgetenv("VUZ_CIPHER_KEY");
    return env.isEmpty() ? QByteArray(builtin_cipher::kKeyString) : env;
}

QByteArray BuiltinSettings::cipherIv() {
    const QByteArray builtin(builtin_cipher::kIv);
    const QByteArray env = qgetenv("VUZ_CIPHER_IV");
    if (env.isEmpty())
        return builtin;
    // The length is counted without trimming: a trailing space makes nine bytes, and the built-in
    // vector is used. The warning leaves the value out, unlike the one in number().
    if (env.size() != 8) {
        qWarning("VUZ_CIPHER_IV must be 8 bytes; using the built-in vector");
        return builtin;
    }
    return env;
}

QString BuiltinSettings::extraCaFile() {
    return qEnvironmentVariable("VUZ_EXTRA_CA");
}

int BuiltinSettings::networkTimeoutSeconds() {
    return number("VUZ_NET_TIMEOUT", 15, 1, 3600);
}

int BuiltinSettings::networkDeadlineSeconds() {
    // The upper bound is one day, 86400 seconds; 86401 falls back to 60.
    return number("VUZ_NET_DEADLINE", 60, 1, 24 * 3600);
}

qint64 BuiltinSettings::maxCommandAnswerBytes() {
    // The limit is parsed as int and widened only on return, so an override reaches 2147483647 at
    // most; 3000000000 fails to parse and gives the built-in 16 MiB. The other byte limits below
    // work the same way.
    return number("VUZ_MAX_COMMAND_ANSWER", 16 * 1024 * 1024, 1, std::numeric_limits<int>::max());
}

qint64 BuiltinSettings::maxPictureAnswerBytes() {
    return number("VUZ_MAX_PICTURE_ANSWER", 16 * 1024 * 1024, 1, std::numeric_limits<int>::max());
}

qint64 BuiltinSettings::maxVersionFileBytes() {
    return number("VUZ_MAX_VERSION_FILE", 1024 * 1024, 1, std::numeric_limits<int>::max());
}

qint64 BuiltinSettings::maxBlockAnswerBytes() {
    return number("VUZ_MAX_BLOCK_ANSWER", 64 * 1024 * 1024, 1, std::numeric_limits<int>::max());
}

int BuiltinSettings::blockTimeoutSeconds() {
    return number("VUZ_BLOCK_TIMEOUT", 60, 1, 3600);
}

qint64 BuiltinSettings::blockFloorBytesPerSecond() {
    // The minimum of 1 keeps a division by this speed defined. At 4096 a block of 4 MiB earns
    // 4194304 / 4096 = 1024 seconds on top of its inactivity limit.
    return number("VUZ_BLOCK_FLOOR_SPEED", 4096, 1, std::numeric_limits<int>::max());
}

int BuiltinSettings::relayTimeoutSeconds() {
    return number("VUZ_RELAY_TIMEOUT", 10, 1, 3600);
}

int BuiltinSettings::folderListTimeoutSeconds() {
    return number("VUZ_LIST_TIMEOUT", 15, 1, 3600);
}

int BuiltinSettings::maxFolderDepth() {
    return number("VUZ_MAX_FOLDER_DEPTH", 64, 1, 4096);
}

int BuiltinSettings::maxFolderEntries() {
    return number("VUZ_MAX_FOLDER_ENTRIES", 100000, 1, std::numeric_limits<int>::max());
}
