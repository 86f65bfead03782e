#include "backup/KivAlbumBackupManager.h"

#include "core/Env.h"
#include "core/WeLog.h"
#include "platform/NetworkMonitor.h"
#include "platform/Timing.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
KivAlbumBackupManager* g_shared = nullptr;
}

KivAlbumBackupManager& KivAlbumBackupManager::shared() {
    if (!g_shared)
        g_shared = new KivAlbumBackupManager;
    return *g_shared;
}

bool KivAlbumBackupManager::exists() {
    return g_shared != nullptr;
}

KivAlbumBackupManager::KivAlbumBackupManager()
    : QObject(QCoreApplication::instance()) {
    m_timer = platform::makeRepeatingTimer(kPassRequestMs, this, [this] { startBackupAlbum(); });
    m_timer->start();
    m_passDelay = new QTimer(this);
    m_passDelay->setSingleShot(true);
    connect(m_passDelay, &QTimer::timeout, this, [this] { runPass(); });
    connect(this, &QObject::destroyed, [] { g_shared = nullptr; });
}

bool KivAlbumBackupManager::canBackUpNow() {
    Env& env = Env::sharedEnv();
    if (platform::NetworkMonitor::instance().type() != platform::NetworkMonitor::WiFi)
        return false;
    if (!env.isAutoBackupAlbum())
        return false;
    const QString model = env.getValueForKey(QStringLiteral("model")).toString();
    return !model.isEmpty() && model != QStringLiteral("ZT3");
}

void KivAlbumBackupManager::startBackupAlbum() {
    ++m_requests;
    // The pass starts after the last of several close requests.
    m_passDelay->start(platform::Timing::ms(kPassDelayMs));
}

void KivAlbumBackupManager::runPass() {
    if (!canBackUpNow())
        return;
    ++m_passes;
    WeLog::output(__FILE__, __LINE__, QStringLiteral("album backup pass"));
}

void KivAlbumBackupManager::refreshBackupCount() {
    ++m_recounts;
}
