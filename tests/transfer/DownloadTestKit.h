#pragma once

// A phone pointed at the simulated router and cloud, signed in locally as the
// router's administrator or as a cloud user reaching the router through the
// relay, with files on the router's disk and download records made by the
// app's own record store.

#include "api/records/KivFileListResp.h"
#include "api/records/RecordValue.h"
#include "core/Env.h"
#include "platform/data/UserDefaults.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/system/Timing.h"
#include "sim/SimFileCommands.h"
#include "sim/Simulator.h"
#include "support/SignIn.h"
#include "support/SimulatorStart.h"
#include "transfer/KivDownloadFileItem.h"
#include "transfer/KivFileDb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <atomic>
#include <mutex>

namespace dltest {

inline const QString kShare = QStringLiteral("/mnt/ridirur/Share");
inline const QString kCloudAccount = QStringLiteral("user@example.com");
// The transfer tests' sign-ins make the account's folders, as a login does:
// the records and downloads live there.
inline constexpr vuztest::SignInOptions kWithFolders{.userFolders = true};
// Small blocks keep the files of the tests small while they still span several.
constexpr qint64 kTestBlockSize = 65536;

inline QByteArray sha256(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes that differ at every offset, so a block written at the wrong place shows.
inline QByteArray patterned(qint64 size, quint32 seed) {
    QByteArray data(size, '\0');
    QRandomGenerator random(seed);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char(random.generate() & 0xff);
    return data;
}

// Counts the worker pauses (and their nominal lengths) while alive.
class PauseCounter {
public:
    PauseCounter() {
        platform::Timing::setPauseObserver([this](int ms) {
            std::lock_guard lock(m_mutex);
            m_pauses.append(ms);
        });
    }
    ~PauseCounter() { platform::Timing::setPauseObserver(nullptr); }
    QList<int> pauses() const {
        std::lock_guard lock(m_mutex);
        return m_pauses;
    }

private:
    mutable std::mutex m_mutex;
    QList<int> m_pauses;
};

// Hears a file task's result.
class ResultRecorder : public KivDownloadFileDelegate {
public:
    void KivFileDownloadSuccess(const QString& path) override {
        std::lock_guard lock(m_mutex);
        successes.append(path);
    }
    void KivFileDownloadFail(const QString& path) override {
        std::lock_guard lock(m_mutex);
        failures.append(path);
    }
    QStringList successes;
    QStringList failures;

private:
    std::mutex m_mutex;
};

class Phone {
public:
    bool start() {
        if (!vuztest::startSimulatorForApp(sim))
            return false;
        std::lock_guard guard(sim.stateLock());
        sim::SimCloud::Account account;
        account.password = QStringLiteral("pw");
        account.boundMac = sim.router().mac;
        account.routerName = sim.router().routerName;
        sim.cloud().addAccount(kCloudAccount, account);
        return true;
    }

    // Nobody signed in, Wi-Fi, the router discovered; no faults; block
    // pauses at once.
    void reset() {
        platform::Timing::setScale(0);
        vuztest::joinRouterNetwork(sim);
        sim.releaseAllHeld();
        sim.log().clear();
        sim.faults().clear();
        std::lock_guard guard(sim.stateLock());
        sim.blocks().clearFaults();
        sim.blocks().blockSize = kTestBlockSize;
        sim.blocks().blockSizeAsText = false;
        sim.blocks().lookupAddress = sim.host();
    }

    QString hostPath(const QString& routerPath) {
        std::lock_guard guard(sim.stateLock());
        return sim::SimDisk::of(sim.router())->hostPath(routerPath);
    }

    // A file of that size on the router's disk; its bytes.
    QByteArray putFile(const QString& routerPath, qint64 size, quint32 seed = 7) {
        const QByteArray data = patterned(size, seed);
        std::lock_guard guard(sim.stateLock());
        sim::SimDisk::of(sim.router())->putFile(routerPath, data);
        return data;
    }

    void putFolder(const QString& routerPath) { QDir().mkpath(hostPath(routerPath)); }

    // Block k of that router file stands still halfway through its payload
    // until sim.releaseHeld().
    void holdLocalBlock(const QString& routerPath, int block) {
        auto fault = sim::BlockFault::of(sim::BlockFault::Kind::Stall);
        fault.routerPath = routerPath;
        fault.stallMs = -1;
        std::lock_guard guard(sim.stateLock());
        sim.blocks().setLocalFault(block, fault);
    }

    static KivFileListResp entry(const QString& path, const QString& size, bool folder = false) {
        KivFileListResp e;
        e.path = path;
        e.size = size;
        e.isdir = folder ? QStringLiteral("1") : QStringLiteral("0");
        return e;
    }

    // A record the store makes for the listing entry, as the browser's
    // download button has it made.
    static KivFileDownloadRecordPtr record(const KivFileListResp& e, bool keep = true) {
        KivFileDb* store = KivFileDb::shared();
        return store ? store->makeDownlodFile(e, records::leadingInt64(e.isdir) == 1, keep)
                     : nullptr;
    }
    KivFileDownloadRecordPtr fileRecord(const QString& routerPath, bool keep = true) {
        return record(entry(routerPath, QString::number(QFileInfo(hostPath(routerPath)).size())),
                      keep);
    }

    // Runs the task to its end on a worker of a queue of its own.
    static void run(const std::shared_ptr<KivDownloadUtil>& task) {
        platform::OperationQueue queue(1);
        queue.addOperation(task);
        queue.waitUntilAllOperationsAreFinished();
    }

    // The requests of one command (or path) the simulator received.
    QList<sim::ReceivedRequest> sent(const QString& command) {
        return sim.log().withCommand(command);
    }

    sim::Simulator sim;
};

} // namespace dltest
