// One 256 MiB file fetched from the simulated router by the download task
// (block by block, its progress kept in the transfer database) against curl
// fetching the same file whole from the same simulator in the same run:
// through the simulator's link limit at 40 MB/s (a router's Wi-Fi), on the
// local network (targets: 95 %) and through the file relay (85 %), and
// unpaced on loopback on the local network (70 %). The figure is the task's
// throughput as a share of curl's; the best of a few runs of each counts.
// Locally, the bare requests through the same link show the protocol's own
// ceiling. For the unpaced local case it also prints where a block's time goes: the
// bare requests alone and the whole task, so that what the protocol costs
// shows apart from what the phone adds.

#include "BlockBenchKit.h"

#include "api/records/KivFileListResp.h"
#include "core/Env.h"
#include "core/WeLog.h"
#include "platform/system/OperationQueue.h"
#include "sim/SimFileCommands.h"
#include "transfer/BlockFileProtocol.h"
#include "transfer/KivDownloadFileItem.h"
#include "transfer/KivFileDb.h"
#include "transfer/TransferState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

namespace {

constexpr qint64 kFileSize = 256LL * 1024 * 1024;
constexpr qint64 kLinkBytesPerSecond = 40LL * 1000 * 1000;
constexpr int kRuns = 3;
const QString kRouterPath = QStringLiteral("/mnt/ridirur/Share/bench.bin");
const QString kAccount = QStringLiteral("bench@example.com");

struct Phone {
    sim::Simulator sim;

    bool start() {
        if (!vuztest::startSimulatorForApp(sim))
            return false;
        std::lock_guard guard(sim.stateLock());
        sim::SimCloud::Account account;
        account.password = QStringLiteral("pw");
        account.boundMac = sim.router().mac;
        account.routerName = sim.router().routerName;
        sim.cloud().addAccount(kAccount, account);
        return true;
    }

    void signIn(bool remote) {
        vuztest::joinRouterNetwork(sim);
        Env& env = Env::sharedEnv();
        if (remote) {
            const QString token = sim.cloud().openSession(kAccount);
            env.updateObject(kAccount, QStringLiteral("current_login_account"));
            env.updateObject(token, QStringLiteral("ridIrur_access_token"));
            env.updateObject(sim.cloud().session(token)->secretKey, QStringLiteral("secret_key"));
            env.updateObject(sim.router().mac, QStringLiteral("ridIrur_bind_router_mac_address"));
        } else {
            blockbench::signInAsAdmin(sim);
        }
        env.createUserFileDirectory();
    }

    // Seconds the download task takes for the whole file; -1 on failure or a
    // copy that differs from the router's.
    double taskSeconds(const QByteArray& expected) {
        KivFileDb* store = KivFileDb::shared();
        if (!store)
            return -1;
        KivFileListResp entry;
        entry.path = kRouterPath;
        entry.size = QString::number(kFileSize);
        entry.isdir = QStringLiteral("0");
        const auto record = store->makeDownlodFile(entry, false, true);
        if (!record)
            return -1;
        const auto task = KivDownloadFileItem::initWithDownloadRecord(record);
        platform::OperationQueue queue(1);
        QElapsedTimer timer;
        timer.start();
        queue.addOperation(task);
        queue.waitUntilAllOperationsAreFinished();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const bool ok = record->fileStatus() == TransferState::Finished &&
                        blockbench::sha256Of(record->fullPathInPhone()) == expected;
        QFile::remove(record->fullPathInPhone());
        return ok ? seconds : -1;
    }

    // Seconds the bare "download" requests of the whole file take, one after
    // the other, their payloads dropped.
    double bareRequestSeconds() {
        const auto session = BlockFileProtocol::currentSession();
        QElapsedTimer timer;
        timer.start();
        for (qint64 offset = 0; offset < kFileSize;) {
            const auto answered = BlockFileProtocol::send(
                BlockFileProtocol::downloadRequest(session, kRouterPath, quint64(offset)));
            const auto frame = BlockFileProtocol::readDownloadFrame(answered.responseData);
            if (answered.statusCode != 200 || !frame.ok())
                return -1;
            offset += frame.payloadLength;
        }
        return double(timer.nsecsElapsed()) / 1e9;
    }
};

// Locally, the bare requests run beside the task: what the protocol alone
// reaches through the same link is the task's ceiling.
bool compare(Phone& phone, const char* name, bool remote, qint64 linkRate, double target,
             const QByteArray& expected, const QString& scratch) {
    phone.sim.setLinkBytesPerSecond(linkRate);
    phone.signIn(remote);
    const int port = remote ? phone.sim.dataPort() : phone.sim.routerPort();
    QList<double> curlRuns;
    QList<double> taskRuns;
    QList<double> bareRuns;
    for (int run = 0; run < kRuns; ++run) {
        curlRuns.append(blockbench::curlSeconds(
            {QStringLiteral("-o"), scratch,
             blockbench::plainFileUrl(phone.sim.host(), port, kRouterPath)}));
        if (blockbench::sha256Of(scratch) != expected)
            curlRuns.last() = -1;
        QFile::remove(scratch);
        taskRuns.append(phone.taskSeconds(expected));
        if (!remote)
            bareRuns.append(phone.bareRequestSeconds());
    }
    return blockbench::report(name, kFileSize, target, curlRuns, taskRuns, bareRuns);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Each figure shows as soon as it is measured, also when a run is cut short.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    WeLog::setSink([](const QString&) {});
    Phone phone;
    if (!phone.start()) {
        std::printf("the simulator did not start\n");
        return 1;
    }
    QString hostPath;
    qint64 localBlock = 0;
    {
        std::lock_guard guard(phone.sim.stateLock());
        hostPath = sim::SimDisk::of(phone.sim.router())->hostPath(kRouterPath);
        localBlock = phone.sim.blocks().blockSize;
    }
    const QByteArray expected = blockbench::writeRandomFile(hostPath, kFileSize, 26);
    if (expected.isEmpty()) {
        std::printf("cannot write the file\n");
        return 1;
    }
    const QString scratch = QDir::temp().filePath(QStringLiteral("vuz-bench-curl.bin"));
    std::printf("file %lld MiB; local blocks %lld bytes (the router's choice), relay blocks %d "
                "bytes; best of %d runs\n",
                kFileSize >> 20, localBlock, BlockFileProtocol::kRelayDownloadBlockSize, kRuns);

    // A text given on the command line runs only the comparisons whose name
    // holds it (for profiling one of them).
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    auto wanted = [&only](const char* name) {
        return only.isEmpty() || QString::fromLatin1(name).contains(only);
    };
    bool ok = true;
    if (wanted("local, link 40 MB/s"))
        ok &= compare(phone, "local, link 40 MB/s", false, kLinkBytesPerSecond, 95, expected,
                      scratch);
    if (wanted("relay, link 40 MB/s"))
        ok &=
            compare(phone, "relay, link 40 MB/s", true, kLinkBytesPerSecond, 85, expected, scratch);
    if (wanted("local, loopback unpaced"))
        ok &= compare(phone, "local, loopback unpaced", false, 0, 70, expected, scratch);

    // Where the unpaced local time goes.
    // Best of a few alternating runs each, so that a burst of load on the
    // machine spoils one of them rather than the difference.
    phone.sim.setLinkBytesPerSecond(0);
    phone.signIn(false);
    QList<double> bareRuns;
    QList<double> taskRuns;
    for (int run = 0; run < kRuns; ++run) {
        bareRuns.append(phone.bareRequestSeconds());
        taskRuns.append(phone.taskSeconds(expected));
    }
    const double bare = blockbench::best(bareRuns);
    const double task = blockbench::best(taskRuns);
    const qint64 blocks = (kFileSize + localBlock - 1) / localBlock;
    if (bare > 0 && task > 0)
        std::printf("unpaced local, per block of %lld: requests alone %.2f ms, whole task %.2f ms "
                    "(writing and saving %.2f ms)\n",
                    localBlock, bare * 1e3 / double(blocks), task * 1e3 / double(blocks),
                    (task - bare) * 1e3 / double(blocks));
    QFile::remove(hostPath);
    return ok ? 0 : 1;
}
