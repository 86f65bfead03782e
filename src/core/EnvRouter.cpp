/*
 * Stores what a router reports about itself and keeps the album backup choices for each router.
 * Capabilities go from an answer map into the settings in one write, and clearRouterStatus removes
 * a set of router keys the same way. The backup methods first ask getConnecteddMac which router is
 * meant, build a settings key from that address, and then edit a string list under it. Without an
 * address they change nothing and answer false or an empty list.
 */
#include "core/Env.h"

#include "core/CFormat.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "platform/data/UserDefaults.h"
#include "platform/ui/Localized.h"

using platform::UserDefaults;

// ---- router state ----

namespace {

// A value of an answer as text: numbers in decimal, booleans as 1 or 0;
// null when absent (a JSON null counts as absent).
QString answerText(const QVariant& v) {
    if (Env::isRemoval(v))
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
        // Upper case is applied to every field, so a model "r1" is stored as "R1"; for the flags
        // it makes no difference, as they are compared with "0".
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
    // Each key is paired with an empty QVariant, which marks it for removal, so the whole set goes
    // in a single call.
    QVariantMap removals;
    for (const QString& key :
         {kHasWan, kBeingSleep, kWifiPassword2GError, kWifiPassword5GError, kRouterNetworkError,
          kUnreachableError, kConfigError, kRouterName, kDiscoveryRouter, kSysEntry, kFileEntry,
          kHasConfig, kOldVersion, kRouterId, kNewVersion, kBeingCopyFilePath, kBeingMoveFilePath,
          kModel})
        removals.insert(key, QVariant());
    UserDefaults::standard().setValues(removals);
}

// Picks the bound router in remote mode and the discovered one otherwise. isRemoteMode asks for
// the token first, which can drop an expired session along with its bound router, so the choice is
// made before the address is read.
QString Env::getConnecteddMac() {
    const QString key =
        isRemoteMode() ? SettingsKeys::kRidIrurBindRouterMac : SettingsKeys::kDiscoveryRouter;
    const QVariant mac = getValueForKey(key);
    return mac.isValid() ? mac.toString() : QString();
}

// ---- album backup settings ----

QString Env::routerKey(const QString& base, const QString& mac, const QString& third) {
    // The parts are joined even when the last is empty: base "b" and address "AA" give "b_AA_",
    // and with album "Trip" "b_AA_Trip". Stored settings are found by this exact text, so changing
    // the form would orphan them.
    return base + u'_' + mac + u'_' + third;
}

QString Env::cameraRollName() {
    return platform::localized(QStringLiteral("album_backup_camera_film"));
}

bool Env::isAutoBackupAlbum() {
    const QString mac = getConnecteddMac();
    if (mac.isEmpty())
        return false;
    // One list under kBackupRouters serves all routers; a router's entry is its own key text, and
    // its presence means that backup is on.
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
    // The lock spans the test and both additions, so two threads cannot both find the list
    // unseeded. It is recursive, so a helper called here may take it again.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The camera roll is chosen once per router; after the user deselects
    // every album it is not chosen again.
    if (getArray(areas).isEmpty() && !isStringInArray(kNotBackedBefore, params)) {
        addStringInArray(cameraRollName(), areas);
        addStringInArray(kNotBackedBefore, params);
    }
    return getArray(areas);
}

// Reads the list without seeding it, so the camera roll is reported as not chosen until
// getBackupArea has run once for this router.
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
    // Test and change happen under one lock, so choosing an album twice leaves one entry, and
    // deselecting one that is not chosen writes nothing.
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
    // Progress is kept per router and per album, so the same photo name in two albums is recorded
    // separately.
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
