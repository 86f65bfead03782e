// One 256 MiB phone file uploaded to the simulated router by the upload task
// on the local network (block by block, "upload_meta", each accepted block
// saved to the transfer database) against curl uploading the same file whole
// (one PUT) to the same simulator in the same run: through the simulator's
// link limit at 40 MB/s (target 90 %) and unpaced on loopback (target 50 %).
// The figure is the task's throughput as a share of curl's; the best of a few
// runs of each counts. The bare "upload_meta" requests of the same file,
// timed beside them, show what the protocol itself allows: a request per
// block costs what curl's one stream does not, so through the link the task
// is also held to the bare requests (target 97 %).

#include "BlockBenchKit.h"

#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/WeLog.h"
#include "platform/system/OperationQueue.h"
#include "sim/SimFileCommands.h"
#include "transfer/BlockFileProtocol.h"
#include "transfer/KivFileDb.h"
#include "transfer/KivUploadFileItem.h"
#include "transfer/TransferState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

constexpr qint64 kFileSize = 256LL * 1024 * 1024;
constexpr qint64 kLinkBytesPerSecond = 40LL * 1000 * 1000;
constexpr int kRuns = 3;
const QString kRouterPath = QStringLiteral("/mnt/ridirur/Share/bench-up.bin");

struct Phone {
    sim::Simulator sim;
    QString phonePath; // relative to the root folder
    QString routerHostPath;

    bool start() {
        if (!vuztest::startSimulatorForApp(sim))
            return false;
        std::lock_guard guard(sim.stateLock());
        routerHostPath = sim::SimDisk::of(sim.router())->hostPath(kRouterPath);
        return true;
    }

    void signIn() {
        vuztest::joinRouterNetwork(sim);
        blockbench::signInAsAdmin(sim);
        Env& env = Env::sharedEnv();
        env.createUserFileDirectory();
        phonePath = env.getUserDownloadFolderComponent() + QStringLiteral("/bench-up.bin");
    }

    QString fullPhonePath() const { return Env::sharedEnv().getAppFolderPrefix() + phonePath; }

    // Seconds the upload task takes for the whole file; -1 on failure or a
    // router copy that differs from the phone's.
    double taskSeconds(const QByteArray& expected) {
        QFile::remove(routerHostPath);
        KivFileDb* store = KivFileDb::shared();
        if (!store)
            return -1;
        const auto record = store->makeUploadFile(phonePath, false, kRouterPath);
        if (!record)
            return -1;
        store->addUploadFileRecord(record);
        const auto task = KivUploadFileItem::initWithUploadRecord(record);
        if (!task)
            return -1;
        platform::OperationQueue queue(1);
        QElapsedTimer timer;
        timer.start();
        queue.addOperation(task);
        queue.waitUntilAllOperationsAreFinished();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const bool ok = record->fileStatus() == TransferState::Finished &&
                        blockbench::sha256Of(routerHostPath) == expected;
        QFile::remove(routerHostPath);
        return ok ? seconds : -1;
    }

    // Seconds the bare "upload_meta" requests of the whole file take, one
    // after the other (blocks read and digested in line, nothing saved).
    double bareRequestSeconds() {
        QFile::remove(routerHostPath);
        const auto session = BlockFileProtocol::currentSession();
        QElapsedTimer timer;
        timer.start();
        QString path = kRouterPath;
        for (qint64 offset = 0; offset < kFileSize; offset += 262144) {
            BlockFileProtocol::UploadMeta meta{path, quint64(offset), quint64(kFileSize), {}};
            const QByteArray block =
                KivFileUtils::getFileBlock(fullPhonePath(), quint64(offset), 262144);
            const auto answered =
                BlockFileProtocol::send(BlockFileProtocol::uploadMetaRequest(session, meta, block));
            const auto answer = BlockFileProtocol::readUploadMetaAnswer(answered);
            if (!answer.stored)
                return -1;
            path = answer.filename;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        QFile::remove(routerHostPath);
        return seconds;
    }

    // Seconds curl takes to PUT the whole file to the router's listener; -1
    // on failure or a copy that differs.
    double curlSeconds(const QByteArray& expected) {
        QFile::remove(routerHostPath);
        const double seconds = blockbench::curlSeconds(
            {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-T"),
             fullPhonePath(), blockbench::plainFileUrl(sim.host(), sim.routerPort(), kRouterPath)});
        if (seconds < 0)
            return -1;
        const bool ok = blockbench::sha256Of(routerHostPath) == expected;
        QFile::remove(routerHostPath);
        return ok ? seconds : -1;
    }
};

bool compare(Phone& phone, const char* name, qint64 linkRate, double target, double bareTarget,
             const QByteArray& expected) {
    phone.sim.setLinkBytesPerSecond(linkRate);
    QList<double> curlRuns;
    QList<double> taskRuns;
    QList<double> bareRuns;
    for (int run = 0; run < kRuns; ++run) {
        curlRuns.append(phone.curlSeconds(expected));
        taskRuns.append(phone.taskSeconds(expected));
        bareRuns.append(phone.bareRequestSeconds());
        phone.sim.log().clear();
    }
    return blockbench::report(name, kFileSize, target, curlRuns, taskRuns, bareRuns, bareTarget);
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
    phone.signIn();
    const QByteArray expected = blockbench::writeRandomFile(phone.fullPhonePath(), kFileSize, 27);
    if (expected.isEmpty()) {
        std::printf("cannot write the file\n");
        return 1;
    }
    std::printf("file %lld MiB; upload blocks 262144 bytes; best of %d runs\n", kFileSize >> 20,
                kRuns);
    // A text given on the command line runs only the comparisons whose name
    // holds it (for profiling one of them); VUZ_BENCH_BREAKDOWN runs none.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    auto wanted = [&only](const char* name) {
        return !qEnvironmentVariableIsSet("VUZ_BENCH_BREAKDOWN") &&
               (only.isEmpty() || QString::fromLatin1(name).contains(only));
    };
    bool ok = true;
    if (wanted("local upload, link 40 MB/s"))
        ok &= compare(phone, "local upload, link 40 MB/s", kLinkBytesPerSecond, 90, 97, expected);
    if (wanted("local upload, loopback unpaced"))
        ok &= compare(phone, "local upload, loopback unpaced", 0, 50, 0, expected);
    // Where the unpaced time goes: best of a few alternating runs each, so
    // that a burst of load on the machine spoils one of them rather than the
    // difference.
    phone.sim.setLinkBytesPerSecond(0);
    QList<double> bareRuns;
    QList<double> taskRuns;
    for (int run = 0; run < kRuns; ++run) {
        bareRuns.append(phone.bareRequestSeconds());
        taskRuns.append(phone.taskSeconds(expected));
        phone.sim.log().clear();
    }
    const double bare = blockbench::best(bareRuns);
    const double task = blockbench::best(taskRuns);
    const qint64 blocks = kFileSize / 262144;
    if (bare > 0 && task > 0)
        std::printf("unpaced, per block: requests alone %.2f ms, whole task %.2f ms\n",
                    bare * 1e3 / double(blocks), task * 1e3 / double(blocks));
    QFile::remove(phone.fullPhonePath());
    return ok ? 0 : 1;
}
