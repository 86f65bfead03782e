#pragma once

// Uploads against the simulated router and relay: files in the signed-in
// account's download folder on the phone, records made by the app's own
// store, the router's copy read back from its disk.

#include "DownloadTestKit.h"
#include "StoreTestKit.h"
#include "core/SettingsKeys.h"
#include "platform/system/NotificationCenter.h"
#include "transfer/KivFileUploadManager.h"
#include "transfer/KivUploadFileItem.h"
#include "transfer/KivUploadFolderItem.h"
#include "transfer/TransferRows.h"
#include "transfer/TransferState.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace uptest {

using namespace dltest;

inline const QString kFinished = QStringLiteral("NotificationFileUploadFinishRefresh");

// The simulator's upload side back to its defaults.
inline void resetUploads(Phone& phone) {
    std::lock_guard guard(phone.sim.stateLock());
    phone.sim.uploads().clearFaults();
    phone.sim.uploads().relayUploads.clear();
    phone.sim.uploads().endedRelayUploads.clear();
    phone.sim.uploads().localUploads.clear();
    phone.sim.uploads().completed.clear();
}

// The phone path (relative to the root folder) of a file in the account's
// download folder; the file holds data.
inline QString putPhoneFile(const QString& name, const QByteArray& data) {
    const QString relative = Env::sharedEnv().getUserDownloadFolderComponent() + u'/' + name;
    const QString full = Env::sharedEnv().getAppFolderPrefix() + relative;
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        return QString();
    return relative;
}

inline QString fullPhonePath(const QString& relative) {
    return Env::sharedEnv().getAppFolderPrefix() + relative;
}

// A record as the store makes it for a picker, with its row inserted.
inline KivFileUploadRecordPtr storedRecord(const QString& pathInPhone, const QString& pathInRouter,
                                           bool folder = false) {
    KivFileDb* store = KivFileDb::shared();
    if (!store)
        return nullptr;
    const auto record = store->makeUploadFile(pathInPhone, folder, pathInRouter);
    if (record)
        store->addUploadFileRecord(record);
    return record;
}

// The store read afresh from its database, as after a restart. The setting
// the store wrote when first opened stays for a restart, where a phone's
// reset between tests has cleared it.
inline std::unique_ptr<KivFileDb> reopenedStore() {
    Env::sharedEnv().updateObject(QString::fromLatin1(TransferRows::kSchemaVersion),
                                  SettingsKeys::kPreDbVersion);
    return KivFileDb::open();
}

// Hears a file task's result.
class UploadRecorder : public KivUploadFileDelegate {
public:
    void kivFileUploadSuccess(const KivFileUploadRecordPtr& record) override {
        std::lock_guard lock(m_mutex);
        successes.append(record->pathInRouter());
    }
    void kivFileUploadFail(const KivFileUploadRecordPtr& record) override {
        std::lock_guard lock(m_mutex);
        failures.append(record->pathInRouter());
    }
    QStringList successes;
    QStringList failures;

private:
    std::mutex m_mutex;
};

// A router path of its own for each run, so that nothing an earlier run
// left (a file, a late notification) is taken for this one's.
inline QString freshTarget(const QString& stem) {
    static int runs = 0;
    return kShare + QStringLiteral("/%1-%2.bin").arg(stem).arg(++runs);
}

// Hears the finish notifications about one router path (delivered on the
// main thread).
class FinishListener : public QObject {
public:
    explicit FinishListener(const QString& routerPath) {
        platform::NotificationCenter::defaultCenter().addObserver(
            this, kFinished, [this, routerPath](const QVariant& object) {
                if (object.toString() == routerPath)
                    ++heard;
            });
    }
    ~FinishListener() override {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
    }
    // After the first one arrived, a moment for a second to show up.
    int settled() {
        for (int waited = 0; heard == 0 && waited < 5000; waited += 10)
            QTest::qWait(10);
        QTest::qWait(50);
        return heard;
    }
    int heard = 0;
};

// Runs the task to its end on a worker of a queue of its own.
inline void runTask(const platform::OperationPtr& task) {
    platform::OperationQueue queue(1);
    queue.addOperation(task);
    queue.waitUntilAllOperationsAreFinished();
}

// Runs a file task for the record to its end; the task, or null when none was made.
inline KivUploadFileItemPtr runUpload(const KivFileUploadRecordPtr& record,
                                      const std::shared_ptr<UploadRecorder>& recorder = {}) {
    auto item = KivUploadFileItem::initWithUploadRecord(record);
    if (!item)
        return nullptr;
    if (recorder)
        item->setCallback(recorder);
    runTask(item);
    return item;
}

// The upload's row as the database holds it now, and that row put back: a
// run killed at some moment leaves its row as it was then, whatever the
// task would have saved afterwards.
inline QVariantMap uploadRow(const QString& resid) {
    storetest::RawDb raw(KivFileDb::shared()->dbPath());
    return raw.row(QStringLiteral("UploadRecord"), resid);
}
inline void putUploadRowBack(const QString& resid, const QVariantMap& row) {
    QStringList sets;
    QVariantList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        sets.append(it.key() + QStringLiteral("=?"));
        values.append(it.value());
    }
    values.append(resid);
    storetest::RawDb raw(KivFileDb::shared()->dbPath());
    raw.exec(QStringLiteral("UPDATE UploadRecord SET ") + sets.join(u',') +
                 QStringLiteral(" WHERE resid=?"),
             values);
}

// How a run is ended while one of its requests is at the peer: the
// transfer list's pause (cancel, state 5, save), or the app killed (nothing
// the task does afterwards reaches the database).
enum class Stop { Pause, Kill };

// Runs the task until its request number `at` (from 0) of `key` (a command
// or a path) is at the peer, which by then has acted on it or not (stored:
// it did, only the answer is kept back; otherwise the request never reaches
// it), and ends the run there. False when the task ended before that request.
inline bool stopWhileAtThePeer(Phone& phone, const platform::OperationPtr& task,
                               const KivFileUploadRecordPtr& record, const QString& key, int at,
                               bool stored, Stop stop) {
    const int before = phone.sent(key).size();
    sim::Fault held = stored ? sim::Fault::heldAnswer() : sim::Fault::held();
    held.drop = !stored;
    phone.sim.faults().set(key, held.after(at).once());
    platform::OperationQueue queue(1);
    queue.addOperation(task);
    // The request has arrived and is kept back (a stored one after the peer acted).
    const auto reached = [&] {
        return phone.sent(key).size() > before + at && phone.sim.heldCount() > 0;
    };
    (void)QTest::qWaitFor([&] { return queue.operationCount() == 0 || reached(); }, 20000);
    const bool stopped = queue.operationCount() > 0 && reached();
    QVariantMap row;
    if (stopped) {
        row = uploadRow(record->resid());
        task->cancel();
        if (stop == Stop::Pause) {
            record->setFileStatus(TransferState::Paused);
            KivFileDb::shared()->updateUploadFileRecord(record);
        }
    }
    phone.sim.faults().remove(key);
    phone.sim.releaseAllHeld();
    queue.waitUntilAllOperationsAreFinished();
    if (stopped && stop == Stop::Kill)
        putUploadRowBack(record->resid(), row);
    return stopped;
}

// A router path in a folder of its own for each run, so that the copies of
// one run are counted apart from every other's.
inline QString freshFolderTarget(const QString& stem) {
    static int runs = 0;
    return kShare + QStringLiteral("/%1-%2/%1.bin").arg(stem).arg(++runs);
}

inline QString routerFolderOf(const QString& routerPath) {
    return routerPath.left(routerPath.lastIndexOf(u'/'));
}

inline QByteArray routerBytes(Phone& phone, const QString& routerPath) {
    return fileBytes(phone.hostPath(routerPath));
}

// The files in that router folder (not its sub-folders) that hold exactly
// data. The router's partial files, under dot names, are no copies: the
// relay's holds every byte before the notice puts it in place.
inline int copiesIn(Phone& phone, const QString& routerFolder, const QByteArray& data) {
    int copies = 0;
    const QDir folder(phone.hostPath(routerFolder));
    for (const QFileInfo& info : folder.entryInfoList(QDir::Files)) {
        if (info.size() == data.size() && fileBytes(info.filePath()) == data)
            ++copies;
    }
    return copies;
}

} // namespace uptest
