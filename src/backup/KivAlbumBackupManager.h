#pragma once

#include "platform/system/OperationQueue.h"
#include "shell/ShellFeatures.h"
#include "transfer/KivUploadFileDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QTimer;

// Hears that the backup counts changed; called on whatever thread changed
// them, so a screen moves to the main thread itself.
class KivAlbumBackupManagerDelegate {
public:
    virtual ~KivAlbumBackupManagerDelegate() = default;
    virtual void onBackupCountChanged() = 0;
};

// The one album backup engine: copies the photos of the albums chosen for the
// connected router into the router's backup folder, one folder per album,
// and remembers per router and album which photos are there, so that each
// pass uploads only what is new. Passes are asked for every 60 s, by the
// launch and by the backup screen; they run on Wi-Fi only, with a known router
// model other than ZT3 and backup switched on for the router. The engine also
// counts the chosen photos and those backed up, for the backup screen.
//
// Backup uploads have no row in the transfer database; a photo one of whose
// blocks went to the router without its answer (a stop, a lost link, the app
// killed) is kept per router and album in the settings until its upload
// ends, and the next pass has the router asked about it before it is sent
// again, so that a photo already there is not copied twice.
class KivAlbumBackupManager : public QObject,
                              public AlbumBackupService,
                              public KivUploadFileDelegate {
    Q_OBJECT
public:
    static constexpr int kPassRequestMs = 60000;
    static constexpr int kPassDelayMs = 2000;
    static constexpr int kMaxConcurrentOperations = 2;

    // Made on the first call (on the main thread, at launch), kept for the process.
    static KivAlbumBackupManager& shared();
    static bool exists();

    // Asks for a pass; any thread.
    void startBackupAlbum() override;
    // The same, nominalMs from now, as a delayed call that a later accepted
    // request cancels.
    void startBackupAlbumAfter(int nominalMs) override;
    // Starts a pass unless one or its uploads are still queued; run by the
    // delayed call only (main thread).
    void doStartBackupAlbum();
    void stopBackupAlbum();
    void refreshBackupCount() override;

    // Upload results, on the upload's worker thread.
    void kivFileUploadSuccess(const KivFileUploadRecordPtr& record) override;
    void kivFileUploadFail(const KivFileUploadRecordPtr& record) override;
    void kivFileUploadBlockInDoubt(const KivFileUploadRecordPtr& record) override;
    // The done-list entries of the album's photos that may be at the router
    // unanswered, for the router connected now.
    static QStringList photosInDoubt(const QString& album);

    bool isBackuping() const { return m_isBackuping.load(); }
    void setIsBackuping(bool on) { m_isBackuping.store(on); }
    int alreadyBackupCount() const { return m_alreadyBackupCount.load(); }
    void setAlreadyBackupCount(int count) { m_alreadyBackupCount.store(count); }
    int totalBackupCount() const { return m_totalBackupCount.load(); }
    void setTotalBackupCount(int count) { m_totalBackupCount.store(count); }
    bool isDoBackup() const { return m_isDoBackup.load(); }

    // Not owned. Clearing it waits for a report in progress, so a screen that
    // clears it on destruction hears nothing afterwards.
    KivAlbumBackupManagerDelegate* delegate() const;
    void setDelegate(KivAlbumBackupManagerDelegate* delegate);
    // Clears the delegate only when it is this one.
    void resignDelegate(KivAlbumBackupManagerDelegate* delegate);

    platform::OperationQueue& operationQueue() { return *m_operationQueue; }
    QTimer* repeatingTimer() const { return m_timer; }
    // Delayed calls not yet run or cancelled.
    int pendingDelayedCalls() const;

    // An album or file name that may become one router path component.
    static bool isSafePathComponent(const QString& name);

private:
    KivAlbumBackupManager();
    ~KivAlbumBackupManager() override;

    void startOnMain();
    // The per-object delayed calls, all cancelled at once.
    void performAfterDelay(int nominalMs, std::function<void()> fn);
    void cancelPreviousPerformRequests();
    void tellDelegate();
    // Keeps or forgets the record's photo among those in doubt.
    void setPhotoInDoubt(const KivFileUploadRecord& record, bool inDoubt);

    std::unique_ptr<platform::OperationQueue> m_operationQueue;
    // What the upload items hold as their callback; it does not own the engine.
    std::shared_ptr<KivUploadFileDelegate> m_uploadCallback;
    std::atomic<bool> m_isDoBackup{false};
    std::atomic<bool> m_isBackuping{false};
    std::atomic<int> m_alreadyBackupCount{0};
    std::atomic<int> m_totalBackupCount{0};
    mutable std::recursive_mutex m_delegateMutex;
    KivAlbumBackupManagerDelegate* m_delegate = nullptr;
    // Done lists and the photos in doubt are read, changed and written back
    // one change at a time.
    std::mutex m_progressMutex;
    QTimer* m_timer = nullptr;
    QList<QPointer<QObject>> m_delayedCalls;
};
