/*
 * Schedules album backup passes, records what their uploads achieved and keeps the counts shown to
 * the delegate. A request moves to the main thread, passes the checks on model, backup switch and
 * Wi-Fi, waits out a delay that a later request restarts, and queues a pass from a background
 * thread only if the queue is empty. Upload results come back on worker threads, where they change
 * the done list, the in-doubt list and the counts. The lists are changed under m_progressMutex,
 * the counts are atomics, and the delegate pointer has a mutex of its own.
 */
#include "backup/KivAlbumBackupManager.h"

#include "backup/KivAlbumBackupOperation.h"
#include "backup/KivBackupAlbumRules.h"
#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/system/Background.h"
#include "platform/system/MainThread.h"
#include "platform/system/Timing.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {
std::atomic<KivAlbumBackupManager*> g_shared{nullptr};
std::mutex g_sharedMutex;

// A recount's tally, kept across the library's deliveries.
struct Tally {
    // The deliveries arrive one album at a time, so the sums have to outlive each callback;
    // lastAlbum serves the log line only.
    QStringList chosen;
    int done = 0;
    int total = 0;
    QString lastAlbum;
};
} // namespace

// The first load spares later callers the mutex. The second check, under the mutex, keeps two
// threads that both saw null from each making an engine.
KivAlbumBackupManager& KivAlbumBackupManager::shared() {
    if (KivAlbumBackupManager* engine = g_shared.load())
        return *engine;
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared.load())
        g_shared.store(new KivAlbumBackupManager);
    return *g_shared.load();
}

bool KivAlbumBackupManager::exists() {
    return g_shared.load() != nullptr;
}

// The application object becomes the parent and so deletes the engine; it must exist before the
// first shared() call. The callback pointer has an empty deleter because it points at the engine
// itself, which must not be deleted when the last holder lets go.
KivAlbumBackupManager::KivAlbumBackupManager()
    : QObject(QCoreApplication::instance())
    , m_operationQueue(std::make_unique<platform::OperationQueue>(kMaxConcurrentOperations))
    , m_uploadCallback(static_cast<KivUploadFileDelegate*>(this), [](KivUploadFileDelegate*) {}) {
    m_isBackuping.store(false);
    m_timer = platform::makeRepeatingTimer(kPassRequestMs, this, [this] { startBackupAlbum(); });
    m_timer->start();
}

KivAlbumBackupManager::~KivAlbumBackupManager() {
    // The queue goes first: it stops the uploads, which report to the engine.
    m_operationQueue.reset();
    // exists() turns false only after the queue is gone, so it still answers true while the
    // uploads are being stopped.
    g_shared.store(nullptr);
}

// Refuses names that would change the depth of the router path or cut it short: "Trip/2" and ".."
// fail, while "a..b" passes because only the whole name is compared with the dots.
bool KivAlbumBackupManager::isSafePathComponent(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

// ---- pass requests ----

void KivAlbumBackupManager::startBackupAlbum() {
    // m_delayedCalls has no lock, so requests from other threads are brought to the main thread
    // before they touch it.
    platform::runOnMain([this] { startOnMain(); });
}

// The delayed call makes an ordinary request, with all its checks and its own delay: with 3000 ms
// here the pass starts about 5 seconds from now at the earliest.
void KivAlbumBackupManager::startBackupAlbumAfter(int nominalMs) {
    platform::runOnMain(
        [this, nominalMs] { performAfterDelay(nominalMs, [this] { startBackupAlbum(); }); });
}

// A refused request returns before the cancelling below, so calls that are already waiting stay in
// place.
void KivAlbumBackupManager::startOnMain() {
    Env& env = Env::sharedEnv();
    const QString model = env.getValueForKey(SettingsKeys::kModel).toString();
    if (model.isEmpty() || model == QLatin1String("ZT3"))
        return;
    if (!env.isAutoBackupAlbum())
        return;
    if (env.getNetWorkStates() != QLatin1String("WIFI")) {
        WeLog::output(__FILE__, __LINE__, QStringLiteral("startBackupAlbum not WIFI return."));
        return;
    }
    WeLog::output(__FILE__, __LINE__, QStringLiteral("startBackupAlbum in 2 seconds"));
    // Set before the wait, so that a stop during the delay can clear it again and
    // doStartBackupAlbum then gives up.
    m_isDoBackup.store(true);
    // A burst of requests (and the launch's) makes one pass, after the last.
    cancelPreviousPerformRequests();
    // Requests at 0 s and 1 s give one pass at about 3 s, since the second deletes the first one's
    // token and starts the delay anew.
    performAfterDelay(kPassDelayMs, [this] { doStartBackupAlbum(); });
}

// The token stands for one waiting call and is the context handed to runAfter; deleting it is how
// the call is cancelled.
void KivAlbumBackupManager::performAfterDelay(int nominalMs, std::function<void()> fn) {
    auto* token = new QObject(this);
    m_delayedCalls.append(token);
    platform::runAfter(nominalMs, token, [this, token, fn = std::move(fn)] {
        // The token leaves the list before fn runs, because fn may request a pass and so cancel
        // all listed calls, which would delete the token of the call now running. For the same
        // reason it is released with deleteLater, not deleted on the spot.
        m_delayedCalls.removeAll(token);
        token->deleteLater();
        fn();
    });
}

void KivAlbumBackupManager::cancelPreviousPerformRequests() {
    // Works on a copy with the member already emptied, so the deletions never walk a list that is
    // changing. A token that is already gone reads as null, and deleting null does nothing.
    const QList<QPointer<QObject>> calls = m_delayedCalls;
    m_delayedCalls.clear();
    for (const QPointer<QObject>& token : calls)
        delete token.data();
}

int KivAlbumBackupManager::pendingDelayedCalls() const {
    return int(std::count_if(m_delayedCalls.begin(), m_delayedCalls.end(),
                             [](const QPointer<QObject>& t) { return !t.isNull(); }));
}

void KivAlbumBackupManager::doStartBackupAlbum() {
    platform::assertMainThread("KivAlbumBackupManager::doStartBackupAlbum");
    // The flag is checked again because stopBackupAlbum leaves the delayed call waiting and only
    // clears the flag.
    if (!m_isDoBackup.load()) {
        WeLog::output(__FILE__, __LINE__, QStringLiteral("doStartBackupAlbum !isDoBackup return."));
        return;
    }
    // Without the router's backup folder the uploads would have no place.
    if (Env::sharedEnv().getValueForKey(SettingsKeys::kBackupAlbumPath).toString().isEmpty()) {
        WeLog::output(__FILE__, __LINE__,
                      QStringLiteral("doStartBackupAlbum no backup folder return."));
        return;
    }
    WeLog::output(__FILE__, __LINE__, QStringLiteral("doStartBackupAlbum"));
    platform::runInBackground([this] {
        platform::OperationQueue& queue = *m_operationQueue;
        // Holding the queue's monitor makes the count and the add one step, so two requests cannot
        // both find the queue empty and queue two passes. The count includes uploads: with a
        // single one left over, this request is dropped and the repeating timer asks again later.
        std::lock_guard lock(queue.monitor());
        const int count = queue.operationCount();
        if (count > 0) {
            WeLog::output(__FILE__, __LINE__,
                          QStringLiteral("doStartBackupAlbum poerations queue count %1 return"),
                          count);
            return;
        }
        auto pass = std::make_shared<KivAlbumBackupOperation>(&queue, m_uploadCallback);
        // Ranks above the uploads, which the pass queues at Normal priority.
        pass->setQueuePriority(platform::Operation::High);
        queue.addOperation(pass);
        WeLog::output(__FILE__, __LINE__, QStringLiteral("doStartBackupAlbum in"));
    });
}

// The flag falls at once, but the cancelling happens later on a background thread, so uploads may
// still be running when this returns.
void KivAlbumBackupManager::stopBackupAlbum() {
    m_isDoBackup.store(false);
    platform::runInBackground([this] {
        platform::OperationQueue& queue = *m_operationQueue;
        std::lock_guard lock(queue.monitor());
        WeLog::output(__FILE__, __LINE__, QStringLiteral("stopBackupAlbum"));
        queue.cancelAllOperations();
    });
}

// ---- results and counts ----

QStringList KivAlbumBackupManager::photosInDoubt(const QString& album) {
    // The lists are kept per router, so without a connected one there is no key to read and no
    // photo counts as in doubt.
    const QString mac = Env::sharedEnv().getConnecteddMac();
    if (mac.isEmpty())
        return QStringList();
    return Env::getArray(Env::routerKey(SettingsKeys::kBackupInDoubt, mac, album));
}

void KivAlbumBackupManager::setPhotoInDoubt(const KivFileUploadRecord& record, bool inDoubt) {
    const QString mac = Env::sharedEnv().getConnecteddMac();
    if (mac.isEmpty())
        return;
    const QString key = Env::routerKey(SettingsKeys::kBackupInDoubt, mac, record.albumFolderName());
    // Built from name, size and creation time exactly like a done-list entry, so that the pass can
    // look a photo up in both lists with the same text.
    const QString entry = KivBackupAlbumRules::doneEntry(record.fileShortName(), record.fileSize(),
                                                         record.createTime());
    // The lookup and the change stay under one lock, as two uploads of an album may report
    // together; an entry is added only when it is not listed yet.
    std::lock_guard lock(m_progressMutex);
    const bool listed = Env::isStringInArray(entry, key);
    if (inDoubt && !listed)
        Env::addStringInArray(entry, key);
    else if (!inDoubt && listed)
        Env::removeStringInArray(entry, key);
}

void KivAlbumBackupManager::kivFileUploadBlockInDoubt(const KivFileUploadRecordPtr& record) {
    if (record)
        setPhotoInDoubt(*record, true);
}

void KivAlbumBackupManager::kivFileUploadSuccess(const KivFileUploadRecordPtr& record) {
    if (!record)
        return;
    {
        // This lock must end before setPhotoInDoubt, which takes the same non-recursive mutex. The
        // done entry is written first: if the app dies between the two steps, the photo is in both
        // lists and the next pass skips it as done.
        std::lock_guard lock(m_progressMutex);
        Env::sharedEnv().setBackupAreaProgress(
            record->albumFolderName(),
            KivBackupAlbumRules::doneEntry(record->fileShortName(), record->fileSize(),
                                           record->createTime()));
    }
    setPhotoInDoubt(*record, false);
    // Several uploads may finish at once, so the raise is retried until no other thread changed
    // the count in between, and it stops at the total. From 4 of 5, two successes give 5 and then
    // min(6, 5) = 5.
    int done = m_alreadyBackupCount.load();
    int raised = 0;
    do {
        raised = std::min(done + 1, m_totalBackupCount.load());
    } while (!m_alreadyBackupCount.compare_exchange_weak(done, raised));
    tellDelegate();
}

void KivAlbumBackupManager::kivFileUploadFail(const KivFileUploadRecordPtr& record) {
    // Not done: the next pass offers the photo again, the router asked
    // first while a block of it may be there.
    if (record)
        setPhotoInDoubt(*record, record->blockInDoubt());
}

void KivAlbumBackupManager::refreshBackupCount() {
    WeLog::output(__FILE__, __LINE__, QStringLiteral("refreshBackupCount"));
    const QStringList chosen = Env::sharedEnv().getBackupArea();
    if (chosen.isEmpty()) {
        m_alreadyBackupCount.store(0);
        m_totalBackupCount.store(0);
        tellDelegate();
        return;
    }
    // The tally is shared with the callback, so it lives until the last delivery even if
    // enumerateGroups returns earlier. A null group marks the end, and only then are the counts
    // replaced, so the screen never sees half a sum.
    platform::runInBackground([this, chosen] {
        auto tally = std::make_shared<Tally>();
        tally->chosen = chosen;
        Env::defaultAssetsLibrary()->enumerateGroups(
            platform::GroupType::All,
            [this, tally](const platform::AssetsGroupPtr& group, bool*) {
                if (!group) {
                    // Published over the albums found, so that a chosen album
                    // the library no longer has does not freeze the counts.
                    WeLog::output(__FILE__, __LINE__,
                                  QStringLiteral("refreshBackupCount %1 Done count:%2/%3"),
                                  tally->lastAlbum, tally->done, tally->total);
                    m_alreadyBackupCount.store(tally->done);
                    m_totalBackupCount.store(tally->total);
                    tellDelegate();
                    return;
                }
                const QString name = KivBackupAlbumRules::chosenNameOf(*group, tally->chosen);
                // A null name means the album is not among the chosen ones. A photo that lies in
                // two chosen albums is counted in both, as the done list is per album too.
                if (!name.isNull()) {
                    const QStringList doneList = Env::sharedEnv().getBackupAreaProgress(name);
                    const QSet<QString> done(doneList.begin(), doneList.end());
                    // The same filter as in the pass, so that the total covers the kind of items
                    // that get uploaded.
                    group->setAssetsFilter(platform::AssetsFilter::AllPhotos);
                    group->enumerateAssets([&](const platform::AssetPtr& asset, int, bool*) {
                        const QString file = asset->defaultRepresentation().filename();
                        if (KivBackupAlbumRules::isDone(done, *asset))
                            ++tally->done;
                        else
                            WeLog::output(__FILE__, __LINE__, QStringLiteral("will backup %1: %2"),
                                          tally->total, file);
                        ++tally->total;
                    });
                    tally->lastAlbum = name;
                }
            },
            {});
    });
}

KivAlbumBackupManagerDelegate* KivAlbumBackupManager::delegate() const {
    std::lock_guard lock(m_delegateMutex);
    return m_delegate;
}

void KivAlbumBackupManager::setDelegate(KivAlbumBackupManagerDelegate* delegate) {
    std::lock_guard lock(m_delegateMutex);
    m_delegate = delegate;
}

void KivAlbumBackupManager::resignDelegate(KivAlbumBackupManagerDelegate* delegate) {
    std::lock_guard lock(m_delegateMutex);
    // Another screen may have registered itself before the old one goes; the comparison keeps the
    // old one from clearing its successor.
    if (m_delegate == delegate)
        m_delegate = nullptr;
}

void KivAlbumBackupManager::tellDelegate() {
    // Held across the call: a screen clearing itself waits until it returns.
    std::lock_guard lock(m_delegateMutex);
    // The mutex is recursive, so the delegate may call setDelegate or resignDelegate from inside
    // this call without blocking itself.
    if (m_delegate)
        m_delegate->onBackupCountChanged();
}
