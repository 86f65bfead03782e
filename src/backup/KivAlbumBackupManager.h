#pragma once

// MINIMAL STAND-IN for the album backup engine: made on first use with its
// repeating 60 s timer; a pass request starts a pass 2.0 s after the last
// request when the phone is on Wi-Fi, backup is on for this router and the
// router model is known and not ZT3. The pass and the recount only record
// that they ran. It will be replaced by the full backup engine.

#include "shell/ShellFeatures.h"

#include <QObject>

class QTimer;

class KivAlbumBackupManager : public QObject, public AlbumBackupService {
    Q_OBJECT
public:
    static constexpr int kPassRequestMs = 60000;
    static constexpr int kPassDelayMs = 2000;

    static KivAlbumBackupManager& shared();
    static bool exists();

    void startBackupAlbum() override;
    void refreshBackupCount() override;

    // Whether a pass may run now.
    static bool canBackUpNow();

    int passRequests() const { return m_requests; }
    int passesRun() const { return m_passes; }
    int recounts() const { return m_recounts; }
    QTimer* repeatingTimer() const { return m_timer; }

private:
    KivAlbumBackupManager();
    void runPass();

    QTimer* m_timer = nullptr;
    QTimer* m_passDelay = nullptr;
    int m_requests = 0;
    int m_passes = 0;
    int m_recounts = 0;
};
